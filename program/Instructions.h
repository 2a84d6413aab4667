// Instructions: the one table of the program language's instructions.
//
// Every instruction is one row: its name, what its operands a and b are, how many values it
// takes from the value stack and leaves there, and where the run goes on after it. The opcode
// enum Op, the checker's count of the stack, the verifier's checks and the interpreter's list of
// handlers are all made from this table, so none of them can name an instruction the others do
// not know, or keep another order.
//
// Adding an instruction: a row here, its handler in Interpreter.cpp (the build fails while it has
// none), and where the checker emits it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

// What an operand names; the verifier checks each against the program.
enum class Operand : std::uint8_t {
    None,       // unused (zero)
    Constant,   // an index into Program::constants
    Slot,       // a slot of the instruction's own procedure's frame
    Target,     // an instruction of the same procedure
    Procedure,  // an index into Program::procedures
    Function,   // a Word of kind Function
    Count,      // how many values a function takes from the stack
    Text,       // an index into Program::texts
    Figure,     // a figure of the catalog the program was checked with
    Colour,     // a colour, or -1 for three values on the stack
    Flag,       // 0 or 1
    LoopSlots,  // the first of three slots of the frame (a für loop's count, step and next value)
    Line,       // an index into Program::lines
};

// Where the run goes on after an instruction.
enum class Flow : std::uint8_t {
    Next,     // to the next instruction
    Jump,     // to its target only
    Branch,   // to the next instruction or to its target, the stack alike on both ways
    Keep,     // to its target keeping the tested value, or on to the next one without it
    FusedIf,  // a condition with the JumpIfFalse after it, which holds the target and never runs
              // itself: to the target, or past that JumpIfFalse
    End,      // out of the procedure (or the program)
};

// Values taken or left that depend on the operands (see StackEffect).
inline constexpr int kVaries = -1;

// X(name, operand a, operand b, values taken, values left, flow). The comment after a group
// says what a and b are where that is not plain from the kinds.
#define QUELMO_INSTRUCTIONS(X)                                                                  \
    X(PushConst, Constant, None, 0, 1, Next)                                                    \
    X(PushLocal, Slot, None, 0, 1, Next)                                                        \
    X(Add, None, None, 2, 1, Next)                                                              \
    X(Sub, None, None, 2, 1, Next)                                                              \
    X(Mul, None, None, 2, 1, Next)                                                              \
    X(Div, None, None, 2, 1, Next)                                                              \
    X(Mod, None, None, 2, 1, Next)                                                              \
    X(Pow, None, None, 2, 1, Next)                                                              \
    X(Neg, None, None, 1, 1, Next)                                                              \
    X(Eq, None, None, 2, 1, Next)                                                               \
    X(Ne, None, None, 2, 1, Next)                                                               \
    X(Lt, None, None, 2, 1, Next)                                                               \
    X(Le, None, None, 2, 1, Next)                                                               \
    X(Gt, None, None, 2, 1, Next)                                                               \
    X(Ge, None, None, 2, 1, Next)                                                               \
    X(Not, None, None, 1, 1, Next)                                                              \
    X(ToBool, None, None, 1, 1, Next) /* 0 or 1 */                                              \
    X(JumpIfZeroKeep, Target, None, 1, 0, Keep)    /* und */                                    \
    X(JumpIfNonZeroKeep, Target, None, 1, 0, Keep) /* oder */                                   \
    X(Function, Function, Count, kVaries, 1, Next)                                              \
    X(Store, Slot, None, 1, 0, Next)                                                            \
    X(Jump, Target, None, 0, 0, Jump)                                                           \
    X(JumpBack, Target, None, 0, 0, Jump) /* a loop's way back: polls the host */               \
    X(JumpIfFalse, Target, None, 1, 0, Branch)                                                  \
    X(RepeatInit, Slot, None, 1, 0, Next)   /* a: the counter; takes the count */               \
    X(RepeatTest, Slot, Target, 0, 0, Branch) /* b: where the loop ends */                      \
    X(Return, None, None, 0, 0, End) /* stopp, or the end of a procedure */                     \
    X(ReturnValue, None, None, 1, 0, End) /* rückgabe */                                        \
    X(Halt, None, None, 0, 0, End) /* the end of the main program */                            \
    /* für: takes the first and last value and the step; sets the count of rounds, the step */  \
    /* and the first value into slots a … a+2. ForNext leaves a round's value and counts on. */  \
    X(ForInit, LoopSlots, None, 3, 0, Next)                                                     \
    X(ForNext, LoopSlots, None, 0, 1, Next)                                                     \
    X(RandomStart, None, None, 1, 0, Next) /* zufallsstart */                                   \
    /* schreibe and Text with values: a line of texts and the values it takes (Program::lines) */ \
    X(Write, Line, None, kVaries, 0, Next)                                                      \
    X(TextValues, Line, None, kVaries, 0, Next)                                                 \
    X(Move, None, None, 1, 0, Next)                                                             \
    X(Turn, None, None, 1, 0, Next)                                                             \
    X(TurnTo, None, None, 1, 0, Next)                                                           \
    X(MoveTo, None, None, 2, 0, Next)                                                           \
    X(Towards, None, None, 2, 0, Next)                                                          \
    X(PenUp, None, None, 0, 0, Next)                                                            \
    X(PenDown, None, None, 0, 0, Next)                                                          \
    X(Home, None, None, 0, 0, Next)                                                             \
    X(Kreis, Flag, None, 1, 0, Next) /* a: filled */                                            \
    X(Text, Text, None, 0, 0, Next)                                                             \
    X(Beispiel, Figure, None, 3, 0, Next)                                                       \
    X(PenColour, Colour, None, kVaries, 0, Next)                                                \
    X(FillColour, Colour, None, kVaries, 0, Next)                                               \
    X(Clear, None, None, 0, 0, Next)                                                            \
    X(Background, Text, None, 0, 0, Next) /* a: the colour's name as written */                \
    X(ShowTurtle, Flag, None, 0, 0, Next) /* a: 1 shows, 0 hides */                             \
    X(PenWidth, None, None, 1, 0, Next)                                                         \
    X(TextSize, None, None, 1, 0, Next)                                                         \
    X(TextColour, Colour, None, kVaries, 0, Next)                                               \
    /* One binary operation (`sub`: Add … Ge) on operands that need no stack; a is a slot, */   \
    /* b the constant or the second slot (ConstLocal: the constant comes first). */             \
    X(LocalConst, Slot, Constant, 0, 1, Next)                                                   \
    X(ConstLocal, Slot, Constant, 0, 1, Next)                                                   \
    X(LocalLocal, Slot, Slot, 0, 1, Next)                                                       \
    /* Move and Turn with their value in one instruction. */                                    \
    X(MoveLocal, Slot, None, 0, 0, Next)                                                        \
    X(MoveConst, Constant, None, 0, 0, Next)                                                    \
    X(TurnLocal, Slot, None, 0, 0, Next)                                                        \
    X(TurnConst, Constant, None, 0, 0, Next)                                                    \
    /* A condition of the three shapes above, tested in place of the JumpIfFalse after it. */   \
    X(LocalConstIf, Slot, Constant, 0, 0, FusedIf)                                              \
    X(ConstLocalIf, Slot, Constant, 0, 0, FusedIf)                                              \
    X(LocalLocalIf, Slot, Slot, 0, 0, FusedIf)                                                  \
    /* Move and Turn of a value of those shapes. */                                             \
    X(MoveLocalConst, Slot, Constant, 0, 0, Next)                                               \
    X(MoveConstLocal, Slot, Constant, 0, 0, Next)                                               \
    X(MoveLocalLocal, Slot, Slot, 0, 0, Next)                                                   \
    X(TurnLocalConst, Slot, Constant, 0, 0, Next)                                               \
    X(TurnConstLocal, Slot, Constant, 0, 0, Next)                                               \
    X(TurnLocalLocal, Slot, Slot, 0, 0, Next)                                                   \
    /* A call's argument, bound as a double straight into parameter `arg` of the frame the */  \
    /* Call after the arguments opens. */                                                       \
    X(ArgConst, Constant, None, 0, 0, Next)                                                     \
    X(ArgLocal, Slot, None, 0, 0, Next)                                                         \
    X(ArgLocalConst, Slot, Constant, 0, 0, Next)                                                \
    X(ArgConstLocal, Slot, Constant, 0, 0, Next)                                                \
    X(ArgLocalLocal, Slot, Slot, 0, 0, Next)                                                    \
    X(ArgPop, None, None, 1, 0, Next) /* an argument computed on the stack */                   \
    /* Opens procedure a's frame with the parameters the Arg instructions before it bound; */  \
    /* b: 1 when its value is used. */                                                          \
    X(Call, Procedure, Flag, 0, kVaries, Next)                                                  \
    /* One binary operation (`sub`) of a local or a constant and the value on the stack. */    \
    X(LocalStack, Slot, None, 1, 1, Next)                                                       \
    X(ConstStack, Constant, None, 1, 1, Next)                                                   \
    /* runde, ganz or abs of a local (b: the Word), as a value and straight in Move and Turn. */ \
    X(FunctionLocal, Slot, Function, 0, 1, Next)                                                \
    X(MoveFunctionLocal, Slot, Function, 0, 0, Next)                                            \
    X(TurnFunctionLocal, Slot, Function, 0, 0, Next)

// Handlers of their own for a fused shape with one operator and one kind of constant, which the
// interpreter runs in place of the shape's general handler (that one switches on the operator
// and loads the constant in extended precision): V(shape, operator, constant kind). A Double
// variant is chosen for a constant that is a double and loads it as one; an Extended one for any
// constant. A variant of an Arg shape binds its value without testing that it fits a double, so
// it is chosen only where the constant guarantees that. Each row is kept because bench_programs
// shows that it pays (README, "Das Programmzimmer"); the interpreter makes the dispatch table,
// the handlers and the choice of variant from this list.
#define QUELMO_VARIANTS(V)                                                                      \
    V(LocalConstIf, Le, Double)   /* the recursion's test `wenn n <= 0` */                       \
    V(TurnConstLocal, Mul, Double) /* `Turn 45*p`: on SSE where the product is exact */          \
    V(ArgLocalConst, Sub, Double)  /* `n-1` */                                                  \
    V(ArgLocalConst, Div, Extended) /* `l/wurzel(2)` */

enum class ConstantKind : std::uint8_t { Double, Extended };

enum class Op : std::uint8_t {
#define QUELMO_INSTRUCTION_NAME(NAME, ...) NAME,
    QUELMO_INSTRUCTIONS(QUELMO_INSTRUCTION_NAME)
#undef QUELMO_INSTRUCTION_NAME
};

struct InstructionInfo {
    const char* name;
    Operand a;
    Operand b;
    int takes;   // or kVaries
    int leaves;  // or kVaries
    Flow flow;
};

inline constexpr InstructionInfo kInstructions[] = {
#define QUELMO_INSTRUCTION_ROW(NAME, A, B, TAKES, LEAVES, FLOW) \
    {#NAME, Operand::A, Operand::B, TAKES, LEAVES, Flow::FLOW},
    QUELMO_INSTRUCTIONS(QUELMO_INSTRUCTION_ROW)
#undef QUELMO_INSTRUCTION_ROW
};
inline constexpr std::size_t kInstructionCount = std::size(kInstructions);
static_assert(kInstructionCount <= 256, "opcodes are bytes");

// The row of an opcode, or null for a byte that names no instruction.
constexpr const InstructionInfo* InstructionRow(Op op)
{
    const auto index = static_cast<std::size_t>(op);
    return index < kInstructionCount ? &kInstructions[index] : nullptr;
}
