#include "ScriptRunner.h"

#include "DrawingSession.h"
#include "Workbench.h"

#include <charconv>
#include <cstddef>
#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Number17(double value)
{
    // Locale-independent %.17g: the process runs under the user's LC_NUMERIC.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

}  // namespace

void Perform(Workbench& core, const ScriptAction& action)
{
    const CommandShape& shape = ShapeOf(action.command);
    const std::span<const ArgumentShape> arguments = shape.Arguments();
    ScriptControl named = ScriptControl::None;  // the field a Field argument names
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const ArgumentShape& argument = arguments[i];
        if (argument.kind != ArgumentKind::Flag && qsizetype(i) >= action.args.size())
            break;
        switch (argument.kind) {
        case ArgumentKind::Word:
        case ArgumentKind::Rest: {
            const ScriptControl field = argument.control == ScriptControl::None ? named : argument.control;
            if (FormState::IsField(field))
                core.SetField(field, action.args.value(qsizetype(i)));
            break;
        }
        case ArgumentKind::Field:
            named = FindField(action.args.value(qsizetype(i))).value_or(ScriptControl::None);
            break;
        case ArgumentKind::Choice:
            core.ChooseInList(argument.control, action.args.value(qsizetype(i)));
            break;
        case ArgumentKind::Flag:
            // Set without a click: the box has no handler, and a line without the keyword
            // unchecks it.
            core.SetBox(argument.control, action.filled);
            break;
        case ArgumentKind::Pixel:
            break;  // the pointer's position, taken by the press
        case ArgumentKind::Count:
            break;  // taken by the effect
        }
    }

    switch (shape.effect) {
    case CommandEffect::Click:
        core.Click(shape.target);
        break;
    case CommandEffect::LeaveField:
        core.LeaveField(shape.target);
        break;
    case CommandEffect::Check:
        core.SetBox(shape.target, true);
        break;
    case CommandEffect::Uncheck:
        core.SetBox(shape.target, false);
        break;
    case CommandEffect::Press:
        // The pointer reaches the pixel, the left button goes down and up again: what a user's
        // press on the drawing area does.
        core.MouseMove(Qt::NoModifier, action.x, action.y);
        core.MouseDown(Qt::LeftButton, Qt::NoModifier, action.x, action.y);
        break;
    case CommandEffect::Point:
        core.MouseMove(Qt::NoModifier, action.x, action.y);
        break;
    case CommandEffect::Undo:
        core.Undo();
        break;
    case CommandEffect::Redo:
        core.Redo();
        break;
    case CommandEffect::StopAfter:
        core.Session().StopAfterCommands(ReadCount(action.args.value(0)).value_or(TTurtle::kNoStop));
        break;
    case CommandEffect::RunProgram:
        core.RunProgram(action.args.value(0));
        break;
    case CommandEffect::RunProgramClean:
        core.RunProgram(action.args.value(0), true);
        break;
    case CommandEffect::SeedNext:
        if (const std::optional<std::uint64_t> seed = ReadCount(action.args.value(0)))
            core.SetNextRandomSeed(static_cast<std::int64_t>(*seed));
        break;
    case CommandEffect::None:
        break;
    }
    // An `Abbruch` line's stop is for the action right after it: one that did not draw so far
    // takes it back rather than leave it to whatever draws next.
    if (shape.effect != CommandEffect::StopAfter)
        core.Session().CancelStopAfter();
}

ScriptAction WindowAction(const Workbench& core, ScriptCommand command)
{
    return core.ActionOf(command);
}

int RunScript(Workbench& core, const std::vector<ScriptAction>& actions,
              std::function<void(const QString&)> report)
{
    struct Progress {
        int line = 0;
        int failedLine = 0;  // the last line that reported, so a line counts once
        int failures = 0;
    };
    auto progress = std::make_shared<Progress>();
    core.SetReporter([progress, report](const QString& message) {
        if (progress->failedLine != progress->line) {
            progress->failedLine = progress->line;
            ++progress->failures;
        }
        report(u"Zeile "_s + QString::number(progress->line) + u": "_s + message);
    });

    // Delay lines still reach the turtle; only the waiting is left out.
    core.Turtle().SetDelayEnabled(false);
    for (const ScriptAction& action : actions) {
        progress->line = action.line;
        Perform(core, action);
    }
    core.Session().CancelStopAfter();  // a last line `Abbruch` has no action to stop
    return progress->failures;
}

QString StateText(Workbench& core)
{
    const TTurtle& t = core.Turtle();
    const FormState& form = core.Form();
    QString s;
    s += u"X="_s + Number17(t.GetX()) + u'\n';
    s += u"Y="_s + Number17(t.GetY()) + u'\n';
    s += u"Heading="_s + Number17(t.GetHeading()) + u'\n';
    s += u"PenIsDown="_s + (t.IsPenDown() ? u'1' : u'0') + u'\n';
    s += u"Visible="_s + (t.IsVisible() ? u'1' : u'0') + u'\n';
    s += u"EditxStart="_s + form.Field(ScriptControl::StartXField) + u'\n';
    s += u"EdityStart="_s + form.Field(ScriptControl::StartYField) + u'\n';
    s += u"LabelTurtleWinkel="_s + form.Label(FormLabel::Heading) + u'\n';
    s += u"LabelTurtleSichtbar="_s + form.Label(FormLabel::Visibility) + u'\n';
    s += u"LabelTurtleStift="_s + form.Label(FormLabel::Pen) + u'\n';
    s += u"EditEingabeText="_s + form.Field(ScriptControl::TextField) + u'\n';
    s += u"LabelMausPos="_s + form.Label(FormLabel::MousePosition) + u'\n';
    return s;
}
