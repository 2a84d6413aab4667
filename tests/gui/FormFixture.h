// Shared fixture of the window tests: a shown, active TForm1 with a recording reporter, the
// decimal comma, and helpers that act as a user does (click, type, tab, press in the canvas).
#pragma once

#include "Canvas.h"
#include "CloseGuard.h"
#include "Conversions.h"
#include "FormWidgets.h"
#include "DrawingSession.h"
#include "PaintBox.h"
#include "QuelmoU.h"
#include "UCTurtleK.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

using namespace Qt::StringLiterals;

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class FormTest : public ::testing::Test {
protected:
    void SetUp() override { NewForm(); }

    // A fresh, shown and active window in `form`, as every test begins with.
    void NewForm()
    {
        form = std::make_unique<TForm1>();
        form->SetDecimalSeparator(u',');
        form->SetReporter([this](const QString& message) { messages.append(message); });
        // Closing with actions not saved discards them without a question (test_close asks).
        form->Closing().SetQuestion([] { return CloseGuard::Answer::Discard; });
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }

    void TearDown() override
    {
        form.reset();
    }

    // A number as the form's fields show it.
    QString Shown(double value) const { return FloatToStr(value, form->DecimalSeparator()); }

    RgbColour Pixel(int x, int y) const { return form->DrawingCanvas().Pixel(x, y); }

    // True when every canvas pixel has the colour.
    bool CanvasIs(RgbColour colour) const
    {
        const Canvas& canvas = form->DrawingCanvas();
        for (int y = 0; y < canvas.Height(); ++y)
            for (int x = 0; x < canvas.Width(); ++x)
                if (canvas.Pixel(x, y) != colour)
                    return false;
        return true;
    }

    void Click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A user's typing: click into the field, select everything, type the text.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }

    // Sent directly: QTest would take the point (0, 0) for "the widget's centre".
    void PressCanvas(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF local(x, y);
        const QPointF global = Control<TPaintBox>(*form, "PaintBox1")->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &release);
    }

    void MovePointer(int x, int y, Qt::MouseButtons held = Qt::NoButton)
    {
        const QPointF local(x, y);
        QMouseEvent move(QEvent::MouseMove, local, Control<TPaintBox>(*form, "PaintBox1")->mapToGlobal(local), Qt::NoButton, held,
                         Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &move);
    }

    std::unique_ptr<TForm1> form;
    QStringList messages;
};
