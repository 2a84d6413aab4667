// ProgramVerifier: operands and stack depths of a checked program (see the header).
#include "ProgramVerifier.h"

#include "ProgramWords.h"

#include <algorithm>
#include <vector>

// Checks compiled code without running it: each procedure's slice of the code array is tested for
// form first, then for stack depth. VerifyProgram hands the program to a Verifier, which goes
// through the procedures in order and returns at the first problem. EffectOf supplies the takes
// and leaves that the depth pass adds up; it starts from the instruction table and replaces the
// figure where the count depends on an operand, so PenColour with a = -1 takes three values and
// with a colour in a takes none. The passes depend on their order, since later ones use table rows
// and jump targets without testing them again.
StackEffect EffectOf(const Instruction& in, const Program& program)
{
    const InstructionInfo* row = InstructionRow(in.op);
    StackEffect effect{row ? row->takes : 0, row ? row->leaves : 0};
    switch (in.op) {
    case Op::Function:
        effect.takes = in.b;
        break;
    case Op::Call:
        effect.leaves = in.b;
        break;
    case Op::PenColour:
    case Op::FillColour:
    case Op::TextColour:
        effect.takes = in.a < 0 ? 3 : 0;
        break;
    case Op::Write:
    case Op::TextValues:
        effect.takes = in.a >= 0 && static_cast<std::size_t>(in.a) < program.lines.size()
                           ? ValuesOf(program.lines[static_cast<std::size_t>(in.a)])
                           : 0;
        break;
    default:
        break;
    }
    return effect;
}

namespace {

class Verifier {
public:
    Verifier(const Program& program, int figures) : program_(program), figures_(figures) {}

    // Procedures lie one after another in the code, so each ends where the next one's entry begins
    // and the last ends with the code. With entries 0 and 12 and a size of 30, the ranges are 0 to
    // 11 and 12 to 29. Entries must therefore rise strictly; an empty range is refused, which lets
    // VerifyProcedure use its first and last instruction without asking.
    QString Verify()
    {
        const auto size = static_cast<std::int32_t>(program_.code.size());
        if (program_.procedures.empty())
            return QStringLiteral("Das Programm hat kein Hauptprogramm.");
        for (std::size_t p = 0; p < program_.procedures.size(); ++p) {
            const std::int32_t begin = program_.procedures[p].entry;
            const std::int32_t end =
                p + 1 < program_.procedures.size() ? program_.procedures[p + 1].entry : size;
            if (begin < 0 || begin >= end || end > size)
                return QStringLiteral("Prozedur %1: Code %2 … %3 liegt nicht im Programm.").arg(p).arg(begin).arg(end);
            if (QString problem = VerifyProcedure(static_cast<int>(p), begin, end); !problem.isEmpty())
                return problem;
        }
        return QString();
    }

private:
    // `pc` has to lie inside the code, as it is used as an index here. The last two texts are
    // filled in by one arg call, so a percent sign in `what` is not taken for a placeholder.
    QString At(std::int32_t pc, const QString& what) const
    {
        const InstructionInfo* row = InstructionRow(program_.code[static_cast<std::size_t>(pc)].op);
        return QStringLiteral("Anweisung %1 (%2): %3").arg(pc).arg(QString::fromLatin1(row ? row->name : "?"), what);
    }

    // Tells whether one operand lies inside what its kind indexes. Slots are counted in the frame
    // of `procedure`, and targets must stay between `begin` and `end`, so no jump leaves its
    // procedure.
    bool OperandFits(Operand kind, std::int32_t value, int procedure, std::int32_t begin, std::int32_t end,
                     const std::vector<bool>& starts) const
    {
        const auto within = [value](std::size_t count) { return value >= 0 && static_cast<std::size_t>(value) < count; };
        switch (kind) {
        case Operand::None:
            // An unused operand must be zero, so a stray value is reported instead of ignored.
            return value == 0;
        case Operand::Constant:
            return within(program_.constants.size());
        case Operand::Slot:
            return within(program_.procedures[static_cast<std::size_t>(procedure)].slotNames.size());
        case Operand::Target:
            // The range test has to come first: it keeps the index into `starts` valid. A target
            // on the second half of a fused pair is refused here.
            return value >= begin && value < end && starts[static_cast<std::size_t>(value - begin)];
        case Operand::Procedure:
            // Procedure 0 is the main program, which cannot be called.
            return value > 0 && within(program_.procedures.size());
        case Operand::Function:
            return within(kWordCount) && InfoOf(static_cast<Word>(value)).kind == WordKind::Function;
        case Operand::Count:
            return value == 1 || value == 2;
        case Operand::Text:
            return within(program_.texts.size());
        case Operand::Figure:
            return value >= 0 && value < figures_;
        case Operand::Colour:
            // -1 stands for a colour whose three parts are on the stack, the case EffectOf counts
            // as taking 3.
            return value >= -1 && value <= 0xFFFFFF;
        case Operand::Flag:
            return value == 0 || value == 1;
        case Operand::LoopSlots:
            // The operand names the first of three neighbouring slots, so two more must follow it:
            // with 5 slots, 2 is the highest value that fits.
            return value >= 0 && static_cast<std::size_t>(value) + 2 <
                                     program_.procedures[static_cast<std::size_t>(procedure)].slotNames.size();
        case Operand::Line:
            return within(program_.lines.size());
        }
        return false;
    }

    // Works in three passes: which positions are instructions, whether operands and bound
    // arguments fit, and how deep the stack is along each path. Code that no path reaches still
    // goes through the first two.
    QString VerifyProcedure(int procedure, std::int32_t begin, std::int32_t end)
    {
        const auto length = static_cast<std::size_t>(end - begin);
        const auto& code = program_.code;
        // Where instructions start: everywhere but the JumpIfFalse a fused condition holds.
        std::vector<bool> starts(length, true);
        for (std::int32_t pc = begin; pc < end; ++pc) {
            const InstructionInfo* row = InstructionRow(code[static_cast<std::size_t>(pc)].op);
            if (!row)
                return QStringLiteral("Anweisung %1: Code %2 ist keine Anweisung.")
                    .arg(pc)
                    .arg(static_cast<int>(code[static_cast<std::size_t>(pc)].op));
            // A fused condition and the JumpIfFalse behind it count as one instruction. The jump's
            // position is marked as no start and skipped, so nothing can land between the two
            // halves.
            if (row->flow == Flow::FusedIf) {
                if (pc + 1 >= end || code[static_cast<std::size_t>(pc) + 1].op != Op::JumpIfFalse)
                    return At(pc, QStringLiteral("Nach der Bedingung fehlt ihr Sprung."));
                starts[static_cast<std::size_t>(pc + 1 - begin)] = false;
                ++pc;
            }
        }
        // The last instruction goes nowhere next, reached or not: no path may run off the end.
        if (const Flow last = InstructionRow(code[static_cast<std::size_t>(end) - 1].op)->flow;
            last != Flow::End && last != Flow::Jump)
            return At(end - 1, QStringLiteral("Die Prozedur endet ohne Rücksprung."));
        // Operands, and the arguments bound before a Call: each of its parameters once.
        std::vector<bool> bound;
        // Counts the binds since the last Call, while `bound` remembers which argument numbers
        // they used.
        int boundArguments = 0;
        for (std::int32_t pc = begin; pc < end; ++pc) {
            if (!starts[static_cast<std::size_t>(pc - begin)])
                continue;
            const Instruction& in = code[static_cast<std::size_t>(pc)];
            const InstructionInfo& row = *InstructionRow(in.op);
            // A fused condition uses its own a and b for the comparison, so its jump target is
            // read from the instruction behind it.
            const Instruction& target = row.flow == Flow::FusedIf ? code[static_cast<std::size_t>(pc) + 1] : in;
            if (!OperandFits(row.a, in.a, procedure, begin, end, starts))
                return At(pc, QStringLiteral("Operand a = %1 passt nicht.").arg(in.a));
            if (!OperandFits(row.b, in.b, procedure, begin, end, starts))
                return At(pc, QStringLiteral("Operand b = %1 passt nicht.").arg(in.b));
            if (row.flow == Flow::FusedIf && !OperandFits(Operand::Target, target.a, procedure, begin, end, starts))
                return At(pc, QStringLiteral("Sprungziel %1 passt nicht.").arg(target.a));
            // These forms carry a second operation in `sub`, which must take two operands.
            const bool shape = (row.b != Operand::None && (row.a == Operand::Slot) &&
                                (row.b == Operand::Constant || row.b == Operand::Slot) && in.op != Op::RepeatTest) ||
                               in.op == Op::LocalStack || in.op == Op::ConstStack;
            // Relies on the order of Op: whatever stands from Add to Ge passes, except Neg. A new
            // operation placed in that range is accepted here without further change.
            if (shape && !(in.sub >= Op::Add && in.sub <= Op::Ge && in.sub != Op::Neg))
                return At(pc, QStringLiteral("Die Operation ist keine zweistellige."));
            const bool argument = in.op == Op::ArgConst || in.op == Op::ArgLocal || in.op == Op::ArgLocalConst ||
                                  in.op == Op::ArgConstLocal || in.op == Op::ArgLocalLocal || in.op == Op::ArgPop;
            if (argument) {
                if (in.arg >= bound.size())
                    bound.resize(in.arg + 1u, false);
                if (bound[in.arg])
                    return At(pc, QStringLiteral("Argument %1 ist zweimal gebunden.").arg(in.arg));
                bound[in.arg] = true;
                ++boundArguments;
            } else if (in.op == Op::Call) {
                const int parameters = program_.procedures[static_cast<std::size_t>(in.a)].parameters;
                // With duplicates already refused, the right count and no number beyond the last
                // parameter mean that each parameter is bound once. For two parameters, binding 0
                // and 2 gives the right count but a size of 3, and is refused.
                if (boundArguments != parameters || bound.size() > static_cast<std::size_t>(parameters))
                    return At(pc, QStringLiteral("%1 Argumente gebunden, die Prozedur hat %2 Parameter.")
                                      .arg(boundArguments)
                                      .arg(parameters));
                bound.clear();
                boundArguments = 0;
            } else if (boundArguments > 0) {
                // Between the first bind and its Call only further binds may stand, so a call
                // nested in an argument has to be finished before binding begins.
                return At(pc, QStringLiteral("Gebundene Argumente ohne ihren Aufruf."));
            }
        }
        // The stack's depth along every path from the entry.
        std::vector<int> depth(length, -1);
        std::vector<std::int32_t> work{begin};
        depth[0] = 0;
        // Records the depth `d` at which `to` is entered. The first arrival stores it and queues
        // the instruction; later ones only compare, so loops in the program do not keep the search
        // going.
        const auto reach = [&](std::int32_t from, std::int32_t to, int d) -> QString {
            if (to >= end)
                return At(from, QStringLiteral("Die Prozedur endet ohne Rücksprung."));
            int& known = depth[static_cast<std::size_t>(to - begin)];
            if (known < 0) {
                known = d;
                work.push_back(to);
            } else if (known != d) {
                return At(to, QStringLiteral("Der Stapel ist auf einem Weg %1, auf einem anderen %2 tief.").arg(known).arg(d));
            }
            return QString();
        };
        while (!work.empty()) {
            const std::int32_t pc = work.back();
            work.pop_back();
            const Instruction& in = code[static_cast<std::size_t>(pc)];
            const InstructionInfo& row = *InstructionRow(in.op);
            const int before = depth[static_cast<std::size_t>(pc - begin)];
            if (in.statement && before != 0)
                return At(pc, QStringLiteral("Eine Anweisung beginnt bei Stapeltiefe %1.").arg(before));
            const StackEffect effect = EffectOf(in, program_);
            if (effect.takes > before)
                return At(pc, QStringLiteral("Nimmt %1 Werte vom Stapel, der nur %2 hat.").arg(effect.takes).arg(before));
            // At depth 2, an instruction that takes 2 and leaves 1 goes on at depth 1. Testing
            // this result against maxStack is enough, because the depth before it was either the 0
            // at the entry or a result already tested.
            const int after = before - effect.takes + effect.leaves;
            if (after > program_.maxStack)
                return At(pc, QStringLiteral("Stapeltiefe %1 über maxStack %2.").arg(after).arg(program_.maxStack));
            QString problem;
            switch (row.flow) {
            case Flow::Next:
                problem = reach(pc, pc + 1, after);
                break;
            case Flow::Jump:
                problem = reach(pc, in.a, after);
                break;
            case Flow::Branch:
                problem = reach(pc, pc + 1, after);
                if (problem.isEmpty())
                    problem = reach(pc, in.op == Op::RepeatTest ? in.b : in.a, after);
                break;
            // The two ways differ in depth: going on uses the effect, jumping leaves the stack
            // untouched. Taking 1 and leaving 0 at depth 1, the next instruction is entered at 0
            // and the target at 1.
            case Flow::Keep:
                problem = reach(pc, pc + 1, after);
                if (problem.isEmpty())
                    problem = reach(pc, in.a, before);
                break;
            case Flow::FusedIf:
                // Steps over the JumpIfFalse, which is never visited itself; the effect of the
                // fused instruction covers the pair.
                problem = reach(pc, pc + 2, after);
                if (problem.isEmpty())
                    problem = reach(pc, code[static_cast<std::size_t>(pc) + 1].a, after);
                break;
            case Flow::End:
                // Tested after the effect, so a value the ending instruction takes itself does not
                // count as left over.
                if (after != 0)
                    return At(pc, QStringLiteral("Die Prozedur endet mit %1 Werten auf dem Stapel.").arg(after));
                // Halt ends procedure 0 and no other, and procedure 0 ends with nothing else.
                if ((in.op == Op::Halt) != (procedure == 0))
                    return At(pc, QStringLiteral("Falsches Ende für diese Prozedur."));
                break;
            }
            if (!problem.isEmpty())
                return problem;
        }
        return QString();
    }

    // Held by reference, so the program must outlive the Verifier.
    const Program& program_;
    int figures_;
};

}  // namespace

QString VerifyProgram(const Program& program, int figures)
{
    return Verifier(program, figures).Verify();
}
