/*
 * Turns script bytes into a list of actions or a list of German error messages. ReadScript cuts
 * the bytes at line feeds, decodes each line and passes those with content to ReadLine, which
 * looks up the first word in kCommands, checks the argument count against that row and fills a
 * ScriptAction. A fault comes back as a non-empty reason string, which ReadScript stores with the
 * line number. CommandWord uses the same table in the other direction, from command to word.
 */
#include "ScriptReader.h"

#include <QStringDecoder>

#include <array>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

struct CommandSpec {
    ScriptCommand command;
    const char16_t* word;
    int minArgs;
    int maxArgs;
    const char16_t* usage;  // shown when the number of words is wrong
};

// The commands of the language. `Text` takes the rest of its line and is handled apart.
constexpr std::array<CommandSpec, 19> kCommands{{
    {ScriptCommand::Move, u"Move", 1, 1, u"Move T"},
    {ScriptCommand::Turn, u"Turn", 1, 1, u"Turn T"},
    {ScriptCommand::TurnTo, u"TurnTo", 1, 1, u"TurnTo T"},
    {ScriptCommand::Repeat, u"Repeat", 1, 1, u"Repeat N"},
    {ScriptCommand::MoveTo, u"MoveTo", 2, 2, u"MoveTo X Y"},
    {ScriptCommand::Towards, u"Towards", 2, 2, u"Towards X Y"},
    {ScriptCommand::PenUp, u"PenUp", 0, 0, u"PenUp"},
    {ScriptCommand::PenDown, u"PenDown", 0, 0, u"PenDown"},
    {ScriptCommand::Home, u"Home", 0, 0, u"Home"},
    {ScriptCommand::Kreis, u"Kreis", 1, 2, u"Kreis R oder Kreis R gefüllt"},
    {ScriptCommand::Text, u"Text", 0, 0, u"Text REST"},
    {ScriptCommand::Startpunkt, u"Startpunkt", 2, 2, u"Startpunkt X Y"},
    {ScriptCommand::Maus, u"Maus", 2, 2, u"Maus X Y"},
    {ScriptCommand::Zeigen, u"Zeigen", 0, 0, u"Zeigen"},
    {ScriptCommand::Verbergen, u"Verbergen", 0, 0, u"Verbergen"},
    {ScriptCommand::Delay, u"Delay", 1, 1, u"Delay T"},
    {ScriptCommand::Hintergrund, u"Hintergrund", 1, 1, u"Hintergrund E"},
    {ScriptCommand::Loeschen, u"Löschen", 0, 0, u"Löschen"},
    {ScriptCommand::Beispiel, u"Beispiel", 4, 4, u"Beispiel E N L W"},
}};

// Only the input is normalised, so words in the table must themselves be in composed form. Case
// matters, and null means no such command.
const CommandSpec* FindCommand(const QString& word)
{
    // Compare in composed form, so a "ö" typed as o + combining diaeresis still matches.
    const QString composed = word.normalized(QString::NormalizationForm_C);
    for (const CommandSpec& spec : kCommands)
        if (composed == QStringView(spec.word))
            return &spec;
    return nullptr;
}

const CommandSpec& SpecOf(ScriptCommand command)
{
    for (const CommandSpec& spec : kCommands)
        if (spec.command == command)
            return spec;
    // Reached only for a command without a row in kCommands, whose word would then read "Move".
    return kCommands[0];
}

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

// A pixel coordinate: an optional sign and decimal digits, within 32 bits.
std::optional<int> PixelCoordinate(const QString& word)
{
    qsizetype i = 0;
    if (i < word.size() && (word[i] == u'-' || word[i] == u'+'))
        ++i;
    if (i == word.size())
        return std::nullopt;
    // ReadLine splits at spaces only, so a word may contain a tab; "5" with a tab attached is
    // rejected here.
    for (qsizetype k = i; k < word.size(); ++k)
        if (word[k] < u'0' || word[k] > u'9')
            return std::nullopt;
    bool ok = false;
    const int value = word.toInt(&ok, 10);
    // Digits alone do not suffice: 2147483648 is one above the largest int and fails here.
    if (!ok)
        return std::nullopt;
    return value;
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Reads one line that is neither blank nor a comment. Returns the error reason, or an empty
// string and fills `action`.
QString ReadLine(const QString& line, ScriptAction& action)
{
    qsizetype start = 0;
    while (start < line.size() && IsBlank(line[start]))
        ++start;
    const QString body = line.mid(start);

    // Text keeps the rest of its line as typed, spaces included.
    if (body == u"Text" || body.startsWith(u"Text ")) {
        action.command = ScriptCommand::Text;
        // Skips "Text" and one space, so further spaces belong to the text. A bare "Text" is
        // shorter than 5 characters and gives one empty argument, so args has one entry either
        // way.
        action.args = QStringList{body.mid(5)};
        return {};
    }

    // The line has a non-blank character, so there is at least one word and first() is valid.
    const QStringList words = body.split(u' ', Qt::SkipEmptyParts);
    const CommandSpec* spec = FindCommand(words.first());
    if (!spec)
        return u"unbekannter Befehl "_s + Quoted(words.first());

    const int count = int(words.size()) - 1;
    if (count < spec->minArgs || count > spec->maxArgs) {
        QString expected;
        // Move (1, 1) gives "1 Argument", Kreis (1, 2) gives "1 oder 2 Argumente".
        if (spec->minArgs == spec->maxArgs)
            expected = Arguments(spec->minArgs);
        else
            expected = QString::number(spec->minArgs) + u" oder "_s + Arguments(spec->maxArgs);
        return QString::fromUtf16(spec->word) + u" erwartet "_s + expected + u" ("_s + QString::fromUtf16(spec->usage) +
               u"), gefunden: "_s + QString::number(count);
    }

    // Set before the checks below, so a failed line leaves the action partly filled; ReadScript
    // drops it then.
    action.command = spec->command;
    action.args = words.mid(1);

    switch (spec->command) {
    case ScriptCommand::Kreis:
        if (count == 2) {
            if (action.args[1].normalized(QString::NormalizationForm_C) != u"gefüllt")
                return u"Kreis: das zweite Argument kann nur "_s + Quoted(u"gefüllt"_s) +
                       u" sein, nicht "_s + Quoted(action.args[1]);
            action.filled = true;
        }
        break;
    case ScriptCommand::Maus: {
        const std::optional<int> x = PixelCoordinate(action.args[0]);
        const std::optional<int> y = PixelCoordinate(action.args[1]);
        // Both words are tested before returning, so "Maus a b" names both in one message.
        QStringList bad;
        if (!x)
            bad << Quoted(action.args[0]);
        if (!y)
            bad << Quoted(action.args[1]);
        if (!bad.isEmpty())
            return u"Maus erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: "_s +
                   bad.join(u", ");
        action.x = *x;
        action.y = *y;
        break;
    }
    default:
        break;
    }
    return {};
}

}  // namespace

QString ScriptError::Text() const
{
    return u"Zeile "_s + QString::number(line) + u": "_s + reason;
}

QString CommandWord(ScriptCommand command)
{
    return QString::fromUtf16(SpecOf(command).word);
}

ScriptReadResult ReadScript(const QByteArray& bytes)
{
    ScriptReadResult result;
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    int lineNumber = 0;
    while (!rest.isEmpty()) {
        // Counted before any skip, so blank, comment and undecodable lines keep the numbers in
        // step with the script.
        ++lineNumber;
        const qsizetype end = rest.indexOf('\n');
        QByteArrayView raw = end < 0 ? rest : rest.first(end);
        // Without a final line feed the remainder is the last line; with one, rest becomes empty
        // and no extra line is counted.
        rest = end < 0 ? QByteArrayView() : rest.sliced(end + 1);
        if (raw.endsWith('\r'))
            raw.chop(1);

        // Each line is decoded on its own, so a broken byte is reported with its line.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoder converts when its result is assigned to a QString; with auto, hasError()
        // would be asked before any decoding.
        const QString line = decoder(raw);
        // Stateless also makes a sequence cut off at the line's end an error. Comment lines are
        // checked too, as this precedes the skip.
        if (decoder.hasError()) {
            result.errors.push_back({lineNumber, u"kein gültiger UTF-8-Text"_s});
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
            result.errors.push_back({lineNumber, reason});
        else
            result.actions.push_back(std::move(action));
    }
    // Reading continues after a fault to collect every error, so sound lines have left actions
    // that must go: nine good lines and one bad give one error and no actions.
    if (!result.errors.empty())
        result.actions.clear();
    return result;
}
