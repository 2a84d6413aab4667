// The workbench core's form state: list choices as scripts and typing make them, and input of
// the wrong kind or size.
#include "FormState.h"
#include "History.h"
#include "Workbench.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Each choice in the background list, in order on one core, selects or completes as typing
// does and runs the list's change handler exactly once (one recorded line each), also when
// the entry was shown already.
TEST(FormState, BackgroundChoicesCompleteLikeTypingAndRunTheHandlerOnce)
{
    struct Step {
        QString choice;
        int index;
        QString text;
    };
    const Step steps[] = {
        {u"gelb"_s, 2, u"gelb"_s},        // an entry
        {u"gelb"_s, 2, u"gelb"_s},        // the same again
        {u"ge"_s, 2, u"ge"_s},            // a beginning of the shown text: a deletion, no completion
        {u"GEL"_s, 2, u"gelb"_s},         // longer than typed: completed, case ignored
        {u"l"_s, 3, u"lindgrün"_s},       // completed to the first entry it begins
        {u"rot"_s, -1, u"rot"_s},         // begins no entry
        {QString(), -1, QString()},       // empty
        {u"aqua"_s, 1, u"aqua"_s},
    };
    Workbench core;
    const ListState& list = core.Form().List(ScriptControl::BackgroundList);
    ASSERT_EQ(list.index, 0);
    ASSERT_EQ(list.text, u"weiß"_s);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.choice.toStdString());
        const int lines = core.SessionLines();
        core.ChooseInList(ScriptControl::BackgroundList, s.choice);
        EXPECT_EQ(list.index, s.index);
        EXPECT_EQ(list.text, s.text);
        EXPECT_EQ(core.SessionLines(), lines + 1);
    }
}

// A role of another kind of control, an entry out of range and an overlong text are taken
// without harm: nothing happens, no entry is selected, the text is cut at a field's limit.
TEST(FormState, WrongKindsOutOfRangeEntriesAndOverlongTextsAreHarmless)
{
    Workbench core;
    core.SetField(ScriptControl::MoveButton, u"1"_s);
    core.SetBox(ScriptControl::MoveField, true);
    core.ChooseInList(ScriptControl::FilledBox, u"gelb"_s);
    core.TypeInList(ScriptControl::None, u"gelb"_s);
    core.ChooseEntry(ScriptControl::DrawingArea, 1);
    core.LeaveField(ScriptControl::MoveField);  // a field without an exit handler
    core.Click(ScriptControl::MoveField);       // no button
    EXPECT_EQ(core.SessionLines(), 0);
    EXPECT_EQ(core.UndoHistory().Steps(), 0);

    core.ChooseEntry(ScriptControl::ExampleList, 99);
    EXPECT_EQ(core.Form().List(ScriptControl::ExampleList).index, -1);
    EXPECT_EQ(core.Form().List(ScriptControl::ExampleList).text, QString());
    core.Click(ScriptControl::StartButton);  // no entry: nothing drawn, the caption refreshed
    EXPECT_EQ(core.Form().Field(ScriptControl::TextField), u":  n=3  L=300  W=45°"_s);

    const QString longText(40000, u'7');
    core.SetField(ScriptControl::MoveField, longText);
    EXPECT_EQ(core.Form().Field(ScriptControl::MoveField).size(), FormState::kMaxTextLength);
    core.TypeInList(ScriptControl::BackgroundList, longText);
    EXPECT_EQ(core.Form().List(ScriptControl::BackgroundList).text.size(), FormState::kMaxTextLength);
}

}  // namespace
