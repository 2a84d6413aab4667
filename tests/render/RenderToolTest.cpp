// The quelmo-render tool: faulty scripts draw nothing, and its outputs (PNG, state, exit
// status, messages) are what a teacher's script relies on.
#include "CallTree.h"
#include "RenderTool.h"
#include "RenderInProcess.h"
#include "ScriptReader.h"
#include "SvgPaths.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// Needed only by the tests that check the tool as a process; the others call RunRenderTool
// directly and need no built binary. Being in the unnamed namespace, this name and the helpers
// below stay local to this source.
const QString kBinary = QStringLiteral(QUELMO_BINARY_DIR "/tools/quelmo-render");

struct ToolRun {
    // Keeps -1 for a process that crashed. Tests compare it with the tool's 0 (all went well), 1
    // (some lines failed) and 2 (refused).
    int status = -1;
    QString out;
    QString err;
};

// Runs the built binary, feeding `input` to its standard input.
ToolRun RunBinary(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(kBinary, arguments);
    // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros work only in functions that
    // return void. A failed start is recorded and the function still returns a result.
    EXPECT_TRUE(process.waitForStarted()) << kBinary.toStdString();
    process.write(input);
    // The tool sees the end of its input only after this call, which the runs with "-" as the
    // script depend on.
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(120000));
    ToolRun run;
    // exitCode is defined only for a normal exit, hence the check before it is used.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Runs the tool in this process, through the library.
ToolRun RunInProcess(QStringList arguments, const QByteArray& input = {})
{
    // RunRenderTool expects the program name in front, as on a command line.
    arguments.prepend(u"quelmo-render"_s);
    QBuffer in;
    // Has to precede open, since an open QBuffer does not take new data.
    in.setData(input);
    in.open(QIODevice::ReadOnly);
    // The streams below write into this object's strings, so it has to outlive them.
    ToolRun run;
    QTextStream out(&run.out);
    QTextStream err(&run.err);
    run.status = RunRenderTool(arguments, in, out, err);
    return run;
}

// Used for scripts, programs and the bytes of a picture alike: they are written unchanged, zero
// bytes included. The file is closed on return, before the tool opens it.
QString WriteScript(const QTemporaryDir& dir, const char* name, const QByteArray& text)
{
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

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
    // Status 2 goes with an empty output and no picture. One unreadable line is enough to keep the
    // good "Move 100" from running.
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, QString());
    // Only the start is compared because a closing line with the total follows the messages.
    EXPECT_TRUE(run.err.startsWith(
        u"Zeile 2: Kreis erwartet 1 oder 2 Argumente (Kreis R oder Kreis R gefüllt), gefunden: 0\n"
        u"Zeile 4: unbekannter Befehl „Springe“\n"
        u"Zeile 5: Maus erwartet ganze Zahlen als Pixelkoordinaten, keine Zahl: „zwei“\n"_s))
        << run.err.toStdString();
    EXPECT_FALSE(QFile::exists(png));
}

// A script of more faulty lines than are reported: the first ones, then how many more, then
// the total; nothing is drawn.
TEST(RenderTool, ManyFaultyLinesAreReportedUpToABoundAndCounted)
{
    QByteArray script;
    for (int i = 0; i < 250; ++i)
        script += "Move 1\nSpringe 1\n";
    const ToolRun run = RunInProcess({u"-"_s}, script);
    EXPECT_EQ(run.status, 2);
    const QStringList lines = run.err.split(u'\n', Qt::SkipEmptyParts);
    // The kept messages, one line for the rest and one for the total. The last line break leaves
    // an empty part, which the split drops.
    ASSERT_EQ(lines.size(), ScriptReadResult::kKeptErrors + 2) << run.err.left(2000).toStdString();
    EXPECT_EQ(lines[0], u"Zeile 2: unbekannter Befehl „Springe“"_s);
    EXPECT_EQ(lines[ScriptReadResult::kKeptErrors - 1], u"Zeile 200: unbekannter Befehl „Springe“"_s);
    EXPECT_EQ(lines[ScriptReadResult::kKeptErrors], u"… und 150 weitere fehlerhafte Zeilen"_s);
    EXPECT_EQ(lines.last(), u"quelmo-render: 250 fehlerhafte Zeilen, nichts ausgeführt"_s);
}

TEST(RenderTool, WritesPngAndStateAndReportsFailuresOnStandardError)
{
    QTemporaryDir dir;
    const QString script = WriteScript(dir, "linie.quelmo", "Move 100\nTurn x\nMove 50\n");
    const QString png = dir.filePath(u"linie.png"_s);
    const ToolRun run = RunBinary({u"--locale"_s, u"de_DE"_s, u"--png"_s, png, u"--state"_s, script});
    EXPECT_EQ(run.status, 1);
    // The whole of standard error is compared, so a run with failed lines adds no closing message.
    // The failed Turn leaves the heading at 0, and the second move goes on to the right.
    EXPECT_EQ(run.err, u"Zeile 2: 'x' ist kein gültiger Gleitkommawert.\n"_s);
    EXPECT_TRUE(run.out.startsWith(u"X=550\nY=350\nHeading=0\nPenIsDown=1\nVisible=0\n"
                                   u"EditxStart=150\nEdityStart=0\n"_s))
        << run.out.toStdString();
    QImage image(png);
    // Checked before the pixels, since a file that cannot be read gives a null image. The drawn
    // pixels run from 400 to 549.
    ASSERT_EQ(image.size(), QSize(801, 701));
    EXPECT_EQ(image.pixel(400, 350), 0xff000000);
    EXPECT_EQ(image.pixel(549, 350), 0xff000000);
    EXPECT_EQ(image.pixel(550, 350), 0xffffffff);
}

// --scale draws on the canvas the window has at that device pixel ratio: more pixels, the
// origin at their centre, the same one-pixel line as at ratio 1 around it; "1,5" and "1.5"
// both read.
TEST(RenderTool, ScaleDrawsOnTheCanvasOfThatPixelRatio)
{
    QTemporaryDir dir;
    // Maus takes canvas pixels, so at this scale the press has to be given around the centre (601,
    // 526) rather than (400, 350).
    const QString script = WriteScript(dir, "linie.quelmo", "Move 100\nMaus 611 526\n");
    for (const QString& scale : {u"1.5"_s, u"1,5"_s}) {
        const QString png = dir.filePath(u"linie.png"_s);
        const ToolRun run = RunInProcess({u"--scale"_s, scale, u"--png"_s, png, u"--state"_s, script});
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        const QImage image(png);
        // The canvas of 801 x 701 times 1.5 is 1201.5 x 1051.5, rounded up to 1202 x 1052. Half of
        // that is the origin (601, 526).
        ASSERT_EQ(image.size(), QSize(1202, 1052));
        EXPECT_EQ(image.pixel(601, 526), 0xff000000);
        EXPECT_EQ(image.pixel(700, 526), 0xff000000);
        // The line covers 100 pixels, 601 to 700, so the scale enlarges the canvas and not the
        // length of a move. The pixel below the line is white, which shows that it did not get
        // thicker either.
        EXPECT_EQ(image.pixel(701, 526), 0xffffffff);
        EXPECT_EQ(image.pixel(601, 527), 0xffffffff);
        // The press on canvas pixel (611, 526) is 10 right of the origin.
        EXPECT_TRUE(run.out.contains(u"\nEditxStart=10\nEdityStart=0\n"_s)) << run.out.toStdString();
    }
}

TEST(RenderTool, ReadsTheScriptFromStandardInput)
{
    // The curve runs from the origin to (300, 0), so its end is pixel 400 + 300 = 700 in the row
    // of the origin, 350.
    const QByteArray script = "Beispiel Koch-Kurve 2 300 45\nText Koch\n";
    const ToolRun run = RunBinary({u"--locale"_s, u"en_US"_s, u"--state"_s, u"-"_s}, script);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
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
    // Each length appears under both locales and reads under exactly one of them. The failing runs
    // also show that the message repeats the number as it was typed.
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
        // A failed line leaves the turtle where it started, at 400.
        EXPECT_TRUE(run.out.startsWith(c.status == 0 ? u"X=700.5"_s : u"X=400\n"_s));
    }
}

// The SVG of the built tool is well-formed and as large as the canvas, with the drawing's lines
// in it; a drawing the record cannot hold (more segments than its bound) is refused with the
// advice to save a PNG, and nothing is written, while the PNG of the same run is.
TEST(RenderTool, WritesSvgOrExplainsWhyNot)
{
    QTemporaryDir dir;
    // The start at -270 with a length of 540 centres the curve, which ends at 270. The text has an
    // ampersand so that the escaping is tested.
    const QString script = WriteScript(dir, "koch.quelmo",
                                       "Hintergrund gelb\n"
                                       "Startpunkt -270 155\n"
                                       "Beispiel Koch-Kurve 3 540 45\n"
                                       "Text Koch & Co\n");
    const QString svg = dir.filePath(u"koch.svg"_s);
    const ToolRun run = RunBinary({u"--scale"_s, u"1,5"_s, u"--svg"_s, svg, script});
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    QFile file(svg);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    // The same size as the PNG has at this scale, 1202 x 1052, so --scale holds for both kinds of
    // picture.
    EXPECT_TRUE(bytes.contains("viewBox=\"0 0 1202 1052\""));
    EXPECT_TRUE(bytes.contains("fill=\"#ffff00\""));
    EXPECT_EQ(bytes.count("<path "), 1);  // the curve, one polyline
    // A bare ampersand would make the XML malformed, so it has to appear as an entity.
    EXPECT_TRUE(bytes.contains("&amp;"));

    const QString deep = WriteScript(dir, "tief.quelmo", "Beispiel Drachen-Kurve 23 300 45\n");
    const QString refused = dir.filePath(u"tief.svg"_s), png = dir.filePath(u"tief.png"_s);
    // Both outputs are asked for in one run, to show that the refused one does not hold back the
    // other. The status is 2 even though the PNG is written.
    const ToolRun tooDeep = RunInProcess({u"--svg"_s, refused, u"--png"_s, png, deep});
    EXPECT_EQ(tooDeep.status, 2);
    EXPECT_TRUE(tooDeep.err.contains(u"zu detailreich für eine Vektordatei; bitte als PNG speichern"_s))
        << tooDeep.err.toStdString();
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_TRUE(QFile::exists(png));
}

// --depth-colours writes the program's drawing coloured by depth: the background as it was,
// each stroke in one of the depths' colours (the program draws at depths 0 to 3), every depth
// present; without it the same program's PNG is the plain drawing.
TEST(RenderTool, DepthColoursColourTheProgramsStrokes)
{
    // The main program draws at depth 0, ast 2 at depth 1, its two calls at depth 2 and their four
    // at depth 3, with lengths 20, 100, 50 and 25. The turns 30, -60 and 30 add up to 0, so Move
    // -l leads back to the start of the branch, with the pen up.
    const QString program = u"lerne ast n l\n  Move l\n  wenn n > 0\n    Turn 30\n    ast n-1 l/2\n    Turn -60\n"
                            u"    ast n-1 l/2\n    Turn 30\n  ende\n  PenUp\n  Move -l\n  PenDown\nende\n"
                            u"Move 20\nast 2 100\n"_s;
    const Rendered plain = RenderFile(program, u"baum.qprog"_s);
    const Rendered coloured = RenderFile(program, u"baum.qprog"_s, {u"--depth-colours"_s});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    ASSERT_EQ(coloured.status, 0) << coloured.err.toStdString();
    ASSERT_EQ(coloured.image.size(), plain.image.size());
    // Colouring must change the picture alone: the turtle and the fields end as in the plain run.
    EXPECT_EQ(coloured.state, plain.state);
    std::vector<int> perDepth(4, 0);
    for (int y = 0; y < plain.image.height(); ++y)
        for (int x = 0; x < plain.image.width(); ++x) {
            const QRgb was = plain.image.pixel(x, y), now = coloured.image.pixel(x, y);
            // Background pixels must be the same in both pictures, so a legend or a wider stroke
            // in the PNG would fail here.
            if (was == qRgb(255, 255, 255)) {
                ASSERT_EQ(now, was) << x << ", " << y;
                continue;
            }
            // Looks for the depth whose colour this pixel has. The search ends at 4 when none
            // fits, and the check after it keeps that value from being used as an index.
            int depth = 0;
            while (depth < 4 && DepthColour(depth, 3).rgb() != now)
                ++depth;
            ASSERT_LT(depth, 4) << x << ", " << y;
            ++perDepth[static_cast<std::size_t>(depth)];
        }
    // Without this, a picture coloured throughout as one depth would pass the loop above.
    for (int depth = 0; depth < 4; ++depth)
        EXPECT_GT(perDepth[static_cast<std::size_t>(depth)], 0) << depth;
}

// --depth-colours with --svg writes the coloured vector file: the plain file's segments in the
// same order, each in one of the depths' colours, every depth present, with the legend; with
// --png as well, both pictures are coloured.
TEST(RenderTool, DepthColoursColourTheSvgsPaths)
{
    QTemporaryDir dir;
    const QString program =
        WriteScript(dir, "baum.qprog",
                    "lerne ast n l\n  Move l\n  wenn n > 0\n    Turn 30\n    ast n-1 l/2\n    Turn -60\n"
                    "    ast n-1 l/2\n    Turn 30\n  ende\n  PenUp\n  Move -l\n  PenDown\nende\nMove 20\nast 2 100\n");
    const QString plainPath = dir.filePath(u"plain.svg"_s), colouredPath = dir.filePath(u"tiefe.svg"_s),
                  pngPath = dir.filePath(u"tiefe.png"_s);
    const ToolRun plainRun = RunInProcess({u"--svg"_s, plainPath, program});
    const ToolRun colouredRun =
        RunInProcess({u"--depth-colours"_s, u"--svg"_s, colouredPath, u"--png"_s, pngPath, program});
    ASSERT_EQ(plainRun.status, 0) << plainRun.err.toStdString();
    ASSERT_EQ(colouredRun.status, 0) << colouredRun.err.toStdString();
    QFile plainFile(plainPath), colouredFile(colouredPath);
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly) && colouredFile.open(QIODevice::ReadOnly));
    // Kept in a variable because it is used twice: for its segments here and for the text of the
    // legend further down.
    const QByteArray colouredSvg = colouredFile.readAll();
    const SvgStrokes plain = StrokedSegments(plainFile.readAll());
    const SvgStrokes coloured = StrokedSegments(colouredSvg);
    ASSERT_TRUE(plain.wellFormed && coloured.wellFormed);
    ASSERT_FALSE(plain.segments.empty());
    // Makes every index of the plain list valid in the coloured one. It also requires that the
    // legend adds nothing to the list of segments.
    ASSERT_EQ(coloured.segments.size(), plain.segments.size());
    std::vector<int> perDepth(4, 0);
    for (std::size_t i = 0; i < plain.segments.size(); ++i) {
        // Compared index by index, so a file with the same segments in another order fails.
        EXPECT_TRUE(coloured.segments[i].SameEnds(plain.segments[i])) << i;
        int depth = 0;
        // The colours of the SVG are text, so they are compared with the name of the colour,
        // whereas the PNG test above compares pixel values.
        while (depth < 4 && DepthColour(depth, 3).name() != coloured.segments[i].colour)
            ++depth;
        ASSERT_LT(depth, 4) << i << " " << coloured.segments[i].colour.toStdString();
        ++perDepth[static_cast<std::size_t>(depth)];
    }
    for (int depth = 0; depth < 4; ++depth)
        EXPECT_GT(perDepth[static_cast<std::size_t>(depth)], 0) << depth;
    EXPECT_TRUE(colouredSvg.contains("<g id=\"legende\""));
    EXPECT_TRUE(colouredSvg.contains(">Tiefe 3</text>"));
    const QImage png = QImage(pngPath).convertToFormat(QImage::Format_RGB32);
    // A null image has no pixels, and the loops would only report a missing colour instead of a
    // missing picture.
    ASSERT_FALSE(png.isNull());
    // Finding the colour of the deepest strokes once is enough, as the test before the last one
    // checks the PNG pixel by pixel. Both loops stop at the first hit.
    bool deepest = false;
    for (int y = 0; y < png.height() && !deepest; ++y)
        for (int x = 0; x < png.width() && !deepest; ++x)
            deepest = png.pixel(x, y) == DepthColour(3, 3).rgb();
    EXPECT_TRUE(deepest);
}

TEST(RenderTool, UnusableFilesAndOptionsEndWithStatusTwo)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"gibt-es-nicht.quelmo"_s);
    const QString script = WriteScript(dir, "ok.quelmo", "Move 10\n");
    const QString program = WriteScript(dir, "ok.qprog", "Move 10\n");
    // The length is given because the text has zero bytes, at which a QByteArray made from a plain
    // char pointer would end. The name ends in .quelmo, so the content has to be what gets it
    // refused.
    const QString picture = WriteScript(dir, "bild.quelmo", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    struct Case {
        QStringList arguments;
        QString mentioned;  // the message names it
    };
    // Two cases combine things that are fine alone: --depth-colours needs a program rather than a
    // script, and it also needs a picture to write. For --scale, "0,4" is a number but not
    // accepted, and "zwei" is not a number.
    const Case cases[] = {
        {{missing}, missing},
        {{dir.path()}, dir.path()},
        {{picture}, u"bild.quelmo“ ist keine Textdatei"_s},
        {{u"--png"_s, dir.filePath(u"kein/ordner/bild.png"_s), script}, u"kein/ordner/bild.png"_s},
        {{u"--svg"_s, dir.filePath(u"kein/ordner/bild.svg"_s), script}, u"kein/ordner/bild.svg"_s},
        {{u"--locale"_s, u"xx_YY_kaputt"_s, script}, u"xx_YY_kaputt"_s},
        {{u"--farbe"_s, script}, u"farbe"_s},
        {{u"--depth-colours"_s, u"--png"_s, dir.filePath(u"bild.png"_s), script}, u"nur mit einem Programm"_s},
        {{u"--depth-colours"_s, program}, u"ohne sie gibt es keins"_s},
        {{u"--scale"_s, u"0,4"_s, script}, u"0,4"_s},
        {{u"--scale"_s, u"zwei"_s, script}, u"zwei"_s},
        {{}, u"kein Skript"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const ToolRun run = RunInProcess(c.arguments);
        // The same status as for a faulty script, so a caller tells the causes apart by the
        // message.
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.err.contains(c.mentioned)) << run.err.toStdString();
    }
}

TEST(RenderTool, HelpAndVersion)
{
    // Runs the built tool, so it also covers what lies between the process's start and
    // RunRenderTool. Help counts as a success and goes to standard output.
    const ToolRun help = RunBinary({u"--help"_s});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith(u"Aufruf: quelmo-render [Optionen] SKRIPT\n"_s)) << help.out.toStdString();
    for (const QString& option : {u"--png"_s, u"--svg"_s, u"--state"_s, u"--locale"_s, u"--version"_s})
        EXPECT_TRUE(help.out.contains(option)) << option.toStdString();
    const ToolRun version = RunBinary({u"--version"_s});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith(u"quelmo-render "_s));
}

}  // namespace
