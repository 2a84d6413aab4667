// The guard around every action: an exception no handler expects (no memory, a fault in a
// library) ends the action with a German message that names it; what was drawn stays, and the
// window goes on taking actions.
#include "FormFixture.h"
#include "Named.h"

#include <QPushButton>

#include <new>
#include <stdexcept>

namespace {

// Stands in for the window's session as the turtle's host and throws at its first poll: the
// turtle polls its host every few hundred commands, so a figure meets it in the middle.
class ThrowingHost : public TurtleHost {
public:
    explicit ThrowingHost(std::function<void()> raise)
        : raise_(std::move(raise))
    {
    }
    void Poll(bool) override { raise_(); }

private:
    std::function<void()> raise_;
};

TEST_F(FormTest, AnUnexpectedExceptionEndsTheActionWithAMessageAndKeepsTheDrawing)
{
    struct Case {
        const char* name;
        std::function<void()> raise;
        QString cause;  // in the message, in parentheses
    };
    const Case cases[] = {
        {"runtime_error", [] { throw std::runtime_error("kaputt"); }, u" (kaputt)"_s},
        {"bad_alloc", [] { throw std::bad_alloc(); }, u" (std::bad_alloc)"_s},
        {"no std::exception", [] { throw 42; }, QString()},
    };
    auto* list = Named<QComboBox>(*form, "ComboBoxBeispiele");
    auto* depth = Named<QLineEdit>(*form, "EditTiefe");
    auto* start = Named<QPushButton>(*form, "ButtonStart");
    auto* move = Named<QPushButton>(*form, "ButtonMove");
    ASSERT_TRUE(list && depth && start && move);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        Click(Named<QPushButton>(*form, "ButtonClear"));
        ASSERT_TRUE(CanvasIs(clWhite));
        list->setCurrentIndex(list->findText(u"Koch-Kurve"_s));
        depth->setText(u"6"_s);

        ThrowingHost host(c.raise);
        form->Turtle().SetHost(&host);
        Click(start);
        form->Turtle().SetHost(&form->Session());

        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], u"Die Aktion „Koch-Kurve"_s +
                                   u"“ wurde wegen eines unerwarteten Fehlers abgebrochen"_s + c.cause +
                                   u". Die Zeichnung bis dahin bleibt erhalten."_s);
        EXPECT_FALSE(CanvasIs(clWhite)) << "the part drawn before the failure is kept";
        EXPECT_EQ(form->windowTitle(), u"Quelmo"_s);

        // The window goes on: the next action runs as usual.
        const std::uint64_t moves = form->Turtle().MoveCount();
        Click(move);
        EXPECT_EQ(form->Turtle().MoveCount(), moves + 1);
        EXPECT_EQ(messages.size(), 1);
    }
}

}  // namespace
