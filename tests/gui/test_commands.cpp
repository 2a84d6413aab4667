// Command buttons, the start point (fields, exits, mouse), the pointer position and the status
// labels, driven as a user drives them.
#include "FormFixture.h"

#include <QCloseEvent>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

// Every other test in this suite starts from the state checked here: the turtle at canvas pixel
// (400, 350), which the start-point fields show as 0 | 0. Canvas y grows downwards while the
// fields count y upwards, so a field pair (x, y) stands for the pixel (400 + x, 350 - y).
TEST_F(FormTest, StartStateShowsCentreAndDesignedCaptions)
{
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"0"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
    // The designed caption reads "0° " with the blank after the degree sign, whereas a refresh
    // writes "0 °" with the blank before it. Later tests use that difference to tell whether a
    // handler refreshed the labels.
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0° "_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleSichtbar")->text(), u"Turtle ist unsichtbar"_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleStift")->text(), u"Stift ist unten"_s);
    EXPECT_EQ(form->Turtle().GetX(), 400);
    EXPECT_EQ(form->Turtle().GetY(), 350);
    EXPECT_TRUE(CanvasIs(clWhite));
}

TEST_F(FormTest, MoveWithDefaultsDrawsSeventyPixelsAndRefreshes)
{
    Click(Control<QPushButton>(*form, "ButtonMove"));
    // A Move of 70 from x = 400 paints the pixels 400 to 469. The end pixel 470 is left out, so
    // that a following Move can begin there.
    for (int x = 400; x < 470; ++x)
        ASSERT_EQ(Pixel(x, 350), clBlack) << x;
    EXPECT_EQ(Pixel(399, 350), clWhite);
    EXPECT_EQ(Pixel(470, 350), clWhite);
    // The row above stays white, so the line does not spread upwards from row 350.
    EXPECT_EQ(Pixel(430, 349), clWhite);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"70"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
    EXPECT_TRUE(messages.isEmpty());
}

// The turtle keeps its exact position and only the start-point fields are rounded. After a turn of
// 30 the Move of 70 goes 70 * cos 30 = 60.62 to the right and 70 * sin 30 = 35 up, and the fields
// show 61 and 35.
TEST_F(FormTest, TurnThenMoveRoundsTheStartPoint)
{
    Click(Control<QPushButton>(*form, "ButtonTurn"));
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 30 °"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"0"_s);  // Turn does not refresh the start point
    Click(Control<QPushButton>(*form, "ButtonMove"));
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"61"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"35"_s);
    EXPECT_NEAR(form->Turtle().GetX() - 400, 60.62, 0.01);
    // The subtraction is the other way round than for x because moving up makes the canvas y
    // smaller.
    EXPECT_NEAR(350 - form->Turtle().GetY(), 35, 1e-9);
}

// The default fields give twelve rounds of Move 70 and Turn 30, and 12 * 30 = 360 closes the
// figure. The position is compared with a tolerance because twelve steps with sines and cosines
// add up rounding errors.
TEST_F(FormTest, RepeatWithDefaultsClosesATwelveGon)
{
    Click(Control<QPushButton>(*form, "ButtonRepeat"));
    EXPECT_NEAR(form->Turtle().GetX(), 400, 1e-9);
    EXPECT_NEAR(form->Turtle().GetY(), 350, 1e-9);
    // The full turn must end as exactly 0, not as 360, since the label shows the heading as well.
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"0"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
    EXPECT_EQ(Pixel(430, 350), clBlack);                 // first side
    // The polygon lies above its first side and is about 261 pixels high, so a point 135 pixels
    // above the start corner is well inside it and must stay unpainted.
    EXPECT_EQ(Pixel(400, 350 - 135), clWhite);           // inside the 12-gon
    EXPECT_EQ(form->Turtle().MoveCount(), 12u);
    EXPECT_EQ(form->Turtle().TurnCount(), 12u);
}

TEST_F(FormTest, RepeatWithNoPositiveCountOnlyRefreshes)
{
    for (const char* count : {"0", "-3"}) {
        SCOPED_TRACE(count);
        // The label gets a text no refresh would write, so finding the proper caption afterwards
        // proves that the refresh ran although the loop made no round.
        Control<QLabel>(*form, "LabelTurtleWinkel")->setText(u"stale"_s);
        Control<QLineEdit>(*form, "EditRepeat")->setText(QString::fromUtf8(count));
        Click(Control<QPushButton>(*form, "ButtonRepeat"));
        EXPECT_TRUE(CanvasIs(clWhite));
        EXPECT_EQ(form->Turtle().MoveCount(), 0u);
        EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
        EXPECT_TRUE(messages.isEmpty());
    }
}

// A handler that meets an unreadable field must report it once and change nothing: no drawing, no
// movement, no refresh. The message depends on the field's type: the repeat count and the radius
// are whole numbers, the other fields in the table are floating-point numbers.
TEST_F(FormTest, FieldThatIsNoNumberStopsTheHandlerWithTheMessage)
{
    struct Case {
        const char* field;  // the object name
        const char* button;  // the object name
        QString message;
    };
    const Case cases[] = {
        {"EditMove", "ButtonMove", u"'abc' ist kein gültiger Gleitkommawert."_s},
        {"EditTurn", "ButtonTurn", u"'abc' ist kein gültiger Gleitkommawert."_s},
        {"EditTurn", "ButtonTurnTo", u"'abc' ist kein gültiger Gleitkommawert."_s},
        {"EditRepeat", "ButtonRepeat", u"'abc' ist kein gültiger Integerwert."_s},
        {"EditMoveToX", "ButtonMoveTo", u"'abc' ist kein gültiger Gleitkommawert."_s},
        {"EditMoveToY", "ButtonTowards", u"'abc' ist kein gültiger Gleitkommawert."_s},
        {"EditRadius", "ButtonKreis", u"'abc' ist kein gültiger Integerwert."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + Control<QPushButton>(*form, c.button)->text().toStdString());
        // The field's valid text is kept and put back at the end of the round, so that the next
        // case fails because of its own field alone.
        const QString saved = Control<QLineEdit>(*form, c.field)->text();
        TypeInto(Control<QLineEdit>(*form, c.field), u"abc"_s);
        // Emptying the list just before the click makes the comparison below count only what the
        // click reports.
        messages.clear();
        Click(Control<QPushButton>(*form, c.button));
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(CanvasIs(clWhite));
        EXPECT_EQ(form->Turtle().GetX(), 400);
        EXPECT_EQ(form->Turtle().GetHeading(), 0);
        EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0° "_s);  // no refresh
        Control<QLineEdit>(*form, c.field)->setText(saved);
    }
}

// The loop reads the turn field only when it reaches its first Turn, after the first Move is
// already drawn. That is why a bad angle leaves one line of 70 pixels on the canvas instead of
// stopping the command before it starts.
TEST_F(FormTest, RepeatWithBadTurnMovesOnceThenStops)
{
    Control<QLineEdit>(*form, "EditTurn")->setText(u"x"_s);
    Click(Control<QPushButton>(*form, "ButtonRepeat"));
    EXPECT_EQ(messages, QStringList{u"'x' ist kein gültiger Gleitkommawert."_s});
    EXPECT_EQ(Pixel(469, 350), clBlack);
    EXPECT_EQ(form->Turtle().MoveCount(), 1u);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"70"_s);  // the move refreshed; the final refresh did not run
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
}

// When the target is the point the turtle stands on there is no direction to compute, so the
// heading has to stay as it was. This is tried once at the untouched start and once after a Move
// and Home, which must bring the turtle back to exactly the centre.
TEST_F(FormTest, TowardsTheCentreFromTheCentreKeepsTheHeading)
{
    Click(Control<QPushButton>(*form, "ButtonTurnTo"));  // heading 30
    Click(Control<QPushButton>(*form, "ButtonTowards"));
    EXPECT_EQ(form->Turtle().GetHeading(), 30);
    Click(Control<QPushButton>(*form, "ButtonMove"));
    Click(Control<QPushButton>(*form, "ButtonHome"));
    // Home resets the heading as well as the place, so the test sets a new one, 123, before it
    // tries Towards again.
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
    Control<QLineEdit>(*form, "EditTurn")->setText(u"123"_s);
    Click(Control<QPushButton>(*form, "ButtonTurnTo"));
    Click(Control<QPushButton>(*form, "ButtonTowards"));
    EXPECT_EQ(form->Turtle().GetHeading(), 123);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 123 °"_s);
}

TEST_F(FormTest, TowardsAfterTheTwelveGonPointsAlongTheAxis)
{
    Click(Control<QPushButton>(*form, "ButtonRepeat"));
    Click(Control<QPushButton>(*form, "ButtonTowards"));
    const double h = form->Turtle().GetHeading();
    // The twelve-gon returns to the centre only up to a rounding error, so the turtle may stand a
    // tiny distance to either side of it. Both directions along the x axis are therefore accepted.
    EXPECT_TRUE(h == 0 || h == 180) << h;
}

TEST_F(FormTest, MoveToAndStatusLabelsFollowEachCommand)
{
    // The field takes a decimal comma. The target 400 - 100.5 = 299.5 becomes the whole pixel 300,
    // so the start-point field shows -100 and not -100,5.
    Control<QLineEdit>(*form, "EditMoveToX")->setText(u"-100,5"_s);
    Control<QLineEdit>(*form, "EditMoveToY")->setText(u"50"_s);
    Click(Control<QPushButton>(*form, "ButtonMoveTo"));
    EXPECT_EQ(form->Turtle().GetX(), 300);  // 299.5 rounds to even
    EXPECT_EQ(form->Turtle().GetY(), 300);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"-100"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"50"_s);
    // (350, 325) is the midpoint between the centre (400, 350) and the target (300, 300).
    EXPECT_EQ(Pixel(350, 325), clBlack);  // on the line from the centre

    Click(Control<QPushButton>(*form, "ButtonPenUp"));
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleStift")->text(), u"Stift ist oben"_s);
    Click(Control<QPushButton>(*form, "ButtonPenDown"));
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleStift")->text(), u"Stift ist unten"_s);
    Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleSichtbar")->text(), u"Turtle ist sichtbar"_s);
    EXPECT_TRUE(form->Turtle().IsVisible());
    Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleSichtbar")->text(), u"Turtle ist unsichtbar"_s);
    EXPECT_FALSE(form->Turtle().IsVisible());
    Control<QLineEdit>(*form, "EditTurn")->setText(u"22,5"_s);
    Click(Control<QPushButton>(*form, "ButtonTurn"));
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 22,5 °"_s);
    // Labels keep their place and follow their caption's width.
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->pos(), QPoint(27, 20));
    // The caption has grown from "0 °" to "22,5 °", so a label that kept its earlier width would
    // not match its size hint here.
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->size(), Control<QLabel>(*form, "LabelTurtleWinkel")->sizeHint());
}

// A press in the drawing area puts the turtle on the pressed pixel, fills the start-point fields
// and lowers the pen. The pen is lifted first so that the lowering can be seen.
TEST_F(FormTest, MousePressSetsTheStartPointWithoutALine)
{
    Click(Control<QPushButton>(*form, "ButtonPenUp"));
    PressCanvas(500, 300);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"100"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"50"_s);
    EXPECT_EQ(form->Turtle().GetX(), 500);
    EXPECT_EQ(form->Turtle().GetY(), 300);
    EXPECT_TRUE(form->Turtle().IsPenDown());
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleStift")->text(), u"Stift ist oben"_s);  // not refreshed
    // The pen ends up down, so the white canvas shows that the jump itself drew nothing.
    EXPECT_TRUE(CanvasIs(clWhite));
    // Any button does it; the drawing area takes no focus, so editing in a field goes on.
    QTest::mouseClick(Control<QLineEdit>(*form, "EditMove"), Qt::LeftButton);
    PressCanvas(0, 0, Qt::RightButton);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"-400"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), u"350"_s);
    // The press filled the start-point fields without taking the focus from the field being
    // edited, so no field's exit was triggered by it.
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(*form, "EditMove"));
}

// The caption shows x - 400 and 350 - y without limiting them to the area: the point (-241, 750)
// gives -641 and -400.
TEST_F(FormTest, PointerPositionInTurtleCoordinates)
{
    struct Case {
        QPoint at;
        QString caption;
    };
    const Case cases[] = {
        {{0, 0}, u"Mausposition = [ -400 | 350 ]"_s},
        {{400, 350}, u"Mausposition = [ 0 | 0 ]"_s},
        {{800, 700}, u"Mausposition = [ 400 | -350 ]"_s},
        // While a button pressed in the area is held, positions beyond its edges are shown.
        {{-241, 750}, u"Mausposition = [ -641 | -400 ]"_s},
    };
    for (const Case& c : cases) {
        // The sign of x picks out the one case that needs a held button; the others are plain
        // movements of the pointer.
        MovePointer(c.at.x(), c.at.y(), c.at.x() < 0 ? Qt::LeftButton : Qt::NoButton);
        EXPECT_EQ(Control<QLabel>(*form, "LabelMausPos")->text(), c.caption);
        EXPECT_EQ(Control<QLabel>(*form, "LabelMausPos")->pos(), QPoint(16, 178));
        EXPECT_EQ(Control<QLabel>(*form, "LabelMausPos")->size(), Control<QLabel>(*form, "LabelMausPos")->sizeHint());
    }
}

TEST_F(FormTest, TypedStartPointTakesEffectWhenTheFieldIsLeft)
{
    TypeInto(Control<QLineEdit>(*form, "EditxStart"), u"50"_s);
    EXPECT_EQ(form->Turtle().GetX(), 400);  // not yet: the field still has the focus
    // The order matters: the click first takes the focus from the field, whose exit puts the
    // turtle at 400 + 50 = 450, and only then does the handler draw the pixels 450 to 519. Drawing
    // first would paint from 400 on, which the check of pixel 449 would catch.
    Click(Control<QPushButton>(*form, "ButtonMove"));               // the exit moves first, then Move draws
    EXPECT_EQ(Pixel(449, 350), clWhite);
    EXPECT_EQ(Pixel(450, 350), clBlack);
    EXPECT_EQ(Pixel(519, 350), clBlack);
    EXPECT_EQ(Pixel(520, 350), clWhite);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), u"120"_s);

    // Tab leaves the field as well; the pen goes down whatever it was.
    Click(Control<QPushButton>(*form, "ButtonPenUp"));
    TypeInto(Control<QLineEdit>(*form, "EdityStart"), u"-20"_s);
    Tab();
    EXPECT_EQ(form->Turtle().GetX(), 520);
    EXPECT_EQ(form->Turtle().GetY(), 370);
    EXPECT_TRUE(form->Turtle().IsPenDown());
    // The pixel lies between the old row 350 and the new row 370, where a line would have passed.
    EXPECT_EQ(Pixel(520, 360), clWhite);  // moved without a line
    EXPECT_TRUE(messages.isEmpty());
}

// The exit lifts the pen before it reads the fields and lowers it after the jump. A field that is
// no number ends it in between, so the pen stays up. The focus still moves on to the next field.
TEST_F(FormTest, FailingExitReportsOnceAndLeavesThePenUp)
{
    TypeInto(Control<QLineEdit>(*form, "EditxStart"), u"abc"_s);
    Tab();
    EXPECT_EQ(messages, QStringList{u"'abc' ist kein gültiger Integerwert."_s});
    EXPECT_FALSE(form->Turtle().IsPenDown());
    EXPECT_EQ(QApplication::focusWidget(), Control<QLineEdit>(*form, "EdityStart"));

    // Losing the focus to another application is no exit.
    Control<QLineEdit>(*form, "EditxStart")->setFocus(Qt::MouseFocusReason);  // EdityStart's exit fails as well
    // The second message shows that leaving EdityStart reads the x field too: the y field is
    // valid, and the text 'abc' still stands in EditxStart.
    EXPECT_EQ(messages.size(), 2);
    messages.clear();
    // The field still holds 'abc', so treating this loss of focus as an exit would produce a
    // message. The event is sent directly to the field, which makes its effect complete before the
    // check.
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(Control<QLineEdit>(*form, "EditxStart"), &away);
    EXPECT_TRUE(messages.isEmpty());
}

// Typing alone changes nothing; the value is taken over on the exit. A negative delay is passed to
// the turtle as it is and raises no message.
TEST_F(FormTest, DelayTakesEffectWhenTheFieldIsLeft)
{
    TypeInto(Control<QLineEdit>(*form, "EditDelay"), u"200"_s);
    EXPECT_EQ(form->Turtle().GetDelay(), 0);
    Tab();
    EXPECT_EQ(form->Turtle().GetDelay(), 200);
    TypeInto(Control<QLineEdit>(*form, "EditDelay"), u"-5"_s);
    Tab();
    EXPECT_EQ(form->Turtle().GetDelay(), -5);
    EXPECT_TRUE(messages.isEmpty());
}

// A stop request (here: the window being closed while a drawing runs) ends the drawing at the
// next turtle command; the handler's refresh steps still run.
TEST_F(FormTest, StopDuringDrawingEndsTheFigureButNotTheRefresh)
{
    // The test closes its window on purpose, and with Qt's default setting closing the last window
    // would ask the application to quit. The default is put back at the end for the tests that
    // follow.
    QApplication::setQuitOnLastWindowClosed(false);
    // A visible sprite with a delay makes the turtle show its work (and so take the pending
    // close) before the first wait.
    Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    TypeInto(Control<QLineEdit>(*form, "EditDelay"), u"1"_s);
    Tab();
    ASSERT_EQ(form->Turtle().GetDelay(), 1);

    struct Case {
        const char* button;  // the object name
        std::uint64_t moves;
        std::uint64_t turns;
        QString caption;  // Repeat writes none
    };
    for (const Case& c : {Case{"ButtonStart", 1, 0, u"Koch-Kurve:  n=3  L=300  W=45°"_s},
                          Case{"ButtonRepeat", 1, 0, QString()}}) {
        SCOPED_TRACE(Control<QPushButton>(*form, c.button)->text().toStdString());
        // The counters keep running across the cases, so each case compares the difference from
        // its own starting values.
        const std::uint64_t moves = form->Turtle().MoveCount();
        const std::uint64_t turns = form->Turtle().TurnCount();
        // Both texts are set to something the handler would not leave behind, so that the label's
        // refresh and the caption written by Start can be recognised afterwards.
        Control<QLabel>(*form, "LabelTurtleWinkel")->setText(u"stale"_s);
        Control<QLineEdit>(*form, "EditEingabeText")->clear();
        // The posted close waits in the event queue until the drawing processes events. click()
        // runs the handler directly, so the close arrives in the middle of the drawing and the
        // figure ends after one Move and before any Turn.
        QCoreApplication::postEvent(form.get(), new QCloseEvent);
        Control<QPushButton>(*form, c.button)->click();
        EXPECT_EQ(form->Turtle().MoveCount() - moves, c.moves);
        EXPECT_EQ(form->Turtle().TurnCount() - turns, c.turns);
        // The expected text comes from where the turtle really stopped, rounded to a pixel and
        // counted from the centre, because the figures have different first lines.
        EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), Shown(std::nearbyint(form->Turtle().GetX()) - 400));
        EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 0 °"_s);
        EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), c.caption);
        // The close that was taken during the drawing hid the window, and the next case needs it
        // visible again.
        form->show();
    }
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(messages.isEmpty());
}

// The invalid text would be reported if closing the window, or destroying the form with the field
// in it, ran the field's exit. The message list belongs to the fixture and can still be read after
// the form is gone.
TEST_F(FormTest, ClosingTheWindowIsNoExitOfTheField)
{
    QApplication::setQuitOnLastWindowClosed(false);
    TypeInto(Control<QLineEdit>(*form, "EditxStart"), u"abc"_s);
    form->close();
    form.reset();
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(messages.isEmpty());
}

// Enter in a command's field clicks that command's button, once; in the example list and its
// fields it clicks Start; in a start-point field or the delay field it applies the field.
TEST_F(FormTest, EnterInAFieldRunsItsCommand)
{
    // The two target fields belong to MoveTo, although Towards reads them as well. Buttons that
    // serve several fields appear in several rows.
    const std::pair<QLineEdit*, QAbstractButton*> clicks[] = {
        {Control<QLineEdit>(*form, "EditMove"), Control<QPushButton>(*form, "ButtonMove")},
        {Control<QLineEdit>(*form, "EditTurn"), Control<QPushButton>(*form, "ButtonTurn")},
        {Control<QLineEdit>(*form, "EditRepeat"), Control<QPushButton>(*form, "ButtonRepeat")},
        {Control<QLineEdit>(*form, "EditMoveToX"), Control<QPushButton>(*form, "ButtonMoveTo")},
        {Control<QLineEdit>(*form, "EditMoveToY"), Control<QPushButton>(*form, "ButtonMoveTo")},
        {Control<QLineEdit>(*form, "EditRadius"), Control<QPushButton>(*form, "ButtonKreis")},
        {Control<QLineEdit>(*form, "EditEingabeText"), Control<QPushButton>(*form, "ButtonTextSetzen")},
        {Control<QComboBox>(*form, "ComboBoxBeispiele")->lineEdit(), Control<QPushButton>(*form, "ButtonStart")},
        {Control<QLineEdit>(*form, "EditTiefe"), Control<QPushButton>(*form, "ButtonStart")},
        {Control<QLineEdit>(*form, "EditLaenge"), Control<QPushButton>(*form, "ButtonStart")},
        {Control<QLineEdit>(*form, "EditWinkel"), Control<QPushButton>(*form, "ButtonStart")},
    };
    for (const auto& [field, button] : clicks) {
        SCOPED_TRACE(field->objectName().toStdString() + " " + button->objectName().toStdString());
        int clicked = 0;
        // The connection must be removed at the end of the round: its lambda refers to this
        // round's counter, which is gone afterwards, and buttons such as ButtonStart are clicked
        // again in later rounds.
        const QMetaObject::Connection counter =
            QObject::connect(button, &QAbstractButton::clicked, form.get(), [&] { ++clicked; });
        field->setFocus();  // the example list's text field: the list takes the focus and the keys
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);  // the keypad's
        // Two key presses have to give exactly two clicks, so a key that is handled twice fails
        // here just like one that is ignored.
        EXPECT_EQ(clicked, 2);
        QObject::disconnect(counter);
    }

    TypeInto(Control<QLineEdit>(*form, "EditxStart"), u"50"_s);
    QTest::keyClick(Control<QLineEdit>(*form, "EditxStart"), Qt::Key_Return);
    // The focus is still in the field, so the jump to 400 + 50 comes from the Enter key and not
    // from an exit.
    EXPECT_EQ(form->Turtle().GetX(), 450);
    TypeInto(Control<QLineEdit>(*form, "EdityStart"), u"-20"_s);
    QTest::keyClick(Control<QLineEdit>(*form, "EdityStart"), Qt::Key_Return);
    EXPECT_EQ(form->Turtle().GetY(), 370);
    TypeInto(Control<QLineEdit>(*form, "EditDelay"), u"7"_s);
    QTest::keyClick(Control<QLineEdit>(*form, "EditDelay"), Qt::Key_Return);
    EXPECT_EQ(form->Turtle().GetDelay(), 7);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
}

// Every window action that places the turtle makes the next Move start at the new place. A
// Move first leaves the turtle at (533.6, 200) on the canvas, its line ending before pixel
// 533; after the action a Move of 17 to the east must start at the action's pixel. A Move
// that kept the first Move's end pixel would start at (533, 200) instead.
TEST_F(FormTest, ActionsThatPlaceTheTurtleMakeTheNextMoveStartThere)
{
    struct Case {
        const char* name;
        std::function<void()> place;
        QPoint start;  // canvas pixel where the next Move begins
    };
    const Case cases[] = {
        {"mouse press", [&] { PressCanvas(300, 300); }, {300, 300}},
        {"start-point fields",
         [&] {
             Control<QLineEdit>(*form, "EditxStart")->setText(u"-100"_s);
             Control<QLineEdit>(*form, "EdityStart")->setText(u"50"_s);
             // Both fields are filled before the exit is run directly, because one exit reads both
             // of them. This way no intermediate position arises and the focus does not matter.
             form->LeaveField(Control<QLineEdit>(*form, "EditxStart"));
         },
         {300, 300}},
        {"MoveTo",
         [&] {
             Control<QLineEdit>(*form, "EditMoveToX")->setText(u"-100"_s);
             Control<QLineEdit>(*form, "EditMoveToY")->setText(u"50"_s);
             Click(Control<QPushButton>(*form, "ButtonMoveTo"));
         },
         {300, 300}},
        {"Home", [&] { Click(Control<QPushButton>(*form, "ButtonHome")); }, {400, 350}},
        {"Kreis", [&] { Click(Control<QPushButton>(*form, "ButtonKreis")); }, {534, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The checks below rely on white pixels, so the lines of the preceding case have to go
        // first.
        Click(Control<QPushButton>(*form, "ButtonClear"));
        Control<QLineEdit>(*form, "EditMoveToX")->setText(u"100"_s);
        Control<QLineEdit>(*form, "EditMoveToY")->setText(u"150"_s);
        // With the pen up, MoveTo places the turtle at (500, 200) without a line. The Move of 33.6
        // then ends at 533.6 and paints the pixels 500 to 532.
        Click(Control<QPushButton>(*form, "ButtonPenUp"));
        Click(Control<QPushButton>(*form, "ButtonMoveTo"));
        Click(Control<QPushButton>(*form, "ButtonPenDown"));
        // TurnTo sets an absolute heading, so the Move goes east whatever heading the preceding
        // case left.
        Control<QLineEdit>(*form, "EditTurn")->setText(u"0"_s);
        Click(Control<QPushButton>(*form, "ButtonTurnTo"));
        Control<QLineEdit>(*form, "EditMove")->setText(u"33,6"_s);
        Click(Control<QPushButton>(*form, "ButtonMove"));
        ASSERT_EQ(Pixel(532, 200), clBlack);
        ASSERT_EQ(Pixel(533, 200), clWhite);

        c.place();
        Control<QLineEdit>(*form, "EditMove")->setText(u"17"_s);
        Click(Control<QPushButton>(*form, "ButtonMove"));
        EXPECT_EQ(Pixel(c.start.x(), c.start.y()), clBlack);
        // A Move of 17 covers the start pixel and the 16 after it, so this is the last one
        // painted.
        EXPECT_EQ(Pixel(c.start.x() + 16, c.start.y()), clBlack);
        // A Move continuing from the earlier end would paint 533 to 549 in row 200, and pixel 540
        // reveals that for starts elsewhere. After Kreis the right line covers 534 to 550 and
        // includes 540, so there only pixel 533 tells the two apart: 533.6 rounds to 534, while
        // the earlier line ended before 533.
        if (c.start != QPoint(534, 200)) {
            EXPECT_EQ(Pixel(540, 200), clWhite) << "the Move began at the earlier Move's end";
        } else {
            EXPECT_EQ(Pixel(533, 200), clWhite) << "the Move began at the earlier Move's end";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
}
