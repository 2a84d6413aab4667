// ProgramRun: checks a program's text and runs it on a turtle with the built-in figures, as
// the window, the script runner and quelmo-render do.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class CallRecord;
class ProgramWindow;
class TTurtle;

struct ProgramOutcome {
    enum class Kind {
        Finished,     // ran to its end
        Stopped,      // a stop request (Esc) ended it
        CheckFailed,  // errors found before running: nothing ran
        RunFailed,    // a run-time error ended it; what it drew stays
    };
    Kind kind = Kind::Finished;
    // CheckFailed: every error ("Zeile K, Spalte C: …"); RunFailed: the one ("Zeile K: …").
    QStringList messages;

    // The messages as one text for a message box: a headline, then at most `lines` of them.
    QString Report(int lines = 20) const;
};

// A program without errors begins on a cleared drawing with the turtle at home where
// `cleanStart` is set; one with errors changes nothing. With a `window` (the workbench), the
// program is checked against its background list and its `Löschen`, `Hintergrund`, `Zeigen`
// and `Verbergen` act on it; without one, see Interpreter::SetWindow.
ProgramOutcome RunProgramText(const QString& source, TTurtle& turtle, bool cleanStart = false,
                              std::unique_ptr<CallRecord>* record = nullptr, ProgramWindow* window = nullptr);

// What a program run gets from the action it belongs to, and tells back.
struct ProgramContext {
    std::int64_t seed = 0;                        // where zufall's numbers start
    std::function<void(const QString&)> output;   // where schreibe writes (may be empty)
    bool usesRandom = false;                      // set by the run: the program holds a zufall
    ProgramWindow* window = nullptr;              // see RunProgramText above
};

// The same with the action's context.
ProgramOutcome RunProgramText(const QString& source, TTurtle& turtle, bool cleanStart,
                              std::unique_ptr<CallRecord>* record, ProgramContext& context);

// The clean start of a program run: the drawing cleared in the background colour, the turtle
// at the centre with heading 0 and its pen down, nothing drawn on the way.
void StartClean(TTurtle& turtle);
