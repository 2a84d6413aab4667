// Program: a checked program of the turtle language, ready to run, and the checker that makes
// one from source text.
//
// The language is German and line-based: one statement per line, `#` starts a comment,
// keywords, statement words and names are case-insensitive. CheckProgram reads the whole text
// before anything runs and lists every error it finds as "Zeile K, Spalte C: …"; a program with
// errors is never run. The checked program is a flat list of instructions per procedure with
// every name resolved to a slot of its procedure's frame (or to a procedure, a function or a
// built-in figure), so running it looks nothing up by name.
//
// Numbers are evaluated in extended precision (long double) and become doubles where they
// are bound to a parameter or variable or handed to a turtle command.
#pragma once

#include "CanvasTypes.h"
#include "Instructions.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

class TTurtle;

// The built-in figures, as the host fills them in for `Beispiel NAME n L W`: the program room
// knows the figures only through this interface.
class FigureCatalog {
public:
    virtual ~FigureCatalog() = default;
    // The figures' names as a user writes them (compared case-insensitively).
    virtual QStringList Names() const = 0;
    // Draws figure `index` of Names() with depth n, length L and angle W from the turtle's
    // position and heading. Returns an empty string, or the German message why the values do
    // not fit the figure (nothing drawn then). A stop request passes through as TurtleStopped.
    virtual QString Draw(int index, TTurtle& turtle, double n, double L, double W) const = 0;
};

// What a program may change of the window that shows its drawing, beyond the turtle: the host
// (the workbench) implements it, so that `Löschen`, `Hintergrund`, `Zeigen` and `Verbergen` do
// what the clear button, the background list and the "Turtle zeigen" box do, and the form
// shows the change. The program room knows the window only through this interface. The host
// acts on the turtle the program draws with; a stop request passes through as TurtleStopped.
class ProgramWindow {
public:
    virtual ~ProgramWindow() = default;
    // The background list's entries as a user writes them (compared case-insensitively), in
    // list order. Called from any thread (the editor checks in the background): the host
    // answers from constant data.
    virtual QStringList BackgroundList() const = 0;
    // As the clear button: the drawing cleared in the background colour.
    virtual void Clear() = 0;
    // As choosing entry `index` of BackgroundList() in the list: the drawing cleared in its colour.
    virtual void ChooseBackground(int index) = 0;
    // As checking (true) or unchecking the turtle box.
    virtual void ShowTurtle(bool shown) = 0;
};

// The source limit: a longer text is refused before it is read.
inline constexpr qsizetype kMaxProgramBytes = 1024 * 1024;
// How deeply expressions may nest (parentheses, unary operators, calls in arguments).
inline constexpr int kMaxExpressionNesting = 100;
// How many parameters a procedure may have.
inline constexpr int kMaxParameters = 255;
// How many procedure calls may be active at once.
inline constexpr int kMaxCallDepth = 10000;

struct Instruction {
    Op op;
    bool statement = false;  // the first instruction of a statement: a place where stepping stops
    Op sub = Op::Add;        // the operation of LocalConst, ConstLocal and LocalLocal
    std::uint8_t arg = 0;    // the parameter an Arg instruction binds
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t line = 0;   // 1-based source line
};
static_assert(sizeof(Instruction) == 16);

struct Procedure {
    QString name;                // as written at `lerne`
    std::int32_t parameters = 0;  // slotNames 0 … parameters-1
    std::vector<QString> slotNames;  // every slot's name (parameters, variables; loop counters empty)
    std::int32_t entry = 0;      // first instruction
    std::int32_t line = 0;       // line of `lerne`
    bool returnsValue = false;   // holds a `rückgabe`
};

// A line `schreibe` writes or `Text` draws: texts as written and the places of values, which
// the instruction takes from the stack in order; the parts are joined by one space.
struct OutputPart {
    bool value = false;
    QString text;  // a text's letters (empty for a value)
};

struct Program {
    std::vector<Instruction> code;
    std::vector<long double> constants;
    std::vector<QString> texts;
    std::vector<std::vector<OutputPart>> lines;
    std::vector<Procedure> procedures;  // [0] is the main program
    std::int32_t maxStack = 0;          // the most values one frame's expressions hold at once
    bool usesRandom = false;            // holds a `zufall`: a run's start value decides what it draws
};

// How many values a line takes from the stack.
int ValuesOf(const std::vector<OutputPart>& line);

struct CheckResult {
    Program program;
    QStringList errors;  // "Zeile K, Spalte C: …", in line order; empty: the program may run
    // "Zeile K, Spalte C: …", in line order: what runs but hardly as meant (a procedure never
    // called, a negative repeat count, a value dropped); never keeps the program from running.
    QStringList warnings;
    bool Ok() const { return errors.isEmpty(); }
};

// Checks a whole program. `figures` names the figures `Beispiel` may draw (none if null).
CheckResult CheckProgram(const QString& source, const FigureCatalog* figures);
// The same for a program that will run in a window whose background list holds `backgrounds`
// (ProgramWindow::BackgroundList): `Hintergrund` with a colour the list does not offer is an
// error already here (without a window it is one when it runs).
CheckResult CheckProgram(const QString& source, const FigureCatalog* figures, const QStringList& backgrounds);

// The choices of `Hintergrund` as a message lists them: "weiß, aqua, gelb, lindgrün".
QString BackgroundChoices(const QStringList& names);
// Why a value is refused that lies outside low … high: "Die Stiftbreite liegt zwischen 1 und
// 100, nicht bei 0,5." (`what` with its article).
QString OutOfRange(const QString& what, long double value, int low, int high);

// Formats a number the way the language writes it (decimal comma, no exponent for ordinary values).
QString FormatNumber(long double value);
