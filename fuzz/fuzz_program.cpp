// Programs of the turtle language from random bytes: the checker reads any text, and a program
// it accepts runs on a turtle with the built-in figures, first a few statements one at a
// time (with the call stack read between them), then to its end. Every other input runs with a
// window (its background list checked too) and the rest on the bare turtle, so that both ways
// of Löschen, Hintergrund, Zeigen and Verbergen are taken. A host between turtle and
// fuzzer asks for a stop after a few polls, as Esc would, so loops that never end and figures
// of depth 10000 end after some thousand commands.
//
// Checked: every check error and the run-time error is a "Zeile K…" line; every accepted program
// passes the verifier (operands, jump targets, stack depths); a failed run keeps
// a call stack whose frames name their procedures; the heading stays a finite angle in
// 0 … 360 and the pen colour, pen width and text style are the defaults again after the run.
// The run keeps a record of its calls (a third of the inputs with room for only 64): between
// steps its open calls are the call stack, and at the end it is a tree whose calls lie within
// their parents, each with its parent's depth plus one and strokes that are on the drawing.
// Sanitizers catch the rest. fuzz/fuzz_program.dict holds the language's words.
#include "CallRecord.h"
#include "Canvas.h"
#include "Interpreter.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "ProgramVerifier.h"
#include "UCTurtleK.h"

#include <QGuiApplication>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

class Budget : public TurtleHost {
public:
    void Poll(bool) override
    {
        if (++polls_ >= 20)
            RequestStop();
    }

private:
    int polls_ = 0;
};

// The window's part as the workbench does it, on the turtle, with its four backgrounds.
class Window : public ProgramWindow {
public:
    explicit Window(TTurtle& turtle) : turtle_(turtle) {}
    QStringList BackgroundList() const override
    {
        return {QStringLiteral("weiß"), QStringLiteral("aqua"), QStringLiteral("gelb"), QStringLiteral("lindgrün")};
    }
    void Clear() override { turtle_.Clear(); }
    void ChooseBackground(int index) override
    {
        static constexpr RgbColour kColours[] = {clWhite, clAqua, clYellow, clLime};
        Check(index >= 0 && index < 4);
        turtle_.SetBackground(kColours[index]);
        turtle_.Clear();
    }
    void ShowTurtle(bool shown) override { shown ? turtle_.ShowTurtle() : turtle_.HideTurtle(); }

private:
    TTurtle& turtle_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static int argc = 1;
    static char name[] = "fuzz_program";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)app;

    const QString source = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const bool windowed = size % 2 == 0;
    static Canvas canvas(801, 701);
    TTurtle turtle(canvas);
    Window window(turtle);
    const CheckResult checked = windowed ? CheckProgram(source, &BuiltInFigures(), window.BackgroundList())
                                         : CheckProgram(source, &BuiltInFigures());
    for (const QString& error : checked.errors)
        Check(error.startsWith(QStringLiteral("Zeile ")));
    if (!checked.Ok())
        return 0;
    Check(VerifyProgram(checked.program, static_cast<int>(BuiltInFigures().Names().size())).isEmpty());

    Budget budget;
    turtle.SetHost(&budget);
    turtle.SetDelayEnabled(false);
    const auto program = std::make_shared<const Program>(checked.program);
    CallRecord record(program, canvas, size % 3 == 0 ? 64 : CallRecord::kMaxCalls);
    Interpreter run(*program, turtle, &BuiltInFigures());
    run.SetCallLog(&record);
    run.SetRandomSeed(static_cast<std::int64_t>(size));
    // What schreibe writes is one line of what the program holds, never more.
    run.SetOutput([size](const QString& line) { Check(!line.contains(u'\n') && line.size() <= 64 * (qsizetype(size) + 1)); });
    if (windowed)
        run.SetWindow(&window);
    for (int i = 0; i < 8 && run.State() == Interpreter::Status::Paused; ++i) {
        (i % 3 == 0 ? run.Step() : i % 3 == 1 ? run.StepOver() : run.StepOut());
        for (const Interpreter::FrameView& frame : run.CallStack())
            Check(!frame.procedure.isEmpty());
        if (record.Complete())
            Check(record.Chain(record.OpenCall()).size() == run.CallStack().size());
    }
    const Interpreter::Status status = run.Run();
    Check(status != Interpreter::Status::Paused);
    if (status == Interpreter::Status::Failed)
        Check(run.Error().startsWith(QStringLiteral("Zeile ")) && run.CallStack().size() >= 1);
    record.Finish();
    const std::uint64_t points = canvas.Record().PointCount();
    Check(record.Size() >= 1 && record.Points(0).second <= points);
    for (std::uint32_t c = 1; c < record.Size(); ++c) {
        const CallRecord::Call& call = record.At(c);
        Check(call.parent >= 0 && static_cast<std::uint32_t>(call.parent) < c && call.end > c && call.end <= record.Size());
        const CallRecord::Call& parent = record.At(static_cast<std::size_t>(call.parent));
        Check(call.end <= parent.end && call.depth == parent.depth + 1);
        const auto [first, end] = record.Points(c);
        const auto [parentFirst, parentEnd] = record.Points(static_cast<std::size_t>(call.parent));
        Check(first <= end && parentFirst <= first && end <= parentEnd);
    }
    std::uint64_t counted = 0;
    for (const std::uint64_t n : record.CallsPerDepth())
        counted += n;
    Check(record.Complete() ? counted == record.Size() : counted > record.Size());
    Check(std::isfinite(turtle.GetHeading()) && turtle.GetHeading() >= 0 && turtle.GetHeading() <= 360);
    Check(turtle.GetPenColor() == clBlack);
    Check(turtle.GetPenWidth() == 1 && turtle.GetTextSize() == TTurtle::kDefaultTextSize &&
          turtle.GetTextColor() == TTurtle::kDefaultTextColor);
    return 0;
}
