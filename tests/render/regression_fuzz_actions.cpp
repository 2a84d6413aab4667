// Action sequences the action fuzzer (fuzz/fuzz_actions) found faults with, kept as scripts
// and run through the script runner on the real window.
#include "Conversions.h"
#include "Workbench.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct FoundCase {
    const char* name;
    const char* script;
    const char* state;                          // lines StateText must contain
    std::function<QRgb(int x, int y)> expected;  // every pixel of the canvas
};

TEST(RegressionFuzzActions, ScriptsRunCleanlyAndDrawTheTrueLines)
{
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const FoundCase cases[] = {
        // From 1e300 pixels left of the canvas to a MoveTo saturated at 2^63: the line's exit
        // from the clip box was lost in rounding and the 2^63 end became a pixel (undefined
        // behaviour; in practice nothing was drawn).
        {"far left to a saturated MoveTo", "PenUp\nMove -1e300\nPenDown\nMoveTo 1e300 0\n",
         "X=9.2233720368547758e+18\nY=350\n", [&](int, int y) { return y == 350 ? black : white; }},
    };
    for (const FoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ScriptReadResult script = ReadScript(c.script);
        ASSERT_TRUE(script.Ok());
        Workbench form;
        form.SetDecimalSeparator(u',');
        QStringList messages;
        EXPECT_EQ(RunScript(form, script.actions, [&](const QString& m) { messages << m; }), 0)
            << messages.join(u'\n').toStdString();
        EXPECT_TRUE(StateText(form).contains(QString::fromUtf8(c.state))) << StateText(form).toStdString();
        const QImage& image = form.DrawingCanvas().Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, c.expected(x, y) & 0xFFFFFF) << "pixel " << x << ", " << y;
    }
}

}  // namespace
