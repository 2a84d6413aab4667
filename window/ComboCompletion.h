// ComboCompletion: the typing behaviour of the workbench's editable drop-down lists.
//
// Typing completes the text to the first entry that begins with the typed characters (case
// ignored) and selects that entry, with the completed part selected so that the next character
// replaces it. Deleting characters does not complete again. A text that begins no entry, and
// an empty text, leave no entry selected (index -1) while the text stays as typed; Qt alone
// would keep the old index. Text set from code (setEditText) is treated like typed text.
//
// The mouse wheel changes the entry only while the list has the keyboard focus, so a wheel
// turned while the pointer merely passes over the list changes nothing.
//
// The change callback runs once for every change of the text or of the selection: once per
// typed character, once when an entry is chosen from the list or set with setCurrentIndex.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;

class ComboCompletion : public QObject {
public:
    // Attaches to an editable combo box (and lives as its child).
    ComboCompletion(QComboBox* combo, std::function<void()> onChange);

    // Shows an entry (or, with index -1, a text) as the list's state, without a change: for
    // putting the list back as it was.
    void ShowQuietly(int index, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IndexChanged(int index);
    void TextChanged(const QString& text);

    QComboBox* combo_;
    std::function<void()> onChange_;
    int shownIndex_;    // the selection as last seen by us
    QString lastText_;  // the text as last seen by us
    QString typed_;     // the part of it that was typed (before completion)
    bool syncing_ = false;
};
