// FileActions: what the window does with files and the printer: save the picture (PNG, or SVG
// from the canvas's vector record), save the session as a script, open a script and play it,
// print the drawing.
//
// Each action has a dialog form (the window's shortcuts and the panel's menu call it) and a
// form without dialog that does the work and returns what went wrong (tests, a dropped file
// and the command line call it). Files are written atomically: into a temporary file beside the
// target, renamed over it only once complete, so a failure (no permission, a full disk, a
// folder in the way) leaves an existing file as it was and no partial file behind. The folder
// of the last file chosen in a dialog is remembered between runs (QSettings).
#pragma once

#include <QString>

#include <functional>
#include <optional>

class QPrinter;
class QWidget;
class ScriptPlayer;
class Workbench;

class FileActions {
public:
    // The actions for the drawing and session of `core`, with dialogs over `window`; a script
    // opened is played by `player`; `message` shows a message to the user (a box in the window).
    FileActions(QWidget& window, Workbench& core, ScriptPlayer& player, std::function<void(const QString&)> message);

    // With a dialog: "Bild speichern…", "Sitzung als Skript speichern…", "Skript öffnen…",
    // "Drucken…".
    void SaveImage();
    void SaveSession();
    void OpenScript();
    void Print();

    // Without one. The picture's format follows the name: ".svg" (any case) the vector file,
    // anything else PNG with exactly the canvas's pixels. Returns the German message for a
    // failure.
    std::optional<QString> SaveImageTo(const QString& path) const;
    std::optional<QString> SaveSessionTo(const QString& path) const;
    // Paints the drawing onto the printer's page, scaled to fit, centred; false when the printer
    // cannot be painted on.
    bool PrintTo(QPrinter& printer) const;

    // Whether the drawing can be saved as SVG (its vector record is complete).
    bool SvgPossible() const;

    // Whether actions were done since the picture or the session was last saved (since the
    // start when never): what closing the window would lose. A save marks all actions so far
    // as saved.
    bool Unsaved() const;
    // Counts every action so far as saved (a script file played whole holds them).
    void MarkSaved();

    // The folder the dialogs open in: the one of the last file chosen, else the home folder.
    static QString LastFolder();
    static void RememberFolderOf(const QString& file);

private:
    // Asks for a name, proposing `suggestion`, and saves the picture; `svg` preselects the
    // vector format.
    void SaveImageAs(bool svg, const QString& suggestion);

    QWidget& window_;
    Workbench& core_;
    ScriptPlayer& player_;
    std::function<void(const QString&)> message_;
    mutable int savedLines_ = 0;  // the session's lines when it was last saved
};
