#include "ScriptWriter.h"

std::optional<QString> WriteScriptLine(const ScriptAction& action)
{
    const CommandShape& shape = ShapeOf(action.command);
    if (action.args.size() < shape.minArgs || action.args.size() > shape.maxArgs)
        return std::nullopt;

    QString line = QString::fromUtf16(shape.word);
    bool filled = false;
    int x = 0;
    int y = 0;
    int pixels = 0;
    for (qsizetype i = 0; i < action.args.size(); ++i) {
        const ArgumentShape& argument = shape.arguments[i];
        const QString& text = action.args[i];
        if (!QStringView(text).isValidUtf16() || text.contains(u'\n'))
            return std::nullopt;
        switch (argument.kind) {
        case ArgumentKind::Rest:
            // "Text" alone reads as an empty text, as "Text " does.
            if (!text.isEmpty())
                line += u' ' + text;
            continue;
        case ArgumentKind::Word:
        case ArgumentKind::Choice:
            if (text.isEmpty() || text.contains(u' '))
                return std::nullopt;
            break;
        case ArgumentKind::Pixel: {
            const std::optional<int> value = ReadPixel(text);
            if (!value)
                return std::nullopt;
            (pixels++ == 0 ? x : y) = *value;
            break;
        }
        case ArgumentKind::Flag:
            if (!IsKeyword(argument, text))
                return std::nullopt;
            filled = true;
            break;
        }
        line += u' ' + text;
    }
    if (action.filled != filled || action.x != x || action.y != y)
        return std::nullopt;
    if (line.endsWith(u'\r'))
        return std::nullopt;
    return line;
}
