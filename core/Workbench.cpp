/*
 * Carries out the form's actions on a turtle drawing without needing a window. A user method such
 * as Click or LeaveField first takes its script line from the current control texts (ActionOf) and
 * then hands a handler to RunAction. RunAction opens a history step and a session line, runs the
 * handler, catches its errors and closes both. Handlers read their fields from form_, drive the
 * turtle inside Draw and write the results back as field texts and labels. Undo and redo bypass
 * RunAction and put a stored WindowSide back through ShowSide. The order matters throughout: the
 * line is built before the handler runs, because handlers overwrite fields the line quotes.
 */
#include "Workbench.h"

#include "Conversions.h"
#include "DrawingSession.h"
#include "Examples.h"
#include "History.h"
#include "ScriptAction.h"
#include "SessionRecorder.h"
#include "WholeCoordinate.h"
#include "WorkbenchView.h"

#include <QRandomGenerator>

#include <cmath>
#include <cstdint>
#include <exception>

using namespace Qt::Literals::StringLiterals;

// A scale of zero, below zero or NaN fails the test and becomes 1. At 1.5 the sizes 1201.5 and
// 1051.5 round away from zero, giving 1202 × 1052 pixels. The members are built in the order of
// their declaration, so form_ exists before the recorder whose callback reads it, and canvasScale_
// before the canvas that uses it.
Workbench::Workbench(double canvasScale)
    : canvasScale_(canvasScale > 0 ? canvasScale : 1)
    , canvas_(std::make_unique<Canvas>(static_cast<int>(std::lround(kDrawingWidth * canvasScale_)),
                                       static_cast<int>(std::lround(kDrawingHeight * canvasScale_))))
    , turtle_(std::make_unique<TTurtle>(*canvas_))
    , session_(std::make_unique<DrawingSession>(*turtle_))
    , history_(std::make_unique<History>())
    , recorder_(std::make_unique<SessionRecorder>([this](ScriptControl field) { return form_.Field(field); }))
    , decimalSeparator_(LocaleDecimalSeparator())
{
    turtle_->SetHost(session_.get());
    // Needs the recorder and the decimal separator, so it runs in the body, when the members are
    // built. It must come before the first Side(): the start-point texts it writes are what an
    // undo of the first action returns to.
    SetzteStartpunktNeu();
    shown_ = std::make_unique<WindowSide>(Side());
}

// Defined here, where the types the header only declares (DrawingSession, History,
// SessionRecorder, WindowSide) are complete; unique_ptr cannot delete an incomplete type.
Workbench::~Workbench() = default;

void Workbench::SetView(WorkbenchView* view)
{
    // The pointer is kept but not owned. The session gets the same view, so both must be changed
    // together, and the view has to outlive its use here or be replaced first.
    view_ = view;
    session_->SetView(view);
}

// ---------------------------------------------------------------------------------------------
// What a user does

void Workbench::SetField(ScriptControl field, const QString& text)
{
    if (!FormState::IsField(field))
        return;
    // Changes the form but not shown_. A text typed here is therefore missing from the state the
    // next recorded action starts its undo step with.
    SetFieldText(field, text);
    ShowForm();
}

void Workbench::SetBox(ScriptControl box, bool checked)
{
    // A box that already has the wanted state is left alone, so setting it twice runs the turtle
    // box's handler once.
    if (!FormState::IsBox(box) || form_.Box(box) == checked)
        return;
    // The state changes before the handler starts, since CheckBoxZeigeTurtleClick decides between
    // showing and hiding by reading the box.
    form_.SetBox(box, checked);
    ShowForm();
    // The turtle box's click event follows its state, whoever changes it.
    if (box != ScriptControl::ShowTurtleBox)
        return;
    const ScriptAction line = ActionOf(checked ? ScriptCommand::Zeigen : ScriptCommand::Verbergen);
    RunAction(
        [&] {
            session_->Describe(ShowTurtleCaption());
            CheckBoxZeigeTurtleClick();
        },
        &line);
}

void Workbench::Click(ScriptControl button)
{
    using Handler = void (Workbench::*)();
    Handler handler = nullptr;
    // Picks the handler by role; a control without a case here ends the call before anything is
    // recorded or drawn.
    switch (button) {
    case ScriptControl::MoveButton: handler = &Workbench::ButtonMoveClick; break;
    case ScriptControl::TurnButton: handler = &Workbench::ButtonTurnClick; break;
    case ScriptControl::TurnToButton: handler = &Workbench::ButtonTurnToClick; break;
    case ScriptControl::RepeatButton: handler = &Workbench::ButtonRepeatClick; break;
    case ScriptControl::MoveToButton: handler = &Workbench::ButtonMoveToClick; break;
    case ScriptControl::TowardsButton: handler = &Workbench::ButtonTowardsClick; break;
    case ScriptControl::PenUpButton: handler = &Workbench::ButtonPenUpClick; break;
    case ScriptControl::PenDownButton: handler = &Workbench::ButtonPenDownClick; break;
    case ScriptControl::HomeButton: handler = &Workbench::ButtonHomeClick; break;
    case ScriptControl::CircleButton: handler = &Workbench::ButtonKreisClick; break;
    case ScriptControl::TextButton: handler = &Workbench::ButtonTextSetzenClick; break;
    case ScriptControl::ClearButton: handler = &Workbench::ButtonClearClick; break;
    case ScriptControl::StartButton: handler = &Workbench::ButtonStartClick; break;
    default: return;
    }
    // Each click is recorded as the line of the command whose button it is.
    std::optional<ScriptCommand> command;
    // Searches the command table backwards from button to command. If no row names the button, the
    // handler still runs, but RunAction gets a null line and so makes neither a history step nor a
    // session line.
    for (const CommandShape& shape : ScriptCommands())
        if (shape.effect == CommandEffect::Click && shape.target == button)
            command = shape.command;
    // Taken before the handler runs: ButtonStartClick, for one, replaces the text field, and the
    // move handlers rewrite the start point.
    const ScriptAction line = command ? ActionOf(*command) : ScriptAction();
    RunAction(
        [&] {
            session_->Describe(ButtonCaption(button));
            (this->*handler)();
        },
        command ? &line : nullptr);
}

void Workbench::LeaveField(ScriptControl field)
{
    // Both start-point fields share one command whose line is built from the form as it stands,
    // before the turtle moves. Fields other than these and the delay field fall through both tests
    // and do nothing.
    if (field == ScriptControl::StartXField || field == ScriptControl::StartYField) {
        const ScriptAction line = ActionOf(ScriptCommand::Startpunkt);
        RunAction(
            [&] {
                session_->Describe(u"Startpunkt"_s);
                if (field == ScriptControl::StartXField)
                    EditxStartExit();
                else
                    EdityStartExit();
            },
            &line, IfUnchanged::NoLine);
    } else if (field == ScriptControl::DelayField) {
        const ScriptAction line = ActionOf(ScriptCommand::Delay);
        RunAction(
            [&] {
                session_->Describe(u"Verzögerung"_s);
                EditDelayExit();
            },
            &line, IfUnchanged::NoLine);
    }
}

void Workbench::TypeInList(ScriptControl list, const QString& text)
{
    if (!FormState::IsList(list))
        return;
    // Type changes the text and may change the selected index with it, so the background handler
    // that follows must look at the index, not at what was typed.
    form_.List(list).Type(text);
    ListChanged(list);
}

void Workbench::ChooseEntry(ScriptControl list, int index)
{
    if (!FormState::IsList(list))
        return;
    // The index goes to the list unchecked; ComboBoxBgFarbenChange and ButtonStartClick test the
    // resulting index against their own tables before using it.
    form_.List(list).Select(index);
    ListChanged(list);
}

void Workbench::ChooseInList(ScriptControl list, const QString& text)
{
    if (!FormState::IsList(list))
        return;
    ListState& state = form_.List(list);
    // indexOf compares exactly, with case, and gives -1 for no match. With entries A, B, C and B
    // selected and shown, "C" gives 2 and goes to ChooseEntry, "X" gives -1 and is typed, and "B"
    // reaches the last step, where only the background list still acts.
    const int index = int(state.entries.indexOf(text));
    if (index >= 0 && state.index != index) {
        ChooseEntry(list, index);
        return;
    }
    if (state.text != text) {
        TypeInList(list, text);
        return;
    }
    // Choosing what the list shows already changes nothing, but the background list's choice
    // still runs its handler.
    if (list == ScriptControl::BackgroundList)
        BackgroundChosen();
}

void Workbench::ListChanged(ScriptControl list)
{
    // The form is shown before the handler starts, so the new choice is visible while the
    // background is being redrawn.
    ShowForm();
    if (list == ScriptControl::BackgroundList)
        BackgroundChosen();
}

void Workbench::BackgroundChosen()
{
    const ScriptAction line = ActionOf(ScriptCommand::Hintergrund);
    RunAction(
        [&] {
            session_->Describe(u"Hintergrund"_s);
            ComboBoxBgFarbenChange();
        },
        &line);
}

void Workbench::MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    // Any button sets the start point; the line says a left click.
    ScriptAction line = ActionOf(ScriptCommand::Maus);
    // ActionOf adds nothing for pixel arguments, so the position is filled in here twice, as texts
    // in args and as numbers in x and y. Both must agree.
    line.args = QStringList{QString::number(x), QString::number(y)};
    line.x = x;
    line.y = y;
    RunAction(
        [&] {
            session_->Describe(u"Mausklick"_s);
            PaintBox1MouseDown(button, shift, x, y);
        },
        &line);
}

void Workbench::MouseMove(Qt::KeyboardModifiers shift, int x, int y)
{
    // The move is run without a line and leaves no history step, so the recorder has to be told
    // the position separately.
    recorder_->PointerMoved(x, y);
    RunAction([&] { PaintBox1MouseMove(shift, x, y); });
}

// An undo or redo that did something is a line of the session: the replay undoes the same step
// of its own history, which its lines built the same way.
void Workbench::Undo()
{
    UndoOrRedo(true);
}

void Workbench::Redo()
{
    UndoOrRedo(false);
}

void Workbench::UndoOrRedo(bool undo)
{
    // While a handler runs its history step may still be open and the canvas half drawn, so an
    // undo or redo is ignored until it has ended.
    if (session_->Busy())
        return;
    // The history changes the canvas itself and returns the matching turtle state and texts. An
    // empty result means there was no step to take, and then no line is recorded.
    const std::optional<WindowSide> side = undo ? history_->Undo(*canvas_) : history_->Redo(*canvas_);
    if (!side)
        return;
    // Opened before ShowSide, so the field changes made there fall inside this line and are not
    // mistaken for typing. The undo does not pass through RunAction and so does not become a
    // history step of its own.
    recorder_->BeginAction(
        ActionOf(undo ? ScriptCommand::Rueckgaengig : ScriptCommand::Wiederherstellen));
    ShowSide(*side);
    recorder_->EndAction(std::nullopt);
}

// Walks the command's row and collects one text per argument from the named control. A row with a
// Word and a Flag gives two arguments when the box is checked and one when it is not, so args can
// be shorter than the row.
ScriptAction Workbench::ActionOf(ScriptCommand command) const
{
    const FormState& form = form_;
    ScriptAction action;
    action.command = command;
    const CommandShape& shape = ShapeOf(command);
    for (const ArgumentShape& argument : shape.Arguments()) {
        switch (argument.kind) {
        case ArgumentKind::Word:
        case ArgumentKind::Rest:
            // A control that is no text field contributes an empty string, which keeps the later
            // arguments in their places.
            action.args << (FormState::IsField(argument.control) ? form.Field(argument.control) : QString());
            break;
        case ArgumentKind::Choice:
            action.args << form.List(argument.control).text;
            break;
        case ArgumentKind::Flag:
            if (form.Box(argument.control)) {
                action.args << QString::fromUtf16(argument.keyword);
                action.filled = true;
            }
            break;
        case ArgumentKind::Pixel:
        case ArgumentKind::Field:
        case ArgumentKind::Count:
            break;
        }
    }
    return action;
}

// The outcome is filled in by reference while the action runs. If the run is cut short by an
// exception, it keeps its default values, and the message for that comes from RunAction's guard.
ProgramOutcome Workbench::RunProgram(const QString& source, bool cleanStart, std::unique_ptr<CallRecord>* record)
{
    ProgramOutcome outcome;
    RunProgramAction(source, cleanStart, [&](TTurtle& turtle, ProgramContext& context) {
        context.window = this;
        outcome = RunProgramText(source, turtle, cleanStart, record, context);
    });
    // The program's own errors are reported after the action has been closed, apart from any
    // failure the guard has reported itself.
    if (const QString report = outcome.Report(); !report.isEmpty() && reporter_)
        reporter_(report);
    return outcome;
}

void Workbench::RunProgramAction(const QString& source, bool cleanStart,
                                 const std::function<void(TTurtle&, ProgramContext&)>& drive)
{
    ScriptAction line;
    line.command = cleanStart ? ScriptCommand::ProgrammNeu : ScriptCommand::Programm;
    line.args << source;
    ProgramContext context;
    // A start value a pupil can type: `zufallsstart 4711` in the program draws the same.
    context.seed = nextSeed_.value_or(QRandomGenerator::global()->bounded(1, 1000000));
    // A preset start value serves one run; without this reset the next program would draw the same
    // random numbers again. Fresh values lie from 1 to 999999, as the upper bound of bounded is
    // excluded.
    nextSeed_.reset();
    context.output = programOutput_;
    RunAction(
        [&] {
            session_->Describe(QStringLiteral("Programm"));
            // Recorded before the run draws, so that a stopped or failed run keeps it as well.
            const struct NoteSeed {
                ProgramContext& context;
                SessionRecorder& recorder;
                // The destructor reads usesRandom when the lambda is left, after `drive` has had
                // its chance to set it. It also runs while an exception unwinds, and in both cases
                // before the session line is closed.
                ~NoteSeed()
                {
                    if (context.usesRandom)
                        recorder.NoteSeed(context.seed);
                }
            } noteSeed{context, *recorder_};
            // Draw absorbs a stop, so the two refreshes below show where the turtle stood when the
            // program was stopped.
            Draw([&] { drive(*turtle_, context); });
            SetzteStartpunktNeu();
            TurtleStatus();
        },
        &line);
}

// ---------------------------------------------------------------------------------------------
// Guard

namespace {

// The message for an action that failed in a way no handler expects (no memory, a fault).
QString UnexpectedFailure(const QString& action, const QString& cause)
{
    // An empty description is worded as a mouse movement because MouseMove gives its action none.
    // The cause appears in brackets only if there is one: "bad" adds " (bad)" before the full
    // stop.
    return QStringLiteral("Die Aktion „") + (action.isEmpty() ? QStringLiteral("Mausbewegung") : action) +
           QStringLiteral("“ wurde wegen eines unerwarteten Fehlers abgebrochen") +
           (cause.isEmpty() ? QString() : QStringLiteral(" (") + cause + u')') +
           QStringLiteral(". Die Zeichnung bis dahin bleibt erhalten.");
}

}  // namespace

// Wraps a handler in the session's Run, with a second function for the closing work. Exceptions
// become a message in `failure`, so none of the handler's own leaves the first function, and the
// history step and the line are closed after a failure too.
void Workbench::RunAction(const std::function<void()>& action, const ScriptAction* line, IfUnchanged unchanged)
{
    // The outermost handler of an action is one step of the history and one line of the
    // session; one it starts belongs to it. A pointer move or the clipboard's copy is no action:
    // it changes nothing an undo puts back, and texts typed before it stay typing, not what an
    // undo returns to.
    const bool outermost = !session_->Busy();
    const bool recorded = outermost && line;
    if (recorded) {
        recorder_->BeginAction(*line);
        // Pairs the turtle's present state with the texts of the last action, not with the present
        // texts. If a start field showed 0 and the user typed 50 and left it, the step begins with
        // 0, and undoing it brings 0 back.
        history_->Begin(*canvas_, {turtle_->State(), shown_->texts});
    }
    // Null means no failure. A conversion error always adds a full stop, so even one with an empty
    // message is not null and gets reported.
    QString failure;
    session_->Run(
        [&] {
            // The handlers are tried in order, so the specific types must stay above
            // std::exception and the catch-all; moved below, a conversion error could be worded as
            // an unexpected fault.
            try {
                action();
            } catch (const EConvertError& error) {
                failure = error.message + u"."_s;
            } catch (const TurtleStopped&) {
                // A stop ends the handler like its last step.
            } catch (const std::exception& error) {
                // Nothing else may leave a slot: the action ends where it failed, what it drew
                // stays, and the program goes on.
                failure = UnexpectedFailure(session_->What(), QString::fromLocal8Bit(error.what()));
            } catch (...) {
                failure = UnexpectedFailure(session_->What(), QString());
            }
        },
        [&] {
            if (recorded) {
                *shown_ = Side();
                // End compares the finished state with the one given to Begin and says whether
                // anything changed. shown_ is already updated by then, so it is the starting point
                // for the next step whatever the answer.
                const bool changed = history_->End(session_->What(), *canvas_, *shown_);
                // Leaving a field without changing anything (tabbing through it) is no action:
                // no line, and nothing to save. One that failed keeps its line, so that a
                // replay reports the same message.
                if (!changed && unchanged == IfUnchanged::NoLine && failure.isNull())
                    recorder_->DropAction();
                else
                    recorder_->EndAction(session_->UserStopPoint());
            }
            if (!failure.isNull() && reporter_)
                reporter_(failure);
        });
    // The window shows the new undo step too.
    if (recorded)
        ShowForm();
}

// The values are given by position, so their order must match the members of WindowTexts. Fields
// not listed, such as MoveField or RadiusField, keep their texts through an undo. The background
// needs both index and text, since a typed text need not be an entry.
WindowSide Workbench::Side() const
{
    const ListState& background = form_.List(ScriptControl::BackgroundList);
    return {turtle_->State(),
            {Field(ScriptControl::StartXField), Field(ScriptControl::StartYField), form_.Label(FormLabel::Heading),
             form_.Label(FormLabel::Visibility), form_.Label(FormLabel::Pen), Field(ScriptControl::TextField),
             form_.Box(ScriptControl::ShowTurtleBox), background.index, background.text,
             Field(ScriptControl::DelayField)}};
}

// Puts values back without running handlers. The box and the list are set on form_ directly:
// SetBox or ChooseEntry would start new actions, and the background handler would clear the
// drawing just restored. The labels return as stored texts and are not worked out again.
void Workbench::ShowSide(const WindowSide& side)
{
    turtle_->Restore(side.turtle);
    const WindowTexts& t = side.texts;
    SetFieldText(ScriptControl::StartXField, t.xStart);
    SetFieldText(ScriptControl::StartYField, t.yStart);
    form_.SetLabel(FormLabel::Heading, t.heading);
    form_.SetLabel(FormLabel::Visibility, t.visibility);
    form_.SetLabel(FormLabel::Pen, t.pen);
    SetFieldText(ScriptControl::TextField, t.caption);
    form_.SetBox(ScriptControl::ShowTurtleBox, t.showTurtle);
    form_.List(ScriptControl::BackgroundList).Show(t.background, t.backgroundText);
    SetFieldText(ScriptControl::DelayField, t.delay);
    *shown_ = side;
    if (view_)
        view_->ShowDrawing(false);
}

void Workbench::SetFieldText(ScriptControl field, const QString& text)
{
    // The session's record of typing: a field changed by no action is one the replay must set.
    if (form_.SetField(field, text))
        recorder_->FieldChanged(field);
}

void Workbench::ShowForm()
{
    if (view_)
        view_->ShowForm();
}

QString Workbench::SessionScript() const
{
    // Passes the separator in force now, not the one at the start of the session, so changing it
    // midway would leave earlier numbers written with another separator than the script names.
    return recorder_->Script(decimalSeparator_, canvasScale_);
}

int Workbench::SessionLines() const
{
    return recorder_->Lines();
}

bool Workbench::SessionComplete() const
{
    return recorder_->Complete();
}

double Workbench::StrToFloat(const QString& text) const
{
    // The :: selects the free function; the bare name would find this one-argument member instead.
    return ::StrToFloat(text, decimalSeparator_);
}

QString Workbench::FloatToStr(double value) const
{
    return ::FloatToStr(value, decimalSeparator_);
}

void Workbench::Draw(const std::function<void()>& drawing)
{
    // Catches nothing but the stop, so a conversion inside `drawing` that fails still ends the
    // whole handler and skips its refreshes.
    try {
        drawing();
    } catch (const TurtleStopped&) {
        // The stop request stays set until the next handler starts, so a caller that repeats
        // drawing steps (Repeat) sees it and ends its loop.
    }
}

// ---------------------------------------------------------------------------------------------
// Refresh

void Workbench::SetzteStartpunktNeu()
{
    // Rounds the canvas position to a whole pixel before converting it: at canvas x 412.6 the
    // field shows the coordinate of pixel 413. The turtle itself is not moved, so the fields can
    // differ slightly from its exact position.
    SetFieldText(ScriptControl::StartXField, FloatToStr(turtle_->FromCanvasX(RoundToInt32Wrapping(turtle_->GetX()))));
    SetFieldText(ScriptControl::StartYField, FloatToStr(turtle_->FromCanvasY(RoundToInt32Wrapping(turtle_->GetY()))));
}

void Workbench::TurtleStatus()
{
    form_.SetLabel(FormLabel::Heading, u"Turtlewinkel = "_s + FloatToStr(turtle_->GetHeading()) + u" °"_s);
    form_.SetLabel(FormLabel::Visibility,
                   u"Turtle ist "_s + (turtle_->IsVisible() ? u"sichtbar"_s : u"unsichtbar"_s));
    form_.SetLabel(FormLabel::Pen, u"Stift ist "_s + (turtle_->IsPenDown() ? u"unten"_s : u"oben"_s));
}

// ---------------------------------------------------------------------------------------------
// Command buttons

void Workbench::ButtonMoveClick()
{
    // The field is converted before Move starts, so a bad number leaves the turtle where it was.
    Draw([&] { turtle_->Move(StrToFloat(Field(ScriptControl::MoveField))); });
    SetzteStartpunktNeu();
    TurtleStatus();
}

void Workbench::ButtonTurnClick()
{
    // Turning leaves the position alone, so the start-point fields need no refresh here.
    Draw([&] { turtle_->Turn(StrToFloat(Field(ScriptControl::TurnField))); });
    TurtleStatus();
}

void Workbench::ButtonTurnToClick()
{
    Draw([&] { turtle_->TurnTo(StrToFloat(Field(ScriptControl::TurnField))); });
    TurtleStatus();
}

void Workbench::ButtonRepeatClick()
{
    // Read once, so the count is fixed for the loop; zero or a negative number draws nothing and
    // goes straight to the refresh.
    const std::int32_t n = StrToInt(Field(ScriptControl::RepeatField));
    session_->Describe(ButtonCaption(ScriptControl::RepeatButton), n);
    // The move and turn fields are read again in each pass. With 4, 100 and 90 the turtle draws a
    // square; with an unreadable turn the first move is drawn before the error ends the handler.
    for (std::int32_t i = 0; i < n && !session_->StopRequested(); ++i) {
        ButtonMoveClick();
        // ButtonMoveClick returns normally after a stop because its Draw absorbs it, so the flag
        // must be asked again here. Stopped in its second move, the loop has made one turn, not
        // two.
        if (session_->StopRequested())
            break;
        ButtonTurnClick();
    }
    SetzteStartpunktNeu();
    TurtleStatus();
}

void Workbench::ButtonMoveToClick()
{
    // Both numbers are converted before drawing, so an error in y does not leave a move half done.
    const double x = StrToFloat(Field(ScriptControl::MoveToXField));
    const double y = StrToFloat(Field(ScriptControl::MoveToYField));
    Draw([&] { turtle_->MoveTo(x, y); });
    SetzteStartpunktNeu();
    TurtleStatus();
}

void Workbench::ButtonTowardsClick()
{
    const double x = StrToFloat(Field(ScriptControl::MoveToXField));
    const double y = StrToFloat(Field(ScriptControl::MoveToYField));
    Draw([&] { turtle_->Towards(x, y); });
    TurtleStatus();
}

void Workbench::ButtonPenUpClick()
{
    turtle_->PenUp();
    TurtleStatus();
}

void Workbench::ButtonPenDownClick()
{
    turtle_->PenDown();
    TurtleStatus();
}

void Workbench::ButtonHomeClick()
{
    Draw([&] { turtle_->Home(); });
    SetzteStartpunktNeu();
    TurtleStatus();
}

// ---------------------------------------------------------------------------------------------
// Drawing area, start point, shapes and settings

void Workbench::PaintBox1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const double x = turtle_->FromCanvasX(X);
    const double y = turtle_->FromCanvasY(Y);
    // The fields take the clicked pixel's coordinates directly, without waiting for the move.
    SetFieldText(ScriptControl::StartXField, FloatToStr(x));
    SetFieldText(ScriptControl::StartYField, FloatToStr(y));
    // With the pen up, no line is drawn to the clicked point. The pen is lowered after Draw, which
    // returns on a stop too, so it ends down even if it was up before the click.
    turtle_->PenUp();
    Draw([&] { turtle_->MoveTo(x, y); });
    turtle_->PenDown();
}

void Workbench::PaintBox1MouseMove(Qt::KeyboardModifiers, int X, int Y)
{
    // Uses the same conversion as PaintBox1MouseDown, so the label names the point a click there
    // would set.
    form_.SetLabel(FormLabel::MousePosition, u"Mausposition = [ "_s + FloatToStr(turtle_->FromCanvasX(X)) +
                                                 u" | "_s + FloatToStr(turtle_->FromCanvasY(Y)) + u" ]"_s);
}

void Workbench::EditxStartExit()
{
    turtle_->PenUp();
    // Both coordinates are read whichever field was left, so the y field's handler can simply call
    // this one and the turtle goes to the full point.
    const std::int32_t x = StrToInt(Field(ScriptControl::StartXField));
    const std::int32_t y = StrToInt(Field(ScriptControl::StartYField));
    Draw([&] { turtle_->MoveTo(x, y); });
    turtle_->PenDown();
}

void Workbench::EdityStartExit()
{
    EditxStartExit();
}

void Workbench::EditDelayExit()
{
    turtle_->SetDelay(StrToInt(Field(ScriptControl::DelayField)));
}

void Workbench::CheckBoxZeigeTurtleClick()
{
    Draw([&] {
        if (form_.Box(ScriptControl::ShowTurtleBox))
            turtle_->ShowTurtle();
        else
            turtle_->HideTurtle();
    });
    TurtleStatus();
}

void Workbench::ComboBoxBgFarbenChange()
{
    const int index = form_.List(ScriptControl::BackgroundList).index;
    const std::span<const BackgroundChoice> backgrounds = Backgrounds();
    // A typed text that matches no entry leaves the index outside the table. The colour then
    // stays, but the clear below still happens.
    if (index >= 0 && index < static_cast<int>(backgrounds.size()))
        Draw([&] { turtle_->SetBackground(backgrounds[index].colour); });
    ButtonClearClick();
}

void Workbench::ButtonClearClick()
{
    Draw([&] { turtle_->Clear(); });
}

QStringList Workbench::BackgroundList() const
{
    return BackgroundNames();
}

void Workbench::Clear()
{
    turtle_->Clear();
}

// As the list's change handler: the colour set (which clears), then the clear button's clear.
void Workbench::ChooseBackground(int index)
{
    const std::span<const BackgroundChoice> backgrounds = Backgrounds();
    if (index < 0 || index >= static_cast<int>(backgrounds.size()))
        return;
    // The list is set on form_ directly. Going through ChooseEntry would run the change handler,
    // whose Draw would absorb a stop meant for the program. An index outside the table has already
    // returned, without clearing anything.
    form_.List(ScriptControl::BackgroundList).Select(index);
    turtle_->SetBackground(backgrounds[static_cast<std::size_t>(index)].colour);
    turtle_->Clear();
}

void Workbench::ShowTurtle(bool shown)
{
    // Keeps the box in step with the turtle without its click handler, so Side() stores the right
    // box state when the program's action ends.
    form_.SetBox(ScriptControl::ShowTurtleBox, shown);
    if (shown)
        turtle_->ShowTurtle();
    else
        turtle_->HideTurtle();
    TurtleStatus();
}

void Workbench::ButtonKreisClick()
{
    // The centre is the turtle's position rounded to a pixel, as in SetzteStartpunktNeu, and not
    // the start-point fields, where a typed text may not have been applied yet.
    const double x = turtle_->FromCanvasX(RoundToInt32Wrapping(turtle_->GetX()));
    const double y = turtle_->FromCanvasY(RoundToInt32Wrapping(turtle_->GetY()));
    const bool filled = form_.Box(ScriptControl::FilledBox);
    const std::int32_t r = StrToInt(Field(ScriptControl::RadiusField));
    Draw([&] { turtle_->Circle(r, clBlue, x, y, filled); });
    TurtleStatus();
}

void Workbench::ButtonTextSetzenClick()
{
    // Unlike the circle, the text is placed by the start-point fields, not by the turtle. y is
    // converted first, so if both are unreadable the message is about y.
    const std::int32_t y = StrToInt(Field(ScriptControl::StartYField));
    const std::int32_t x = StrToInt(Field(ScriptControl::StartXField));
    Draw([&] { turtle_->WriteText(Field(ScriptControl::TextField), x, y); });
}

// ---------------------------------------------------------------------------------------------
// Example runner

void Workbench::ButtonStartClick()
{
    const ListState& list = form_.List(ScriptControl::ExampleList);
    const int index = list.index;
    // The same index selects the list entry and the example, so both tables must keep the same
    // order. Each bound is tested separately; without an entry the name is empty.
    const QString entry = index >= 0 && index < list.entries.size() ? list.entries[index] : QString();
    // The fields are handed over as functions and converted when the example asks for them. An
    // unreadable angle therefore stops only an example that reads it. The length can be asked for
    // as a float or as a whole number.
    const ExampleFields fields{
        [&] { return StrToInt(Field(ScriptControl::DepthField)); },
        [&] { return StrToFloat(Field(ScriptControl::LengthField)); },
        [&] { return StrToInt(Field(ScriptControl::LengthField)); },
        [&] { return StrToInt(Field(ScriptControl::AngleField)); },
        [&](double moves) { session_->Describe(entry, moves); },
    };
    const std::span<const Example> examples = Examples();
    Draw([&] {
        // A typed text that selects no entry draws nothing.
        if (index >= 0 && index < static_cast<int>(examples.size()))
            examples[index].draw(*turtle_, fields);
    });

    SetzteStartpunktNeu();
    TurtleStatus();
    // Replaces the text field with a caption made from the raw field texts, ready for the text
    // button. Entry "Baum" with 5, 100 and 45 gives "Baum:  n=5  L=100  W=45°". A stopped example
    // gets its caption too; a conversion error skips it.
    SetFieldText(ScriptControl::TextField, entry + u":  n="_s + Field(ScriptControl::DepthField) + u"  L="_s +
                                               Field(ScriptControl::LengthField) + u"  W="_s +
                                               Field(ScriptControl::AngleField) + u"°"_s);
}
