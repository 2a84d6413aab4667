// The window's timing on a clock the test advances itself: how often a growing drawing is
// shown, how a delay waits, what the title says of the progress. The session's clock (which
// the turtle's delays use too) counts its reads and sleeps, so every check here depends on
// the commands run, never on the machine's speed.
#include "FormFixture.h"
#include "Named.h"
#include "TestClock.h"

#include <QPushButton>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// Notes how far the turtle was each time the drawing area was painted.
class PaintWatcher : public QObject {
public:
    PaintWatcher(QWidget& area, const TTurtle& turtle)
        : turtle_(turtle)
    {
        area.installEventFilter(this);
    }

    std::vector<std::uint64_t> movesAtPaint;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            movesAtPaint.push_back(turtle_.MoveCount());
        return false;
    }

private:
    const TTurtle& turtle_;
};

// A long figure is painted while it grows, not only once it is done, and not more often than
// every kDisplayIntervalMs: with the clock moving 1 ms at each of the session's looks at it
// (one every 256 turtle commands while nothing is due), the area is painted about every 16
// looks.
TEST_F(FormTest, DrawingIsShownWhileItGrowsAtItsInterval)
{
    Named<QLineEdit>(*form, "EditTiefe")->setText(u"9"_s);  // 4^9 moves, about 2^11 looks
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    TestClock clock(form->Session(), milliseconds(1));
    PaintWatcher watcher(*Named<QWidget>(*form, "PaintBox1"), form->Turtle());
    const std::uint64_t before = form->Turtle().MoveCount();
    Click(Named<QPushButton>(*form, "ButtonStart"));
    const std::uint64_t after = form->Turtle().MoveCount();
    ASSERT_EQ(after - before, std::uint64_t{1} << 18);

    int partial = 0;
    for (const std::uint64_t moves : watcher.movesAtPaint)
        partial += moves > before && moves < after;
    const int looks = clock.reads;
    EXPECT_GE(partial, looks / (2 * DrawingSession::kDisplayIntervalMs)) << looks << " looks at the clock";
    EXPECT_LE(partial, looks / DrawingSession::kDisplayIntervalMs + 1) << looks << " looks at the clock";
}

// The delay sleeps instead of spinning: with the sprite shown a Move waits twice, 2 × 500 ms,
// in sleeps of at most 5 ms with the window polled after each; the clock moves 10 µs at every
// read, so a wait that kept looking at the clock instead of sleeping would be seen. The wait
// keeps its length.
TEST_F(FormTest, DelaySleepsAndKeepsItsLength)
{
    Named<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    TypeInto(Named<QLineEdit>(*form, "EditDelay"), u"500"_s);
    Tab();
    ASSERT_EQ(form->Turtle().GetDelay(), 500);

    TestClock clock(form->Session(), std::chrono::microseconds(10));
    const nanoseconds start = clock.Time();
    Click(Named<QPushButton>(*form, "ButtonMove"));
    const nanoseconds waited = clock.Time() - start;

    EXPECT_GE(waited, milliseconds(1000));
    EXPECT_LT(waited, milliseconds(1010)) << "the wait ran long";
    nanoseconds slept{0};
    for (const nanoseconds sleep : clock.sleeps) {
        EXPECT_LE(sleep, milliseconds(5));
        slept += sleep;
    }
    EXPECT_GE(slept, milliseconds(990)) << "the wait did not sleep";
    EXPECT_LT(clock.reads, 10 * int(clock.sleeps.size())) << "the wait kept reading the clock";
    EXPECT_TRUE(messages.isEmpty());
}

// The title's percentage is the share of the expected moves done, rounded down, and says 99 %
// at most while the drawing runs, also once the last move is done (the handler has not ended).
// With the sprite shown the window is polled at every command; the clock moves 100 ms at each
// read, so the title is written at each poll.
TEST_F(FormTest, ProgressIsTheShareOfMovesDoneRoundedDownAndNeverAHundredWhileDrawing)
{
    Named<QCheckBox>(*form, "CheckBoxZeigeTurtle")->click();
    TypeInto(Named<QLineEdit>(*form, "EditDelay"), u"1"_s);
    Tab();
    Named<QLineEdit>(*form, "EditTiefe")->setText(u"3"_s);  // Koch-Kurve, 64 moves
    const double expected = 64;

    struct Seen {
        QString title;
        std::uint64_t moves;
    };
    std::vector<Seen> seen;
    const std::uint64_t before = form->Turtle().MoveCount();
    QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(), [&](const QString& title) {
        seen.push_back({title, form->Turtle().MoveCount() - before});
    });
    TestClock clock(form->Session(), milliseconds(100));
    Click(Named<QPushButton>(*form, "ButtonStart"));
    ASSERT_EQ(form->Turtle().MoveCount() - before, 64u);

    int progress = 0;
    bool sawLastMove = false;
    bool sawHalfUp = false;  // a share whose percentage rounded to nearest would be one more
    for (const Seen& s : seen) {
        if (!s.title.startsWith(u"Quelmo – Koch-Kurve: "_s))
            continue;
        ++progress;
        const double percent = 100.0 * double(s.moves) / expected;
        const int shown = int(std::min(99.0, std::floor(percent)));
        EXPECT_EQ(s.title, u"Quelmo – Koch-Kurve: "_s + QString::number(shown) + u" % – Esc bricht ab"_s)
            << s.moves << " moves";
        sawLastMove = sawLastMove || s.moves == 64;
        sawHalfUp = sawHalfUp || percent - std::floor(percent) >= 0.5;
    }
    EXPECT_GT(progress, 30);
    EXPECT_TRUE(sawLastMove);
    EXPECT_TRUE(sawHalfUp);
    EXPECT_EQ(form->windowTitle(), u"Quelmo"_s);
}

// A screen reader hears how a long drawing goes on: the drawing area's description is renewed
// while it draws (the turtle's moves so far, "Zeichnet gerade"), at most every
// kDescriptionIntervalMs of the session's clock, and says the finished action at its end.
TEST_F(FormTest, DrawingAreaDescriptionFollowsALongDrawingAtItsInterval)
{
    Named<QLineEdit>(*form, "EditTiefe")->setText(u"9"_s);  // 4^9 moves
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    auto* area = Named<QWidget>(*form, "PaintBox1");
    TestClock clock(form->Session(), milliseconds(1));
    struct Told {
        QString description;
        nanoseconds at;
    };
    std::vector<Told> told;
    clock.onRead = [&] {
        if (told.empty() || told.back().description != area->accessibleDescription())
            told.push_back({area->accessibleDescription(), clock.Time()});
    };
    const nanoseconds start = clock.Time();
    const std::uint64_t before = form->Turtle().MoveCount();
    Click(Named<QPushButton>(*form, "ButtonStart"));
    const std::uint64_t after = form->Turtle().MoveCount();
    const nanoseconds took = clock.Time() - start;

    int whileDrawing = 0;
    std::uint64_t lastMoves = before;
    for (std::size_t i = 1; i < told.size(); ++i) {
        const QString& d = told[i].description;
        if (!d.contains(u"Zeichnet gerade: Koch-Kurve."_s))
            continue;
        ++whileDrawing;
        // The moves told grow from one description to the next.
        const qsizetype end = d.indexOf(u" Bewegungen."_s);
        const std::uint64_t moves = d.left(end).section(u' ', -1).toULongLong();
        EXPECT_GT(moves, lastMoves) << d.toStdString();
        EXPECT_LT(moves, after) << d.toStdString();
        lastMoves = moves;
        if (i > 1) {
            EXPECT_GE(told[i].at - told[i - 1].at, milliseconds(TForm1::kDescriptionIntervalMs) - milliseconds(1));
        }
    }
    const auto intervals = int(took / milliseconds(TForm1::kDescriptionIntervalMs));
    EXPECT_GE(whileDrawing, intervals / 2) << intervals << " intervals";
    EXPECT_LE(whileDrawing, intervals + 1) << intervals << " intervals";
    const QString end = area->accessibleDescription();
    EXPECT_TRUE(end.contains(QString::number(after) + u" Bewegungen."_s)) << end.toStdString();
    EXPECT_TRUE(end.contains(u"Letzte Aktion: Koch-Kurve."_s)) << end.toStdString();
}

}  // namespace
