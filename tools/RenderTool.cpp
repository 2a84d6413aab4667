/*
 * Runs a script or a turtle program on a Workbench and writes what was asked for: PNG, SVG, call
 * tree, the calls behind one pixel, or the state text. Options and source are checked first, and
 * the Workbench is created only when they pass. Recording must then be switched on before the run,
 * because the outputs are built afterwards from the drawing record and the CallRecord that the run
 * leaves behind. A script goes through RunScript, a program through RunProgram; both end in a
 * failure count that gives the first exit status, which later output errors can raise.
 */
#include "RenderTool.h"

#include "AtomicFile.h"
#include "CallRecord.h"
#include "CallTree.h"
#include "Canvas.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "ProgramRun.h"
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "SvgWriter.h"
#include "Workbench.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QTextStream>

#include <optional>

using namespace Qt::Literals::StringLiterals;

// Before the Workbench exists a fault returns at once; after the run the remaining outputs are
// still tried and a failed one only changes status. A program that fails while running gives 1,
// and if its PNG cannot be written either, the result is 2.
int RunRenderTool(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err)
{
    const QString program = u"quelmo-render"_s;

    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Führt ein Skript von Aktionen auf dem Quelmo-Fenster aus, ohne es zu zeigen, und "
        u"schreibt die Zeichenfläche als PNG oder SVG und den Zustand des Fensters als Text. "
        u"Eine Datei *.qprog ist ein Programm der Turtle-Sprache und läuft als eine Aktion.\n"
        u"Exit-Status: 0 ohne Fehler, 1 wenn eine Umwandlung oder ein Programm zur Laufzeit "
        u"fehlschlug, 2 bei einem Skript- oder Programmfehler vor dem Lauf oder einer Datei, die "
        u"nicht gelesen oder geschrieben werden konnte. Hinweise zu einem Programm (etwa eine "
        u"Prozedur, die nie aufgerufen wird) stehen als „Hinweis: …“ auf der Standardfehlerausgabe "
        u"und ändern den Exit-Status nicht."_s);
    const QCommandLineOption helpOption(QStringList{u"h"_s, u"help"_s},
                                        u"Zeigt diese Hilfe."_s);
    const QCommandLineOption versionOption(QStringList{u"v"_s, u"version"_s},
                                           u"Zeigt die Version."_s);
    const QCommandLineOption pngOption(u"png"_s,
                                       u"Schreibt die Zeichenfläche (801 × 701, mit --scale entsprechend mehr) "
                                       u"als PNG nach <datei>."_s,
                                       u"datei"_s);
    const QCommandLineOption svgOption(u"svg"_s,
                                       u"Schreibt die Zeichnung als Vektorgrafik (SVG, in den Maßen der "
                                       u"Zeichenfläche) nach <datei>."_s,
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
    parser.addOption(svgOption);
    parser.addOption(stateOption);
    parser.addOption(localeOption);
    const QCommandLineOption scaleOption(
        u"scale"_s,
        u"Zeichnet auf der Zeichenfläche, die das Fenster bei diesem Geräte-Pixelverhältnis hätte "
        u"(round(801·S) × round(701·S) Pixel, Ursprung in der Mitte), S von 0,5 bis 4 "
        u"(Vorgabe: 1)."_s,
        u"S"_s);
    parser.addOption(scaleOption);
    const QCommandLineOption callsOption(
        u"calls"_s,
        u"Nur für ein Programm: schreibt den Baum seiner Aufrufe nach <datei>, als JSON (*.json: jeder "
        u"Aufruf mit name, values, line und children) oder als Bild (*.svg)."_s,
        u"datei"_s);
    parser.addOption(callsOption);
    const QCommandLineOption whoOption(
        u"who"_s,
        u"Nur für ein Programm: --who X Y gibt die Kette der Aufrufe aus, die das Pixel (X, Y) der "
        u"Zeichenfläche gezeichnet haben, den äußersten zuerst; Exit-Status 1, wenn kein Strich es "
        u"bedeckt."_s,
        u"X Y"_s);
    parser.addOption(whoOption);
    const QCommandLineOption depthColoursOption(
        u"depth-colours"_s,
        u"Nur für ein Programm, mit --png oder --svg: schreibt die Zeichnung nach Tiefe gefärbt, jeden Strich "
        u"in der Farbe der Tiefe des Aufrufs, der ihn gezeichnet hat (wie „Nach Tiefe färben“ im Fenster); "
        u"die SVG-Datei mit einer Legende der Tiefen."_s);
    parser.addOption(depthColoursOption);
    parser.addPositionalArgument(u"SKRIPT"_s,
                                 u"Die Skriptdatei (UTF-8), ein Programm (*.qprog) oder - für die "
                                 u"Standardeingabe (ein Skript)."_s);

    // The returned kExitError is used as an early return before the run and assigned to status
    // after it.
    const auto fail = [&](const QString& message) {
        err << program << u": "_s << message << u'\n';
        err.flush();
        return kExitError;
    };
    const QString tryHelp = u" (siehe "_s + program + u" --help)"_s;

    // --who takes two values, X and Y: the second is joined to the first for the parser.
    QStringList words = arguments;
    // Starts behind the program name and needs two more words after --who. The words --who 3 4
    // a.qprog become --who, "3 4", a.qprog; left apart, the 4 would count as a second script.
    for (qsizetype i = 1; i + 2 < words.size(); ++i) {
        if (words[i] == u"--who"_s) {
            words[i + 1] += u' ' + words[i + 2];
            words.removeAt(i + 2);
        }
    }
    // parse() leaves the reaction to an error to this function; process() would print its own text
    // and exit.
    if (!parser.parse(words))
        return fail(parser.errorText() + tryHelp);
    // Help and version are answered before the positional arguments are looked at, so they work
    // without a script.
    if (parser.isSet(helpOption)) {
        // The parser's own headings are English and name the running binary; the tool speaks
        // German like the window and is always quelmo-render.
        QString help = parser.helpText();
        // Cuts the parser's usage line up to, but not including, its line break; the text then
        // follows the German usage line printed below.
        help = help.mid(help.indexOf(u'\n'));
        // The line breaks on both sides tie the match to a heading on a line of its own, so the
        // same word inside a description stays as it is.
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

    std::optional<QChar> separator;
    if (parser.isSet(localeOption)) {
        const QString name = parser.value(localeOption);
        const QLocale locale(name);
        // An unknown name makes QLocale fall back to C. Language C is therefore accepted only for
        // the names C and POSIX; otherwise a mistyped name would quietly choose a decimal point.
        if (locale.language() == QLocale::C && name != u"C" && name != u"POSIX")
            return fail(u"unbekanntes Gebietsschema „"_s + name + u"“"_s);
        separator = locale.decimalPoint().at(0);
    }

    std::optional<QPoint> who;
    if (parser.isSet(whoOption)) {
        // Takes apart the pair joined above. value() yields an empty string for a missing part,
        // which toInt refuses, so "3" alone ends in the error message rather than in an index out
        // of range.
        const QStringList xy = parser.value(whoOption).split(u' ');
        bool okX = false;
        bool okY = false;
        const int x = xy.value(0).toInt(&okX);
        const int y = xy.value(1).toInt(&okY);
        if (xy.size() != 2 || !okX || !okY)
            return fail(u"--who erwartet zwei ganze Zahlen X Y, nicht „"_s + parser.value(whoOption) + u"“"_s + tryHelp);
        who = QPoint(x, y);
    }

    double scale = 1;
    if (parser.isSet(scaleOption)) {
        // A number as a user of either locale may write it.
        const QString text = parser.value(scaleOption);
        bool ok = false;
        // Works on a copy because replace() changes the string in place and the message below
        // quotes the user's own text. "1,5" and "1.5" both give 1.5.
        scale = QString(text).replace(u',', u'.').toDouble(&ok);
        if (!ok || !(scale >= 0.5 && scale <= 4))
            return fail(u"ungültiges Pixelverhältnis „"_s + text + u"“ (erlaubt: 0,5 bis 4)"_s + tryHelp);
    }

    // Read and check the whole script before the workbench exists.
    const QString scriptName = positional.first();
    QByteArray bytes;
    if (scriptName == u"-") {
        if (!ReadAllLimited(in, bytes))
            return fail(u"das Skript auf der Standardeingabe ist größer als 16 MiB"_s);
        if (const std::optional<QString> notText = NotScriptText(bytes))
            return fail(u"das Skript auf der Standardeingabe "_s + *notText);
    }
    // The file name alone decides, in upper or lower case; standard input is always taken as a
    // script.
    const bool isProgram = scriptName != u"-" && scriptName.endsWith(u".qprog"_s, Qt::CaseInsensitive);
    const bool depthColours = parser.isSet(depthColoursOption);
    // These three options work from the record of a program's calls, which is not made for a
    // script.
    if ((parser.isSet(callsOption) || who || depthColours) && !isProgram)
        return fail(u"--calls, --who und --depth-colours gehen nur mit einem Programm (*.qprog)"_s + tryHelp);
    if (depthColours && !parser.isSet(pngOption) && !parser.isSet(svgOption))
        return fail(u"--depth-colours färbt das Bild von --png oder --svg; ohne sie gibt es keins"_s + tryHelp);
    // Refusing other endings here lets the writing step below take a path that is not *.json for
    // *.svg.
    if (parser.isSet(callsOption) && !parser.value(callsOption).endsWith(u".json"_s, Qt::CaseInsensitive) &&
        !parser.value(callsOption).endsWith(u".svg"_s, Qt::CaseInsensitive))
        return fail(u"--calls schreibt *.json oder *.svg, nicht „"_s + parser.value(callsOption) + u"“"_s + tryHelp);
    // A file is read after the option checks, so a wrong combination of options is reported
    // without opening it.
    if (scriptName != u"-") {
        if (const std::optional<QString> unread = ReadScriptFile(scriptName, bytes))
            return fail((isProgram ? u"Programmdatei „"_s : u"Skriptdatei „"_s) + scriptName + u"“ "_s + *unread);
    }
    // A program is checked whole before the window exists, like a script.
    const QString programSource = isProgram ? QString::fromUtf8(bytes) : QString();
    if (isProgram) {
        // The program is checked against the built-in figures and the known background names; the
        // run below gets the same source text.
        const CheckResult checked = CheckProgram(programSource, &BuiltInFigures(), BackgroundNames());
        // Hints keep nothing from running and change no exit status.
        const auto printWarnings = [&] {
            for (const QString& w : checked.warnings)
                err << u"Hinweis: "_s << w << u'\n';
            err.flush();
        };
        // Errors come first, then the hints, then the count. A program without errors still has
        // its hints printed, before any output of its own.
        if (!checked.Ok()) {
            for (const QString& e : checked.errors)
                err << e << u'\n';
            printWarnings();
            err << program << u": "_s << checked.errors.size() << u" Fehler im Programm, nichts ausgeführt"_s
                << u'\n';
            err.flush();
            return kExitError;
        }
        printWarnings();
    }
    // A program's bytes are not read as a script. Its default-constructed result has to count as
    // Ok, or the program would stop at the next check.
    const ScriptReadResult script = isProgram ? ScriptReadResult{} : ReadScript(bytes);
    if (!script.Ok()) {
        // The first errors; the reader only counts the faulty lines after them.
        for (const ScriptError& e : script.errors)
            err << e.Text() << u'\n';
        if (script.moreErrors > 0)
            err << u"… und "_s << script.moreErrors
                << (script.moreErrors == 1 ? u" weitere fehlerhafte Zeile"_s : u" weitere fehlerhafte Zeilen"_s)
                << u'\n';
        err << program << u": "_s << script.FaultyLines()
            << (script.FaultyLines() == 1 ? u" fehlerhafte Zeile"_s : u" fehlerhafte Zeilen"_s)
            << u", nichts ausgeführt"_s << u'\n';
        err.flush();
        return kExitError;
    }

    // The scale is fixed at construction; the separator, the program output and the recording are
    // set afterwards but before anything runs.
    Workbench core(scale);
    if (separator)
        core.SetDecimalSeparator(*separator);
    // What programs write with `schreibe` goes to standard output, a line at a time.
    core.SetProgramOutput([&out](const QString& line) {
        out << line << u'\n';
        out.flush();
    });
    // The drawing record costs 16 bytes a segment; only the SVG and the question which call
    // drew a pixel need it.
    core.DrawingCanvas().Record().SetRecording(parser.isSet(svgOption) || who || depthColours);
    // Stays null for a script and for a program run without one of the three call options; the
    // outputs below test it before use.
    std::unique_ptr<CallRecord> calls;
    // Differs from the recording condition in one option each way: a plain --svg needs the strokes
    // but not the calls, --calls the calls but not the strokes.
    const bool recordCalls = parser.isSet(callsOption) || who || depthColours;
    int failures = 0;
    if (isProgram) {
        // The program's own messages ("Zeile K: …") rather than the window's report of them.
        core.SetReporter([](const QString&) {});
        core.Turtle().SetDelayEnabled(false);
        const ProgramOutcome outcome = core.RunProgram(programSource, false, recordCalls ? &calls : nullptr);
        for (const QString& message : outcome.messages) {
            // Each message counts as one failure, so a single one is enough for exit status 1.
            err << message << u'\n';
            ++failures;
        }
        err.flush();
    } else {
        failures = RunScript(core, script.actions, [&err](const QString& line) {
            err << line << u'\n';
            err.flush();
        });
    }

    int status = failures > 0 ? kExitConversionFailed : kExitOk;
    if (parser.isSet(pngOption)) {
        const QString path = parser.value(pngOption);
        // Null when there is no call record or no picture could be made from it; the next test
        // turns that into an error. Without --depth-colours it is null as well, but then the
        // canvas image is written and this one is not looked at.
        const QImage coloured = depthColours && calls ? DepthPicture(*calls, core.DrawingCanvas()) : QImage();
        if (depthColours && coloured.isNull())
            status = fail(u"PNG-Datei „"_s + path + u"“ nicht geschrieben: Die Striche des Programms sind nicht "
                                                     u"bekannt (die Zeichnung war zu groß für ihre Aufzeichnung)."_s);
        else if (const std::optional<QString> failure =
                     WritePngAtomically(path, depthColours ? coloured : core.DrawingCanvas().Image()))
            status = fail(u"PNG-Datei „"_s + path + u"“ kann nicht geschrieben werden: "_s + *failure);
    }
    if (parser.isSet(svgOption)) {
        const QString path = parser.value(svgOption);
        const Canvas& canvas = core.DrawingCanvas();
        // An incomplete record would give a drawing with strokes missing, so no SVG is written and
        // the message points to PNG.
        if (!canvas.Record().Complete())
            status = fail(u"SVG-Datei „"_s + path + u"“ nicht geschrieben: Die Zeichnung ist zu detailreich für "
                                                     u"eine Vektordatei; bitte als PNG speichern."_s);
        else if (const QByteArray svg = depthColours ? (calls ? DepthSvg(*calls, canvas) : QByteArray())
                                                         : WriteSvg(canvas);
                 svg.isEmpty())
            status = fail(u"SVG-Datei „"_s + path + u"“ nicht geschrieben: Die Striche des Programms sind nicht "
                                                     u"bekannt (die Zeichnung war zu groß für ihre Aufzeichnung)."_s);
        else if (const std::optional<QString> failure = WriteBytesAtomically(path, svg))
            status = fail(u"SVG-Datei „"_s + path + u"“ kann nicht geschrieben werden: "_s + *failure);
    }
    if (parser.isSet(callsOption) && calls) {
        const QString path = parser.value(callsOption);
        // Anything else is *.svg, as the option check has already refused other endings.
        const bool json = path.endsWith(u".json"_s, Qt::CaseInsensitive);
        if (const std::optional<QString> failure =
                WriteBytesAtomically(path, json ? CallTreeJson(*calls) : CallTreeSvg(*calls)))
            status = fail(u"Aufrufbaum „"_s + path + u"“ kann nicht geschrieben werden: "_s + *failure);
    }
    if (who && calls) {
        const std::optional<std::uint32_t> call = CallAtPixel(*calls, core.DrawingCanvas(), who->x(), who->y());
        if (!call) {
            err << program << u": kein Strich des Programms bedeckt das Pixel ("_s << who->x() << u", "_s << who->y()
                << u")"_s << u'\n';
            // Nothing is printed to standard output in this case; the sentence goes to the error
            // stream.
            err.flush();
            // Raises a clean 0 to 1 but leaves a 2 from a failed picture or tree as it is.
            if (status == kExitOk)
                status = kExitConversionFailed;
        } else {
            // The procedure calls that led to it, outermost first; the main program where it
            // drew the stroke itself.
            const std::vector<std::uint32_t> chain = calls->Chain(*call);
            // The first entry is the main program. With three entries the loop starts at 1 and
            // prints the two procedure calls; with one entry it starts at 0 and prints the main
            // program itself.
            for (std::size_t k = chain.size() > 1 ? 1 : 0; k < chain.size(); ++k)
                out << calls->Text(chain[k]) << u'\n';
            out.flush();
        }
    }
    // Comes last, so on standard output the state follows the program's own lines and the chain of
    // calls.
    if (parser.isSet(stateOption)) {
        out << StateText(core);
        out.flush();
        // QTextStream keeps its error status until it is reset, so a failed write of earlier
        // program output is noticed here as well.
        if (out.status() != QTextStream::Ok)
            status = fail(u"der Zustand kann nicht ausgegeben werden"_s);
    }
    return status;
}
