// ComboCompletion: the typing behaviour of the workbench's editable drop-down lists.
//
// The list's state and its completion are the form state's (ListState): every change of the
// text is handed to `typed` (once per typed character; text set from code with setEditText
// counts as typed), every entry chosen from the list or set with setCurrentIndex to `chosen`,
// and the owner shows the resulting state with ShowQuietly. The completed part of a typed text
// is then selected, so that the next character replaces it. Qt's own completer is off.
//
// The mouse wheel changes the entry only while the list has the keyboard focus, so a wheel
// turned while the pointer merely passes over the list changes nothing.
#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;

class ComboCompletion : public QObject {
public:
    // Attaches to an editable combo box (and lives as its child).
    ComboCompletion(QComboBox* combo, std::function<void(const QString& text)> typed,
                    std::function<void(int index)> chosen);

    // Shows an entry (or, with index -1, a text) as the list's state, without a change: for
    // putting the list back as it was.
    void ShowQuietly(int index, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void IndexChanged(int index);
    void TextChanged(const QString& text);

    QComboBox* combo_;
    std::function<void(const QString&)> typed_;
    std::function<void(int)> chosen_;
    int shownIndex_;  // the selection as last seen by us
    bool syncing_ = false;
};
