// The window's keys inside its text fields: after Enter has run a field's command, Ctrl+Z undoes
// that action (the field's own undo is for typing not applied yet); Enter in a field whose
// leaving applies it, then leaving it, applies it once.
#include "FormFixture.h"

#include "History.h"

namespace {

QLineEdit* Field(TForm1& form, const char* name)
{
    QLineEdit* field = form.findChild<QLineEdit*>(QLatin1String(name));
    EXPECT_NE(field, nullptr) << name;
    return field;
}

}  // namespace

TEST_F(FormTest, CtrlZAfterEnterUndoesTheActionNotTheTyping)
{
    QLineEdit* move = Field(*form, "EditMove");
    TypeInto(move, u"120"_s);
    QTest::keyClick(move, Qt::Key_Return);
    ASSERT_FALSE(CanvasIs(clWhite)) << "Enter draws the line";
    ASSERT_EQ(Field(*form, "EditxStart")->text(), u"120"_s);

    QTest::keyClick(move, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(CanvasIs(clWhite)) << "the line is undone";
    EXPECT_EQ(move->text(), u"120"_s) << "the applied typing stays";
    EXPECT_EQ(Field(*form, "EditxStart")->text(), u"0"_s);

    // Redo from the field brings the line back, and the field keeps its text.
    QTest::keyClick(move, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_FALSE(CanvasIs(clWhite));
    EXPECT_EQ(move->text(), u"120"_s);

    // Typing not applied yet is the field's own: Ctrl+Z takes it back and leaves the drawing.
    QTest::keyClicks(move, u"5"_s);
    ASSERT_EQ(move->text(), u"1205"_s);
    const int steps = form->UndoHistory().Steps();
    QTest::keyClick(move, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(move->text(), u"120"_s);
    EXPECT_FALSE(CanvasIs(clWhite));
    EXPECT_TRUE(form->UndoHistory().CanUndo());
    EXPECT_EQ(form->UndoHistory().Steps(), steps);
    // With that typing undone, the next Ctrl+Z is the window's again.
    QTest::keyClick(move, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(CanvasIs(clWhite));
}

TEST_F(FormTest, EnterThenLeavingAppliesAFieldOncePerEdit)
{
    struct Case {
        const char* field;
        const char* text;
    };
    for (const Case& c : {Case{"EditxStart", "50"}, Case{"EdityStart", "-40"}, Case{"EditDelay", "3"}}) {
        SCOPED_TRACE(c.field);
        const int steps = form->UndoHistory().Steps();
        QLineEdit* field = Field(*form, c.field);
        TypeInto(field, QString::fromLatin1(c.text));
        const int lines = form->SessionLines();
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(form->SessionLines(), lines + 1);
        Tab();
        EXPECT_NE(QApplication::focusWidget(), field);
        EXPECT_EQ(form->SessionLines(), lines + 1) << "leaving after Enter applies nothing more";
        EXPECT_EQ(form->UndoHistory().Steps(), steps + 1);

        // Changed again after Enter: leaving applies the change. (Clicking into the field may
        // apply the field left for it; that is counted before.)
        TypeInto(field, u"7"_s);
        const int typed = form->SessionLines();
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClicks(field, u"0"_s);
        Tab();
        EXPECT_EQ(form->SessionLines(), typed + 2);
        // Leaving without Enter applies as before, also when nothing was typed: a start-point
        // field puts the pen down that was lifted. Where that changes nothing (the delay field
        // as it was applied), it is no action.
        const bool startPoint = QLatin1String(c.field) != "EditDelay";
        if (startPoint)
            Click(form->findChild<QPushButton*>(u"ButtonPenUp"_s));
        QTest::mouseClick(field, Qt::LeftButton);
        const int entered = form->SessionLines();
        Tab();
        EXPECT_EQ(form->SessionLines(), entered + (startPoint ? 1 : 0));
        EXPECT_TRUE(form->Turtle().IsPenDown());
    }
    EXPECT_EQ(form->Turtle().GetX(), 400 + 70);  // canvas pixels
    EXPECT_EQ(form->Turtle().GetY(), 350 - 70);
    EXPECT_EQ(form->Turtle().State().delayMs, 70);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}
