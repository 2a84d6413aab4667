// The script reader: which lines are actions, how words are split, and that every faulty line
// is reported while no action survives a faulty script.
#include "ScriptReader.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Utf8(const char8_t* text)
{
    return QByteArray(reinterpret_cast<const char*>(text));
}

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
    ASSERT_TRUE(r.Ok()) << r.errors.front().Text().toStdString();

    struct Expected {
        int line;
        ScriptCommand command;
        QStringList args;
    };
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
    ASSERT_EQ(r.actions.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.actions[i].line, expected[i].line);
        EXPECT_EQ(r.actions[i].command, expected[i].command);
        EXPECT_EQ(r.actions[i].args, expected[i].args);
    }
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

TEST(ScriptReader, EmptyAndCommentOnlyScriptsHaveNoActions)
{
    for (const char* script : {"", "\n\n", "# nur ein Kommentar\n   # noch einer", "\xEF\xBB\xBF"}) {
        const ScriptReadResult r = ReadScript(QByteArray(script));
        EXPECT_TRUE(r.Ok()) << script;
        EXPECT_TRUE(r.actions.empty()) << script;
    }
}

}  // namespace
