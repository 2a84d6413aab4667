// The record of a run's calls: a program run with the record against the same run without it
// (the dragon curve of depth 20, 2 M calls, and the Koch curve of depth 9, 350 000 calls, with
// the canvas's drawing record on in both, as in the window), the record's bytes per call, and
// the first run of a fresh record apart from the runs after it (the editor keeps its record
// from run to run, so only a session's first run pays for the memory coming in), and
// the call tree pane's frame with a record of 100 000 calls: the rows for the new calls added
// and the visible rows painted.
#include "BenchSupport.h"

#include "CallRecord.h"
#include "CallTreeView.h"
#include "Canvas.h"
#include "Interpreter.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "UCTurtleK.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>

namespace {

struct Case {
    const char* name;
    const char* file;  // examples/programme
    const char* call;
};

const Case kCases[] = {
    {"Drachen20", "drachen-kurve.qprog", "drachen 20 1 300"},
    {"Koch9", "koch-kurve.qprog", "koch 9 540"},
};

QString Source(const char* fileName, const char* call)
{
    QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme/") + QString::fromLatin1(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read ") + fileName);
    QString text = QString::fromUtf8(file.readAll());
    return text.left(text.lastIndexOf(QStringLiteral("\nende")) + 5) + u'\n' + QString::fromLatin1(call) + u'\n';
}

enum class Record { Off, On, First };

void Run(benchmark::State& state, const Case& c, Record mode)
{
    const bool record = mode != Record::Off;
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    CheckResult checked = CheckProgram(Source(c.file, c.call), &BuiltInFigures());
    if (!checked.Ok()) {
        state.SkipWithError(checked.errors.join(u'\n').toStdString().c_str());
        return;
    }
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    double calls = 0;
    double bytes = 0;
    // One record for all runs, as the editor's run session keeps it.
    auto calls_ = record ? std::make_unique<CallRecord>(program, canvas) : nullptr;
    const auto runOnce = [&] {
        Interpreter run(*program, t, &BuiltInFigures());
        run.SetCallLog(calls_.get());
        run.Run();
        if (calls_)
            calls_->Finish();
    };
    // Every run times a warmed record (and drawing record) but the first run's: one run
    // before the timing starts.
    if (mode != Record::First)
        runOnce();
    for (auto _ : state) {
        state.PauseTiming();
        t.Clear();
        t.Home();
        if (mode == Record::First)
            calls_ = std::make_unique<CallRecord>(program, canvas);
        else if (calls_)
            calls_->Restart(program);
        state.ResumeTiming();
        Interpreter run(*program, t, &BuiltInFigures());
        run.SetCallLog(calls_.get());
        if (run.Run() != Interpreter::Status::Finished)
            state.SkipWithError(run.Error().toStdString().c_str());
        if (calls_) {
            calls_->Finish();
            calls = static_cast<double>(calls_->Size());
            bytes = static_cast<double>(calls_->Bytes());
        }
    }
    if (record) {
        // A label, not counters: the CSV report takes only the counters its first benchmark had.
        state.SetLabel(std::to_string(static_cast<long long>(calls)) + " calls, " +
                       std::to_string(static_cast<long long>(calls > 0 ? bytes / calls : 0)) + " bytes/call");
    }
}

// One frame of the call tree pane while a run of 100 000 calls grows by 2 000 calls: the rows
// for them added under the open nodes, and the visible part painted.
void TreeFrame(benchmark::State& state)
{
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    CheckResult checked =
        CheckProgram(QStringLiteral("lerne f n\n  Move 1\nende\nlerne g k\n  wiederhole 100\n    f k\n  ende\nende\n"
                                    "wiederhole 990\n  g 1\nende\n"),
                     &BuiltInFigures());
    const auto program = std::make_shared<const Program>(std::move(checked.program));
    CallRecord record(program, canvas);
    Interpreter run(*program, t, &BuiltInFigures());
    run.SetCallLog(&record);
    run.Run();
    record.Finish();
    CallTreeView view;
    view.resize(320, 480);
    QImage frame(320, 480, QImage::Format_RGB32);
    for (auto _ : state) {
        state.PauseTiming();
        view.ShowRecord(nullptr, false, 0, false);
        view.ShowRecord(&record, true, 0, false);
        view.expand(view.Model().index(0, 0));
        state.ResumeTiming();
        view.ShowRecord(&record, true, 0, true);  // opens the path to the last call
        QPainter painter(&frame);
        view.render(&painter);
    }
    state.SetLabel(std::to_string(record.Size()) + " calls");
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    QApplication app(argc, argv);
    for (const Case& c : kCases) {
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("Calls/Off/") + c.name).c_str(), Run, c, Record::Off), 5)
            ->Unit(benchmark::kMillisecond);
        bench::WithBestOf(benchmark::RegisterBenchmark((std::string("Calls/On/") + c.name).c_str(), Run, c, Record::On), 5)
            ->Unit(benchmark::kMillisecond);
        bench::WithBestOf(
            benchmark::RegisterBenchmark((std::string("Calls/OnFirstRun/") + c.name).c_str(), Run, c, Record::First), 5)
            ->Unit(benchmark::kMillisecond);
    }
    bench::WithBestOf(benchmark::RegisterBenchmark("CallTree/Frame100k", TreeFrame), 5)->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
