// Programs on the window and in quelmo-render: a run is one action (one undo step, one session
// line that replays to the same picture and state, also when Esc stopped it, even in a loop
// that never draws); quelmo-render runs a .qprog file with its exit statuses, and the figures
// written as programs render to exactly the pixels of the window's Beispiel.
#include "ProgramRun.h"
#include "FormWidgets.h"
#include "QuelmoU.h"
#include "RenderInProcess.h"
#include "RenderTool.h"
#include "ScriptPlayer.h"
#include "ScriptRunner.h"

#include "Canvas.h"
#include "History.h"
#include "FormState.h"
#include "UCTurtleK.h"
#include "Program.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Example(const QString& name)
{
    QFile file(QStringLiteral(QUELMO_SOURCE_DIR "/examples/programme/") + name);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return QString::fromUtf8(file.readAll());
}

class ProgramWindowTest : public ShownWindowTest {
protected:
    void ExpectReplayIsTheSame()
    {
        const QString script = form->SessionScript();
        const Rendered replay = RenderFile(script, u"sitzung.quelmo"_s, {u"--locale"_s, u"de_DE"_s});
        EXPECT_TRUE(replay.image == form->DrawingCanvas().Image().convertToFormat(QImage::Format_RGB32))
            << script.toStdString();
        EXPECT_EQ(replay.state, StateText(form->Core())) << script.toStdString();
    }

    void PressEscapeSoon()
    {
        QTimer::singleShot(40, form.get(), [this] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(form.get(), &press);
        });
    }

};

TEST_F(ProgramWindowTest, ARunIsOneUndoStepAndOneSessionLineThatReplays)
{
    const QImage blank = form->DrawingCanvas().Image();
    Control<QLineEdit>(*form, "EditMove")->setText(u"40"_s);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonMove"), Qt::LeftButton);
    const QImage afterMove = form->DrawingCanvas().Image();
    const QString source = Example(u"bunter-baum.qprog"_s);
    EXPECT_EQ(form->RunProgram(source).kind, ProgramOutcome::Kind::Finished);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(form->DrawingCanvas().Image(), afterMove);
    // The fields show where the program left the turtle.
    EXPECT_EQ(Control<QLineEdit>(*form, "EditxStart")->text(), QString::number(std::lround(form->Turtle().GetX()) - form->Turtle().OriginX()));

    const QString script = form->SessionScript();
    EXPECT_TRUE(script.contains(u"\nProgramm: \"# Bunter Baum"_s)) << script.toStdString();
    EXPECT_EQ(script.count(u"\nProgramm"_s), 1);
    ExpectReplayIsTheSame();

    form->Undo();
    EXPECT_EQ(form->DrawingCanvas().Image(), afterMove);
    form->Undo();
    EXPECT_EQ(form->DrawingCanvas().Image(), blank);
}

TEST_F(ProgramWindowTest, FaultyProgramsReportTheirLinesAndDrawNothing)
{
    const QImage blank = form->DrawingCanvas().Image();
    EXPECT_EQ(form->RunProgram(u"Move 10\nTrun 5\n"_s).kind, ProgramOutcome::Kind::CheckFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Programm, Zeile 2, Spalte 1: Unbekannter Befehl »Trun«"_s)) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(u"Das Programm enthält Fehler und wurde nicht ausgeführt."_s));
    EXPECT_EQ(form->DrawingCanvas().Image(), blank);

    messages.clear();
    EXPECT_EQ(form->RunProgram(u"Move 10\nMove 1/0\n"_s).kind, ProgramOutcome::Kind::RunFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(u"Programm, Zeile 2: Division durch null."_s));
    EXPECT_NE(form->DrawingCanvas().Image(), blank);
    ExpectReplayIsTheSame();
}

// Esc stops a program that draws and one that never draws; the session's replay stops at the
// same point and ends (a replay that ignored the stop would loop for ever).
TEST_F(ProgramWindowTest, AStoppedProgramReplaysToTheSamePoint)
{
    PressEscapeSoon();
    EXPECT_EQ(form->RunProgram(u"wiederhole 100000000\n  Move 3\n  Turn 1\nende\n"_s).kind,
              ProgramOutcome::Kind::Stopped);
    PressEscapeSoon();
    EXPECT_EQ(form->RunProgram(u"Move 50\nsolange 1 = 1\n  setze x = 1\nende\n"_s).kind, ProgramOutcome::Kind::Stopped);
    form->RunProgram(u"Turn 45\nMove 20\n"_s);
    const QString script = form->SessionScript();
    const QRegularExpression stopped(u"\nAbbruch \\d+\nProgramm: \"wiederhole.*\nAbbruch \\d+\nProgramm: \"Move 50"_s);
    EXPECT_TRUE(stopped.match(script).hasMatch()) << script.toStdString();
    ExpectReplayIsTheSame();
}

// A run that draws random numbers without `zufallsstart` is recorded with the start value it
// drew, before its line (and before the `Abbruch` of a stopped run): the replay draws the same.
TEST_F(ProgramWindowTest, RandomRunsReplayWithTheirStartValues)
{
    const QString wander = u"wiederhole 40\n  Move zufall(5; 40)\n  Turn zufall(-120; 120)\nende\n"_s;
    form->RunProgram(wander);
    const QImage first = form->DrawingCanvas().Image();
    form->RunProgram(wander);
    EXPECT_NE(form->DrawingCanvas().Image(), first);  // a fresh start value each run
    PressEscapeSoon();
    EXPECT_EQ(form->RunProgram(u"wiederhole 100000000\n  Move zufall(1; 3)\n  Turn 91\nende\n"_s).kind,
              ProgramOutcome::Kind::Stopped);
    form->RunProgram(u"zufallsstart 3\nMove zufall(1; 9)\n"_s);  // recorded too: its own comes after
    form->RunProgram(u"Move 5\n"_s);                               // draws no random numbers
    const QString script = form->SessionScript();
    EXPECT_EQ(script.count(u"\nZufallsstart "_s), 4) << script.toStdString();
    const QRegularExpression stopped(u"\nZufallsstart \\d+\nAbbruch \\d+\nProgramm: \"wiederhole 100000000"_s);
    EXPECT_TRUE(stopped.match(script).hasMatch()) << script.toStdString();
    ExpectReplayIsTheSame();
}

// A program file opened in the window (Ctrl+O, a drop, the command line) runs as a program.
TEST_F(ProgramWindowTest, AnOpenedProgramFileRuns)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"quadrat.QPROG"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xEF\xBB\xBFwiederhole 4\n  Move 30\n  Turn 90\nende\n");
    file.close();
    form->Player().PlayFile(path);
    // The program runs once the event that opened it was handled: a few turns of the event loop,
    // counted, not timed.
    for (int turn = 0; turn < 10 && form->Turtle().MoveCount() == 0; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(form->Turtle().MoveCount(), 4u);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(form->SessionScript().contains(u"\nProgramm: \"wiederhole 4\\n"_s)) << form->SessionScript().toStdString();
}

// Löschen, Hintergrund, Zeigen and Verbergen change the form as its controls do, inside the
// run's one action; one undo puts back the picture, the background list, the turtle box and the
// turtle exactly, redo brings the run's end back, and the session replays to the same picture
// and state. The buttons after the run draw with the thin pen and the 10 pt blue text again.
TEST_F(ProgramWindowTest, WindowStatementsAreOneUndoStepWithTheFormAndReplay)
{
    const auto backgroundList = [this] { return Control<QComboBox>(*form, "ComboBoxBgFarben"); };
    const auto turtleBox = [this] { return Control<QCheckBox>(*form, "CheckBoxZeigeTurtle"); };
    Control<QLineEdit>(*form, "EditMove")->setText(u"40"_s);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonMove"), Qt::LeftButton);
    const QImage before = form->DrawingCanvas().Image();
    const TurtleState turtleBefore = form->Turtle().State();
    const QString stateBefore = StateText(form->Core());
    ASSERT_EQ(backgroundList()->currentIndex(), 0);
    ASSERT_FALSE(turtleBox()->isChecked());

    const QString source = u"Move 30\nLöschen\nHintergrund AQUA\nZeigen\nStiftbreite 5\nMove 100\nTextgröße 24\n"
                           u"Textfarbe rot\nText Hallo\nVerbergen\nZeigen\n"_s;
    ASSERT_EQ(form->RunProgram(source).kind, ProgramOutcome::Kind::Finished) << messages.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty());
    const Canvas& canvas = form->DrawingCanvas();
    EXPECT_EQ(canvas.Pixel(10, 10), clAqua);
    const int x = form->Turtle().OriginX() + 120;  // on the wide line, clear of the thin one the run cleared
    int black = 0;
    for (int y = 0; y < canvas.Height(); ++y)
        black += canvas.Pixel(x, y) == clBlack;
    EXPECT_EQ(black, 5);
    EXPECT_EQ(form->Core().Form().List(ScriptControl::BackgroundList).index, 1);
    EXPECT_EQ(backgroundList()->currentText(), u"aqua"_s);
    EXPECT_TRUE(turtleBox()->isChecked());
    EXPECT_TRUE(form->Turtle().IsVisible());
    EXPECT_TRUE(StateText(form->Core()).contains(u"LabelTurtleSichtbar=Turtle ist sichtbar\n"_s));
    EXPECT_EQ(form->Turtle().GetPenWidth(), 1);
    EXPECT_EQ(form->Turtle().GetTextSize(), TTurtle::kDefaultTextSize);
    const QString script = form->SessionScript();
    EXPECT_EQ(script.count(u"\nProgramm"_s), 1) << script.toStdString();
    ExpectReplayIsTheSame();
    const QImage after = canvas.Image();

    form->Undo();
    EXPECT_TRUE(canvas.Image() == before);
    EXPECT_TRUE(form->Turtle().State().SameAs(turtleBefore));
    EXPECT_EQ(StateText(form->Core()), stateBefore);
    EXPECT_EQ(form->Core().Form().List(ScriptControl::BackgroundList).index, 0);
    EXPECT_EQ(backgroundList()->currentText(), u"weiß"_s);
    EXPECT_FALSE(turtleBox()->isChecked());
    form->Redo();
    EXPECT_TRUE(canvas.Image() == after);
    EXPECT_EQ(backgroundList()->currentText(), u"aqua"_s);
    EXPECT_TRUE(turtleBox()->isChecked());

    // A button after the run draws one pixel wide (a line up from where the text left the turtle).
    turtleBox()->click();
    Control<QLineEdit>(*form, "EditMove")->setText(u"50"_s);
    Control<QLineEdit>(*form, "EditTurn")->setText(u"90"_s);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonTurn"), Qt::LeftButton);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonMove"), Qt::LeftButton);
    int wide = 0;
    const int y = form->Turtle().OriginY() - 25;
    for (int column = 0; column < canvas.Width(); ++column)
        wide += canvas.Pixel(column, y) == clBlack;
    EXPECT_EQ(wide, 1);
}

// A background the list does not offer is an error before the run, naming the choices.
TEST_F(ProgramWindowTest, AnUnknownBackgroundIsACheckError)
{
    const QImage blank = form->DrawingCanvas().Image();
    EXPECT_EQ(form->RunProgram(u"Move 10\nHintergrund blau\n"_s).kind, ProgramOutcome::Kind::CheckFailed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(
        u"Programm, Zeile 2, Spalte 13: Unbekannte Hintergrundfarbe »blau«; möglich sind weiß, aqua, gelb, lindgrün.\n"_s))
        << messages[0].toStdString();
    EXPECT_EQ(form->DrawingCanvas().Image(), blank);
}

TEST(ProgramRender, RunsAProgramFileWithItsExitStatuses)
{
    const Rendered faulty = RenderFile(u"Move 10\nkoch 3\nwenn 1\n"_s, u"fehler.qprog"_s);
    EXPECT_EQ(faulty.status, kExitError);
    EXPECT_TRUE(faulty.err.startsWith(u"Zeile 2, Spalte 1: Unbekannter Befehl »koch«.\nZeile 3, Spalte 1: »wenn« ohne »ende«.\n"_s))
        << faulty.err.toStdString();
    EXPECT_TRUE(faulty.image.isNull());  // nothing written

    const Rendered endless = RenderFile(u"lerne f n\n  Move 1\n  f n+1\nende\nf 0\n"_s, u"endlos.qprog"_s);
    EXPECT_EQ(endless.status, kExitConversionFailed);
    EXPECT_EQ(endless.err, u"Zeile 3: Rekursion zu tief: »f« ist 10 000 Aufrufe tief. Fehlt eine Abbruchbedingung?\n"_s);
    EXPECT_TRUE(endless.state.startsWith(u"X=10400\n"_s)) << endless.state.toStdString();

    // In a script, a program is one line among the others.
    const Rendered script = RenderFile(u"Move 10\nProgramm: \"wiederhole 4\\n  Move 50\\n  Turn 90\\nende\"\nTurn 5\n"_s,
                                   u"skript.quelmo"_s);
    EXPECT_EQ(script.status, kExitOk) << script.err.toStdString();
    EXPECT_TRUE(script.state.contains(u"LabelTurtleWinkel=Turtlewinkel = 5 °\n"_s)) << script.state.toStdString();
}

// What the lesson words show outside: schreibe on standard output, a für loop drawing what its
// unrolled lines draw, the same picture from the same zufallsstart and another from another.
TEST(ProgramRender, LessonWordsShowTheirEffectOutside)
{
    const Rendered fak = RenderFile(u"lerne fak n\n  wenn n <= 1\n    rückgabe 1\n  ende\n  rückgabe n * fak(n - 1)\nende\n"
                                    u"schreibe \"5! =\" fak(5)\n"_s,
                                    u"fakultaet.qprog"_s);
    EXPECT_EQ(fak.status, kExitOk) << fak.err.toStdString();
    EXPECT_TRUE(fak.state.startsWith(u"5! = 120\n"_s)) << fak.state.toStdString();

    const Rendered loop = RenderFile(u"für i von 1 bis 4\n  Move i*20\n  Turn 90\nende\n"_s, u"schleife.qprog"_s);
    const Rendered unrolled =
        RenderFile(u"Move 20\nTurn 90\nMove 40\nTurn 90\nMove 60\nTurn 90\nMove 80\nTurn 90\n"_s, u"zeilen.qprog"_s);
    EXPECT_EQ(loop.status, kExitOk) << loop.err.toStdString();
    EXPECT_TRUE(loop.image == unrolled.image);
    EXPECT_EQ(loop.state, unrolled.state);

    const QString chance = u"wiederhole 30\n  Move zufall(10; 60)\n  Turn zufall(60; 170)\nende\n"_s;
    const Rendered seven = RenderFile(u"zufallsstart 7\n"_s + chance, u"zufall.qprog"_s);
    const Rendered sevenAgain = RenderFile(u"zufallsstart 7\n"_s + chance, u"zufall.qprog"_s);
    const Rendered eight = RenderFile(u"zufallsstart 8\n"_s + chance, u"zufall.qprog"_s);
    EXPECT_TRUE(seven.image == sevenAgain.image);
    EXPECT_FALSE(seven.image == eight.image);

    // A Text line of quoted texts and values draws them joined; one written as before draws its
    // rest as it stands.
    const Rendered joined = RenderFile(u"setze n = 4\nText \"n =\" n + 1\n"_s, u"text.qprog"_s);
    const Rendered plain = RenderFile(u"Text n = 5\n"_s, u"text.qprog"_s);
    EXPECT_TRUE(joined.image == plain.image);
    const Rendered literal = RenderFile(u"Text \"n =\" nn\n"_s, u"text.qprog"_s);
    EXPECT_EQ(literal.status, kExitOk);
    EXPECT_TRUE(literal.err.startsWith(u"Hinweis: Zeile 1, Spalte 12: »Text« schreibt diese Zeile wörtlich hin, weil sie "
                                       u"sich nicht als Texte und Werte lesen lässt: Unbekannter Name »nn«"_s))
        << literal.err.toStdString();
    EXPECT_FALSE(literal.image == plain.image);
}

// A word of another turtle language is refused with ours named; hints go to standard error
// beside the run and change neither the drawing nor the exit status.
TEST(ProgramRender, NamesOurWordsAndPrintsHintsWithoutChangingTheStatus)
{
    const struct {
        const char* source;
        const char* word;
    } kTheirs[] = {{"fd 10\n", "»Move«, z. B. »Move 10«"}, {"repeat 4\n", "»wiederhole«, z. B. »wiederhole 4«"}};
    for (const auto& c : kTheirs) {
        SCOPED_TRACE(c.source);
        const Rendered refused = RenderFile(QString::fromUtf8(c.source), u"logo.qprog"_s);
        EXPECT_EQ(refused.status, kExitError);
        EXPECT_TRUE(refused.err.startsWith(u"Zeile 1, Spalte 1: Unbekannter Befehl"_s)) << refused.err.toStdString();
        EXPECT_TRUE(refused.err.contains(QString::fromUtf8(c.word))) << refused.err.toStdString();
        EXPECT_TRUE(refused.image.isNull());
    }

    // The last `ende` closed the procedure: nothing runs, and the hint says why.
    const Rendered empty = RenderFile(u"lerne quadrat l\n  wiederhole 4\n    Move l\n    Turn 90\n  ende\nende\n"_s,
                                      u"leer.qprog"_s);
    EXPECT_EQ(empty.status, kExitOk);
    EXPECT_TRUE(empty.err.startsWith(u"Hinweis: Zeile 1, Spalte 7: »quadrat« wird nie aufgerufen, und das Hauptprogramm "
                                     u"ist leer"_s))
        << empty.err.toStdString();
    EXPECT_EQ(empty.err.count(u'\n'), 1);

    // Hints and a drawing: the same picture as without the unused procedure.
    const QString drawing = u"Move 50\nwiederhole -1\n  Move 5\nende\n"_s;
    const Rendered plain = RenderFile(u"Move 50\n"_s, u"ohne.qprog"_s);
    const Rendered hinted = RenderFile(u"lerne nie\nende\n"_s + drawing, u"mit.qprog"_s);
    EXPECT_EQ(hinted.status, kExitOk);
    EXPECT_EQ(hinted.err, u"Hinweis: Zeile 1, Spalte 7: »nie« wird nie aufgerufen.\n"
                          u"Hinweis: Zeile 4, Spalte 12: »wiederhole« mit der Anzahl -1 wiederholt den Block kein Mal.\n"_s);
    EXPECT_TRUE(hinted.image == plain.image);
    EXPECT_EQ(hinted.state, plain.state);

    // A run-time error keeps its status with hints beside it.
    const Rendered failing = RenderFile(u"lerne nie\nende\nMove 1 / 0\n"_s, u"fehler.qprog"_s);
    EXPECT_EQ(failing.status, kExitConversionFailed);
    EXPECT_TRUE(failing.err.startsWith(u"Hinweis: Zeile 1, Spalte 7: »nie« wird nie aufgerufen.\nZeile 3: "_s))
        << failing.err.toStdString();
}

// Arguments bound in the call's order from variables in another order, and `mod` with a zero
// remainder and a negative divisor, seen from outside: the turtle's end.
TEST(ProgramRender, ArgumentsAndModEndWhereTheyShould)
{
    const Rendered run = RenderFile(u"lerne f a b\n  Move a\n  Turn b\nende\nsetze x = 10\nsetze y = 90\nf y x\n"
                                    u"setze m = 6 mod -3\nMove 100 + m\n"_s,
                                    u"argumente.qprog"_s);
    ASSERT_EQ(run.status, kExitOk) << run.err.toStdString();
    EXPECT_TRUE(run.state.startsWith(u"X=588.48077530122077\n"_s)) << run.state.toStdString();
    EXPECT_TRUE(run.state.contains(u"Heading=10\n"_s)) << run.state.toStdString();
}

// A program of exactly 1 MiB runs; one byte more is refused before anything runs (exit 2), and
// so is a long program of many unknown lines. A program file that cannot be read is called one.
TEST(ProgramRender, SizeLimitAndManyErrorsAreRefusedBeforeTheRun)
{
    const QString head = u"Move 10\n#"_s;
    const QString exact = head + QString(kMaxProgramBytes - head.size(), u'#');
    const Rendered fits = RenderFile(exact, u"genau.qprog"_s);
    EXPECT_EQ(fits.status, kExitOk) << fits.err.left(200).toStdString();
    EXPECT_TRUE(fits.state.startsWith(u"X=410\n"_s)) << fits.state.toStdString();
    const Rendered over = RenderFile(exact + u'#', u"zulang.qprog"_s);
    EXPECT_EQ(over.status, kExitError);
    EXPECT_TRUE(over.err.startsWith(u"Zeile 1, Spalte 1: Das Programm ist länger als 1 MiB.\n"_s)) << over.err.toStdString();

    QString many;
    for (int i = 0; i < 2000; ++i)
        many += u"lerne prozedur%1 a\n  Move a\nende\n"_s.arg(i);
    for (int i = 0; i < 20000; ++i)
        many += u"unbekannt%1 5\n"_s.arg(i);
    const Rendered refused = RenderFile(many, u"viele.qprog"_s);
    EXPECT_EQ(refused.status, kExitError);
    EXPECT_TRUE(refused.err.contains(u"20000 Fehler im Programm, nichts ausgeführt"_s)) << refused.err.right(200).toStdString();

    QTemporaryDir dir;
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    QString out, errText;
    QTextStream outStream(&out), errStream(&errText);
    const QString missing = dir.filePath(u"fehlt.qprog"_s);
    EXPECT_EQ(RunRenderTool({u"quelmo-render"_s, missing}, in, outStream, errStream), kExitError);
    errStream.flush();
    EXPECT_TRUE(errText.contains(u"Programmdatei „"_s + missing + u"“"_s)) << errText.toStdString();
}

// quelmo-render runs the window's statements on its own form: the background chosen, the
// turtle shown, the wide line drawn; an unknown background is refused before anything runs.
TEST(ProgramRender, WindowStatementsRenderAsInTheWindow)
{
    const QString source = u"Hintergrund gelb\nStiftbreite 5\nMove 200\nZeigen\n"_s;
    const Rendered program = RenderFile(source, u"fenster.qprog"_s);
    ASSERT_EQ(program.status, kExitOk) << program.err.toStdString();
    EXPECT_EQ(program.image.pixel(10, 10), qRgb(255, 255, 0));
    EXPECT_TRUE(program.state.contains(u"Visible=1\n"_s)) << program.state.toStdString();
    int black = 0;
    for (int y = 0; y < program.image.height(); ++y)
        black += program.image.pixel(500, y) == qRgb(0, 0, 0);
    EXPECT_EQ(black, 5);
    // The same in a script's Programm line, and in the window.
    const Rendered script = RenderFile(u"Programm: \"Hintergrund gelb\\nStiftbreite 5\\nMove 200\\nZeigen\"\n"_s,
                                       u"fenster.quelmo"_s);
    ASSERT_EQ(script.status, kExitOk) << script.err.toStdString();
    EXPECT_TRUE(script.image == program.image);
    EXPECT_EQ(script.state, program.state);

    const Rendered unknown = RenderFile(u"Move 10\nHintergrund rot\n"_s, u"rot.qprog"_s);
    EXPECT_EQ(unknown.status, kExitError);
    EXPECT_TRUE(unknown.err.startsWith(u"Zeile 2, Spalte 13: Unbekannte Hintergrundfarbe »rot«; möglich sind weiß, aqua, gelb, lindgrün.\n"_s))
        << unknown.err.toStdString();
    EXPECT_TRUE(unknown.image.isNull());
}

// Each turtle statement does on the turtle what its button does: the same lines as a script
// of button presses and as a program give the same pixels and turtle.
TEST(ProgramRender, StatementsDoWhatTheirButtonsDo)
{
    const char* const kLines =
        "PenUp\nMoveTo 10,4 -20,6\nPenDown\nKreis 30 gefüllt\nMove 55,5\nKreis 12\nTurn 33\nMove -20\n"
        "Text Hallo Welt # kein Kommentar\nTowards -100 50\nMove 40\nTurnTo 200\nMove 30\nHome\nMove 7\n";
    const Rendered script = RenderFile(QString::fromUtf8(kLines), u"knoepfe.quelmo"_s, {u"--locale"_s, u"de_DE"_s});
    const Rendered program = RenderFile(QString::fromUtf8(kLines), u"knoepfe.qprog"_s);
    ASSERT_EQ(script.status, kExitOk) << script.err.toStdString();
    ASSERT_EQ(program.status, kExitOk) << program.err.toStdString();
    EXPECT_TRUE(program.image == script.image);
    const auto turtleLines = [](const QString& state) { return state.section(u'\n', 0, 4); };
    EXPECT_EQ(turtleLines(program.state), turtleLines(script.state));
}

// The figures written as programs, run by quelmo-render, give exactly Beispiel's pixels and
// state (the caption Beispiel writes into the text field aside).
TEST(ProgramRender, FigureProgramsRenderToTheExampleListsPixels)
{
    const struct {
        const char* procedure;
        const char* call;
        const char* beispiel;
    } kCases[] = {
        {"koch-kurve.qprog", "koch 5 540", "Beispiel Koch-Kurve 5 540 45"},
        {"koch-kurve.qprog", "koch 3 100,3", "Beispiel Koch-Kurve 3 100,3 45"},
        {"drachen-kurve.qprog", "drachen 14 1 377,7", "Beispiel Drachen-Kurve 14 377,7 45"},
        {"drachen-kurve.qprog", "drachen 9 1 200", "Beispiel Drachen-Kurve 9 200 45"},
        {"binaerbaum.qprog", "TurnTo 90\nbaum 9 30 150,5", "Beispiel Binärbaum 9 150,5 30"},
        {"binaerbaum.qprog", "TurnTo 90\nbaum 6 91 80", "Beispiel Binärbaum 6 80 91"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.call);
        QString source = Example(QString::fromLatin1(c.procedure));
        source = source.left(source.lastIndexOf(u"\nende"_s) + 5) + u'\n' + QString::fromUtf8(c.call) + u'\n';
        const Rendered program = RenderFile(source, u"figur.qprog"_s);
        const Rendered beispiel = RenderFile(QString::fromUtf8(c.beispiel) + u'\n', u"figur.quelmo"_s, {u"--locale"_s, u"de_DE"_s});
        ASSERT_EQ(program.status, kExitOk) << program.err.toStdString();
        ASSERT_EQ(beispiel.status, kExitOk) << beispiel.err.toStdString();
        EXPECT_TRUE(program.image == beispiel.image);
        const auto withoutCaption = [](QString state) {
            return state.remove(QRegularExpression(u"EditEingabeText=.*\n"_s));
        };
        EXPECT_EQ(withoutCaption(program.state), withoutCaption(beispiel.state));
    }
}

}  // namespace
