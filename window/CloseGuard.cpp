/*
 * Decides whether the window may close while work is unsaved. The question and the save dialog are
 * two replaceable functions, which the constructor fills with the built-in boxes. MayClose runs
 * them in turn, hands the chosen path to FileActions and passes a failure's text to the message
 * callback. With unsaved work, only discarding it or a successful save lets the window close.
 */
#include "CloseGuard.h"

#include "FileActions.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

const QString CloseGuard::kQuestion = u"Die Zeichnung wurde nicht gespeichert"_s;
const QString CloseGuard::kTitle = u"Quelmo"_s;

namespace {

const QString kClosePngFilter = u"PNG-Bild (*.png)"_s;
const QString kCloseSvgFilter = u"SVG-Vektorgrafik (*.svg)"_s;
const QString kSessionFilter = u"Sitzung als Quelmo-Skript (*.quelmo)"_s;

}  // namespace

CloseGuard::CloseGuard(QWidget& window, FileActions& files, std::function<void(const QString&)> message)
    : window_(window)
    , files_(files)
    , message_(std::move(message))
{
    // Null installs the built-in dialogs, so both functions can be called from the start.
    SetQuestion(nullptr);
    SetSaveDialog(nullptr);
}

void CloseGuard::SetQuestion(std::function<Answer()> question)
{
    if (question) {
        question_ = std::move(question);
        return;
    }
    question_ = [this] {
        QMessageBox box(QMessageBox::Warning, kTitle, kQuestion + u"."_s, QMessageBox::NoButton, &window_);
        box.setInformativeText(u"Soll sie vor dem Schließen als Bild oder als Sitzung gespeichert werden?"_s);
        QPushButton* save = box.addButton(u"Speichern"_s, QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(u"Verwerfen"_s, QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(u"Abbrechen"_s, QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return Answer::Save;
        if (box.clickedButton() == discard)
            return Answer::Discard;
        // Whatever is neither Speichern nor Verwerfen counts as cancelling, so leaving the box
        // with Escape keeps the window open.
        return Answer::Cancel;
    };
}

void CloseGuard::SetSaveDialog(std::function<QString()> dialog)
{
    if (dialog) {
        saveDialog_ = std::move(dialog);
        return;
    }
    saveDialog_ = [this] {
        // The dialog writes the filter the user picked back into this variable; it decides the
        // suffix below.
        QString filter = kClosePngFilter;
        QString path = QFileDialog::getSaveFileName(&window_, u"Zeichnung speichern"_s,
                                                    FileActions::LastFolder() + u"/zeichnung.png"_s,
                                                    kClosePngFilter + u";;"_s + kCloseSvgFilter + u";;"_s + kSessionFilter,
                                                    &filter);
        if (path.isEmpty())
            return path;
        // Only a name without a suffix gets one: "haus" with the SVG filter becomes "haus.svg",
        // while "haus.png" stays as typed whatever the filter.
        if (QFileInfo(path).suffix().isEmpty())
            path += filter == kSessionFilter ? u".quelmo"_s : filter == kCloseSvgFilter ? u".svg"_s : u".png"_s;
        FileActions::RememberFolderOf(path);
        return path;
    };
}

bool CloseGuard::MayClose()
{
    if (!files_.Unsaved())
        return true;
    switch (question_()) {
    case Answer::Discard:
        return true;
    case Answer::Cancel:
        return false;
    case Answer::Save:
        break;
    }
    const QString path = saveDialog_();
    if (path.isEmpty())
        return false;
    // A session is its script; anything else is the picture, by its name's format.
    const std::optional<QString> failure = path.endsWith(u".quelmo"_s, Qt::CaseInsensitive)
                                               ? files_.SaveSessionTo(path)
                                               : files_.SaveImageTo(path);
    // A value is the reason the save failed; an empty optional means the file was written.
    if (failure) {
        message_(*failure);
        return false;
    }
    return true;
}
