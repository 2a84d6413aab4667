// The script reader: which lines are actions, how words are split, and that every faulty line
// is reported while no action survives a faulty script.
#include "ScriptReader.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// A u8 literal consists of char8_t and doesn't convert to const char*, hence the cast. The
// QByteArray copies the bytes up to the first NUL, so a script passed through here cannot hold a
// NUL byte itself.
QByteArray Utf8(const char8_t* text)
{
    return QByteArray(reinterpret_cast<const char*>(text));
}

// Renders the errors in the order the reader stored them, so that one EXPECT_EQ against a list
// checks their count, order, line numbers and wording together.
std::vector<QString> ErrorTexts(const ScriptReadResult& result)
{
    std::vector<QString> texts;
    for (const ScriptError& e : result.errors)
        texts.push_back(e.Text());
    return texts;
}

TEST(ScriptReader, ReadsEveryCommandWithItsFieldTexts)
{
    const ScriptReadResult r = ReadScript(Utf8(
        u8"\xEF\xBB\xBF# a comment\r\n"
        u8"Move 70\r\n"
        u8"   \t\n"
        u8"  # indented comment\n"
        u8"Turn   -30,5\n"
        u8"TurnTo abc\n"
        u8"Repeat $1F\n"
        u8"MoveTo 1 2\n"
        u8"Towards -3 4e2\n"
        u8"PenUp\nPenDown\nHome\n"
        u8"Kreis 40\n"
        u8"Kreis 50 gefüllt\n"
        u8"Text  zwei  Leerzeichen \n"
        u8"Text\n"
        u8"Startpunkt 10 -20\n"
        u8"Maus -5 +700\n"
        u8"Zeigen\nVerbergen\n"
        u8"Delay 200\n"
        u8"Hintergrund lindgrün\n"
        u8"Löschen\n"
        u8"  Beispiel Koch-Kurve 3 300,5 45   \n"
        u8"Move 1"));  // no final line break
    // GoogleTest evaluates the streamed message only when the assertion fails, so front() is not
    // called on the empty error list of a good script.
    ASSERT_TRUE(r.Ok()) << r.errors.front().Text().toStdString();

    // Holds what each action has in common; the filled flag and the pixel coordinates are checked
    // by index after the loop.
    struct Expected {
        int line;
        ScriptCommand command;
        QStringList args;
    };
    // Arguments stay as written: "abc" for TurnTo and "$1F" for Repeat pass the reader unjudged.
    // Runs of spaces separate arguments, except after Text, where one space ends the command word
    // and the rest is kept, outer spaces included. A bare Text therefore has one empty argument,
    // not none.
    const std::vector<Expected> expected{
        {2, ScriptCommand::Move, {u"70"_s}},
        {5, ScriptCommand::Turn, {u"-30,5"_s}},
        {6, ScriptCommand::TurnTo, {u"abc"_s}},
        {7, ScriptCommand::Repeat, {u"$1F"_s}},
        {8, ScriptCommand::MoveTo, {u"1"_s, u"2"_s}},
        {9, ScriptCommand::Towards, {u"-3"_s, u"4e2"_s}},
        {10, ScriptCommand::PenUp, {}},
        {11, ScriptCommand::PenDown, {}},
        {12, ScriptCommand::Home, {}},
        {13, ScriptCommand::Kreis, {u"40"_s}},
        {14, ScriptCommand::Kreis, {u"50"_s, u"gefüllt"_s}},
        {15, ScriptCommand::Text, {u" zwei  Leerzeichen "_s}},
        {16, ScriptCommand::Text, {QString()}},
        {17, ScriptCommand::Startpunkt, {u"10"_s, u"-20"_s}},
        {18, ScriptCommand::Maus, {u"-5"_s, u"+700"_s}},
        {19, ScriptCommand::Zeigen, {}},
        {20, ScriptCommand::Verbergen, {}},
        {21, ScriptCommand::Delay, {u"200"_s}},
        {22, ScriptCommand::Hintergrund, {u"lindgrün"_s}},
        {23, ScriptCommand::Loeschen, {}},
        {24, ScriptCommand::Beispiel, {u"Koch-Kurve"_s, u"3"_s, u"300,5"_s, u"45"_s}},
        {25, ScriptCommand::Move, {u"1"_s}},
    };
    // Has to be an ASSERT: the loop and the fixed indexes below would read past the end of a
    // shorter list.
    ASSERT_EQ(r.actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.actions[i].line, expected[i].line);
        EXPECT_EQ(r.actions[i].command, expected[i].command);
        EXPECT_EQ(r.actions[i].args, expected[i].args);
    }
    // Indexes 9 and 10 are the two Kreis lines, 14 is the Maus line. The word "gefüllt" stays in
    // args and also sets the flag; the Maus texts stay in args and are also converted, "+700" to
    // 700.
    EXPECT_FALSE(r.actions[9].filled);
    EXPECT_TRUE(r.actions[10].filled);
    EXPECT_EQ(r.actions[14].x, -5);
    EXPECT_EQ(r.actions[14].y, 700);
}

TEST(ScriptReader, ReportsEveryFaultyLineAndKeepsNoAction)
{
    const ScriptReadResult r = ReadScript(Utf8(
        u8"Move 10\n"
        u8"move 10\n"
        u8"Move\n"
        u8"MoveTo 1 2 3\n"
        u8"Home now\n"
        u8"Kreis 40 voll\n"
        u8"Maus 1.5 x\n"
        u8"Maus 99999999999 0\n"
        u8"Beispiel Koch-Kurve 3 300\n"
        u8"Text\tabc\n"
        u8"Move \xFF\n"
        u8"Loeschen\n"));
    EXPECT_TRUE(r.actions.empty());
    const std::vector<QString> expected{
        u"Zeile 2: unbekannter Befehl „move“"_s,
        u"Zeile 3: Move erwartet 1 Argument (Move T), gefunden: 0"_s,
        u"Zeile 4: MoveTo erwartet 2 Argumente (MoveTo X Y), gefunden: 3"_s,
        u"Zeile 5: Home erwartet keine Argumente (Home), gefunden: 1"_s,
        u"Zeile 6: Kreis: das zweite Argument kann nur „gefüllt“ sein, nicht „voll“"_s,
        u"Zeile 7: Maus erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: „1.5“, „x“"_s,
        u"Zeile 8: Maus erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: „99999999999“"_s,
        u"Zeile 9: Beispiel erwartet 4 Argumente (Beispiel E N L W), gefunden: 3"_s,
        u"Zeile 10: unbekannter Befehl „Text\tabc“"_s,
        u"Zeile 11: kein gültiger UTF-8-Text"_s,
        u"Zeile 12: unbekannter Befehl „Loeschen“"_s,
    };
    EXPECT_EQ(ErrorTexts(r), expected);
}

// A script of many faulty lines keeps the errors of the first kKeptErrors and counts the rest,
// whatever lies between them; one faulty line among sound ones, at its start or end, still
// leaves no action.
TEST(ScriptReader, KeepsTheFirstErrorsAndCountsTheRest)
{
    struct Case {
        const char* name;
        int lines;        // lines of the script, numbered from 1
        int faultyEvery;  // every so many lines is faulty (the others are sound or comments)
        // Must equal lines / faultyEvery, for example 3000 / 3 = 1000.
        int faulty;
    };
    // The second and third rows lie at the limit and one above it as long as kKeptErrors is 100;
    // if that constant changes, their numbers have to follow for the names to hold.
    const Case cases[] = {
        {"one faulty line at the end", 300, 300, 1},
        {"exactly as many as kept", 200, 2, 100},
        {"one more than kept", 202, 2, 101},
        {"many more", 3000, 3, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray script;
        for (int line = 1; line <= c.lines; ++line)
            script += line % c.faultyEvery == 0 ? "Bewege " + QByteArray::number(line) + '\n'
                                                : QByteArray(line % 7 == 0 ? "# Kommentar\n" : "Move 1\n");
        const ScriptReadResult r = ReadScript(script);
        EXPECT_FALSE(r.Ok());
        EXPECT_TRUE(r.actions.empty());
        EXPECT_EQ(r.FaultyLines(), c.faulty);
        // With 101 faulty lines and a limit of 100, 100 errors are kept and moreErrors is 1, while
        // FaultyLines still gives the full 101.
        const int kept = std::min(c.faulty, ScriptReadResult::kKeptErrors);
        ASSERT_EQ(int(r.errors.size()), kept);
        EXPECT_EQ(r.moreErrors, c.faulty - kept);
        for (int i = 0; i < kept; ++i) {
            const int line = (i + 1) * c.faultyEvery;
            EXPECT_EQ(r.errors[i].line, line);
            EXPECT_EQ(r.errors[i].reason, u"unbekannter Befehl „Bewege“"_s);
        }
    }
}

TEST(ScriptReader, EmptyAndCommentOnlyScriptsHaveNoActions)
{
    // A script of nothing but a byte order mark counts as empty, and a comment needs no line break
    // after it.
    for (const char* script : {"", "\n\n", "# nur ein Kommentar\n   # noch einer", "\xEF\xBB\xBF"}) {
        const ScriptReadResult r = ReadScript(QByteArray(script));
        EXPECT_TRUE(r.Ok()) << script;
        EXPECT_TRUE(r.actions.empty()) << script;
    }
}

// The quoted form: a command word with a colon, then plain words and quoted texts with their
// escapes.
TEST(ScriptReader, ReadsTheQuotedForm)
{
    const QString lone = QString(QChar(0xD800));
    struct Case {
        const char8_t* line;
        ScriptCommand command;
        QStringList args;
    };
    // The quoted form can pass an empty text where a plain Move would lack its argument. A quote
    // inside a word, as in a"b, is an ordinary character. The rows without a colon are plain lines
    // for further commands. QString() compares equal to any empty string, so null and empty are
    // not told apart here.
    const Case cases[] = {
        {u8"Move: \"\"", ScriptCommand::Move, {QString()}},
        {u8"  Move:   \" 1 \"  ", ScriptCommand::Move, {u" 1 "_s}},
        {u8"Move: 10", ScriptCommand::Move, {u"10"_s}},
        {u8"Move: a\"b", ScriptCommand::Move, {u"a\"b"_s}},
        {u8"MoveTo: \"1 0\" 5", ScriptCommand::MoveTo, {u"1 0"_s, u"5"_s}},
        {u8"MoveTo: \"\" \"\"", ScriptCommand::MoveTo, {QString(), QString()}},
        {u8"Turn: \"\\\"\\\\\\n\\r\\t\"", ScriptCommand::Turn, {u"\"\\\n\r\t"_s}},
        {u8"Turn: \"\\u{41}\\u{d800}\\u{1F422}\\u{0}\"", ScriptCommand::Turn, {u"A"_s + lone + u"🐢"_s + QChar(0)}},
        {u8"Text: \"  zwei  \"", ScriptCommand::Text, {u"  zwei  "_s}},
        {u8"Text: \"# kein Kommentar\"", ScriptCommand::Text, {u"# kein Kommentar"_s}},
        {u8"Text: Wort", ScriptCommand::Text, {u"Wort"_s}},
        {u8"Löschen:", ScriptCommand::Loeschen, {}},
        {u8"Kreis: \"\" gefüllt", ScriptCommand::Kreis, {QString(), u"gefüllt"_s}},
        {u8"Beispiel: \"Koch Kurve\" 3 \"\" 45", ScriptCommand::Beispiel,
         {u"Koch Kurve"_s, u"3"_s, QString(), u"45"_s}},
        {u8"Feld: EditEingabeText \"a b\"", ScriptCommand::Feld, {u"EditEingabeText"_s, u"a b"_s}},
        {u8"Feld EditMove 30", ScriptCommand::Feld, {u"EditMove"_s, u"30"_s}},
        {u8"Zeiger 5 -6", ScriptCommand::Zeiger, {u"5"_s, u"-6"_s}},
        {u8"Rückgängig", ScriptCommand::Rueckgaengig, {}},
        {u8"Wiederherstellen", ScriptCommand::Wiederherstellen, {}},
    };
    for (const Case& c : cases) {
        const QByteArray line = Utf8(c.line);
        SCOPED_TRACE(line.toStdString());
        const ScriptReadResult r = ReadScript(line);
        ASSERT_TRUE(r.Ok()) << r.errors.front().Text().toStdString();
        ASSERT_EQ(r.actions.size(), 1u);
        EXPECT_EQ(r.actions[0].command, c.command);
        EXPECT_EQ(r.actions[0].args, c.args);
    }
}

TEST(ScriptReader, ReportsFaultsOfTheQuotedForm)
{
    // The fourth script line ends in a single backslash: the escape has no character left on its
    // line, and the fault reported is the unclosed quote. The last line is sound and must not
    // yield an action either.
    const ScriptReadResult r = ReadScript(Utf8(
        u8"Move: \"abc\n"
        u8"Move: \"a\\q\"\n"
        u8"Move: \"a\"b\n"
        u8"Move: \"abc\\\n"
        u8"Text: \"\\u{110000}\"\n"
        u8"Text: \"\\u{}\"\n"
        u8"Text: \"\\u{1234567}\"\n"
        u8"Text: \"\\u0041\"\n"
        u8"Text: \"\\u{0x41}\"\n"
        u8"Text: a b\n"
        u8"Feld EditFoo 1\n"
        u8"Feld: EditMove\n"
        u8"Foo: 1\n"
        u8"Move 10\n"));
    EXPECT_TRUE(r.actions.empty());
    const QString allowed = u", erlaubt sind \\\" \\\\ \\n \\r \\t \\u{…}"_s;
    // The column is fixed at 8, so this text fits only an escape directly after the opening quote
    // of a Text: line. Columns count from 1: the quote is at 7, the backslash at 8.
    const QString badU = u"ungültige Escape-Sequenz „\\u“ (Spalte 8), erwartet: \\u{…} mit 1 bis 6 "
                         u"Hexadezimalziffern bis 10FFFF"_s;
    // With the colon, Text splits its words like other commands, so "a b" makes two arguments and
    // is refused. An unknown word is reported with its colon.
    const std::vector<QString> expected{
        u"Zeile 1: Move: das Anführungszeichen (Spalte 7) wird nicht geschlossen"_s,
        u"Zeile 2: Move: unbekannte Escape-Sequenz „\\q“ (Spalte 9)"_s + allowed,
        u"Zeile 3: Move: nach dem schließenden Anführungszeichen (Spalte 9) fehlt ein Leerzeichen"_s,
        u"Zeile 4: Move: das Anführungszeichen (Spalte 7) wird nicht geschlossen"_s,
        u"Zeile 5: Text: "_s + badU,
        u"Zeile 6: Text: "_s + badU,
        u"Zeile 7: Text: "_s + badU,
        u"Zeile 8: Text: "_s + badU,
        u"Zeile 9: Text: "_s + badU,
        u"Zeile 10: Text erwartet 1 Argument (Text REST), gefunden: 2"_s,
        u"Zeile 11: Feld: kein Feld namens „EditFoo“"_s,
        u"Zeile 12: Feld erwartet 2 Argumente (Feld NAME T), gefunden: 1"_s,
        u"Zeile 13: unbekannter Befehl „Foo:“"_s,
    };
    EXPECT_EQ(ErrorTexts(r), expected);
}

// Every example script reads to the actions the reader gave before the quoted form existed
// (tests/data/examples-actions.txt: per file its name and number of errors, then per action its
// line, command word and texts joined by '|', a filled circle marked '*'), and so do lines
// that look quoted in the plain form.
QString Dump(const ScriptReadResult& r)
{
    QString text;
    for (const ScriptAction& a : r.actions) {
        text += QString::number(a.line) + u' ' + CommandWord(a.command);
        // The bar goes before each text, so an empty argument still shows: a bare Text gives
        // "Text|", while Home gives just its word.
        for (const QString& arg : a.args)
            text += u'|' + arg;
        if (a.filled)
            text += u"|*"_s;
        text += u'\n';
    }
    return text;
}

TEST(ScriptReader, OldScriptsKeepTheirMeaning)
{
    // The macro has to expand to a string literal, since it is joined with the file name at
    // compile time.
    QFile expectedFile(QStringLiteral(QUELMO_TEST_DATA "/examples-actions.txt"));
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    // Read without QIODevice::Text, so line ends are not translated; the data file needs plain \n,
    // as Dump writes it.
    const QString expected = QString::fromUtf8(expectedFile.readAll());

    const QDir dir(QStringLiteral(QUELMO_SOURCE_DIR "/examples"));
    QString actual;
    // Sorted by name because the result is compared as one text; the data file must list the
    // scripts in this order, and adding an example means adding its entry there.
    for (const QString& name : dir.entryList({u"*.quelmo"_s}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const ScriptReadResult r = ReadScript(file.readAll());
        actual += name + u' ' + QString::number(r.errors.size()) + u'\n' + Dump(r);
    }
    EXPECT_EQ(actual.toStdString(), expected.toStdString());

    // Without a colon after the command word, quotes and backslashes have no special meaning.
    // MoveTo "a b" is thus split at the space into "a and b", which happens to make the two
    // arguments it needs, and \n after Delay stays a backslash and an n.
    const ScriptReadResult tricky = ReadScript(Utf8(
        u8"Text \"abc\"\n"
        u8"Move \"5\"\n"
        u8"MoveTo \"a b\"\n"
        u8"Text \\\"x\\\"\n"
        u8"Hintergrund \"gelb\"\n"
        u8"Beispiel \"Koch-Kurve\" 3 \"300\" 45\n"
        u8"Text  \"  zwei \"  \n"
        u8"Delay \\n\n"
        u8"Kreis \"40\" gefüllt\n"
        u8"Text\n"
        u8"Turn 1\"\n"));
    ASSERT_TRUE(tricky.Ok());
    EXPECT_EQ(Dump(tricky), u"1 Text|\"abc\"\n"
                            u"2 Move|\"5\"\n"
                            u"3 MoveTo|\"a|b\"\n"
                            u"4 Text|\\\"x\\\"\n"
                            u"5 Hintergrund|\"gelb\"\n"
                            u"6 Beispiel|\"Koch-Kurve\"|3|\"300\"|45\n"
                            u"7 Text| \"  zwei \"  \n"
                            u"8 Delay|\\n\n"
                            u"9 Kreis|\"40\"|gefüllt|*\n"
                            u"10 Text|\n"
                            u"11 Turn|1\"\n"_s);
}

}  // namespace
