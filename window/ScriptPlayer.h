// ScriptPlayer: runs a script file on the window, live, as a user would do its lines: on the
// window's workbench core, which the window shows after every line.
//
// The whole script is read first with the script reader: a file that cannot be read or is no
// text, or a script with faulty lines, gets one message listing why, and nothing runs. A sound
// script then runs one line per turn of the event loop, so the window shows each step, the
// turtle's delay is waited for as when a user clicks, and the title says which line runs.
// While it runs, the user's input is dropped (a click meanwhile would change what the script
// does); Esc stops the script, also in the middle of a drawing. A line whose number field does
// not convert does not stop it: the messages are collected and shown together in one message
// at the end, as "Zeile K: …".
#pragma once

#include "ScriptAction.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class InputDropper;
class QWidget;
class Workbench;

class ScriptPlayer : public QObject {
public:
    // Plays on `core`, shown by `window` (whose title says which line runs); `message` shows
    // one message to the user (a message box in the window).
    ScriptPlayer(QWidget& window, Workbench& core, std::function<void(const QString&)> message);
    ~ScriptPlayer() override;

    // Reads the file at `path` and plays it. Nothing happens while a script plays already.
    void PlayFile(const QString& path);
    // Plays a script's bytes; `name` names it in the title and the messages.
    void Play(const QByteArray& bytes, const QString& name);

    bool Playing() const { return playing_; }
    // Stops a playing script before its next line (Esc does this).
    void Stop() { stopped_ = true; }

    // Called whenever a play has ended (for tests and the command line).
    void SetFinished(std::function<void()> finished) { finished_ = std::move(finished); }

    // Whether the window holds actions not saved, and marking them saved: a file played whole
    // from a saved state leaves nothing unsaved.
    void TrackSaving(std::function<bool()> unsaved, std::function<void()> markSaved)
    {
        unsaved_ = std::move(unsaved);
        markSaved_ = std::move(markSaved);
    }

    // The title while a script plays, and after it was stopped.
    static QString PlayingTitle(const QString& name, int line, int lines);
    static const QString kStoppedTitle;

private:
    void Step();
    void Finish();

    QWidget& window_;
    Workbench& core_;
    std::function<void(const QString&)> message_;
    std::function<void()> finished_;
    std::unique_ptr<InputDropper> dropper_;
    std::function<void(const QString&)> formReporter_;  // the window's, put back at the end

    std::vector<ScriptAction> actions_;
    QString name_;
    std::size_t next_ = 0;
    int currentLine_ = 0;
    QStringList failures_;  // "Zeile K: message", one per report, the first ones listed
    qsizetype failureCount_ = 0;  // reports
    bool playing_ = false;
    bool stopped_ = false;
    std::function<bool()> unsaved_;
    std::function<void()> markSaved_;
    bool savedByFile_ = false;  // a file played whole leaves nothing unsaved
};
