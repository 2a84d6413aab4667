// Any bytes as a script: the reader returns actions or one error per faulty line, never both,
// never throws, crashes or hangs. Every action it returns has the shape its row of the command
// table gives (what the runner reads from it), so a script that reads as sound cannot make the
// runner index past its arguments. Every action read goes back through the writer, which writes
// a line that reads back to the same action.
#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void CheckShape(const ScriptAction& action)
{
    const CommandShape& shape = ShapeOf(action.command);
    Check(shape.command == action.command);
    Check(action.args.size() >= shape.minArgs && action.args.size() <= shape.maxArgs);
    bool flagGiven = false;
    for (qsizetype i = 0; i < action.args.size(); ++i) {
        const ArgumentShape& argument = shape.arguments[i];
        if (argument.kind == ArgumentKind::Flag)
            flagGiven = IsKeyword(argument, action.args[i]);
        if (argument.kind == ArgumentKind::Pixel)
            Check(ReadPixel(action.args[i]) == (i == 0 ? action.x : action.y));
        if (argument.kind == ArgumentKind::Field)
            Check(FindField(action.args[i]).has_value());
        if (argument.kind == ArgumentKind::Count)
            Check(ReadCount(action.args[i]).has_value());
    }
    Check(action.filled == flagGiven);
    Check(!CommandWord(action.command).isEmpty());
}

void CheckWritesBack(ScriptAction action)
{
    const std::optional<QString> line = WriteScriptLine(action);
    Check(line.has_value());
    const ScriptReadResult read = ReadScript(line->toUtf8());
    Check(read.Ok() && read.actions.size() == 1);
    action.line = 1;
    Check(read.actions.front() == action);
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
        CheckShape(action);
        CheckWritesBack(action);
        previous = action.line;
    }
    return 0;
}
