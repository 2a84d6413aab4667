// ToolbarWrap: keeps every command of a window's toolbars on the screen at large fonts.
//
// A toolbar that does not fit beside the one before it in its row is moved to a row of its own
// (a toolbar break before it), and back when the row has room again (a smaller font, a wider
// window). A toolbar that does not fit the window's width even alone hands the commands at its
// end to a continuation toolbar in the row below it, and takes them back when there is room.
// Qt would otherwise hide those commands behind the overflow button.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <vector>

class QAction;
class QMainWindow;
class QToolBar;

class ToolbarWrap : public QObject {
public:
    // Watches `window` (and is owned by it).
    explicit ToolbarWrap(QMainWindow& window);

    // `follower` stands in `anchor`'s row while both fit side by side, else in the next row.
    void Follow(QToolBar* anchor, QToolBar* follower);
    // The commands of `bar` that do not fit the window's width go to a continuation toolbar in
    // a row of its own below it. `next` is the toolbar after `bar` (in `bar`'s row, where it
    // then stands beside the continuation, or beginning the next row), null where there is none.
    void Spill(QToolBar* bar, QToolBar* next);
    // Places the toolbars for the window's present width and font.
    void Arrange();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Pair {
        QPointer<QToolBar> anchor;
        QPointer<QToolBar> follower;
    };
    struct Spilled {
        QPointer<QToolBar> bar;
        QPointer<QToolBar> continuation;
        QList<QAction*> actions;  // all of them, in their order
        int kept = 0;             // how many stand in `bar`; the rest in `continuation`
        bool sharesRow = false;   // the continuation stands in `bar`'s row while it is hidden
    };
    // The toolbar the follower of `anchor` stands beside: its continuation while it shows.
    QToolBar* LastOf(QToolBar* anchor) const;
    // The width a toolbar needs to show `actions` without the overflow button.
    int WidthOf(const Spilled& spilled, int count) const;
    void Split(Spilled& spilled, int kept);

    QMainWindow& window_;
    std::vector<Pair> pairs_;
    std::vector<Spilled> spills_;
    bool arranging_ = false;
};
