// The interpreter: evaluation (operators, precedence, functions, extended precision, names),
// the argument rule of calls, run-time errors with their lines, the recursion bound, stopping,
// colours, and stepping through a recursive program.
#include "ProgramSupport.h"

#include <QSet>

#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace {

// The value of `expression` as the main program's variable r (a double, as bound).
std::optional<double> Evaluate(const QString& expression, const QString& before = QString())
{
    Board board;
    const CheckResult checked = CheckProgram(before + QStringLiteral("setze r = ") + expression + u'\n', nullptr);
    if (!checked.Ok()) {
        ADD_FAILURE() << checked.errors.join(u'\n').toStdString();
        return std::nullopt;
    }
    Interpreter run(checked.program, board.t, nullptr);
    if (run.Run() != Interpreter::Status::Finished) {
        ADD_FAILURE() << run.Error().toStdString();
        return std::nullopt;
    }
    const std::vector<Interpreter::FrameView> stack = run.CallStack();
    for (const auto& [name, value] : stack.front().values)
        if (name == QStringLiteral("r"))
            return value;
    return std::nullopt;
}

TEST(Interpreter, EvaluatesOperatorsFunctionsAndPrecedence)
{
    const struct {
        const char* expression;
        double value;
    } kCases[] = {
        {"1 + 2 * 3", 7},
        {"(1 + 2) * 3", 9},
        {"2 - 3 - 4", -5},
        {"8 / 4 / 2", 1},
        {"-2 * 3", -6},
        {"- -2", 2},
        {"7 mod 3", 1},
        {"-7 mod 3", 2},
        {"7 mod -3", -2},
        // A remainder of zero keeps its sign rule out of it: no divisor is added to zero.
        {"6 mod -3", 0},
        {"-6 mod 3", 0},
        {"x mod -3", 0},
        {"12 mod -x", 0},
        {"7,5 mod 2", 1.5},
        {"1,5 + 1.5", 3},
        {"3 = 3", 1},
        {"3 <> 3", 0},
        {"2 <= 2", 1},
        {"2 >= 3", 0},
        {"1 + 1 < 3", 1},
        {"nicht 1 = 2", 1},
        {"1 < 2 und 2 < 1", 0},
        {"0 oder 5", 1},
        {"1 = 1 oder 1 / 0", 1},  // short-circuit: the division never runs
        {"0 und 1 / 0", 0},
        {"wurzel(16)", 4},
        {"sin(30)", 0.5},
        {"cos(60)", 0.5},
        {"sin(390)", 0.5},
        {"abs(-2,5)", 2.5},
        {"runde(2,5)", 2},
        {"runde(3,5)", 4},
        {"runde(-2,5)", -2},
        {"runde(2,51)", 3},
        {"ganz(-2,7)", -2},
        {"ganz(2,7)", 2},
        {"min(3; 4)", 3},
        {"max(3; -4)", 3},
        {"max(min(1;2); wurzel(abs(-9)))", 3},
        // Powers bind above * and the unary minus on their left, and group to the right.
        {"2 ^ 10", 1024},
        {"2 * 3 ^ 2", 18},
        {"-2 ^ 2", -4},
        {"2 ^ -1", 0.5},
        {"2 ^ 3 ^ 2", 512},
        {"x ^ 2", 36},
        {"(x - 4) ^ x", 64},
        {"tan(45)", 1},
        {"arctan(1)", 45},
        {"arctan(-1) * 4 / pi", -180 / 3.14159265358979323846},
        {"pi", 3.14159265358979323846},
        {"2 * pi()", 2 * 3.14159265358979323846},
        // Extended precision inside an expression, one rounding at the binding.
        {"9007199254740992 + 1 - 9007199254740992", 1},
        {"1 / 3", 1.0 / 3},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.expression);
        const std::optional<double> v = Evaluate(QString::fromUtf8(c.expression), QStringLiteral("setze x = 6\n"));
        ASSERT_TRUE(v.has_value());
        EXPECT_DOUBLE_EQ(*v, c.value);
    }
    // √2 stays extended until the value is bound: l / wurzel(2) is the figures' L / √2 rounded once.
    EXPECT_EQ(*Evaluate(QStringLiteral("300 / wurzel(2)")), static_cast<double>(300 / std::sqrt(2.0L)));
    EXPECT_EQ(*Evaluate(QStringLiteral("l / 3"), QStringLiteral("setze l = 333,3\n")),
              static_cast<double>(333.3 / 3.0L));
}

// Every variable of the main program after a run of `source` (which must finish).
std::map<QString, double> VariablesAfter(const QString& source, TTurtle& t)
{
    std::map<QString, double> values;
    const CheckResult checked = CheckProgram(source, nullptr);
    if (!checked.Ok()) {
        ADD_FAILURE() << checked.errors.join(u'\n').toStdString();
        return values;
    }
    Interpreter run(checked.program, t, nullptr);
    if (run.Run() != Interpreter::Status::Finished) {
        ADD_FAILURE() << run.Error().toStdString();
        return values;
    }
    const std::vector<Interpreter::FrameView> stack = run.CallStack();
    for (const auto& [name, value] : stack.front().values)
        if (value)
            values[name] = *value;
    return values;
}

// An operation on a variable and a constant is computed by instructions of its own for each
// place it stands in (a value, a call's argument, a condition, a command) and each kind of
// constant (a double or an extended value, one that needs no test of the double range). Each
// must give what the operation gives in extended precision, rounded once, and a product for a
// command may skip the x87 unit only where it is exact (1/13 · 1179661 is not: rounded twice it
// is one place lower).
TEST(Interpreter, AnOperationGivesTheSameValueWhereverItStands)
{
    const char* const kOperators[] = {"+", "-", "*", "/", "mod", "=", "<>", "<", "<=", ">", ">="};
    const struct {
        const char* text;
        long double value;
    } kVariables[] = {{"7", 7}, {"1 / 13", 1.0L / 13}, {"-2,5", -2.5L}}, kConstants[] = {
        {"3", 3}, {"0,1", 0.1L}, {"1179661", 1179661}, {"(1 / 3)", 1.0L / 3}};
    const auto apply = [](std::string_view op, long double a, long double b) -> long double {
        if (op == "+")
            return a + b;
        if (op == "-")
            return a - b;
        if (op == "*")
            return a * b;
        if (op == "/")
            return a / b;
        if (op == "mod") {
            long double r = std::fmod(a, b);
            return r != 0 && ((r < 0) != (b < 0)) ? r + b : r;
        }
        const bool result = op == "=" ? a == b : op == "<>" ? a != b : op == "<" ? a < b : op == "<=" ? a <= b
                                                                         : op == ">"  ? a > b
                                                                                      : a >= b;
        return result ? 1 : 0;
    };
    for (const auto& x : kVariables) {
        for (const auto& c : kConstants) {
            for (const char* op : kOperators) {
                const QString o = QString::fromUtf8(op), xs = QString::fromUtf8(x.text), cs = QString::fromUtf8(c.text);
                SCOPED_TRACE(("x = " + xs + ", x " + o + " " + cs).toStdString());
                const QString source =
                    QStringLiteral("lerne id a\n  rückgabe a\nende\n"
                                   "setze x = %1\nsetze k = %2\n"
                                   "setze r1 = x %3 %2\nsetze r2 = %2 %3 x\nsetze r3 = x %3 k\n"
                                   "setze r4 = id(x %3 %2)\nsetze r5 = id(%2 %3 x)\n"
                                   "setze r6 = 0\nwenn x %3 %2\n  setze r6 = 1\nende\n"
                                   "setze r7 = 0\nwenn %2 %3 x\n  setze r7 = 1\nende\n"
                                   "Move x %3 %2\nMove %2 %3 x\nTurn x %3 %2\nTurn %2 %3 x\n")
                        .arg(xs, cs, o);
                Board board, reference;
                const std::map<QString, double> v = VariablesAfter(source, board.t);
                const long double xv = static_cast<double>(x.value);
                const double forward = static_cast<double>(apply(op, xv, c.value));
                const double backward = static_cast<double>(apply(op, c.value, xv));
                const double k = static_cast<double>(c.value);
                EXPECT_EQ(v.at(QStringLiteral("r1")), forward);
                EXPECT_EQ(v.at(QStringLiteral("r2")), backward);
                EXPECT_EQ(v.at(QStringLiteral("r3")), static_cast<double>(apply(op, xv, k)));
                EXPECT_EQ(v.at(QStringLiteral("r4")), forward);
                EXPECT_EQ(v.at(QStringLiteral("r5")), backward);
                EXPECT_EQ(v.at(QStringLiteral("r6")), forward != 0 ? 1 : 0);
                EXPECT_EQ(v.at(QStringLiteral("r7")), backward != 0 ? 1 : 0);
                reference.t.Move(forward);
                reference.t.Move(backward);
                reference.t.Turn(forward);
                reference.t.Turn(backward);
                EXPECT_EQ(board.t.GetX(), reference.t.GetX());
                EXPECT_EQ(board.t.GetHeading(), reference.t.GetHeading());
            }
        }
    }
    // runde, ganz and abs of a variable (as a value and straight in a command), signs of zero included.
    for (const double x : {2.5, 3.5, -2.5, -0.5, 0.5, -0.0, 2.7, -2.7, 0x1p52 + 1, -0x1p53}) {
        SCOPED_TRACE(x);
        for (const auto& [name, expected] : {std::pair{"runde", std::rint(x)}, std::pair{"ganz", std::trunc(x)},
                                             std::pair{"abs", std::fabs(x)}}) {
            Board board, reference;
            const std::map<QString, double> v = VariablesAfter(
                QStringLiteral("setze x = %1 * 1\nsetze r = %2(x)\nMove %2(x)\nTurn %2(x)\n")
                    .arg(x == 0 && std::signbit(x) ? QStringLiteral("-0") : QString::number(x, 'g', 17).replace(u'.', u','),
                         QString::fromUtf8(name)),
                board.t);
            EXPECT_EQ(v.at(QStringLiteral("r")), expected) << name;
            EXPECT_EQ(std::signbit(v.at(QStringLiteral("r"))), std::signbit(expected)) << name;
            reference.t.Move(expected);
            reference.t.Turn(expected);
            EXPECT_EQ(board.t.GetX(), reference.t.GetX()) << name;
            EXPECT_EQ(board.t.GetHeading(), reference.t.GetHeading()) << name;
        }
    }
}

// Loops run exactly their rounds: `wiederhole` its count (none for 0 or less), `solange` while
// its condition holds, nested loops their product, and `stopp` leaves a loop with its procedure.
TEST(Interpreter, LoopsRunExactlyTheirRounds)
{
    const struct {
        const char* source;
        double rounds;
    } kCases[] = {
        {"wiederhole 3\n  setze r = r + 1\nende", 3},
        {"wiederhole 1\n  setze r = r + 1\nende", 1},
        {"wiederhole 0\n  setze r = r + 1\nende", 0},
        {"wiederhole -2\n  setze r = r + 1\nende", 0},
        {"setze i = 0\nsolange i < 4\n  setze i = i + 1\n  setze r = r + 1\nende", 4},
        {"wiederhole 3\n  wiederhole 5\n    setze r = r + 1\n  ende\nende", 15},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        Board board;
        const QString source = QStringLiteral("setze r = 0\n") + QString::fromUtf8(c.source) + u'\n';
        EXPECT_EQ(VariablesAfter(source, board.t).at(QStringLiteral("r")), c.rounds);
    }
    // In a procedure, `stopp` ends the loop and the procedure at once.
    Board board;
    VariablesAfter(QStringLiteral("lerne f n\n  setze k = 0\n  wiederhole 10\n    wenn k = n\n      stopp\n"
                                  "    ende\n    setze k = k + 1\n    Move 1\n  ende\n  Move 100\nende\nf 2\n"),
                   board.t);
    EXPECT_EQ(board.t.MoveCount(), 2u);
}

TEST(Interpreter, NamesAreCaseInsensitiveAndMayHoldUmlauts)
{
    EXPECT_EQ(*Evaluate(QStringLiteral("LÄNGE * Größe"), QStringLiteral("setze länge = 3\nsetze GRÖSSE = 1\nsetze größe = 2\n")), 6);
    EXPECT_EQ(*Evaluate(QStringLiteral("doppelt(4)"),
                        QStringLiteral("lerne Doppelt x\n  RÜCKGABE X * 2\nEnde\n")),
              8);
}

TEST(Interpreter, MinusWithSpaceBeforeAndNoneAfterStartsANewArgument)
{
    const QString proc = QStringLiteral("lerne p a b\n  Move a\n  Turn b\nende\n");
    const struct {
        const char* call;
        int values;  // -1: two values, run and check the turtle
        double moved;
        double heading;
    } kCases[] = {
        {"p 10 -1", -1, 10, 359},
        {"p 10 - 1", 1, 0, 0},
        {"p 10-1", 1, 0, 0},
        {"p 10 -(1)", -1, 10, 359},
        {"p (10) (1)", -1, 10, 1},
        {"p -10 -1", -1, -10, 359},
        {"p 10 - -1", 1, 0, 0},
        {"p 2*3 -1*2", -1, 6, 358},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.call);
        const QString source = proc + QString::fromUtf8(c.call) + u'\n';
        if (c.values >= 0) {
            const QStringList errors = CheckProgram(source, nullptr).errors;
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors.front().contains(QStringLiteral("»p« erwartet 2 Werte, bekommt %1: ").arg(c.values)))
                << errors.front().toStdString();
            continue;
        }
        Board board;
        ASSERT_EQ(RunSource(source, board.t).status, Interpreter::Status::Finished);
        EXPECT_DOUBLE_EQ(board.t.GetX() - board.t.OriginX(), c.moved);
        EXPECT_DOUBLE_EQ(board.t.GetHeading(), c.heading);
    }
}

TEST(Interpreter, RunTimeErrorsStopAtTheirLineAndKeepTheDrawing)
{
    const struct {
        const char* statement;
        const char* message;
    } kCases[] = {
        {"Move 1 / 0", "Zeile 2: Division durch null."},
        {"Move 5 mod 0", "Zeile 2: Division durch null (mod 0)."},
        {"Kreis 2,5", "Zeile 2: »Kreis« braucht eine ganze Zahl, nicht 2,5."},
        {"Move wurzel(-4)", "Zeile 2: Die Wurzel einer negativen Zahl (-4) gibt es nicht."},
        {"Stiftfarbe 300 0 0", "Zeile 2: Ein Farbwert liegt zwischen 0 und 255, nicht bei 300."},
        {"wiederhole 2,5\nende", "Zeile 2: »wiederhole« braucht eine ganze Zahl, nicht 2,5."},
        {"wenn 0\n  setze y = 1\nende\nMove y", "Zeile 5: »y« hat noch keinen Wert."},
        // A variable or a constant with one operation, straight in a command or a condition:
        {"wenn 0\n  setze y = 1\nende\nTurn 2 * y", "Zeile 5: »y« hat noch keinen Wert."},
        {"setze n = 1\nMove n / 0", "Zeile 3: Division durch null."},
        {"setze n = 0\nwenn 1 / n\n  Move 5\nende", "Zeile 3: Division durch null."},
        {"setze n = 0\nsolange n mod n\n  Move 5\nende", "Zeile 3: Division durch null (mod 0)."},
        {"setze n = 1\nwenn n / 0\n  Move 5\nende", "Zeile 3: Division durch null."},
        {"Beispiel Koch-Kurve 2,5 300 45", "Zeile 2: Die Tiefe von »Beispiel« muss eine ganze Zahl sein, nicht 2,5."},
        {"setze s = 0\nfür i von 1 bis 3 schritt s\nende", "Zeile 3: Der Schritt ist 0: die Schleife käme nie an ihr Ende."},
        {"Move (-8) ^ 0,5", "Zeile 2: -8 ^ 0,5 hat keinen Wert."},
        {"Move zufall(1,5; 3)", "Zeile 2: »zufall« braucht ganze Zahlen, nicht 1,5."},
        {"zufallsstart 0,5", "Zeile 2: »zufallsstart« braucht eine ganze Zahl, nicht 0,5."},
        {"schreibe 1 10^400", "Zeile 2: Der Wert für »schreibe« ist zu groß."},
        {"Text \"x\" -(10^400)", "Zeile 2: Der Wert für »Text« ist zu groß."},
        {"Kreis 10^400", "Zeile 2: »Kreis« braucht eine ganze Zahl, nicht 1e+400."},
        {"Beispiel Koch-Kurve 10001 300 45", "Zeile 2: Rekursionstiefe 10001 ist zu groß (höchstens 10000)."},
        {"Move 1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "000000000000000",
         "Zeile 2: Der Wert für »Move« ist zu groß."},
        {"lerne f\n  Move 1\nende\nsetze x = f()", "Zeile 5: »f« liefert keinen Wert (es fehlt »rückgabe«)."},
        // 10^400 is a number of the evaluation, not of a variable or a parameter.
        {"setze x = 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 * 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "Zeile 2: Der Wert für »x« ist zu groß."},
        {"lerne f a\n  Move a\nende\nf 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000 * 100000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000", "Zeile 5: Der Wert für »a« von »f« ist zu groß."},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        Board board;
        const QString source = QStringLiteral("Move 10\n") + QString::fromUtf8(c.statement) + QStringLiteral("\nMove 20\n");
        const CheckResult checked = CheckProgram(source, &BuiltInFigures());
        if (!checked.Ok()) {
            EXPECT_EQ(checked.errors.join(u'\n').toStdString().substr(0, 7), std::string(c.message).substr(0, 7));
            EXPECT_NE(checked.errors.front().indexOf(QString::fromUtf8(c.message).mid(9)), -1)
                << checked.errors.front().toStdString();
            continue;
        }
        Interpreter run(checked.program, board.t, &BuiltInFigures());
        EXPECT_EQ(run.Run(), Interpreter::Status::Failed);
        EXPECT_EQ(run.Error().toStdString(), c.message);
        EXPECT_EQ(board.t.MoveCount(), 1u);  // the first Move stays, the last never runs
        EXPECT_EQ(board.canvas.Image().pixel(board.t.OriginX() + 5, board.t.OriginY()), qRgb(0, 0, 0));
    }
    // An argument of one operation with a constant is tested for the range of a double unless
    // the operation cannot leave it (10^308 · 2 can, 10^308 · 0,5 cannot).
    const QString big = QStringLiteral("1") + QString(308, u'0');
    for (const char* argument : {"x * 2", "2 * x", "x / 0,5", "x / (1 / 3)", "x + x", "x * (7 / 3)"}) {
        SCOPED_TRACE(argument);
        Board board;
        const Ran ran = RunSource(QStringLiteral("lerne f a\n  Move a\nende\nsetze x = %1\nf %2\n").arg(big, QString::fromUtf8(argument)),
                                  board.t);
        EXPECT_EQ(ran.status, Interpreter::Status::Failed);
        EXPECT_EQ(ran.error, QStringLiteral("Zeile 5: Der Wert für »a« von »f« ist zu groß."));
    }
    // A call computes all its arguments first, then ticks and checks its depth, and only then
    // refuses an argument beyond a double: an error of a later argument comes first.
    const struct {
        QString source;
        const char* message;
    } kOrder[] = {
        {QStringLiteral("lerne f a b\n  Move a\nende\nsetze x = %1\nsetze z = 0\nf x * 10 1 / z\n").arg(big),
         "Zeile 6: Division durch null."},
        {QStringLiteral("lerne f a b\n  rückgabe a\nende\nsetze x = %1\nsetze r = f(x * 10; q)\nsetze q = 1\n").arg(big),
         "Zeile 5: »q« hat noch keinen Wert."},
        {QStringLiteral("lerne f a b\n  Move a\nende\nsetze x = %1\nf x * 10 x * 20\n").arg(big),
         "Zeile 5: Der Wert für »a« von »f« ist zu groß."},
    };
    for (const auto& c : kOrder) {
        SCOPED_TRACE(c.source.toStdString());
        Board board;
        EXPECT_EQ(RunSource(c.source, board.t).error.toStdString(), c.message);
    }
    // A command's product of a variable and a constant beyond a double is refused, also where the
    // product itself would be exact (2^1023 · 2).
    for (const auto& [statement, word] : {std::pair{"Move x * 2", "Move"}, std::pair{"Turn x * 4", "Turn"},
                                          std::pair{"Move 2 * x", "Move"}}) {
        SCOPED_TRACE(statement);
        Board board;
        const Ran ran = RunSource(QStringLiteral("setze x = 2\nwiederhole 1022\n  setze x = x * 2\nende\n%1\n")
                                      .arg(QString::fromUtf8(statement)),
                                  board.t);
        EXPECT_EQ(ran.error, QStringLiteral("Zeile 5: Der Wert für »%1« ist zu groß.").arg(QString::fromUtf8(word)));
        EXPECT_EQ(board.t.MoveCount() + board.t.TurnCount(), 0u);
    }
    for (const char* argument : {"x * 0,5", "x / 2", "x - 1", "0,5 * x", "x * (1 / 3)"}) {
        SCOPED_TRACE(argument);
        Board board;
        EXPECT_EQ(RunSource(QStringLiteral("lerne f a\n  PenUp\n  Move a\nende\nsetze x = %1\nf %2\n").arg(big, QString::fromUtf8(argument)),
                            board.t)
                      .status,
                  Interpreter::Status::Finished);
    }
}

TEST(Interpreter, EndlessRecursionEndsWithTheDepthMessageNotACrash)
{
    Board board;
    const Ran ran = RunSource(QStringLiteral("lerne f n\n  Move 1\n  Turn 1\n  f n+1\nende\nf 0\n"), board.t);
    EXPECT_EQ(ran.status, Interpreter::Status::Failed);
    EXPECT_EQ(ran.error, QStringLiteral("Zeile 4: Rekursion zu tief: »f« ist 10 000 Aufrufe tief. Fehlt eine Abbruchbedingung?"));
    EXPECT_EQ(board.t.MoveCount(), 10000u);

    // The call stack at the refused call: every frame with its value, also where the frames'
    // slots moved as the recursion grew.
    {
        const CheckResult checked = CheckProgram(QStringLiteral("lerne f n\n  f n+1\nende\nf 0\n"), nullptr);
        Board endless;
        Interpreter run(checked.program, endless.t, nullptr);
        EXPECT_EQ(run.Run(), Interpreter::Status::Failed);
        EXPECT_EQ(run.Depth(), kMaxCallDepth);
        EXPECT_EQ(run.DeepestDepth(), kMaxCallDepth);
        EXPECT_EQ(run.Calls(), static_cast<std::uint64_t>(kMaxCallDepth));
        const std::vector<Interpreter::FrameView> stack = run.CallStack();
        ASSERT_EQ(stack.size(), static_cast<std::size_t>(kMaxCallDepth) + 1);
        for (std::size_t k = 1; k < stack.size(); k += 997)
            EXPECT_EQ(stack[k].values.front().second, static_cast<double>(k - 1)) << k;
        EXPECT_EQ(stack.back().values.front().second, kMaxCallDepth - 1);
        EXPECT_EQ(stack.back().line, 2);
    }

    // The depth is refused before an argument that no longer fits a double (n · 1,7978·10^304
    // leaves the doubles at n = 10 000), with arguments bound directly and from the stack.
    for (const char* tail : {"", " + 0 * x"}) {
        SCOPED_TRACE(tail);
        Board board;
        const Ran ran = RunSource(QStringLiteral("lerne r n x\n  r n + 1 n * 17978%1%2\nende\nr 1 1\n")
                                      .arg(QString(300, u'0'), QString::fromUtf8(tail)),
                                  board.t);
        EXPECT_EQ(ran.error,
                  QStringLiteral("Zeile 2: Rekursion zu tief: »r« ist 10 000 Aufrufe tief. Fehlt eine Abbruchbedingung?"));
    }

    // Exactly kMaxCallDepth calls may be active; one more is refused.
    const QString countdown = QStringLiteral("lerne g n\n  wenn n > 0\n    g n-1\n  ende\nende\ng %1\n");
    Board deep;
    EXPECT_EQ(RunSource(countdown.arg(kMaxCallDepth - 1), deep.t).status, Interpreter::Status::Finished);
    EXPECT_EQ(RunSource(countdown.arg(kMaxCallDepth), deep.t).status, Interpreter::Status::Failed);

    // Recursion inside an expression holds its pending values across the frames.
    EXPECT_EQ(*Evaluate(QStringLiteral("summe(5000)"),
                        QStringLiteral("lerne summe n\n  wenn n = 0\n    rückgabe 0\n  ende\n  rückgabe n + summe(n-1)\nende\n")),
              5000.0 * 5001 / 2);
}

// A failed run's innermost frame stands at the error's line, whether it ran or was stepped
// (a run returns straight from the jump to a procedure's end).
TEST(Interpreter, AFailedRunsCallStackEndsAtTheErrorLine)
{
    const CheckResult checked = CheckProgram(
        QStringLiteral("lerne f a\n  wenn a > 0\n    setze q = 2\n  sonst\n    rückgabe 1\n  ende\nende\nsetze y = f(1)\n"),
        nullptr);
    ASSERT_TRUE(checked.Ok());
    for (const bool stepped : {false, true}) {
        SCOPED_TRACE(stepped);
        Board board;
        Interpreter run(checked.program, board.t, nullptr);
        while (run.State() == Interpreter::Status::Paused)
            stepped ? run.Step() : run.Run();
        ASSERT_EQ(run.State(), Interpreter::Status::Failed);
        EXPECT_EQ(run.ErrorLine(), 7);
        const std::vector<Interpreter::FrameView> stack = run.CallStack();
        ASSERT_EQ(stack.size(), 2u);
        EXPECT_EQ(stack.back().line, 7);
        EXPECT_EQ(stack.front().line, 8);
    }
}

TEST(Interpreter, StopRequestEndsLoopsThatDrawAndLoopsThatDoNot)
{
    for (const char* source : {"solange 1 = 1\nende\n", "wiederhole 1000000000\n  Move 1\n  Turn 1\nende\n",
                               "lerne f\n  f\nende\nwiederhole 100000000\n  setze x = 1\nende\n"}) {
        SCOPED_TRACE(source);
        Board board;
        StopHost host(3);
        board.t.SetHost(&host);
        EXPECT_EQ(RunSource(QString::fromUtf8(source), board.t).status, Interpreter::Status::Stopped);
        EXPECT_EQ(host.polls, 3);
        EXPECT_LT(board.t.MoveCount(), 1000u);
    }
}

TEST(Interpreter, ColoursApplyDuringTheRunAndThePenIsPutBackAfterIt)
{
    Board board;
    ASSERT_EQ(RunSource(QStringLiteral("Stiftfarbe rot\nMove 50\nStiftfarbe 0 0 255\nMove 50\n"
                                       "Füllfarbe gelb\nKreis 10 gefüllt\n"),
                        board.t)
                  .status,
              Interpreter::Status::Finished);
    const QImage& image = board.canvas.Image();
    const int y = board.t.OriginY();
    EXPECT_EQ(image.pixel(board.t.OriginX() + 20, y), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(board.t.OriginX() + 70, y), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(board.t.OriginX() + 100, y + 4), qRgb(255, 255, 0));  // inside the circle
    EXPECT_EQ(board.t.GetPenColor(), clBlack);

    // Without colours, a circle is filled blue as the button fills it, with a black outline.
    Board plain;
    ASSERT_EQ(RunSource(QStringLiteral("Kreis 10 gefüllt\n"), plain.t).status, Interpreter::Status::Finished);
    EXPECT_EQ(plain.canvas.Image().pixel(plain.t.OriginX(), plain.t.OriginY() + 4), qRgb(0, 0, 255));
}

// A small recursive program stepped through: the lines, the depths and the frames' values.
TEST(Interpreter, StepsIntoOverAndOutOfCalls)
{
    const QString source = QStringLiteral(
        "lerne f n\n"      // 1
        "  wenn n > 0\n"   // 2
        "    f n-1\n"      // 3
        "    Move n\n"     // 4
        "  ende\n"         // 5
        "ende\n"           // 6
        "f 2\n"            // 7
        "Turn 90\n");      // 8
    const CheckResult checked = CheckProgram(source, nullptr);
    ASSERT_TRUE(checked.Ok());

    const auto lines = [&](auto step) {
        Board board;
        Interpreter run(checked.program, board.t, nullptr);
        std::vector<int> seen{run.CurrentLine()};
        while (step(run) == Interpreter::Status::Paused)
            seen.push_back(run.CurrentLine());
        EXPECT_EQ(run.State(), Interpreter::Status::Finished);
        EXPECT_DOUBLE_EQ(board.t.GetHeading(), 90);
        EXPECT_EQ(board.t.MoveCount(), 2u);
        return seen;
    };
    EXPECT_EQ(lines([](Interpreter& r) { return r.Step(); }), (std::vector<int>{7, 2, 3, 2, 3, 2, 6, 4, 6, 4, 6, 8}));
    EXPECT_EQ(lines([](Interpreter& r) { return r.StepOver(); }), (std::vector<int>{7, 8}));
    EXPECT_EQ(lines([](Interpreter& r) { return r.StepOut(); }), (std::vector<int>{7}));

    Board board;
    Interpreter run(checked.program, board.t, nullptr);
    run.Step();  // 2, in f 2
    run.Step();  // 3
    run.Step();  // 2, in f 1
    run.Step();  // 3
    ASSERT_EQ(run.Depth(), 2);
    const std::vector<Interpreter::FrameView> stack = run.CallStack();
    ASSERT_EQ(stack.size(), 3u);
    EXPECT_EQ(stack[0].procedure, QStringLiteral("Hauptprogramm"));
    EXPECT_EQ(stack[0].line, 7);
    EXPECT_EQ(stack[1].line, 3);
    EXPECT_EQ(stack[2].line, 3);
    ASSERT_EQ(stack[2].values.size(), 1u);
    EXPECT_EQ(stack[2].values[0].first, QStringLiteral("n"));
    EXPECT_EQ(stack[2].values[0].second, 1.0);
    EXPECT_EQ(stack[1].values[0].second, 2.0);

    EXPECT_EQ(run.StepOver(), Interpreter::Status::Paused);  // over f 0, on to Move n of f 1
    EXPECT_EQ(run.CurrentLine(), 4);
    EXPECT_EQ(run.Depth(), 2);
    EXPECT_EQ(run.StepOut(), Interpreter::Status::Paused);  // back in f 2, at its Move
    EXPECT_EQ(run.CurrentLine(), 4);
    EXPECT_EQ(run.Depth(), 1);
    EXPECT_EQ(run.StepOut(), Interpreter::Status::Paused);
    EXPECT_EQ(run.CurrentLine(), 8);
    EXPECT_EQ(run.Run(), Interpreter::Status::Finished);
}

TEST(Interpreter, TextAndCircleStandWhereTheButtonsPutThem)
{
    Board board;
    ASSERT_EQ(RunSource(QStringLiteral("PenUp\nMoveTo 10,4 -20,6\nText Hallo # kein Kommentar\n"), board.t).status,
              Interpreter::Status::Finished);
    // The text's cell starts at the rounded position, where the turtle then stands.
    EXPECT_EQ(board.t.GetX(), board.t.OriginX() + 10);
    EXPECT_EQ(board.t.GetY(), board.t.OriginY() + 21);
    EXPECT_NE(board.canvas.Image().copy(board.t.OriginX() + 10, board.t.OriginY() + 21, 120, 14),
              QImage(120, 14, board.canvas.Image().format()));
}

}  // namespace

namespace {

// A call's arguments go to the parameters in the call's order, whichever slots of the caller
// they come from: here y (the caller's second slot) is the first argument.
TEST(Interpreter, ArgumentsBindInTheCallsOrderNotTheirSlotsOrder)
{
    const struct {
        const char* call;
        double moved;
        double heading;
    } kCases[] = {
        {"f y x", 90, 10},          // two variables, each as it is
        {"f x y", 10, 90},
        {"f y + 0 x * 1", 90, 10},  // each with one operation on a constant
        {"f 2 * y x - 0", 180, 10},
        {"f y 5", 90, 5},           // a variable and a constant
        {"f (y) (x) + 0 * f2(1)", 90, 10},  // through the value stack (a call among the arguments)
        {"f f2(y) x", 90, 10},      // a call's value on the stack first, a variable after it
        {"f y f2(x)", 90, 10},      // a variable first, a call's value after it
        {"f f2(y) + x - 10 runde(x)", 90, 10},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.call);
        Board board;
        const Ran ran = RunSource(QStringLiteral("lerne f a b\n  Move a\n  Turn b\nende\nlerne f2 q\n  rückgabe q\nende\n"
                                                 "setze x = 10\nsetze y = 90\n") +
                                      QString::fromUtf8(c.call) + u'\n',
                                  board.t);
        ASSERT_EQ(ran.status, Interpreter::Status::Finished) << ran.error.toStdString();
        EXPECT_DOUBLE_EQ(board.t.GetX() - board.t.OriginX(), c.moved);
        EXPECT_DOUBLE_EQ(board.t.GetHeading(), c.heading);
    }
}

// The largest double is 2^1024 - 2^971; halfway from it to 2^1024 a value rounds to even, which
// is 2^1024: infinite. So the midpoint itself is refused, and a value just below it is bound
// as the largest double, wherever a value becomes a double.
TEST(Interpreter, TheMidpointBeyondTheLargestDoubleIsRefused)
{
    const long double midpoint = std::ldexp(1.0L, 1024) - std::ldexp(1.0L, 970);
    const long double below = midpoint - std::ldexp(1.0L, 960);
    const auto digits = [](long double v) {
        char text[400];
        std::snprintf(text, sizeof text, "%.0Lf", v);  // whole numbers print exactly
        return QString::fromLatin1(text);
    };
    const struct {
        const char* statement;  // %1: the value
        const char* refused;    // the message for the midpoint
    } kPlaces[] = {
        {"setze x = %1", "Der Wert für »x« ist zu groß."},
        {"setze x = 1 * %1", "Der Wert für »x« ist zu groß."},
        {"Move %1", "Der Wert für »Move« ist zu groß."},
        {"Move %1 + 0 * e", "Der Wert für »Move« ist zu groß."},
        {"f %1", "Der Wert für »a« von »f« ist zu groß."},
        {"f %1 + 0 * e", "Der Wert für »a« von »f« ist zu groß."},
    };
    for (const auto& place : kPlaces) {
        for (const bool atMidpoint : {true, false}) {
            SCOPED_TRACE(std::string(place.statement) + (atMidpoint ? " (midpoint)" : " (below)"));
            Board board;
            const QString source = QStringLiteral("lerne f a\n  setze x = a\nende\nsetze e = 1\nPenUp\n") +
                                   QString::fromUtf8(place.statement).arg(digits(atMidpoint ? midpoint : below)) + u'\n';
            const Ran ran = RunSource(source, board.t);
            if (atMidpoint) {
                EXPECT_EQ(ran.status, Interpreter::Status::Failed);
                EXPECT_EQ(ran.error, QStringLiteral("Zeile 6: ") + QString::fromUtf8(place.refused));
            } else {
                EXPECT_EQ(ran.status, Interpreter::Status::Finished) << ran.error.toStdString();
            }
        }
    }
    EXPECT_EQ(*Evaluate(digits(below)), std::numeric_limits<double>::max());
}

// A colour's values are rounded to the nearest whole number (half to even), not cut off.
TEST(Interpreter, ColourValuesAreRoundedNotTruncated)
{
    const struct {
        const char* values;
        QRgb pixel;
    } kCases[] = {
        {"0 0 127,6", qRgb(0, 0, 128)},
        {"0,5 1,5 254,5", qRgb(0, 2, 254)},
        {"99,49 0 255", qRgb(99, 0, 255)},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.values);
        Board board;
        ASSERT_EQ(RunSource(QStringLiteral("Stiftfarbe %1\nMove 50\n").arg(QString::fromUtf8(c.values)), board.t).status,
                  Interpreter::Status::Finished);
        EXPECT_EQ(board.canvas.Image().pixel(board.t.OriginX() + 20, board.t.OriginY()), c.pixel);
    }
}

// Stepping stops only on statements that run: after a `wenn` branch the next stop is the
// statement after its `ende` (never `sonst`, which would read as if the other branch ran); a
// loop shows its head before each round and its `ende` after it, and a program that begins
// with a loop does not stop twice on its first line.
TEST(Interpreter, SteppingStopsOnlyOnStatementsThatRun)
{
    const QString ifElse = QStringLiteral(
        "setze n = %1\n"  // 1
        "wenn n > 0\n"    // 2
        "  Move 10\n"     // 3
        "  Turn 5\n"      // 4
        "sonst\n"         // 5
        "  Move 20\n"     // 6
        "ende\n"          // 7
        "Turn 90\n");     // 8
    const QString inProcedure = QStringLiteral(
        "lerne f n\n"     // 1
        "  wenn n > 0\n"  // 2
        "    Move 10\n"   // 3
        "  sonst\n"       // 4
        "    Move 20\n"   // 5
        "  ende\n"        // 6
        "ende\n"          // 7
        "f %1\n"          // 8
        "Turn 90\n");     // 9
    const struct {
        QString source;
        std::vector<int> lines;
    } kCases[] = {
        {ifElse.arg(1), {1, 2, 3, 4, 8}},
        {ifElse.arg(0), {1, 2, 6, 8}},
        {inProcedure.arg(1), {8, 2, 3, 7, 9}},
        {inProcedure.arg(0), {8, 2, 5, 7, 9}},
        {QStringLiteral("wiederhole 2\n  Move 1\n  Turn 1\nende\nTurn 90\n"), {1, 2, 3, 4, 1, 2, 3, 4, 1, 5}},
        {QStringLiteral("setze i = 0\nsolange i < 2\n  setze i = i + 1\nende\nTurn 90\n"), {1, 2, 3, 4, 2, 3, 4, 2, 5}},
        {QStringLiteral("wiederhole 2\n  wenn 1 = 1\n    Move 1\n  sonst\n    Move 2\n  ende\nende\nTurn 90\n"),
         {1, 2, 3, 7, 1, 2, 3, 7, 1, 8}},
        // A für loop stops at its head each round; a `sonst wenn` at its test only when the
        // branches before did not run.
        {QStringLiteral("für i von 1 bis 2\n  Move i\nende\nTurn 90\n"), {1, 2, 3, 1, 2, 3, 1, 4}},
        {QStringLiteral("setze n = %1\nwenn n = 1\n  Move 1\nsonst wenn n = 2\n  Move 2\nsonst\n  Move 3\nende\nTurn 9\n").arg(1),
         {1, 2, 3, 9}},
        {QStringLiteral("setze n = %1\nwenn n = 1\n  Move 1\nsonst wenn n = 2\n  Move 2\nsonst\n  Move 3\nende\nTurn 9\n").arg(2),
         {1, 2, 4, 5, 9}},
        {QStringLiteral("setze n = %1\nwenn n = 1\n  Move 1\nsonst wenn n = 2\n  Move 2\nsonst\n  Move 3\nende\nTurn 9\n").arg(3),
         {1, 2, 4, 7, 9}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source.toStdString());
        const CheckResult checked = CheckProgram(c.source, nullptr);
        ASSERT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
        Board board;
        Interpreter run(checked.program, board.t, nullptr);
        std::vector<int> seen{run.CurrentLine()};
        while (run.Step() == Interpreter::Status::Paused)
            seen.push_back(run.CurrentLine());
        EXPECT_EQ(run.State(), Interpreter::Status::Finished);
        EXPECT_EQ(seen, c.lines);
    }
}

// The lines `source` writes with `schreibe`, run from the start value `seed`.
QStringList WrittenLines(const QString& source, std::int64_t seed = 0)
{
    Board board;
    const CheckResult checked = CheckProgram(source, nullptr);
    EXPECT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
    Interpreter run(checked.program, board.t, nullptr);
    run.SetRandomSeed(seed);
    QStringList lines;
    run.SetOutput([&lines](const QString& line) { lines << line; });
    EXPECT_EQ(run.Run(), Interpreter::Status::Finished) << run.Error().toStdString();
    return lines;
}

TEST(Interpreter, LessonWordsWriteCountAndChoose)
{
    const struct {
        const char* source;
        QStringList lines;
    } kCases[] = {
        // Texts and values joined by one space, numbers written with a decimal comma.
        {"lerne fak n\n  wenn n <= 1\n    rückgabe 1\n  ende\n  rückgabe n * fak(n - 1)\nende\n"
         "schreibe \"5! =\" fak(5)",
         {"5! = 120"}},
        {"schreibe 1 / 4 -0 \"# kein Kommentar\" 2 -1  # ein Kommentar", {"0,25 0 # kein Kommentar 2 -1"}},
        {"schreibe", {""}},
        // Without an exponent, which the language cannot read, as far as 15 digits carry.
        {"schreibe 2432902008176640000 0,000001 10^16 1 / 3 10^25",
         {"2432902008176640000 0,000001 10000000000000000 0,333333333333333 1e+25"}},
        // The end is included; the count is fixed when the loop starts.
        {"für i von 1 bis 3\n  schreibe i\nende", {"1", "2", "3"}},
        {"für i von 3 bis 1\n  schreibe i\nende\nschreibe \"danach\"", {"danach"}},
        {"für i von 1 bis 0 schritt -0,5\n  schreibe i\nende", {"1", "0,5", "0"}},
        {"für i von 0 bis 0,3 schritt 0,1\n  schreibe i\nende", {"0", "0,1", "0,2", "0,3"}},
        {"setze b = 2\nfür i von 1 bis b\n  setze b = 10\n  schreibe i b\nende", {"1 10", "2 10"}},
        {"für i von 1 bis 2\n  für j von i bis 2\n    schreibe i j\n  ende\nende", {"1 1", "1 2", "2 2"}},
        {"lerne f n\n  für k von 1 bis n\n    schreibe k\n  ende\nende\nf 2", {"1", "2"}},
        // Each `sonst wenn` is tested only where the tests before it failed.
        {"für n von 1 bis 4\n  wenn n = 1\n    schreibe \"eins\"\n  sonst wenn n = 2\n    schreibe \"zwei\"\n"
         "  sonst wenn n < 4\n    schreibe \"drei\"\n  sonst\n    schreibe \"mehr\"\n  ende\nende",
         {"eins", "zwei", "drei", "mehr"}},
        {"wenn 0\n  schreibe 1\nsonst wenn 0\n  schreibe 2\nende\nschreibe 3", {"3"}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(WrittenLines(QString::fromUtf8(c.source)), c.lines);
    }
}

// zufall draws whole numbers from A to B (in either order), the same ones from the same start
// value whether the host sets it or the program does, other ones from another.
TEST(Interpreter, RandomNumbersStayInTheirRangeAndFollowTheirStartValue)
{
    const QString draw = QStringLiteral("wiederhole 200\n  schreibe zufall(-2; 3) zufall(5; 5) zufall(9; 7)\nende\n");
    const QStringList lines = WrittenLines(draw, 7);
    QSet<QString> seen;
    for (const QString& line : lines) {
        const QStringList values = line.split(u' ');
        ASSERT_EQ(values.size(), 3);
        EXPECT_TRUE(values[0].toInt() >= -2 && values[0].toInt() <= 3) << line.toStdString();
        EXPECT_EQ(values[1], QStringLiteral("5"));
        EXPECT_TRUE(values[2].toInt() >= 7 && values[2].toInt() <= 9) << line.toStdString();
        seen.insert(values[0]);
    }
    EXPECT_EQ(seen.size(), 6);  // every number of the range comes up
    EXPECT_EQ(WrittenLines(QStringLiteral("zufallsstart 7\n") + draw, 12345), lines);
    EXPECT_NE(WrittenLines(draw, 8), lines);
    // The numbers are the same on every machine and build: the generator is our own.
    EXPECT_EQ(WrittenLines(QStringLiteral("zufallsstart 1\nschreibe zufall(1; 1000000) zufall(1; 1000000)\n")),
              WrittenLines(QStringLiteral("schreibe zufall(1; 1000000) zufall(1; 1000000)\n"), 1));
}

}  // namespace

// A code that names no instruction (a program not made by the checker, or memory gone bad) ends
// the run with an error at its line, in both ways of running, and draws nothing after it.
TEST(Interpreter, ACodeThatNamesNoInstructionFailsTheRun)
{
    const CheckResult checked = CheckProgram(QStringLiteral("Move 10\nMove 20\nMove 30\n"), nullptr);
    ASSERT_TRUE(checked.Ok());
    for (const bool stepping : {false, true}) {
        for (const int byte : {static_cast<int>(kInstructionCount), 255}) {
            SCOPED_TRACE(byte);
            Program program = checked.program;
            for (Instruction& in : program.code)
                if (in.line == 2)
                    in.op = static_cast<Op>(byte);
            Board board;
            Interpreter run(program, board.t, nullptr);
            Interpreter::Status status = Interpreter::Status::Paused;
            while (status == Interpreter::Status::Paused)
                status = stepping ? run.Step() : run.Run();
            EXPECT_EQ(status, Interpreter::Status::Failed);
            EXPECT_EQ(run.ErrorLine(), 2);
            EXPECT_TRUE(run.Error().contains(QStringLiteral("unbekannt"))) << run.Error().toStdString();
            Board reference;
            reference.t.Move(10);
            EXPECT_EQ(board.t.GetX(), reference.t.GetX());
        }
    }
}
