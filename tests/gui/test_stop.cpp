// Stopping a drawing: Esc and closing the window end a long drawing at its next turtle command
// or within a running delay; what was drawn stays and the handler's refresh steps still run.
// Any other input that arrives while a handler draws is dropped, also after the handler.
#include "FormFixture.h"
#include "TestClock.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWheelEvent>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

const QString kTitle = u"Quelmo"_s;
const QString kStoppedTitle = u"Quelmo – Zeichnung abgebrochen"_s;

constexpr std::chrono::milliseconds kStopAfter(200);
constexpr std::chrono::seconds kNotStopped(60);
constexpr std::uint64_t kKoch12Moves = std::uint64_t{1} << 24;  // 4^12

// Does something to the window once a drawing is well under way: after 200 ms on the session's
// clock, which the test moves by 1 ms each time the session looks at it (every 256 turtle
// commands while nothing is due, and around every slice of a delay), so the moment depends on
// the commands drawn, never on the machine's speed. The action runs from a timer, that is when
// the drawing next lets events through, as a user's input would arrive. A drawing still going
// kNotStopped after the action was not stopped: the clock then throws, which ends the drawing
// with a message, so a broken stop fails the test at once instead of drawing for hours.
class DuringDrawing {
public:
    DuringDrawing(TForm1& form, std::function<void()> action)
        : form_(form)
        , action_(std::move(action))
        , clock_(form.Session(), std::chrono::milliseconds(1))
        , armedAt_(clock_.Time())
    {
        clock_.onRead = [this] {
            const std::chrono::nanoseconds now = clock_.Time();
            if (!due_ && now - armedAt_ >= kStopAfter) {
                due_ = true;
                QTimer::singleShot(0, &context_, [this] {
                    actedAt_ = clock_.Time();
                    action_();
                });
            }
            if (actedAt_ && !gaveUp_ && form_.Session().Busy() && now - *actedAt_ > kNotStopped) {
                gaveUp_ = true;
                throw std::runtime_error("not stopped");
            }
        };
    }

    bool Happened() const { return actedAt_.has_value(); }
    // Milliseconds on the session's clock.
    std::int64_t MsSinceAction() const { return Ms(clock_.Time() - actedAt_.value_or(clock_.Time())); }
    std::int64_t MsSinceArmed() const { return Ms(clock_.Time() - armedAt_); }

private:
    static std::int64_t Ms(std::chrono::nanoseconds d)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    }

    TForm1& form_;
    std::function<void()> action_;
    TestClock clock_;
    std::chrono::nanoseconds armedAt_;
    std::optional<std::chrono::nanoseconds> actedAt_;
    bool due_ = false;
    bool gaveUp_ = false;
    QObject context_;
};

// A user's Esc, queued for the widget with the focus the way the system delivers key presses.
void PostEscape(TForm1& form)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
}

// The same Esc taken at once, while the drawing lets events through, so that the moment of the
// stop request is known.
void SendEscape(TForm1& form)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &form;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

int CountPixels(const Canvas& canvas, RgbColour colour)
{
    int count = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
            count += canvas.Pixel(x, y) == colour;
    return count;
}

// Notes what the caption field said when the window was hidden.
class HideWatcher : public QObject {
public:
    explicit HideWatcher(TForm1& form)
        : form_(form)
    {
        form.installEventFilter(this);
    }

    bool hidden = false;
    QString captionWhenHidden;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &form_ && event->type() == QEvent::Hide && !hidden) {
            hidden = true;
            captionWhenHidden = Control<QLineEdit>(form_, "EditEingabeText")->text();
        }
        return false;
    }

private:
    TForm1& form_;
};

}  // namespace

enum class StopBy { Escape, Close };
// Clicked as a user does, or its handler called by code (outside the guard of the window's
// connections, with no handler end the session could wait for).
enum class Start { Click, Code };

// The turtle checks for a stop request at every command and asks its host for events every
// 256 commands: after a request made while events are processed, no more than that many
// commands run, whatever the machine's speed.
constexpr std::uint64_t kMovesAfterStop = 2 * 256;
// On the session's clock: far above what a stop takes, far below what the drawing would take
// without one.
constexpr qint64 kGenerousMs = 5000;

struct StopCase {
    const char* name;
    StopBy by;
    Start start;
    const char* button;  // the object name
    QString depth;         // EditTiefe, for the example runner
    std::int32_t delayMs;  // with a delay the sprite is shown
    std::uint64_t moves;   // Move commands run before the stop; 0: some, fewer than the figure has
    QString caption;       // EditEingabeText afterwards (Repeat writes none)
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StopTest : public FormTest, public ::testing::WithParamInterface<StopCase> {};

// Koch-Kurve of depth 12 has 4^12 moves; with a delay of 10 s and the sprite shown, every
// move waits twice, so even Repeat or Koch-Kurve of depth 3 runs for hours.
// The stop comes while it draws (see DuringDrawing): the handler must end at the next poll
// (with a delay: before the running delay is over), keep what was drawn and refresh its
// fields; a close happens after the refresh, never inside the handler.
TEST_P(StopTest, EndsTheDrawingKeepsItAndRunsTheRefresh)
{
    const StopCase& c = GetParam();
    QApplication::setQuitOnLastWindowClosed(false);
    if (c.delayMs > 0) {
        Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
        TypeInto(Control<QLineEdit>(*form, "EditDelay"), QString::number(c.delayMs));
        Tab();
        ASSERT_EQ(form->Turtle().GetDelay(), c.delayMs);
    }
    Control<QLineEdit>(*form, "EditTiefe")->setText(c.depth);
    Control<QLineEdit>(*form, "EditRepeat")->setText(u"1000"_s);
    Control<QLineEdit>(*form, "EditxStart")->setText(u"stale"_s);
    Control<QLineEdit>(*form, "EdityStart")->setText(u"stale"_s);
    Control<QLabel>(*form, "LabelTurtleWinkel")->setText(u"stale"_s);
    Control<QLabel>(*form, "LabelTurtleSichtbar")->setText(u"stale"_s);
    Control<QLineEdit>(*form, "EditEingabeText")->clear();

    HideWatcher watcher(*form);
    std::uint64_t movesAtStop = 0;
    const DuringDrawing stop(*form, [&] {
        movesAtStop = form->Turtle().MoveCount();
        if (c.by == StopBy::Escape)
            SendEscape(*form);
        else
            form->close();
    });
    QPushButton* button = Control<QPushButton>(*form, c.button);
    if (c.start == Start::Click)
        Click(button);
    else if (button == Control<QPushButton>(*form, "ButtonStart"))
        form->ButtonStartClick(button);
    else
        form->ButtonRepeatClick(button);
    ASSERT_TRUE(stop.Happened()) << "the drawing ended before the stop";
    const qint64 stopToReturn = stop.MsSinceAction();
    const qint64 startToReturn = stop.MsSinceArmed();

    const TTurtle& turtle = form->Turtle();
    EXPECT_LE(turtle.MoveCount() - movesAtStop, kMovesAfterStop) << "drew on after the stop";
    EXPECT_LT(stopToReturn, kGenerousMs);
    if (c.delayMs > 0) {
        EXPECT_LT(startToReturn, c.delayMs) << "the running delay was not cut short";
    }
    if (c.moves > 0) {
        EXPECT_EQ(turtle.MoveCount(), c.moves);
    } else {
        EXPECT_GT(turtle.MoveCount(), 0u);
        EXPECT_LT(turtle.MoveCount(), kKoch12Moves);
    }
    EXPECT_GT(CountPixels(form->DrawingCanvas(), clBlack), 0);

    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), Shown(std::nearbyint(turtle.GetX()) - 400));
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), Shown(350 - std::nearbyint(turtle.GetY())));
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = "_s + Shown(turtle.GetHeading()) + u" °"_s);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleSichtbar")->text(),
              c.delayMs > 0 ? u"Turtle ist sichtbar"_s : u"Turtle ist unsichtbar"_s);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditEingabeText")->text(), c.caption);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u' ').toStdString();
    EXPECT_FALSE(watcher.hidden) << "closed inside the handler";
    if (c.start == Start::Click) {
        EXPECT_EQ(form->windowTitle(), kStoppedTitle);
    }
    if (c.by == StopBy::Close) {
        // The close was queued; it happens once the queue is worked off.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(watcher.hidden);
        EXPECT_EQ(watcher.captionWhenHidden, c.caption) << "closed before the refresh";
    } else {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(form->isVisible());
    }

    if (c.delayMs > 0) {
        // The sprite stands where the turtle stopped: hiding it leaves only the black lines on
        // white, no trace of its red fill.
        TPoint corner[3];
        ASSERT_TRUE(turtle.SpriteTriangle(corner));
        const int cx = (corner[0].x + corner[1].x + corner[2].x) / 3;
        const int cy = (corner[0].y + corner[1].y + corner[2].y) / 3;
        EXPECT_NE(Pixel(cx, cy), clWhite);
        form->Turtle().SetDelay(0);
        Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
        const Canvas& canvas = form->DrawingCanvas();
        EXPECT_EQ(CountPixels(canvas, clBlack) + CountPixels(canvas, clWhite), canvas.Width() * canvas.Height());
    }
    QApplication::setQuitOnLastWindowClosed(true);
}

INSTANTIATE_TEST_SUITE_P(
    LongDrawings, StopTest,
    ::testing::Values(
        StopCase{"EscDuringKochDepth12", StopBy::Escape, Start::Click, "ButtonStart", u"12"_s, 0, 0,
                 u"Koch-Kurve:  n=12  L=300  W=45°"_s},
        StopCase{"EscDuringDelayOfKoch", StopBy::Escape, Start::Click, "ButtonStart", u"3"_s, 10000, 1,
                 u"Koch-Kurve:  n=3  L=300  W=45°"_s},
        StopCase{"EscDuringDelayOfRepeat", StopBy::Escape, Start::Click, "ButtonRepeat", u"3"_s, 10000, 1,
                 QString()},
        StopCase{"CloseDuringKochDepth12", StopBy::Close, Start::Click, "ButtonStart", u"12"_s, 0, 0,
                 u"Koch-Kurve:  n=12  L=300  W=45°"_s},
        StopCase{"CloseDuringDelayOfKoch", StopBy::Close, Start::Click, "ButtonStart", u"3"_s, 10000, 1,
                 u"Koch-Kurve:  n=3  L=300  W=45°"_s},
        StopCase{"CloseDuringKochCalledByCode", StopBy::Close, Start::Code, "ButtonStart", u"12"_s, 0, 0,
                 u"Koch-Kurve:  n=12  L=300  W=45°"_s}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A click, a key and a wheel turn that come while the figure draws change nothing, neither
// then nor once the handler has ended. The click is queued in the same moment as the Esc
// takes effect, so it is still pending when the drawing stops.
TEST_F(FormTest, InputDuringDrawingIsDroppedNotQueued)
{
    int moveClicks = 0;
    QObject::connect(Control<QPushButton>(*form, "ButtonMove"), &QPushButton::clicked, form.get(), [&] { ++moveClicks; });
    Control<QLineEdit>(*form, "EditTiefe")->setText(u"12"_s);
    const QString depthBefore = Control<QLineEdit>(*form, "EditTiefe")->text();
    const int exampleBefore = Control<QComboBox>(*form, "ComboBoxBeispiele")->currentIndex();

    const DuringDrawing input(*form, [&] {
        QWidget* button = Control<QPushButton>(*form, "ButtonMove");
        const QPointF centre = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(centre);
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonPress, centre, global, Qt::LeftButton,
                                                            Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(button, new QMouseEvent(QEvent::MouseButtonRelease, centre, global,
                                                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
        QCoreApplication::postEvent(Control<QLineEdit>(*form, "EditTiefe"),
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_7, Qt::NoModifier, u"7"_s));
        QWidget* combo = Control<QComboBox>(*form, "ComboBoxBeispiele");
        const QPointF inCombo(10, 10);
        QCoreApplication::postEvent(combo, new QWheelEvent(inCombo, combo->mapToGlobal(inCombo), QPoint(),
                                                           QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                                                           Qt::NoScrollPhase, false));
        // The Esc is taken at once; the events above are still queued when the drawing stops.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), &escape);
    });
    Click(Control<QPushButton>(*form, "ButtonStart"));
    ASSERT_TRUE(input.Happened()) << "the drawing ended before the input came";
    // Whatever is still queued is delivered now.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(moveClicks, 0);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditTiefe")->text(), depthBefore);
    EXPECT_EQ(Control<QComboBox>(*form, "ComboBoxBeispiele")->currentIndex(), exampleBefore);
    EXPECT_LT(form->Turtle().MoveCount(), kKoch12Moves);
    EXPECT_TRUE(messages.isEmpty());

    // Once the handler has ended, the same input works again.
    const std::uint64_t moves = form->Turtle().MoveCount();
    Click(Control<QPushButton>(*form, "ButtonMove"));
    EXPECT_EQ(moveClicks, 1);
    EXPECT_EQ(form->Turtle().MoveCount(), moves + 1);
}

// The title tells of the stop until the next action of any kind, one that draws nothing too.
TEST_F(FormTest, StoppedTitleLastsUntilTheNextAction)
{
    Control<QLineEdit>(*form, "EditTiefe")->setText(u"12"_s);
    const DuringDrawing stop(*form, [&] { PostEscape(*form); });
    Click(Control<QPushButton>(*form, "ButtonStart"));
    ASSERT_TRUE(stop.Happened());
    EXPECT_EQ(form->windowTitle(), kStoppedTitle);
    Click(Control<QPushButton>(*form, "ButtonPenUp"));
    EXPECT_EQ(form->windowTitle(), kTitle);
    EXPECT_TRUE(messages.isEmpty());
}

// A long drawing shows a busy pointer and its progress in the title: a percentage where the
// figure's number of moves is known, the commands done where it is too large to mean anything
// (a depth of 10000 typed for 10). Esc stops both; then pointer and title are back.
TEST_F(FormTest, LongDrawingShowsItsProgressAndStopsOnEsc)
{
    struct Case {
        const char* depth;
        QString titleStart;
        QString titleEnd;
    };
    const Case cases[] = {
        {"13", u"Quelmo – Koch-Kurve: "_s, u" % – Esc bricht ab"_s},
        {"10000", u"Quelmo – Koch-Kurve: "_s, u" Befehle – Esc bricht ab"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        Control<QLineEdit>(*form, "EditTiefe")->setText(QString::fromLatin1(c.depth));
        QString progressTitle;
        bool busyPointer = false;
        // The first progress title queues an Esc, which the drawing takes at that same poll.
        const QMetaObject::Connection watch =
            QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(), [&](const QString& title) {
                if (!progressTitle.isEmpty() || !title.startsWith(c.titleStart))
                    return;
                progressTitle = title;
                const QCursor* pointer = QGuiApplication::overrideCursor();
                busyPointer = pointer && pointer->shape() == Qt::BusyCursor;
                PostEscape(*form);
            });
        // The progress shows after 300 ms on the session's clock, which moves 1 ms at each of its
        // polls; a drawing that runs 60 s of it was not stopped (see DuringDrawing).
        TestClock clock(form->Session(), std::chrono::milliseconds(1));
        clock.onRead = [&] {
            if (clock.reads == 60000)
                throw std::runtime_error("not stopped");
        };
        Click(Control<QPushButton>(*form, "ButtonStart"));
        QObject::disconnect(watch);

        EXPECT_TRUE(progressTitle.endsWith(c.titleEnd)) << progressTitle.toStdString();
        EXPECT_TRUE(busyPointer);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(form->windowTitle(), kStoppedTitle);
        EXPECT_TRUE(messages.isEmpty());
    }
}

// Without a drawing Esc is an ordinary key: nothing is stopped, nothing changes.
TEST_F(FormTest, EscWhenIdleChangesNothing)
{
    Click(Control<QPushButton>(*form, "ButtonMove"));
    Click(Control<QPushButton>(*form, "ButtonTurn"));
    const QImage picture = form->DrawingCanvas().Image().copy();
    const QString x = Control<QLineEdit>(*form, "EditxStart")->text();
    const QString y = Control<QLineEdit>(*form, "EdityStart")->text();
    const QString heading = Control<QLabel>(*form, "LabelTurtleWinkel")->text();

    for (QWidget* target : {static_cast<QWidget*>(Control<QPushButton>(*form, "ButtonMove")), static_cast<QWidget*>(Control<QLineEdit>(*form, "EditMove"))}) {
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Escape);
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_EQ(form->DrawingCanvas().Image(), picture);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), x);
    EXPECT_EQ(Control<QLineEdit>(*form, "EdityStart")->text(), y);
    EXPECT_EQ(Control<QLabel>(*form, "LabelTurtleWinkel")->text(), heading);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditMove")->text(), u"70"_s);
    EXPECT_EQ(form->windowTitle(), kTitle);
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->Session().StopRequested());
    EXPECT_TRUE(messages.isEmpty());
}
