/*
 * Decides, for the undo, redo and copy keys pressed in a window's text fields, whether the field
 * or the window's shortcut acts. The constructor puts one event filter on the window's fields, and
 * that filter gives a key away when the field has nothing to undo, redo or copy. Separately, a set
 * holds the fields Enter has applied: AppliedByEnter adds a field, and a text change, its
 * destruction or the next LeavingApplies takes it out again.
 */
#include "FieldKeys.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>

namespace {

// One key event carries one combination, so a sequence of several chords does not match.
bool Matches(const QKeyEvent* event, const QKeySequence& keys)
{
    return keys.count() == 1 && keys[0] == event->keyCombination();
}

}  // namespace

FieldKeys::FieldKeys(QWidget& window, std::initializer_list<QKeySequence> redoKeys)
    : QObject(&window)
    , redoKeys_(redoKeys)
{
    // The search runs once, here; a field created later is not watched.
    for (QLineEdit* field : window.findChildren<QLineEdit*>()) {
        field->installEventFilter(this);
        connect(field, &QLineEdit::textChanged, this, [this, field] { appliedByEnter_.remove(field); });
        // The set is keyed by address: without this, a new field at a freed address could inherit
        // the old one's mark.
        connect(field, &QObject::destroyed, this, [this, field] { appliedByEnter_.remove(field); });
    }
}

void FieldKeys::Applied(QLineEdit* field)
{
    if (!field->isUndoAvailable() && !field->isRedoAvailable())
        return;
    // Setting the same text empties the field's undo stack and reports no change.
    const int cursor = field->cursorPosition();
    const int selectionStart = field->selectionStart();
    const int selectionLength = field->selectionLength();
    field->setText(field->text());
    if (selectionStart >= 0)
        field->setSelection(selectionStart, selectionLength);
    field->setCursorPosition(cursor);
}

void FieldKeys::AppliedByEnter(QLineEdit* field)
{
    appliedByEnter_.insert(field);
}

bool FieldKeys::LeavingApplies(QLineEdit* field)
{
    // remove() answers and forgets in one step: after an Enter the first call returns false, the
    // next one true.
    return !appliedByEnter_.remove(field);
}

bool FieldKeys::eventFilter(QObject* watched, QEvent* event)
{
    // ShortcutOverride arrives before the window's shortcuts are tried; a field that accepts it
    // keeps the key for itself.
    if (event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto* field = qobject_cast<QLineEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (!field)
        return QObject::eventFilter(watched, event);
    bool toWindow = false;
    if (key->matches(QKeySequence::Undo))
        toWindow = !field->isUndoAvailable();
    else if (key->matches(QKeySequence::Redo) ||
             std::any_of(redoKeys_.begin(), redoKeys_.end(), [key](const QKeySequence& k) { return Matches(key, k); }))
        toWindow = !field->isRedoAvailable();
    else if (key->matches(QKeySequence::Copy))
        toWindow = !field->hasSelectedText();
    if (!toWindow)
        return QObject::eventFilter(watched, event);
    // Not accepted, and kept from the field: the window's shortcut gets the key.
    event->ignore();
    return true;
}
