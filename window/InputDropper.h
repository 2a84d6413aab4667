// InputDropper: an application-wide event filter, installed while the program works on
// something the user waits for (a drawing, a played script): it drops user input (keys,
// shortcuts, mouse presses and moves, wheel, context menus, drags and drops) and calls
// `onEscape` for the Esc key. While `passing` is set it lets everything through: events the
// program sends itself on the user's behalf.
#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Whether an event is the user's input: keys, shortcuts, mouse presses and moves, wheel, context
// menus, input methods, touch, tablet and gestures, drags and drops. A mouse release is not: it
// can only end a press made before (see InputDropper.cpp).
bool IsUserInput(QEvent::Type type);

class InputDropper : public QObject {
public:
    explicit InputDropper(std::function<void()> onEscape);
    void SetPassing(bool passing) { passing_ = passing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> onEscape_;
    bool passing_ = false;
};
