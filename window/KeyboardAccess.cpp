/*
 * Adds keyboard behaviour through one application-wide event filter and a handler for focus
 * changes. The filter turns menu keys into context menu events, notes the reason of each focus
 * change, and records a focus holder when a window shows, to give the focus back when it hides. Qt
 * delivers FocusIn before it emits focusChanged, so the handler finds the current reason and can
 * decide whether the new control gets the ring.
 */
#include "KeyboardAccess.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

// Drawn over the focused control's window, the control's rectangle grown by the ring's width;
// it takes no mouse input.
class FocusRing : public QWidget {
public:
    explicit FocusRing(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setObjectName(QStringLiteral("FocusRing"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const int w = KeyboardAccess::kRingWidth;
        QPen pen(KeyboardAccess::RingColour(), w);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its line, so half its width is taken off each side: at width 2 the
        // line runs 1 pixel inside and the stroke just reaches the edge.
        painter.drawRect(QRectF(rect()).adjusted(w / 2.0, w / 2.0, -w / 2.0, -w / 2.0));
    }
};

}  // namespace

void KeyboardAccess::Install()
{
    // The filter belongs to qApp; the QPointer turns null when it is destroyed, so a later
    // application gets a new one.
    static QPointer<KeyboardAccess> installed;
    if (installed || !qApp)
        return;
    installed = new KeyboardAccess(qApp);
    qApp->installEventFilter(installed);
    connect(qApp, &QApplication::focusChanged, installed.data(), &KeyboardAccess::FocusChanged);
}

QColor KeyboardAccess::RingColour()
{
    return QColor(0x1a, 0x4d, 0xb0);
}

KeyboardAccess::KeyboardAccess(QObject* parent)
    : QObject(parent)
{
}

bool KeyboardAccess::OpensContextMenu(const QKeyEvent& key) const
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Menu)
        return modifiers == Qt::NoModifier && !platformMenuKey_;
    return key.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier;
}

bool KeyboardAccess::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt offers an unhandled key to the parents as well; only the focus holder may answer.
        if (widget && widget == widget->window()->focusWidget() && OpensContextMenu(*key)) {
            // Where the menu key would open it: the middle of the control (a field's cursor).
            QPoint at = widget->rect().center();
            if (const QVariant cursor = widget->inputMethodQuery(Qt::ImCursorRectangle); cursor.isValid() &&
                !cursor.toRect().isEmpty())
                at = cursor.toRect().bottomLeft();
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, widget->mapToGlobal(at), key->modifiers());
            // Sent events are not spontaneous, so the ContextMenu case below does not take this
            // one for the platform's.
            QCoreApplication::sendEvent(widget, &menu);
            return true;
        }
        break;
    }
    case QEvent::ContextMenu:
        if (event->spontaneous() &&
            static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard)
            platformMenuKey_ = true;
        break;
    case QEvent::FocusIn:
        lastReason_ = static_cast<QFocusEvent*>(event)->reason();
        break;
    case QEvent::Show:
        // Popups and tool tips are left out, and an entry already recorded for the window is kept.
        if (auto* window = qobject_cast<QWidget*>(watched);
            window && window->isWindow() && !(window->windowType() == Qt::Popup || window->windowType() == Qt::ToolTip) &&
            QApplication::focusWidget() && QApplication::focusWidget()->window() != window &&
            !focusBefore_.contains(window))
            focusBefore_.insert(window, QApplication::focusWidget());
        break;
    case QEvent::Hide:
        if (auto* window = qobject_cast<QWidget*>(watched); window && window->isWindow()) {
            // Taking the entry out lets the next Show record afresh; the QPointer is null if the
            // control has been deleted meanwhile.
            const QPointer<QWidget> before = focusBefore_.take(window);
            if (before && before->isVisible() && before->isEnabled()) {
                before->window()->activateWindow();
                before->setFocus(Qt::ActiveWindowFocusReason);
            }
        }
        break;
    case QEvent::Move:
    case QEvent::Resize:
        if (watched == ringTarget_)
            PlaceRing();
        break;
    default:
        break;
    }
    return false;
}

void KeyboardAccess::FocusChanged(QWidget*, QWidget* to)
{
    // Focus given back on Hide carries ActiveWindowFocusReason, so it brings no ring.
    const bool byKeyboard = lastReason_ == Qt::TabFocusReason || lastReason_ == Qt::BacktabFocusReason ||
                            lastReason_ == Qt::ShortcutFocusReason;
    ringTarget_ = to && byKeyboard && !to->isWindow() ? to : nullptr;
    PlaceRing();
}

void KeyboardAccess::PlaceRing()
{
    if (!ringTarget_ || !ringTarget_->isVisible()) {
        if (ring_)
            ring_->hide();
        return;
    }
    // A child of the window, not of the control's parent: a splitter or a layout would take a
    // new child there for one of its own.
    QWidget* window = ringTarget_->window();
    // One ring serves all windows: it is made anew when the focus moves to another window, or when
    // its old window took it along on destruction.
    if (!ring_ || ring_->parentWidget() != window) {
        delete ring_;
        ring_ = new FocusRing(window);
    }
    const int w = kRingWidth;
    // In window coordinates: a 100 x 30 control at (10, 20) gets a 104 x 34 ring at (8, 18).
    const QRect place(ringTarget_->mapTo(window, QPoint(0, 0)), ringTarget_->size());
    ring_->setGeometry(place.adjusted(-w, -w, w, w));
    // The ring is a frame only: the control inside it stays visible and clickable.
    const QRect inner = ring_->rect().adjusted(w, w, -w, -w);
    ring_->setMask(QRegion(ring_->rect()).subtracted(QRegion(inner)));
    // Controls created after the ring would otherwise lie above it.
    ring_->raise();
    ring_->show();
}
