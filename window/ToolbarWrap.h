// ToolbarWrap: keeps every command of a window's toolbars on the screen at large fonts.
//
// A toolbar that does not fit beside the one before it in its row is moved to a row of its own
// (a toolbar break before it), and back when the row has room again (a smaller font, a wider
// window); Qt would otherwise hide its commands behind the overflow button.
#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QMainWindow;
class QToolBar;

class ToolbarWrap : public QObject {
public:
    // Watches `window` (and is owned by it).
    explicit ToolbarWrap(QMainWindow& window);

    // `follower` stands in `anchor`'s row while both fit side by side, else in the next row.
    void Follow(QToolBar* anchor, QToolBar* follower);
    // Places the toolbars for the window's present width and font.
    void Arrange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pair {
        QPointer<QToolBar> anchor;
        QPointer<QToolBar> follower;
    };
    QMainWindow& window_;
    std::vector<Pair> pairs_;
    bool arranging_ = false;
};
