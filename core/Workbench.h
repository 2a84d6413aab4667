// Workbench: the workbench without a widget.
//
// It owns the canvas, the turtle, the drawing session, the undo history, the session recorder
// and the form's state (FormState), and performs the form's handlers on that state: each reads
// its fields when it runs, drives the turtle, then refreshes the start-point fields and the
// status labels through SetzteStartpunktNeu and TurtleStatus. The window (TForm1) shows the
// state and feeds the user's edits and clicks into it; the script runner, quelmo-render, the
// fuzz harness and the tests drive it directly.
//
// Every action runs through one guard (RunAction): a field that does not hold a number ends
// the handler at that conversion (earlier steps keep their effect) and the message goes to the
// reporter. A stop request (TurtleStopped) ends only the drawing part of a handler; the
// handler's refresh steps still run. An outermost action is one step of the undo history and,
// with its script line, one line of the recorded session. One that changed nothing (no pixel,
// no text, nothing of the turtle a later command acts on) is no step; leaving a field that way
// (tabbing through it) is no line either, so it leaves nothing to save.
//
// Numbers in the fields are read and written with the form's decimal separator, the user's
// locale's unless set otherwise (quelmo-render sets it from its --locale option).
#pragma once

#include "ProgramRun.h"

#include "Canvas.h"
#include "FormState.h"
#include "Program.h"
#include "UCTurtleK.h"

#include <QChar>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DrawingSession;
class History;
class SessionRecorder;
class WorkbenchView;
struct ScriptAction;
struct WindowSide;

class Workbench : public ProgramWindow {
public:
    // The drawing area's size in pixels of the layout.
    static constexpr int kDrawingWidth = 801;
    static constexpr int kDrawingHeight = 701;

    // At a pixel ratio s the canvas is round(801·s) × round(701·s) pixels, the turtle's origin
    // is its centre, and every line is one device pixel wide.
    explicit Workbench(double canvasScale = 1);
    ~Workbench() override;
    Workbench(const Workbench&) = delete;
    Workbench& operator=(const Workbench&) = delete;

    // The window that shows the core, or null.
    void SetView(WorkbenchView* view);

    const FormState& Form() const { return form_; }
    TTurtle& Turtle() { return *turtle_; }
    Canvas& DrawingCanvas() { return *canvas_; }
    DrawingSession& Session() { return *session_; }
    History& UndoHistory() { return *history_; }
    const History& UndoHistory() const { return *history_; }
    double CanvasScale() const { return canvasScale_; }

    QChar DecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(QChar separator) { decimalSeparator_ = separator; }

    // Where conversion messages go (with their full stop); null drops them.
    void SetReporter(std::function<void(const QString&)> reporter) { reporter_ = std::move(reporter); }
    const std::function<void(const QString&)>& Reporter() const { return reporter_; }

    // ---- What a user does on the form. Each runs as the form's control does it; a role of
    // another kind of control (a button given as a field) does nothing.

    // A text typed into a field (no action: the text waits for the handler that reads it).
    void SetField(ScriptControl field, const QString& text);
    // A box set to `checked`; the turtle box's handler runs when it changes, as its click.
    void SetBox(ScriptControl box, bool checked);
    // A button clicked: its handler, guarded and recorded.
    void Click(ScriptControl button);
    // The focus leaves a field for another control: a start-point field or the delay field
    // runs its exit handler; other fields have none.
    void LeaveField(ScriptControl field);
    // Typing into a list (the whole new text, completed), and choosing its entry `index`.
    // Each change of the background list runs its change handler.
    void TypeInList(ScriptControl list, const QString& text);
    void ChooseEntry(ScriptControl list, int index);
    // A choice as a script makes it: the entry with exactly this text is selected; a text that
    // is no entry is typed instead. Each choice in the background list runs its change
    // handler once, also when the entry was shown already.
    void ChooseInList(ScriptControl list, const QString& text);
    // A press of any button on the drawing area at canvas pixel (x, y), and a pointer move.
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void MouseMove(Qt::KeyboardModifiers shift, int x, int y);

    // Undo and redo of the form's actions. Each handler run that changed anything is one
    // step; undoing it puts back the pixels, the turtle's state and the form's texts exactly as
    // they were before it.
    void Undo();
    void Redo();

    // The action a user does now with `command`, as its script line says it: the texts of the
    // controls its row names as they are (a list's shown text, the keyword where a Flag's box
    // is checked). Pixel arguments are left to the caller.
    ScriptAction ActionOf(ScriptCommand command) const;

    // Runs an action as a handler through the drawing session (the guard above). An outermost
    // action with a `line` is recorded in the session as it; with `IfUnchanged::NoLine`, only
    // if it changed something or reported an error.
    enum class IfUnchanged { Line, NoLine };
    void RunAction(const std::function<void()>& action, const ScriptAction* line = nullptr,
                   IfUnchanged unchanged = IfUnchanged::Line);

    // ---- The form's handlers, on the form state. Called outside RunAction they are unguarded.

    void SetzteStartpunktNeu();
    void TurtleStatus();
    void ButtonMoveClick();
    void ButtonTurnClick();
    void ButtonTurnToClick();
    void ButtonRepeatClick();
    void ButtonMoveToClick();
    void ButtonTowardsClick();
    void ButtonPenUpClick();
    void ButtonPenDownClick();
    void ButtonHomeClick();
    void PaintBox1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int X, int Y);
    void PaintBox1MouseMove(Qt::KeyboardModifiers shift, int X, int Y);
    void EditxStartExit();
    void EdityStartExit();
    void EditDelayExit();
    void CheckBoxZeigeTurtleClick();
    void ComboBoxBgFarbenChange();
    void ButtonClearClick();
    void ButtonKreisClick();
    void ButtonTextSetzenClick();
    void ButtonStartClick();

    // Runs a program of the turtle language (ProgramRun) as one action of the drawing session:
    // live display, Esc, one undo step, one session line `Programm: "…"` (`ProgrammNeu: "…"`
    // for a clean start: a program without errors then begins on a cleared drawing with the
    // turtle at home). Its errors go to the reporter; the start-point fields and status labels
    // are refreshed after it.
    // With `record`, the run's calls are recorded there (CallRecord).
    ProgramOutcome RunProgram(const QString& source, bool cleanStart = false,
                              std::unique_ptr<CallRecord>* record = nullptr);
    // Runs `drive` on the turtle as one action of the drawing session, recorded as the session
    // line RunProgram records: live display, Esc, one undo step; the start-point fields and
    // the status labels are refreshed after it. `drive` runs the program `source` (the editor
    // steps through it; a clean start is its to make, with StartClean) and ends when the
    // program has ended or was stopped.
    // `drive` gets the run's context: the start value of its random numbers (the one a replayed
    // `Zufallsstart` line set, else a fresh one) and where its `schreibe` lines go; where it says
    // the program used random numbers, the session records the start value before the run.
    void RunProgramAction(const QString& source, bool cleanStart,
                          const std::function<void(TTurtle&, ProgramContext&)>& drive);
    // The next program run's random numbers start from `seed` (a `Zufallsstart` line).
    void SetNextRandomSeed(std::int64_t seed) { nextSeed_ = seed; }
    // Where programs run by this workbench write their `schreibe` lines (a run of the editor
    // adds its own).
    void SetProgramOutput(std::function<void(const QString&)> output) { programOutput_ = std::move(output); }
    const std::function<void(const QString&)>& ProgramOutput() const { return programOutput_; }

    // ---- What a running program changes of the window (ProgramWindow), as the controls do it
    // but inside the program's action: the turtle box and the background list show the change,
    // and an undo of the run puts them back with the drawing. No own guard: a stop request
    // passes through to the program.
    QStringList BackgroundList() const override;
    void Clear() override;
    void ChooseBackground(int index) override;
    void ShowTurtle(bool shown) override;

    // ---- The session as a script (SessionRecorder): a German comment header saying what it
    // is, when it began and how to replay it, then one line per action (every button but the
    // clipboard's, presses on the drawing area, start-point and delay fields applied,
    // background choices, the turtle box, undo and redo), each with the field texts as they
    // were typed at that moment, and last the texts typed and the pointer position since. Run
    // by quelmo-render with the separator and pixel ratio the header names, on a fresh core, it
    // gives the same picture and the same --state. Save it as UTF-8.
    QString SessionScript() const;
    // Lines recorded so far: 0 when nothing was done yet.
    int SessionLines() const;
    // False when the session outgrew its bound and the recording stopped (the header says so).
    bool SessionComplete() const;

private:
    void SetFieldText(ScriptControl field, const QString& text);
    void ListChanged(ScriptControl list);
    void BackgroundChosen();
    WindowSide Side() const;
    void ShowSide(const WindowSide& side);
    void ShowForm();
    void UndoOrRedo(bool undo);

    const QString& Field(ScriptControl field) const { return form_.Field(field); }
    double StrToFloat(const QString& text) const;
    QString FloatToStr(double value) const;
    // Runs the drawing part of a handler; a stop request ends it, and the handler goes on
    // with its refresh steps. Conversion errors pass through.
    static void Draw(const std::function<void()>& drawing);

    double canvasScale_;
    FormState form_;
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<TTurtle> turtle_;
    std::unique_ptr<DrawingSession> session_;
    std::unique_ptr<History> history_;
    std::unique_ptr<SessionRecorder> recorder_;
    // The form's texts as the last action (or undo, or redo) left them: what an undo of the
    // next action goes back to. Typing into a field is no action.
    std::unique_ptr<WindowSide> shown_;
    std::function<void(const QString&)> reporter_;
    std::function<void(const QString&)> programOutput_;
    std::optional<std::int64_t> nextSeed_;
    WorkbenchView* view_ = nullptr;
    QChar decimalSeparator_;
};
