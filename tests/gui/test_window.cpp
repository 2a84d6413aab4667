// The window as built: frame, controls with their places and texts, fonts and colours, tab
// order, the start state, and the drawing area painting the canvas.
#include "ClipboardIcon.h"
#include "FormFixture.h"
#include "GermanTexts.h"

#include <QGroupBox>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QToolButton>

namespace {

// One row of the control table below. A width of 0 in the geometry marks a control whose size
// follows its caption, so only its position is compared; any other row must match in position and
// size.
struct Placed {
    // The object name, looked up among all descendants of the form and not just its direct
    // children.
    const char* name;
    // The object name of the direct parent. A control moved into another group fails here even if
    // it still shows at the same spot.
    const char* parent;
    // Position and size relative to the parent, not to the window: ButtonMove at 6, 24 lies in a
    // group at 8, 312, which lies in Panel1 at 0, 0, so in the window it sits at 14, 336.
    QRect geometry;
    const char* text;  // caption, text or entry; nullptr: none to check
};

}  // namespace

// The size alone would also pass for a resizable window, so the test demands that minimum and
// maximum equal it, which leaves the user nothing to drag.
TEST_F(FormTest, WindowFrameIsFixedWithCloseButtonOnly)
{
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Quelmo"));
    // The width is that of Panel1 plus the paint box, 241 + 801 = 1042; both are 701 high. A
    // change to one of them has to be made here and in the control table too.
    EXPECT_EQ(form->size(), QSize(1042, 701));
    EXPECT_EQ(form->minimumSize(), QSize(1042, 701));
    EXPECT_EQ(form->maximumSize(), QSize(1042, 701));
    const Qt::WindowFlags flags = form->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Qt reports a pixel size of -1 for a font set in points, so this also fixes that the window's
    // font is given in pixels and does not grow with the screen's resolution.
    EXPECT_EQ(form->font().pixelSize(), 13);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(Qt::white));
}

// Walks a table of controls: each is found by name, then its parent, visibility, place and text
// are compared. A new control needs a row here, since nothing reports a control that the table
// lacks.
TEST_F(FormTest, ControlsSitWhereDesignedWithTheirTexts)
{
    // Labels: only the position is fixed, their size follows the caption.
    const Placed controls[] = {
        {"PaintBox1", "Form1", {241, 0, 801, 701}, nullptr},
        {"Panel1", "Form1", {0, 0, 241, 701}, nullptr},
        {"Label3", "Panel1", {16, 126, 0, 0}, "Startpunkt (Turtleposition)"},
        {"EditxStart", "Panel1", {14, 144, 49, 24}, "0"},
        {"EdityStart", "Panel1", {66, 144, 47, 24}, "0"},
        {"GroupBoxInteraktionen", "Panel1", {8, 312, 225, 305}, "   Turtlebefehle ausführen   "},
        {"Label6", "GroupBoxInteraktionen", {128, 94, 0, 0}, "(Move, Turn)"},
        {"ButtonMove", "GroupBoxInteraktionen", {6, 24, 67, 25}, "Move"},
        {"EditMove", "GroupBoxInteraktionen", {80, 25, 49, 22}, "70"},
        {"ButtonTurn", "GroupBoxInteraktionen", {6, 56, 67, 25}, "Turn"},
        {"EditTurn", "GroupBoxInteraktionen", {80, 57, 49, 22}, "30"},
        {"ButtonTurnTo", "GroupBoxInteraktionen", {142, 56, 67, 25}, "TurnTo"},
        {"ButtonRepeat", "GroupBoxInteraktionen", {6, 88, 67, 25}, "Repeat"},
        {"EditRepeat", "GroupBoxInteraktionen", {80, 89, 41, 22}, "12"},
        {"ButtonMoveTo", "GroupBoxInteraktionen", {6, 120, 67, 25}, "MoveTo"},
        {"ButtonTowards", "GroupBoxInteraktionen", {6, 152, 67, 25}, "Towards"},
        {"EditMoveToX", "GroupBoxInteraktionen", {80, 137, 49, 22}, "0"},
        {"EditMoveToY", "GroupBoxInteraktionen", {136, 137, 49, 22}, "0"},
        {"ButtonPenUp", "GroupBoxInteraktionen", {6, 184, 67, 25}, "PenUp"},
        {"ButtonPenDown", "GroupBoxInteraktionen", {86, 184, 67, 25}, "PenDown"},
        {"ButtonHome", "GroupBoxInteraktionen", {174, 184, 43, 25}, "Home"},
        {"EditEingabeText", "GroupBoxInteraktionen", {8, 248, 201, 22}, ""},
        {"GroupBoxTurtleStatus", "Panel1", {8, 624, 225, 73}, "   TurtleStatus   "},
        {"LabelTurtleWinkel", "GroupBoxTurtleStatus", {27, 20, 0, 0}, "Turtlewinkel = 0° "},
        {"LabelTurtleSichtbar", "GroupBoxTurtleStatus", {25, 37, 0, 0}, "Turtle ist unsichtbar"},
        {"LabelTurtleStift", "GroupBoxTurtleStatus", {25, 54, 0, 0}, "Stift ist unten"},
        {"Label5", "Panel1", {128, 146, 0, 0}, "Maustaste !"},
        {"LabelMausPos", "Panel1", {16, 178, 0, 0}, "Mausposition"},
        {"Label9", "Panel1", {169, 86, 0, 0}, "ms"},
        {"Label7", "Panel1", {19, 60, 0, 0}, "Hintergrund"},
        {"SpeedButtonForm1InClipboard", "Panel1", {8, 8, 23, 23}, nullptr},
        {"ButtonClear", "Panel1", {54, 8, 179, 25}, "gesamte Grafik löschen"},
        {"CheckBoxZeigeTurtle", "Panel1", {16, 88, 97, 17}, "Turtle zeigen"},
        {"EditDelay", "Panel1", {128, 83, 41, 24}, "0"},
        {"ComboBoxBgFarben", "Panel1", {96, 56, 105, 23}, "weiß"},
        {"ButtonKreis", "GroupBoxInteraktionen", {6, 216, 67, 25}, "Kreis"},
        {"EditRadius", "GroupBoxInteraktionen", {80, 217, 33, 22}, "40"},
        {"CheckBoxKreisGefuellt", "GroupBoxInteraktionen", {120, 220, 65, 17}, "gefüllt"},
        {"ButtonTextSetzen", "GroupBoxInteraktionen", {14, 272, 187, 25}, "Text unter Startpunkt setzen"},
        {"GroupBoxBeispiele", "Panel1", {8, 208, 225, 97}, "   rekursive Beispiele   "},
        {"Label1", "GroupBoxBeispiele", {19, 49, 0, 0}, "Rektiefe"},
        {"Label2", "GroupBoxBeispiele", {89, 49, 0, 0}, "Länge"},
        {"Label4", "GroupBoxBeispiele", {153, 49, 0, 0}, "Winkel"},
        {"Label10", "GroupBoxBeispiele", {185, 67, 0, 0}, " ° "},
        {"ComboBoxBeispiele", "GroupBoxBeispiele", {8, 20, 153, 23}, "Koch-Kurve"},
        {"ButtonStart", "GroupBoxBeispiele", {174, 20, 43, 22}, "Start"},
        {"EditTiefe", "GroupBoxBeispiele", {16, 65, 49, 23}, "3"},
        {"EditLaenge", "GroupBoxBeispiele", {80, 65, 57, 23}, "300"},
        {"EditWinkel", "GroupBoxBeispiele", {152, 65, 33, 23}, "45"},
    };
    for (const Placed& c : controls) {
        // All rows share the same check lines, so the trace is what tells which control failed.
        SCOPED_TRACE(c.name);
        auto* w = form->findChild<QWidget*>(QLatin1String(c.name));
        // Ends the test at a missing control, because the pointer is used in each check that
        // follows.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget()->objectName(), QLatin1String(c.parent));
        // Qt calls a widget visible only if its ancestors are shown too, so this also fails when a
        // group or the panel is hidden.
        EXPECT_TRUE(w->isVisible());
        // Label3, for example, has {16, 126, 0, 0}: it must stand at 16, 126 and be exactly as
        // large as its own size hint.
        if (c.geometry.width() == 0) {
            EXPECT_EQ(w->pos(), c.geometry.topLeft());
            EXPECT_EQ(w->size(), w->sizeHint());  // sized to its caption
        } else {
            EXPECT_EQ(w->geometry(), c.geometry);
        }
        // Only nullptr skips the text. An empty string is compared, so EditEingabeText with ""
        // must really be empty at the start.
        if (!c.text)
            continue;
        // The table holds umlauts as UTF-8; read as Latin-1, the "ö" of "löschen" would turn into
        // two characters and never match.
        const QString expected = QString::fromUtf8(c.text);
        // Each kind of widget keeps its text under another property. QAbstractButton covers push
        // buttons and check boxes alike. A kind without a branch would have its table text
        // silently ignored, so it needs one of its own.
        if (auto* label = qobject_cast<QLabel*>(w))
            EXPECT_EQ(label->text(), expected);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            EXPECT_EQ(edit->text(), expected);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            EXPECT_EQ(button->text(), expected);
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            EXPECT_EQ(group->title(), expected);
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            // In an editable combo box the current text is what stands in its edit field and need
            // not belong to the selected entry, so the index is checked as well.
            EXPECT_EQ(combo->currentText(), expected);
            EXPECT_EQ(combo->currentIndex(), 0);
        }
    }
}

// The entries are compared by index, so their order counts as much as their wording.
TEST_F(FormTest, ListsHoldTheirEntries)
{
    const QStringList backgrounds = {u"weiß"_s, u"aqua"_s, u"gelb"_s, u"lindgrün"_s};
    const QStringList examples = {u"Koch-Kurve"_s,     u"Hilbert-Kurve"_s,     u"Drachen-Kurve"_s,
                                  u"C-Kurve"_s,        u"Binärbaum"_s,         u"Pythagorasbaum"_s,
                                  u"Pfeilspitzenkurve"_s, u"Knäuel"_s,         u"Linksbogen"_s,
                                  u"Siebenkreis"_s,    u"Quadrat"_s,           u"Quadratrosette"_s,
                                  u"Sternvieleck"_s,   u"Polygonspirale"_s,    u"Zackenkurve"_s};
    for (auto [combo, entries] : {std::pair{Control<QComboBox>(*form, "ComboBoxBgFarben"), backgrounds}, std::pair{Control<QComboBox>(*form, "ComboBoxBeispiele"), examples}}) {
        // Must come before the loop: with more items in the box than expected, entries[i] would
        // reach past the end of the list.
        ASSERT_EQ(combo->count(), entries.size());
        for (int i = 0; i < combo->count(); ++i)
            EXPECT_EQ(combo->itemText(i), entries[i]);
        EXPECT_TRUE(combo->isEditable());
    }
}

// Compares the resolved fonts and palettes of the widgets, so inherited settings count like their
// own, and takes background colours from rendered pixels instead.
TEST_F(FormTest, FontsColoursAndHintsAsDesigned)
{
    // Demands the family Liberation Sans. QFont::family() gives the family asked for, not the one
    // the system substitutes, so the check does not show which font is really drawn.
    const auto arial = [](QWidget* w, int px, bool bold, bool italic = false) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_EQ(w->font().family(), u"Liberation Sans"_s);
        EXPECT_EQ(w->font().pixelSize(), px);
        EXPECT_EQ(w->font().bold(), bold);
        EXPECT_EQ(w->font().italic(), italic);
    };
    arial(Control<QLabel>(*form, "Label3"), 12, true);
    arial(Control<QGroupBox>(*form, "GroupBoxInteraktionen"), 11, true);
    arial(Control<QPushButton>(*form, "ButtonMove"), 11, true);  // inherited from its group
    // Sits in the same group as ButtonMove but differs in size and weight, so it must carry a font
    // of its own instead of the group's bold 11.
    arial(Control<QLabel>(*form, "Label6"), 12, false);
    arial(Control<QGroupBox>(*form, "GroupBoxBeispiele"), 12, true);
    arial(Control<QPushButton>(*form, "ButtonStart"), 13, true);
    arial(Control<QLabel>(*form, "Label5"), 12, true, true);
    arial(Control<QLabel>(*form, "Label10"), 16, true);
    arial(Control<QLineEdit>(*form, "EditDelay"), 13, true);
    arial(Control<QComboBox>(*form, "ComboBoxBgFarben"), 12, true);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->font().pixelSize(), 13);  // the window's font

    // Background colours as painted: a pixel clear of text and frames.
    const auto shown = [](QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); };
    // A grab renders the children too, so the point has to miss them: y = 195 lies above the
    // examples group, which begins at y = 208.
    EXPECT_EQ(shown(Control<QWidget>(*form, "Panel1"), {200, 195}), QColor(255, 251, 240));
    EXPECT_EQ(shown(Control<QGroupBox>(*form, "GroupBoxTurtleStatus"), {3, 3}), QColor(255, 231, 193));
    EXPECT_EQ(shown(Control<QGroupBox>(*form, "GroupBoxBeispiele"), {3, 3}), QColor(255, 231, 193));
    EXPECT_EQ(shown(Control<QGroupBox>(*form, "GroupBoxInteraktionen"), {3, 3}), QColor(215, 228, 242));
    EXPECT_EQ(shown(Control<QLabel>(*form, "Label5"), {0, 0}), QColor(255, 255, 0));
    EXPECT_EQ(shown(Control<QCheckBox>(*form, "CheckBoxZeigeTurtle"), {Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->width() - 2, 1}), QColor(255, 255, 0));
    // In window coordinates: 241 is the left edge of the paint box, so this is canvas pixel 400,
    // 350, where the turtle starts. It is white because nothing is drawn yet and the turtle is
    // hidden.
    EXPECT_EQ(shown(form.get(), {241 + 400, 350}), QColor(Qt::white));

    // Font colours.
    const auto text = [](QWidget* w, QPalette::ColorRole role) { return w->palette().color(role); };
    // The palette role depends on the kind of widget: WindowText for labels, group boxes and check
    // boxes, ButtonText for push buttons, Text for edit fields and combo boxes. Asking for another
    // role would return a colour that the text is not drawn in.
    EXPECT_EQ(text(Control<QLabel>(*form, "LabelTurtleWinkel"), QPalette::WindowText), QColor(0, 128, 128));
    EXPECT_EQ(text(Control<QGroupBox>(*form, "GroupBoxTurtleStatus"), QPalette::WindowText), QColor(0, 128, 128));
    EXPECT_EQ(text(Control<QCheckBox>(*form, "CheckBoxZeigeTurtle"), QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(text(Control<QLabel>(*form, "Label3"), QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(text(Control<QLabel>(*form, "LabelMausPos"), QPalette::WindowText), QColor(128, 0, 128));
    EXPECT_EQ(text(Control<QPushButton>(*form, "ButtonStart"), QPalette::ButtonText), QColor(255, 0, 0));
    EXPECT_EQ(text(Control<QComboBox>(*form, "ComboBoxBeispiele"), QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(text(Control<QComboBox>(*form, "ComboBoxBgFarben"), QPalette::Text), QColor(0, 128, 128));
    EXPECT_EQ(text(Control<QLineEdit>(*form, "EditDelay"), QPalette::Text), QColor(0, 0, 255));

    EXPECT_EQ(Control<QToolButton>(*form, "SpeedButtonForm1InClipboard")->toolTip(), u"Clienbereich ins Clipboard"_s);
    // Reached by Tab only: a click leaves the focus where it was.
    EXPECT_EQ(Control<QToolButton>(*form, "SpeedButtonForm1InClipboard")->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(Control<QToolButton>(*form, "SpeedButtonForm1InClipboard")->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(Control<QLineEdit>(*form, "EditDelay")->toolTip(), u"Zeichenverzögerung"_s);
    EXPECT_EQ(Control<QPushButton>(*form, "ButtonKreis")->toolTip(), u"Mittelpunkt = Startpunkt"_s);
    EXPECT_FALSE(Control<QCheckBox>(*form, "CheckBoxZeigeTurtle")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(*form, "CheckBoxKreisGefuellt")->isChecked());
}

// Presses Tab from the first control through the whole chain. One control out of place makes the
// later steps fail too, so the first failure is the one to look at.
TEST_F(FormTest, TabVisitsTheControlsInDesignedOrder)
{
    // ButtonClear stands at both ends: the 32 entries take 31 tabs, and the last one shows that
    // the chain closes into a ring.
    const QWidget* order[] = {
        Control<QPushButton>(*form, "ButtonClear"), Control<QLineEdit>(*form, "EditxStart"), Control<QLineEdit>(*form, "EdityStart"), Control<QCheckBox>(*form, "CheckBoxZeigeTurtle"), Control<QLineEdit>(*form, "EditDelay"),
        Control<QComboBox>(*form, "ComboBoxBgFarben"), Control<QPushButton>(*form, "ButtonMove"), Control<QLineEdit>(*form, "EditMove"), Control<QPushButton>(*form, "ButtonTurn"), Control<QLineEdit>(*form, "EditTurn"),
        Control<QPushButton>(*form, "ButtonTurnTo"), Control<QPushButton>(*form, "ButtonRepeat"), Control<QLineEdit>(*form, "EditRepeat"), Control<QPushButton>(*form, "ButtonMoveTo"), Control<QPushButton>(*form, "ButtonTowards"),
        Control<QLineEdit>(*form, "EditMoveToX"), Control<QLineEdit>(*form, "EditMoveToY"), Control<QPushButton>(*form, "ButtonPenUp"), Control<QPushButton>(*form, "ButtonPenDown"), Control<QPushButton>(*form, "ButtonHome"),
        Control<QPushButton>(*form, "ButtonKreis"), Control<QLineEdit>(*form, "EditRadius"), Control<QCheckBox>(*form, "CheckBoxKreisGefuellt"), Control<QPushButton>(*form, "ButtonTextSetzen"),
        Control<QLineEdit>(*form, "EditEingabeText"), Control<QComboBox>(*form, "ComboBoxBeispiele"), Control<QPushButton>(*form, "ButtonStart"), Control<QLineEdit>(*form, "EditTiefe"), Control<QLineEdit>(*form, "EditLaenge"),
        Control<QLineEdit>(*form, "EditWinkel"), Control<QToolButton>(*form, "SpeedButtonForm1InClipboard"),
        Control<QPushButton>(*form, "ButtonClear"),
    };
    // The focus must be on ButtonClear before any Tab is pressed; the loop therefore starts with
    // entry 1.
    EXPECT_EQ(QApplication::focusWidget(), order[0]);
    for (std::size_t i = 1; i < std::size(order); ++i) {
        Tab();
        EXPECT_EQ(QApplication::focusWidget(), order[i]) << "after " << i << " tabs";
    }
    // Tabbing leaves each edit field with its start text unchanged, which must not bring up a
    // message.
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(FormTest, PaintBoxShowsTheCanvasWheneverItIsPainted)
{
    // Without a focus policy the paint box stays out of the tab chain, and a click on the drawing
    // does not take the focus from a field.
    EXPECT_EQ(Control<TPaintBox>(*form, "PaintBox1")->focusPolicy(), Qt::NoFocus);
    // With tracking on, Qt sends mouse moves to the paint box even while no button is held.
    EXPECT_TRUE(Control<TPaintBox>(*form, "PaintBox1")->hasMouseTracking());
    // The canvas matches the paint box pixel for pixel, so the coordinates used below on the
    // grabbed image are canvas coordinates. The odd sizes give it an exact centre pixel, 400, 350.
    EXPECT_EQ(form->DrawingCanvas().Width(), 801);
    EXPECT_EQ(form->DrawingCanvas().Height(), 701);
    // EditMove holds 70, so the line starts at 400, 350 and runs to the right past x = 430, the
    // pixel checked below.
    Click(Control<QPushButton>(*form, "ButtonMove"));
    // A grab asks the paint box for its whole area, as an uncovered window does.
    const QImage shown = Control<TPaintBox>(*form, "PaintBox1")->grab().toImage();
    EXPECT_EQ(shown.pixelColor(430, 350), QColor(Qt::black));
    // The row directly below stays white, so the line does not spread downwards.
    EXPECT_EQ(shown.pixelColor(430, 351), QColor(Qt::white));
}

// Single pixels fix the edge, border and ground; the window and the arrow are only counted by
// colour, so their exact shape may change without breaking the test.
TEST(ClipboardIcon, WhiteSquareBlueBorderTransparentEdgeWindowAndRedArrow)
{
    const QImage icon = ClipboardIconImage();
    ASSERT_EQ(icon.size(), QSize(20, 20));
    // Covers column 0 and row 0 only. The transparent edge is at the left and top; at the lower
    // right the blue border reaches the last pixel, 19, 19.
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(qAlpha(icon.pixel(0, i)), 0);
        EXPECT_EQ(qAlpha(icon.pixel(i, 0)), 0);
    }
    // qRgb gives an alpha of 255, so these comparisons demand an opaque pixel as well as the right
    // colour.
    EXPECT_EQ(icon.pixel(1, 1), qRgb(0, 0, 255));
    EXPECT_EQ(icon.pixel(19, 19), qRgb(0, 0, 255));
    EXPECT_EQ(icon.pixel(2, 2), qRgb(255, 255, 255));
    int black = 0, red = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            // Adds 1 for an exact match only; blended shades at the rim of a shape do not count.
            black += icon.pixel(x, y) == qRgb(0, 0, 0);
            red += icon.pixel(x, y) == qRgb(255, 0, 0);
        }
    EXPECT_GT(black, 20);
    EXPECT_GT(red, 10);
}

// The window's own error box: a message quoting hundreds of characters keeps the quote's start
// and end around "…", the box fits on the screen, and its frame offers no minimise or maximise.
TEST(ErrorBox, LongFieldTextIsShortenedAndTheBoxFits)
{
    // No reporter is set here, unlike in the test of higher pixel ratios, so the message goes to
    // the window's own box.
    TForm1 window;
    window.show();
    // 601 characters that are no number. The leading 1 marks the start of the quote, so the test
    // can tell that the beginning was kept.
    const QString text = u"1"_s + QString(600, u'x');
    Control<QLineEdit>(window, "EditMove")->setText(text);
    // The click has to return while the box is still open, or the search below could not find it;
    // a box that waits for its answer would block the test here.
    Control<QPushButton>(window, "ButtonMove")->click();
    QMessageBox* box = nullptr;
    // Qt's list also holds hidden windows and the form itself, hence the cast and the check for
    // visibility.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
            box = b;
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->text().startsWith(u"'1xxxx"_s)) << box->text().toStdString();
    EXPECT_TRUE(box->text().contains(u"x…x"_s));
    EXPECT_TRUE(box->text().endsWith(u"xxx' ist kein gültiger Gleitkommawert."_s)) << box->text().toStdString();
    // The two quote marks and the words after them take 36 characters, so at most 83 of the 601
    // remain, the "…" included.
    EXPECT_LT(box->text().size(), 120);
    // Fits the box to its text first, so that the width compared next is the one the message
    // needs.
    box->adjustSize();
    EXPECT_LE(box->frameGeometry().width(), box->screen()->availableGeometry().width());
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
    box->close();
}

// Qt's own texts are German: the context menu of a field offers "Rückgängig", "Ausschneiden",
// "Kopieren", "Einfügen" and "Alles auswählen" rather than Qt's English words.
TEST(GermanTexts, FieldContextMenuIsGerman)
{
    // Has to come before the menu is made, because Qt translates the entries while it creates
    // them.
    ASSERT_TRUE(LoadGermanQtTexts(*QCoreApplication::instance()));
    TForm1 window;
    // Qt leaves the menu to the caller, so the unique_ptr deletes it.
    std::unique_ptr<QMenu> menu(Control<QLineEdit>(window, "EditMove")->createStandardContextMenu());
    QStringList texts;
    // Separators have no text. From the others the "&" of the access key and everything from the
    // tab on, the shortcut, are cut, so that "&Kopieren\tCtrl+C" would become "Kopieren".
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().remove(u'&').section(u'\t', 0, 0);
    // Only asks that each word is there; further entries and another order are accepted.
    for (const QString& word : {u"Rückgängig"_s, u"Ausschneiden"_s, u"Kopieren"_s, u"Einfügen"_s, u"Alles auswählen"_s})
        EXPECT_TRUE(texts.contains(word)) << texts.join(u", ").toStdString();
}

// At a device pixel ratio s the canvas has round(801·s) × round(701·s) pixels and the turtle's
// origin at its centre; the default Koch curve is drawn pixel for pixel as at ratio 1, only
// around the new origin, and a press on a canvas pixel sets the start point in canvas pixels.
TEST(HighDensity, CanvasInDevicePixelsDrawsAsAtRatioOne)
{
    // The ratio is passed in rather than taken from the screen, so the reference picture is the
    // same on any display. The window is never shown; the click draws on its canvas all the same.
    TForm1 plain(nullptr, 1);
    plain.SetReporter([](const QString&) {});
    Control<QPushButton>(plain, "ButtonStart")->click();
    const QImage reference = plain.DrawingCanvas().Image();
    ASSERT_EQ(reference.size(), QSize(801, 701));

    struct Case {
        double scale;
        QSize size;
        QPoint origin;
    };
    // For 1.5 the sizes are 1201.5 and 1051.5, which round up to 1202 and 1052. The origin is half
    // the size, rounded down: 1001 / 2 gives 500 for 1.25, just as 801 / 2 gives 400 at ratio 1.
    for (const Case c : {Case{1.25, {1001, 876}, {500, 438}}, Case{1.5, {1202, 1052}, {601, 526}},
                         Case{2, {1602, 1402}, {801, 701}}}) {
        SCOPED_TRACE(c.scale);
        TForm1 window(nullptr, c.scale);
        QStringList messages;
        window.SetReporter([&](const QString& m) { messages << m; });
        window.show();
        // A wrong size ends the test here, before the pixel comparison would report it as a
        // shifted picture.
        ASSERT_EQ(window.DrawingCanvas().Image().size(), c.size);
        EXPECT_EQ(QPoint(window.Turtle().OriginX(), window.Turtle().OriginY()), c.origin);
        Control<QPushButton>(window, "ButtonStart")->click();

        const QImage image = window.DrawingCanvas().Image();
        // How far the origin has moved from its place at ratio 1; at 1.5 this is 601 - 400 = 201
        // and 526 - 350 = 176.
        const QPoint offset = c.origin - QPoint(400, 350);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                // Goes back to the matching reference pixel: at 1.5 the pixel 601, 526 is compared
                // with 400, 350.
                const QPoint p = QPoint(x, y) - offset;
                // The larger canvas has a margin that the reference lacks. It must be white, and
                // the range check keeps pixel() from being asked for a point outside the
                // reference.
                const QRgb expected = reference.rect().contains(p) ? reference.pixel(p) : qRgb(255, 255, 255);
                // Stops at the first difference; at ratio 2 a shifted picture could otherwise
                // report up to 1602 · 1402 pixels one by one.
                ASSERT_EQ(image.pixel(x, y), expected) << "pixel " << x << ", " << y;
            }

        // A press on the canvas pixel 10 right of and 20 above the origin.
        const QPointF at = Control<TPaintBox>(window, "PaintBox1")->LayoutPointOf(c.origin.x() + 10, c.origin.y() - 20);
        // Mouse events carry layout coordinates, so the canvas pixel was converted by
        // LayoutPointOf first; passing canvas pixels directly would hit another spot at these
        // ratios.
        QMouseEvent press(QEvent::MouseButtonPress, at, Control<TPaintBox>(window, "PaintBox1")->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // sendEvent handles the press before it returns and does not take ownership, which is why
        // the event may live on the stack.
        QApplication::sendEvent(Control<TPaintBox>(window, "PaintBox1"), &press);
        EXPECT_EQ(Control<QLineEdit>(window, "EditxStart")->text(), u"10"_s);
        // The field counts upwards while canvas rows count downwards, so 20 rows above the origin
        // give 20 and not -20. Neither value is divided by the ratio.
        EXPECT_EQ(Control<QLineEdit>(window, "EdityStart")->text(), u"20"_s);
        EXPECT_TRUE(messages.isEmpty());
    }
}
