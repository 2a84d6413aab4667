// The script runner on the real window: scripts run through the window's own handlers, every
// command sets the controls its row of the table names, conversion failures are reported per
// line and the run goes on, and the examples draw.
#include "Conversions.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "Workbench.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Runs a script on a fresh workbench core through the library; returns the number of failed lines.
struct WindowRun {
    int failures = 0;
    QStringList messages;
};
WindowRun RunOn(Workbench& form, const QByteArray& script, QChar separator = u',')
{
    form.SetDecimalSeparator(separator);
    const ScriptReadResult r = ReadScript(script);
    EXPECT_TRUE(r.Ok());
    WindowRun run;
    run.failures = RunScript(form, r.actions, [&](const QString& m) { run.messages << m; });
    return run;
}

bool AllOneColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Scripts run on the core under the decimal comma unless a test gives its own separator.
class ScriptRunnerTest : public ::testing::Test {};

// --- the examples ---------------------------------------------------------------------------

std::vector<std::string> ExampleFiles()
{
    std::vector<std::string> names;
    const QDir dir(QStringLiteral(QUELMO_SOURCE_DIR "/examples"));
    for (const QString& name : dir.entryList({u"*.quelmo"_s}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class ExampleTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ExampleTest, RunsWithoutFailureAndDraws)
{
    for (const QChar separator : {u',', u'.'}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/") + QString::fromStdString(GetParam()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Workbench form;
        const WindowRun run = RunOn(form, file.readAll(), separator);
        EXPECT_EQ(run.failures, 0) << run.messages.join(u'\n').toStdString();
        EXPECT_FALSE(AllOneColour(form.DrawingCanvas().Image()));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(ExampleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

TEST(Examples, CoverEveryFigureOfTheExampleList)
{
    QString all;
    for (const std::string& name : ExampleFiles()) {
        QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/") + QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += QString::fromUtf8(file.readAll());
    }
    Workbench form;
    for (const QString& entry : form.Form().List(ScriptControl::ExampleList).entries)
        EXPECT_TRUE(all.contains(u"Beispiel "_s + entry + u' ')) << entry.toStdString();
}

// --- running on the core --------------------------------------------------------------------

// Every command of the table, with each number of arguments it takes: the arguments end up in
// the controls their roles name, in the order of the line, then the effect happens on the
// control the row names. A leave is seen by its exit handler reading the field left.
TEST_F(ScriptRunnerTest, EveryCommandSetsItsControlsThenActsOnItsTarget)
{
    for (const CommandShape& shape : ScriptCommands()) {
        for (int count = shape.minArgs; count <= shape.maxArgs; ++count) {
            SCOPED_TRACE(CommandWord(shape.command).toStdString() + " with " + std::to_string(count));
            Workbench form;
            form.SetDecimalSeparator(u',');
            ScriptAction action;
            action.line = 1;
            action.command = shape.command;
            for (int i = 0; i < count; ++i) {
                const ArgumentShape& argument = shape.arguments[i];
                switch (argument.kind) {
                case ArgumentKind::Word:
                    action.args << QString::number(i + 2);
                    break;
                case ArgumentKind::Choice:
                    action.args << form.Form().List(argument.control).entries[1];
                    break;
                case ArgumentKind::Rest:
                    action.args << (shape.effect == CommandEffect::RunProgram || shape.effect == CommandEffect::RunProgramClean ? u"Move 7\nTurn 3"_s
                                                                              : u"ein Text mit  zwei Leerzeichen"_s);
                    break;
                case ArgumentKind::Pixel:
                    (i == 0 ? action.x : action.y) = 120 - 40 * i;
                    action.args << QString::number(120 - 40 * i);
                    break;
                case ArgumentKind::Flag:
                    action.filled = true;
                    action.args << QString::fromUtf16(argument.keyword);
                    break;
                case ArgumentKind::Field:
                    action.args << u"EditRadius"_s;
                    break;
                case ArgumentKind::Count:
                    action.args << u"5"_s;
                    break;
                }
            }
            // A Word without a control of its own goes into the field the line names.
            const auto fieldOf = [&](int i) {
                const ScriptControl control = shape.arguments[i].control;
                return form.Form().Field(control != ScriptControl::None ? control : ScriptControl::RadiusField);
            };

            form.SetBox(ScriptControl::FilledBox, true);  // a Flag left out unchecks it
            QStringList messages;
            RunScript(form, {action}, [&](const QString& m) { messages << m; });
            EXPECT_EQ(messages, QStringList());

            for (int i = 0; i < shape.maxArgs; ++i) {
                const ArgumentShape& argument = shape.arguments[i];
                switch (argument.kind) {
                case ArgumentKind::Word:
                case ArgumentKind::Rest:
                    if (shape.effect == CommandEffect::RunProgram || shape.effect == CommandEffect::RunProgramClean)
                        break;  // a program goes into no field
                    ASSERT_TRUE(FormState::IsField(argument.control) || argument.control == ScriptControl::None);
                    EXPECT_EQ(fieldOf(i), action.args[i]);
                    break;
                case ArgumentKind::Choice:
                    ASSERT_TRUE(FormState::IsList(argument.control));
                    EXPECT_EQ(form.Form().List(argument.control).text, action.args[i]);
                    break;
                case ArgumentKind::Flag:
                    ASSERT_TRUE(FormState::IsBox(argument.control));
                    EXPECT_EQ(form.Form().Box(argument.control), i < count);
                    break;
                case ArgumentKind::Pixel:
                case ArgumentKind::Field:
                case ArgumentKind::Count:
                    break;
                }
            }

            switch (shape.effect) {
            case CommandEffect::Click: {
                // The button's action ran once: the session records it as its command.
                ASSERT_TRUE(FormState::IsButton(shape.target));
                const ScriptReadResult recorded = ReadScript(form.SessionScript().toUtf8());
                ASSERT_TRUE(recorded.Ok());
                EXPECT_EQ(std::count_if(recorded.actions.begin(), recorded.actions.end(),
                                        [&](const ScriptAction& a) { return a.command == shape.command; }),
                          1);
                break;
            }
            case CommandEffect::LeaveField: {
                ASSERT_TRUE(FormState::IsField(shape.target));
                ScriptAction faulty = action;
                for (int i = 0; i < count; ++i)
                    if (shape.arguments[i].control == shape.target)
                        faulty.args[i] = u"kein"_s;
                RunScript(form, {faulty}, [&](const QString& m) { messages << m; });
                EXPECT_EQ(messages, QStringList{u"Zeile 1: 'kein' ist kein gültiger Integerwert."_s});
                break;
            }
            case CommandEffect::Check:
            case CommandEffect::Uncheck:
                ASSERT_TRUE(FormState::IsBox(shape.target));
                EXPECT_EQ(form.Form().Box(shape.target), shape.effect == CommandEffect::Check);
                EXPECT_EQ(form.Turtle().IsVisible(), shape.effect == CommandEffect::Check);
                break;
            case CommandEffect::Press:
            case CommandEffect::Point:
                EXPECT_EQ(form.Form().Label(FormLabel::MousePosition), u"Mausposition = [ -280 | 270 ]"_s);
                EXPECT_EQ(form.Form().Field(ScriptControl::StartXField), shape.effect == CommandEffect::Press ? u"-280"_s : u"0"_s);
                break;
            case CommandEffect::StopAfter: {
                // A stop is for the action right after the line: with nothing after it, the
                // user's next Repeat is whole. Before a Repeat, it stops that one in its fifth
                // turtle command (after two Moves and two Turns, the third Move completes), and
                // the next Repeat is whole again.
                form.SetField(ScriptControl::RepeatField, u"4"_s);
                form.Click(ScriptControl::RepeatButton);
                EXPECT_EQ(form.Turtle().MoveCount(), 4u);
                RunScript(form, ReadScript("Abbruch 5\nRepeat 4\nRepeat 4\n").actions, [](const QString&) {});
                EXPECT_EQ(form.Turtle().MoveCount(), 4u + 3u + 4u);
                EXPECT_EQ(form.Turtle().TurnCount(), 4u + 2u + 4u);
                break;
            }
            case CommandEffect::RunProgram:
            case CommandEffect::RunProgramClean:
                EXPECT_EQ(form.Turtle().MoveCount(), 1u);
                EXPECT_EQ(form.Form().Field(ScriptControl::StartXField), u"7"_s);
                EXPECT_EQ(form.Form().Label(FormLabel::Heading), u"Turtlewinkel = 3 °"_s);
                break;
            case CommandEffect::Undo:
            case CommandEffect::Redo:
            case CommandEffect::SeedNext:  // waits for a program run (see the session tests)
            case CommandEffect::None:
                break;
            }
        }
    }
}

TEST_F(ScriptRunnerTest, ConversionFailureIsReportedWithItsLineAndTheScriptGoesOn)
{
    Workbench form;
    const WindowRun run = RunOn(form,
                                "Move 100\n"
                                "# the next two lines fail\n"
                                "Move abc\n"
                                "Repeat 1,5\n"
                                "Move 50\n");
    EXPECT_EQ(run.failures, 2);
    EXPECT_EQ(run.messages, QStringList({u"Zeile 3: 'abc' ist kein gültiger Gleitkommawert."_s,
                                         u"Zeile 4: '1,5' ist kein gültiger Integerwert."_s}));
    EXPECT_EQ(form.Turtle().GetX(), 550.0);
    EXPECT_EQ(form.Form().Field(ScriptControl::StartXField), u"150"_s);
}

// The texts of a line reach the fields in the order the handlers read them.
TEST_F(ScriptRunnerTest, EachLineMovesTheTurtleAsItsFieldsSay)
{
    struct Case {
        const char* script;
        double x, y, heading;
    };
    const Case cases[] = {
        {"MoveTo 100 50\n", 500, 300, 0},
        {"Towards 0 100\n", 400, 350, 90},
        {"TurnTo 30\nTurn 15\n", 400, 350, 45},
        {"Startpunkt 10 -20\n", 410, 370, 0},
        {"Move 10\nTurn 90\nRepeat 2\n", 400, 340, 270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        Workbench form;
        EXPECT_EQ(RunOn(form, c.script).failures, 0);
        EXPECT_DOUBLE_EQ(form.Turtle().GetX(), c.x);
        EXPECT_DOUBLE_EQ(form.Turtle().GetY(), c.y);
        EXPECT_DOUBLE_EQ(form.Turtle().GetHeading(), c.heading);
    }
}

TEST_F(ScriptRunnerTest, StateAfterAKnownScript)
{
    Workbench form;
    const WindowRun run = RunOn(form,
                                "Maus 500 300\n"
                                "Beispiel Quadrat 3 100 45\n"
                                "Turn 90\n"
                                "Move 100\n"
                                "PenUp\n"
                                "Turn 22,5\n"
                                "Zeigen\n");
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(StateText(form),
              u"X=500\n"
              u"Y=200\n"
              u"Heading=112.5\n"
              u"PenIsDown=0\n"
              u"Visible=1\n"
              u"EditxStart=100\n"
              u"EdityStart=150\n"
              u"LabelTurtleWinkel=Turtlewinkel = 112,5 °\n"
              u"LabelTurtleSichtbar=Turtle ist sichtbar\n"
              u"LabelTurtleStift=Stift ist oben\n"
              u"EditEingabeText=Quadrat:  n=3  L=100  W=45°\n"
              u"LabelMausPos=Mausposition = [ 100 | 50 ]\n"_s);
}

TEST_F(ScriptRunnerTest, ExactPixels)
{
    Workbench form;
    RunOn(form, "Hintergrund gelb\nMove 100\nStartpunkt -300 200\nKreis 20 gefüllt\n");
    const QImage& image = form.DrawingCanvas().Image();
    ASSERT_EQ(image.size(), QSize(801, 701));
    struct Pixel {
        int x, y;
        QRgb rgb;
    };
    const Pixel expected[] = {
        {0, 0, 0xffffff00},      // background
        {399, 350, 0xffffff00},  // the line starts at the centre ...
        {400, 350, 0xff000000},
        {499, 350, 0xff000000},
        {500, 350, 0xffffff00},  // ... and excludes its end pixel
        {400, 349, 0xffffff00},
        {100, 150, 0xff0000ff},  // centre of the filled circle around (-300, 200)
    };
    for (const Pixel& p : expected)
        EXPECT_EQ(image.pixel(p.x, p.y), p.rgb) << p.x << ", " << p.y;
}

TEST_F(ScriptRunnerTest, EveryBackgroundLineRunsTheChangeHandler)
{
    // Choosing the entry already selected, or typing the same text again, still clears.
    for (const char* script : {"Move 100\nHintergrund weiß\n",
                               "Hintergrund gelb\nMove 100\nHintergrund gelb\n",
                               "Hintergrund rot\nMove 100\nHintergrund rot\n"}) {
        SCOPED_TRACE(script);
        Workbench form;
        EXPECT_EQ(RunOn(form, script).failures, 0);
        EXPECT_TRUE(AllOneColour(form.DrawingCanvas().Image()));
    }
}

TEST_F(ScriptRunnerTest, AnUnknownExampleTextDrawsNothingButRefreshes)
{
    Workbench form;
    RunOn(form, "Beispiel Schnecke 3 300 45\n");
    EXPECT_TRUE(AllOneColour(form.DrawingCanvas().Image()));
    EXPECT_EQ(form.Form().Field(ScriptControl::TextField), u":  n=3  L=300  W=45°"_s);
    EXPECT_EQ(form.Form().Label(FormLabel::Heading), u"Turtlewinkel = 0 °"_s);
}

TEST_F(ScriptRunnerTest, DelayIsKeptButNotWaitedFor)
{
    // With the sprite shown every Move and Turn waits the delay twice; a run that waited
    // would not end before the suite's time limit.
    Workbench form;
    const WindowRun run = RunOn(form, "Zeigen\nDelay 2147483647\nRepeat 12\n");
    EXPECT_EQ(run.failures, 0);
    EXPECT_EQ(form.Turtle().GetDelay(), 2147483647);
}

}  // namespace
