// FieldKeys: the window's keys inside its text fields, and which typing is still a field's own.
//
// A field's own undo (Ctrl+Z), redo and copy (Ctrl+C) keys act on its typing; once an action
// has applied the field (Enter ran its command, or leaving it applied a start point or the
// delay), that typing belongs to the action, and the field forgets it. A key the field has
// nothing for goes to the window instead: Ctrl+Z in a field with nothing of its own to undo
// undoes the window's last action, Ctrl+C in a field with no selected text copies the drawing.
//
// Enter in a field whose leaving applies it (the start point, the delay) applies it at once; the
// leaving that follows applies it again only if the field was changed since: one apply per edit.
#pragma once

#include <QKeySequence>
#include <QObject>
#include <QSet>

#include <initializer_list>

class QLineEdit;
class QWidget;

class FieldKeys : public QObject {
public:
    // Watches every text field of `window` (those of its editable lists too). `redoKeys` are the
    // window's own keys for redo, which the fields leave to it like QKeySequence::Redo.
    FieldKeys(QWidget& window, std::initializer_list<QKeySequence> redoKeys);

    // The field's text was applied by an action: its typing so far is no longer its own to undo.
    static void Applied(QLineEdit* field);

    // Enter applied the field; the next leaving of it applies it again only after a change.
    void AppliedByEnter(QLineEdit* field);
    // Whether leaving the field now applies it (and forgets an Enter's apply either way).
    bool LeavingApplies(QLineEdit* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QKeySequence> redoKeys_;
    QSet<QLineEdit*> appliedByEnter_;
};
