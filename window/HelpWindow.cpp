/*
 * Shows the German help as one HTML page in a text browser, with a find bar below it. Html()
 * builds the page once, in the constructor, mixing fixed prose with tables generated from the
 * window commands, script commands, program words, colours, backgrounds and example figures. The
 * shortcuts and the find field lead to Find, which searches on from the browser's text cursor;
 * typing goes through FindFromTop, which first moves that cursor to the start. The window's place
 * is read from the settings at construction and written back when the window is hidden.
 */
#include "HelpWindow.h"

#include "Examples.h"
#include "FormState.h"
#include "ProgramWords.h"
#include "ScriptCommands.h"
#include "WindowCommands.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QTextCursor>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// Html() reads this object, so it must not be called while static objects of another source file
// are still being initialised.
const QString HelpWindow::kLicence = u"MIT-Lizenz"_s;
// Read by PlaceOnScreen and written by hideEvent; both have to use the same key or the window
// forgets its place.
const QString HelpWindow::kGeometryKey = u"Hilfe/Fenster"_s;

namespace {

// For plain text that goes into the page: "n <= 0" would otherwise put a bare "<" where the HTML
// parser expects a tag.
QString Escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

QString Keys(const QKeySequence& keys)
{
    // NativeText gives the spelling the platform shows in its menus. Escaping matters for keys
    // such as "<" or "&".
    return Escaped(keys.toString(QKeySequence::NativeText));
}

QString Row(const QString& keys, const QString& what)
{
    // Both arguments go in as HTML, which lets callers pass tags such as tt. Plain text has to go
    // through Escaped() first.
    return u"<tr><td style='padding-right:16px'><b>"_s + keys + u"</b></td><td>"_s + what + u"</td></tr>"_s;
}

// What a script command does, in the window's words.
QString Meaning(ScriptCommand command)
{
    // The results are HTML, since some hold tags, and go into Row() unescaped. With no default
    // case, a compiler that checks switches over enumerations can point out a command that has no
    // text here.
    switch (command) {
    case ScriptCommand::Move: return u"Vorwärts um T (Move)"_s;
    case ScriptCommand::Turn: return u"Drehen um T Grad (Turn)"_s;
    case ScriptCommand::TurnTo: return u"Richtung T Grad setzen (TurnTo)"_s;
    case ScriptCommand::Repeat: return u"N-mal Move und Turn mit den Werten ihrer Felder (Repeat)"_s;
    case ScriptCommand::MoveTo: return u"Zum Punkt X, Y gehen (MoveTo)"_s;
    case ScriptCommand::Towards: return u"Zum Punkt X, Y ausrichten (Towards)"_s;
    case ScriptCommand::PenUp: return u"Stift heben"_s;
    case ScriptCommand::PenDown: return u"Stift senken"_s;
    case ScriptCommand::Home: return u"Zurück zum Ursprung (Home)"_s;
    case ScriptCommand::Kreis: return u"Kreis mit Radius R, mit <tt>gefüllt</tt> gefüllt"_s;
    case ScriptCommand::Text: return u"Den Rest der Zeile als Text schreiben"_s;
    case ScriptCommand::Startpunkt: return u"Startpunkt-Felder X und Y setzen"_s;
    case ScriptCommand::Maus: return u"Mausklick auf das Pixel X, Y der Zeichenfläche"_s;
    case ScriptCommand::Zeigen: return u"Turtle zeigen"_s;
    case ScriptCommand::Verbergen: return u"Turtle verbergen"_s;
    case ScriptCommand::Delay: return u"Verzögerung T Millisekunden"_s;
    case ScriptCommand::Hintergrund: return u"Hintergrundfarbe E wählen"_s;
    case ScriptCommand::Loeschen: return u"Gesamte Grafik löschen"_s;
    case ScriptCommand::Beispiel: return u"Beispielfigur E mit Tiefe N, Länge L und Winkel W zeichnen"_s;
    case ScriptCommand::Rueckgaengig: return u"Die letzte Aktion rückgängig machen (Strg+Z)"_s;
    case ScriptCommand::Wiederherstellen: return u"Die zuletzt rückgängig gemachte Aktion wiederherstellen"_s;
    case ScriptCommand::Zeiger: return u"Mauszeiger auf das Pixel X, Y bewegen, ohne zu klicken"_s;
    case ScriptCommand::Feld: return u"Text T in das Feld NAME tippen, ohne ihn anzuwenden"_s;
    case ScriptCommand::Abbruch:
        return u"Die nächste Aktion nach N Turtle-Befehlen abbrechen, wie Esc es tat"_s;
    case ScriptCommand::Programm: return u"Ein Programm (siehe unten) als eine Aktion ausführen"_s;
    case ScriptCommand::ProgrammNeu:
        return u"Ein Programm auf gelöschter Zeichnung ausführen, die Turtle zuvor in der Mitte (Richtung 0)"_s;
    case ScriptCommand::Zufallsstart:
        return u"Der nächste Programmlauf zieht seine Zufallszahlen ab dem Startwert N (wie »zufallsstart N«)"_s;
    }
    // Reached for a value without a case; its row then has an empty second column.
    return {};
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
{
    // The object names here and below let the widgets be found with findChild() or addressed in a
    // style sheet, so renaming one can break such a lookup.
    setObjectName(u"HelpWindow"_s);
    setWindowTitle(u"Quelmo – Hilfe"_s);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName(u"HelpText"_s);
    browser_->setOpenExternalLinks(false);
    // The page is fixed from here on: later changes to the tables it is built from do not show in
    // a window that already exists.
    browser_->setHtml(Html());
    // The browser has no visible label, so a screen reader gets its name from here.
    browser_->setAccessibleName(u"Hilfetext"_s);

    // The find bar: hidden until Ctrl+F; Enter and F3 find the next place, Shift+Enter and
    // Shift+F3 the one before, Esc closes the bar.
    findBar_ = new QWidget(this);
    // Label, field and status are children of the bar, so hiding the bar hides all three, and they
    // are deleted with it.
    auto* label = new QLabel(u"Suchen:"_s, findBar_);
    findField_ = new QLineEdit(findBar_);
    findField_->setObjectName(u"HelpFind"_s);
    findField_->setAccessibleName(u"Suchen"_s);
    label->setBuddy(findField_);
    findStatus_ = new QLabel(findBar_);
    findStatus_->setObjectName(u"HelpFindStatus"_s);
    auto* barLayout = new QHBoxLayout(findBar_);
    barLayout->setContentsMargins(6, 4, 6, 4);
    barLayout->addWidget(label);
    // The stretch factor gives the field the spare width; label and status keep the width of their
    // text.
    barLayout->addWidget(findField_, 1);
    barLayout->addWidget(findStatus_);
    // Hidden explicitly, so that showing the dialog does not bring the bar up along with the other
    // children.
    findBar_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The browser takes the spare height. The bar below it needs just its own height, and none
    // while it is hidden.
    layout->addWidget(browser_, 1);
    layout->addWidget(findBar_);

    // The shortcuts belong to the dialog and work wherever the focus is inside it, in the text as
    // well as in the find field.
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, &HelpWindow::OpenFindBar);
    // Works with the bar closed too: the hidden field keeps its text, and Find searches for that.
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, [this] { Find(true); });
    connect(new QShortcut(QKeySequence::FindPrevious, this), &QShortcut::activated, this, [this] { Find(false); });
    // textEdited reports the user's typing, not text set by code. Each keystroke searches from the
    // top, because a match leaves the cursor at its end: after "Tu" was found in "Turtle", a
    // search for "Tur" going on from there would skip that very word.
    connect(findField_, &QLineEdit::textEdited, this, [this] { FindFromTop(); });
    // The signal carries no modifiers, so the state of Shift is asked from the application: held
    // down, it makes the argument false and the search runs backwards.
    connect(findField_, &QLineEdit::returnPressed, this, [this] {
        Find(!(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier));
    });
    // A dialog closes on Esc; the filter sees the key before the field does and can close just the
    // bar.
    findField_->installEventFilter(this);

    PlaceOnScreen();
}

void HelpWindow::PlaceOnScreen()
{
    // Where the user left it last, as long as that is still on a screen; else a size that suits
    // the screen (two thirds of its height, at most 760 × 900) beside the main window.
    const QByteArray saved = QSettings().value(kGeometryKey).toByteArray();
    // The order matters: restoreGeometry() has to succeed before geometry() holds the saved place.
    // If the window was last on a monitor that is now unplugged, screenAt() finds no screen at its
    // centre, and the size and position below replace what was restored.
    if (!saved.isEmpty() && restoreGeometry(saved) && QGuiApplication::screenAt(geometry().center()))
        return;
    // The parent's screen is preferred, so on a system with several monitors the help opens where
    // the main window is. Without any screen an area of 1024 × 768 is assumed.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // On an available area of 1920 × 1040 this gives 760 × 693: nine tenths of the width would be
    // 1728, so the limit of 760 applies, while two thirds of the height stay below 900. On 800 ×
    // 600 it gives 720 × 400. Multiplying before dividing matters, since 9 / 10 and 2 / 3 are 0 in
    // integers.
    const QSize size(std::min(760, available.width() * 9 / 10), std::min(900, available.height() * 2 / 3));
    resize(size);
    // Centred in the available area: for 760 × 693 on 1920 × 1040 the offsets are 580 and 173.
    // Adding the area's own origin is needed for a monitor that does not start at 0, 0 and for a
    // task bar at the left or top edge.
    move(available.x() + (available.width() - size.width()) / 2,
         available.y() + (available.height() - size.height()) / 2);
}

void HelpWindow::hideEvent(QHideEvent* event)
{
    // Closing the window and leaving it with Esc both hide it, so the place is stored in either
    // case and not just when the object is destroyed.
    QSettings().setValue(kGeometryKey, saveGeometry());
    QDialog::hideEvent(event);
}

bool HelpWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Concerns Esc in the find field alone; Esc in the text still reaches the dialog and closes
    // it.
    if (watched == findField_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        findBar_->hide();
        browser_->setFocus();
        // Returning true stops the key here. Passed on, it would travel up to the dialog and close
        // the whole window along with the bar.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void HelpWindow::OpenFindBar()
{
    // Shown first, because a hidden widget cannot take the focus.
    findBar_->show();
    findField_->setFocus(Qt::ShortcutFocusReason);
    // With the old search text selected, typing replaces it, while Enter searches for it again.
    findField_->selectAll();
}

bool HelpWindow::Find(bool forward)
{
    const QString text = findField_->text();
    // Nothing to look for: a "nicht gefunden" left from the previous search is cleared instead of
    // being kept for an empty field.
    if (text.isEmpty()) {
        findStatus_->clear();
        return false;
    }
    // Without the flag for case sensitivity the search ignores case, so "koch" also finds "Koch".
    const QTextDocument::FindFlags flags = forward ? QTextDocument::FindFlags() : QTextDocument::FindBackward;
    // Starts at the text cursor and selects what it finds, which moves the cursor; that is how
    // repeated calls go from place to place.
    bool found = browser_->find(text, flags);
    if (!found) {
        // Wrap round: from the other end once more.
        QTextCursor cursor = browser_->textCursor();
        // Forwards goes on from the start, backwards from the end. The second search can cover the
        // whole text, so a word that occurs once is found again at the same place.
        cursor.movePosition(forward ? QTextCursor::Start : QTextCursor::End);
        // textCursor() returned a copy; the browser uses the new position once it is set back.
        browser_->setTextCursor(cursor);
        found = browser_->find(text, flags);
    }
    // Says "nicht gefunden" after both searches have failed; a successful wrap round gives no
    // notice. With one retry at most, a missing text cannot loop.
    findStatus_->setText(found ? QString() : u"nicht gefunden"_s);
    return found;
}

bool HelpWindow::FindFromTop()
{
    // Moving the cursor also drops the previous match's selection. If the field has been emptied,
    // Find just clears the status and returns false.
    QTextCursor cursor = browser_->textCursor();
    cursor.movePosition(QTextCursor::Start);
    browser_->setTextCursor(cursor);
    return Find(true);
}

QString HelpWindow::Html()
{
    // The page grows section by section in reading order. Several tables and paragraphs are opened
    // in one string and closed in a later one, so a piece moved or inserted between them ends up
    // inside the open element.
    QString html = u"<h2>Quelmo</h2>"_s
                   u"<p>Eine Werkbank für Turtle-Grafik: Die Knöpfe links steuern die Turtle, die Zeichenfläche "
                   u"rechts zeigt, was sie zeichnet. Ein Mausklick in die Zeichenfläche setzt den Startpunkt.</p>"_s;

    html += u"<h3>Tastenkürzel</h3><table>"_s;
    // One row per entry of the command table, in its order, so a command added there appears here
    // by itself. Several keys are joined with commas. The help text goes in as HTML, unescaped.
    for (const WindowCommandRow& row : WindowCommands()) {
        QStringList keys;
        for (const QKeySequence& key : row.Keys())
            keys << Keys(key);
        // Commands without keys are in the panel's context menu only.
        html += Row(keys.isEmpty() ? u"Kontextmenü"_s : keys.join(u", "_s), QString::fromUtf16(row.help));
    }
    // Takes the same standard key as the shortcut in the constructor, so the page shows the key
    // that works on this platform.
    html += Row(Keys(QKeySequence::Find), u"In der Hilfe suchen (Eingabetaste: nächste Stelle)"_s);
    // From here to the end of the table the keys are fixed text; if one of them changes elsewhere,
    // its row must be changed by hand.
    html += Row(u"Esc"_s, u"Bricht eine laufende Zeichnung oder ein laufendes Skript ab"_s);
    html += Row(u"Eingabetaste"_s, u"Führt in einem Eingabefeld den zugehörigen Befehl aus"_s);
    html += Row(u"Tab, Umschalt+Tab"_s,
                u"Gehen im Bedienfeld von oben nach unten durch Knöpfe, Felder und Listen (und zurück); "
                u"zuletzt kommt der Knopf, der die Zeichnung in die Zwischenablage kopiert"_s);
    html += Row(u"Leertaste"_s, u"Drückt den Knopf oder schaltet das Kästchen mit dem Fokus"_s);
    html += Row(u"Alt+↓"_s, u"Öffnet die Liste mit dem Fokus"_s);
    html += Row(u"Umschalt+F10, Menütaste"_s, u"Öffnen das Kontextmenü (auf einem Knopf des Bedienfelds: "
                                             u"das Menü des Bedienfelds)"_s);
    html += Row(u"Strg+Tab, Strg+Umschalt+Tab"_s, u"Verlassen im Programm-Editor den Programmtext"_s);
    html += Row(u"Strg++, Strg+−, Strg+0"_s, u"Vergrößern, verkleinern und setzen die Schrift des Programmtexts zurück"_s);
    html += u"</table><p>Dieselben Befehle bietet das Kontextmenü des Bedienfelds (rechte Maustaste auf eine "
            u"freie Stelle links).</p>"_s;

    // Describes what FileActions does: PNG from the canvas image, SVG refused when the vector
    // record is incomplete, printing scaled to the page. A change there needs a change in this
    // paragraph.
    html += u"<h3>Speichern und Drucken</h3>"_s
            u"<p><b>PNG</b> speichert genau die Pixel der Zeichenfläche. <b>SVG</b> speichert die Zeichnung als "
            u"Vektorgrafik, die in jeder Vergrößerung scharf bleibt; die Turtle selbst (das Dreieck) gehört "
            u"nicht dazu. Eine sehr detailreiche Zeichnung lässt sich nur als PNG speichern. Gedruckt wird die "
            u"Zeichnung seitenfüllend und zentriert; im Druckdialog lässt sie sich auch als PDF-Datei "
            u"speichern.</p>"_s;

    // The quoting form is shown literally, so its backslashes are doubled for C++: two backslashes
    // and an n in the source appear to the reader as one backslash and an n, not as a line break.
    html += u"<h3>Skripte</h3>"_s
            u"<p>Jede Aktion im Fenster wird als eine Zeile eines Skripts mitgeschrieben; <i>Sitzung als Skript "
            u"speichern</i> legt sie als <tt>.quelmo</tt>-Datei ab. <i>Skript öffnen</i>, das Ziehen einer "
            u"Skriptdatei auf das Fenster oder der Aufruf <tt>quelmo DATEI.quelmo</tt> spielen ein Skript im "
            u"Fenster ab, Zeile für Zeile wie von Hand, mit der eingestellten Verzögerung; Esc bricht ab. "
            u"<tt>quelmo-render</tt> führt dasselbe Skript ohne Fenster aus und schreibt PNG, SVG und den "
            u"Zustand.</p>"_s
            u"<p>Ein Skript ist UTF-8-Text mit einer Aktion je Zeile. Leere Zeilen und Zeilen, die mit "
            u"<tt>#</tt> beginnen, zählen nicht. Die Argumente sind die Texte, die man in die Felder "
            u"tippen würde. Einen Text, den diese Form nicht fassen kann (ein leeres Feld, Leerzeichen in "
            u"einem Ein-Wort-Argument, einen Zeilenumbruch), schreibt die Zitierform: ein Doppelpunkt direkt "
            u"nach dem Befehlswort, dann Texte in Anführungszeichen, etwa <tt>Move: \"\"</tt> oder "
            u"<tt>Text: \"zwei\\nZeilen\"</tt>; darin stehen <tt>\\\"</tt>, <tt>\\\\</tt>, "
            u"<tt>\\n</tt>, <tt>\\r</tt>, <tt>\\t</tt> und <tt>\\u{HEX}</tt> für die Zeichen selbst."
            u"</p><table>"_s;
    // The usage is plain text and gets escaped, while Meaning() already returns HTML; escaping
    // that as well would show its tags as text.
    for (const CommandShape& shape : ScriptCommands())
        html += Row(u"<tt>"_s + Escaped(QString::fromUtf16(shape.usage)) + u"</tt>"_s, Meaning(shape.command));
    html += u"</table>"_s;

    // The limit of 10 000 nested calls is typed into this text, not read from a constant, so it
    // has to follow the interpreter's limit.
    html += u"<h3>Programme</h3>"_s
            u"<p>Eigene Figuren schreibt man als Programm (<tt>.qprog</tt>-Datei, UTF-8): eine Anweisung je "
            u"Zeile, <tt>#</tt> beginnt einen Kommentar, Groß- und Kleinschreibung zählen nicht, Zahlen mit "
            u"Komma oder Punkt. <tt>lerne NAME P1 P2 …</tt> … <tt>ende</tt> definiert eine Prozedur, die sich "
            u"selbst aufrufen darf; aufgerufen wird sie wie ein Befehl, die Werte durch Leerzeichen getrennt "
            u"(<tt>koch n-1 l/3</tt>). Ein <tt>-</tt> mit Leerzeichen davor und keinem danach beginnt einen "
            u"neuen Wert: <tt>drachen n-1 -1 l</tt> sind drei Werte. Vor dem Lauf wird das ganze Programm "
            u"geprüft; jeder Fehler wird mit Zeile und Spalte genannt. Mehr als 10 000 verschachtelte Aufrufe "
            u"beenden das Programm mit einer Meldung; Esc bricht jedes Programm ab. "
            u"<tt>quelmo-render PROGRAMM.qprog</tt> führt ein Programm ohne Fenster aus, ein Skript mit "
            u"<tt>Programm: \"…\"</tt>.</p><table>"_s;
    // Spelling, meaning and example are plain text and are escaped one by one. The pre style keeps
    // the line breaks and indentation of an example, which HTML would otherwise fold into single
    // spaces.
    for (const WordInfo& word : ProgramWords())
        html += Row(u"<tt>"_s + Escaped(QString::fromUtf16(word.spelling)) + u"</tt>"_s,
                    Escaped(QString::fromUtf16(word.meaning)) + u" <i>Beispiel:</i> <tt style=\"white-space:pre\">"_s +
                        Escaped(QString::fromUtf16(word.example)) + u"</tt>"_s);
    // Comparison signs are written as entities because this text does not pass through Escaped().
    // The examples have to agree with the language: the power binds from the right, so 2 ^ 3 ^ 2
    // is 2 ^ 9 = 512 and not 8 ^ 2 = 64, and the loop from 1 to 10 in steps of 2 ends after 9,
    // since 11 is past the limit.
    html += u"</table><p>Operatoren: <tt>+ - * / mod</tt> und <tt>^</tt> (Potenz: <tt>2 ^ 3</tt> ist 8, vor "
            u"<tt>*</tt> und von rechts: <tt>2 ^ 3 ^ 2</tt> ist 2 ^ 9), Vergleiche <tt>= &lt;&gt; &lt; &lt;= &gt; "
            u"&gt;=</tt>; Funktionen mit mehreren Werten trennen sie durch <tt>;</tt>, etwa <tt>min(a; b)</tt>.</p>"
            u"<p><b>Werte zeigen:</b> <tt>schreibe \"5! =\" fak(5)</tt> schreibt <tt>5! = 120</tt> in die Ausgabe "
            u"des Editors (bei <tt>quelmo-render</tt> auf die Standardausgabe): Texte in Anführungszeichen und Werte, "
            u"durch ein Leerzeichen getrennt. <tt>Text \"n =\" n</tt> schreibt dasselbe an die Turtle; eine "
            u"Text-Zeile ohne Anführungszeichen am Anfang schreibt den Rest der Zeile, wie er dasteht.</p>"
            u"<p><b>Zählen:</b> <tt>für i von 1 bis 10 schritt 2</tt> … <tt>ende</tt> wiederholt den Block für "
            u"i = 1, 3, 5, 7, 9; der letzte Wert zählt mit, <tt>schritt</tt> darf fehlen (dann 1) oder negativ "
            u"sein, die Anzahl der Runden steht beim Beginn der Schleife fest. <b>Mehrere Fälle:</b> <tt>wenn</tt> "
            u"… <tt>sonst wenn</tt> … <tt>sonst</tt> … <tt>ende</tt>.</p>"
            u"<p><b>Zufall:</b> <tt>zufall(1; 6)</tt> würfelt eine ganze Zahl von 1 bis 6. Jeder Lauf beginnt mit "
            u"einem neuen Startwert; die Sitzung merkt ihn sich (Zeile <tt>Zufallsstart N</tt>), so zeichnet ihre "
            u"Wiedergabe dasselbe. <tt>zufallsstart 7</tt> im Programm legt den Startwert selbst fest: derselbe "
            u"Startwert zeichnet immer dasselbe.</p><p>Farben: "_s;
    // Completes the sentence "Farben:" that the string above leaves open; its paragraph is closed
    // after the list.
    QStringList colours;
    for (const NamedColour& colour : ProgramColours())
        colours << Escaped(QString::fromUtf16(colour.name));
    html += colours.join(u", "_s) + u".</p>"_s;
    // The names come from the window's own list, so the page follows it. Joining before escaping
    // is fine, since the comma and space are not changed by it.
    html += u"<p><tt>Hintergrund</tt> wählt aus der Hintergrundliste des Fensters: "_s +
            Escaped(BackgroundNames().join(u", "_s)) +
            u". <tt>Stiftbreite</tt>, <tt>Textgröße</tt> und <tt>Textfarbe</tt> gelten bis zum Ende des Laufs; "
            u"danach zeichnen die Knöpfe und Figuren wieder mit dünnem Stift und schreiben fett, 10 Punkt, blau. "
            u"Die Textfarbe ist eine eigene Farbe: <tt>Stiftfarbe</tt> ändert nur die Linien. Was ein Lauf am "
            u"Fenster ändert (Zeichnung, Hintergrund, „Turtle zeigen“), nimmt ein Rückgängig ganz zurück.</p>"_s;

    html += u"<h3>Der Programm-Editor</h3>"_s
            u"<p>Strg+E (oder „Programm-Editor …“ im Kontextmenü der Leiste) öffnet ihn; <tt>quelmo DATEI.qprog</tt> "
            u"und eine auf ein Fenster gezogene <tt>.qprog</tt>-Datei öffnen das Programm darin. Der Text wird kurz "
            u"nach jeder Änderung geprüft: Fehler sind rot unterschlängelt, links mit einem Punkt markiert und "
            u"unter dem Text aufgelistet; ein Klick auf eine Meldung springt an ihre Stelle.</p><table>"_s;
    // These rows are typed in, not looked up, so they have to follow the editor's shortcuts. They
    // land in the table opened at the end of the string above.
    html += Row(u"F5"_s, u"Ausführen oder fortsetzen"_s) + Row(u"F6"_s, u"Anhalten"_s) +
            Row(u"F7"_s, u"Einzelschritt: die nächste Anweisung, auch in einen Aufruf hinein"_s) +
            Row(u"F8"_s, u"Prozedurschritt: ein Aufruf als ganze Teilfigur"_s) +
            Row(u"Umschalt+F8"_s, u"Rücksprung: den laufenden Aufruf zu Ende führen"_s) +
            Row(u"Esc"_s, u"Abbrechen; was gezeichnet ist, bleibt"_s) +
            Row(u"Strg+Umschalt+P"_s, u"Als Programm öffnen: die im Hauptfenster gewählte Figur als Programm"_s) +
            Row(u"Strg+Umschalt+I"_s, u"Sitzung übernehmen: die Zeichenaktionen der Sitzung als Programmzeilen"_s) +
            Row(u"Alt+B, Alt+L"_s, u"Beispielprogramme, zuletzt geöffnete Programme"_s) +
            Row(u"Strg+Umschalt+B"_s, u"Aufrufbaum speichern (auch im Kontextmenü des Aufrufbaums)"_s) +
            Row(u"Strg+Klick"_s, u"auf einen Strich der Zeichnung: der Aufruf, der ihn gezeichnet hat"_s) +
            Row(u"Strg+Umschalt+T"_s, u"Nach Tiefe färben (auch im Kontextmenü des Aufrufbaums und des Hauptfensters)"_s);
    // The call counts belong to the example calls named beside them and must be worked out anew if
    // those change. With four calls per level, koch at depth n makes (4^(n+1) - 1) / 3 calls, so
    // 63 / 3 = 21 for n = 2; with two per level, baum makes 2^n - 1, so 127 for n = 7.
    html += u"</table><p><b>Tempo:</b> Sofort (ohne Anzeige, so schnell es geht), Schnell (wie ein Stift: "
            u"etwa 400 Anweisungen in der Sekunde, die laufende Zeile und die Aufrufe gehen mit), Langsam (Zeile für "
            u"Zeile zum Mitlesen), Einzelschritt (hält nach jeder Anweisung); F6 hält bei jedem Tempo an, und die "
            u"Leiste des Hauptfensters zeigt dann, wo die Turtle steht, die Zeichnung zeigt sie auch, wenn „Turtle "
            u"zeigen“ aus ist. <b>Leer beginnen</b> (eingeschaltet, gemerkt): jeder Lauf beginnt auf gelöschter "
            u"Zeichnung mit der Turtle in der Mitte, Richtung 0; ausgeschaltet zeichnet das Programm weiter, wo die "
            u"Turtle steht. <b>Zeitlupe bis Tiefe k:</b> Aufrufe, die tiefer als k liegen, laufen "
            u"ganz durch, so zeichnet eine Koch-Kurve ihre oberste Ebene langsam und jedes Teilstück auf einmal. "
            u"Die Liste <b>Aufrufe</b> zeigt die laufenden Aufrufe, den innersten zuerst, mit ihren Werten und "
            u"ihrer Zeile, etwa <tt>koch  n = 2  l = 33,33  Zeile 5</tt>. Ein Lauf ist eine Aktion des Fensters: "
            u"Strg+Z nimmt ihn ganz zurück.</p>"
            u"<p><b>Den Aufrufbaum lesen:</b> Der <b>Aufrufbaum</b> unter den Aufrufen zeigt jeden Aufruf des "
            u"Laufs mit seinen Werten und der Zeile, aus der er kam; er wächst, während das Programm läuft. Die "
            u"offenen Aufrufe sind fett, der laufende mit ▶ markiert, fertige grau. Zeigt man auf einen Aufruf "
            u"(oder wählt ihn oder eine Zeile der Aufrufe), hebt die Zeichnung orange hervor, was er mit allen "
            u"seinen Unteraufrufen gezeichnet hat. <b>Strg+Klick</b> auf einen Strich der Zeichnung wählt den "
            u"innersten Aufruf, der ihn gezeichnet hat, und zeigt seine Kette wie die Aufrufe. Bei "
            u"<tt>koch 2 300</tt> hat der Baum unter <tt>koch n = 2</tt> vier Aufrufe <tt>koch n = 1</tt>, unter "
            u"jedem vier <tt>koch n = 0</tt>: 1 + 4 + 16 = 21 Aufrufe, und nur die 16 innersten zeichnen je einen "
            u"Strich; zeigt man auf den zweiten <tt>koch n = 1</tt>, leuchtet das zweite Viertel der Kurve, die "
            u"erste Spitze. Beim Binärbaum (<tt>baum 7 …</tt>) hat jeder Aufruf zwei Kinder, den linken und den "
            u"rechten Ast: 1 + 2 + 4 + … + 64 = 127 Äste, und jeder Aufruf zeichnet seinen Stamm selbst. "
            u"„Aufrufbaum speichern …“ schreibt den Baum als Bild (SVG); <tt>quelmo-render --calls BAUM.json "
            u"PROGRAMM.qprog</tt> schreibt ihn für Arbeitsblätter (JSON oder SVG), <tt>quelmo-render --who X Y "
            u"PROGRAMM.qprog</tt> nennt die Aufrufe, die das Pixel (X, Y) gezeichnet haben.</p>"
            u"<p><b>Nach Tiefe färben</b> (Strg+Umschalt+T, im Kontextmenü des Aufrufbaums und des Hauptfensters) "
            u"zeigt jeden Strich des letzten Laufs in der Farbe der Tiefe seines Aufrufs: das Hauptprogramm "
            u"violett, tiefere Aufrufe über Blau, Grün und Oliv bis Rot; die Legende oben links nennt die "
            u"Farben. Bei der Koch-Kurve zeichnen nur die innersten Aufrufe, alles ist rot; beim Binärbaum sieht "
            u"man, welcher Ast aus welcher Tiefe kommt. Es ist nur eine Ansicht: Die Zeichnung, Rückgängig und die "
            u"Sitzung bleiben, wie sie sind, und „Bild speichern …“ speichert weiter die Zeichnung; „Bild nach "
            u"Tiefe gefärbt speichern …“ (PNG oder SVG, diese mit denselben Pfaden wie die gewöhnliche SVG-Datei "
            u"und einer kleinen Legende oben links) und „Zeichnung nach Tiefe gefärbt kopieren“ im Kontextmenü des "
            u"Hauptfensters nehmen die gefärbte, <tt>quelmo-render --depth-colours --png BILD.png PROGRAMM.qprog</tt> "
            u"(oder <tt>--svg BILD.svg</tt>) schreibt sie ohne Fenster. Im Aufrufbaum steht links neben den Aufrufen, die tiefer als die "
            u"<b>Zeitlupe</b> liegen und darum ganz durchlaufen, eine farbige Linie: Dort endet die Zeitlupe. Wird "
            u"der Lauf rückgängig gemacht, die Zeichnung gelöscht oder durch eine andere ersetzt, sagt der "
            u"Aufrufbaum, dass er zu einer älteren Zeichnung gehört, und weder Hervorheben noch Strg+Klick noch "
            u"die Färbung zeigen dann auf Striche, die nicht mehr da sind.</p>"
            u"<p><b>Meldungen lesen:</b> <tt>Zeile 7, Spalte 3: »koch« erwartet 2 Werte, bekommt 3</tt> nennt die "
            u"Stelle und was dort nicht passt; bei einem unbekannten Namen steht der ähnlichste bekannte dabei "
            u"(„meinten Sie …?“). Solche Fehler findet die Prüfung vor dem Lauf, und das Programm läuft erst, "
            u"wenn keiner mehr da ist. Fehler beim Lauf (eine Teilung durch 0, ein Wert, den ein Befehl nicht "
            u"annimmt) halten das Programm mit <tt>Zeile K: …</tt> an. <tt>Rekursion zu tief</tt> heißt, dass "
            u"sich eine Prozedur immer wieder aufruft: meist fehlt die Abbruchbedingung (<tt>wenn n &lt;= 0</tt>) "
            u"oder der Wert wird beim Aufruf nicht kleiner.</p>"_s;

    // The header has five columns, and each row built below must supply five cells in the same
    // order. Single quotes around the attributes avoid escaping inside the C++ string.
    html += u"<h3>Beispielfiguren</h3>"_s
            u"<p>Gewählt in der Liste „rekursive Beispiele“, gezeichnet mit Start vom Startpunkt aus, mit den "_s
            u"Werten der Felder Rektiefe, Länge und Winkel. Was die Felder für jede Figur bedeuten und welche "_s
            u"Werte sie vom Startpunkt 0, 0 aus ganz und gut erkennbar zeichnen, sagt die Tabelle; "_s
            u"„Passende Werte für …“ im Kontextmenü des Bedienfelds trägt sie für die gewählte Figur ein.</p>"_s
            u"<table cellspacing='0' cellpadding='3' border='1'><tr><th>Figur</th><th>Rektiefe</th>"_s
            u"<th>Länge</th><th>Winkel</th><th>Passende Werte</th></tr>"_s;
    // The rows come from the example table itself, so a new figure appears here with its meanings
    // and fitting values and without a change to this code.
    for (const Example& example : Examples()) {
        const FittingValues& v = example.fitting;
        // The chained arg() calls fill %1, %2 and %3 in turn. A plain place marker ignores the
        // user's locale, so a fractional value such as 22.5 would be shown with a point.
        html += u"<tr><td><b>"_s + Escaped(QString::fromUtf16(example.caption)) + u"</b></td><td>"_s +
                Escaped(QString::fromUtf16(example.depthMeaning)) + u"</td><td>"_s +
                Escaped(QString::fromUtf16(example.lengthMeaning)) + u"</td><td>"_s +
                Escaped(QString::fromUtf16(example.angleMeaning)) + u"</td><td>"_s +
                u"%1, %2, %3°"_s.arg(v.depth).arg(v.length).arg(v.angle) + u"</td></tr>"_s;
    }
    html += u"</table>"_s;

    // QUELMO_VERSION has to expand to a quoted string literal, since QStringLiteral turns it into
    // a string at compile time. It goes into the page unescaped, unlike the licence text.
    html += u"<h3>Über Quelmo</h3><p>Quelmo "_s + QStringLiteral(QUELMO_VERSION) +
            u"<br>Lizenz: "_s + Escaped(kLicence) + u"<br>Schrift der Texte: Liberation Sans</p>"_s;
    return html;
}
