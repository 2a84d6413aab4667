/*
 * Gives the window's controls their accessible names from a fixed table keyed by object name, ties
 * labels to their fields, and words the description of the drawing area. The controls must exist
 * with their object names set before the naming runs, as each is searched for at that moment and
 * nothing is remembered for later. The description is a plain function of its arguments: it is
 * used here for the initial text and can be called again with the turtle's current values, the
 * caller storing the result.
 */
#include "AccessibleNames.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Both pointers refer to string literals, so the table owns nothing and can be constexpr. The
// object name is read as Latin-1, the spoken name as UTF-16, which carries the umlauts.
struct AccessibleName {
    const char* control;
    const char16_t* name;
};

// Fields and lists are named after the label before them (or the button they belong to);
// buttons and check boxes after their captions.
constexpr AccessibleName kNames[] = {
    {"ButtonClear", u"gesamte Grafik löschen"},
    {"EditxStart", u"Startpunkt x"},
    {"EdityStart", u"Startpunkt y"},
    {"CheckBoxZeigeTurtle", u"Turtle zeigen"},
    {"EditDelay", u"Zeichenverzögerung in ms"},
    {"ComboBoxBgFarben", u"Hintergrund"},
    {"ButtonMove", u"Move"},
    {"EditMove", u"Move: Länge"},
    {"ButtonTurn", u"Turn"},
    {"EditTurn", u"Turn und TurnTo: Winkel"},
    {"ButtonTurnTo", u"TurnTo"},
    {"ButtonRepeat", u"Repeat"},
    {"EditRepeat", u"Repeat: Anzahl"},
    {"ButtonMoveTo", u"MoveTo"},
    {"ButtonTowards", u"Towards"},
    {"EditMoveToX", u"MoveTo und Towards: x"},
    {"EditMoveToY", u"MoveTo und Towards: y"},
    {"ButtonPenUp", u"PenUp"},
    {"ButtonPenDown", u"PenDown"},
    {"ButtonHome", u"Home"},
    {"ButtonKreis", u"Kreis"},
    {"EditRadius", u"Kreis: Radius"},
    {"CheckBoxKreisGefuellt", u"gefüllt"},
    {"ButtonTextSetzen", u"Text unter Startpunkt setzen"},
    {"EditEingabeText", u"Text"},
    {"ComboBoxBeispiele", u"rekursive Beispiele"},
    {"ButtonStart", u"Start"},
    {"EditTiefe", u"Rektiefe"},
    {"EditLaenge", u"Länge"},
    {"EditWinkel", u"Winkel"},
    {"SpeedButtonForm1InClipboard", u"Zeichnung in die Zwischenablage kopieren"},
};

}  // namespace

void NameControlsForAssistiveTechnology(QWidget& window)
{
    // The search covers all descendants, so it does not matter in which panel a control sits. An
    // entry without a matching control is skipped silently; after renaming a control, its entry
    // must follow or the name is lost.
    for (const AccessibleName& entry : kNames)
        if (auto* control = window.findChild<QWidget*>(QLatin1String(entry.control))) {
            // Replaces any name set before, so a pass that fills in only missing names has to run
            // after this one to respect the table.
            control->setAccessibleName(QString::fromUtf16(entry.name));
            // On X11 an editable list reports its text as its name and its label through the
            // label relation (the buddies below); its field carries the name too.
            if (auto* list = qobject_cast<QComboBox*>(control); list && list->lineEdit())
                list->lineEdit()->setAccessibleName(QString::fromUtf16(entry.name));
        }
    // Labels before their fields point to them (the label relation of assistive technology).
    for (const auto& [label, field] : {std::pair{"Label3", "EditxStart"}, std::pair{"Label7", "ComboBoxBgFarben"},
                                       std::pair{"Label1", "EditTiefe"}, std::pair{"Label2", "EditLaenge"},
                                       std::pair{"Label4", "EditWinkel"}})
        if (auto* caption = window.findChild<QLabel*>(QLatin1String(label)))
            caption->setBuddy(window.findChild<QWidget*>(QLatin1String(field)));
    // The description starts with the turtle at 400, 350, the middle pixel of an area of 801 × 701
    // (columns 0 … 800, rows 0 … 700), with no moves yet.
    if (auto* area = window.findChild<QWidget*>(u"PaintBox1"_s)) {
        area->setAccessibleName(u"Zeichenfläche"_s);
        area->setAccessibleDescription(DrawingAreaDescription(400, 350, u"Turtlewinkel = 0°"_s, u"Stift ist unten"_s, 0));
    }
    if (auto* panel = window.findChild<QWidget*>(u"Panel1"_s))
        panel->setAccessibleName(u"Bedienfeld"_s);
}

QString DrawingAreaDescription(double x, double y, const QString& heading, const QString& pen, std::uint64_t moves,
                               const QString& action, bool drawing)
{
    // Positions are rounded to whole pixels: 400.4 and 349.7 read as x = 400, y = 350. Each arg()
    // fills the lowest markers still open, so the order of the calls must match the sentence.
    // Heading and pen go in with one call, so a marker inside the heading text is not mistaken for
    // the pen's place.
    QString description = u"Die Zeichenfläche der Turtle, 801 × 701 Pixel. Ein Mausklick setzt den Startpunkt; Strg+C kopiert "
                          u"die Zeichnung. Turtle bei x = %1, y = %2; %3; %4; %5 Bewegungen."_s
                              .arg(qRound64(x))
                              .arg(qRound64(y))
                              .arg(heading.trimmed(), pen.trimmed())
                              .arg(moves);
    // A blank action adds no sentence. "Move" gives "Zeichnet gerade: Move." while drawing and
    // "Letzte Aktion: Move." otherwise.
    const QString what = action.trimmed();
    if (!what.isEmpty())
        description += (drawing ? u" Zeichnet gerade: %1."_s : u" Letzte Aktion: %1."_s).arg(what);
    return description;
}
