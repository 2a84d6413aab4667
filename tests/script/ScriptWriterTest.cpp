// The writer: an action it writes reads back to the same action, for every command and for odd
// texts; an action it refuses is one whose plain line (command word and texts, joined by
// spaces) would read as something else or not at all.
#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <gtest/gtest.h>

#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

ScriptAction Action(ScriptCommand command, QStringList args = {}, bool filled = false, int x = 0, int y = 0)
{
    return ScriptAction{1, command, std::move(args), filled, x, y};
}

std::string Describe(const ScriptAction& a)
{
    std::string text = CommandWord(a.command).toStdString();
    for (const QString& arg : a.args)
        text += " [" + arg.toStdString() + "]";
    return text + (a.filled ? " filled" : "") + " x=" + std::to_string(a.x) + " y=" + std::to_string(a.y);
}

// Whether `line`, as a script of its own, reads as exactly `action`.
bool ReadsBackAs(const QString& line, const ScriptAction& action)
{
    const ScriptReadResult read = ReadScript(line.toUtf8());
    return read.Ok() && read.actions.size() == 1 && read.actions.front() == action;
}

QString PlainLine(const ScriptAction& action)
{
    return (QStringList{CommandWord(action.command)} + action.args).join(u' ');
}

const QString kDecomposedFilled = u"gefüllt"_s.normalized(QString::NormalizationForm_D);

TEST(ScriptWriter, EveryCommandReadsBackTheSameAction)
{
    struct Case {
        ScriptAction action;
        QString line;
    };
    const Case cases[] = {
        {Action(ScriptCommand::Move, {u"70"_s}), u"Move 70"_s},
        {Action(ScriptCommand::Turn, {u"-30,5"_s}), u"Turn -30,5"_s},
        {Action(ScriptCommand::TurnTo, {u"abc"_s}), u"TurnTo abc"_s},
        {Action(ScriptCommand::Repeat, {u"$1F"_s}), u"Repeat $1F"_s},
        {Action(ScriptCommand::MoveTo, {u"1"_s, u"2"_s}), u"MoveTo 1 2"_s},
        {Action(ScriptCommand::Towards, {u"-3"_s, u"4e2"_s}), u"Towards -3 4e2"_s},
        {Action(ScriptCommand::PenUp), u"PenUp"_s},
        {Action(ScriptCommand::PenDown), u"PenDown"_s},
        {Action(ScriptCommand::Home), u"Home"_s},
        {Action(ScriptCommand::Kreis, {u"40"_s}), u"Kreis 40"_s},
        {Action(ScriptCommand::Kreis, {u"50"_s, u"gefüllt"_s}, true), u"Kreis 50 gefüllt"_s},
        {Action(ScriptCommand::Kreis, {u"50"_s, kDecomposedFilled}, true), u"Kreis 50 "_s + kDecomposedFilled},
        {Action(ScriptCommand::Text, {QString()}), u"Text"_s},
        {Action(ScriptCommand::Text, {u" zwei  Leerzeichen "_s}), u"Text  zwei  Leerzeichen "_s},
        {Action(ScriptCommand::Text, {u"# kein Kommentar"_s}), u"Text # kein Kommentar"_s},
        {Action(ScriptCommand::Text, {u"Move 10"_s}), u"Text Move 10"_s},
        {Action(ScriptCommand::Text, {u"\tein\rzwei"_s}), u"Text \tein\rzwei"_s},
        {Action(ScriptCommand::Startpunkt, {u"10"_s, u"-20"_s}), u"Startpunkt 10 -20"_s},
        {Action(ScriptCommand::Maus, {u"-5"_s, u"+700"_s}, false, -5, 700), u"Maus -5 +700"_s},
        {Action(ScriptCommand::Maus, {u"2147483647"_s, u"-2147483648"_s}, false, 2147483647, -2147483647 - 1),
         u"Maus 2147483647 -2147483648"_s},
        {Action(ScriptCommand::Zeigen), u"Zeigen"_s},
        {Action(ScriptCommand::Verbergen), u"Verbergen"_s},
        {Action(ScriptCommand::Delay, {u"200"_s}), u"Delay 200"_s},
        {Action(ScriptCommand::Hintergrund, {u"lindgrün"_s}), u"Hintergrund lindgrün"_s},
        {Action(ScriptCommand::Loeschen), u"Löschen"_s},
        {Action(ScriptCommand::Beispiel, {u"Koch-Kurve"_s, u"3"_s, u"300,5"_s, u"45"_s}),
         u"Beispiel Koch-Kurve 3 300,5 45"_s},
        // Odd but single words: a comment sign, a tab, a carriage return inside, a NUL, a
        // character outside the basic plane.
        {Action(ScriptCommand::Move, {u"#5"_s}), u"Move #5"_s},
        {Action(ScriptCommand::MoveTo, {u"\t1"_s, u"2\t"_s}), u"MoveTo \t1 2\t"_s},
        {Action(ScriptCommand::Turn, {u"1\r0"_s}), u"Turn 1\r0"_s},
        {Action(ScriptCommand::Delay, {u"a"_s + QChar(0) + u"b"_s}), u"Delay a"_s + QChar(0) + u"b"_s},
        {Action(ScriptCommand::Hintergrund, {u"🐢"_s}), u"Hintergrund 🐢"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.action));
        const std::optional<QString> line = WriteScriptLine(c.action);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.line);
        EXPECT_TRUE(ReadsBackAs(*line, c.action));
    }
}

TEST(ScriptWriter, RefusesWhatNoLineCanSay)
{
    const ScriptAction cases[] = {
        // Texts that are no word of the language.
        Action(ScriptCommand::Move, {QString()}),
        Action(ScriptCommand::MoveTo, {u"1 2"_s, u"3"_s}),
        Action(ScriptCommand::Hintergrund, {QString()}),
        Action(ScriptCommand::Beispiel, {u"Koch Kurve"_s, u"3"_s, u"300"_s, u"45"_s}),
        Action(ScriptCommand::Move, {u"1\n0"_s}),
        Action(ScriptCommand::Text, {u"erste\nzweite Zeile"_s}),
        Action(ScriptCommand::Move, {u"10\r"_s}),
        Action(ScriptCommand::Text, {u"abc\r"_s}),
        Action(ScriptCommand::Move, {QString(QChar(0xD800))}),
        // Actions that do not match their command's shape.
        Action(ScriptCommand::Move),
        Action(ScriptCommand::Home, {u"x"_s}),
        Action(ScriptCommand::Text),
        Action(ScriptCommand::Beispiel, {u"Koch-Kurve"_s, u"3"_s, u"300"_s}),
        Action(ScriptCommand::Kreis, {u"40"_s, u"voll"_s}, true),
        Action(ScriptCommand::Kreis, {u"40"_s, u"gefüllt"_s}, false),
        Action(ScriptCommand::Kreis, {u"40"_s}, true),
        Action(ScriptCommand::Move, {u"10"_s}, true),
        Action(ScriptCommand::Maus, {u"1.5"_s, u"2"_s}, false, 1, 2),
        Action(ScriptCommand::Maus, {u"1"_s, u"2"_s}, false, 3, 2),
        Action(ScriptCommand::Maus, {u"99999999999"_s, u"0"_s}),
        Action(ScriptCommand::Home, {}, false, 0, 1),
    };
    for (const ScriptAction& action : cases) {
        SCOPED_TRACE(Describe(action));
        EXPECT_EQ(WriteScriptLine(action), std::nullopt);
        EXPECT_FALSE(ReadsBackAs(PlainLine(action), action));
    }
}

// Random actions of every command from a seeded generator, with texts from an alphabet of the
// characters that matter to the language (space, tab, CR, LF, '#', composed and decomposed
// umlauts, a NUL, a surrogate pair and a lone surrogate) and, now and then, a shape that does
// not fit. The writer writes exactly those whose plain line reads back, and its line reads back.
TEST(ScriptWriter, RandomActionsReadBackOrAreRefusedForAReason)
{
    std::mt19937 random(20261215);
    const auto below = [&](int n) { return int(random() % unsigned(n)); };
    const QString alphabet = u"0123456789-+,.e$abcö# \t\r\n"_s + u"gefüllt"_s.normalized(QString::NormalizationForm_D) +
                             QChar(0) + u"🐢"_s + QChar(0xDC00);
    const auto text = [&] {
        QString t;
        for (int n = below(6); n > 0; --n)
            t += alphabet[below(int(alphabet.size()))];
        return t;
    };

    int written = 0;
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        const CommandShape& shape = ScriptCommands()[below(int(ScriptCommands().size()))];
        ScriptAction action = Action(shape.command);
        int count = shape.minArgs + below(shape.maxArgs - shape.minArgs + 1);
        if (below(20) == 0)
            count = below(5);
        for (int i = 0; i < count; ++i) {
            const ArgumentKind kind = i < shape.maxArgs ? shape.arguments[i].kind : ArgumentKind::Word;
            if (kind == ArgumentKind::Flag && below(4) != 0) {
                action.filled = true;
                action.args << (below(2) ? u"gefüllt"_s : kDecomposedFilled);
            } else if (kind == ArgumentKind::Pixel && below(4) != 0) {
                const int value = int(random());
                (i == 0 ? action.x : action.y) = value;
                action.args << (below(2) && value >= 0 ? u"+"_s : QString()) + QString::number(value);
            } else {
                action.args << text();
            }
        }
        if (below(20) == 0)
            action.filled = !action.filled;

        SCOPED_TRACE(Describe(action));
        const std::optional<QString> line = WriteScriptLine(action);
        if (line) {
            ++written;
            ASSERT_TRUE(ReadsBackAs(*line, action)) << line->toStdString();
        } else {
            ++refused;
            ASSERT_FALSE(ReadsBackAs(PlainLine(action), action));
        }
    }
    // Both sides were exercised, not just one.
    EXPECT_GT(written, 1000);
    EXPECT_GT(refused, 1000);
}

}  // namespace
