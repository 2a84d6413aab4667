#include "ComboCompletion.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

ComboCompletion::ComboCompletion(QComboBox* combo, std::function<void(const QString& text)> typed,
                                 std::function<void(int index)> chosen)
    : QObject(combo)
    , combo_(combo)
    , typed_(std::move(typed))
    , chosen_(std::move(chosen))
    , shownIndex_(combo->currentIndex())
{
    // Qt's own completer completes without selecting; the selection is ours to keep.
    combo->setCompleter(nullptr);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Focus comes from a click or the keyboard, never from the wheel alone.
    combo->setFocusPolicy(Qt::StrongFocus);
    combo->installEventFilter(this);
    connect(combo, &QComboBox::currentIndexChanged, this, &ComboCompletion::IndexChanged);
    connect(combo, &QComboBox::editTextChanged, this, &ComboCompletion::TextChanged);
}

void ComboCompletion::ShowQuietly(int index, const QString& text)
{
    const bool wasSyncing = syncing_;
    syncing_ = true;
    combo_->setCurrentIndex(index);
    if (index < 0 || combo_->currentText() != text)
        combo_->setEditText(text);
    syncing_ = wasSyncing;
    shownIndex_ = combo_->currentIndex();
}

bool ComboCompletion::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == combo_ && event->type() == QEvent::Wheel) {
        const bool focused = combo_->hasFocus() || (combo_->lineEdit() && combo_->lineEdit()->hasFocus());
        if (!focused) {
            event->ignore();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void ComboCompletion::IndexChanged(int index)
{
    if (syncing_)
        return;
    shownIndex_ = index;
    if (chosen_)
        chosen_(index);
}

void ComboCompletion::TextChanged(const QString& text)
{
    if (syncing_)
        return;
    // A new selection puts its entry's text into the field first; IndexChanged follows.
    if (combo_->currentIndex() != shownIndex_)
        return;

    QLineEdit* edit = combo_->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    syncing_ = true;
    if (typed_)
        typed_(text);
    syncing_ = false;
    // Shown longer than typed: completed; the completed part is selected.
    const QString shown = combo_->currentText();
    if (edit) {
        if (shown.size() > text.size())
            edit->setSelection(int(text.size()), int(shown.size() - text.size()));
        else
            edit->setCursorPosition(cursor);
    }
}
