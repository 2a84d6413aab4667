// ProgramRun: check, then run (see the header).
#include "ProgramRun.h"

#include "CallRecord.h"
#include "Interpreter.h"
#include "ProgramFigures.h"

void StartClean(TTurtle& turtle)
{
    turtle.Clear();
    // The pen is lifted before Home, so the way to the centre leaves no stroke.
    turtle.PenUp();
    turtle.Home();
    turtle.PenDown();
}

// The context lives only for this call: random numbers start from seed 0, `schreibe` has no output
// function, and usesRandom is not passed on to the caller.
ProgramOutcome RunProgramText(const QString& source, TTurtle& turtle, bool cleanStart,
                              std::unique_ptr<CallRecord>* record, ProgramWindow* window)
{
    ProgramContext context;
    context.window = window;
    return RunProgramText(source, turtle, cleanStart, record, context);
}

ProgramOutcome RunProgramText(const QString& source, TTurtle& turtle, bool cleanStart,
                              std::unique_ptr<CallRecord>* record, ProgramContext& context)
{
    ProgramWindow* const window = context.window;
    CheckResult checked =
        window ? CheckProgram(source, &BuiltInFigures(), window->BackgroundList()) : CheckProgram(source, &BuiltInFigures());
    // Returning before StartClean is what leaves the drawing untouched when the program has
    // errors.
    if (!checked.Ok())
        return {ProgramOutcome::Kind::CheckFailed, checked.errors};
    if (cleanStart)
        StartClean(turtle);
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    // Set before the run, so the caller learns it however the run ends.
    context.usesRandom = program->usesRandom;
    Interpreter run(*program, turtle, &BuiltInFigures());
    run.SetRandomSeed(context.seed);
    run.SetOutput(context.output);
    run.SetWindow(window);
    // The caller's pointer is filled before the run starts and replaces any record it held. Finish
    // follows for every status, so a stopped or failed run has a finished record too.
    if (record) {
        *record = std::make_unique<CallRecord>(program, turtle.GetCanvas());
        run.SetCallLog(record->get());
    }
    const Interpreter::Status status = run.Run();
    if (record)
        (*record)->Finish();
    switch (status) {
    case Interpreter::Status::Stopped:
        return {ProgramOutcome::Kind::Stopped, {}};
    case Interpreter::Status::Failed:
        return {ProgramOutcome::Kind::RunFailed, {run.Error()}};
    default:
        return {ProgramOutcome::Kind::Finished, {}};
    }
}

QString ProgramOutcome::Report(int lines) const
{
    // Finished and stopped runs have nothing to report.
    if (kind != Kind::CheckFailed && kind != Kind::RunFailed)
        return QString();
    // The program's own lines come first, each marked as the program's (in a script the
    // report follows the script's line); the closing sentence says what happened.
    QString text;
    for (qsizetype i = 0; i < messages.size() && i < lines; ++i)
        text += QStringLiteral("Programm, ") + messages[i] + u'\n';
    // With 23 messages and `lines` 20, the text holds 20 messages, then "… und 3 weitere Fehler",
    // then the closing sentence.
    if (messages.size() > lines)
        text += QStringLiteral("… und %1 weitere Fehler\n").arg(messages.size() - lines);
    text += kind == Kind::CheckFailed ? QStringLiteral("Das Programm enthält Fehler und wurde nicht ausgeführt.")
                                      : QStringLiteral("Das Programm wurde abgebrochen; was es gezeichnet hat, bleibt.");
    return text;
}
