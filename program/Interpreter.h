// Interpreter: runs a checked program on a turtle.
//
// Procedure calls live on an explicit stack of frames, never on the native stack, so a
// runaway recursion ends with "Rekursion zu tief: …" at kMaxCallDepth calls under any build.
// The host drives it: Run() to the end, or one statement at a time (Step, StepOver, StepOut)
// with the current line and the call stack (each frame's procedure, line and values) between
// the steps.
//
// Stopping: every loop round and every call begins a turtle tick (TTurtle::Tick), which polls
// the turtle's host every few hundred commands and ends the run once a stop was requested, so
// Esc stops even a loop that never draws. Run-time errors (division by zero, a value a command
// cannot take, too deep a recursion) end the run with the message and its line; what was drawn
// stays. A run starts with a black pen and a blue fill for circles, the colours of the window's
// buttons; Stiftfarbe and Füllfarbe change them for the rest of the run, and the turtle's pen
// colour is put back when the run ends, so the buttons and the figures keep theirs. The same
// holds for the pen's width and the text's size and colour (Stiftbreite, Textgröße,
// Textfarbe): a run begins with a one-pixel pen and 10 pt blue text, and what it had before
// comes back when it ends.
#pragma once

#include "CallLog.h"
#include "Program.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class TTurtle;

class Interpreter {
public:
    enum class Status : std::uint8_t {
        Paused,    // not yet ended: a step ended, or nothing ran yet
        Finished,  // the main program ended
        Stopped,   // a stop request ended it
        Failed,    // a run-time error ended it (Error(), ErrorLine())
    };

    struct FrameView {
        QString procedure;  // "Hauptprogramm" for the main program
        int line = 0;       // the statement it runs, or the call it waits for
        // Parameters first, then the variables it sets; a variable not yet set has no value.
        std::vector<std::pair<QString, std::optional<double>>> values;
    };

    // `program` must outlive the interpreter and have passed CheckProgram with `figures`.
    Interpreter(const Program& program, TTurtle& turtle, const FigureCatalog* figures);
    ~Interpreter();
    Interpreter(const Interpreter&) = delete;
    Interpreter& operator=(const Interpreter&) = delete;

    Status Run();
    // One statement (into a called procedure), the next statement of this procedure or one
    // that called it (over calls), the next statement after the current procedure returned.
    Status Step();
    Status StepOver();
    Status StepOut();
    // Asks a Run() under way (called from the turtle's host while it polls) to leave at its next
    // loop round or call, before that round's or call's tick, with the run paused there: a later
    // Run() or step goes on from that point as if nothing had happened.
    void RequestPause() { pauseRequested_ = true; }
    // Where the run writes its calls as they open and return (null: nowhere, at no cost but a
    // test per call).
    void SetCallLog(CallLog* log) { callLog_ = log; }
    // Where `schreibe` writes its lines (null: nowhere).
    void SetOutput(std::function<void(const QString&)> output) { output_ = std::move(output); }
    // The start value of `zufall`'s numbers, as `zufallsstart seed` sets it (0 until set): the
    // same start value gives the same numbers on every machine.
    void SetRandomSeed(std::int64_t seed) { random_ = static_cast<std::uint64_t>(seed); }
    // The window the run draws in, for `Löschen`, `Hintergrund`, `Zeigen` and `Verbergen`
    // (null: none). Without one, `Löschen`, `Zeigen` and `Verbergen` act on the turtle alone
    // (its drawing cleared, its sprite shown or hidden) and `Hintergrund` fails the run, as
    // there is no list to choose from.
    void SetWindow(ProgramWindow* window) { window_ = window; }

    Status State() const { return status_; }
    // "Zeile K: …" for a failed run.
    QString Error() const { return error_; }
    int ErrorLine() const { return errorLine_; }
    // The line of the statement that runs next (0 once the run has ended).
    int CurrentLine() const;
    // Outermost frame first.
    std::vector<FrameView> CallStack() const;
    // Procedure calls active now (0 in the main program).
    int Depth() const { return static_cast<int>(frameCount_) - 1; }
    // Procedure calls made so far, and the greatest Depth() reached (for a run's summary).
    std::uint64_t Calls() const { return calls_; }
    int DeepestDepth() const { return static_cast<int>(deepestFrame_ - frames_.data()); }

private:
    struct Frame {
        double* locals;  // its slots in locals_ (moved with them when locals_ grows)
        std::int32_t procedure;
        std::int32_t returnPc;
        bool wantsValue;
    };
    const Frame& Innermost() const { return frames_[frameCount_ - 1]; }
    struct RunError {
        QString message;
    };

    // Runs instructions until the program ends or, when stepping, until the next statement at
    // a call depth of at most `maxDepth` (after at least one instruction).
    template <bool Stepping>
    Status Execute(int maxDepth);
    template <bool Stepping, bool Logging>
    void Loop(int maxDepth);
    void Finish(Status status);
    // Puts back the pen colour, pen width and text style the turtle had before the run.
    void RestoreStyle();
    // x kOp y; a division by zero fails the run (unless the caller knows y is not zero).
    template <Op kOp, bool kCheckDivisor = true>
    static long double Arithmetic(long double x, long double y);
    // Where the value stack needs to grow before a frame's expressions could overrun it.
    long double* StackEnd()
    {
        return stack_.data() + stack_.size() - static_cast<std::size_t>(program_.maxStack) - kStackMargin;
    }
    static constexpr std::size_t kStackMargin = 16;  // room beyond what one frame's expressions need
    // The value as a double for a command; a value no double holds fails the run. The test is
    // made on the extended value, so that the value never travels back from the double it was
    // rounded to (reading a double the x87 unit just stored into an SSE register stalls the
    // processor).
    inline double Bind(long double value, const char16_t* what) const;
    // Whether value rounds to a finite double.
    static inline bool FitsDouble(long double value);
    [[noreturn, gnu::cold]] void RefuseValue(long double value, const char16_t* what) const;
    [[noreturn, gnu::cold]] void RefuseStore(long double value, std::int32_t procedure, std::int32_t slot) const;
    [[noreturn, gnu::cold]] void RefuseParameter(long double value, std::int32_t procedure, std::int32_t k) const;
    [[gnu::cold]] void NoteUnfit(long double value, std::int32_t parameter);
    [[noreturn, gnu::cold]] void RefuseUnset(std::int32_t procedure, std::int32_t slot) const;
    // Makes room in locals_ for `need` slots above top, and moves the frames, locals and top with them.
    [[gnu::cold]] void GrowLocals(std::size_t need, Frame* innermost, double*& locals, double*& top);
    std::int32_t WholeNumber(long double value, const QString& what) const;
    RgbColour Colour(long double r, long double g, long double b) const;
    // zufall(a; b): a whole number from a to b, both included (in either order).
    long double RandomWhole(long double a, long double b);
    std::uint64_t NextRandom();
    // Where Text writes: the turtle's place as the start-point fields show it.
    struct TextPlace {
        std::int32_t x;
        std::int32_t y;
    };
    TextPlace TextPosition() const;
    // Fails the run where one of the values a line writes does not fit a double.
    void CheckWritable(const long double* values, int count, const char16_t* what) const;
    // A line of texts and values as `schreibe` writes it.
    static QString OutputText(const std::vector<OutputPart>& line, const long double* values);

    const Program& program_;
    TTurtle& turtle_;
    const FigureCatalog* figures_;
    // The program's code with the interpreter's opcodes, for stepping and for running.
    std::vector<Instruction> stepCode_;
    std::vector<Instruction> runCode_;
    const std::vector<Instruction>* lastCode_ = &stepCode_;  // the one that ran last (for its lines)
    // The program's constants as the loop reads them.
    struct Constant {
        long double value;
        double rounded;             // the value rounded to double (infinite if beyond)
        std::uint64_t productMask;  // see ExactProduct
    };
    std::vector<Constant> constants_;
    // An argument that does not fit a double, noted while the call's arguments are bound.
    bool unfit_ = false;
    long double unfitValue_ = 0;
    std::int32_t unfitParameter_ = 0;
    std::vector<long double> stack_;
    long double* stackEnd_ = nullptr;
    std::size_t sp_ = 0;
    std::vector<double> locals_;    // the frames' slots; grows, never shrinks
    // The end of the innermost frame's slots; while the loop runs it keeps this (as `top`) and the
    // innermost frame (frameCount_) in registers and writes them back when it leaves.
    std::size_t localsTop_ = 0;
    // The most parameters a procedure has: locals_ always has this many slots above localsTop_,
    // where a call's arguments are bound before its frame opens.
    std::size_t maxParameters_ = 0;
    std::vector<Frame> frames_;  // room for the deepest recursion allowed; frameCount_ in use
    std::size_t frameCount_ = 0;
    // What a call needs of its procedure, by procedure.
    struct Callee {
        std::int32_t entry;
        std::int32_t parameters;
        std::size_t slotCount;
        std::size_t room;  // slotCount, and the parameters of a call from its frame (maxParameters_)
    };
    std::vector<Callee> callees_;
    std::int32_t pc_ = 0;
    Status status_ = Status::Paused;
    QString error_;
    int errorLine_ = 0;
    RgbColour savedPen_;
    std::int32_t savedPenWidth_;
    std::int32_t savedTextSize_;
    RgbColour savedTextColour_;
    RgbColour fill_;
    ProgramWindow* window_ = nullptr;
    std::uint64_t calls_ = 0;
    bool pauseRequested_ = false;
    CallLog* callLog_ = nullptr;
    std::function<void(const QString&)> output_;
    std::uint64_t random_ = 0;  // the state of zufall's generator (splitmix64)
    const Frame* deepestFrame_ = nullptr;  // the deepest frame opened
    const Frame* lastFrame_ = nullptr;     // the deepest frame allowed
};
