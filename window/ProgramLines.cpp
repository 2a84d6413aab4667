/*
 * Builds program text along two paths. For a figure, a table row gives the call and the caption
 * gives the example's file name; the example's procedures are kept and a call with the field
 * values follows them, or a single `Beispiel` line stands in when that route fails. For a session,
 * the script's actions are walked once in order, and each drawing action becomes one chunk of text
 * on a stack. The last move and turn values, a pending random seed and the procedure names already
 * defined carry over from action to action, so the result depends on their order.
 */
#include "ProgramLines.h"

#include "FormState.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "ScriptCommands.h"
#include "ScriptReader.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The call that draws a recursive figure from its program, as the example runner calls the
// figure: {n} depth, {L} length, {W} angle.
struct FigureCall {
    // Also the source of the example's file name, so changing a caption here changes which file is
    // looked up.
    const char16_t* caption;
    const char16_t* call;
};

// Only the tree with `{W}` in its call takes the angle; for the other rows the angle appears just
// in the `Beispiel` comment line.
constexpr FigureCall kCalls[] = {
    {u"Koch-Kurve", u"koch {n} {L}"},
    {u"Hilbert-Kurve", u"hilbert {n} 1 {L}"},
    {u"Drachen-Kurve", u"drachen {n} 1 {L}"},
    {u"C-Kurve", u"ckurve {n} {L}"},
    {u"Binärbaum", u"TurnTo 90\nbaum {n} {W} {L}"},
    {u"Pythagorasbaum", u"pythagoras {n} {L}"},
    {u"Pfeilspitzenkurve", u"pfeil {n} 1 {L}"},
    {u"Zackenkurve", u"zacken {n} {L}"},
};

// "Binärbaum" → "binaerbaum".
QString FileBase(const QString& caption)
{
    // Lower case comes first, so that replacing the small umlauts also covers the capital ones.
    QString base = caption.toLower();
    base.replace(u"ä"_s, u"ae"_s).replace(u"ö"_s, u"oe"_s).replace(u"ü"_s, u"ue"_s).replace(u"ß"_s, u"ss"_s);
    base.replace(u' ', u'-');
    return base;
}

// A field's text as one value of a program line: a text with a space would be two values.
QString Value(const QString& text)
{
    // " 60 " becomes "60" and "50 + 10" becomes "(50 + 10)"; an empty field becomes "()", so the
    // values after it keep their places in the line.
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() || trimmed.contains(u' ') ? u"(%1)"_s.arg(trimmed) : trimmed;
}

}  // namespace

// Leaving the loop by `break` has the same effect as finding no row: the `Beispiel` line at the
// end is returned, so an unreadable example file still yields a program.
FigureProgram ProgramOfFigure(const QString& caption, const QString& depth, const QString& length,
                              const QString& angle, const QString& examplesFolder)
{
    const QString n = Value(depth);
    const QString L = Value(length);
    const QString W = Value(angle);
    const QString beispiel = u"Beispiel "_s + caption + u' ' + n + u' ' + L + u' ' + W;
    for (const FigureCall& figure : kCalls) {
        // The caption may be text typed into the list, so its case does not matter.
        if (caption.compare(QString::fromUtf16(figure.caption), Qt::CaseInsensitive) != 0)
            continue;
        const QString name = FileBase(QString::fromUtf16(figure.caption)) + u".qprog"_s;
        QFile file(QDir(examplesFolder).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            break;
        // The procedures as the example writes them, then the call for the fields' values.
        QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        qsizetype last = -1;
        for (qsizetype i = 0; i < lines.size(); ++i)
            if (lines[i].trimmed().compare(u"ende"_s, Qt::CaseInsensitive) == 0 && !lines[i].startsWith(u' '))
                last = i;
        if (last < 0)
            break;
        lines = lines.mid(0, last + 1);
        // The example's own heading quotes its own values, which would no longer match the call
        // appended below.
        for (QString& line : lines)
            if (line.startsWith(u"# Zeichnet dasselbe wie"_s))
                line = u"# Zeichnet dasselbe wie \"%1\"."_s.arg(beispiel);
        // Depth 5, angle 30 and length 100 turn the Binärbaum row into "TurnTo 90" and "baum 5 30
        // 100".
        QString call = QString::fromUtf16(figure.call);
        call.replace(u"{n}"_s, n).replace(u"{L}"_s, L).replace(u"{W}"_s, W);
        return {name, lines.join(u'\n') + u"\n\n"_s + call + u'\n'};
    }
    // Both texts go into one `arg` call, so a "%2" inside the caption is not taken for a
    // placeholder.
    return {FileBase(caption) + u".qprog"_s,
            u"# Die Figur \"%1\" des Hauptfensters mit Tiefe, Länge und Winkel aus seinen Feldern.\n%2\n"_s.arg(caption,
                                                                                                          beispiel)};
}

FigureProgram ProgramOfFigure(const FormState& form, const QString& examplesFolder)
{
    return ProgramOfFigure(form.List(ScriptControl::ExampleList).text, form.Field(ScriptControl::DepthField),
                           form.Field(ScriptControl::LengthField), form.Field(ScriptControl::AngleField), examplesFolder);
}

// Returns an empty string when the script cannot be read or when nothing in it counts as drawing.
QString SessionAsProgram(const QString& sessionScript)
{
    const ScriptReadResult script = ReadScript(sessionScript.toUtf8());
    if (!script.Ok())
        return QString();
    // Each action's lines, as a stack that undo takes from and redo puts back.
    std::vector<QString> done;
    std::vector<QString> undone;
    // Raw field texts for `Repeat`, kept current by Move, Turn, TurnTo and Feld lines: after Move
    // 50 and Turn 90, a Repeat of 4 becomes a block with Move 50 and Turn 90.
    QString moveField = u"0"_s;
    QString turnField = u"0"_s;
    bool drawing = false;
    QSet<QString> procedures;  // defined by the runs taken over, case-folded
    QString seed;  // the random start value of the next run, from a `Zufallsstart` line
    const QString moveName = FieldName(ScriptControl::MoveField);
    const QString turnName = FieldName(ScriptControl::TurnField);
    for (const ScriptAction& action : script.actions) {
        const QString a = action.args.value(0);
        const QString b = action.args.value(1);
        QString lines;
        switch (action.command) {
        case ScriptCommand::Move:
            moveField = a;
            lines = u"Move "_s + Value(a);
            break;
        case ScriptCommand::Turn:
            turnField = a;
            lines = u"Turn "_s + Value(a);
            break;
        case ScriptCommand::TurnTo:
            turnField = a;
            lines = u"TurnTo "_s + Value(a);
            break;
        case ScriptCommand::Repeat:
            lines = u"wiederhole %1\n  Move %2\n  Turn %3\nende"_s.arg(Value(a), Value(moveField), Value(turnField));
            break;
        case ScriptCommand::MoveTo:
            lines = u"MoveTo "_s + Value(a) + u' ' + Value(b);
            break;
        case ScriptCommand::Towards:
            lines = u"Towards "_s + Value(a) + u' ' + Value(b);
            break;
        case ScriptCommand::PenUp:
            lines = u"PenUp"_s;
            break;
        case ScriptCommand::PenDown:
            lines = u"PenDown"_s;
            break;
        case ScriptCommand::Home:
            lines = u"Home"_s;
            break;
        case ScriptCommand::Kreis:
            lines = u"Kreis "_s + Value(a) + (action.filled ? u" gefüllt"_s : QString());
            break;
        case ScriptCommand::Text:
            // The text goes in as it is: brackets from `Value` would become part of what is
            // written.
            lines = u"Text "_s + a;
            break;
        case ScriptCommand::Beispiel:
            lines = u"Beispiel "_s + a + u' ' + Value(b) + u' ' + Value(action.args.value(2)) + u' ' +
                    Value(action.args.value(3));
            break;
        case ScriptCommand::Startpunkt:
            // The comment line is stacked like any action, so a following undo removes it and not
            // the action before it.
            lines = u"# Startpunkt %1 %2 (im Hauptfenster gesetzt)"_s.arg(a, b);
            break;
        case ScriptCommand::Maus:
            lines = u"# Mausklick auf %1 %2 (setzt den Startpunkt im Hauptfenster)"_s.arg(a, b);
            break;
        case ScriptCommand::Loeschen:
            lines = u"Löschen"_s;
            break;
        case ScriptCommand::Hintergrund:
            lines = u"Hintergrund "_s + a;
            break;
        case ScriptCommand::Zeigen:
            lines = u"Zeigen"_s;
            break;
        case ScriptCommand::Verbergen:
            lines = u"Verbergen"_s;
            break;
        case ScriptCommand::Programm:
        case ScriptCommand::ProgrammNeu: {
            // A run's program as it ran. Its procedures join the others'; a run that would
            // define a procedure again stays as comment lines, with the reason.
            const CheckResult checked = CheckProgram(a, &BuiltInFigures());
            QStringList clashes;
            // Entry 0 is skipped here and in the loop below, so its name is neither compared nor
            // recorded.
            for (std::size_t i = 1; i < checked.program.procedures.size(); ++i) {
                const QString& name = checked.program.procedures[i].name;
                if (procedures.contains(name.toCaseFolded()))
                    clashes << u"»"_s + name + u"«"_s;
            }
            // One final line break is dropped because the closing loop adds one to each chunk; in
            // a commented-out run it would also leave an empty "# " line.
            QString source = a;
            if (source.endsWith(u'\n'))
                source.chop(1);
            if (!clashes.isEmpty()) {
                lines = u"# Dieser Programmlauf ist nicht übernommen, weil er %1 noch einmal festlegt:\n# "_s.arg(
                            clashes.join(u", "_s)) +
                        source.split(u'\n').join(u"\n# "_s);
                break;
            }
            // Names are recorded only for a run that is taken over, so a refused run blocks no
            // later one.
            for (std::size_t i = 1; i < checked.program.procedures.size(); ++i)
                procedures.insert(checked.program.procedures[i].name.toCaseFolded());
            lines = action.command == ScriptCommand::ProgrammNeu
                        ? u"# Programmlauf auf gelöschter Zeichnung (die Turtle zuerst in die Mitte)\nPenUp\nHome\nPenDown\n"_s
                        : u"# Programmlauf\n"_s;
            // The run's random numbers as they were drawn.
            if (!seed.isEmpty())
                lines += u"zufallsstart "_s + seed + u'\n';
            // A seed serves one run; a later run without its own `Zufallsstart` gets no such line.
            seed.clear();
            lines += source;
            break;
        }
        case ScriptCommand::Zufallsstart:
            seed = a;
            // Skips the code after the switch: a seed or a field value is no stack entry and must
            // not clear what can be redone.
            continue;
        case ScriptCommand::Feld:
            if (a == moveName)
                moveField = b;
            else if (a == turnName)
                turnField = b;
            continue;
        case ScriptCommand::Rueckgaengig:
            // An undo with nothing left is ignored. After actions A and B, two undos and one redo
            // leave A.
            if (!done.empty()) {
                undone.push_back(done.back());
                done.pop_back();
            }
            continue;
        case ScriptCommand::Wiederherstellen:
            if (!undone.empty()) {
                done.push_back(undone.back());
                undone.pop_back();
            }
            continue;
        default:
            continue;
        }
        // Program runs begin with a comment line too, so they are named here to count as drawing,
        // even one kept only as comments.
        if (!lines.startsWith(u'#') || action.command == ScriptCommand::Programm ||
            action.command == ScriptCommand::ProgrammNeu)
            drawing = true;
        done.push_back(lines);
        // A new action ends the chance to redo, so a later redo line cannot bring back an undone
        // chunk.
        undone.clear();
    }
    if (!drawing)
        return QString();
    QString text;
    for (const QString& lines : done)
        text += lines + u'\n';
    return text;
}
