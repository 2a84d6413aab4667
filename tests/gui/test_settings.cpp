// Background list, clearing, circle, text and the clipboard copy.
#include "ComboCompletion.h"
#include "FormState.h"
#include "FormFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QToolButton>
#include <QWheelEvent>

TEST_F(FormTest, ChoosingABackgroundFillsTheAreaAndErasesTheDrawing)
{
    // Draws a line first, so that there is something for the background change to erase.
    Click(Control<QPushButton>(*form, "ButtonMove"));
    QTest::mouseClick(Control<QComboBox>(*form, "ComboBoxBgFarben"), Qt::LeftButton);
    QTest::keyClick(Control<QComboBox>(*form, "ComboBoxBgFarben"), Qt::Key_A, Qt::ControlModifier);
    // The two letters are enough: the box completes them to "gelb" and selects entry 2, which
    // fills the whole canvas.
    QTest::keyClicks(Control<QComboBox>(*form, "ComboBoxBgFarben"), u"ge"_s);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentIndex(), 2);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentText(), u"gelb"_s);
    EXPECT_TRUE(CanvasIs(clYellow));
    EXPECT_EQ(form->Turtle().GetBackColor(), clYellow);

    // A text that begins no entry selects none: the drawing is only cleared, in the colour
    // chosen last.
    Click(Control<QPushButton>(*form, "ButtonMove"));
    QTest::keyClick(Control<QComboBox>(*form, "ComboBoxBgFarben"), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(Control<QComboBox>(*form, "ComboBoxBgFarben"), u"xyz"_s);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentText(), u"xyz"_s);
    EXPECT_TRUE(CanvasIs(clYellow));

    // Selecting an entry (from the list or from code) changes the background as well.
    Control<QComboBox>(*form, "ComboBoxBgFarben")->setCurrentIndex(3);
    EXPECT_TRUE(CanvasIs(clLime));
    // Text set from code counts as typed.
    Control<QComboBox>(*form, "ComboBoxBgFarben")->setEditText(u"nichts"_s);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBgFarben")->currentIndex(), -1);
    // The colour of the last selected entry stays in force when the text no longer matches one.
    EXPECT_EQ(form->Turtle().GetBackColor(), clLime);
}

TEST_F(FormTest, BackgroundChangeLeavesAVisibleTurtleShownOnce)
{
    Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    Control<QComboBox>(*form, "ComboBoxBgFarben")->setCurrentIndex(1);
    // The reference sets the background while its turtle is hidden and shows it afterwards, so it
    // holds exactly one turtle on a clean ground. The form gets there the other way round, with
    // the turtle visible during the change.
    Canvas expected(801, 701);
    TTurtle reference(expected);
    reference.SetBackground(clAqua);
    reference.ShowTurtle();
    EXPECT_EQ(form->DrawingCanvas().Image(), expected.Image());
    Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    // Hiding the turtle must leave plain aqua. A second turtle, or a patch of the old white
    // brought back from under it, would show here.
    EXPECT_TRUE(CanvasIs(clAqua));
}

TEST(ComboCompletion, TypingCompletesSelectsOrDeselectsWithOneChangePerAction)
{
    QComboBox combo;
    combo.setEditable(true);
    combo.addItems({u"weiß"_s, u"aqua"_s, u"gelb"_s, u"lindgrün"_s});
    // Done before the completion is attached, so this change does not reach the callbacks.
    combo.setCurrentIndex(0);
    // The list's state and its completion are the form state's; the widget shows the result.
    ListState list;
    list.entries = {u"weiß"_s, u"aqua"_s, u"gelb"_s, u"lindgrün"_s};
    // The list state starts on the same entry as the widget; from here on each callback changes
    // the state first and then shows it in the box.
    list.Select(0);
    int changes = 0;
    // The callbacks capture this variable by reference and use it, so it has to be declared before
    // them and be set before the first of them runs.
    ComboCompletion* completion = nullptr;
    completion = new ComboCompletion(
        &combo,
        [&](const QString& text) {
            // The count also guards ShowQuietly: if showing the result raised a change of its own,
            // a step would count more than one.
            ++changes;
            list.Type(text);
            completion->ShowQuietly(list.index, list.text);
        },
        [&](int index) {
            ++changes;
            list.Select(index);
            completion->ShowQuietly(list.index, list.text);
        });
    QLineEdit* edit = combo.lineEdit();

    struct Step {
        const char* what;
        std::function<void()> act;
        int index;
        QString text;
        QString selected;
    };
    // The steps build on each other and cannot be reordered. "G" becomes "gelb" with "elb"
    // selected; typing "e" replaces that selection and completes again, leaving "lb" selected.
    // Backspace then removes only the selected rest, and "ge" is not completed again, though entry
    // 2 stays selected. From index -1 the arrow key goes to entry 0.
    const Step steps[] = {
        {"select all, type G", [&] { edit->selectAll(); QTest::keyClicks(&combo, u"G"_s); }, 2, u"gelb"_s, u"elb"_s},
        {"type e: still gelb", [&] { QTest::keyClicks(&combo, u"e"_s); }, 2, u"gelb"_s, u"lb"_s},
        {"backspace removes the completion", [&] { QTest::keyClick(&combo, Qt::Key_Backspace); }, 2, u"ge"_s, QString()},
        {"type x: begins no entry", [&] { QTest::keyClicks(&combo, u"x"_s); }, -1, u"gex"_s, QString()},
        {"empty text", [&] { edit->selectAll(); QTest::keyClick(&combo, Qt::Key_Delete); }, -1, QString(), QString()},
        {"type l", [&] { QTest::keyClicks(&combo, u"l"_s); }, 3, u"lindgrün"_s, u"indgrün"_s},
        {"setCurrentIndex", [&] { combo.setCurrentIndex(1); }, 1, u"aqua"_s, QString()},
        {"setEditText", [&] { combo.setEditText(u"zz"_s); }, -1, u"zz"_s, QString()},
        {"arrow key", [&] { QTest::keyClick(&combo, Qt::Key_Down); }, 0, u"weiß"_s, QString()},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        changes = 0;
        s.act();
        EXPECT_EQ(combo.currentIndex(), s.index);
        EXPECT_EQ(combo.currentText(), s.text);
        EXPECT_EQ(list.index, s.index);
        EXPECT_EQ(list.text, s.text);
        EXPECT_EQ(edit->selectedText(), s.selected);
        EXPECT_EQ(changes, 1);
    }
}

TEST_F(FormTest, ClearButtonWipesTheDrawing)
{
    Click(Control<QPushButton>(*form, "ButtonRepeat"));
    Click(Control<QPushButton>(*form, "ButtonClear"));
    EXPECT_TRUE(CanvasIs(clWhite));
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"0"_s);
}

TEST_F(FormTest, CircleAroundTheTurtleOutlinedInBlackFilledOnRequest)
{
    struct Case {
        bool filled;
        RgbColour inside;      // a pixel of the interior off the line
        RgbColour onTheLine;   // a pixel of the line inside the circle
    };
    // The second pass repeats the same drawing with the box checked, so clearing and going home
    // come first; otherwise the circle of the first pass would still be there.
    for (const Case c : {Case{false, clWhite, clBlack}, Case{true, clBlue, clBlue}}) {
        SCOPED_TRACE(c.filled);
        Click(Control<QPushButton>(*form, "ButtonClear"));
        Click(Control<QPushButton>(*form, "ButtonHome"));
        Click(Control<QPushButton>(*form, "ButtonMove"));  // the line from 400 to 469; the turtle at 470
        Control<QCheckBox>(*form, "CheckBoxKreisGefuellt")->setChecked(c.filled);
        Click(Control<QPushButton>(*form, "ButtonKreis"));
        EXPECT_EQ(Pixel(470, 340), c.inside);
        // 20 to the left of the centre, so inside the circle. An outline alone leaves the black
        // line visible; the filling covers it in blue.
        EXPECT_EQ(Pixel(450, 350), c.onTheLine);
        EXPECT_EQ(Pixel(420, 350), clBlack);  // the line outside the circle
        // The centre is (470, 350) and the radius 40, so the top lies on row 310. Row 308 is just
        // outside and stays white, and column 420 above, 50 from the centre, is outside too.
        EXPECT_EQ(Pixel(470, 310), clBlack);  // top of the outline
        EXPECT_EQ(Pixel(470, 308), clWhite);
        EXPECT_EQ(form->Turtle().GetHeading(), 0);
        EXPECT_EQ(form->Turtle().GetX(), 470);
        EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
    }
}

TEST_F(FormTest, TextGoesToTheStartPointFieldsAndMovesTheTurtleThere)
{
    // The fields count from the middle with y upwards: x = 400 - 100 = 300 and y = 350 - 50 = 300.
    Control<QLineEdit>(*form, "EditxStart")->setText(u"-100"_s);
    Control<QLineEdit>(*form, "EdityStart")->setText(u"50"_s);
    Click(Control<QPushButton>(*form, "ButtonTextSetzen"));  // empty text: nothing written, the turtle moves
    EXPECT_EQ(form->Turtle().GetX(), 300);
    EXPECT_EQ(form->Turtle().GetY(), 300);
    EXPECT_TRUE(CanvasIs(clWhite));

    Control<QLineEdit>(*form, "EditEingabeText")->setText(u"abc"_s);
    Click(Control<QPushButton>(*form, "ButtonTextSetzen"));
    // Counts the pixels in full text colour in a box right of and below the start point. The exact
    // shapes are left open, as they depend on the font; the column just left of the box must stay
    // white.
    int blue = 0;
    for (int y = 300; y < 320; ++y)
        for (int x = 300; x < 330; ++x)
            blue += Pixel(x, y) == clBlue;
    EXPECT_GT(blue, 20);
    EXPECT_EQ(Pixel(299, 310), clWhite);
    EXPECT_TRUE(messages.isEmpty());

    // The y field is read first.
    Control<QLineEdit>(*form, "EditxStart")->setText(u"x?"_s);
    Control<QLineEdit>(*form, "EdityStart")->setText(u"y?"_s);
    Click(Control<QPushButton>(*form, "ButtonTextSetzen"));
    // The x field is bad as well, but only one message comes: reading stops at y.
    EXPECT_EQ(messages, QStringList{u"'y?' ist kein gültiger Integerwert."_s});
}

TEST_F(FormTest, ClipboardGetsTheClientAreaWithTheDrawing)
{
    Click(Control<QPushButton>(*form, "ButtonMove"));
    // Empties the clipboard so that the image checked below can only come from this click.
    QGuiApplication::clipboard()->clear();
    Control<QToolButton>(*form, "SpeedButtonForm1InClipboard")->click();
    const QImage copy = QGuiApplication::clipboard()->image();
    ASSERT_EQ(copy.size(), QSize(1042, 701));
    // The panel takes the first 241 columns, so canvas column 430 is 671 in the copy. It lies on
    // the line, which runs along row 350 from 400 to 469; ten rows higher the area is white.
    EXPECT_EQ(copy.pixelColor(241 + 430, 350), QColor(Qt::black));
    EXPECT_EQ(copy.pixelColor(241 + 430, 340), QColor(Qt::white));
    EXPECT_EQ(copy.pixelColor(200, 195), QColor(255, 251, 240));  // the panel
}

// The decimal separator belongs to the form: one that reads ',' and one that reads '.' do not
// disturb each other, and a new form starts with the user's locale's.
TEST_F(FormTest, DecimalSeparatorBelongsToTheForm)
{
    TForm1 other;
    // Has to be checked before the separator is set, as it is about the value a new form starts
    // with.
    EXPECT_EQ(other.DecimalSeparator(), LocaleDecimalSeparator());
    other.SetDecimalSeparator(u'.');
    other.SetReporter([](const QString&) {});
    // Each window gets the number written with its own separator. Both must give 12.5, which a
    // double holds exactly, so the headings can be compared without a tolerance.
    for (auto [window, text] : {std::pair{form.get(), u"12,5"_s}, std::pair{&other, u"12.5"_s}}) {
        Control<QLineEdit>(*window, "EditTurn")->setText(text);
        Control<QPushButton>(*window, "ButtonTurn")->click();
        EXPECT_EQ(window->Turtle().GetHeading(), 12.5);
    }
    // The separator also applies to output: each label writes the same heading in its own form's
    // way.
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 12,5 °"_s);
    EXPECT_EQ(Control<QLabel>(other, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 12.5 °"_s);
    EXPECT_TRUE(messages.isEmpty());
}

// The wheel over a list changes its entry only when the list has the keyboard focus: a wheel
// turned while the pointer passes over the background list must not wipe the drawing.
TEST_F(FormTest, WheelChangesAListOnlyWithFocus)
{
    for (QComboBox* list : {Control<QComboBox>(*form, "ComboBoxBgFarben"), Control<QComboBox>(*form, "ComboBoxBeispiele")}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // Drawn anew for each list, because the pass over the background list changes the
        // background and so wipes the line.
        Click(Control<QPushButton>(*form, "ButtonMove"));
        // A deep copy, so the picture kept for comparison is independent of what the canvas does
        // later.
        const QImage drawing = form->DrawingCanvas().Image().copy();
        const int before = list->currentIndex();
        // Over the text and over the arrow.
        const auto turn = [&] {
            for (const QPoint inList : {QPoint(10, 10), QPoint(list->width() - 6, 10)}) {
                // sendEvent delivers straight to the widget it is given, without looking for the
                // one under the pointer, so the child at that point is picked here and the
                // position converted to its coordinates.
                QWidget* target = list->childAt(inList) ? list->childAt(inList) : list;
                const QPointF local = target->mapFrom(list, QPointF(inList));
                // -120 is one notch of a usual wheel turned downwards, which moves a list to a
                // later entry.
                QWheelEvent wheel(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(target, &wheel);
            }
        };

        Control<QPushButton>(*form, "ButtonMove")->setFocus();
        turn();
        EXPECT_EQ(list->currentIndex(), before);
        // The wheel must not fetch the focus either: otherwise the first notch would be ignored
        // and the next one would change the entry.
        EXPECT_FALSE(list->hasFocus());
        EXPECT_EQ(form->DrawingCanvas().Image(), drawing);

        list->setFocus();
        turn();
        // The counterpart to the check above: the same events do change the list once it has the
        // focus, so they reach it and were ignored before for lack of focus alone.
        EXPECT_GT(list->currentIndex(), before);
        list->setCurrentIndex(before);
    }
}
