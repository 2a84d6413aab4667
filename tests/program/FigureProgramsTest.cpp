// Every recursive example figure written as a program (examples/programme) draws exactly what
// the built-in figure draws: the same pixels, the same turtle state bit for bit and the same
// number of moves and turns, at several depths, lengths and angles. The lengths are chosen so
// that extended-precision division and rounding to a double matter (thirds, √2, 1,4, 0,8).
#include "Figures.h"
#include "ProgramSupport.h"

#include <functional>

namespace {

struct Values {
    int n;
    double L;
    int W;
};

struct FigureProgram {
    const char* file;
    // The call of the program's procedure for the values.
    std::function<QString(const Values&)> call;
    std::function<void(TTurtle&, const Values&)> builtIn;
};

// All 17 digits, so that the program gets exactly this double.
QString Num(double v)
{
    return QString::number(v, 'g', 17).replace(u'.', u',');
}

const FigureProgram kFigures[] = {
    {"koch-kurve.qprog", [](const Values& v) { return QStringLiteral("koch %1 %2").arg(v.n).arg(Num(v.L)); },
     [](TTurtle& t, const Values& v) { KochKurve(t, v.n, v.L); }},
    {"hilbert-kurve.qprog",
     [](const Values& v) { return QStringLiteral("hilbert %1 %2 %3").arg(v.n).arg(v.W % 2 ? -1 : 1).arg(static_cast<int>(v.L)); },
     [](TTurtle& t, const Values& v) { HilbertKurve(t, v.n, v.W % 2 ? -1 : 1, static_cast<int>(v.L)); }},
    {"drachen-kurve.qprog",
     [](const Values& v) { return QStringLiteral("drachen %1 %2 %3").arg(v.n).arg(v.W % 2 ? -1 : 1).arg(Num(v.L)); },
     [](TTurtle& t, const Values& v) { DrachenKurve(t, v.n, v.W % 2 ? -1 : 1, v.L); }},
    {"c-kurve.qprog", [](const Values& v) { return QStringLiteral("ckurve %1 %2").arg(v.n).arg(Num(v.L / 16)); },
     [](TTurtle& t, const Values& v) { CKurve(t, v.n, v.L / 16); }},
    {"binaerbaum.qprog",
     [](const Values& v) { return QStringLiteral("baum %1 %2 %3").arg(v.n).arg(v.W).arg(Num(v.L)); },
     [](TTurtle& t, const Values& v) { BinaerBaum(t, v.n, v.W, v.L); }},
    {"pythagorasbaum.qprog",
     [](const Values& v) { return QStringLiteral("pythagoras %1 %2").arg(v.n - 1).arg(Num(v.L / 3)); },
     [](TTurtle& t, const Values& v) { PythagorasBaum(t, v.n - 1, v.L / 3); }},
    {"pfeilspitzenkurve.qprog",
     [](const Values& v) { return QStringLiteral("pfeil %1 %2 %3").arg(v.n).arg(v.W % 2 ? -1 : 1).arg(Num(v.L)); },
     [](TTurtle& t, const Values& v) { PfeilspitzenKurve(t, v.n, v.W % 2 ? -1 : 1, v.L); }},
    {"zackenkurve.qprog", [](const Values& v) { return QStringLiteral("zacken %1 %2").arg(v.n).arg(Num(v.L)); },
     [](TTurtle& t, const Values& v) { ZackenKurve(t, v.n, v.L); }},
};

// Depths from the leaf case up, lengths with long fractions, odd and even angles (the angle
// also picks the curves' turning direction), a start heading that is no multiple of 90.
const Values kValues[] = {
    {0, 300, 45}, {1, 250.5, 30}, {3, 301, 45}, {4, 333.3, 17}, {5, 97.7, 60}, {6, 210, 91},
};

TEST(FigurePrograms, DrawExactlyWhatTheBuiltInFiguresDraw)
{
    for (const FigureProgram& figure : kFigures) {
        const QString procedures = ProceduresOf(QString::fromLatin1(figure.file));
        for (const Values& v : kValues) {
            SCOPED_TRACE(std::string(figure.file) + " n=" + std::to_string(v.n) + " L=" + std::to_string(v.L) +
                         " W=" + std::to_string(v.W));
            Board expected;
            expected.t.Turn(12.5);
            figure.builtIn(expected.t, v);
            Board actual;
            actual.t.Turn(12.5);
            const Ran ran = RunSource(procedures + figure.call(v) + u'\n', actual.t);
            ASSERT_EQ(ran.status, Interpreter::Status::Finished) << ran.error.toStdString();
            EXPECT_TRUE(actual.t.State().SameAs(expected.t.State()));
            EXPECT_EQ(actual.t.MoveCount(), expected.t.MoveCount());
            EXPECT_EQ(actual.t.TurnCount(), expected.t.TurnCount());
            EXPECT_TRUE(actual.canvas.Image() == expected.canvas.Image());
        }
    }
}

// Each shipped program, run as it is, draws what its `Beispiel` line in the window draws.
TEST(FigurePrograms, ShippedProgramsMatchTheirExampleLine)
{
    const struct {
        const char* file;
        const char* beispiel;
    } kShipped[] = {
        {"koch-kurve.qprog", "Beispiel Koch-Kurve 4 300 45"},
        {"hilbert-kurve.qprog", "Beispiel Hilbert-Kurve 5 10 45"},
        {"drachen-kurve.qprog", "Beispiel Drachen-Kurve 12 300 45"},
        {"c-kurve.qprog", "Beispiel C-Kurve 10 5 45"},
        {"binaerbaum.qprog", "Beispiel Binärbaum 7 100 45"},
        {"pythagorasbaum.qprog", "Beispiel Pythagorasbaum 6 60 45"},
        {"pfeilspitzenkurve.qprog", "Beispiel Pfeilspitzenkurve 6 400 45"},
        {"zackenkurve.qprog", "Beispiel Zackenkurve 4 400 45"},
    };
    for (const auto& shipped : kShipped) {
        SCOPED_TRACE(shipped.file);
        QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme/") + QString::fromLatin1(shipped.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        Board program;
        ASSERT_EQ(RunSource(QString::fromUtf8(file.peek(file.size())), program.t).status, Interpreter::Status::Finished);
        // The example line from the program's own start (the lines between its procedures and
        // its last line).
        const QString source = QString::fromUtf8(file.readAll());
        QString start = source.mid(source.lastIndexOf(u"\nende\n") + 6);
        start.chop(start.size() - start.lastIndexOf(u'\n', -2) - 1);
        Board beispiel;
        ASSERT_EQ(RunSource(start + QString::fromUtf8(shipped.beispiel), beispiel.t).status, Interpreter::Status::Finished);
        EXPECT_TRUE(program.t.State().SameAs(beispiel.t.State()));
        EXPECT_EQ(program.t.MoveCount(), beispiel.t.MoveCount());
        EXPECT_TRUE(program.canvas.Image() == beispiel.canvas.Image());
    }
}

}  // namespace
