// CloseGuard: nothing lost when the window closes.
//
// Closing the window with actions done since the picture or the session was last saved (or
// since the start) asks "Die Zeichnung wurde nicht gespeichert" (titled "Quelmo") with
// Speichern, Verwerfen and Abbrechen. Speichern offers one save dialog for the picture (PNG,
// SVG) and the session (.quelmo script); the window closes only once the file is written. Abbrechen, or a save that
// was cancelled or failed, keeps the window open. Nothing is asked when nothing was done or
// everything is saved (a script file played whole, `quelmo FILE` too, counts as saved when
// nothing was unsaved before it); typing into a field, or leaving one without a change, is no
// action.
#pragma once

#include <QString>

#include <functional>

class FileActions;
class QWidget;

class CloseGuard {
public:
    enum class Answer { Save, Discard, Cancel };

    // `files` knows what is saved and saves; `message` shows why a save failed.
    CloseGuard(QWidget& window, FileActions& files, std::function<void(const QString&)> message);

    // True when the window may close now (asking first where something would be lost).
    bool MayClose();

    // The question and the save dialog (a path, empty when cancelled); null puts back the
    // message box and the file dialog. Tests answer them.
    void SetQuestion(std::function<Answer()> question);
    void SetSaveDialog(std::function<QString()> dialog);

    static const QString kQuestion;
    // The question's title: the program's name as the window shows it.
    static const QString kTitle;

private:
    QWidget& window_;
    FileActions& files_;
    std::function<void(const QString&)> message_;
    std::function<Answer()> question_;
    std::function<QString()> saveDialog_;
};
