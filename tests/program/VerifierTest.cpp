// The verifier: every program the checker makes is sound (the examples and programs of every
// kind of statement), and a program broken in one place is refused with that place.
#include "ProgramSupport.h"
#include "ProgramVerifier.h"

#include <QDir>

#include <functional>

namespace {

// Compiles sources with the checker and hands the resulting programs to the verifier, whose answer
// is a text: empty for a sound program, otherwise a message naming the problem. One test sweeps a
// hand-written source and the shipped examples, another pins the computed stack depth, and the
// last damages copies of a sound program and looks for the matching message. Checking and
// verifying must use the same figure catalog, because the verifier is told only how many figures
// there are.
int Figures()
{
    // The count is also the first index outside the catalog, which the broken `Beispiel` case uses
    // as its operand.
    return static_cast<int>(BuiltInFigures().Names().size());
}

// The expectation here is not fatal: a source with errors marks the test as failed, and its
// program is still returned to the caller.
Program Checked(const QString& source)
{
    CheckResult checked = CheckProgram(source, &BuiltInFigures());
    EXPECT_TRUE(checked.Ok()) << checked.errors.join(u'\n').toStdString();
    return std::move(checked.program);
}

// The broken cases look up the first instruction of a given opcode in this program, so removing or
// reordering statements can leave a case without its instruction or make it damage a different
// one.
const char* const kEverything =
    "lerne f a b\n"
    "  wenn a > 0 und b < 3 oder nicht a = b\n"
    "    Move a * 2\n"
    "    Turn 2 * b\n"
    "  sonst\n"
    "    Move runde(a)\n"
    "    rückgabe a + f(a - 1; b) * g()\n"
    "  ende\n"
    "  solange a < b\n"
    "    setze a = a + 1\n"
    "    wenn a = 5\n"
    "      stopp\n"
    "    ende\n"
    "  ende\n"
    "  rückgabe -a mod 3\n"
    "ende\n"
    "lerne g\n"
    "  rückgabe wurzel(2) + min(1; 2)\n"
    "ende\n"
    "setze x = 3\n"
    "wiederhole x + 1\n"
    "  f x 2\n"
    "  f x * 2 (x)\n"
    "  MoveTo x 10 + g()\n"
    "  Stiftfarbe x 0 255\n"
    "  Füllfarbe rot\n"
    "  Kreis 5 gefüllt\n"
    "  Text hallo\n"
    "  Beispiel Koch-Kurve 1 x 45\n"
    "ende\n"
    "stopp\n";

TEST(Verifier, EveryCheckedProgramIsSound)
{
    std::vector<QString> sources{QString::fromUtf8(kEverything)};
    const QDir examples(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme"));
    for (const QString& name : examples.entryList({QStringLiteral("*.qprog")})) {
        QFile file(examples.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        sources.push_back(QString::fromUtf8(file.readAll()));
    }
    // A missing or empty directory would give an empty list and skip the loop silently. With the
    // source above counted in, this demands at least ten examples.
    ASSERT_GT(sources.size(), 10u);
    for (const QString& source : sources) {
        SCOPED_TRACE(source.left(60).toStdString());
        EXPECT_EQ(VerifyProgram(Checked(source), Figures()), QString());
    }
}

// The most values one frame's expressions hold at once, as the interpreter sizes its stack by it:
// a call takes its arguments and leaves its value.
TEST(Verifier, TheStackDepthIsCountedThroughCalls)
{
    // Both procedures return a value, which takes one stack place, so no case can expect less than
    // 1. `MoveTo g() g()` needs 2, as the first coordinate waits while the second is computed.
    const QString procedures = QStringLiteral("lerne f a b\n  rückgabe a\nende\nlerne g\n  rückgabe 1\nende\nsetze x = 1\n");
    const struct {
        const char* statement;
        int maxStack;
    } kCases[] = {
        {"Move x", 1},                                // straight from its slot (1: the procedures' rückgabe)
        {"Move x + g()", 1},                          // g's value; x is read from its slot by the addition
        {"Move f(g(); g())", 2},                      // two arguments on the stack, then f's value
        {"Move x + f(x + g(); g()) * g()", 2},       // g(), g(); then f's value, g() (x waits in its slot)
        {"Move (x + 1) * g()", 2},                    // x + 1, then g's value
        {"MoveTo g() g()", 2},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.statement);
        const Program program = Checked(procedures + QString::fromUtf8(c.statement) + u'\n');
        EXPECT_EQ(program.maxStack, c.maxStack);
        EXPECT_EQ(VerifyProgram(program, Figures()), QString());
    }
}

TEST(Verifier, AProgramBrokenInOnePlaceIsRefused)
{
    const Program sound = Checked(QString::fromUtf8(kEverything));
    // The undamaged program has to pass first; otherwise a refusal below would prove nothing about
    // the damage.
    ASSERT_EQ(VerifyProgram(sound, Figures()), QString());
    // Searches the sound program, whose indices also fit the copy as long as the case has not
    // moved any code.
    const auto find = [&](Op op) {
        for (std::size_t k = 0; k < sound.code.size(); ++k)
            if (sound.code[k].op == op)
                return k;
        ADD_FAILURE() << "no such instruction";
        return std::size_t{0};
    };
    const struct {
        const char* what;
        std::function<void(Program&)> breakIt;
        const char* expected;  // a part of the verifier's message
    } kCases[] = {
        {"an unassigned opcode", [&](Program& p) { p.code[3].op = static_cast<Op>(kInstructionCount); }, "ist keine Anweisung"},
        {"a jump out of its procedure", [&](Program& p) { p.code[find(Op::Jump)].a = 0; }, "passt nicht"},
        {"a jump into a fused condition",
         [&](Program& p) {
             // The index after the fused instruction still lies within the code, so a plain range
             // test would accept this jump; it is wrong because it enters the condition halfway.
             const std::size_t fused = find(Op::LocalConstIf);
             p.code[find(Op::Jump)].a = static_cast<std::int32_t>(fused) + 1;
         },
         "passt nicht"},
        {"a slot beyond its frame", [&](Program& p) { p.code[find(Op::Store)].a = 99; }, "Operand a = 99"},
        {"a constant beyond the table", [&](Program& p) { p.code[find(Op::PushConst)].a = -1; }, "Operand a = -1"},
        {"a maxStack too small", [&](Program& p) { p.maxStack -= 1; }, "über maxStack"},
        {"a call that takes no arguments",
         [&](Program& p) {
             // Calls such as `f x 2` still bind two arguments where three are now declared. The
             // slot names grow too, so that the third parameter has a slot and the complaint is
             // about the call.
             Procedure& f = p.procedures[1];
             f.parameters = 3;
             f.slotNames.resize(5);
         },
         "Argumente gebunden"},
        {"an argument bound twice", [&](Program& p) { p.code[find(Op::ArgLocal)].arg = 1; }, "Argument 1 ist zweimal gebunden"},
        {"an argument that the call lacks", [&](Program& p) { p.code[find(Op::ArgLocal)].arg = 2; }, "Argumente gebunden"},
        {"a statement in the middle of an expression", [&](Program& p) { p.code[find(Op::ConstStack)].statement = true; }, "Eine Anweisung beginnt"},
        {"a procedure without its return", [&](Program& p) { p.code.back().op = Op::PenUp; }, "ohne Rücksprung"},
        {"a function that is a statement", [&](Program& p) { p.code[find(Op::Function)].a = static_cast<int>(Word::Move); }, "Operand a"},
        {"a figure the catalog lacks", [&](Program& p) { p.code[find(Op::Beispiel)].a = Figures(); }, "Operand a"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh copy, so damage does not add up.
        Program broken = sound;
        c.breakIt(broken);
        const QString problem = VerifyProgram(broken, Figures());
        EXPECT_TRUE(problem.contains(QString::fromUtf8(c.expected))) << problem.toStdString();
    }
}

}  // namespace
