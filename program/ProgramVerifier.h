// ProgramVerifier: what an instruction does to the value stack, and a check of a whole checked
// program against the instruction table before it runs.
//
// The checker emits code that the interpreter trusts: it reads operands as indices without
// testing them and keeps the value stack only as deep as the program's maxStack. The verifier
// proves that trust for one program: every opcode names an instruction, every operand lies
// inside what it names (a constant, a slot of its own frame, a procedure, a text, an instruction
// start of its own procedure), and the stack's depth, followed along every path, is the same
// wherever paths meet, never below zero, never above maxStack, and zero where a statement
// begins and where a procedure ends. Debug, sanitizer and fuzz builds verify every program the
// checker accepts (QUELMO_VERIFY_PROGRAMS); the fuzz target verifies every one it gets.
#pragma once

#include "Program.h"

#include <QString>

struct StackEffect {
    int takes;
    int leaves;
};

// The values `in` takes from the stack and leaves there (on its way on to the next instruction;
// a Keep jump leaves the tested value on the way to its target).
StackEffect EffectOf(const Instruction& in, const Program& program);

// An empty string for a sound program; otherwise what is wrong, at which instruction.
// `figures`: how many figures Beispiel may draw.
QString VerifyProgram(const Program& program, int figures);

// Whether this build verifies every checked program (and aborts on one that is not sound).
#if !defined(NDEBUG) || defined(QUELMO_VERIFY_PROGRAMS)
inline constexpr bool kVerifyPrograms = true;
#else
inline constexpr bool kVerifyPrograms = false;
#endif
