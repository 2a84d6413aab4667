/*
 * Carries script actions out on the form's real widgets, and reads the form back as an action or
 * as a text of its state. Constant tables tie each role to a member of the form, and the lookups
 * over them serve both directions. Perform first puts a line's arguments into their controls and
 * then triggers the command's effect; RunScript does this for a list of actions and puts the line
 * number before each message. A stop count set by one action waits in the drawing session for the
 * next one, so the order of the actions matters.
 */
#include "ScriptRunner.h"

#include "DrawingSession.h"
#include "PaintBox.h"
#include "ProgramRun.h"
#include "QuelmoU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <charconv>
#include <cstddef>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

// Holds a pointer to a member instead of a widget, so the tables can be compile-time constants and
// serve whichever form is passed to the lookup.
template <class Widget>
struct Binding {
    ScriptControl role;
    Widget* TForm1::*member;
};

// A role is found only through its row here or in the tables below. Perform and WindowAction share
// the rows, so a new control needs one entry for both playing and recording.
constexpr Binding<QLineEdit> kFields[] = {
    {ScriptControl::MoveField, &TForm1::EditMove},
    {ScriptControl::TurnField, &TForm1::EditTurn},
    {ScriptControl::RepeatField, &TForm1::EditRepeat},
    {ScriptControl::MoveToXField, &TForm1::EditMoveToX},
    {ScriptControl::MoveToYField, &TForm1::EditMoveToY},
    {ScriptControl::RadiusField, &TForm1::EditRadius},
    {ScriptControl::TextField, &TForm1::EditEingabeText},
    {ScriptControl::StartXField, &TForm1::EditxStart},
    {ScriptControl::StartYField, &TForm1::EdityStart},
    {ScriptControl::DelayField, &TForm1::EditDelay},
    {ScriptControl::DepthField, &TForm1::EditTiefe},
    {ScriptControl::LengthField, &TForm1::EditLaenge},
    {ScriptControl::AngleField, &TForm1::EditWinkel},
};

constexpr Binding<QComboBox> kLists[] = {
    {ScriptControl::BackgroundList, &TForm1::ComboBoxBgFarben},
    {ScriptControl::ExampleList, &TForm1::ComboBoxBeispiele},
};

constexpr Binding<QCheckBox> kBoxes[] = {
    {ScriptControl::FilledBox, &TForm1::CheckBoxKreisGefuellt},
    {ScriptControl::ShowTurtleBox, &TForm1::CheckBoxZeigeTurtle},
};

constexpr Binding<QPushButton> kButtons[] = {
    {ScriptControl::MoveButton, &TForm1::ButtonMove},
    {ScriptControl::TurnButton, &TForm1::ButtonTurn},
    {ScriptControl::TurnToButton, &TForm1::ButtonTurnTo},
    {ScriptControl::RepeatButton, &TForm1::ButtonRepeat},
    {ScriptControl::MoveToButton, &TForm1::ButtonMoveTo},
    {ScriptControl::TowardsButton, &TForm1::ButtonTowards},
    {ScriptControl::PenUpButton, &TForm1::ButtonPenUp},
    {ScriptControl::PenDownButton, &TForm1::ButtonPenDown},
    {ScriptControl::HomeButton, &TForm1::ButtonHome},
    {ScriptControl::CircleButton, &TForm1::ButtonKreis},
    {ScriptControl::TextButton, &TForm1::ButtonTextSetzen},
    {ScriptControl::ClearButton, &TForm1::ButtonClear},
    {ScriptControl::StartButton, &TForm1::ButtonStart},
};

// Linear search in which the first matching row wins. A role from another table, or None, matches
// no row and gives null. N is deduced from the array, so a table can grow without a change here.
template <class Widget, std::size_t N>
Widget* Find(TForm1& form, const Binding<Widget> (&bindings)[N], ScriptControl role)
{
    for (const Binding<Widget>& binding : bindings)
        if (binding.role == role)
            return form.*binding.member;
    return nullptr;
}

void SetChecked(QCheckBox* box, bool checked)
{
    // A user's click toggles the box and raises its click handler; clicking a box that is
    // already as wanted would toggle it the wrong way, so it is clicked only on a change.
    if (box->isChecked() != checked)
        box->click();
}

void MovePointer(TForm1& form, int x, int y)
{
    // The event needs widget coordinates, so the drawing pixel is converted first, and the global
    // position is derived from the converted point to keep the two consistent.
    const QPointF local = form.PaintBox1->LayoutPointOf(x, y);
    QMouseEvent move(QEvent::MouseMove, local, form.PaintBox1->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers at once and does not take ownership: the handlers have run when it
    // returns, so the event can live on the stack and the next step sees their effect.
    QCoreApplication::sendEvent(form.PaintBox1, &move);
}

void PressMouse(TForm1& form, int x, int y)
{
    // The pointer reaches the pixel, the left button goes down and up again: the events a
    // user's press on the drawing area produces.
    MovePointer(form, x, y);
    const QPointF local = form.PaintBox1->LayoutPointOf(x, y);
    const QPointF global = form.PaintBox1->mapToGlobal(local);
    // The last two button arguments are the button that caused the event and the buttons held
    // after it. The press therefore names the left button twice, and the release below names it
    // once with no button held any more.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox1, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox1, &release);
}

QString Number17(double value)
{
    // Locale-independent %.17g: the process runs under the user's LC_NUMERIC.
    char buffer[64];
    // 17 significant digits are enough to get the same double back when the text is read: 0.1
    // becomes 0.10000000000000001, while 90.0 stays 90. to_chars writes no terminating zero, so
    // the length is taken from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

QLineEdit* FieldOf(TForm1& form, ScriptControl role)
{
    return Find(form, kFields, role);
}

QComboBox* ListOf(TForm1& form, ScriptControl role)
{
    return Find(form, kLists, role);
}

QCheckBox* BoxOf(TForm1& form, ScriptControl role)
{
    return Find(form, kBoxes, role);
}

QPushButton* ButtonOf(TForm1& form, ScriptControl role)
{
    return Find(form, kButtons, role);
}

void Perform(TForm1& form, const ScriptAction& action)
{
    const CommandShape& shape = ShapeOf(action.command);
    const std::span<const ArgumentShape> arguments = shape.Arguments();
    // Carried from a Field argument to a later Word or Rest argument whose control is None; it
    // stays null until a Field argument has been met, and a text without a target is then dropped.
    QLineEdit* named = nullptr;  // the field a Field argument names
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const ArgumentShape& argument = arguments[i];
        // Ends the loop at the first argument the line does not give. Flags are exempt because
        // their state comes from action.filled and not from args: with the shape Word, Flag and
        // one argument given, index 1 is past the list, but the box still has to be set.
        if (argument.kind != ArgumentKind::Flag && qsizetype(i) >= action.args.size())
            break;
        switch (argument.kind) {
        case ArgumentKind::Word:
        case ArgumentKind::Rest:
            if (QLineEdit* field = argument.control == ScriptControl::None ? named : FieldOf(form, argument.control))
                field->setText(action.args.value(qsizetype(i)));
            break;
        case ArgumentKind::Field:
            // A name that FindField does not know becomes None, for which FieldOf returns null, so
            // the text that follows it changes no field.
            named = FieldOf(form, FindField(action.args.value(qsizetype(i))).value_or(ScriptControl::None));
            break;
        case ArgumentKind::Choice:
            form.ChooseInList(ListOf(form, argument.control), action.args.value(qsizetype(i)));
            break;
        case ArgumentKind::Flag:
            // Set without a click: the box has no handler, and a line without the keyword
            // unchecks it.
            BoxOf(form, argument.control)->setChecked(action.filled);
            break;
        case ArgumentKind::Pixel:
            break;  // the pointer's position, taken by the press
        case ArgumentKind::Count:
            break;  // taken by the effect
        }
    }

    // The effect comes after all arguments because click() and the other calls run the window's
    // handlers directly, and these have to find this line's values in the controls.
    switch (shape.effect) {
    case CommandEffect::Click:
        // The result is used without a null test, so a Click row of the command table must name a
        // role from kButtons. Check and Uncheck rows need one from kBoxes in the same way.
        ButtonOf(form, shape.target)->click();
        break;
    case CommandEffect::LeaveField:
        form.LeaveField(FieldOf(form, shape.target));
        break;
    case CommandEffect::Check:
        SetChecked(BoxOf(form, shape.target), true);
        break;
    case CommandEffect::Uncheck:
        SetChecked(BoxOf(form, shape.target), false);
        break;
    case CommandEffect::Press:
        PressMouse(form, action.x, action.y);
        break;
    case CommandEffect::Point:
        MovePointer(form, action.x, action.y);
        break;
    case CommandEffect::Undo:
        form.Undo();
        break;
    case CommandEffect::Redo:
        form.Redo();
        break;
    case CommandEffect::StopAfter:
        // Where ReadCount yields no number, kNoStop is passed instead. This effect is left out of
        // the cancelling below, otherwise the stop would be gone before the next action could use
        // it.
        form.Session().StopAfterCommands(ReadCount(action.args.value(0)).value_or(TTurtle::kNoStop));
        break;
    case CommandEffect::RunProgram:
        form.RunProgram(action.args.value(0));
        break;
    case CommandEffect::None:
        break;
    }
    // An `Abbruch` line's stop is for the action right after it: one that did not draw so far
    // takes it back rather than leave it to whatever draws next.
    if (shape.effect != CommandEffect::StopAfter)
        form.Session().CancelStopAfter();
}

ScriptAction WindowAction(TForm1& form, ScriptCommand command)
{
    ScriptAction action;
    action.command = command;
    const CommandShape& shape = ShapeOf(command);
    // The counterpart of the argument loop in Perform: it walks the same shapes, but reads the
    // controls into args instead of filling them.
    for (const ArgumentShape& argument : shape.Arguments()) {
        switch (argument.kind) {
        case ArgumentKind::Word:
        case ArgumentKind::Rest: {
            const QLineEdit* field = FieldOf(form, argument.control);
            // An argument without a fixed field still adds an entry, so the arguments after it
            // keep their positions.
            action.args << (field ? field->text() : QString());
            break;
        }
        case ArgumentKind::Choice:
            action.args << ListOf(form, argument.control)->currentText();
            break;
        case ArgumentKind::Flag:
            // A checked box is recorded twice: as the keyword in args, and as filled, which is
            // what Perform reads. An unchecked box adds nothing, so args is then shorter than the
            // row.
            if (BoxOf(form, argument.control)->isChecked()) {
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

int RunScript(TForm1& form, const std::vector<ScriptAction>& actions,
              std::function<void(const QString&)> report)
{
    struct Progress {
        int line = 0;
        int failedLine = 0;  // the last line that reported, so a line counts once
        int failures = 0;
    };
    // Shared with the reporter, which the form still holds when this function returns; a local
    // Progress captured by reference would be gone by then.
    auto progress = std::make_shared<Progress>();
    form.SetReporter([progress, report](const QString& message) {
        if (progress->failedLine != progress->line) {
            progress->failedLine = progress->line;
            ++progress->failures;
        }
        report(u"Zeile "_s + QString::number(progress->line) + u": "_s + message);
    });

    // Delay lines still reach the turtle through the window; only the waiting is left out.
    form.Turtle().SetDelayEnabled(false);
    for (const ScriptAction& action : actions) {
        // Set before Perform, because the reporter reads it while the action is still running.
        progress->line = action.line;
        Perform(form, action);
    }
    form.Session().CancelStopAfter();  // a last line `Abbruch` has no action to stop
    return progress->failures;
}

QString StateText(TForm1& form)
{
    // Position, heading, pen and visibility come from the turtle itself; the remaining values are
    // the widgets' texts just as they stand, with no refresh here.
    const TTurtle& t = form.Turtle();
    QString s;
    s += u"X="_s + Number17(t.GetX()) + u'\n';
    s += u"Y="_s + Number17(t.GetY()) + u'\n';
    s += u"Heading="_s + Number17(t.GetHeading()) + u'\n';
    s += u"PenIsDown="_s + (t.IsPenDown() ? u'1' : u'0') + u'\n';
    s += u"Visible="_s + (t.IsVisible() ? u'1' : u'0') + u'\n';
    s += u"EditxStart="_s + form.EditxStart->text() + u'\n';
    s += u"EdityStart="_s + form.EdityStart->text() + u'\n';
    s += u"LabelTurtleWinkel="_s + form.LabelTurtleWinkel->text() + u'\n';
    s += u"LabelTurtleSichtbar="_s + form.LabelTurtleSichtbar->text() + u'\n';
    s += u"LabelTurtleStift="_s + form.LabelTurtleStift->text() + u'\n';
    s += u"EditEingabeText="_s + form.EditEingabeText->text() + u'\n';
    s += u"LabelMausPos="_s + form.LabelMausPos->text() + u'\n';
    return s;
}
