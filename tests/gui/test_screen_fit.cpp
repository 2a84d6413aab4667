// A screen smaller than the window: the window takes the room the screen has (frame included),
// the drawing area is shown reduced by the whole percentage the title names, the panel scrolls,
// and the canvas keeps its pixels: a press on the reduced area reaches the canvas pixel under
// it. On the usual screens nothing of the layout changes.
#include "FormFixture.h"
#include "Named.h"
#include "ScreenFit.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QScrollArea>
#include <QScrollBar>

namespace {

TEST(ScreenFitTest, TheWindowFitsTheFreeAreaWithItsFrame)
{
    const QMargins openbox(1, 24, 1, 1);
    const struct {
        const char* screen;
        QRect available;
        QMargins frame;
        int percent;
        bool scrolls;
    } cases[] = {
        {"1920 x 1080", QRect(0, 0, 1920, 1080), openbox, 100, false},
        {"1366 x 768", QRect(0, 0, 1366, 768), openbox, 100, false},
        {"1366 x 768, a panel of 40 below", QRect(0, 0, 1366, 728), openbox, 100, false},
        {"exactly the window", QRect(0, 0, 1042, 701), QMargins(), 100, false},
        {"one row less", QRect(0, 0, 1042, 700), QMargins(), 98, true},  // the scroll bar takes room too
        {"1024 x 600", QRect(0, 0, 1024, 600), openbox, 82, true},
        {"1024 x 600 beside a side panel", QRect(64, 0, 960, 600), openbox, 82, true},
        {"1366 x 768 at 150 %", QRect(0, 0, 910, 512), openbox, 69, true},
        {"1024 x 768: only too narrow", QRect(0, 0, 1024, 768), openbox, 97, false},
        {"tiny", QRect(0, 0, 320, 240), openbox, ScreenFit::kMinPercent, true},
    };
    const int scrollBar = 15;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen);
        const ScreenFit fit = ScreenFit::For(c.available, c.frame, scrollBar);
        EXPECT_EQ(fit.percent, c.percent);
        EXPECT_EQ(fit.panelScrolls, c.scrolls);
        EXPECT_EQ(fit.panelWidth, ScreenFit::kPanelWidth + (c.scrolls ? scrollBar : 0));
        EXPECT_EQ(fit.drawing, QSize((801 * c.percent + 99) / 100, (701 * c.percent + 99) / 100));  // every pixel's part
        if (c.percent == 100) {
            EXPECT_EQ(fit.client, QSize(1042, 701));
            EXPECT_EQ(fit.TitleNote(), QString());
            continue;
        }
        EXPECT_EQ(fit.TitleNote(), u" – verkleinert auf %1 %"_s.arg(c.percent));
        EXPECT_EQ(fit.client.width(), fit.panelWidth + fit.drawing.width());
        EXPECT_GE(fit.client.height(), fit.drawing.height());
        if (c.percent > ScreenFit::kMinPercent) {
            // The frame round it is on the screen, and one per cent more would not fit.
            EXPECT_TRUE(c.available.size().grownBy(-c.frame).expandedTo(fit.client) == c.available.size().grownBy(-c.frame))
                << fit.client.width() << " x " << fit.client.height();
            const int wider = fit.panelWidth + (801 * (c.percent + 1) + 99) / 100;
            const int taller = (701 * (c.percent + 1) + 99) / 100;
            EXPECT_TRUE(wider > c.available.width() - c.frame.left() - c.frame.right() ||
                        taller > c.available.height() - c.frame.top() - c.frame.bottom());
        }
    }
}

class SmallScreenTest : public FormTest {
protected:
    void FitTo(const QRect& available) { form->FitToScreen(available, QMargins(1, 24, 1, 1)); }
    TPaintBox* Area() { return Named<TPaintBox>(*form, "PaintBox1"); }

    // A press at a point of the area as shown, fractional as on a scaled screen.
    void PressAt(const QPointF& local)
    {
        const QPointF global = Area()->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Area(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Area(), &release);
    }
};

TEST_F(SmallScreenTest, TheDrawingAreaIsReducedAndPressesReachTheirCanvasPixels)
{
    FitTo(QRect(0, 0, 1024, 600));
    const ScreenFit& fit = form->Fit();
    ASSERT_EQ(fit.percent, 82);
    EXPECT_EQ(form->size(), fit.client);
    EXPECT_LE(form->height() + 25, 600);
    EXPECT_EQ(Area()->geometry(), QRect(QPoint(fit.panelWidth, 0), fit.drawing));
    EXPECT_EQ(form->windowTitle(), u"Quelmo – verkleinert auf 82 %"_s);
    // The canvas keeps its size.
    EXPECT_EQ(form->DrawingCanvas().Image().size(), QSize(801, 701));

    // A press at a point of the reduced area sets the start point to the canvas pixel there.
    const QPoint pixels[] = {{0, 0}, {800, 700}, {400, 350}, {123, 456}, {799, 1}, {1, 699}};
    for (const QPoint p : pixels) {
        SCOPED_TRACE(p.x());
        SCOPED_TRACE(p.y());
        const QPointF at = Area()->LayoutPointOf(p.x(), p.y());
        EXPECT_LT(at.x(), fit.drawing.width());
        EXPECT_LT(at.y(), fit.drawing.height());
        PressAt(at);
        EXPECT_EQ(form->Turtle().GetX(), p.x());
        EXPECT_EQ(form->Turtle().GetY(), p.y());
        // A whole pixel of the area as shown lands on the canvas pixel under its left top.
        const QPoint whole(static_cast<int>(std::floor(at.x())), static_cast<int>(std::floor(at.y())));
        PressCanvas(whole.x(), whole.y());
        EXPECT_EQ(form->Turtle().GetX(), std::floor(whole.x() / 0.82 + 1e-6));
    }

    // A line drawn on the canvas shows in the reduced area, where the canvas has it.
    Click(Named<QPushButton>(*form, "ButtonHome"));
    Click(Named<QPushButton>(*form, "ButtonClear"));
    TypeInto(Named<QLineEdit>(*form, "EditMove"), u"300"_s);
    Click(Named<QPushButton>(*form, "ButtonMove"));
    EXPECT_EQ(form->windowTitle(), u"Quelmo – verkleinert auf 82 %"_s);
    const QImage shown = Area()->grab().toImage();
    ASSERT_EQ(shown.size(), fit.drawing);
    const RgbColour background = Pixel(0, 0);
    // The Move draws from the middle to the right along row 350.
    int canvasColumns = 0;
    int shownColumns = 0;
    for (int x = 0; x < 801; ++x) {
        const QPointF at = Area()->LayoutPointOf(x, 350);
        const QColor there = shown.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
        if (Pixel(x, 350) != background) {
            ++canvasColumns;
            shownColumns += there != QColor(Qt::white);
        } else if (x < 380 || x > 720) {
            EXPECT_EQ(there, QColor(Qt::white)) << x;  // away from the line: nothing
        }
    }
    EXPECT_EQ(canvasColumns, 300);
    EXPECT_EQ(shownColumns, canvasColumns);
}

TEST_F(SmallScreenTest, ThePanelScrollsToTheControlTheKeyboardReaches)
{
    FitTo(QRect(0, 0, 1024, 600));
    auto* scroll = form->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    auto* panel = Named<QWidget>(*form, "Panel1");
    EXPECT_EQ(panel->size(), QSize(241, 701));
    const struct {
        const char* control;
    } controls[] = {{"ButtonTextSetzen"}, {"ButtonClear"}, {"EditEingabeText"}, {"EditWinkel"}};
    for (const auto& c : controls) {
        SCOPED_TRACE(c.control);
        auto* control = Named<QWidget>(*form, c.control);
        // Reached by Tab from the control before it.
        QWidget* before = control->previousInFocusChain();
        before->setFocus(Qt::OtherFocusReason);
        Tab();
        ASSERT_EQ(QApplication::focusWidget(), control);
        const QRect shown(control->mapTo(scroll->viewport(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(shown)) << shown.y() << " in " << scroll->viewport()->height();
    }
}

TEST_F(SmallScreenTest, TheUsualScreensChangeNothingAndTheLayoutComesBack)
{
    const auto asLaidOut = [this](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(form->size(), QSize(1042, 701));
        EXPECT_EQ(Area()->geometry(), QRect(241, 0, 801, 701));
        EXPECT_EQ(Area()->Zoom(), 1.0);
        EXPECT_EQ(Named<QWidget>(*form, "Panel1")->parentWidget(), form.get());
        EXPECT_EQ(Named<QWidget>(*form, "Panel1")->geometry(), QRect(0, 0, 241, 701));
        EXPECT_EQ(form->findChild<QScrollArea*>(), nullptr);
        EXPECT_EQ(form->windowTitle(), u"Quelmo"_s);
    };
    const QImage before = form->grab().toImage();
    FitTo(QRect(0, 0, 1920, 1080));
    asLaidOut("1920 x 1080");
    FitTo(QRect(0, 0, 1366, 768));
    asLaidOut("1366 x 768");
    EXPECT_EQ(form->grab().toImage(), before);

    FitTo(QRect(0, 0, 910, 512));
    EXPECT_EQ(form->Fit().percent, 69);
    FitTo(QRect(0, 0, 1366, 768));
    asLaidOut("back on 1366 x 768");
    EXPECT_EQ(form->grab().toImage(), before);
}

// The copy of the client area (the panel's clipboard button) is the whole area at its own size
// on a small screen too.
TEST_F(SmallScreenTest, TheClientAreaCopyKeepsItsSize)
{
    TypeInto(Named<QLineEdit>(*form, "EditMove"), u"200"_s);
    Click(Named<QPushButton>(*form, "ButtonMove"));
    auto* copy = Named<QAbstractButton>(*form, "SpeedButtonForm1InClipboard");
    Click(copy);
    const QImage full = QGuiApplication::clipboard()->image();
    ASSERT_EQ(full.size(), QSize(1042, 701));
    FitTo(QRect(0, 0, 1024, 600));
    Click(copy);
    const QImage reduced = QGuiApplication::clipboard()->image();
    ASSERT_EQ(reduced.size(), full.size());
    // The drawing area's part is the canvas, pixel for pixel.
    EXPECT_EQ(reduced.copy(241, 0, 801, 701), full.copy(241, 0, 801, 701));
}

}  // namespace
