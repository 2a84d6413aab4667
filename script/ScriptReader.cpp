/*
 * Turns script bytes into window actions in one pass: the bytes are cut at line feeds, each line
 * is decoded, and what is neither blank nor a comment is parsed against the command table.
 * Commands that take the rest of their line are matched first and kept whole; other lines are
 * split at spaces, or by the quoted splitter when the command word ends in a colon, and then share
 * the count and argument checks. The parsing helpers return a reason, empty on success. The first
 * faulty line empties the action list, yet reading goes on so that later faults are reported too.
 */
#include "ScriptReader.h"

#include <QStringDecoder>

#include <optional>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Quoted(const QString& text)
{
    return u"„"_s + text + u"“"_s;
}

QString Arguments(int count)
{
    if (count == 0)
        return u"keine Argumente"_s;
    if (count == 1)
        return u"1 Argument"_s;
    return QString::number(count) + u" Argumente"_s;
}

QString Ordinal(qsizetype index)
{
    // Valid for index 0 to 3, the four argument slots of a CommandShape; more slots would need
    // more entries here.
    static const char16_t* const ordinals[] = {u"erste", u"zweite", u"dritte", u"vierte"};
    return QString::fromUtf16(ordinals[index]);
}

// Tabs are blank only ahead of the first word. Between words only the space separates, so "Move",
// a tab and "70" form one unknown word.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

QString Column(qsizetype index)
{
    // The index counts from 0 in UTF-16 units, the message from 1: index 5 reads "Spalte 6".
    return u" (Spalte "_s + QString::number(index + 1) + u')';
}

// Reads the arguments of a line in the quoted form, from `from` on: words separated by spaces,
// where a word beginning with '"' is a quoted text (ScriptReader.h). Returns the error reason,
// or an empty string and fills `words`.
QString SplitQuoted(const QString& line, qsizetype from, QStringList& words)
{
    qsizetype i = from;
    for (;;) {
        while (i < line.size() && line[i] == u' ')
            ++i;
        if (i == line.size())
            return {};
        // A bare word runs to the next space, and a quote further inside it is an ordinary
        // character: 5"6 stays as it is.
        if (line[i] != u'"') {
            const qsizetype end = line.indexOf(u' ', i);
            words << line.mid(i, end < 0 ? -1 : end - i);
            if (end < 0)
                return {};
            i = end;
            continue;
        }
        // Remembers the opening quote, so an unclosed text is reported where it began and not at
        // the end of the line.
        const qsizetype open = i++;
        QString text;
        for (;;) {
            if (i == line.size())
                return u"das Anführungszeichen"_s + Column(open) + u" wird nicht geschlossen"_s;
            const QChar c = line[i];
            if (c == u'"') {
                ++i;
                break;
            }
            if (c != u'\\') {
                text += c;
                ++i;
                continue;
            }
            const qsizetype escape = i;
            // A backslash as the last character leaves no room for a closing quote either, hence
            // the same message.
            if (i + 1 == line.size())
                return u"das Anführungszeichen"_s + Column(open) + u" wird nicht geschlossen"_s;
            const QChar next = line[i + 1];
            i += 2;
            switch (next.unicode()) {
            case u'"':
            case u'\\':
                text += next;
                continue;
            case u'n':
                text += u'\n';
                continue;
            case u'r':
                text += u'\r';
                continue;
            case u't':
                text += u'\t';
                continue;
            case u'u': {
                // Backslash, u, then one to six hexadecimal digits in braces: a code point up to
                // 10FFFF; a value up to FFFF is one UTF-16 unit, a lone surrogate included.
                const qsizetype close = line.indexOf(u'}', i);
                bool ok = i < line.size() && line[i] == u'{' && close > i + 1 && close - i - 1 <= 6;
                for (qsizetype k = i + 1; ok && k < close; ++k)
                    ok = IsHexDigit(line[k]);
                const char32_t value = ok ? char32_t(line.mid(i + 1, close - i - 1).toUInt(&ok, 16)) : 0;
                if (!ok || value > 0x10FFFF)
                    return u"ungültige Escape-Sequenz „\\u“"_s + Column(escape) +
                           u", erwartet: \\u{…} mit 1 bis 6 Hexadezimalziffern bis 10FFFF"_s;
                // Above FFFF the code point needs two UTF-16 units: 1F600 becomes D83D DE00.
                // Smaller values go in directly, which keeps a lone surrogate such as D800
                // unchanged.
                if (value > 0xFFFF)
                    text += QString::fromUcs4(&value, 1);
                else
                    text += QChar(char16_t(value));
                i = close + 1;
                continue;
            }
            default:
                return u"unbekannte Escape-Sequenz „\\"_s + next + u"“"_s + Column(escape) +
                       u", erlaubt sind \\\" \\\\ \\n \\r \\t \\u{…}"_s;
            }
        }
        // Without this check "a"b would silently become two arguments.
        if (i < line.size() && line[i] != u' ')
            return u"nach dem schließenden Anführungszeichen"_s + Column(i - 1) + u" fehlt ein Leerzeichen"_s;
        words << text;
    }
}

// Reads one line that is neither blank nor a comment. Returns the error reason, or an empty
// string and fills `action`.
QString ReadLine(const QString& line, ScriptAction& action)
{
    qsizetype start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    const QString body = line.mid(start);

    // A command that takes the rest of its line keeps it as typed, spaces included.
    static const std::vector<std::pair<QStringView, ScriptCommand>> restOfLine = [] {
        std::vector<std::pair<QStringView, ScriptCommand>> words;
        for (const CommandShape& shape : ScriptCommands())
            if (shape.TakesRestOfLine())
                words.emplace_back(QStringView(shape.word), shape.command);
        return words;
    }();
    for (const auto& [word, command] : restOfLine) {
        // The character after the word must be a space or the end of the line, otherwise
        // "ProgrammNeu x" would be taken for Programm.
        if (body.startsWith(word) && (body.size() == word.size() || body[word.size()] == u' ')) {
            action.command = command;
            // Skips exactly one space, so a second one belongs to the text. For "Text" alone the
            // position lies past the end and mid gives an empty string.
            action.args = QStringList{body.mid(word.size() + 1)};
            return {};
        }
    }

    // ReadScript passes only lines with a non-blank character, so there is a first word.
    QStringList words = body.split(u' ', Qt::SkipEmptyParts);
    const CommandShape* shape = FindCommand(words.first());
    if (!shape && words.first().endsWith(u':')) {
        // The quoted form: the command word with a colon. No line of the plain form starts so,
        // so every plain line keeps its meaning.
        shape = FindCommand(words.first().chopped(1));
        if (shape) {
            // The command word stays at index 0, so the count and mid(1) below work for both
            // forms. The whole line is handed over so that columns include the indentation.
            words = QStringList{words.first()};
            const QString reason = SplitQuoted(line, start + words.first().size(), words);
            if (!reason.isEmpty())
                return QString::fromUtf16(shape->word) + u": "_s + reason;
        }
    }
    if (!shape)
        return u"unbekannter Befehl "_s + Quoted(words.first());

    const QString word = QString::fromUtf16(shape->word);
    const int count = int(words.size()) - 1;
    if (count < shape->minArgs || count > shape->maxArgs) {
        QString expected;
        if (shape->minArgs == shape->maxArgs)
            expected = Arguments(shape->minArgs);
        else
            expected = QString::number(shape->minArgs) + u" oder "_s + Arguments(shape->maxArgs);
        return word + u" erwartet "_s + expected + u" ("_s + QString::fromUtf16(shape->usage) +
               u"), gefunden: "_s + QString::number(count);
    }

    action.command = shape->command;
    action.args = words.mid(1);

    QStringList badPixels;
    int pixels = 0;
    for (qsizetype i = 0; i < action.args.size(); ++i) {
        // The index is in range because the count was checked against maxArgs above.
        const ArgumentShape& argument = shape->arguments[i];
        const QString& text = action.args[i];
        if (argument.kind == ArgumentKind::Flag) {
            if (!IsKeyword(argument, text))
                return word + u": das "_s + Ordinal(i) + u" Argument kann nur "_s +
                       Quoted(QString::fromUtf16(argument.keyword)) + u" sein, nicht "_s + Quoted(text);
            action.filled = true;
        } else if (argument.kind == ArgumentKind::Pixel) {
            const std::optional<int> value = ReadPixel(text);
            if (!value)
                badPixels << Quoted(text);
            else
                (pixels == 0 ? action.x : action.y) = *value;
            // Counted even when the number is bad, so the second pixel is still y and both bad
            // coordinates end up in one message.
            ++pixels;
        } else if (argument.kind == ArgumentKind::Field && !FindField(text)) {
            return word + u": kein Feld namens "_s + Quoted(text);
        } else if (argument.kind == ArgumentKind::Count && !ReadCount(text)) {
            return word + u" erwartet eine ganze Zahl ab 1, nicht "_s + Quoted(text);
        }
    }
    if (!badPixels.isEmpty())
        return word + u" erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: "_s + badPixels.join(u", ");
    return {};
}

// Notes a faulty line: its error while fewer than kKeptErrors are kept, else only its count.
// The first error ends the actions: a faulty script runs none.
void AddError(ScriptReadResult& result, int line, const QString& reason)
{
    // The first error is always stored, which is what makes Ok() false; the 101st only raises
    // moreErrors.
    if (result.errors.size() < std::size_t(ScriptReadResult::kKeptErrors))
        result.errors.push_back({line, reason});
    else
        ++result.moreErrors;
    result.actions.clear();
    // clear() alone keeps the capacity; this asks for the memory back.
    result.actions.shrink_to_fit();
}

}  // namespace

QString ScriptError::Text() const
{
    return u"Zeile "_s + QString::number(line) + u": "_s + reason;
}

ScriptReadResult ReadScript(const QByteArray& bytes)
{
    ScriptReadResult result;
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    int lineNumber = 0;
    while (!rest.isEmpty()) {
        // Counted before anything is skipped, so blank and comment lines keep their numbers.
        ++lineNumber;
        // Cutting the raw bytes is sound because a line feed byte never occurs inside a multi-byte
        // UTF-8 character.
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);

        // Each line is decoded on its own, so a broken byte is reported with its line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString line = decoder(raw);
        if (decoder.hasError()) {
            AddError(result, lineNumber, u"kein gültiger UTF-8-Text"_s);
            continue;
        }

        qsizetype first = 0;
        while (first < line.size() && IsBlank(line[first]))
            ++first;
        if (first == line.size() || line[first] == u'#')
            continue;

        ScriptAction action;
        action.line = lineNumber;
        const QString reason = ReadLine(line, action);
        if (!reason.isEmpty())
            AddError(result, lineNumber, reason);
        else if (result.Ok())
            result.actions.push_back(std::move(action));
    }
    return result;
}
