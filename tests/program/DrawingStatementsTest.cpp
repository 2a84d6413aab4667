// The statements that change the drawing beyond the turtle's path: Löschen, Hintergrund,
// Zeigen and Verbergen through the window the run is given (and what they do without one),
// Stiftbreite, Textgröße and Textfarbe on the turtle with their bounds (checked where the value
// is a constant, else when the statement runs), and the defaults every run begins and ends with.
#include "ProgramSupport.h"
#include "ProgramWords.h"

#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// A window as the workbench is one: four background entries; each request logged and done on
// the turtle.
class LoggingWindow : public ProgramWindow {
public:
    explicit LoggingWindow(TTurtle& turtle) : turtle_(turtle) {}
    QStringList BackgroundList() const override
    {
        return {QStringLiteral("weiß"), QStringLiteral("aqua"), QStringLiteral("gelb"), QStringLiteral("lindgrün")};
    }
    void Clear() override
    {
        log << QStringLiteral("Löschen");
        turtle_.Clear();
    }
    void ChooseBackground(int index) override
    {
        static constexpr RgbColour kColours[] = {clWhite, clAqua, clYellow, clLime};
        log << QStringLiteral("Hintergrund %1").arg(index);
        turtle_.SetBackground(kColours[index]);
    }
    void ShowTurtle(bool shown) override
    {
        log << (shown ? QStringLiteral("Zeigen") : QStringLiteral("Verbergen"));
        shown ? turtle_.ShowTurtle() : turtle_.HideTurtle();
    }
    QStringList log;

private:
    TTurtle& turtle_;
};

struct WindowRun {
    Interpreter::Status status;
    QString error;
    QStringList checkErrors;
};

// Checks `source` against the window's list and runs it with the window (none: a bare run).
WindowRun RunIn(const QString& source, TTurtle& t, LoggingWindow* window)
{
    const CheckResult checked = window ? CheckProgram(source, &BuiltInFigures(), window->BackgroundList())
                                       : CheckProgram(source, &BuiltInFigures());
    if (!checked.Ok())
        return {Interpreter::Status::Failed, QString(), checked.errors};
    EXPECT_EQ(VerifyProgram(checked.program, static_cast<int>(BuiltInFigures().Names().size())), QString());
    Interpreter run(checked.program, t, &BuiltInFigures());
    run.SetWindow(window);
    const Interpreter::Status status = run.Run();
    return {status, run.Error(), {}};
}

// Pixels of `colour` in the column through x, or the row through y.
int InColumn(const Canvas& c, int x, RgbColour colour)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        n += c.Pixel(x, y) == colour;
    return n;
}
int InImage(const Canvas& c, RgbColour colour)
{
    int n = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            n += c.Pixel(x, y) == colour;
    return n;
}

TEST(DrawingStatements, EachStatementHasItsEffect)
{
    constexpr int kSkip = -2, kSome = -1;
    struct Expect {
        QStringList log;
        bool visible = false;
        // Black pixels across the line 20 and 150 pixels right of home (kSkip: not measured).
        int widthAt20 = kSkip;
        int widthAt150 = kSkip;
        RgbColour farPixel = clWhite;  // the pixel at (10, 10)
        int red = kSkip;               // red and blue pixels in the picture (kSome: at least one)
        int blue = kSkip;
    };
    const struct {
        const char* source;
        Expect expect;
    } kCases[] = {
        {"Move 50\nHintergrund GELB\nMove 10\n", {{"Hintergrund 2"}, false, 0, 0, clYellow}},
        {"Hintergrund lindgrün\nHintergrund Weiß\n", {{"Hintergrund 3", "Hintergrund 0"}}},
        {"Move 200\nLöschen\n", {{"Löschen"}, false, 0, 0}},
        {"Zeigen\n", {{"Zeigen"}, true}},
        {"zeigen\nVERBERGEN\n", {{"Zeigen", "Verbergen"}, false}},
        {"Move 200\n", {{}, false, 1, 1}},
        {"Stiftbreite 5\nMove 200\n", {{}, false, 5, 5}},
        {"stiftbreite 12\nMove 200\n", {{}, false, 12, 12}},
        {"Stiftbreite 3\nMove 100\nStiftbreite 1\nMove 100\n", {{}, false, 3, 1}},
        // Whole pixels: half-way rounds to even.
        {"Stiftbreite 2,5\nMove 200\n", {{}, false, 2, 2}},
        {"setze w = 1 + 3\nStiftbreite w\nMove 200\n", {{}, false, 4, 4}},
        {"PenUp\nMoveTo 0 -30\nPenDown\nStiftbreite 6\nMoveTo 200 -30\n", {{}, false, 6, 6}},
        {"Textgröße 40\nTextfarbe 255 0 0\nText Hallo\n", {{}, false, 0, kSkip, clWhite, kSome, 0}},
        {"TEXTFARBE rot\nText Hallo\n", {{}, false, kSkip, kSkip, clWhite, kSome, 0}},
        // The pen's colour is not the text's.
        {"Stiftfarbe rot\nText Hallo\n", {{}, false, kSkip, kSkip, clWhite, 0, kSome}},
    };
    const auto expectCount = [](int actual, int expected) {
        if (expected == kSome) {
            EXPECT_GT(actual, 0);
        } else if (expected != kSkip) {
            EXPECT_EQ(actual, expected);
        }
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        Board board;
        LoggingWindow window(board.t);
        const WindowRun ran = RunIn(QString::fromUtf8(c.source), board.t, &window);
        ASSERT_EQ(ran.status, Interpreter::Status::Finished) << ran.error.toStdString() << ran.checkErrors.join(u'\n').toStdString();
        EXPECT_EQ(window.log, c.expect.log);
        EXPECT_EQ(board.t.IsVisible(), c.expect.visible);
        expectCount(InColumn(board.canvas, board.t.OriginX() + 20, clBlack), c.expect.widthAt20);
        expectCount(InColumn(board.canvas, board.t.OriginX() + 150, clBlack), c.expect.widthAt150);
        EXPECT_EQ(board.canvas.Pixel(10, 10), c.expect.farPixel);
        expectCount(InImage(board.canvas, clRed), c.expect.red);
        expectCount(InImage(board.canvas, clBlue), c.expect.blue);
        // The run's style is gone after it.
        EXPECT_EQ(board.t.GetPenWidth(), 1);
        EXPECT_EQ(board.t.GetTextSize(), TTurtle::kDefaultTextSize);
        EXPECT_EQ(board.t.GetTextColor(), TTurtle::kDefaultTextColor);
    }
}

// A larger Textgröße draws a taller text than the default, in its colour.
TEST(DrawingStatements, TextgroesseScalesTheText)
{
    const auto rows = [](const Canvas& c, RgbColour colour) {
        int n = 0;
        for (int y = 0; y < c.Height(); ++y) {
            bool any = false;
            for (int x = 0; x < c.Width() && !any; ++x)
                any = c.Pixel(x, y) == colour;
            n += any;
        }
        return n;
    };
    Board plain, large;
    ASSERT_EQ(RunSource(QStringLiteral("Text Hallo\n"), plain.t).status, Interpreter::Status::Finished);
    ASSERT_EQ(RunSource(QStringLiteral("Textgröße 50\nText Hallo\n"), large.t).status, Interpreter::Status::Finished);
    EXPECT_GT(rows(large.canvas, clBlue), 4 * rows(plain.canvas, clBlue));
}

// Out of bounds: a constant is refused by the checker at its column, a computed value when its
// statement runs, with the line; what was drawn before stays.
TEST(DrawingStatements, WidthsAndSizesAreBounded)
{
    const struct {
        const char* source;
        const char* checkError;  // null: passes the check
        const char* runError;
    } kCases[] = {
        {"Stiftbreite 0\n", "Zeile 1, Spalte 13: Die Stiftbreite liegt zwischen 1 und 100, nicht bei 0.", nullptr},
        {"Stiftbreite 101\n", "Zeile 1, Spalte 13: Die Stiftbreite liegt zwischen 1 und 100, nicht bei 101.", nullptr},
        {"Stiftbreite 0,5\n", "Zeile 1, Spalte 13: Die Stiftbreite liegt zwischen 1 und 100, nicht bei 0,5.", nullptr},
        {"Textgröße 3\n", "Zeile 1, Spalte 11: Die Textgröße liegt zwischen 4 und 200, nicht bei 3.", nullptr},
        {"Textgröße 200,5\n", "Zeile 1, Spalte 11: Die Textgröße liegt zwischen 4 und 200, nicht bei 200,5.", nullptr},
        {"Stiftbreite 1 2\n", "Zeile 1, Spalte 1: »Stiftbreite« erwartet 1 Wert, bekommt 2: »1«, »2«.", nullptr},
        {"Textfarbe 1 2\n", "Zeile 1, Spalte 1: »Textfarbe« erwartet einen Farbnamen oder 3 Werte, bekommt 2: »1«, »2«.", nullptr},
        {"Textfarbe rto\n",
         "Zeile 1, Spalte 11: Unbekannte Farbe »rto« – meinten Sie »rot«? Bekannte Farben: schwarz, weiß, grau, silber, rot, "
         "dunkelrot, orange, gelb, grün, lindgrün, oliv, blau, marineblau, aqua, türkis, lila; oder drei Werte 0–255, "
         "z. B. »Textfarbe 0 128 255«.",
         nullptr},
        {"Move 10\nsetze w = 0\nStiftbreite w\n", nullptr, "Zeile 3: Die Stiftbreite liegt zwischen 1 und 100, nicht bei 0."},
        {"Move 10\nsetze w = 50\nStiftbreite 2 * w + 1\n", nullptr,
         "Zeile 3: Die Stiftbreite liegt zwischen 1 und 100, nicht bei 101."},
        {"Move 10\nsetze g = 201\nTextgröße g\n", nullptr, "Zeile 3: Die Textgröße liegt zwischen 4 und 200, nicht bei 201."},
        {"Move 10\nsetze g = -1\nTextfarbe g 0 0\n", nullptr, "Zeile 3: Ein Farbwert liegt zwischen 0 und 255, nicht bei -1."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        Board board;
        const CheckResult checked = CheckProgram(QString::fromUtf8(c.source), &BuiltInFigures());
        if (c.checkError) {
            ASSERT_FALSE(checked.Ok());
            EXPECT_EQ(checked.errors.front().toStdString(), c.checkError);
            continue;
        }
        ASSERT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
        Interpreter run(checked.program, board.t, &BuiltInFigures());
        ASSERT_EQ(run.Run(), Interpreter::Status::Failed);
        EXPECT_EQ(run.Error().toStdString(), c.runError);
        EXPECT_EQ(board.t.MoveCount(), 1u);
        EXPECT_EQ(InColumn(board.canvas, board.t.OriginX() + 5, clBlack), 1);
    }
}

// Hintergrund takes a name of the window's list, in any case; checked with the list, another
// name is an error that names the choices; a program checked without the list meets the same
// message when it runs in a window, and without a window Hintergrund cannot run at all.
TEST(DrawingStatements, HintergrundNamesAnEntryOfTheWindowsList)
{
    Board board;
    LoggingWindow window(board.t);
    const QStringList list = window.BackgroundList();
    const struct {
        const char* source;
        const char* error;
    } kCheckCases[] = {
        {"Hintergrund rot\n", "Zeile 1, Spalte 13: Unbekannte Hintergrundfarbe »rot«; möglich sind weiß, aqua, gelb, lindgrün."},
        {"Hintergrund\n", "Zeile 1, Spalte 1: »Hintergrund« erwartet den Namen einer Hintergrundfarbe, z. B. »Hintergrund gelb«."},
        {"Hintergrund 3\n", "Zeile 1, Spalte 13: »Hintergrund« erwartet den Namen einer Hintergrundfarbe, z. B. »Hintergrund gelb«."},
        {"Hintergrund gelb aqua\n", "Zeile 1, Spalte 13: »Hintergrund« erwartet den Namen einer Hintergrundfarbe, z. B. »Hintergrund gelb«."},
        {"Löschen 1\n", "Zeile 1, Spalte 1: »Löschen« erwartet 0 Werte, bekommt 1: »1«."},
        {"Zeigen 2\n", "Zeile 1, Spalte 1: »Zeigen« erwartet 0 Werte, bekommt 1: »2«."},
    };
    for (const auto& c : kCheckCases) {
        SCOPED_TRACE(c.source);
        const CheckResult checked = CheckProgram(QString::fromUtf8(c.source), &BuiltInFigures(), list);
        ASSERT_FALSE(checked.Ok());
        EXPECT_EQ(checked.errors.front().toStdString(), c.error);
    }
    // Checked without the list, run in the window.
    const CheckResult unchecked = CheckProgram(QStringLiteral("Move 10\nHintergrund rot\n"), &BuiltInFigures());
    ASSERT_TRUE(unchecked.Ok());
    {
        Interpreter run(unchecked.program, board.t, &BuiltInFigures());
        run.SetWindow(&window);
        ASSERT_EQ(run.Run(), Interpreter::Status::Failed);
        EXPECT_EQ(run.Error(), QStringLiteral("Zeile 2: Unbekannte Hintergrundfarbe »rot«; möglich sind weiß, aqua, gelb, lindgrün."));
    }
    // No window: nothing to choose from.
    Board bare;
    const WindowRun ran = RunIn(QStringLiteral("Move 10\nHintergrund gelb\nMove 10\n"), bare.t, nullptr);
    ASSERT_EQ(ran.status, Interpreter::Status::Failed);
    EXPECT_EQ(ran.error, QStringLiteral("Zeile 2: »Hintergrund« wählt aus der Hintergrundliste des Fensters; hier gibt es keine."));
    EXPECT_EQ(bare.t.MoveCount(), 1u);
    EXPECT_TRUE(window.log.isEmpty());
}

// Without a window, Löschen and Zeigen/Verbergen act on the turtle alone.
TEST(DrawingStatements, WithoutAWindowTheTurtleClearsAndShowsItself)
{
    Board board;
    board.t.SetBackground(clAqua);
    const WindowRun ran = RunIn(QStringLiteral("Move 100\nLöschen\nZeigen\n"), board.t, nullptr);
    ASSERT_EQ(ran.status, Interpreter::Status::Finished) << ran.error.toStdString();
    EXPECT_EQ(board.canvas.Pixel(board.t.OriginX() + 50, board.t.OriginY()), clAqua);
    EXPECT_TRUE(board.t.IsVisible());
    EXPECT_EQ(RunIn(QStringLiteral("Verbergen\n"), board.t, nullptr).status, Interpreter::Status::Finished);
    EXPECT_FALSE(board.t.IsVisible());
}

// Every way a run ends puts back the pen width and text style the turtle had before it: a run
// to its end, a failed run, a stopped one, and a stepped run left while paused.
TEST(DrawingStatements, TheStyleGoesBackWhenTheRunEnds)
{
    const char* const kStyle = "Stiftbreite 9\nTextgröße 30\nTextfarbe 1 2 3\nStiftfarbe rot\n";
    const struct {
        const char* rest;
        Interpreter::Status status;
    } kCases[] = {
        {"Move 10\n", Interpreter::Status::Finished},
        {"Move 1 / 0\n", Interpreter::Status::Failed},
        {"solange 1 = 1\n  Move 1\nende\n", Interpreter::Status::Stopped},
        {"Move 10\nMove 10\n", Interpreter::Status::Paused},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.rest);
        Board board;
        StopHost host(3);
        board.t.SetHost(&host);
        const CheckResult checked = CheckProgram(QString::fromUtf8(kStyle) + QString::fromUtf8(c.rest), nullptr);
        ASSERT_TRUE(checked.Ok());
        {
            Interpreter run(checked.program, board.t, nullptr);
            if (c.status == Interpreter::Status::Paused) {
                for (int k = 0; k < 5; ++k)
                    run.Step();
                EXPECT_EQ(board.t.GetPenWidth(), 9);
                EXPECT_EQ(board.t.GetTextSize(), 30);
            }
            EXPECT_EQ(c.status == Interpreter::Status::Paused ? run.State() : run.Run(), c.status);
        }
        EXPECT_EQ(board.t.GetPenWidth(), 1);
        EXPECT_EQ(board.t.GetTextSize(), TTurtle::kDefaultTextSize);
        EXPECT_EQ(board.t.GetTextColor(), TTurtle::kDefaultTextColor);
        EXPECT_EQ(board.t.GetPenColor(), clBlack);
    }
}

// The new words are rows of the one table, so the help and the highlighter list them; the fuzz
// target's dictionary holds every word of the table (a word missing there is one the fuzzer
// must find by chance).
TEST(DrawingStatements, TheWordsAreInTheTableAndTheFuzzDictionary)
{
    QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/fuzz/fuzz_program.dict"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray dictionary = file.readAll();
    for (const WordInfo& info : ProgramWords()) {
        QByteArray quoted = "\"";
        for (const char byte : QString::fromUtf16(info.spelling).toUtf8())
            quoted += static_cast<unsigned char>(byte) < 0x80 ? QByteArray(1, byte)
                                                              : "\\x" + QByteArray::number(static_cast<unsigned char>(byte), 16).toUpper();
        quoted += "\"\n";
        EXPECT_TRUE(dictionary.contains(quoted)) << quoted.toStdString();
    }
    for (const char* word : {"Löschen", "Hintergrund", "Zeigen", "Verbergen", "Stiftbreite", "Textgröße", "Textfarbe"}) {
        SCOPED_TRACE(word);
        const std::optional<Word> found = FindWord(QString::fromUtf8(word).toLower());
        ASSERT_TRUE(found.has_value());
        EXPECT_EQ(InfoOf(*found).kind, WordKind::Statement);
        EXPECT_TRUE(QString::fromUtf16(InfoOf(*found).example).startsWith(QString::fromUtf8(word)));
    }
}

}  // namespace
