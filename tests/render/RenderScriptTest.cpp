// The driver on the real window: scripts run through the window's own handlers, conversion
// failures are reported per line and the run goes on, faulty scripts draw nothing, and the
// tool's outputs (PNG, state, exit status) are what a teacher's script relies on.
#include "Conversions.h"
#include "QuelmoU.h"
#include "RenderScript.h"
#include "ScriptReader.h"

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The path is put together at compile time by joining two string literals, so QUELMO_BINARY_DIR
// must itself be a quoted string. The tests that call RunBinary need the tool to have been built
// there first.
const QString kBinary = QStringLiteral(QUELMO_BINARY_DIR "/tools/quelmo-render");

struct ToolRun {
    // Stays -1 until a run has ended. The tool's own results checked here are 0, 1 and 2, so a
    // leftover -1 matches none of them.
    int status = -1;
    QString out;
    QString err;
};

// Runs the built binary, feeding `input` to its standard input.
ToolRun RunBinary(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(kBinary, arguments);
    EXPECT_TRUE(process.waitForStarted()) << kBinary.toStdString();
    process.write(input);
    // Ends the child's input once the buffered bytes are written. A tool reading its script from
    // "-" would otherwise wait for more until the limit below runs out.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolRun run;
    // An exit code means something only after a normal exit. A crash is mapped to -1 so that it
    // cannot pass for a status the tool chose.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the tool in this process, through the library.
ToolRun RunInProcess(QStringList arguments, const QByteArray& input = {})
{
    // The list stands in for the command line, whose first entry is the program name. Callers pass
    // only the options and the script.
    arguments.prepend(u"quelmo-render"_s);
    QBuffer in;
    // QBuffer ignores setData while it is open, so the bytes go in before open.
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    // Declared before the two streams because they keep pointers to its strings. The streams are
    // then destroyed first.
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = RunRenderTool(arguments, in, out, err);
    return run;
}

// Leaving the function closes the file and so flushes it, which lets the tool read the whole text
// afterwards. The path is valid only as long as the caller's QTemporaryDir lives, since that
// removes its directory when destroyed.
QString WriteScript(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

// Runs a script on a fresh window through the library; returns the number of failed lines.
struct WindowRun {
    // The value RunScript returns, while the texts below arrive one by one through its callback.
    // Tests compare both.
    int failures = 0;
    QStringList messages;
};
WindowRun RunOn(TForm1& form, const QByteArray& script, QChar separator = u',')
{
    // Must come before RunScript, because numbers are converted while the script runs: "22,5"
    // reads under the comma and "300.5" does not.
    form.SetDecimalSeparator(separator);
    // Only the form of the lines is judged here. "Move abc" still passes and becomes a failure in
    // RunScript, so a test can use bad numbers but no unknown commands.
    const ScriptReadResult r = ReadScript(script);
    EXPECT_TRUE(r.Ok());
    WindowRun run;
    run.failures = RunScript(form, r.actions, [&](const QString& m) { run.messages << m; });
    return run;
}

// Serves as the test for "nothing is drawn": any stroke in another colour than the top left pixel
// makes it false. It does not tell which colour the image has, and it needs an image of at least
// one pixel.
bool AllOneColour(const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return false;
    return true;
}

// Scripts run on the window under the decimal comma unless a test gives its own separator.
class RenderTest : public ::testing::Test {};

// --- the examples ---------------------------------------------------------------------------

std::vector<std::string> ExampleFiles()
{
    // Bare file names, sorted so that the tests run in a fixed order; callers put the directory in
    // front again. A directory that does not exist gives an empty list.
    std::vector<std::string> names;
    const QDir dir(QStringLiteral(QUELMO_SOURCE_DIR "/examples"));
    for (const QString& name : dir.entryList({u"*.quelmo"_s}, QDir::Files, QDir::Name))
        names.push_back(name.toStdString());
    return names;
}

class ExampleTest : public ::testing::TestWithParam<std::string> {};

// Each example runs under both separators, so it must not contain a decimal number: "22,5" fails
// under the point and "22.5" under the comma.
TEST_P(ExampleTest, RunsWithoutFailureAndDraws)
{
    for (const QChar separator : {u',', u'.'}) {
        SCOPED_TRACE(std::string("decimal separator ") + char(separator.unicode()));
        QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/") + QString::fromStdString(GetParam()));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // A new window for each separator, so the drawing of the first pass cannot satisfy the
        // check of the second.
        TForm1 form;
        const WindowRun run = RunOn(form, file.readAll(), separator);
        EXPECT_EQ(run.failures, 0) << run.messages.join(u'\n').toStdString();
        EXPECT_FALSE(AllOneColour(form.DrawingCanvas().Image()));
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleTest, ::testing::ValuesIn(ExampleFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and wants each one once. A file a-b.quelmo becomes a_b, so
                             // two examples must not differ merely in the replaced characters or
                             // after the first dot.
                             std::string name = info.param.substr(0, info.param.find('.'));
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// All examples are joined into one text, and each entry of the window's own list is looked up in
// it. A new entry in the combo box therefore fails here until an example uses it. The space after
// the name keeps an entry from matching a longer name that starts the same way.
TEST(Examples, CoverEveryFigureOfTheExampleList)
{
    QString all;
    for (const std::string& name : ExampleFiles()) {
        QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/") + QString::fromStdString(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        all += QString::fromUtf8(file.readAll());
    }
    TForm1 form;
    for (int i = 0; i < form.ComboBoxBeispiele->count(); ++i)
        EXPECT_TRUE(all.contains(u"Beispiel "_s + form.ComboBoxBeispiele->itemText(i) + u' '))
            << form.ComboBoxBeispiele->itemText(i).toStdString();
}

// --- running on the window ------------------------------------------------------------------

TEST_F(RenderTest, ConversionFailureIsReportedWithItsLineAndTheScriptGoesOn)
{
    TForm1 form;
    const WindowRun run = RunOn(form,
                                "Move 100\n"
                                "# the next two lines fail\n"
                                "Move abc\n"
                                "Repeat 1,5\n"
                                "Move 50\n");
    EXPECT_EQ(run.failures, 2);
    EXPECT_EQ(run.messages, QStringList({u"Zeile 3: 'abc' ist kein gültiger Gleitkommawert."_s,
                                         u"Zeile 4: '1,5' ist kein gültiger Integerwert."_s}));
    // The turtle starts at 400, and the two good moves give 400 + 100 + 50 = 550. The start field
    // counts from the centre, hence 550 - 400 = 150.
    EXPECT_EQ(form.Turtle().GetX(), 550.0);
    EXPECT_EQ(form.EditxStart->text(), u"150"_s);
}

TEST_F(RenderTest, StateAfterAKnownScript)
{
    TForm1 form;
    // The press at pixel (500, 300) is 100 right of and 50 above the origin (400, 350). The steps
    // after the example count from that point with heading 0: up by 100 to Y=200, then 90 + 22.5 =
    // 112.5 degrees.
    const WindowRun run = RunOn(form,
                                "Maus 500 300\n"
                                "Beispiel Quadrat 3 100 45\n"
                                "Turn 90\n"
                                "Move 100\n"
                                "PenUp\n"
                                "Turn 22,5\n"
                                "Zeigen\n");
    EXPECT_EQ(run.failures, 0);
    // The whole text is compared, so the order of the lines is fixed as well. Heading is written
    // with a point even though the window uses the comma, as its label shows.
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

TEST_F(RenderTest, ExactPixels)
{
    TForm1 form;
    // The background comes first because that command clears the drawing. The start point (-300,
    // 200) is pixel (400 - 300, 350 - 200) = (100, 150), y counting upwards in the script and
    // downwards in the image.
    RunOn(form, "Hintergrund gelb\nMove 100\nStartpunkt -300 200\nKreis 20 gefüllt\n");
    const QImage& image = form.DrawingCanvas().Image();
    // Every coordinate below rests on this size, whose middle pixel is (400, 350). A different
    // size ends the test here.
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

// Move 100 leaves a black line, so a picture of one colour afterwards proves that the last line
// cleared it. The first script names the white a new window already has.
TEST_F(RenderTest, EveryBackgroundLineRunsTheChangeHandler)
{
    // Choosing the entry already selected, or typing the same text again, still clears.
    for (const char* script : {"Move 100\nHintergrund weiß\n",
                               "Hintergrund gelb\nMove 100\nHintergrund gelb\n",
                               "Hintergrund rot\nMove 100\nHintergrund rot\n"}) {
        SCOPED_TRACE(script);
        TForm1 form;
        EXPECT_EQ(RunOn(form, script).failures, 0);
        EXPECT_TRUE(AllOneColour(form.DrawingCanvas().Image()));
    }
}

// The reader accepts an example name it does not know, unlike an unknown command, and RunOn
// expects that. The name is missing before the colon in the text field, where a known one would
// give "Quadrat:  n=3".
TEST_F(RenderTest, AnUnknownExampleTextDrawsNothingButRefreshes)
{
    TForm1 form;
    RunOn(form, "Beispiel Schnecke 3 300 45\n");
    EXPECT_TRUE(AllOneColour(form.DrawingCanvas().Image()));
    EXPECT_EQ(form.EditEingabeText->text(), u":  n=3  L=300  W=45°"_s);
    EXPECT_EQ(form.LabelTurtleWinkel->text(), u"Turtlewinkel = 0 °"_s);
}

TEST_F(RenderTest, DelayIsKeptButNotWaitedFor)
{
    // With the sprite shown every Move and Turn waits the delay twice; a run that waited
    // would not end before the suite's time limit.
    TForm1 form;
    // Zeigen comes first because the delay counts only while the sprite is shown. The number is
    // the largest a 32-bit int holds.
    const WindowRun run = RunOn(form, "Zeigen\nDelay 2147483647\nRepeat 12\n");
    EXPECT_EQ(run.failures, 0);
    // Tells a delay that was stored but not waited for from one that was dropped.
    EXPECT_EQ(form.Turtle().GetDelay(), 2147483647);
}

// --- the tool ---------------------------------------------------------------------------------

TEST(RenderTool, ScriptErrorsAreAllReportedAndNothingIsDrawnOrWritten)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "fehler.quelmo",
                                       "Move 100\n"
                                       "Kreis\n"
                                       "Move abc\n"
                                       "Springe 10\n"
                                       "Maus 1 zwei\n");
    const QString png = dir.filePath(u"bild.png"_s);
    const ToolRun run = RunBinary({u"--png"_s, png, u"--state"_s, script});
    EXPECT_EQ(run.status, 2);
    // Although --state is given, standard output stays empty, so a caller never gets the state of
    // a script that did not run.
    EXPECT_EQ(run.out, QString());
    EXPECT_TRUE(run.err.startsWith(
        u"Zeile 2: Kreis erwartet 1 oder 2 Argumente (Kreis R oder Kreis R gefüllt), gefunden: 0\n"
        u"Zeile 4: unbekannter Befehl „Springe“\n"
        u"Zeile 5: Maus erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: „zwei“\n"_s))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(png));
}

TEST(RenderTool, WritesPngAndStateAndReportsFailuresOnStandardError)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "linie.quelmo", "Move 100\nTurn x\nMove 50\n");
    const QString png = dir.filePath(u"linie.png"_s);
    const ToolRun run = RunBinary({u"--locale"_s, u"de_DE"_s, u"--png"_s, png, u"--state"_s, script});
    // Status 1 means that the script ran with failed lines. The picture and the state are still
    // written, unlike with status 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, u"Zeile 2: 'x' ist kein gültiger Gleitkommawert.\n"_s);
    EXPECT_TRUE(run.out.startsWith(u"X=550\nY=350\nHeading=0\nPenIsDown=1\nVisible=0\n"
                                   u"EditxStart=150\nEdityStart=0\n"_s))
        << run.out.toStdString();
    QImage image(png);
    // An unreadable file gives a null image of size 0 x 0, so this also stops the test before
    // pixels are read. The two moves cover pixels 400 to 549, and the end pixel 550 stays white.
    ASSERT_EQ(image.size(), QSize(801, 701));
    EXPECT_EQ(image.pixel(400, 350), 0xff000000);
    EXPECT_EQ(image.pixel(549, 350), 0xff000000);
    EXPECT_EQ(image.pixel(550, 350), 0xffffffff);
}

TEST(RenderTool, ReadsTheScriptFromStandardInput)
{
    const QByteArray script = "Beispiel Koch-Kurve 2 300 45\nText Koch\n";
    const ToolRun run = RunBinary({u"--locale"_s, u"en_US"_s, u"--state"_s, u"-"_s}, script);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // The line breaks on both sides make this match a whole line, so a longer value that begins
    // with Koch would not do.
    EXPECT_TRUE(run.out.contains(u"\nEditEingabeText=Koch\n"_s)) << run.out.toStdString();
    // The text is placed at the start point the runner wrote, (300, 0), and the turtle moves there.
    EXPECT_TRUE(run.out.startsWith(u"X=700\nY=350\n"_s)) << run.out.toStdString();
}

TEST(RenderTool, LocaleDecidesTheDecimalSeparator)
{
    struct Case {
        const char* locale;
        const char* length;
        int status;
        const char* err;
    };
    // The curve ends its length to the right of the start, so a length that reads gives 400 +
    // 300.5 = 700.5. One that does not read leaves the turtle at 400.
    const Case cases[] = {
        {"de_DE", "300,5", 0, ""},
        {"de_DE", "300.5", 1, "Zeile 1: '300.5' ist kein gültiger Gleitkommawert.\n"},
        {"en_US", "300.5", 0, ""},
        {"en_US", "300,5", 1, "Zeile 1: '300,5' ist kein gültiger Gleitkommawert.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.length);
        const QByteArray script = QByteArray("Beispiel Koch-Kurve 1 ") + c.length + " 45\n";
        const ToolRun run = RunInProcess({u"--locale"_s, QString::fromUtf8(c.locale), u"--state"_s, u"-"_s}, script);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, QString::fromUtf8(c.err));
        // The line break after 400 keeps a value such as 400.5 from passing.
        EXPECT_TRUE(run.out.startsWith(c.status == 0 ? u"X=700.5"_s : u"X=400\n"_s));
    }
}

TEST(RenderTool, UnusableFilesAndOptionsEndWithStatusTwo)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"gibt-es-nicht.quelmo"_s);
    const QString script = WriteScript(dir, "ok.quelmo", "Move 10\n");
    struct Case {
        QStringList arguments;
        QString mentioned;  // the message names it
    };
    // Where an option is at fault, the script beside it is a good one, so only the option can
    // cause the status. The folder kein/ordner is never created, which makes the picture
    // impossible to write.
    const Case cases[] = {
        {{missing}, missing},
        {{dir.path()}, dir.path()},
        {{u"--png"_s, dir.filePath(u"kein/ordner/bild.png"_s), script}, u"kein/ordner/bild.png"_s},
        {{u"--locale"_s, u"xx_YY_kaputt"_s, script}, u"xx_YY_kaputt"_s},
        {{u"--farbe"_s, script}, u"farbe"_s},
        {{}, u"kein Skript"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunInProcess(c.arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.mentioned)) << run.err.toStdString();
    }
}

TEST(RenderTool, HelpAndVersion)
{
    const ToolRun help = RunBinary({u"--help"_s});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(u"Aufruf: quelmo-render [Optionen] SKRIPT\n"_s)) << help.out.toStdString();
    for (const QString& option : {u"--png"_s, u"--state"_s, u"--locale"_s, u"--version"_s})
        EXPECT_TRUE(help.out.contains(option)) << option.toStdString();
    const ToolRun version = RunBinary({u"--version"_s});
    EXPECT_EQ(version.status, 0);
    // Only the start is compared, so a new version number does not break the test.
    EXPECT_TRUE(version.out.startsWith(u"quelmo-render "_s));
}

}  // namespace
