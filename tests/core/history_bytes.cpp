// The history's memory count: the running sum it keeps as steps are added, undone, redone and
// dropped is what its steps hold, counted afresh (the bound is only as good as that sum).
#include "Canvas.h"
#include "History.h"
#include "UCTurtleK.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryBytes, TheRunningSumIsWhatTheStepsHold)
{
    Canvas canvas(801, 701);
    TTurtle t(canvas);
    History history;
    const auto act = [&](double length) {
        history.Begin(canvas, WindowSide{t.State(), {}});
        // Several strokes each, so that the drawing record's tail (which an undo moves into the
        // step, and a redo back out of it) is a sizeable part of the step.
        for (int k = 0; k < 40; ++k) {
            t.Move(length);
            t.Turn(17);
        }
        history.End(QStringLiteral("Zeichnen"), canvas, WindowSide{t.State(), {}});
    };
    // Undo, redo and a new step after undos (which drops the undone steps), each checked.
    const struct {
        const char* what;
        int count;
    } kSteps[] = {{"act", 6}, {"undo", 3}, {"redo", 2}, {"undo", 4}, {"act", 2}, {"undo", 1}, {"redo", 1}};
    for (const auto& s : kSteps) {
        for (int i = 0; i < s.count; ++i) {
            SCOPED_TRACE(std::string(s.what) + " " + std::to_string(i));
            const std::string what = s.what;
            if (what == "act")
                act(30 + 7 * i);
            else if (what == "undo")
                ASSERT_TRUE(history.Undo(canvas).has_value());
            else
                ASSERT_TRUE(history.Redo(canvas).has_value());
            EXPECT_EQ(history.Bytes(), history.CountBytes());
        }
    }
    EXPECT_GT(history.Bytes(), 0);
}

}  // namespace
