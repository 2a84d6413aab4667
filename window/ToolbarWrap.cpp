#include "ToolbarWrap.h"

#include <QEvent>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>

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

void ToolbarWrap::Arrange()
{
    if (arranging_)
        return;
    arranging_ = true;
    const int room = window_.width();
    const int spacing = window_.style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent) * 2;
    for (const Pair& pair : pairs_) {
        if (!pair.anchor || !pair.follower)
            continue;
        const bool fits = pair.anchor->sizeHint().width() + pair.follower->sizeHint().width() + spacing <= room;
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
    return false;
}
