// SessionRecorder: the window's session as a script, one line per action as it happens.
//
// The window tells the recorder when an action begins (with the action as a script line would
// say it: the field texts as typed at that moment), when it ends, when a text field changes and
// where the pointer moves. The recorded script, run on a fresh window (by quelmo-render or the
// script runner), does the same actions and so ends with the same picture and the same state.
//
// Besides its actions a session has what the user typed without an action and where the
// pointer went without a press; a replay needs them where they show:
//
// - A handler may read a field its line does not set (Repeat reads the Move and Turn fields,
//   Text the start-point fields), an undo step keeps the start-point fields and the text field
//   as they were, and --state prints them at the end. So a field typed into (or set by a
//   script run in the window) since the replay last set it is written as a `Feld NAME T` line
//   before the next action that does not set it itself, and at the end of the script. A field
//   the running action changes (its handler, an undo) changes the same way in the replay.
// - The mouse position label follows the pointer. A `Maus` line moves the replay's pointer to
//   its pixel; where the pointer was last seen elsewhere, the script ends with `Zeiger X Y`.
//
// A drawing the user stopped (Esc) is preceded by an `Abbruch N` line: the replay stops it
// after the same number of turtle commands.
//
// The recording is bounded: past kMaxBytes of lines it stops, and the script's header says so
// (the rest of the 16 MiB a script may have leaves room for the header and the last lines). It
// stops the same way before an action the script writer refuses (one that matches no line).
#pragma once

#include "ScriptAction.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class SessionRecorder {
public:
    static constexpr qsizetype kMaxBytes = qsizetype{12} * 1024 * 1024;

    // `fieldText` reads a text field of the window as it is now.
    explicit SessionRecorder(std::function<QString(ScriptControl)> fieldText);

    // An action begins: its line is recorded, after `Feld` lines for fields typed into that it
    // does not set. Until EndAction, field changes are the action's own.
    void BeginAction(const ScriptAction& action);
    // The action has ended; `stoppedAfter`: the user stopped its drawing in its turtle command
    // of this number.
    void EndAction(std::optional<std::uint64_t> stoppedAfter);
    // The action has ended having changed nothing: it is no action, and the recording is as if
    // it had not begun (its line goes, and the `Feld` lines written before it are owed again).
    void DropAction();

    // The running action is a program run that drew random numbers from `seed`: a
    // `Zufallsstart` line before its line makes the replay draw the same.
    void NoteSeed(std::int64_t seed);

    // A text field's text changed, by the running action or else by typing or a script.
    void FieldChanged(ScriptControl field);
    // The pointer moved to this canvas pixel of the drawing area.
    void PointerMoved(int x, int y);

    // The whole session as script text: a header of comments (when it began, how to replay
    // it with the window's decimal separator and pixel ratio, whether the recording stopped),
    // one line per action, then the lines for what was typed and pointed at since.
    QString Script(QChar decimalSeparator, double canvasScale) const;

    // Lines recorded so far (actions and the typed texts before them), without the end lines.
    int Lines() const { return lines_; }
    // False once the recording stopped at kMaxBytes or at an action without a line.
    bool Complete() const { return complete_; }
    qsizetype Bytes() const { return text_.size(); }

private:
    // `Feld` lines for the typed fields, except those in `except`; counts them in `count`.
    QByteArray TypedFields(const std::vector<ScriptControl>& except, int& count) const;

    std::function<QString(ScriptControl)> fieldText_;
    QDateTime start_;
    QByteArray text_;  // the recorded lines, UTF-8, each ending with '\n'
    std::vector<bool> typed_;  // by TextFields() index: changed since the replay last set it
    int lines_ = 0;
    bool complete_ = true;
    bool refused_ = false;  // it stopped at an action the writer refused
    bool inAction_ = false;
    std::optional<qsizetype> actionAt_;  // where the running action's line begins in text_
    struct Point {
        int x = 0;
        int y = 0;
        bool operator==(const Point&) const = default;
    };
    std::optional<Point> pointer_;        // where the window's pointer was last seen
    std::optional<Point> replayPointer_;  // where the replay's pointer is after the lines

    // The recording as the running action found it, for DropAction.
    struct Before {
        qsizetype bytes = 0;
        int lines = 0;
        std::vector<bool> typed;
        std::optional<Point> replayPointer;
        bool complete = true;
        bool refused = false;
    };
    std::optional<Before> before_;
};
