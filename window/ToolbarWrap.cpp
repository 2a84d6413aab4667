/*
 * Fits the toolbars to the window's width by moving commands between a toolbar and its
 * continuation and by setting row breaks. Follow and Spill register toolbars and arrange them at
 * once; later the event filter calls Arrange again when the window's size, font or style changes
 * or it is shown. Arrange splits the long toolbars before it looks at the pairs, because the split
 * decides which toolbar a follower stands beside. Spill records the toolbar's actions as they are
 * at the call, so the toolbar has to be filled before.
 */
#include "ToolbarWrap.h"

#include <QAction>
#include <QEvent>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

using namespace Qt::Literals::StringLiterals;

ToolbarWrap::ToolbarWrap(QMainWindow& window)
    : QObject(&window)
    , window_(window)
{
    window.installEventFilter(this);
}

void ToolbarWrap::Follow(QToolBar* anchor, QToolBar* follower)
{
    pairs_.push_back({anchor, follower});
    Arrange();
}

void ToolbarWrap::Spill(QToolBar* bar, QToolBar* next)
{
    auto* continuation = new QToolBar(bar->windowTitle() + u" (Fortsetzung)"_s, &window_);
    continuation->setObjectName(bar->objectName() + u"Fortsetzung"_s);
    continuation->setAccessibleName(u"Werkzeugleiste "_s + continuation->windowTitle());
    continuation->setToolButtonStyle(bar->toolButtonStyle());
    continuation->setMovable(false);
    // Just before `next`: in `bar`'s row, where `next` follows `bar` there (a row of its own
    // begins at the continuation while it shows), else at the beginning of `next`'s row, which
    // then moves one row down.
    const bool sharesRow = next && !window_.toolBarBreak(next);
    if (next) {
        // The continuation takes the place of `next` at the beginning of its row, so `next` needs
        // a new break before it to start the row below.
        const bool nextBeginsRow = !sharesRow;
        window_.insertToolBar(next, continuation);
        if (nextBeginsRow)
            window_.insertToolBarBreak(next);
    } else {
        window_.addToolBarBreak();
        window_.addToolBar(continuation);
    }
    // Hidden here because Split returns early when nothing has to move, and would then leave the
    // visibility untouched.
    continuation->hide();
    // The count starts at the full number, since all commands still stand in `bar`.
    spills_.push_back({bar, continuation, bar->actions(), static_cast<int>(bar->actions().size()), sharesRow});
    Arrange();
}

// Adds up the width of the first `count` commands from the style's measures. With margin 2, frame
// 1, spacing 4 and buttons 30 wide, three buttons need 2 * (2 + 1) + 3 * 34 = 108.
int ToolbarWrap::WidthOf(const Spilled& spilled, int count) const
{
    const QStyle* style = spilled.bar->style();
    const int spacing = style->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, spilled.bar);
    int width = 2 * (style->pixelMetric(QStyle::PM_ToolBarItemMargin, nullptr, spilled.bar) +
                     style->pixelMetric(QStyle::PM_ToolBarFrameWidth, nullptr, spilled.bar));
    for (int i = 0; i < count; ++i) {
        QAction* action = spilled.actions[i];
        if (action->isSeparator()) {
            width += style->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, nullptr, spilled.bar) + spacing;
            continue;
        }
        // A command may stand in either toolbar at the moment, because widths are also asked for
        // counts other than the present split.
        QWidget* button = spilled.bar->widgetForAction(action);
        if (!button)
            button = spilled.continuation->widgetForAction(action);
        if (button)
            width += button->sizeHint().width() + spacing;
    }
    return width;
}

void ToolbarWrap::Split(Spilled& spilled, int kept)
{
    if (kept == spilled.kept)
        return;
    // Commands move one by one at the place where the two toolbars meet, so each keeps its
    // order and its button (a widget's action takes its widget along).
    // A plain action gets a new button in the other toolbar: it keeps the names assistive
    // technology reads.
    const auto move = [](QAction* action, QToolBar* from, QToolBar* to, QAction* before) {
        QString name;
        QString description;
        // The names are read before removeAction, which deletes the button the toolbar made for a
        // plain action.
        if (const QWidget* button = from->widgetForAction(action)) {
            name = button->accessibleName();
            description = button->accessibleDescription();
        }
        from->removeAction(action);
        to->insertAction(before, action);
        if (QWidget* button = to->widgetForAction(action)) {
            if (!name.isEmpty())
                button->setAccessibleName(name);
            if (!description.isEmpty())
                button->setAccessibleDescription(description);
        }
    };
    while (spilled.kept > kept) {
        const QList<QAction*> rest = spilled.continuation->actions();
        // The last command kept goes before the first one of the continuation. From 5 kept to 3,
        // actions[4] moves first and actions[3] is then put before it, so the order stays. The way
        // back appends at the end of `bar`.
        move(spilled.actions[--spilled.kept], spilled.bar, spilled.continuation, rest.isEmpty() ? nullptr : rest.first());
    }
    while (spilled.kept < kept)
        move(spilled.actions[spilled.kept++], spilled.continuation, spilled.bar, nullptr);
    const bool shows = spilled.kept < spilled.actions.size();
    // In a shared row the continuation has a break before it only while it shows; without it,
    // `next` returns to the row of `bar`.
    if (spilled.sharesRow && shows && !window_.toolBarBreak(spilled.continuation))
        window_.insertToolBarBreak(spilled.continuation);
    else if (spilled.sharesRow && !shows && window_.toolBarBreak(spilled.continuation))
        window_.removeToolBarBreak(spilled.continuation);
    spilled.continuation->setVisible(shows);
}

QToolBar* ToolbarWrap::LastOf(QToolBar* anchor) const
{
    // Compares the counts instead of asking isVisible(), which is false for every toolbar while
    // the window itself is not shown.
    for (const Spilled& spilled : spills_)
        if (spilled.bar == anchor && spilled.continuation && spilled.kept < spilled.actions.size())
            return spilled.continuation;
    return anchor;
}

void ToolbarWrap::Arrange()
{
    if (arranging_)
        return;
    // Guards against re-entry: a change below that brings the window one of the filtered events
    // would otherwise start a second pass in the middle of this one.
    arranging_ = true;
    const int room = window_.width();
    for (Spilled& spilled : spills_) {
        // The pointers are QPointers and turn null when a toolbar is deleted; such an entry is
        // skipped.
        if (!spilled.bar || !spilled.continuation)
            continue;
        // As many commands as fit, one at least; a separator does not end the kept part.
        int kept = static_cast<int>(spilled.actions.size());
        // Tries from the full count downwards. With widths of 142, 108 and 74 for four, three and
        // two commands and a room of 100, two are kept.
        while (kept > 1 && WidthOf(spilled, kept) > room)
            --kept;
        while (kept > 1 && spilled.actions[kept - 1]->isSeparator())
            --kept;
        Split(spilled, kept);
    }
    const int spacing = window_.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent) * 2;
    for (const Pair& pair : pairs_) {
        if (!pair.anchor || !pair.follower)
            continue;
        const bool fits = LastOf(pair.anchor)->sizeHint().width() + pair.follower->sizeHint().width() + spacing <= room;
        // The present break is checked so that a repeated pass neither adds a second one nor
        // removes one that is not there.
        const bool broken = window_.toolBarBreak(pair.follower);
        if (!fits && !broken)
            window_.insertToolBarBreak(pair.follower);
        else if (fits && broken)
            window_.removeToolBarBreak(pair.follower);
    }
    arranging_ = false;
}

bool ToolbarWrap::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &window_)
        switch (event->type()) {
        case QEvent::Resize:
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::Show:
            Arrange();
            break;
        default:
            break;
        }
    // False lets the event go on to the window, which still has to handle it itself.
    return false;
}
