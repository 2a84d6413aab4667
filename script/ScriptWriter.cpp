#include "ScriptWriter.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A control character other than the tab (U+0000 to U+001F): a line break, a carriage return,
// a NUL (which makes the file no text file) and the rest, none of which belongs raw in a text
// line. The quoted form writes them escaped.
bool HasControl(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t')
            return true;
    return false;
}

// Whether the plain form carries the action: every argument a word (the rest of a Text line
// aside), no control character but the tab, only valid UTF-16.
bool FitsPlainForm(const CommandShape& shape, const QStringList& args)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& text = args[i];
        if (!QStringView(text).isValidUtf16() || HasControl(text))
            return false;
        if (shape.arguments[i].kind != ArgumentKind::Rest && (text.isEmpty() || text.contains(u' ')))
            return false;
    }
    return true;
}

// Whether a word of a quoted-form line can stand without quotes.
bool IsBareWord(const QString& text)
{
    return !text.isEmpty() && !text.startsWith(u'"') && !text.contains(u' ') && !HasControl(text) &&
           QStringView(text).isValidUtf16();
}

QString QuotedText(const QString& text)
{
    QString out = u"\""_s;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        default:
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                out += text[++i];
            } else if (c.isSurrogate() || c.unicode() < 0x20) {
                // A lone surrogate has no UTF-8 form, and a control character belongs in no
                // text line; their numbers do.
                out += u"\\u{"_s + QString::number(c.unicode(), 16).toUpper() + u'}';
            } else {
                out += c;
            }
        }
    }
    return out + u'"';
}

}  // namespace

std::optional<QString> WriteScriptLine(const ScriptAction& action)
{
    const CommandShape& shape = ShapeOf(action.command);
    if (action.args.size() < shape.minArgs || action.args.size() > shape.maxArgs)
        return std::nullopt;

    // The action must be one the reader can return: keywords, pixels and field names as its
    // row says, `filled`, `x` and `y` agreeing with the texts.
    bool filled = false;
    int x = 0;
    int y = 0;
    int pixels = 0;
    for (qsizetype i = 0; i < action.args.size(); ++i) {
        const ArgumentShape& argument = shape.arguments[i];
        const QString& text = action.args[i];
        if (argument.kind == ArgumentKind::Flag) {
            if (!IsKeyword(argument, text))
                return std::nullopt;
            filled = true;
        } else if (argument.kind == ArgumentKind::Pixel) {
            const std::optional<int> value = ReadPixel(text);
            if (!value)
                return std::nullopt;
            (pixels++ == 0 ? x : y) = *value;
        } else if (argument.kind == ArgumentKind::Field && !FindField(text)) {
            return std::nullopt;
        } else if (argument.kind == ArgumentKind::Count && !ReadCount(text)) {
            return std::nullopt;
        }
    }
    if (action.filled != filled || action.x != x || action.y != y)
        return std::nullopt;

    QString line = QString::fromUtf16(shape.word);
    if (FitsPlainForm(shape, action.args)) {
        for (const QString& text : action.args)
            // "Text" alone reads as an empty text, as "Text " does.
            if (!(shape.TakesRestOfLine() && text.isEmpty()))
                line += u' ' + text;
        return line;
    }
    line += u':';
    for (const QString& text : action.args)
        line += u' ' + (IsBareWord(text) ? text : QuotedText(text));
    return line;
}
