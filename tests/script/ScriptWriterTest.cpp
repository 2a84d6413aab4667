// The writer: every action the reader can return is written as a line that reads back to the
// same action, in the plain form where that reads back, in the quoted form only where it does
// not; an action it refuses is one that does not match its command's row.
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "ScriptWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Whether the text holds a control character other than the tab, which a line must not carry raw.
bool HasControl(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20 && c != u'\t'; });
}

// A written line is one a script file may hold: text the file check accepts, no raw control.
::testing::AssertionResult FileWorthy(const QString& line)
{
    if (const std::optional<QString> refused = NotScriptText(line.toUtf8()))
        return ::testing::AssertionFailure() << "the file check refuses the line: " << refused->toStdString();
    if (HasControl(line))
        return ::testing::AssertionFailure() << "a raw control character";
    return ::testing::AssertionSuccess();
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
        {Action(ScriptCommand::Text, {u"\tein\tzwei"_s}), u"Text \tein\tzwei"_s},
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
        // Odd but single words: a comment sign, a tab, a character outside the basic plane.
        {Action(ScriptCommand::Move, {u"#5"_s}), u"Move #5"_s},
        {Action(ScriptCommand::MoveTo, {u"\t1"_s, u"2\t"_s}), u"MoveTo \t1 2\t"_s},
        {Action(ScriptCommand::Hintergrund, {u"🐢"_s}), u"Hintergrund 🐢"_s},
        // Texts that look like the quoted form but are plain words and texts.
        {Action(ScriptCommand::Move, {u"\"5\""_s}), u"Move \"5\""_s},
        {Action(ScriptCommand::Text, {u"\"abc\""_s}), u"Text \"abc\""_s},
        {Action(ScriptCommand::Text, {u"Text: \"x\""_s}), u"Text Text: \"x\""_s},
        {Action(ScriptCommand::Rueckgaengig), u"Rückgängig"_s},
        {Action(ScriptCommand::Wiederherstellen), u"Wiederherstellen"_s},
        {Action(ScriptCommand::Zeiger, {u"-3"_s, u"701"_s}, false, -3, 701), u"Zeiger -3 701"_s},
        {Action(ScriptCommand::Feld, {u"EditEingabeText"_s, u"#Hallo"_s}), u"Feld EditEingabeText #Hallo"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.action));
        const std::optional<QString> line = WriteScriptLine(c.action);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.line);
        EXPECT_TRUE(ReadsBackAs(*line, c.action));
        EXPECT_TRUE(FileWorthy(*line));
    }
}

// Odd texts in every kind of argument: the quoted form where the plain one does not read back,
// with exactly the escapes it needs.
TEST(ScriptWriter, OddTextsAreWrittenQuotedWhereNeeded)
{
    struct Case {
        ScriptAction action;
        QString line;
    };
    const QString lone = QString(QChar(0xD800));
    const Case cases[] = {
        {Action(ScriptCommand::Move, {QString()}), u"Move: \"\""_s},
        {Action(ScriptCommand::Move, {u" "_s}), u"Move: \" \""_s},
        {Action(ScriptCommand::Move, {u" 1"_s}), u"Move: \" 1\""_s},
        {Action(ScriptCommand::Move, {u"10\r"_s}), u"Move: \"10\\r\""_s},
        {Action(ScriptCommand::Move, {u"1\n0"_s}), u"Move: \"1\\n0\""_s},
        {Action(ScriptCommand::Move, {lone}), u"Move: \"\\u{D800}\""_s},
        {Action(ScriptCommand::Turn, {u"a\"b \\c\td"_s}), u"Turn: \"a\\\"b \\\\c\\td\""_s},
        {Action(ScriptCommand::MoveTo, {u"1 0"_s, u"5"_s}), u"MoveTo: \"1 0\" 5"_s},
        {Action(ScriptCommand::MoveTo, {u"\"a"_s, u"b c"_s}), u"MoveTo: \"\\\"a\" \"b c\""_s},
        {Action(ScriptCommand::Towards, {u"#1"_s, QString()}), u"Towards: #1 \"\""_s},
        {Action(ScriptCommand::Hintergrund, {QString()}), u"Hintergrund: \"\""_s},
        {Action(ScriptCommand::Hintergrund, {u"hell grün"_s}), u"Hintergrund: \"hell grün\""_s},
        {Action(ScriptCommand::Beispiel, {u"Koch Kurve"_s, u"3"_s, QString(), u"45"_s}),
         u"Beispiel: \"Koch Kurve\" 3 \"\" 45"_s},
        {Action(ScriptCommand::Kreis, {QString(), u"gefüllt"_s}, true), u"Kreis: \"\" gefüllt"_s},
        {Action(ScriptCommand::Text, {u"erste\nzweite Zeile"_s}), u"Text: \"erste\\nzweite Zeile\""_s},
        {Action(ScriptCommand::Text, {u" abc\r"_s}), u"Text: \" abc\\r\""_s},
        {Action(ScriptCommand::Text, {u"\r"_s}), u"Text: \"\\r\""_s},
        {Action(ScriptCommand::Text, {u"🐢"_s + lone}), u"Text: \"🐢\\u{D800}\""_s},
        // Control characters other than the tab are escaped wherever they are: a NUL would make
        // the file no text file, and none of them belongs raw in a text line.
        {Action(ScriptCommand::Turn, {u"1\r0"_s}), u"Turn: \"1\\r0\""_s},
        {Action(ScriptCommand::Delay, {u"a"_s + QChar(0) + u"b"_s}), u"Delay: \"a\\u{0}b\""_s},
        {Action(ScriptCommand::Text, {u"\tein\rzwei"_s}), u"Text: \"\\tein\\rzwei\""_s},
        {Action(ScriptCommand::Text, {QChar(0x1B) + u"[0m"_s}), u"Text: \"\\u{1B}[0m\""_s},
        {Action(ScriptCommand::Hintergrund, {QChar(0x1F)}), u"Hintergrund: \"\\u{1F}\""_s},
        {Action(ScriptCommand::MoveTo, {QChar(1), u"x"_s + QChar(0x7F)}), u"MoveTo: \"\\u{1}\" x"_s + QChar(0x7F)},
        {Action(ScriptCommand::Startpunkt, {u"10"_s, u"-2 0"_s}), u"Startpunkt: 10 \"-2 0\""_s},
        {Action(ScriptCommand::Delay, {u"\t"_s}), u"Delay \t"_s},
        {Action(ScriptCommand::Feld, {u"EditTiefe"_s, QString()}), u"Feld: EditTiefe \"\""_s},
        {Action(ScriptCommand::Feld, {u"EditEingabeText"_s, u"  zwei  Wörter  "_s}),
         u"Feld: EditEingabeText \"  zwei  Wörter  \""_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.action));
        const std::optional<QString> line = WriteScriptLine(c.action);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.line);
        EXPECT_TRUE(ReadsBackAs(*line, c.action));
        EXPECT_TRUE(FileWorthy(*line));
        EXPECT_FALSE(ReadsBackAs(PlainLine(c.action), c.action) && !HasControl(PlainLine(c.action)) &&
                     line->contains(u':'));
    }

    // The same table of texts in every argument of every command that takes texts.
    const QString texts[] = {
        QString(), u" "_s, u"  zwei  Leerzeichen  "_s, u"#"_s, u"# kein Kommentar"_s, u"\""_s, u"\"\""_s,
        u"\"abc"_s, u"a\\b"_s, u"\\n"_s, u"\\"_s, u"Zeile\nzwei"_s, u"\n"_s, u"ende\r"_s, u"mit\rte"_s, u"\r\n"_s,
        u"\t Tab"_s, u"Ärger über Öl"_s, u"Ärger"_s.normalized(QString::NormalizationForm_D), u"🐢 🐢"_s, lone,
        QString(QChar(0xDC00)) + u"x"_s, u"a"_s + QChar(0) + u"b"_s, u"Text"_s, u"Move: 10"_s, u":"_s,
        QString(5000, u'"') + QString(5000, u' ') + QString(5000, u'\\'),
    };
    for (const CommandShape& shape : ScriptCommands()) {
        for (int i = 0; i < shape.maxArgs; ++i) {
            const ArgumentKind kind = shape.arguments[i].kind;
            if (kind != ArgumentKind::Word && kind != ArgumentKind::Choice && kind != ArgumentKind::Rest)
                continue;
            for (const QString& text : texts) {
                ScriptAction action = Action(shape.command);
                for (int k = 0; k < shape.maxArgs; ++k) {
                    const ArgumentShape& other = shape.arguments[k];
                    if (k == i)
                        action.args << text;
                    else if (other.kind == ArgumentKind::Field)
                        action.args << u"EditMove"_s;
                    else if (other.kind == ArgumentKind::Flag)
                        action.args << QString::fromUtf16(other.keyword);
                    else
                        action.args << u"1"_s;
                    action.filled = action.filled || other.kind == ArgumentKind::Flag;
                }
                SCOPED_TRACE(Describe(action));
                const std::optional<QString> line = WriteScriptLine(action);
                ASSERT_TRUE(line.has_value());
                EXPECT_TRUE(ReadsBackAs(*line, action)) << line->toStdString();
                EXPECT_TRUE(FileWorthy(*line)) << line->toStdString();
                // Plain wherever the plain line reads back, as typed, and carries no control.
                const bool quoted = line->startsWith(CommandWord(shape.command) + u':');
                EXPECT_EQ(quoted, !ReadsBackAs(PlainLine(action), action) || HasControl(PlainLine(action)))
                    << line->toStdString();
            }
        }
    }
}

TEST(ScriptWriter, RefusesActionsThatDoNotMatchTheirRow)
{
    const ScriptAction cases[] = {
        Action(ScriptCommand::Move),
        Action(ScriptCommand::Home, {u"x"_s}),
        Action(ScriptCommand::Text),
        Action(ScriptCommand::Text, {u"a"_s, u"b"_s}),
        Action(ScriptCommand::Beispiel, {u"Koch-Kurve"_s, u"3"_s, u"300"_s}),
        Action(ScriptCommand::Kreis, {u"40"_s, u"voll"_s}, true),
        Action(ScriptCommand::Kreis, {u"40"_s, u"gefüllt"_s}, false),
        Action(ScriptCommand::Kreis, {u"40"_s}, true),
        Action(ScriptCommand::Move, {u"10"_s}, true),
        Action(ScriptCommand::Maus, {u"1.5"_s, u"2"_s}, false, 1, 2),
        Action(ScriptCommand::Maus, {u"1"_s, u"2"_s}, false, 3, 2),
        Action(ScriptCommand::Maus, {u"99999999999"_s, u"0"_s}),
        Action(ScriptCommand::Zeiger, {u""_s, u"0"_s}),
        Action(ScriptCommand::Home, {}, false, 0, 1),
        Action(ScriptCommand::Feld, {u"EditFoo"_s, u"1"_s}),
        Action(ScriptCommand::Feld, {u"EditMove"_s}),
        Action(ScriptCommand::Rueckgaengig, {u"1"_s}),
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
// not fit. The writer writes every action that fits its row, in the plain form exactly where the
// plain line reads back, and its line reads back; it refuses only the others.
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

    int plain = 0;
    int quotedForm = 0;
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
            } else if (kind == ArgumentKind::Field && below(4) != 0) {
                action.args << FieldName(TextFields()[below(int(TextFields().size()))]);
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
        ScriptAction shapeOnly = action;  // the same shape with texts that are plain words
        for (qsizetype i = 0; i < shapeOnly.args.size(); ++i)
            if (i >= shape.maxArgs || shape.arguments[i].kind == ArgumentKind::Word ||
                shape.arguments[i].kind == ArgumentKind::Choice || shape.arguments[i].kind == ArgumentKind::Rest)
                shapeOnly.args[i] = u"w"_s;
        const bool fits = ReadsBackAs(PlainLine(shapeOnly), shapeOnly);
        if (line) {
            ASSERT_TRUE(fits);
            ASSERT_TRUE(ReadsBackAs(*line, action)) << line->toStdString();
            ASSERT_TRUE(FileWorthy(*line)) << line->toStdString();
            const bool quoted = line->startsWith(CommandWord(shape.command) + u':');
            ++(quoted ? quotedForm : plain);
            ASSERT_EQ(quoted, (!ReadsBackAs(PlainLine(action), action) || HasControl(PlainLine(action))) &&
                                  !(shape.TakesRestOfLine() && action.args == QStringList{QString()}))
                << line->toStdString();
        } else {
            ASSERT_FALSE(fits);
        }
    }
    // Both forms were exercised, not just one.
    EXPECT_GT(plain, 1000);
    EXPECT_GT(quotedForm, 1000);
}

}  // namespace
