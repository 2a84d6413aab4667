// KeyboardAccess: what the keyboard needs beyond Qt's defaults, for every window of the program.
//
// - Shift+F10 opens the context menu of the focused control as the Menu key does (a button of
//   the panel passes it on to the panel, whose menu then opens). The Menu key does so on every
//   platform: where the platform turns it into a context menu event itself (X11), that event is
//   seen first and the key is left to it, so the menu opens once.
// - A window of its own (help, a dialog) gives the focus back on closing to the control that had
//   it before it opened, also when the window manager would activate another window.
// - The control with the keyboard's focus gets a ring of 2 pixels around it while the focus
//   came by the keyboard (Tab, a shortcut), so one sees where the next key goes; a click shows
//   none, and the window's look stays as it is otherwise.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

class KeyboardAccess : public QObject {
    Q_OBJECT

public:
    // Installs the one filter on the application; later calls do nothing.
    static void Install();

    static constexpr int kRingWidth = 2;
    // The ring's colour: dark blue, at least 3 : 1 against the light window and panel colours.
    static QColor RingColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeyboardAccess(QObject* parent);
    void FocusChanged(QWidget* from, QWidget* to);
    void PlaceRing();
    bool OpensContextMenu(const QKeyEvent& key) const;

    QPointer<QWidget> ring_;
    QPointer<QWidget> ringTarget_;
    Qt::FocusReason lastReason_ = Qt::OtherFocusReason;
    // The platform sent a context menu event of its own for the keyboard (X11 does for the Menu
    // key, before the key itself).
    bool platformMenuKey_ = false;
    // Per window shown: the control that had the focus before it came.
    QHash<QWidget*, QPointer<QWidget>> focusBefore_;
};
