// Undo and redo: every action of the window is one step; undoing steps gives back the canvas,
// the turtle's state and the window's texts exactly as they were, redoing gives the end again.
#include "FormFixture.h"

#include "History.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "SvgWriter.h"

#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <random>
#include <vector>

namespace {

struct Snapshot {
    QImage image;
    QByteArray svg;  // the drawing record, empty when incomplete
    TurtleState turtle;
    QStringList texts;
};

Snapshot Take(TForm1& form)
{
    return {form.DrawingCanvas().Image().copy(), WriteSvg(form.DrawingCanvas()), form.Turtle().State(),
            {Control<QLineEdit>(form, "EditxStart")->text(), Control<QLineEdit>(form, "EdityStart")->text(), Control<QLabel>(form, "LabelTurtleWinkel")->text(),
             Control<QLabel>(form, "LabelTurtleSichtbar")->text(), Control<QLabel>(form, "LabelTurtleStift")->text(), Control<QLineEdit>(form, "EditEingabeText")->text(),
             Control<QCheckBox>(form, "CheckBoxZeigeTurtle")->isChecked() ? u"1"_s : u"0"_s, Control<QComboBox>(form, "ComboBoxBgFarben")->currentText(),
             form.findChild<QLineEdit*>(u"EditDelay"_s)->text()}};
}

::testing::AssertionResult Same(const Snapshot& a, const Snapshot& b)
{
    if (a.image != b.image)
        return ::testing::AssertionFailure() << "pixels differ";
    if (a.svg != b.svg)
        return ::testing::AssertionFailure() << "drawing records differ";
    // The turtle as every later command finds it; the pixel a Move keeps for the next one and
    // the canvas's current point are working copies that no command's result depends on.
    if (!a.turtle.SameEffect(b.turtle))
        return ::testing::AssertionFailure() << "turtle state differs";
    if (a.texts != b.texts)
        return ::testing::AssertionFailure() << "texts differ: " << a.texts.join(u" | ").toStdString() << " vs "
                                             << b.texts.join(u" | ").toStdString();
    return ::testing::AssertionSuccess();
}

// A random action as a script line: every kind of action, with fields that fail to convert.
QString RandomLine(std::mt19937& random)
{
    const auto number = [&](int low, int high) { return QString::number(std::uniform_int_distribution(low, high)(random)); };
    const QString bad = u"x"_s;
    switch (std::uniform_int_distribution(0, 19)(random)) {
    case 0: return u"Move "_s + number(-150, 150);
    case 1: return u"Turn "_s + number(-180, 180);
    case 2: return u"TurnTo "_s + number(0, 359);
    case 3: return u"Repeat "_s + number(0, 6);
    case 4: return u"MoveTo "_s + number(-300, 300) + u' ' + number(-300, 300);
    case 5: return u"Towards "_s + number(-300, 300) + u' ' + number(-300, 300);
    case 6: return u"PenUp"_s;
    case 7: return u"PenDown"_s;
    case 8: return u"Home"_s;
    case 9: return u"Kreis "_s + number(1, 80) + (random() % 2 ? u" gefüllt"_s : QString());
    case 10: return u"Text Wort"_s + number(0, 99);
    case 11: return u"Startpunkt "_s + number(-300, 300) + u' ' + number(-300, 300);
    case 12: return u"Maus "_s + number(0, 800) + u' ' + number(0, 700);
    case 13: return random() % 2 ? u"Zeigen"_s : u"Verbergen"_s;
    case 14: return u"Delay "_s + (random() % 3 ? number(0, 1) : bad);
    case 15: {
        const char* colours[] = {"weiß", "aqua", "gelb", "lindgrün"};
        return u"Hintergrund "_s + QString::fromUtf8(colours[random() % 4]);
    }
    case 16: return u"Löschen"_s;
    case 17: return u"Beispiel Koch-Kurve "_s + number(0, 4) + u" 200 45"_s;
    case 18: return u"Move "_s + bad;
    default: return u"Beispiel Binärbaum 5 "_s + bad + u" 30"_s;  // turns, then fails
    }
}

void RunLine(TForm1& form, const QString& line)
{
    const ScriptReadResult read = ReadScript(line.toUtf8());
    ASSERT_TRUE(read.Ok()) << line.toStdString();
    RunScript(form.Core(), read.actions, [](const QString&) {});
}

// A figure stopped while it draws, as Esc stops it.
void RunStopped(TForm1& form)
{
    QTimer::singleShot(20, &form, [&] { form.Session().RequestStop(); });
    RunLine(form, u"Beispiel Koch-Kurve 12 300 45"_s);
}

}  // namespace

TEST_F(FormTest, UndoingStepsGivesBackEveryEarlierStateExactly)
{
    for (const unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        form = std::make_unique<TForm1>();
        form->SetDecimalSeparator(u',');
        form->show();
        std::mt19937 random(seed);
        std::vector<Snapshot> snapshots{Take(*form)};
        for (int i = 0; i < 40; ++i) {
            const int steps = form->UndoHistory().Steps();
            if (i == 20)
                RunStopped(*form);
            else
                RunLine(*form, RandomLine(random));
            const Snapshot now = Take(*form);
            if (form->UndoHistory().Steps() == steps)
                ASSERT_TRUE(Same(now, snapshots.back())) << "an action that changed something made no step";
            else
                snapshots.push_back(now);
        }
        const int n = static_cast<int>(snapshots.size()) - 1;
        ASSERT_EQ(form->UndoHistory().Steps(), n);
        for (int k = 1; k <= n; ++k) {
            form->Undo();
            ASSERT_TRUE(Same(Take(*form), snapshots[n - k])) << "after undoing " << k << " of " << n;
        }
        EXPECT_FALSE(form->UndoHistory().CanUndo());
        for (int k = 1; k <= n; ++k)
            form->Redo();
        EXPECT_TRUE(Same(Take(*form), snapshots[n]));

        // A new action after undo drops what was undone.
        form->Undo();
        form->Undo();
        ASSERT_TRUE(form->UndoHistory().CanRedo());
        RunLine(*form, u"Move 10"_s);
        EXPECT_FALSE(form->UndoHistory().CanRedo());
    }
}

TEST_F(FormTest, UndoStepIsNamedAfterItsAction)
{
    Click(Control<QPushButton>(*form, "ButtonStart"));
    EXPECT_EQ(form->UndoHistory().UndoName(), u"Koch-Kurve"_s);
    Click(Control<QPushButton>(*form, "ButtonClear"));
    EXPECT_EQ(form->UndoHistory().UndoName(), u"gesamte Grafik löschen"_s);
    const int steps = form->UndoHistory().Steps();
    Click(Control<QPushButton>(*form, "ButtonPenDown"));  // the pen is down already: nothing changes, no step
    Click(Control<QToolButton>(*form, "SpeedButtonForm1InClipboard"));
    Click(Control<QPushButton>(*form, "ButtonClear"));  // a clear drawing area cleared again
    EXPECT_EQ(form->UndoHistory().Steps(), steps);
    form->Undo();
    EXPECT_EQ(form->UndoHistory().RedoName(), u"gesamte Grafik löschen"_s);
    EXPECT_EQ(form->UndoHistory().UndoName(), u"Koch-Kurve"_s);
    // The panel's context menu names both steps; choosing its first entry undoes.
    QStringList entries;
    QTimer::singleShot(0, form.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text() + (action->isEnabled() ? u""_s : u" (aus)"_s);
        menu->actions().front()->trigger();
        menu->close();
    });
    emit Control<QWidget>(*form, "Panel1")->customContextMenuRequested(QPoint(120, 200));
    EXPECT_EQ(entries.mid(0, 2),
              (QStringList{u"Rückgängig: Koch-Kurve"_s, u"Wiederherstellen: gesamte Grafik löschen"_s}));
    EXPECT_FALSE(form->UndoHistory().CanUndo());

}

// Hundreds of steps that each change the whole canvas keep the history within its bound, and
// the steps kept still undo exactly.
TEST_F(FormTest, HistoryStaysWithinItsMemoryBound)
{
    const char* colours[] = {"aqua", "gelb", "lindgrün", "weiß"};
    std::vector<Snapshot> snapshots;
    for (int i = 0; i < 300; ++i) {
        RunLine(*form, u"Hintergrund "_s + QString::fromUtf8(colours[i % 4]));
        if (i % 3 == 0)
            RunLine(*form, u"Kreis 300 gefüllt"_s);
        snapshots.push_back(Take(*form));
        snapshots.erase(snapshots.begin(), snapshots.end() - std::min<std::ptrdiff_t>(snapshots.size(), 4));
    }
    const History& history = form->UndoHistory();
    EXPECT_LE(history.Bytes(), History::kMaxBytes);
    EXPECT_LT(history.Steps(), 300);
    EXPECT_GT(history.Steps(), 50);
    // The last three actions were: background, (circle), background ... undo back through them.
    form->Undo();
    if (form->Turtle().State().SameAs(snapshots[3].turtle) && form->DrawingCanvas().Image() == snapshots[3].image)
        form->Undo();  // the last round drew a circle after its background
    EXPECT_TRUE(Same(Take(*form), snapshots[2]));
}

// The drawing record goes back and forth with the pixels: after draw, undo, redo, clear and
// undo the SVG is the one of the drawing made directly, at each step on the way.
TEST_F(FormTest, UndoAndRedoKeepTheDrawingRecord)
{
    const QStringList draw = {u"Beispiel Koch-Kurve 3 200 45"_s, u"Kreis 30 gefüllt"_s, u"Move 20"_s,
                              u"Text A&B"_s, u"Move 15"_s};
    const auto svgOf = [](const QStringList& lines, const QString& background) {
        TForm1 direct;
        direct.SetDecimalSeparator(u',');
        if (!background.isEmpty())
            RunLine(direct, u"Hintergrund "_s + background);
        for (const QString& line : lines)
            RunLine(direct, line);
        return WriteSvg(direct.DrawingCanvas());
    };
    const QByteArray empty = svgOf({}, {});
    const QByteArray drawn = svgOf(draw, {});
    ASSERT_FALSE(drawn.isEmpty());

    for (const QString& line : draw)
        RunLine(*form, line);
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), drawn);
    for (int k = 0; k < draw.size(); ++k)
        form->Undo();
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), empty);
    for (int k = 0; k < draw.size(); ++k)
        form->Redo();
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), drawn);
    RunLine(*form, u"Löschen"_s);
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), empty);
    form->Undo();
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), drawn);

    // A new background restarts the record too; undone, the drawing is back, and the line of
    // the next Move joins the last polyline as it would have without the detour.
    RunLine(*form, u"Hintergrund gelb"_s);
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), svgOf({}, u"gelb"_s));
    form->Undo();
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), drawn);
    form->Undo();  // the last Move 15
    RunLine(*form, u"Move 15"_s);
    EXPECT_EQ(WriteSvg(form->DrawingCanvas()), drawn);
}

// Leaving a start-point or the delay field (Tab, or Enter in it) applies it: where that changes
// nothing (the turtle stands on the fields' point with its pen down, the delay is the field's),
// it is no action: no undo step, no session line, nothing unsaved. Where it changes something
// (the turtle between pixels or with its pen up, a new value), it is one.
TEST_F(FormTest, LeavingAFieldThatChangesNothingIsNoAction)
{
    struct Case {
        const char* what;
        QStringList before;  // script lines run first
        const char* field;
        const char* typed;  // typed into the field first (null: nothing typed)
        Qt::Key key;        // Tab leaves the field, Enter applies it in place
        bool action;
    };
    const Case cases[] = {
        {"Tab through x on a fresh window", {}, "EditxStart", nullptr, Qt::Key_Tab, false},
        {"Tab through y on a fresh window", {}, "EdityStart", nullptr, Qt::Key_Tab, false},
        {"Tab through the delay on a fresh window", {}, "EditDelay", nullptr, Qt::Key_Tab, false},
        {"Enter in x on a fresh window", {}, "EditxStart", nullptr, Qt::Key_Return, false},
        {"Enter in the delay on a fresh window", {}, "EditDelay", nullptr, Qt::Key_Return, false},
        {"the same x typed again", {}, "EditxStart", "0", Qt::Key_Tab, false},
        {"Tab through x after a move to a whole point", {u"Move 50"_s}, "EditxStart", nullptr, Qt::Key_Tab, false},
        {"Tab through the delay once set", {u"Delay 3"_s}, "EditDelay", nullptr, Qt::Key_Tab, false},
        {"Tab through x with the turtle between pixels", {u"Turn 30"_s, u"Move 70"_s}, "EditxStart", nullptr,
         Qt::Key_Tab, true},
        {"Enter in y with the pen up", {u"PenUp"_s}, "EdityStart", nullptr, Qt::Key_Return, true},
        {"a new x", {}, "EditxStart", "50", Qt::Key_Tab, true},
        {"a new delay", {}, "EditDelay", "3", Qt::Key_Return, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewForm();
        if (HasFatalFailure())
            return;
        for (const QString& line : c.before)
            RunLine(*form, line);
        QLineEdit* field = Control<QLineEdit>(*form, c.field);
        const bool fresh = c.before.isEmpty();
        EXPECT_EQ(form->Files().Unsaved(), !fresh);
        form->Files().MarkSaved();
        const int steps = form->UndoHistory().Steps();
        const int lines = form->SessionLines();
        const QString script = form->SessionScript();

        if (c.typed)
            TypeInto(field, QString::fromLatin1(c.typed));
        else
            QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, c.key);

        EXPECT_EQ(form->UndoHistory().Steps(), steps + (c.action ? 1 : 0));
        EXPECT_EQ(form->SessionLines(), lines + (c.action ? 1 : 0));
        EXPECT_EQ(form->Files().Unsaved(), c.action);
        if (!c.action) {
            EXPECT_EQ(form->SessionScript(), script) << "no line, and no typing noted for a replay";
        }
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    }
}
