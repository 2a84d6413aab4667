// Any bytes as a quelmo-render script: the reader returns actions or one error per faulty line,
// never both, never throws, crashes or hangs. Every action it returns carries what the driver
// reads from it (the number of field texts of its command), so a script that reads as sound
// cannot make the driver index past its arguments.
#include "ScriptReader.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// How many field texts the driver takes from an action of this command.
qsizetype ArgumentsOf(ScriptCommand command, qsizetype given)
{
    switch (command) {
    case ScriptCommand::Move:
    case ScriptCommand::Turn:
    case ScriptCommand::TurnTo:
    case ScriptCommand::Repeat:
    case ScriptCommand::Text:
    case ScriptCommand::Delay:
    case ScriptCommand::Hintergrund:
        return 1;
    case ScriptCommand::Kreis:
        return given == 2 ? 2 : 1;  // "gefüllt" may follow the radius
    case ScriptCommand::MoveTo:
    case ScriptCommand::Towards:
    case ScriptCommand::Startpunkt:
    case ScriptCommand::Maus:
        return 2;
    case ScriptCommand::Beispiel:
        return 4;
    case ScriptCommand::PenUp:
    case ScriptCommand::PenDown:
    case ScriptCommand::Home:
    case ScriptCommand::Zeigen:
    case ScriptCommand::Verbergen:
    case ScriptCommand::Loeschen:
        return 0;
    }
    return -1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ScriptReadResult result = ReadScript(bytes);

    const qsizetype lines = bytes.count('\n') + 1;
    Check(result.Ok() || result.actions.empty());
    int previous = 0;
    for (const ScriptError& error : result.errors) {
        Check(error.line > previous && error.line <= lines);
        Check(!error.reason.isEmpty());
        Check(error.Text().startsWith(QStringLiteral("Zeile ")));
        previous = error.line;
    }
    previous = 0;
    for (const ScriptAction& action : result.actions) {
        Check(action.line > previous && action.line <= lines);
        Check(action.args.size() == ArgumentsOf(action.command, action.args.size()));
        Check(!CommandWord(action.command).isEmpty());
        if (action.command == ScriptCommand::Kreis)
            Check(action.filled == (action.args.size() == 2));
        previous = action.line;
    }
    return 0;
}
