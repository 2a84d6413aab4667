// The keyboard alone: Shift+F10 and the Menu key open the same context menu (also where the
// platform does not turn the Menu key into a context menu event, as the offscreen one does not),
// Ctrl+Tab leaves the program text, the focus comes back where it was when help or a dialog
// closes, and a control reached by the keyboard shows a ring of 2 pixels round it.
#include "FormFixture.h"

#include "CodeView.h"
#include "HelpWindow.h"
#include "KeyboardAccess.h"
#include "ProgramEditor.h"

#include <QMenu>
#include <QPointer>
#include <QSettings>
#include <QTimer>
#include <QToolBar>

#include <set>

namespace {

// The actions of the popup menu that `press` opens (closed again at once); empty when none opens.
QStringList MenuOpenedBy(const std::function<void()>& press)
{
    QStringList texts;
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            opened = true;
            for (const QAction* action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    press();
    QCoreApplication::processEvents();
    return opened ? texts : QStringList();
}

TEST_F(FormTest, ShiftF10AndTheMenuKeyOpenTheContextMenu)
{
    const struct {
        const char* control;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool panelMenu;  // the panel's menu (else the control's own)
    } cases[] = {
        {"ButtonMove", Qt::Key_F10, Qt::ShiftModifier, true},
        {"CheckBoxZeigeTurtle", Qt::Key_F10, Qt::ShiftModifier, true},
        {"EditMove", Qt::Key_F10, Qt::ShiftModifier, false},
        {"ButtonMove", Qt::Key_Menu, Qt::NoModifier, true},
        {"CheckBoxZeigeTurtle", Qt::Key_Menu, Qt::NoModifier, true},
        {"EditxStart", Qt::Key_Menu, Qt::NoModifier, false},
    };
    for (const auto& c : cases) {
        auto* control = form->findChild<QWidget*>(QLatin1String(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        control->setFocus(Qt::TabFocusReason);
        const QStringList menu = MenuOpenedBy([&] { QTest::keyClick(control, c.key, c.modifiers); });
        ASSERT_FALSE(menu.isEmpty()) << c.control << " key " << c.key;
        const bool panel = std::any_of(menu.begin(), menu.end(), [](const QString& t) { return t.startsWith(u"Passende Werte"_s); });
        EXPECT_EQ(panel, c.panelMenu) << c.control << " key " << c.key << ": " << menu.join(u" | "_s).toStdString();
    }
    // F10 alone opens nothing, nor does the Menu key with Ctrl.
    auto* button = form->findChild<QWidget*>(u"ButtonMove"_s);
    EXPECT_TRUE(MenuOpenedBy([&] { QTest::keyClick(button, Qt::Key_F10); }).isEmpty());
    EXPECT_TRUE(MenuOpenedBy([&] { QTest::keyClick(button, Qt::Key_Menu, Qt::ControlModifier); }).isEmpty());
}

TEST_F(FormTest, CtrlTabLeavesTheProgramText)
{
    ProgramEditor& editor = form->Editor();
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    editor.SetProgram(u"Move 10\n"_s);
    CodeView* view = editor.View();
    for (const Qt::KeyboardModifiers modifiers : {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        view->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(view->hasFocus());
        QTest::keyClick(view, modifiers & Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, modifiers);
        EXPECT_FALSE(view->hasFocus()) << int(modifiers);
        EXPECT_EQ(editor.Text(), u"Move 10\n"_s);
    }
    // Tab alone still indents.
    view->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(view->hasFocus());
    EXPECT_NE(editor.Text(), u"Move 10\n"_s);
}

TEST_F(FormTest, ClosingHelpGivesTheFocusBack)
{
    auto* field = form->findChild<QLineEdit*>(u"EditTurn"_s);
    field->setFocus(Qt::TabFocusReason);
    QTest::keyClick(field, Qt::Key_F1);
    auto* help = form->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(help->isVisible());
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));
    help->close();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(QApplication::focusWidget(), field);
}

// Every window of its own that a window opens (help, a message box, a file dialog; modal or
// not) gives the keyboard's focus back on Esc to the control that had it before.
TEST_F(FormTest, EscInAWindowOfItsOwnGivesTheFocusBack)
{
    ProgramEditor& editor = form->Editor();
    editor.SetProgram(u"Move 10\n"_s);
    form->SetReporter(nullptr);  // the error box a user sees, not the fixture's list
    const struct {
        const char* name;
        std::function<QWidget*()> control;  // has the focus before
        std::function<void(QWidget*)> open;
        std::function<QWidget*()> opened;   // for a window that is not modal
    } cases[] = {
        {"main window: F1, help",
         [&] { return form->findChild<QWidget*>(u"EditTurn"_s); },
         [](QWidget* control) { QTest::keyClick(control, Qt::Key_F1); },
         [&]() -> QWidget* { return form->findChild<HelpWindow*>(); }},
        {"main window: error box of a field",
         [&] { return form->findChild<QWidget*>(u"EditMove"_s); },
         [](QWidget* control) {
             static_cast<QLineEdit*>(control)->setText(u"zehn"_s);
             QTest::keyClick(control, Qt::Key_Return);
         },
         [] { return QApplication::activeModalWidget(); }},  // shown, not run modally
        {"main window: Ctrl+O, file dialog",
         [&] { return form->findChild<QWidget*>(u"EditRepeat"_s); },
         [](QWidget* control) { QTest::keyClick(control, Qt::Key_O, Qt::ControlModifier); },
         nullptr},
        {"editor: F1, help",
         [&] { return static_cast<QWidget*>(editor.View()); },
         [](QWidget* control) { QTest::keyClick(control, Qt::Key_F1); },
         [&]() -> QWidget* { return editor.findChild<HelpWindow*>(); }},
        {"editor: Ctrl+O, file dialog",
         [&] { return static_cast<QWidget*>(editor.View()); },
         [](QWidget* control) { QTest::keyClick(control, Qt::Key_O, Qt::ControlModifier); },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.control();
        ASSERT_NE(control, nullptr);
        QWidget* window = control->window();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        control->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), control);
        // A modal dialog runs its own event loop: Esc is pressed from there.
        QPointer<QWidget> dialog;  // gone once closed, where the opener made it on its stack
        bool opened = false;
        QTimer::singleShot(0, [&] {
            if (c.opened)
                return;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->isModal()) {
                    dialog = w;
                    opened = true;
                    QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_Escape);
                    return;
                }
        });
        c.open(control);
        QCoreApplication::processEvents();
        if (c.opened) {
            dialog = c.opened();
            ASSERT_NE(dialog, nullptr);
            opened = true;
            ASSERT_TRUE(dialog->isVisible());
            dialog->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog.data(), Qt::Key_Escape);
        }
        ASSERT_TRUE(opened) << "no window opened";
        EXPECT_TRUE(!dialog || !dialog->isVisible());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        EXPECT_EQ(QApplication::focusWidget(), control)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    }
}

TEST_F(FormTest, TheKeyboardFocusShowsARing)
{
    auto* first = form->findChild<QWidget*>(u"ButtonClear"_s);
    first->setFocus(Qt::OtherFocusReason);
    auto* ring = form->findChild<QWidget*>(u"FocusRing"_s);
    EXPECT_TRUE(!ring || !ring->isVisible()) << "no ring for a focus that did not come by the keyboard";
    Tab();
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused->objectName(), u"EditxStart"_s);
    ring = form->findChild<QWidget*>(u"FocusRing"_s);
    ASSERT_NE(ring, nullptr);
    EXPECT_TRUE(ring->isVisible());
    const QRect around(focused->mapTo(form.get(), QPoint(0, 0)), focused->size());
    const int w = KeyboardAccess::kRingWidth;
    EXPECT_EQ(ring->geometry(), around.adjusted(-w, -w, w, w));
    // Its 2 pixels are drawn on the window, in every side.
    const QImage shot = form->grab().toImage();
    for (const QPoint p : {around.topLeft() + QPoint(5, -1), around.topLeft() + QPoint(5, -2),
                           around.bottomLeft() + QPoint(5, 2), around.topLeft() + QPoint(-2, 5),
                           around.topRight() + QPoint(1, 5)})
        EXPECT_EQ(shot.pixelColor(p), KeyboardAccess::RingColour()) << p.x() << "," << p.y();
    // The control itself is not covered.
    EXPECT_NE(shot.pixelColor(around.center()), KeyboardAccess::RingColour());
    // A click moves the focus without a ring.
    Click(form->findChild<QPushButton*>(u"ButtonMove"_s));
    EXPECT_FALSE(ring->isVisible());
}

}  // namespace

namespace {

TEST(CodeViewZoomTest, CtrlPlusMinusAndZeroZoomTheTextAndItIsRemembered)
{
    QSettings().remove(CodeView::kPointSizeKey);
    CodeView view;
    view.setPlainText(u"Move 10\n"_s);
    view.show();
    ASSERT_EQ(view.PointSize(), CodeView::kDefaultPointSize);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int points;
    } steps[] = {
        {Qt::Key_Plus, Qt::ControlModifier, 12},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, 13},  // "+" over "=" on a German keyboard
        {Qt::Key_Equal, Qt::ControlModifier, 14},
        {Qt::Key_Minus, Qt::ControlModifier, 13},
        {Qt::Key_0, Qt::ControlModifier, CodeView::kDefaultPointSize},
        {Qt::Key_Minus, Qt::ControlModifier, 10},
    };
    const int gutter = view.GutterWidth();
    for (const auto& step : steps) {
        QTest::keyClick(&view, step.key, step.modifiers);
        EXPECT_EQ(view.PointSize(), step.points) << step.key;
    }
    EXPECT_LT(view.GutterWidth(), gutter);  // the gutter follows the font
    EXPECT_EQ(view.toPlainText(), u"Move 10\n"_s);
    for (int i = 0; i < 100; ++i)
        QTest::keyClick(&view, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(view.PointSize(), CodeView::kMinPointSize);
    QTest::keyClick(&view, Qt::Key_Plus, Qt::ControlModifier);

    // A view made later starts at the size last chosen.
    CodeView later;
    EXPECT_EQ(later.PointSize(), CodeView::kMinPointSize + 1);
    QSettings().remove(CodeView::kPointSizeKey);
}

}  // namespace

namespace {

// At a large font every toolbar command keeps a button of its own (no overflow), and at the
// usual font the toolbars keep their three rows.
TEST_F(FormTest, EditorToolbarsKeepEveryCommandAtLargeFonts)
{
    ProgramEditor& editor = form->Editor();
    editor.resize(800, 660);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    const auto rows = [&editor] {
        std::set<int> tops;
        for (QToolBar* bar : editor.findChildren<QToolBar*>())
            if (bar->isVisible())
                tops.insert(bar->geometry().top());
        return tops.size();
    };
    const auto hidden = [&editor] {
        QStringList lost;
        for (QToolBar* bar : editor.findChildren<QToolBar*>())
            for (QAction* action : bar->actions()) {
                QWidget* button = bar->widgetForAction(action);
                if (!action->isSeparator() && button && !button->isVisible())
                    lost << bar->windowTitle() + u": "_s + action->text();
            }
        return lost;
    };
    EXPECT_EQ(rows(), 3u);
    EXPECT_EQ(hidden(), QStringList());
    for (const int points : {16, 18}) {
        SCOPED_TRACE(points);
        QFont large = editor.font();
        large.setPointSize(points);
        editor.setFont(large);
        QCoreApplication::processEvents();
        EXPECT_EQ(hidden(), QStringList());
        EXPECT_GT(rows(), 3u);
        for (QToolBar* bar : editor.findChildren<QToolBar*>())
            if (bar->isVisible()) {
                EXPECT_LE(bar->geometry().right(), editor.width()) << bar->windowTitle().toStdString();
                // A continuation row stands right below the row of the toolbar it continues.
                if (bar->windowTitle().endsWith(u" (Fortsetzung)"_s)) {
                    auto* first = editor.findChild<QToolBar*>(bar->objectName().chopped(11));
                    ASSERT_NE(first, nullptr) << bar->objectName().toStdString();
                    EXPECT_EQ(bar->geometry().top(), first->geometry().bottom() + 1) << bar->windowTitle().toStdString();
                }
            }
        // A command that moved keeps what assistive technology reads of its button.
        for (QToolBar* bar : editor.findChildren<QToolBar*>())
            for (QAction* action : bar->actions())
                if (action->text() == u"Stopp"_s) {
                    ASSERT_NE(bar->widgetForAction(action), nullptr);
                    EXPECT_EQ(bar->widgetForAction(action)->accessibleName(), u"Stopp"_s);
                    EXPECT_EQ(bar->widgetForAction(action)->accessibleDescription(), u"Programm abbrechen"_s);
                }
        editor.setFont(QFont());
        QCoreApplication::processEvents();
        EXPECT_EQ(rows(), 3u);
    }
}

}  // namespace
