// What assistive technology finds in the window: every control that takes focus has a German
// name, Tab visits them in the panel's order, and the drawing area has a name and description.
#include "FormFixture.h"

#include "CodeView.h"
#include "ProgramEditor.h"

#include <QAccessible>
#include <QComboBox>
#include <QListWidget>
#include <QSpinBox>
#include <QStatusBar>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace {

QString AccessibleText(QWidget* widget, QAccessible::Text text)
{
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible ? accessible->text(text) : QString();
}

}  // namespace

TEST_F(FormTest, TabVisitsEveryControlWithItsAccessibleName)
{
    // Tab from the first control round the window, as a keyboard user goes.
    auto* first = form->findChild<QWidget*>(u"ButtonClear"_s);
    first->setFocus(Qt::TabFocusReason);
    QStringList visited;
    for (int i = 0; i < 60; ++i) {
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        if (i > 0 && focus == first)
            break;
        visited << focus->objectName() + u": "_s + AccessibleText(focus, QAccessible::Name);
        Tab();
    }
    const QStringList expected{
        u"ButtonClear: gesamte Grafik löschen"_s,
        u"EditxStart: Startpunkt x"_s,
        u"EdityStart: Startpunkt y"_s,
        u"CheckBoxZeigeTurtle: Turtle zeigen"_s,
        u"EditDelay: Zeichenverzögerung in ms"_s,
        u"ComboBoxBgFarben: Hintergrund"_s,  // a list is read by its label, its entry is its value
        u"ButtonMove: Move"_s,
        u"EditMove: Move: Länge"_s,
        u"ButtonTurn: Turn"_s,
        u"EditTurn: Turn und TurnTo: Winkel"_s,
        u"ButtonTurnTo: TurnTo"_s,
        u"ButtonRepeat: Repeat"_s,
        u"EditRepeat: Repeat: Anzahl"_s,
        u"ButtonMoveTo: MoveTo"_s,
        u"ButtonTowards: Towards"_s,
        u"EditMoveToX: MoveTo und Towards: x"_s,
        u"EditMoveToY: MoveTo und Towards: y"_s,
        u"ButtonPenUp: PenUp"_s,
        u"ButtonPenDown: PenDown"_s,
        u"ButtonHome: Home"_s,
        u"ButtonKreis: Kreis"_s,
        u"EditRadius: Kreis: Radius"_s,
        u"CheckBoxKreisGefuellt: gefüllt"_s,
        u"ButtonTextSetzen: Text unter Startpunkt setzen"_s,
        u"EditEingabeText: Text"_s,
        u"ComboBoxBeispiele: rekursive Beispiele"_s,
        u"ButtonStart: Start"_s,
        u"EditTiefe: Rektiefe"_s,
        u"EditLaenge: Länge"_s,
        u"EditWinkel: Winkel"_s,
        u"SpeedButtonForm1InClipboard: Zeichnung in die Zwischenablage kopieren"_s,
    };
    EXPECT_EQ(visited, expected);

    // Every control that can take focus was visited: none is left without a name.
    for (QWidget* widget : form->findChildren<QWidget*>()) {
        if (!(widget->focusPolicy() & Qt::TabFocus) || !widget->isVisibleTo(form.get()))
            continue;
        EXPECT_FALSE(AccessibleText(widget, QAccessible::Name).isEmpty()) << widget->objectName().toStdString();
    }

    // The label before the background list is its label for assistive technology.
    auto* background = form->findChild<QWidget*>(u"ComboBoxBgFarben"_s);
    const auto labels = QAccessible::queryAccessibleInterface(background)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.first().first->text(QAccessible::Name), u"Hintergrund"_s);

    auto* area = form->findChild<QWidget*>(u"PaintBox1"_s);
    EXPECT_EQ(AccessibleText(area, QAccessible::Name), u"Zeichenfläche"_s);
    EXPECT_TRUE(AccessibleText(area, QAccessible::Description).contains(u"Startpunkt"_s));
}

// The editor's controls are read by what they show: a toolbar button by its caption (voice
// control matches what the learner sees), a list by its label, a splitter and its panes by what
// they hold, the Zeitlupe box by the word it shows.
TEST_F(FormTest, EditorControlsAreReadByWhatTheyShow)
{
    ProgramEditor& editor = form->Editor();
    editor.show();
    int buttons = 0;
    for (QToolBar* bar : editor.findChildren<QToolBar*>())
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            if (!button->isVisibleTo(&editor))
                continue;
            QString caption = button->text();
            caption.remove(u'&');
            caption.remove(u'…');
            caption = caption.trimmed();
            const QString name = AccessibleText(button, QAccessible::Name);
            EXPECT_FALSE(name.isEmpty()) << bar->windowTitle().toStdString();
            EXPECT_TRUE(name.contains(caption)) << name.toStdString() << " lacks " << caption.toStdString();
            ++buttons;
        }
    EXPECT_GE(buttons, 10);
    EXPECT_EQ(AccessibleText(editor.findChild<QComboBox*>(), QAccessible::Name), u"Tempo"_s);
    EXPECT_EQ(AccessibleText(editor.findChild<QComboBox*>(), QAccessible::Value), u"Schnell"_s);
    for (QSplitter* splitter : editor.findChildren<QSplitter*>()) {
        EXPECT_FALSE(AccessibleText(splitter, QAccessible::Name).isEmpty());
        for (int i = 0; i < splitter->count(); ++i)
            EXPECT_FALSE(AccessibleText(splitter->widget(i), QAccessible::Name).isEmpty()) << i;
    }
    auto* depth = editor.findChild<QSpinBox*>();
    ASSERT_NE(depth, nullptr);
    depth->setValue(0);
    EXPECT_TRUE(AccessibleText(depth, QAccessible::Description).contains(u"zeigt „alle“"_s));
    depth->setValue(2);
    EXPECT_FALSE(AccessibleText(depth, QAccessible::Description).contains(u"zeigt"_s));
}

// What changes is told: the end of a run by the status line's name, the line a paused run stands
// at by the caret (the learner's cursor comes back after the run), a new error once, and the
// drawing area's description after an action.
TEST_F(FormTest, ChangesAreToldToAssistiveTechnology)
{
    ProgramEditor& editor = form->Editor();
    editor.SetCleanStart(false);
    editor.SetProgram(u"Move 10\nTurn 90\nMove 10\n"_s);
    CodeView* view = editor.View();
    QTextCursor learner(view->document());
    learner.setPosition(3);
    view->setTextCursor(learner);
    std::vector<std::pair<int, int>> pauses;  // executing line, caret line
    editor.SetPauseHook([&](bool paused) {
        if (!paused)
            return;
        pauses.emplace_back(editor.ExecutingLine(), view->textCursor().blockNumber() + 1);
        editor.Order(pauses.size() < 3 ? ProgramEditor::Command::StepInto : ProgramEditor::Command::Stop);
    });
    editor.Start(ProgramEditor::Command::StepInto);
    editor.SetPauseHook(nullptr);
    ASSERT_EQ(pauses.size(), 3u);
    for (const auto& [executing, caret] : pauses)
        EXPECT_EQ(caret, executing);
    EXPECT_EQ(view->textCursor().position(), 3);

    editor.SetSpeed(ProgramEditor::Speed::Sofort);
    editor.Start(ProgramEditor::Command::Continue);
    auto* status = editor.statusBar()->findChild<QLabel*>();
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(AccessibleText(status, QAccessible::Name).startsWith(u"fertig: "_s))
        << AccessibleText(status, QAccessible::Name).toStdString();

    // (An offscreen test sees no accessibility events; a name that is set again to the same text
    // sends none, so the names are what is checked.)
    QListWidget* errors = editor.ErrorList();
    editor.SetProgram(u"Moev 10\n"_s);
    const QString told = AccessibleText(errors, QAccessible::Name);
    EXPECT_TRUE(told.contains(u"1 Fehler – Zeile 1"_s)) << told.toStdString();
    editor.CheckNow();
    editor.CheckNow();
    EXPECT_EQ(AccessibleText(errors, QAccessible::Name), told);
    // A second error is new and told; the first one is not told again.
    editor.SetProgram(u"Moev 10\nwiederhole 3\n"_s);
    const QString second = AccessibleText(errors, QAccessible::Name);
    EXPECT_TRUE(second.contains(u"2 Fehler – Zeile 3"_s) || second.contains(u"2 Fehler – Zeile 2"_s)) << second.toStdString();
    EXPECT_FALSE(second.contains(u"Zeile 1"_s)) << second.toStdString();
    editor.SetProgram(u"Move 10\n"_s);
    EXPECT_EQ(AccessibleText(errors, QAccessible::Name), u"Meldungen"_s);

    auto* area = form->findChild<QWidget*>(u"PaintBox1"_s);
    const QString before = AccessibleText(area, QAccessible::Description);
    Click(form->findChild<QPushButton*>(u"ButtonMove"_s));
    const QString after = AccessibleText(area, QAccessible::Description);
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(u"Bewegungen"_s) && after.contains(u"Startpunkt"_s)) << after.toStdString();
}
