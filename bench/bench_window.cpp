// Window: a figure drawn through the workbench window with its live display, beside the same
// figure on a bare turtle (bench_figures), so the cost of showing progress is visible. The
// "progress" case shows the title's progress and the busy pointer from the drawing's start;
// the "nohistory" case records no undo step, to show what recording costs, and the "norecord"
// case keeps no drawing record (each cleared record goes to the undo step, so with it every
// drawing writes its record to fresh memory). History measures
// one recorded Move click and the undo and redo of a step that changed the whole canvas.
//
// The window is shown on Qt's offscreen platform. Each iteration clicks "Start" with
// "Drachen-Kurve", depth 20, the way a user does; the click's handler draws the figure, and the
// window repaints the changed part of the drawing area about every 16 ms while it runs. The
// final paint of the finished picture is part of the time. Between iterations (not timed) the
// canvas is cleared and the turtle goes home, or to the start point the case names.
// WindowBare runs the same figure from the same start on a bare canvas and turtle in the same
// process, so the two can be compared on equal terms.
//
// RenderTool runs quelmo-render's whole tool in the process (options, reading the script, a new
// window, the run) on an empty script and on "Drachen-Kurve" depth 18; what the figure adds
// beyond the empty script is compared with RenderBare, the same figure on a bare turtle.
#include "BenchSupport.h"

#include "Canvas.h"
#include "DrawingSession.h"
#include "History.h"
#include "Figures.h"
#include "QuelmoU.h"
#include "RenderTool.h"
#include "UCTurtleK.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTextStream>

#include <cstdint>
#include <memory>
#include <string>

namespace {

struct WindowCase {
    const char* name;
    std::int32_t startX;  // turtle coordinates; 0 0 is home
    std::int32_t startY;
    std::int32_t length;
    bool progressAtOnce = false;  // the title's progress from the drawing's start, not after 0.3 s
    bool history = true;          // each click recorded as an undo step
    bool record = true;           // the canvas keeps its drawing record (SVG, printing)
};

// As in bench_figures: the window's default length 300 (segments round to 0 px) and 540
// (1-px segments over the whole drawing area).
const WindowCase kCases[] = {
    {"Drachen20/L300", 0, 0, 300},
    {"Drachen20/L540", -298, -86, 540},
    {"Drachen20/L300/progress", 0, 0, 300, true},
    {"Drachen20/L300/nohistory", 0, 0, 300, false, false},
    {"Drachen20/L300/norecord", 0, 0, 300, false, true, false},
};

// A control of the window by its object name.
template <class Widget>
Widget* Control(QWidget& window, const char* name)
{
    return window.findChild<Widget*>(QLatin1String(name));
}

TForm1* form = nullptr;

void LiveDisplay(benchmark::State& state, const WindowCase& c)
{
    Control<QComboBox>(*form, "ComboBoxBeispiele")->setCurrentIndex(Control<QComboBox>(*form, "ComboBoxBeispiele")->findText(QStringLiteral("Drachen-Kurve")));
    Control<QLineEdit>(*form, "EditTiefe")->setText(QStringLiteral("20"));
    Control<QLineEdit>(*form, "EditLaenge")->setText(QString::number(c.length));
    form->Session().SetProgressAfterMs(c.progressAtOnce ? 0 : DrawingSession::kProgressAfterMs);
    form->UndoHistory().SetRecording(c.history);
    form->DrawingCanvas().Record().SetRecording(c.record);
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Control<QPushButton>(*form, "ButtonClear")->click();
        Control<QPushButton>(*form, "ButtonHome")->click();
        Control<QLineEdit>(*form, "EditxStart")->setText(QString::number(c.startX));
        Control<QLineEdit>(*form, "EdityStart")->setText(QString::number(c.startY));
        form->LeaveField(Control<QLineEdit>(*form, "EditxStart"));
        QCoreApplication::processEvents();
        const std::uint64_t m0 = form->Turtle().MoveCount();
        state.ResumeTiming();
        Control<QPushButton>(*form, "ButtonStart")->click();
        QCoreApplication::processEvents();  // the final paint of the finished figure
        moves += form->Turtle().MoveCount() - m0;
    }
    state.counters["moves/s"] = bench::Rate(double(moves));
    state.counters["moves"] = double(moves) / double(state.iterations());
    form->Session().SetProgressAfterMs(DrawingSession::kProgressAfterMs);
    form->UndoHistory().SetRecording(true);
    form->DrawingCanvas().Record().SetRecording(true);
}

// One click on Move with the default 70 pixels from home, recorded as an undo step (the
// first pixel written after the step began copies the picture the step keeps from).
void MoveClick(benchmark::State& state)
{
    Control<QPushButton>(*form, "ButtonClear")->click();
    for (auto _ : state) {
        state.PauseTiming();
        Control<QPushButton>(*form, "ButtonHome")->click();
        state.ResumeTiming();
        Control<QPushButton>(*form, "ButtonMove")->click();
    }
    QCoreApplication::processEvents();
}

// Undo and redo of a step that changed the whole drawing area (a background change).
void UndoRedoFullCanvas(benchmark::State& state)
{
    Control<QComboBox>(*form, "ComboBoxBgFarben")->setCurrentIndex(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentIndex() == 1 ? 2 : 1);
    for (auto _ : state) {
        form->Undo();
        form->Redo();
    }
    QCoreApplication::processEvents();
}

void Bare(benchmark::State& state, const WindowCase& c)
{
    Canvas canvas(form->DrawingCanvas().Width(), form->DrawingCanvas().Height());
    TTurtle t(canvas);
    std::uint64_t moves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        t.Clear();
        t.PenUp();
        t.Home();
        t.MoveTo(c.startX, c.startY);
        t.PenDown();
        const std::uint64_t m0 = t.MoveCount();
        state.ResumeTiming();
        DrachenKurve(t, 20, 1, c.length);
        moves += t.MoveCount() - m0;
        benchmark::DoNotOptimize(canvas.Image().constBits());
    }
    state.counters["moves/s"] = bench::Rate(double(moves));
    state.counters["moves"] = double(moves) / double(state.iterations());
}

void RenderTool(benchmark::State& state, const char* script)
{
    const QStringList arguments{QStringLiteral("quelmo-render"), QStringLiteral("-")};
    for (auto _ : state) {
        QBuffer in;
        in.setData(script);
        in.open(QIODevice::ReadOnly);
        QString outText;
        QString errText;
        QTextStream out(&outText);
        QTextStream err(&errText);
        if (RunRenderTool(arguments, in, out, err) != kExitOk)
            state.SkipWithError("quelmo-render failed");
    }
}

void RenderBare(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = std::make_unique<Canvas>(form->DrawingCanvas().Width(), form->DrawingCanvas().Height());
        auto t = std::make_unique<TTurtle>(*canvas);
        state.ResumeTiming();
        DrachenKurve(*t, 18, 1, 300);
        benchmark::DoNotOptimize(canvas->Image().constBits());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    auto window = std::make_unique<TForm1>();
    form = window.get();
    form->show();
    QCoreApplication::processEvents();
    for (const WindowCase& c : kCases) {
        const std::string name = std::string("Window/") + c.name;
        bench::WithBestOf(benchmark::RegisterBenchmark(name.c_str(), LiveDisplay, c), 5)
            ->Unit(benchmark::kMillisecond);
        if (c.progressAtOnce || !c.history || !c.record)
            continue;
        const std::string bare = std::string("WindowBare/") + c.name;
        bench::WithBestOf(benchmark::RegisterBenchmark(bare.c_str(), Bare, c), 5)->Unit(benchmark::kMillisecond);
    }
    bench::WithBestOf(benchmark::RegisterBenchmark("History/MoveClick", MoveClick), 5)->Unit(benchmark::kMicrosecond);
    bench::WithBestOf(benchmark::RegisterBenchmark("History/UndoRedoFullCanvas", UndoRedoFullCanvas), 5)
        ->Unit(benchmark::kMillisecond);
    bench::WithBestOf(benchmark::RegisterBenchmark("RenderTool/Empty", RenderTool, "# nothing to do\n"), 5)
        ->Unit(benchmark::kMillisecond);
    bench::WithBestOf(
        benchmark::RegisterBenchmark("RenderTool/Drachen18", RenderTool, "Beispiel Drachen-Kurve 18 300 45\n"), 5)
        ->Unit(benchmark::kMillisecond);
    bench::WithBestOf(benchmark::RegisterBenchmark("RenderBare/Drachen18", RenderBare), 5)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    window.reset();
    return 0;
}
