// Where the program editor opens: beside the main window where the screen has room for both,
// else over the panel with the drawing area whole; a place the user gave it comes back, pulled
// onto the screen; and it is a window of its own that Ctrl+E brings to the front.
#include "FormFixture.h"

#include "EditorPlacement.h"
#include "ProgramEditor.h"

#include <QScreen>
#include <QSettings>
#include <QWindow>

// Readable rectangles and points in failure messages.
inline void PrintTo(const QRect& r, std::ostream* os)
{
    *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height();
}

inline void PrintTo(const QPoint& p, std::ostream* os)
{
    *os << p.x() << ',' << p.y();
}

inline void PrintTo(const EditorPlace& place, std::ostream* os)
{
    PrintTo(place.editor, os);
    *os << " beside ";
    PrintTo(place.mainWindow, os);
}

namespace {

// Openbox's frame round a client area: a 20-pixel title bar and 1-pixel borders.
const QMargins kOpenboxFrame(1, 20, 1, 1);
const QSize kEditorClient(800, 660);
const QSize kMainClient(1042, 701);

// The main window's frame where the window centres its client area on the screen at its start.
QRect CentredMainFrame(const QRect& screen, const QMargins& frame)
{
    const QRect client(screen.x() + (screen.width() - kMainClient.width()) / 2,
                       screen.y() + (screen.height() - kMainClient.height()) / 2, kMainClient.width(), kMainClient.height());
    return client + frame;
}

struct PlacementCase {
    const char* screenName;
    QRect screen;     // the free area
    QRect mainFrame;  // where the main window stands
    EditorPlace want;
};

// The drawing area on the screen, for a main window frame whose top left is at `main`.
QRect DrawingAreaOnScreen(const QPoint& main, const QMargins& frame)
{
    return {main.x() + frame.left() + EditorPlacement::kDrawingLeft, main.y() + frame.top(), 801, 701};
}

}  // namespace

TEST(EditorPlacementTest, ArrangesTheEditorBesideOrBeforeTheDrawingArea)
{
    const QRect fullHd(0, 0, 1920, 1080);
    const QRect laptop(0, 0, 1366, 768);
    const QRect sxga(0, 0, 1280, 1024);
    const QRect qhd(0, 0, 2560, 1440);
    const QRect small(0, 0, 1024, 600);
    const QRect second(1920, 30, 1920, 1050);  // a screen right of another, under a panel
    const QRect narrow(0, 0, 1850, 1080);      // just room for both frames
    const PlacementCase cases[] = {
        // Side by side: the main window moves left just so far that the editor fits right of it.
        {"1920x1080", fullHd, CentredMainFrame(fullHd, kOpenboxFrame), {QRect(1118, 169, 802, 722), QPoint(66, 169)}},
        {"2560x1440", qhd, CentredMainFrame(qhd, kOpenboxFrame), {QRect(1758, 349, 802, 722), QPoint(706, 349)}},
        // Room on the right or the left as it stands: the main window stays.
        {"second screen, room right", second, QRect(QPoint(1930, 40), QSize(1044, 722)),
         {QRect(2982, 40, 802, 722), QPoint(1930, 40)}},
        {"1920x1080, room left", fullHd, QRect(QPoint(870, 100), QSize(1044, 722)),
         {QRect(60, 100, 802, 722), QPoint(870, 100)}},
        {"1850 wide, narrower gap", narrow, CentredMainFrame(narrow, kOpenboxFrame), {QRect(1048, 169, 802, 722), QPoint(0, 169)}},
        // Too narrow for both: the main window moves right, the editor takes the rest left of
        // the drawing area.
        {"1366x768", laptop, CentredMainFrame(laptop, kOpenboxFrame), {QRect(0, 13, 564, 722), QPoint(322, 13)}},
        {"1280x1024", sxga, CentredMainFrame(sxga, kOpenboxFrame), {QRect(0, 141, 478, 722), QPoint(236, 141)}},
        // Smaller than the main window: it goes to the top left, the editor has its least width.
        {"1024x600", small, CentredMainFrame(small, kOpenboxFrame), {QRect(0, 0, 400, 600), QPoint(0, 0)}},
    };
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.screenName);
        const EditorPlace place = EditorPlacement::Arrange(c.screen, c.mainFrame, kOpenboxFrame, kEditorClient);
        EXPECT_EQ(place.editor, c.want.editor);
        EXPECT_EQ(place.mainWindow, c.want.mainWindow);

        EXPECT_TRUE(c.screen.contains(place.editor)) << "the editor stays on the screen";
        const QRect main(place.mainWindow, c.mainFrame.size());
        if (c.screen.width() >= main.width() && c.screen.height() >= main.height()) {
            EXPECT_TRUE(c.screen.contains(main)) << "the main window stays on the screen";
            EXPECT_FALSE(place.editor.intersects(DrawingAreaOnScreen(place.mainWindow, kOpenboxFrame)))
                << "the drawing area is whole";
        }
        if (c.screen.width() >= main.width() + place.editor.width()) {
            EXPECT_FALSE(place.editor.intersects(main)) << "side by side";
        }
    }
}

TEST(EditorPlacementTest, PullsARememberedPlaceOntoTheScreen)
{
    const QRect screen(0, 0, 1366, 768);
    struct Case {
        const char* what;
        QRect remembered;
        QRect want;
    };
    const Case cases[] = {
        {"on the screen", QRect(100, 50, 600, 500), QRect(100, 50, 600, 500)},
        {"beyond the right", QRect(1800, 50, 600, 500), QRect(766, 50, 600, 500)},
        {"above and left", QRect(-300, -40, 600, 500), QRect(0, 0, 600, 500)},
        {"larger than the screen", QRect(200, 100, 2000, 900), QRect(0, 0, 1366, 768)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EditorPlacement::OntoScreen(c.remembered, screen), c.want);
    }
}

namespace {

class EditorPlacementWindowTest : public FormTest {
protected:
    void SetUp() override
    {
        Forget();
        FormTest::SetUp();
        editor = &form->Editor();
        editor->SetAsker([] { return ProgramEditor::Answer::Discard; });
    }

    void TearDown() override
    {
        FormTest::TearDown();
        Forget();
    }

    static void Forget()
    {
        QSettings settings;
        settings.remove(EditorPlacement::kPlaceKey);
        settings.remove(EditorPlacement::kMainPlaceKey);
    }

    QRect Screen() const { return form->screen()->availableGeometry(); }

    ProgramEditor* editor = nullptr;
};

}  // namespace

// The offscreen screen is smaller than the main window: the editor opens with its least width.
TEST_F(EditorPlacementWindowTest, TheFirstOpeningArrangesTheWindowsAndAPlaceTheUserGaveComesBack)
{
    const QMargins frame = form->windowHandle()->frameMargins();
    const EditorPlace want = EditorPlacement::Arrange(Screen(), form->geometry() + frame, frame, editor->size());
    form->ShowEditor();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    EXPECT_EQ(editor->geometry(), want.editor - frame);
    const QPoint mainClient = want.mainWindow + QPoint(frame.left(), frame.top());
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->geometry().topLeft() == mainClient; }))
        << ::testing::PrintToString(form->geometry()) << " instead of at " << ::testing::PrintToString(mainClient);

    // Opened and closed where the program put it: nothing to remember.
    editor->close();
    EXPECT_FALSE(EditorPlacement::Remembered());

    // Moved by the user: the place is remembered when it closes and comes back at the next
    // opening, and at the next start with the main window beside it as it was.
    form->ShowEditor();
    // A size the editor can take (its panes and toolbar rows set a least height).
    const QRect moved(QPoint(120, 40), QSize(500, 400).expandedTo(editor->minimumSizeHint()));
    editor->setGeometry(moved);
    const QPoint mainThen = form->geometry().topLeft();
    editor->close();
    EXPECT_EQ(EditorPlacement::Remembered(), moved);
    editor->move(0, 0);
    form->ShowEditor();
    EXPECT_EQ(editor->geometry(), moved);
    editor->close();

    form = std::make_unique<TForm1>();
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    ASSERT_NE(form->geometry().topLeft(), mainThen) << "a new window starts in the screen's middle";
    form->ShowEditor();
    EXPECT_EQ(form->Editor().geometry(), moved);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->geometry().topLeft() == mainThen; }))
        << ::testing::PrintToString(form->geometry());
    form->Editor().close();
}

TEST_F(EditorPlacementWindowTest, ARememberedPlaceOffTheScreenComesBackOntoIt)
{
    QSettings().setValue(EditorPlacement::kPlaceKey, QRect(Screen().right() + 300, -200, 500, 400));
    form->ShowEditor();
    EXPECT_TRUE(Screen().contains(editor->geometry())) << editor->geometry().x() << "," << editor->geometry().y();
    EXPECT_EQ(editor->size(), QSize(500, 400));
}

// A window of its own: not kept above the main window, and not keeping the program alive.
// Ctrl+E in the main window brings it to the front and gives it the keyboard.
TEST_F(EditorPlacementWindowTest, CtrlEBringsTheEditorToTheFront)
{
    form->ShowEditor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    ASSERT_NE(editor->windowHandle(), nullptr);
    EXPECT_EQ(editor->windowHandle()->transientParent(), nullptr);
    EXPECT_FALSE(editor->testAttribute(Qt::WA_QuitOnClose));

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(Control<QLineEdit>(*form, "EditMove"), Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
    EXPECT_EQ(QApplication::activeWindow(), editor);
}
