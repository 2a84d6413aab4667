#include "InputDropper.h"

#include <QEvent>
#include <QKeyEvent>

// What the user does meanwhile is dropped, so nothing of it runs once the work ends, except that
// Esc asks it to stop. (Closing the window is no input event; the window hands it to the
// session.)
//
// A mouse release passes. Qt hands a release only to the widget that took the press, and
// presses are dropped here, so a release can only end a press made before the work began (the
// press in the drawing area that started a drawing); letting it through keeps Qt's record of
// the pressed widget right, and a release alone triggers nothing.
InputDropper::InputDropper(std::function<void()> onEscape)
    : onEscape_(std::move(onEscape))
{
}

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::NativeGesture:
    case QEvent::Gesture:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

bool InputDropper::eventFilter(QObject*, QEvent* event)
{
    if (passing_ || !IsUserInput(event->type()))
        return false;
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        onEscape_();
    // An accepted override: a key is no shortcut, it arrives as a key press and is dropped too.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}
