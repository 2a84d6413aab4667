#include "ComboCompletion.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>

ComboCompletion::ComboCompletion(QComboBox* combo, std::function<void()> onChange)
    : QObject(combo)
    , combo_(combo)
    , onChange_(std::move(onChange))
    , shownIndex_(combo->currentIndex())
    , lastText_(combo->currentText())
    , typed_(lastText_)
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
    syncing_ = true;
    combo_->setCurrentIndex(index);
    if (index < 0 || combo_->currentText() != text)
        combo_->setEditText(text);
    syncing_ = false;
    shownIndex_ = combo_->currentIndex();
    lastText_ = combo_->currentText();
    typed_ = lastText_;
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
    lastText_ = combo_->currentText();
    typed_ = lastText_;
    if (onChange_)
        onChange_();
}

void ComboCompletion::TextChanged(const QString& text)
{
    if (syncing_)
        return;
    // A new selection puts its entry's text into the field first; IndexChanged follows.
    if (combo_->currentIndex() != shownIndex_)
        return;

    int index = -1;
    if (!text.isEmpty()) {
        for (int i = 0; i < combo_->count(); ++i) {
            if (combo_->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
                index = i;
                break;
            }
        }
    }
    // Backspace over the completed part must not bring it back at once: a text no longer than
    // what was typed, and the beginning of what was shown, is a deletion. (Typing the next
    // letter of the completion also leaves a beginning of the shown text, but a longer one.)
    const bool deleting = text.size() <= typed_.size() && lastText_.startsWith(text);
    const bool complete = index >= 0 && !deleting;
    const QString shown = complete ? combo_->itemText(index) : text;

    QLineEdit* edit = combo_->lineEdit();
    const int cursor = edit ? edit->cursorPosition() : 0;
    syncing_ = true;
    if (combo_->currentIndex() != index)
        combo_->setCurrentIndex(index);  // replaces the text, which is put back below
    if (combo_->currentText() != shown)
        combo_->setEditText(shown);
    if (edit) {
        if (complete && shown.size() > text.size())
            edit->setSelection(text.size(), shown.size() - text.size());
        else
            edit->setCursorPosition(cursor);
    }
    syncing_ = false;

    shownIndex_ = index;
    lastText_ = shown;
    typed_ = text;
    if (onChange_)
        onChange_();
}
