// The example runner: which figure each entry draws with which fields, the caption it prepares,
// and where a field that is no number stops it.
#include "Figures.h"
#include "FormFixture.h"
#include "ScriptReader.h"
#include "Workbench.h"

#include <functional>

namespace {

// The picture a figure leaves on a fresh canvas, drawn without the window.
QImage Reference(const std::function<void(TTurtle&)>& figure)
{
    // The size has to equal that of the form's canvas, since the tests compare whole images and
    // two QImages of different size are never equal. The turtle is new as well, so a figure here
    // starts from the middle, (400, 350), with heading 0.
    Canvas canvas(801, 701);
    TTurtle turtle(canvas);
    figure(turtle);
    return canvas.Image();
}

}  // namespace

class RunnerTest : public FormTest {
protected:
    // Works through the same controls a user has: choose the entry, fill the three fields, press
    // start. The fields take text, not numbers, so that a test can pass one that fails to convert.
    // Nothing is reset first: a run goes on from the turtle's present place and draws over what is
    // there, so callers that need a fresh start click ButtonHome and ButtonClear before.
    void Run(int entry, const QString& n, const QString& L, const QString& W)
    {
        Control<QComboBox>(*form, "ComboBoxBeispiele")->setCurrentIndex(entry);
        Control<QLineEdit>(*form, "EditTiefe")->setText(n);
        Control<QLineEdit>(*form, "EditLaenge")->setText(L);
        Control<QLineEdit>(*form, "EditWinkel")->setText(W);
        Click(Control<QPushButton>(*form, "ButtonStart"));
    }
};

TEST_F(RunnerTest, DefaultsDrawTheKochCurveAndPrepareItsCaption)
{
    // Nothing is chosen or typed before this click, so it runs on what a new form holds: the first
    // entry with n=3, L=300 and W=45.
    Click(Control<QPushButton>(*form, "ButtonStart"));
    // Each level replaces a segment by four shorter ones, so depth 3 gives 4 * 4 * 4 = 64 moves.
    EXPECT_EQ(form->Turtle().MoveCount(), 64u);
    EXPECT_EQ(form->DrawingCanvas().Image(), Reference([](TTurtle& t) { KochKurve(t, 3, 300); }));
    // The start fields count from the middle of the canvas. The curve ends 300 to the right of its
    // start on the same row, so they read 300 and 0 while the turtle stands at (700, 350).
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"300"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), u"Koch-Kurve:  n=3  L=300  W=45°"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(RunnerTest, EachEntryDrawsItsFigureWithItsFields)
{
    // The fields are kept as text because the caption must repeat them exactly as typed. The
    // figure is the direct call that has to leave the same picture, with the numbers those texts
    // stand for.
    struct Case {
        int entry;
        const char* n;
        const char* L;
        const char* W;
        std::function<void(TTurtle&)> figure;
    };
    // "100,5" must arrive as 100.5, so the decimal comma is tested along the way. A figure takes
    // only the fields it needs: entry 9 draws from L alone. The last arguments of entry 7 (10) and
    // entry 13 (1.5) come from no field. Entry 4 needs the TurnTo(90) because the runner turns the
    // turtle upwards before it draws that tree.
    const Case cases[] = {
        {0, "2", "100,5", "45", [](TTurtle& t) { KochKurve(t, 2, 100.5); }},
        {1, "3", "20", "45", [](TTurtle& t) { HilbertKurve(t, 3, 1, 20); }},
        {2, "5", "150,5", "45", [](TTurtle& t) { DrachenKurve(t, 5, 1, 150.5); }},
        {3, "4", "30,5", "45", [](TTurtle& t) { CKurve(t, 4, 30.5); }},
        {4, "3", "100", "40", [](TTurtle& t) { t.TurnTo(90); BinaerBaum(t, 3, 40, 100); }},
        {5, "2", "80,5", "45", [](TTurtle& t) { PythagorasBaum(t, 2, 80.5); }},
        {6, "3", "200", "45", [](TTurtle& t) { PfeilspitzenKurve(t, 3, 1, 200); }},
        {7, "20", "30", "50", [](TTurtle& t) { Knaeuel(t, 20, 30, 50, 10); }},
        {8, "3", "2", "90", [](TTurtle& t) { LinksBogen(t, 2, 90); }},
        {9, "3", "1", "45", [](TTurtle& t) { SiebenKreis(t, 1); }},
        {10, "3", "120", "45", [](TTurtle& t) { Quadrat(t, 120); }},
        {11, "3", "100", "45", [](TTurtle& t) { QuadratRosette(t, 100, 45); }},
        {12, "3", "200", "144", [](TTurtle& t) { SternVieleck(t, 200, 144); }},
        {13, "3", "100", "91", [](TTurtle& t) { PolygonSpirale(t, 91, 100, 1.5); }},
        {14, "2", "300", "45", [](TTurtle& t) { ZackenKurve(t, 2, 300); }},
    };
    for (const Case& c : cases) {
        // The name comes from the list itself, so the caption check below compares the two instead
        // of repeating the names here.
        const QString entry = Control<QComboBox>(*form, "ComboBoxBeispiele")->itemText(c.entry);
        SCOPED_TRACE(entry.toStdString());
        // Puts the turtle back in the middle with heading 0, and the next click removes the figure
        // of the pass before. Without both, the picture could not match a reference drawn on a
        // fresh canvas.
        Click(Control<QPushButton>(*form, "ButtonHome"));
        Click(Control<QPushButton>(*form, "ButtonClear"));
        Run(c.entry, QString::fromUtf8(c.n), QString::fromUtf8(c.L), QString::fromUtf8(c.W));
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
        // Keeps the comparison below from passing on nothing: if the runner and the reference both
        // drew nothing, the two white images would be equal.
        EXPECT_FALSE(CanvasIs(clWhite));
        EXPECT_EQ(form->DrawingCanvas().Image(), Reference(c.figure));
        EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), entry + u":  n="_s + QString::fromUtf8(c.n) + u"  L="_s +
                                                     QString::fromUtf8(c.L) + u"  W="_s +
                                                     QString::fromUtf8(c.W) + u"°"_s);
        // An expectation that fails does not end the loop, so a message left here would be
        // reported again for every later entry.
        messages.clear();
    }
}

TEST_F(RunnerTest, FieldsAreReadInEachEntrysOrderAndStopBeforeTheRefresh)
{
    // Two sets of field texts. With L = "1,5" a decimal length passes and an integer one fails;
    // with L = "lx" the first field read fails, whatever it is.
    const QString integer = u"' ist kein gültiger Integerwert."_s;
    // The message quotes the text that failed. As n, L and W hold different texts, it tells which
    // field was read, and its ending tells whether an integer or a decimal number was wanted.
    const QString decimal = u"' ist kein gültiger Gleitkommawert."_s;
    struct Case {
        int entry;
        QString fractionalL;  // message with n = "nx", L = "1,5", W = "wx"
        QString badL;         // message with n = "nx", L = "lx", W = "wx"
    };
    // Each row shows the order of reading. In entry 0, "lx" fails as a decimal number and "1,5"
    // passes, after which "nx" fails: L is read first as a decimal, then n. In entry 1, "1,5"
    // already fails as an integer, so L is read first as an integer. In entry 7, "wx" fails in
    // both columns, so W comes before L.
    const Case cases[] = {
        {0, u"'nx"_s + integer, u"'lx"_s + decimal},   {1, u"'1,5"_s + integer, u"'lx"_s + integer},
        {2, u"'nx"_s + integer, u"'lx"_s + decimal},   {3, u"'nx"_s + integer, u"'lx"_s + decimal},
        {4, u"'wx"_s + integer, u"'lx"_s + decimal},   {5, u"'nx"_s + integer, u"'lx"_s + decimal},
        {6, u"'1,5"_s + integer, u"'lx"_s + integer},  {7, u"'wx"_s + integer, u"'wx"_s + integer},
        {8, u"'wx"_s + integer, u"'wx"_s + integer},   {9, u"'1,5"_s + integer, u"'lx"_s + integer},
        {10, u"'1,5"_s + integer, u"'lx"_s + integer}, {11, u"'wx"_s + integer, u"'wx"_s + integer},
        {12, u"'wx"_s + integer, u"'wx"_s + integer},  {13, u"'1,5"_s + integer, u"'lx"_s + integer},
        {14, u"'1,5"_s + integer, u"'lx"_s + integer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Control<QComboBox>(*form, "ComboBoxBeispiele")->itemText(c.entry).toStdString());
        for (const auto& [L, message] : {std::pair{u"1,5"_s, c.fractionalL}, std::pair{u"lx"_s, c.badL}}) {
            messages.clear();
            // A marker no run would produce: if it is still there afterwards, the failed run has
            // not written its caption.
            Control<QLineEdit>(*form, "EditEingabeText")->setText(u"unchanged"_s);
            // The caption the window starts with, which no refresh writes ("0°" without a space).
            const QString heading = Control<QLabel>(*form, "LabelTurtleWinkel")->text();
            // Checked again on every pass, because the comparison after the run proves something
            // only while the first caption is still in place. Once any run had refreshed the
            // label, the heading would read "0 °" and this stops the test.
            ASSERT_EQ(heading, u"Turtlewinkel = 0° "_s);
            Run(c.entry, u"nx"_s, L, u"wx"_s);
            // All three fields are bad, or two of them when "1,5" passes as a decimal, yet exactly
            // one message is expected: reading ends at the first failure.
            EXPECT_EQ(messages, QStringList{message});
            EXPECT_TRUE(CanvasIs(clWhite));
            EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), u"unchanged"_s);
            EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), heading);
            // Knäuel reads the length before the depth.
            if (c.entry == 7) {
                // With the angle valid, the message names the next field read. Both "1,5" and "lx"
                // fail as an integer, while n still holds "nx" and would be quoted if it came
                // first.
                Control<QLineEdit>(*form, "EditWinkel")->setText(u"45"_s);
                messages.clear();
                Click(Control<QPushButton>(*form, "ButtonStart"));
                EXPECT_EQ(messages, QStringList{u"'"_s + L + integer});
            }
        }
    }
    // The binary tree has turned upwards before its fields failed.
    Click(Control<QPushButton>(*form, "ButtonHome"));
    // The failed runs of entry 4 above have left the turtle turned, so the 90 expected below means
    // something only if the heading is 0 again here.
    ASSERT_EQ(form->Turtle().GetHeading(), 0);
    Run(4, u"3"_s, u"lx"_s, u"45"_s);
    EXPECT_EQ(form->Turtle().GetHeading(), 90);
    // The turtle already points to 90, but the label keeps the value ButtonHome wrote: the run
    // stopped before the refresh.
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
}

TEST_F(RunnerTest, BinaryTreeGrowsUpwardsWhateverTheHeading)
{
    Click(Control<QPushButton>(*form, "ButtonTurnTo"));  // 30
    Run(4, u"3"_s, u"100"_s, u"45"_s);
    EXPECT_EQ(form->Turtle().GetHeading(), 90);
    // The tree walks each branch out and back and so ends at its root in the middle. The tolerance
    // allows for the rounding that adds up in moves at slanted angles.
    EXPECT_NEAR(form->Turtle().GetX(), 400, 1e-9);
    EXPECT_NEAR(form->Turtle().GetY(), 350, 1e-9);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 90 °"_s);
    EXPECT_EQ(Pixel(400, 300), clBlack);  // the trunk
    // Three levels have 1 + 2 + 4 = 7 branches, each drawn out and walked back, which makes 14
    // moves.
    EXPECT_EQ(form->Turtle().MoveCount(), 14u);
}

TEST_F(RunnerTest, TypedTextThatSelectsNoEntryDrawsNothing)
{
    QTest::mouseClick(Control<QComboBox>(*form, "ComboBoxBeispiele"), Qt::LeftButton);
    // Selects the old text so that the typed keys replace it. Without this they would be added to
    // the name already in the box.
    QTest::keyClick(Control<QComboBox>(*form, "ComboBoxBeispiele"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Control<QComboBox>(*form, "ComboBoxBeispiele"), u"Baum"_s);
    ASSERT_EQ(Control<QComboBox>(*form, "ComboBoxBeispiele")->currentIndex(), -1);
    Click(Control<QPushButton>(*form, "ButtonStart"));
    EXPECT_TRUE(CanvasIs(clWhite));
    EXPECT_EQ(form->Turtle().MoveCount(), 0u);
    // The name in the caption is that of the selected entry, not the typed text: with index -1 it
    // is empty although the box holds "Baum". The run still goes through to the caption and the
    // refresh; only the figure is left out.
    EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), u":  n=3  L=300  W=45°"_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);

    // Typing the beginning of an entry selects it.
    QTest::keyClick(Control<QComboBox>(*form, "ComboBoxBeispiele"), Qt::Key_A, Qt::ControlModifier);
    // The match ignores case, and the box takes the entry's own spelling.
    QTest::keyClicks(Control<QComboBox>(*form, "ComboBoxBeispiele"), u"sie"_s);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBeispiele")->currentIndex(), 9);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBeispiele")->currentText(), u"Siebenkreis"_s);
}

TEST_F(RunnerTest, SecondStartContinuesWhereTheFirstEnded)
{
    Click(Control<QPushButton>(*form, "ButtonStart"));
    Click(Control<QPushButton>(*form, "ButtonStart"));
    // No ButtonHome lies between the clicks, so the second curve starts at column 700 and ends at
    // 1000. That is beyond the 801 columns of the canvas, but the position and the move count go
    // on all the same.
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"600"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
    EXPECT_EQ(form->Turtle().MoveCount(), 128u);
    EXPECT_EQ(Pixel(700, 350), clBlack);  // the second curve's last segment
}

TEST_F(RunnerTest, SevenCirclesIgnoreTheAngleButCopyItIntoTheCaption)
{
    // "abc" would be reported if the angle were read as a number, so the empty message list proves
    // that this entry never converts it. The caption copies the raw text.
    Run(9, u"3"_s, u"1"_s, u"abc"_s);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(form->Turtle().MoveCount(), 6u * 420u);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), u"Siebenkreis:  n=3  L=1  W=abc°"_s);
}

// The window and its core hold the same form: every control, named as the script language names
// it, carries its edits into the core's state by its role, shows the core's changes, and every
// button is the core's click of its role (recorded as its command).
TEST_F(FormTest, EveryControlIsBoundToItsRoleInTheCore)
{
    Workbench& core = form->Core();
    int n = 0;
    for (const ScriptControl field : TextFields()) {
        SCOPED_TRACE(FieldName(field).toStdString());
        QLineEdit* edit = FieldOf(*form, field);
        ASSERT_NE(edit, nullptr);
        // The running number gives each field a text of its own, so a control bound to the wrong
        // role shows up. The two different words keep the second check from passing on the text
        // left by the first.
        const QString typed = u"getippt "_s + QString::number(++n);
        edit->setText(typed);
        EXPECT_EQ(core.Form().Field(field), typed);
        const QString set = u"gesetzt "_s + QString::number(n);
        core.SetField(field, set);
        EXPECT_EQ(edit->text(), set);
    }
    QCheckBox* filled = BoxOf(*form, ScriptControl::FilledBox);
    ASSERT_NE(filled, nullptr);
    // Set through the window first and taken back through the core, so each direction carries a
    // real change.
    filled->setChecked(true);
    EXPECT_TRUE(core.Form().Box(ScriptControl::FilledBox));
    core.SetBox(ScriptControl::FilledBox, false);
    EXPECT_FALSE(filled->isChecked());
    QCheckBox* show = BoxOf(*form, ScriptControl::ShowTurtleBox);
    ASSERT_NE(show, nullptr);
    core.SetBox(ScriptControl::ShowTurtleBox, true);
    EXPECT_TRUE(show->isChecked());
    EXPECT_TRUE(form->Turtle().IsVisible());
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleSichtbar")->text(), u"Turtle ist sichtbar"_s);

    for (const ScriptControl role : {ScriptControl::BackgroundList, ScriptControl::ExampleList}) {
        SCOPED_TRACE(int(role));
        QComboBox* list = ListOf(*form, role);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), core.Form().List(role).entries.size());
        list->setCurrentIndex(2);
        EXPECT_EQ(core.Form().List(role).index, 2);
        EXPECT_EQ(core.Form().List(role).text, list->itemText(2));
        core.ChooseInList(role, list->itemText(3));
        EXPECT_EQ(list->currentIndex(), 3);
        // "Zz" begins no entry, so the selection is dropped, but the text stays and the window has
        // to show it.
        core.ChooseInList(role, u"Zz"_s);
        EXPECT_EQ(list->currentIndex(), -1);
        EXPECT_EQ(list->currentText(), u"Zz"_s);
    }

    // Fields a click can read without drawing long.
    for (const ScriptControl field : TextFields())
        core.SetField(field, u"1"_s);
    for (const CommandShape& shape : ScriptCommands()) {
        if (shape.effect != CommandEffect::Click)
            continue;
        SCOPED_TRACE(CommandWord(shape.command).toStdString());
        QPushButton* button = ButtonOf(*form, shape.target);
        ASSERT_NE(button, nullptr);
        // The session script keeps growing, so a click is proved by more lines than before
        // together with its own command as the last action.
        const int lines = core.SessionLines();
        button->click();
        // Reading the record back with the script reader also shows that what a click records is
        // valid script.
        const ScriptReadResult recorded = ReadScript(core.SessionScript().toUtf8());
        ASSERT_TRUE(recorded.Ok());
        EXPECT_GT(core.SessionLines(), lines);
        ASSERT_FALSE(recorded.actions.empty());
        EXPECT_EQ(recorded.actions.back().command, shape.command);
    }
    // Every field held "1", which each button could read, so a message here would come from a
    // wrongly bound field.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
