/*
 * Replays a list of script actions on the real form by filling its fields, clicking its buttons
 * and sending it mouse events, and wraps that in a command-line tool. RunRenderTool goes through
 * options, locale and script before it builds the form, so a fault found there leaves nothing
 * drawn. RunScript then passes the actions in order to Perform, while the form reports conversion
 * failures through a callback that shares a small progress record with the loop. Picture and state
 * text are taken after the last action, and their write errors outrank conversion failures in the
 * exit status.
 */
#include "RenderScript.h"

#include "Conversions.h"
#include "PaintBox.h"
#include "QuelmoU.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QImageWriter>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QSaveFile>
#include <QTextStream>

#include <charconv>
#include <memory>
#include <optional>

using namespace Qt::Literals::StringLiterals;

namespace {

// A script larger than this is not a hand-written list of actions; refusing it keeps a wrong
// file (or an endless stream on standard input) from eating the memory.
constexpr qint64 kMaxScriptBytes = 16 * 1024 * 1024;

// click() emits clicked as a user's click does; setChecked() would not, and a handler tied to that
// signal would stay unrun.
void SetChecked(QCheckBox* box, bool checked)
{
    // A user's click toggles the box and raises its click handler; clicking a box that is
    // already as wanted would toggle it the wrong way, so it is clicked only on a change.
    if (box->isChecked() != checked)
        box->click();
}

// x and y are in PaintBox1's own coordinates. sendEvent calls the receiver directly, so the three
// events, which live on the stack, are handled in this order before the function returns.
void PressMouse(TForm1& form, int x, int y)
{
    // The pointer reaches the pixel, the left button goes down and up again: the events a
    // user's press on the drawing area produces.
    const QPointF local(x, y);
    const QPointF global = form.PaintBox1->mapToGlobal(local);
    QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox1, &move);
    // Qt's buttons() gives the state after the event: the left button is already in it for the
    // press and no longer in it for the release below.
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox1, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox1, &release);
}

// Argument texts go into the fields as written; no number is converted here. A click runs directly
// connected handlers before it returns, so fields and boxes have to be filled before the click
// that uses them. The args are indexed without a check: an action must bring as many as its
// command uses, from none for Home to four for Beispiel.
void Perform(TForm1& form, const ScriptAction& a)
{
    switch (a.command) {
    case ScriptCommand::Move:
        form.EditMove->setText(a.args[0]);
        form.ButtonMove->click();
        break;
    case ScriptCommand::Turn:
        form.EditTurn->setText(a.args[0]);
        form.ButtonTurn->click();
        break;
    // Turn and TurnTo fill the same field; which button is clicked makes the difference.
    case ScriptCommand::TurnTo:
        form.EditTurn->setText(a.args[0]);
        form.ButtonTurnTo->click();
        break;
    case ScriptCommand::Repeat:
        form.EditRepeat->setText(a.args[0]);
        form.ButtonRepeat->click();
        break;
    case ScriptCommand::MoveTo:
        form.EditMoveToX->setText(a.args[0]);
        form.EditMoveToY->setText(a.args[1]);
        form.ButtonMoveTo->click();
        break;
    // Writes the same two fields as MoveTo and so replaces what an earlier MoveTo left in them.
    case ScriptCommand::Towards:
        form.EditMoveToX->setText(a.args[0]);
        form.EditMoveToY->setText(a.args[1]);
        form.ButtonTowards->click();
        break;
    case ScriptCommand::PenUp:
        form.ButtonPenUp->click();
        break;
    case ScriptCommand::PenDown:
        form.ButtonPenDown->click();
        break;
    case ScriptCommand::Home:
        form.ButtonHome->click();
        break;
    case ScriptCommand::Kreis:
        form.EditRadius->setText(a.args[0]);
        form.CheckBoxKreisGefuellt->setChecked(a.filled);  // the box has no handler of its own
        form.ButtonKreis->click();
        break;
    case ScriptCommand::Text:
        form.EditEingabeText->setText(a.args[0]);
        form.ButtonTextSetzen->click();
        break;
    // No button is clicked here: one LeaveField call on the x field follows both texts, so y has
    // to be in place by then.
    case ScriptCommand::Startpunkt:
        form.EditxStart->setText(a.args[0]);
        form.EdityStart->setText(a.args[1]);
        form.LeaveField(form.EditxStart);
        break;
    case ScriptCommand::Maus:
        PressMouse(form, a.x, a.y);
        break;
    case ScriptCommand::Zeigen:
        SetChecked(form.CheckBoxZeigeTurtle, true);
        break;
    case ScriptCommand::Verbergen:
        SetChecked(form.CheckBoxZeigeTurtle, false);
        break;
    case ScriptCommand::Delay:
        form.EditDelay->setText(a.args[0]);
        form.LeaveField(form.EditDelay);
        break;
    case ScriptCommand::Hintergrund:
        form.ChooseInList(form.ComboBoxBgFarben, a.args[0]);
        break;
    case ScriptCommand::Loeschen:
        form.ButtonClear->click();
        break;
    // The entry is chosen before the three texts are set, so whatever the choice does to those
    // fields, the script's values are in them when Start is clicked.
    case ScriptCommand::Beispiel:
        form.ChooseInList(form.ComboBoxBeispiele, a.args[0]);
        form.EditTiefe->setText(a.args[1]);
        form.EditLaenge->setText(a.args[2]);
        form.EditWinkel->setText(a.args[3]);
        form.ButtonStart->click();
        break;
    }
}

// Seventeen significant digits are enough to read the same double back: 0.1 comes out as
// 0.10000000000000001, while 100 stays 100 because the general format drops trailing zeros.
QString Number17(double value)
{
    // Locale-independent %.17g: the process runs under the user's LC_NUMERIC.
    char buffer[64];
    // The longest finite result has 24 characters (sign, 17 digits, point, an exponent such as
    // e-308), so the buffer cannot run out. to_chars writes no terminating zero; the length comes
    // from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::general, 17);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// Reads to the end of the device; false when it holds more than kMaxScriptBytes.
bool ReadAllLimited(QIODevice& device, QByteArray& bytes)
{
    bytes.clear();
    while (bytes.size() <= kMaxScriptBytes) {
        // Asks for up to one byte beyond the limit, which tells a script of just the allowed size
        // from a longer one: at 16777216 bytes the next read wants 1 byte, and if that arrives the
        // size is 16777217 and the result false.
        const QByteArray chunk = device.read(kMaxScriptBytes + 1 - bytes.size());
        // read() returns an empty array at the end and on an error alike; a caller that must tell
        // them apart asks the device afterwards.
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes.size() <= kMaxScriptBytes;
}

bool WritePng(const QImage& image, const QString& path, QString& error)
{
    // Written to a temporary file and renamed, so a failure leaves no half-written picture.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        error = writer.errorString();
        // After this the temporary file no longer replaces a file already at path.
        file.cancelWriting();
        return false;
    }
    // The picture takes its final name only here, so an error can still turn up after a successful
    // write; without the call the destructor would discard the file.
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

int RunScript(TForm1& form, const std::vector<ScriptAction>& actions,
              std::function<void(const QString&)> report)
{
    struct Progress {
        int line = 0;
        int failedLine = 0;  // the last line that reported, so a line counts once
        int failures = 0;
    };
    // The form may keep the reporter after this function has returned, so the lambda shares
    // ownership of the record instead of referring to a local variable.
    auto progress = std::make_shared<Progress>();
    form.SetReporter([progress, report](const QString& message) {
        if (progress->failedLine != progress->line) {
            progress->failedLine = progress->line;
            ++progress->failures;
        }
        report(u"Zeile "_s + QString::number(progress->line) + u": "_s + message);
    });

    // Delay lines still reach the turtle through the window; only the waiting is left out.
    form.Turtle().SetDelayEnabled(false);
    for (const ScriptAction& action : actions) {
        // Set before Perform, because the reporter reads it for messages that arrive while the
        // action runs.
        progress->line = action.line;
        Perform(form, action);
    }
    return progress->failures;
}

// The turtle's numbers look the same under any locale, while the widget texts are copied just as
// the window shows them.
QString StateText(TForm1& form)
{
    const TTurtle& t = form.Turtle();
    QString s;
    s += u"X="_s + Number17(t.GetX()) + u'\n';
    s += u"Y="_s + Number17(t.GetY()) + u'\n';
    s += u"Heading="_s + Number17(t.GetHeading()) + u'\n';
    s += u"PenIsDown="_s + (t.IsPenDown() ? u'1' : u'0') + u'\n';
    s += u"Visible="_s + (t.IsVisible() ? u'1' : u'0') + u'\n';
    s += u"EditxStart="_s + form.EditxStart->text() + u'\n';
    s += u"EdityStart="_s + form.EdityStart->text() + u'\n';
    s += u"LabelTurtleWinkel="_s + form.LabelTurtleWinkel->text() + u'\n';
    s += u"LabelTurtleSichtbar="_s + form.LabelTurtleSichtbar->text() + u'\n';
    s += u"LabelTurtleStift="_s + form.LabelTurtleStift->text() + u'\n';
    s += u"EditEingabeText="_s + form.EditEingabeText->text() + u'\n';
    s += u"LabelMausPos="_s + form.LabelMausPos->text() + u'\n';
    return s;
}

// Up to the creation of the form a fault returns at once. After the run both outputs are still
// tried, and a failed one sets the status to 2 in place of 0 or 1; an unwritable PNG does not keep
// the state from being printed.
int RunRenderTool(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err)
{
    const QString program = u"quelmo-render"_s;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Führt ein Skript von Aktionen auf dem Quelmo-Fenster aus, ohne es zu zeigen, und "
        u"schreibt die Zeichenfläche als PNG und den Zustand des Fensters als Text.\n"
        u"Exit-Status: 0 ohne Fehler, 1 wenn eine Umwandlung fehlschlug, 2 bei einem "
        u"Skriptfehler oder einer Datei, die nicht gelesen oder geschrieben werden konnte."_s);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s},
                                        u"Zeigt diese Hilfe."_s);
    const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s},
                                           u"Zeigt die Version."_s);
    const QCommandLineOption pngOption(u"png"_s,
                                       u"Schreibt die Zeichenfläche (801 × 701) als PNG nach <datei>."_s,
                                       u"datei"_s);
    const QCommandLineOption stateOption(
        u"state"_s, u"Gibt nach dem Lauf den Zustand von Turtle und Fenster aus."_s);
    const QCommandLineOption localeOption(
        u"locale"_s,
        u"Gebietsschema der Zahlen, z. B. de_DE oder en_US (Vorgabe: das des Benutzers)."_s,
        u"name"_s);
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    parser.addOption(pngOption);
    parser.addOption(stateOption);
    parser.addOption(localeOption);
    parser.addPositionalArgument(u"SKRIPT"_s,
                                 u"Die Skriptdatei (UTF-8), oder - für die Standardeingabe."_s);

    // Returns the error status so that it serves both as an early return and, after the run, as
    // the new value of status.
    const auto fail = [&](const QString& message) {
        err << program << u": "_s << message << u'\n';
        err.flush();
        return kExitError;
    };
    const QString tryHelp = u" (siehe "_s + program + u" --help)"_s;

    // parse() hands errors back, whereas process() would print them and end the process itself.
    if (!parser.parse(arguments))
        return fail(parser.errorText() + tryHelp);
    if (parser.isSet(helpOption)) {
        // The parser's own headings are English and name the running binary; the tool speaks
        // German like the window and is always quelmo-render.
        QString help = parser.helpText();
        // Drops the parser's usage line but keeps its line break, so the German usage line printed
        // first is followed directly by the rest.
        help = help.mid(help.indexOf(u'\n'));
        help.replace(u"\nOptions:\n"_s, u"\nOptionen:\n"_s);
        help.replace(u"\nArguments:\n"_s, u"\nArgumente:\n"_s);
        out << u"Aufruf: "_s << program << u" [Optionen] SKRIPT"_s << help;
        out.flush();
        return kExitOk;
    }
    if (parser.isSet(versionOption)) {
        out << program << u' ' << QStringLiteral(QUELMO_VERSION) << u'\n';
        out.flush();
        return kExitOk;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty())
        return fail(u"kein Skript angegeben"_s + tryHelp);
    if (positional.size() > 1)
        return fail(u"nur ein Skript erwartet, angegeben: "_s + positional.join(u' ') + tryHelp);

    // Stays empty without --locale; the form then keeps the separator it starts with.
    std::optional<QChar> separator;
    if (parser.isSet(localeOption)) {
        const QString name = parser.value(localeOption);
        const QLocale locale(name);
        // QLocale falls back to the C locale for a name it does not know, so language C counts as
        // valid only when C or POSIX was asked for.
        if (locale.language() == QLocale::C && name != u"C" && name != u"POSIX")
            return fail(u"unbekanntes Gebietsschema „"_s + name + u"“"_s);
        separator = locale.decimalPoint().at(0);
    }

    // Read and check the whole script before the window exists.
    const QString scriptName = positional.first();
    QByteArray bytes;
    if (scriptName == u"-") {
        if (!ReadAllLimited(in, bytes))
            return fail(u"das Skript auf der Standardeingabe ist größer als 16 MiB"_s);
    } else {
        QFile file(scriptName);
        if (!file.open(QIODevice::ReadOnly))
            return fail(u"Skriptdatei „"_s + scriptName + u"“ kann nicht gelesen werden: "_s +
                        file.errorString());
        if (!ReadAllLimited(file, bytes))
            return fail(u"Skriptdatei „"_s + scriptName + u"“ ist größer als 16 MiB"_s);
        // ReadAllLimited takes a read error for the end of the file; without this check a script
        // cut short would be run.
        if (file.error() != QFileDevice::NoError)
            return fail(u"Skriptdatei „"_s + scriptName + u"“ kann nicht gelesen werden: "_s +
                        file.errorString());
    }
    const ScriptReadResult script = ReadScript(bytes);
    if (!script.Ok()) {
        for (const ScriptError& e : script.errors)
            err << e.Text() << u'\n';
        err << program << u": "_s << script.errors.size()
            << (script.errors.size() == 1 ? u" fehlerhafte Zeile"_s : u" fehlerhafte Zeilen"_s)
            << u", nichts ausgeführt"_s << u'\n';
        err.flush();
        return kExitError;
    }

    TForm1 form;
    // Has to come before RunScript, so that the first action already finds the chosen separator.
    if (separator)
        form.SetDecimalSeparator(*separator);
    const int failures = RunScript(form, script.actions, [&err](const QString& line) {
        err << line << u'\n';
        err.flush();
    });

    int status = failures > 0 ? kExitConversionFailed : kExitOk;
    if (parser.isSet(pngOption)) {
        const QString path = parser.value(pngOption);
        QString error;
        if (!WritePng(form.DrawingCanvas().Image(), path, error))
            status = fail(u"PNG-Datei „"_s + path + u"“ kann nicht geschrieben werden: "_s + error);
    }
    if (parser.isSet(stateOption)) {
        out << StateText(form);
        out.flush();
        // Write errors may show only when the buffer is flushed, so the stream is asked after
        // flush().
        if (out.status() != QTextStream::Ok)
            status = fail(u"der Zustand kann nicht ausgegeben werden"_s);
    }
    return status;
}
