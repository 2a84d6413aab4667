// Command buttons, the start point (fields, exits, mouse), the pointer position and the status
// labels, driven as a user drives them.
#include "FormFixture.h"

#include <QCloseEvent>

#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>

TEST_F(FormTest, StartStateShowsCentreAndDesignedCaptions)
{
    EXPECT_EQ(form->EditxStart->text(), u"0"_s);
    EXPECT_EQ(form->EdityStart->text(), u"0"_s);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0° "_s);
    EXPECT_EQ(form->LabelTurtleSichtbar->text(), u"Turtle ist unsichtbar"_s);
    EXPECT_EQ(form->LabelTurtleStift->text(), u"Stift ist unten"_s);
    EXPECT_EQ(form->Turtle().GetX(), 400);
    EXPECT_EQ(form->Turtle().GetY(), 350);
    EXPECT_TRUE(CanvasIs(clWhite));
}

TEST_F(FormTest, MoveWithDefaultsDrawsSeventyPixelsAndRefreshes)
{
    Click(form->ButtonMove);
    for (int x = 400; x < 470; ++x)
        ASSERT_EQ(Pixel(x, 350), clBlack) << x;
    EXPECT_EQ(Pixel(399, 350), clWhite);
    EXPECT_EQ(Pixel(470, 350), clWhite);
    EXPECT_EQ(Pixel(430, 349), clWhite);
    EXPECT_EQ(form->EditxStart->text(), u"70"_s);
    EXPECT_EQ(form->EdityStart->text(), u"0"_s);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0 °"_s);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormTest, TurnThenMoveRoundsTheStartPoint)
{
    Click(form->ButtonTurn);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 30 °"_s);
    EXPECT_EQ(form->EditxStart->text(), u"0"_s);  // Turn does not refresh the start point
    Click(form->ButtonMove);
    EXPECT_EQ(form->EditxStart->text(), u"61"_s);
    EXPECT_EQ(form->EdityStart->text(), u"35"_s);
    EXPECT_NEAR(form->Turtle().GetX() - 400, 60.62, 0.01);
    EXPECT_NEAR(350 - form->Turtle().GetY(), 35, 1e-9);
}

TEST_F(FormTest, RepeatWithDefaultsClosesATwelveGon)
{
    Click(form->ButtonRepeat);
    EXPECT_NEAR(form->Turtle().GetX(), 400, 1e-9);
    EXPECT_NEAR(form->Turtle().GetY(), 350, 1e-9);
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0 °"_s);
    EXPECT_EQ(form->EditxStart->text(), u"0"_s);
    EXPECT_EQ(form->EdityStart->text(), u"0"_s);
    EXPECT_EQ(Pixel(430, 350), clBlack);                 // first side
    EXPECT_EQ(Pixel(400, 350 - 135), clWhite);           // inside the 12-gon
    EXPECT_EQ(form->Turtle().MoveCount(), 12u);
    EXPECT_EQ(form->Turtle().TurnCount(), 12u);
}

TEST_F(FormTest, RepeatWithNoPositiveCountOnlyRefreshes)
{
    for (const char* count : {"0", "-3"}) {
        SCOPED_TRACE(count);
        form->LabelTurtleWinkel->setText(u"stale"_s);
        form->EditRepeat->setText(QString::fromUtf8(count));
        Click(form->ButtonRepeat);
        EXPECT_TRUE(CanvasIs(clWhite));
        EXPECT_EQ(form->Turtle().MoveCount(), 0u);
        EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0 °"_s);
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(FormTest, FieldThatIsNoNumberStopsTheHandlerWithTheMessage)
{
    struct Case {
        QLineEdit* TForm1::*field;
        QPushButton* TForm1::*button;
        QString message;
    };
    const Case cases[] = {
        {&TForm1::EditMove, &TForm1::ButtonMove, u"'abc' ist kein gültiger Gleitkommawert."_s},
        {&TForm1::EditTurn, &TForm1::ButtonTurn, u"'abc' ist kein gültiger Gleitkommawert."_s},
        {&TForm1::EditTurn, &TForm1::ButtonTurnTo, u"'abc' ist kein gültiger Gleitkommawert."_s},
        {&TForm1::EditRepeat, &TForm1::ButtonRepeat, u"'abc' ist kein gültiger Integerwert."_s},
        {&TForm1::EditMoveToX, &TForm1::ButtonMoveTo, u"'abc' ist kein gültiger Gleitkommawert."_s},
        {&TForm1::EditMoveToY, &TForm1::ButtonTowards, u"'abc' ist kein gültiger Gleitkommawert."_s},
        {&TForm1::EditRadius, &TForm1::ButtonKreis, u"'abc' ist kein gültiger Integerwert."_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + (form.get()->*c.button)->text().toStdString());
        const QString saved = (form.get()->*c.field)->text();
        TypeInto(form.get()->*c.field, u"abc"_s);
        messages.clear();
        Click(form.get()->*c.button);
        EXPECT_EQ(messages, QStringList{c.message});
        EXPECT_TRUE(CanvasIs(clWhite));
        EXPECT_EQ(form->Turtle().GetX(), 400);
        EXPECT_EQ(form->Turtle().GetHeading(), 0);
        EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0° "_s);  // no refresh
        (form.get()->*c.field)->setText(saved);
    }
}

TEST_F(FormTest, RepeatWithBadTurnMovesOnceThenStops)
{
    form->EditTurn->setText(u"x"_s);
    Click(form->ButtonRepeat);
    EXPECT_EQ(messages, QStringList{u"'x' ist kein gültiger Gleitkommawert."_s});
    EXPECT_EQ(Pixel(469, 350), clBlack);
    EXPECT_EQ(form->Turtle().MoveCount(), 1u);
    EXPECT_EQ(form->EditxStart->text(), u"70"_s);  // the move refreshed; the final refresh did not run
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
}

TEST_F(FormTest, TowardsTheCentreFromTheCentreKeepsTheHeading)
{
    Click(form->ButtonTurnTo);  // heading 30
    Click(form->ButtonTowards);
    EXPECT_EQ(form->Turtle().GetHeading(), 30);
    Click(form->ButtonMove);
    Click(form->ButtonHome);
    EXPECT_EQ(form->Turtle().GetHeading(), 0);
    form->EditTurn->setText(u"123"_s);
    Click(form->ButtonTurnTo);
    Click(form->ButtonTowards);
    EXPECT_EQ(form->Turtle().GetHeading(), 123);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 123 °"_s);
}

TEST_F(FormTest, TowardsAfterTheTwelveGonPointsAlongTheAxis)
{
    Click(form->ButtonRepeat);
    Click(form->ButtonTowards);
    const double h = form->Turtle().GetHeading();
    EXPECT_TRUE(h == 0 || h == 180) << h;
}

TEST_F(FormTest, MoveToAndStatusLabelsFollowEachCommand)
{
    form->EditMoveToX->setText(u"-100,5"_s);
    form->EditMoveToY->setText(u"50"_s);
    Click(form->ButtonMoveTo);
    EXPECT_EQ(form->Turtle().GetX(), 300);  // 299.5 rounds to even
    EXPECT_EQ(form->Turtle().GetY(), 300);
    EXPECT_EQ(form->EditxStart->text(), u"-100"_s);
    EXPECT_EQ(form->EdityStart->text(), u"50"_s);
    EXPECT_EQ(Pixel(350, 325), clBlack);  // on the line from the centre

    Click(form->ButtonPenUp);
    EXPECT_EQ(form->LabelTurtleStift->text(), u"Stift ist oben"_s);
    Click(form->ButtonPenDown);
    EXPECT_EQ(form->LabelTurtleStift->text(), u"Stift ist unten"_s);
    form->CheckBoxZeigeTurtle->click();
    EXPECT_EQ(form->LabelTurtleSichtbar->text(), u"Turtle ist sichtbar"_s);
    EXPECT_TRUE(form->Turtle().IsVisible());
    form->CheckBoxZeigeTurtle->click();
    EXPECT_EQ(form->LabelTurtleSichtbar->text(), u"Turtle ist unsichtbar"_s);
    EXPECT_FALSE(form->Turtle().IsVisible());
    form->EditTurn->setText(u"22,5"_s);
    Click(form->ButtonTurn);
    EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 22,5 °"_s);
    // Labels keep their place and follow their caption's width.
    EXPECT_EQ(form->LabelTurtleWinkel->pos(), QPoint(27, 20));
    EXPECT_EQ(form->LabelTurtleWinkel->size(), form->LabelTurtleWinkel->sizeHint());
}

TEST_F(FormTest, MousePressSetsTheStartPointWithoutALine)
{
    Click(form->ButtonPenUp);
    PressCanvas(500, 300);
    EXPECT_EQ(form->EditxStart->text(), u"100"_s);
    EXPECT_EQ(form->EdityStart->text(), u"50"_s);
    EXPECT_EQ(form->Turtle().GetX(), 500);
    EXPECT_EQ(form->Turtle().GetY(), 300);
    EXPECT_TRUE(form->Turtle().IsPenDown());
    EXPECT_EQ(form->LabelTurtleStift->text(), u"Stift ist oben"_s);  // not refreshed
    EXPECT_TRUE(CanvasIs(clWhite));
    // Any button does it; the drawing area takes no focus, so editing in a field goes on.
    QTest::mouseClick(form->EditMove, Qt::LeftButton);
    PressCanvas(0, 0, Qt::RightButton);
    EXPECT_EQ(form->EditxStart->text(), u"-400"_s);
    EXPECT_EQ(form->EdityStart->text(), u"350"_s);
    EXPECT_EQ(QApplication::focusWidget(), form->EditMove);
}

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
        MovePointer(c.at.x(), c.at.y(), c.at.x() < 0 ? Qt::LeftButton : Qt::NoButton);
        EXPECT_EQ(form->LabelMausPos->text(), c.caption);
        EXPECT_EQ(form->LabelMausPos->pos(), QPoint(16, 178));
        EXPECT_EQ(form->LabelMausPos->size(), form->LabelMausPos->sizeHint());
    }
}

TEST_F(FormTest, TypedStartPointTakesEffectWhenTheFieldIsLeft)
{
    TypeInto(form->EditxStart, u"50"_s);
    EXPECT_EQ(form->Turtle().GetX(), 400);  // not yet: the field still has the focus
    Click(form->ButtonMove);               // the exit moves first, then Move draws
    EXPECT_EQ(Pixel(449, 350), clWhite);
    EXPECT_EQ(Pixel(450, 350), clBlack);
    EXPECT_EQ(Pixel(519, 350), clBlack);
    EXPECT_EQ(Pixel(520, 350), clWhite);
    EXPECT_EQ(form->EditxStart->text(), u"120"_s);

    // Tab leaves the field as well; the pen goes down whatever it was.
    Click(form->ButtonPenUp);
    TypeInto(form->EdityStart, u"-20"_s);
    Tab();
    EXPECT_EQ(form->Turtle().GetX(), 520);
    EXPECT_EQ(form->Turtle().GetY(), 370);
    EXPECT_TRUE(form->Turtle().IsPenDown());
    EXPECT_EQ(Pixel(520, 360), clWhite);  // moved without a line
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormTest, FailingExitReportsOnceAndLeavesThePenUp)
{
    TypeInto(form->EditxStart, u"abc"_s);
    Tab();
    EXPECT_EQ(messages, QStringList{u"'abc' ist kein gültiger Integerwert."_s});
    EXPECT_FALSE(form->Turtle().IsPenDown());
    EXPECT_EQ(QApplication::focusWidget(), form->EdityStart);

    // Losing the focus to another application is no exit.
    form->EditxStart->setFocus(Qt::MouseFocusReason);  // EdityStart's exit fails as well
    EXPECT_EQ(messages.size(), 2);
    messages.clear();
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(form->EditxStart, &away);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormTest, DelayTakesEffectWhenTheFieldIsLeft)
{
    TypeInto(form->EditDelay, u"200"_s);
    EXPECT_EQ(form->Turtle().GetDelay(), 0);
    Tab();
    EXPECT_EQ(form->Turtle().GetDelay(), 200);
    TypeInto(form->EditDelay, u"-5"_s);
    Tab();
    EXPECT_EQ(form->Turtle().GetDelay(), -5);
    EXPECT_TRUE(messages.isEmpty());
}

// A stop request (here: the window being closed while a drawing runs) ends the drawing at the
// next turtle command; the handler's refresh steps still run.
TEST_F(FormTest, StopDuringDrawingEndsTheFigureButNotTheRefresh)
{
    QApplication::setQuitOnLastWindowClosed(false);
    // A visible sprite with a delay makes the turtle show its work (and so take the pending
    // close) before the first wait.
    form->CheckBoxZeigeTurtle->click();
    TypeInto(form->EditDelay, u"1"_s);
    Tab();
    ASSERT_EQ(form->Turtle().GetDelay(), 1);

    struct Case {
        QPushButton* TForm1::*button;
        std::uint64_t moves;
        std::uint64_t turns;
        QString caption;  // Repeat writes none
    };
    for (const Case& c : {Case{&TForm1::ButtonStart, 1, 0, u"Koch-Kurve:  n=3  L=300  W=45°"_s},
                          Case{&TForm1::ButtonRepeat, 1, 0, QString()}}) {
        SCOPED_TRACE((form.get()->*c.button)->text().toStdString());
        const std::uint64_t moves = form->Turtle().MoveCount();
        const std::uint64_t turns = form->Turtle().TurnCount();
        form->LabelTurtleWinkel->setText(u"stale"_s);
        form->EditEingabeText->clear();
        QCoreApplication::postEvent(form.get(), new QCloseEvent);
        (form.get()->*c.button)->click();
        EXPECT_EQ(form->Turtle().MoveCount() - moves, c.moves);
        EXPECT_EQ(form->Turtle().TurnCount() - turns, c.turns);
        EXPECT_EQ(form->EditxStart->text(), Shown(std::nearbyint(form->Turtle().GetX()) - 400));
        EXPECT_EQ(form->LabelTurtleWinkel->text(), u"Turtlewinkel = 0 °"_s);
        EXPECT_EQ(form->EditEingabeText->text(), c.caption);
        form->show();
    }
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormTest, ClosingTheWindowIsNoExitOfTheField)
{
    QApplication::setQuitOnLastWindowClosed(false);
    TypeInto(form->EditxStart, u"abc"_s);
    form->close();
    form.reset();
    QApplication::setQuitOnLastWindowClosed(true);
    EXPECT_TRUE(messages.isEmpty());
}

// Enter in a command's field clicks that command's button, once; in the example list and its
// fields it clicks Start; in a start-point field or the delay field it applies the field.
TEST_F(FormTest, EnterInAFieldRunsItsCommand)
{
    const std::pair<QLineEdit*, QAbstractButton*> clicks[] = {
        {form->EditMove, form->ButtonMove},
        {form->EditTurn, form->ButtonTurn},
        {form->EditRepeat, form->ButtonRepeat},
        {form->EditMoveToX, form->ButtonMoveTo},
        {form->EditMoveToY, form->ButtonMoveTo},
        {form->EditRadius, form->ButtonKreis},
        {form->EditEingabeText, form->ButtonTextSetzen},
        {form->ComboBoxBeispiele->lineEdit(), form->ButtonStart},
        {form->EditTiefe, form->ButtonStart},
        {form->EditLaenge, form->ButtonStart},
        {form->EditWinkel, form->ButtonStart},
    };
    for (const auto& [field, button] : clicks) {
        SCOPED_TRACE(field->objectName().toStdString() + " " + button->objectName().toStdString());
        int clicked = 0;
        const QMetaObject::Connection counter =
            QObject::connect(button, &QAbstractButton::clicked, form.get(), [&] { ++clicked; });
        field->setFocus();  // the example list's text field: the list takes the focus and the keys
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);  // the keypad's
        EXPECT_EQ(clicked, 2);
        QObject::disconnect(counter);
    }

    TypeInto(form->EditxStart, u"50"_s);
    QTest::keyClick(form->EditxStart, Qt::Key_Return);
    EXPECT_EQ(form->Turtle().GetX(), 450);
    TypeInto(form->EdityStart, u"-20"_s);
    QTest::keyClick(form->EdityStart, Qt::Key_Return);
    EXPECT_EQ(form->Turtle().GetY(), 370);
    TypeInto(form->EditDelay, u"7"_s);
    QTest::keyClick(form->EditDelay, Qt::Key_Return);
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
             form->EditxStart->setText(u"-100"_s);
             form->EdityStart->setText(u"50"_s);
             form->LeaveField(form->EditxStart);
         },
         {300, 300}},
        {"MoveTo",
         [&] {
             form->EditMoveToX->setText(u"-100"_s);
             form->EditMoveToY->setText(u"50"_s);
             Click(form->ButtonMoveTo);
         },
         {300, 300}},
        {"Home", [&] { Click(form->ButtonHome); }, {400, 350}},
        {"Kreis", [&] { Click(form->ButtonKreis); }, {534, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Click(form->ButtonClear);
        form->EditMoveToX->setText(u"100"_s);
        form->EditMoveToY->setText(u"150"_s);
        Click(form->ButtonPenUp);
        Click(form->ButtonMoveTo);
        Click(form->ButtonPenDown);
        form->EditTurn->setText(u"0"_s);
        Click(form->ButtonTurnTo);
        form->EditMove->setText(u"33,6"_s);
        Click(form->ButtonMove);
        ASSERT_EQ(Pixel(532, 200), clBlack);
        ASSERT_EQ(Pixel(533, 200), clWhite);

        c.place();
        form->EditMove->setText(u"17"_s);
        Click(form->ButtonMove);
        EXPECT_EQ(Pixel(c.start.x(), c.start.y()), clBlack);
        EXPECT_EQ(Pixel(c.start.x() + 16, c.start.y()), clBlack);
        if (c.start != QPoint(534, 200)) {
            EXPECT_EQ(Pixel(540, 200), clWhite) << "the Move began at the earlier Move's end";
        } else {
            EXPECT_EQ(Pixel(533, 200), clWhite) << "the Move began at the earlier Move's end";
        }
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
}
