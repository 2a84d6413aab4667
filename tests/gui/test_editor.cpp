// The program editor: colours and error marks as the learner types, files, stepping through a
// program (the lines F7 visits, the call stack at a pause, where F8 and Shift+F8 land), and a
// run as one action of the drawing session: one undo step and one session line that replays
// to the same pixels wherever the run was stopped.
#include "FormFixture.h"
#include "Named.h"

#include "CallRecord.h"
#include "CallTree.h"
#include "CallTreeView.h"
#include "CodeView.h"
#include "DrawingRecord.h"
#include "Examples.h"
#include "HelpWindow.h"
#include "History.h"
#include "PaintBox.h"
#include "ProgramEditor.h"
#include "Program.h"
#include "ProgramFigures.h"
#include "ProgramHighlighter.h"
#include "ProgramLines.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "TestPrograms.h"
#include "SvgPaths.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QListWidget>
#include <QSignalSpy>
#include <QPlainTextEdit>
#include <QMimeData>
#include <QUrl>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <vector>

namespace {

using Command = ProgramEditor::Command;
using Role = ProgramHighlighter::Role;

// Two calls of a procedure with a loop, and statements between and after them.
const QString kSquares = u"lerne quadrat s\n"    // 1
                         u"  wiederhole 4\n"     // 2
                         u"    Move s\n"         // 3
                         u"    Turn 90\n"        // 4
                         u"  ende\n"             // 5
                         u"ende\n"               // 6
                         u"quadrat 50\n"         // 7
                         u"Turn 45\n"            // 8
                         u"quadrat 30\n"         // 9
                         u"Move 5\n"_s;          // 10

const QString kKoch = u"# Koch-Kurve\n"          // 1
                      u"lerne koch n l\n"        // 2
                      u"  wenn n <= 0\n"         // 3
                      u"    Move l\n"            // 4
                      u"  sonst\n"               // 5
                      u"    koch n-1 l/3\n"      // 6
                      u"    Turn 60\n"           // 7
                      u"    koch n-1 l/3\n"      // 8
                      u"    Turn -120\n"         // 9
                      u"    koch n-1 l/3\n"      // 10
                      u"    Turn 60\n"           // 11
                      u"    koch n-1 l/3\n"      // 12
                      u"  ende\n"                // 13
                      u"ende\n"                  // 14
                      u"koch 3 300\n"_s;         // 15

class EditorTest : public FormTest {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        FormTest::SetUp();
        editor = &form->Editor();
        editor->SetMessenger([this](const QString& message) { editorMessages.append(message); });
        editor->SetAsker([this] { ++asked; return answer; });
        // Runs draw on where the turtle stands (the run session's tests cover the clean start).
        editor->SetCleanStart(false);
    }

    // Starts `source` with a step command and answers every pause with the next of `commands`
    // (after them: Stop); returns the line shown at each pause.
    std::vector<int> Pauses(const QString& source, std::vector<Command> commands, Command first = Command::StepInto)
    {
        editor->SetProgram(source);
        std::vector<int> lines;
        std::size_t next = 0;
        editor->SetPauseHook([&](bool paused) {
            if (!paused)
                return;
            lines.push_back(editor->ExecutingLine());
            editor->Order(next < commands.size() ? commands[next++] : Command::Stop);
        });
        editor->Start(first);
        editor->SetPauseHook(nullptr);
        return lines;
    }

    QImage Picture(TForm1& window) { return window.DrawingCanvas().Image().copy(); }

    ProgramEditor* editor = nullptr;
    QStringList editorMessages;
    int asked = 0;
    ProgramEditor::Answer answer = ProgramEditor::Answer::Cancel;
};

// ---------------------------------------------------------------------------------------------
// Colours and error marks

TEST(ProgramHighlighterTest, ColoursWordsByTheLanguagesTable)
{
    struct Case {
        QString line;
        QString part;  // the first occurrence of this text in the line
        Role role;
    };
    const Case cases[] = {
        {u"lerne koch n l"_s, u"lerne"_s, Role::Keyword},
        {u"lerne koch n l"_s, u"koch"_s, Role::Procedure},
        {u"lerne koch n l"_s, u" n"_s, Role::Plain},
        {u"  WIEDERHOLE 4"_s, u"WIEDERHOLE"_s, Role::Keyword},
        {u"  Move l/3  # ein Drittel"_s, u"Move"_s, Role::Statement},
        {u"  Move l/3  # ein Drittel"_s, u"3"_s, Role::Number},
        {u"  Move l/3  # ein Drittel"_s, u"# ein Drittel"_s, Role::Comment},
        {u"setze x = wurzel(2) * 1,5"_s, u"setze"_s, Role::Keyword},
        {u"setze x = wurzel(2) * 1,5"_s, u"wurzel"_s, Role::Function},
        {u"setze x = wurzel(2) * 1,5"_s, u"1,5"_s, Role::Number},
        {u"setze x = wurzel(2) * 1,5"_s, u"x"_s, Role::Plain},
        {u"wenn n < 2 und nicht n = 0"_s, u"und"_s, Role::Keyword},
        {u"wenn n < 2 und nicht n = 0"_s, u"nicht"_s, Role::Keyword},
        {u"Stiftfarbe rot"_s, u"Stiftfarbe"_s, Role::Statement},
        {u"Füllfarbe 0 128 255"_s, u"Füllfarbe"_s, Role::Statement},
        {u"Kreis 20 gefüllt"_s, u"gefüllt"_s, Role::Keyword},
        {u"Text Move 10 # kein Befehl"_s, u"Move 10 # kein Befehl"_s, Role::Text},
        {u"rückgabe runde(x)"_s, u"rückgabe"_s, Role::Keyword},
        {u"rückgabe runde(x)"_s, u"runde"_s, Role::Function},
        {u"koch2 n-1 l"_s, u"koch2"_s, Role::Plain},
        {u"schreibe \"a # b\" n"_s, u"\"a # b\""_s, Role::Text},
        {u"schreibe \"a # b\" n"_s, u" n"_s, Role::Plain},
        {u"Text \"n =\" n"_s, u"\"n =\""_s, Role::Text},
        {u"Text \"n =\" n"_s, u"\" n"_s.mid(1), Role::Plain},
        {u"für i von 1 bis 4 schritt 1"_s, u"schritt"_s, Role::Keyword},
        {u"Move zufall(1; 6)"_s, u"zufall"_s, Role::Function},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString() + " / " + c.part.toStdString());
        const std::vector<Role> roles = ProgramHighlighter::Roles(c.line);
        ASSERT_EQ(roles.size(), static_cast<std::size_t>(c.line.size()));
        const qsizetype at = c.line.indexOf(c.part);
        ASSERT_GE(at, 0);
        for (qsizetype i = at; i < at + c.part.size(); ++i) {
            if (!c.part[i - at].isSpace()) {
                EXPECT_EQ(static_cast<int>(roles[i]), static_cast<int>(c.role)) << "at " << i;
            }
        }
    }
}

TEST_F(EditorTest, ErrorsAreUnderlinedMarkedAndListedAtTheirLine)
{
    struct Case {
        QString source;
        int line;    // the line of the (first) error; 0: none
        int column;  // its column, as the checker names it
    };
    const Case cases[] = {
        {kKoch, 0, 0},
        {u"Move 10\nMoev 20\n"_s, 2, 1},
        {u"lerne f n\n  Move n\nende\nf 1 2\n"_s, 4, 1},
        {u"wiederhole 4\n  Move 10\n"_s, 1, 1},
        {u"Move 10\nTurn (90\n"_s, 2, 9},
        {u"Move 10\n\n\nsetze = 5\n"_s, 4, 7},
        {u"ende\n"_s, 1, 1},
        {u"Move 10\n  Turn 9 +\n"_s, 2, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.toStdString());
        editor->SetProgram(c.source);
        CodeView* view = editor->View();
        if (c.line == 0) {
            EXPECT_TRUE(editor->Errors().isEmpty());
            EXPECT_TRUE(view->Marks().empty());
            EXPECT_EQ(editor->ErrorList()->count(), 0);
            continue;
        }
        ASSERT_FALSE(editor->Errors().isEmpty());
        ASSERT_FALSE(view->Marks().empty());
        const CodeView::Mark mark = view->Marks().front();
        EXPECT_EQ(mark.line, c.line);
        EXPECT_EQ(mark.column, c.column);
        EXPECT_FALSE(mark.message.isEmpty());
        EXPECT_FALSE(mark.message.startsWith(u"Zeile"_s));
        EXPECT_EQ(editor->ErrorList()->count(), editor->Errors().size());

        // The wavy underline covers the error's column on its line, and nothing on the others.
        const QTextBlock block = view->document()->findBlockByNumber(c.line - 1);
        bool underlined = false;
        for (const QTextLayout::FormatRange& range : block.layout()->formats())
            if (range.format.underlineStyle() == QTextCharFormat::WaveUnderline &&
                range.start <= std::max(0, std::min(mark.column - 1, block.length() - 2)) &&
                range.start + range.length > std::max(0, std::min(mark.column - 1, block.length() - 2)))
                underlined = true;
        EXPECT_TRUE(underlined) << "column " << mark.column;
        for (QTextBlock other = view->document()->begin(); other.isValid(); other = other.next()) {
            if (std::any_of(view->Marks().begin(), view->Marks().end(),
                            [&](const CodeView::Mark& m) { return m.line == other.blockNumber() + 1; }))
                continue;
            for (const QTextLayout::FormatRange& range : other.layout()->formats()) {
                EXPECT_NE(range.format.underlineStyle(), QTextCharFormat::WaveUnderline)
                    << "line " << other.blockNumber() + 1;
            }
        }

        // A click on the message goes to its place.
        view->GoTo(1);
        QListWidget* list = editor->ErrorList();
        const QRect item = list->visualItemRect(list->item(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, item.center());
        EXPECT_EQ(view->textCursor().blockNumber() + 1, c.line);
        EXPECT_EQ(view->textCursor().positionInBlock() + 1, c.column);
    }
    // Fixing the text clears the marks.
    editor->SetProgram(u"Moev 20\n"_s);
    ASSERT_EQ(editor->View()->Marks().size(), 1u);
    QTextCursor cursor(editor->View()->document());
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 4);
    cursor.insertText(u"Move"_s);
    editor->CheckNow();
    EXPECT_TRUE(editor->View()->Marks().empty());
    EXPECT_EQ(editor->ErrorList()->count(), 0);
}

// A faulty program is checked once per edit: the colouring of its errors is no edit.
TEST_F(EditorTest, OnlyAnEditOfTheTextAsksForACheck)
{
    editor->SetProgram(u"Move 10\nMoev 20\nwiederhole 3\n"_s);
    ASSERT_EQ(editor->Errors().size(), 2);
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->CheckPending());
    editor->CheckNow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->CheckPending());
    editor->View()->setFocus();
    QTest::keyClick(editor->View(), Qt::Key_X);
    EXPECT_TRUE(editor->CheckPending());
    editor->CheckNow();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->CheckPending());
}

// The check after typing runs on a worker thread; what it shows is always of the newest text,
// however the edits and the checks interleave.
TEST_F(EditorTest, BackgroundCheckShowsTheErrorsOfTheNewestText)
{
    QString big;
    for (int i = 0; i < 800; ++i)
        big += u"lerne p%1 a\n  Move a\nende\nMoev %1\n"_s.arg(i);
    editor->SetProgram(big);
    ASSERT_EQ(editor->Errors().size(), 800);
    QTextCursor cursor(editor->View()->document());
    for (const QString& typed : {u"Turn 5\n"_s, u"Trun 6\n"_s, u"setze = 1\n"_s}) {
        cursor.insertText(typed);
        editor->CheckInBackground();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!editor->CheckRunning() && !editor->CheckPending(), 60000);
    const QStringList want = CheckProgram(editor->Text(), &BuiltInFigures()).errors;
    EXPECT_EQ(editor->Errors(), want);
    EXPECT_EQ(editor->ErrorList()->count(), want.size());
    ASSERT_FALSE(editor->View()->Marks().empty());
    EXPECT_EQ(editor->View()->Marks().front().line, 2);  // Trun
}

TEST_F(EditorTest, EnterIndentsAfterBlockWordsAndEndeGoesBackToItsBlock)
{
    editor->SetProgram(QString());
    CodeView* view = editor->View();
    view->setFocus();
    QTest::keyClicks(view, u"lerne f n"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"wenn n > 0"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"Move n"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"sonst"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"Turn 90"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"ende"_s);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, u"ende"_s);
    EXPECT_EQ(editor->Text(), u"lerne f n\n  wenn n > 0\n    Move n\n  sonst\n    Turn 90\n  ende\nende"_s);
    // The block words that belong together.
    EXPECT_EQ(view->BlockPartners(2), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(view->BlockPartners(4), (std::vector<int>{2, 4, 6}));
    EXPECT_EQ(view->BlockPartners(7), (std::vector<int>{1, 7}));
    EXPECT_TRUE(view->BlockPartners(3).empty());
}

// The line that runs next is marked on itself: its background in the text and the arrow in
// the gutter, on no other line.
TEST_F(EditorTest, ExecutingLineIsMarkedWhereItIs)
{
    form->ShowEditor();
    editor->SetProgram(kSquares);
    CodeView* view = editor->View();
    view->GoTo(1);
    const QColor executing(0xff, 0xee, 0x99);
    const QColor arrow = view->Colours().executingArrow;
    for (const int line : {3, 7, 10}) {
        SCOPED_TRACE(line);
        view->SetExecutingLine(line);
        EXPECT_EQ(editor->ExecutingLine(), line);
        const QImage shot = view->grab().toImage();
        const QPoint origin = view->viewport()->geometry().topLeft();
        const auto rowOf = [&](int l) {
            const QRect r = view->cursorRect(QTextCursor(view->document()->findBlockByNumber(l - 1)));
            return origin.y() + r.center().y();
        };
        for (const int other : {line - 1, line, line + 1}) {
            const int y = rowOf(other);
            const QColor text = shot.pixelColor(origin.x() + view->viewport()->width() - 4, y);
            bool arrowThere = false;
            for (int x = 0; x < origin.x(); ++x)
                arrowThere = arrowThere || shot.pixelColor(x, y) == arrow;
            EXPECT_EQ(text == executing, other == line) << "line " << other;
            EXPECT_EQ(arrowThere, other == line) << "line " << other;
        }
    }
}

// While a run is paused the panel shows the turtle where the run has it, and the drawing
// shows the turtle even with "Turtle zeigen" off; both go back when the run ends.
TEST_F(EditorTest, WhilePausedThePanelAndTheDrawingShowTheTurtle)
{
    ASSERT_FALSE(form->Turtle().IsVisible());
    auto* area = Named<TPaintBox>(*form, "PaintBox1");
    editor->SetProgram(u"Move 100\nTurn 90\nPenUp\nMove 50\n"_s);
    editor->SetSpeed(ProgramEditor::Speed::Einzelschritt);
    int pauses = 0;
    editor->SetPauseHook([&](bool paused) {
        ASSERT_TRUE(paused);
        if (++pauses == 4) {  // before PenUp's Move: after Move 100, Turn 90, PenUp
            EXPECT_EQ(Named<QLineEdit>(*form, "EditxStart")->text(), u"100"_s);
            EXPECT_EQ(Named<QLineEdit>(*form, "EdityStart")->text(), u"0"_s);
            EXPECT_EQ(Named<QLabel>(*form, "LabelTurtleWinkel")->text(), u"Turtlewinkel = 90 °"_s);
            EXPECT_EQ(area->Marker().size(), 3);
            EXPECT_TRUE(area->Marker().boundingRect().contains(QPoint(400 + 100, 350)));
        }
        editor->Order(pauses < 5 ? Command::StepInto : Command::Stop);
    });
    editor->Start(Command::StepInto);
    EXPECT_EQ(pauses, 4);
    EXPECT_TRUE(area->Marker().isEmpty());
    EXPECT_FALSE(form->Turtle().IsVisible());
    EXPECT_EQ(Named<QLineEdit>(*form, "EdityStart")->text(), u"50"_s);
}

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(EditorTest, FilesSaveAtomicallyAndChangesAreNotLostWithoutAsking)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"koch.qprog"_s);
    editor->SetProgram(kKoch);
    QTest::keyClicks(editor->View(), u"# mehr"_s);
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->windowTitle(), u"Unbenannt.qprog[*] – Quelmo-Programm"_s);
    EXPECT_TRUE(editor->isWindowModified());

    ASSERT_FALSE(editor->SaveTo(path).has_value());
    EXPECT_FALSE(editor->isWindowModified());
    EXPECT_EQ(editor->windowTitle(), u"koch.qprog[*] – Quelmo-Programm"_s);
    EXPECT_EQ(ProgramEditor::RecentFiles().value(0), QFileInfo(path).absoluteFilePath());
    const QString saved = editor->Text();

    // A failed save says why and keeps the file as it was.
    QTest::keyClicks(editor->View(), u"x"_s);
    const QString changed = editor->Text();
    ASSERT_NE(changed, saved);
    ASSERT_TRUE(QDir(folder.path()).mkdir(u"ordner.qprog"_s));
    EXPECT_TRUE(editor->SaveTo(folder.filePath(u"ordner.qprog"_s)).has_value());
    EXPECT_TRUE(editor->isWindowModified());

    // Cancel keeps the changed text; Discard lets it go.
    answer = ProgramEditor::Answer::Cancel;
    editor->New();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(editor->Text(), changed);
    answer = ProgramEditor::Answer::Discard;
    editor->New();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(editor->Text().isEmpty());

    ASSERT_FALSE(editor->OpenFile(path).has_value());
    EXPECT_EQ(editor->Text(), saved);
    EXPECT_FALSE(editor->Modified());

    // Not UTF-8: refused, the text stays.
    QFile bad(folder.filePath(u"kaputt.qprog"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("Move 10\n\xff\xfe\n");
    bad.close();
    EXPECT_TRUE(editor->OpenFile(bad.fileName()).has_value());
    EXPECT_EQ(editor->Text(), saved);
}

// ---------------------------------------------------------------------------------------------
// Stepping

TEST_F(EditorTest, StepIntoVisitsEveryStatementOfTheRecursion)
{
    const std::vector<int> lines = Pauses(kCountDown, std::vector<Command>(50, Command::StepInto));
    // f 2, then f 2's, f 1's and f 0's statements; f 0 skips its block, and each call
    // returns at its procedure's `ende`, innermost first.
    EXPECT_EQ(lines, (std::vector<int>{7, 2, 3, 4, 2, 3, 4, 2, 6, 6, 6}));
    EXPECT_EQ(form->Turtle().MoveCount(), 2u);
    EXPECT_TRUE(editor->Summary().startsWith(u"fertig: 2 Striche, 3 Aufrufe, größte Tiefe 3, "_s))
        << editor->Summary().toStdString();
}

TEST_F(EditorTest, StepOverAndStepOutLandOnTheExpectedLines)
{
    struct Case {
        std::vector<Command> commands;
        std::vector<int> lines;  // where each pause shows the run
        std::uint64_t moves;     // drawn when the commands are used up and the run stops
    };
    const Case cases[] = {
        // F8 draws a whole square and stops at the next statement of the main program.
        {{Command::StepOver, Command::StepOver, Command::StepOver}, {7, 8, 9, 10}, 8},
        // Into the second square, one side, then out: back in the main program after the call.
        {{Command::StepOver, Command::StepOver, Command::StepInto, Command::StepInto, Command::StepInto,
          Command::StepOut},
         {7, 8, 9, 2, 3, 4, 10},
         8},
        // F8 inside a procedure stays in it: the loop's statements, its `ende` and its head
        // again for the next round.
        {{Command::StepInto, Command::StepInto, Command::StepOver, Command::StepOver, Command::StepOver},
         {7, 2, 3, 4, 5, 2},
         1},
        // Shift+F8 in the main program runs it to its end.
        {{Command::StepOut}, {7}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.lines));
        const std::uint64_t before = form->Turtle().MoveCount();
        EXPECT_EQ(Pauses(kSquares, c.commands), c.lines);
        EXPECT_EQ(form->Turtle().MoveCount() - before, c.moves);
    }
}

TEST_F(EditorTest, CallStackAtThirdLevelOfKochListsEachCallWithItsValues)
{
    editor->SetProgram(kKoch);
    QStringList stack;
    int pauses = 0;
    editor->SetPauseHook([&](bool) {
        ++pauses;
        // The first pause three calls deep.
        if (editor->CallStackLines().size() == 4 && stack.isEmpty())
            stack = editor->CallStackLines();
        editor->Order(stack.isEmpty() && pauses < 100 ? Command::StepInto : Command::Stop);
    });
    editor->Start(Command::StepInto);
    EXPECT_EQ(stack, (QStringList{u"koch  n = 1  l = 33,33  Zeile 3"_s, u"koch  n = 2  l = 100  Zeile 6"_s,
                                  u"koch  n = 3  l = 300  Zeile 6"_s, u"Hauptprogramm  Zeile 15"_s}));
    EXPECT_TRUE(editor->Summary().startsWith(u"abgebrochen: 0 Striche, 3 Aufrufe, größte Tiefe 3"_s))
        << editor->Summary().toStdString();
    // Selecting a call shows its line.
    editor->SetPauseHook([&](bool) {
        QListWidget* list = editor->StackList();
        if (list->count() == 4) {
            list->setCurrentRow(2);
            EXPECT_EQ(editor->View()->textCursor().blockNumber() + 1, 6);
            editor->Order(Command::Stop);
        } else {
            editor->Order(Command::StepInto);
        }
    });
    editor->Start(Command::StepInto);
}

// ---------------------------------------------------------------------------------------------
// One action of the session

TEST_F(EditorTest, StoppingAtEveryPointKeepsTheDrawingAsOneUndoStepThatReplays)
{
    // Every pause of the squares program in red, and the end. The Move after the run shows
    // that the pen is black again however the run ended.
    const QString squares = u"Stiftfarbe rot\n"_s + kSquares;
    const std::size_t points = Pauses(squares, std::vector<Command>(100, Command::StepInto)).size();
    ASSERT_GT(points, 20u);
    for (std::size_t stopAt = 0; stopAt <= points; ++stopAt) {
        SCOPED_TRACE(stopAt);
        form = std::make_unique<TForm1>();
        form->SetDecimalSeparator(u',');
        form->SetReporter([](const QString&) {});
        form->show();
        editor = &form->Editor();
        editor->SetCleanStart(false);
        TypeInto(Control<QLineEdit>(*form, "EditMove"), u"20"_s);
        Click(Control<QPushButton>(*form, "ButtonMove"));
        const QImage before = Picture(*form);

        Pauses(squares, std::vector<Command>(stopAt, Command::StepInto));
        const QImage after = Picture(*form);
        // A run that drew nothing yet changed nothing an undo could put back.
        const bool drew = form->Turtle().MoveCount() > 1;
        EXPECT_EQ(form->UndoHistory().UndoName(), drew ? u"Programm"_s : u"Move"_s);
        EXPECT_TRUE(form->SessionScript().contains(u"\nProgramm: \"Stiftfarbe rot\\nlerne quadrat s\\n"_s));
        EXPECT_FALSE(form->Session().Busy());
        EXPECT_FALSE(editor->Running());
        EXPECT_FALSE(editor->View()->isReadOnly());

        // The session's line replays to the same pixels and state.
        TForm1 replay;
        replay.SetDecimalSeparator(u',');
        replay.SetReporter([](const QString&) {});
        const ScriptReadResult script = ReadScript(form->SessionScript().toUtf8());
        ASSERT_TRUE(script.Ok());
        RunScript(replay.Core(), script.actions, [](const QString&) {});
        EXPECT_TRUE(Picture(replay) == after);
        EXPECT_EQ(StateText(replay.Core()), StateText(form->Core()));
        for (TForm1* window : {form.get(), &replay}) {
            Control<QPushButton>(*window, "ButtonMove")->click();
            EXPECT_EQ(window->Turtle().GetPenColor(), clBlack);
        }
        EXPECT_TRUE(Picture(replay) == Picture(*form));
        form->Undo();

        // One undo step takes back the whole run.
        if (drew)
            form->Undo();
        EXPECT_TRUE(Picture(*form) == before);
        EXPECT_EQ(form->UndoHistory().UndoName(), u"Move"_s);
    }
}

TEST_F(EditorTest, RunAtFullSpeedDrawsWhatTheProgramDrawsElsewhere)
{
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetProgram(kKoch);
    editor->Start(Command::Continue);
    EXPECT_TRUE(editor->Summary().startsWith(u"fertig: 64 Striche, 85 Aufrufe, größte Tiefe 4, "_s))
        << editor->Summary().toStdString();
    TForm1 builtIn;
    builtIn.SetDecimalSeparator(u',');
    RunScript(builtIn.Core(), ReadScript("Beispiel Koch-Kurve 3 300 45\n").actions, [](const QString&) {});
    EXPECT_TRUE(Picture(builtIn) == Picture(*form));
}

// The output pane shows what the run wrote, a line per `schreibe`, up to its bound and then how
// many more there were; the next run begins it anew.
TEST_F(EditorTest, OutputPaneShowsWhatTheRunWrote)
{
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetProgram(u"für i von 1 bis 3\n  schreibe \"Runde\" i\nende\n"_s);
    editor->Start(Command::Continue);
    EXPECT_EQ(editor->OutputPane()->toPlainText(), u"Runde 1\nRunde 2\nRunde 3"_s);
    editor->SetProgram(u"für i von 1 bis %1\n  schreibe i\nende\n"_s.arg(RunSession::kMaxOutputLines + 5));
    editor->Start(Command::Continue);
    const QStringList shown = editor->OutputPane()->toPlainText().split(u'\n');
    ASSERT_EQ(shown.size(), RunSession::kMaxOutputLines + 1);
    EXPECT_EQ(shown.front(), u"1"_s);
    EXPECT_EQ(shown[RunSession::kMaxOutputLines - 1], QString::number(RunSession::kMaxOutputLines));
    EXPECT_EQ(shown.back(), u"… und 5 weitere Zeilen"_s);
}

TEST_F(EditorTest, RunTimeErrorIsShownAtItsLineAndKeepsTheDrawing)
{
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetProgram(u"Move 40\nsetze x = 0\nMove 10 / x\n"_s);
    editor->Start(Command::Continue);
    EXPECT_TRUE(editor->Summary().startsWith(u"Fehler: Zeile 3"_s)) << editor->Summary().toStdString();
    EXPECT_EQ(editor->View()->textCursor().blockNumber() + 1, 3);
    EXPECT_EQ(form->Turtle().MoveCount(), 1u);
    EXPECT_EQ(form->UndoHistory().UndoName(), u"Programm"_s);
    // A program with errors does not run and is no action.
    editor->SetProgram(u"Moev 10\n"_s);
    editor->Start(Command::Continue);
    EXPECT_EQ(form->Turtle().MoveCount(), 1u);
    EXPECT_EQ(form->SessionLines(), 1);
}

// The checker's hints are listed below the errors as hints: a word and an icon of their own, a
// click goes to their place, no mark in the text, and the program runs as it is.
TEST_F(EditorTest, HintsAreListedBelowTheErrorsAndKeepNothingFromRunning)
{
    editor->SetProgram(u"Move 10\nMoev 20\nwiederhole -1\n  Move 5\nende\n"_s);
    ASSERT_EQ(editor->Errors().size(), 1);
    ASSERT_EQ(editor->Warnings().size(), 1);
    QListWidget* list = editor->ErrorList();
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().startsWith(u"Zeile 2, Spalte 1: "_s));
    EXPECT_TRUE(list->item(0)->icon().isNull());
    EXPECT_TRUE(list->item(1)->text().startsWith(u"Hinweis: Zeile 3, Spalte 12: »wiederhole« mit der Anzahl -1"_s))
        << list->item(1)->text().toStdString();
    EXPECT_FALSE(list->item(1)->icon().isNull());
    ASSERT_EQ(editor->View()->Marks().size(), 1u);
    EXPECT_EQ(editor->View()->Marks().front().line, 2);
    editor->View()->GoTo(1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(editor->View()->textCursor().blockNumber() + 1, 3);
    EXPECT_EQ(editor->View()->textCursor().positionInBlock() + 1, 12);

    // Only hints: the program runs; the last `ende` closed the procedure, so it draws nothing,
    // and the hint that says why stays listed after the run.
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetProgram(u"lerne quadrat l\n  wiederhole 4\n    Move l\n    Turn 90\n  ende\nende\n"_s);
    EXPECT_TRUE(editor->Errors().isEmpty());
    EXPECT_TRUE(editor->View()->Marks().empty());
    editor->Start(Command::Continue);
    EXPECT_TRUE(editor->Summary().startsWith(u"fertig: 0 Striche"_s)) << editor->Summary().toStdString();
    EXPECT_EQ(form->UndoHistory().UndoName(), u"Programm"_s);
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith(u"Hinweis: Zeile 1, Spalte 7: »quadrat« wird nie aufgerufen, und das "
                                                 u"Hauptprogramm ist leer"_s))
        << list->item(0)->text().toStdString();

    // The check after typing finds them too.
    QTextCursor cursor(editor->View()->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(u"lerne nie\nende\nquadrat 10\n"_s);
    editor->CheckInBackground();
    QTRY_VERIFY_WITH_TIMEOUT(!editor->CheckRunning() && !editor->CheckPending(), 60000);
    EXPECT_EQ(editor->Warnings(), QStringList{u"Zeile 7, Spalte 7: »nie« wird nie aufgerufen."_s});
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"Hinweis: Zeile 7, Spalte 7: »nie« wird nie aufgerufen."_s);
}

// The keys at a call: the editor's F8 command and F8 in the main window step over the whole
// call, F7 steps on.
TEST_F(EditorTest, F8AtACallStepsOverItFromTheEditorAndFromTheMainWindow)
{
    form->ShowEditor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    const auto ShortcutAction = [this](Qt::Key key) {
        for (QAction* action : editor->findChildren<QAction*>())
            if (action->shortcut() == QKeySequence(key))
                return action;
        ADD_FAILURE() << "no editor command on the key";
        return new QAction(editor);
    };
    editor->SetProgram(kSquares);
    editor->SetSpeed(ProgramEditor::Speed::Einzelschritt);
    std::vector<int> lines;
    const auto then = [this](std::function<void()> action) { QTimer::singleShot(0, editor, std::move(action)); };
    then([&] {
        lines.push_back(editor->ExecutingLine());  // quadrat 50
        ShortcutAction(Qt::Key_F8)->trigger();
        then([&] {
            lines.push_back(editor->ExecutingLine());  // Turn 45
            ShortcutAction(Qt::Key_F7)->trigger();
            then([&] {
                lines.push_back(editor->ExecutingLine());  // quadrat 30
                QTest::keyClick(Control<QLineEdit>(*form, "EditMove"), Qt::Key_F8);
                then([&] {
                    lines.push_back(editor->ExecutingLine());  // Move 5
                    QTest::keyClick(editor->View(), Qt::Key_Escape);
                });
            });
        });
    });
    editor->Start(Command::StepInto);
    EXPECT_EQ(lines, (std::vector<int>{7, 8, 9, 10}));
    EXPECT_EQ(form->Turtle().MoveCount(), 8u);
}

// The real wait: while the run is paused, the main window's input is dropped, the editor's
// keys work, and Esc stops the run.
TEST_F(EditorTest, WhilePausedOnlyTheEditorTakesInput)
{
    form->ShowEditor();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    editor->SetProgram(kSquares);
    editor->SetSpeed(ProgramEditor::Speed::Einzelschritt);
    std::vector<int> lines;
    // Each step waits for the event loop of the pause: queued one after the other.
    const auto then = [this](std::function<void()> action) { QTimer::singleShot(0, editor, std::move(action)); };
    then([&] {
        lines.push_back(editor->ExecutingLine());
        Click(Control<QPushButton>(*form, "ButtonMove"));  // dropped: no nested action
        QTest::keyClick(Control<QLineEdit>(*form, "EditMove"), Qt::Key_Return);  // dropped: Enter would click Move
        QTest::keyClick(Control<QLineEdit>(*form, "EditMove"), Qt::Key_F7);      // the run's keys act from there too
        then([&] {
            lines.push_back(editor->ExecutingLine());
            editor->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(editor));
            QTest::keyClick(editor->View(), Qt::Key_F8);
            then([&] {
                lines.push_back(editor->ExecutingLine());
                EXPECT_TRUE(editor->View()->isReadOnly());
                QTest::keyClick(editor->View(), Qt::Key_Escape);
            });
        });
    });
    editor->Start(Command::StepInto);
    EXPECT_EQ(lines, (std::vector<int>{7, 2, 3}));
    EXPECT_FALSE(editor->Running());
    EXPECT_EQ(form->Turtle().MoveCount(), 0u);
    // The run and where it was stopped; the dropped click left no line.
    EXPECT_EQ(form->SessionLines(), 2);
    EXPECT_TRUE(form->SessionScript().contains(u"\nAbbruch "_s));
    EXPECT_TRUE(form->windowTitle().contains(u"abgebrochen"_s));
}

// ---------------------------------------------------------------------------------------------
// The call tree and the drawing

// After a run the tree holds every call; pointing at a node highlights exactly the strokes it
// and its sub-calls drew (over the drawing, which stays as it is), and a Ctrl+click on a
// stroke selects the deepest call that drew it and shows its chain.
// A node shown before it had calls under it is announced once it gains them, so the view draws
// its branch mark (the view keeps a node's "no children" from when it first showed it).
// In an editor as narrow as a small screen gives it, a long message wraps instead of being cut.
TEST_F(EditorTest, LongMessagesWrapInANarrowEditor)
{
    form->ShowEditor();
    editor->resize(560, editor->height());
    editor->SetProgram(u"repeat 4 [fd 100 rt 90]\n"_s);
    editor->CheckNow();
    QCoreApplication::processEvents();
    QListWidget* list = editor->ErrorList();
    ASSERT_GT(list->count(), 0);
    EXPECT_GT(list->visualItemRect(list->item(0)).height(), 2 * list->fontMetrics().height());
}

TEST_F(EditorTest, CallTreeNodesShownEarlyGetTheirBranchesLater)
{
    form->ShowEditor();
    CallTreeModel& model = editor->CallTree()->Model();
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    editor->SetProgram(kKochProcedure + u"koch 1 90\n"_s);
    editor->SetPauseHook([&](bool paused) {
        if (!paused)
            return;
        // At the first statement: the main program is shown, with no call under it yet.
        EXPECT_FALSE(model.hasChildren(model.index(0, 0)));
        editor->SetSpeed(ProgramEditor::Speed::Sofort);
        editor->Order(Command::Continue);
    });
    editor->Start(Command::StepInto);
    editor->SetPauseHook(nullptr);
    const QModelIndex root = model.index(0, 0);
    EXPECT_TRUE(model.hasChildren(root));
    const bool rootAnnounced = std::any_of(inserted.begin(), inserted.end(), [&](const QList<QVariant>& args) {
        return args.at(0).value<QModelIndex>() == root;
    });
    EXPECT_TRUE(rootAnnounced);
}

TEST_F(EditorTest, CallTreeAndDrawingPointAtEachOther)
{
    form->ShowEditor();
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetCleanStart(true);
    editor->SetProgram(kKochProcedure + u"koch 2 300\n"_s);
    editor->Start();
    ASSERT_TRUE(editor->Summary().startsWith(u"fertig: 16 Striche"_s)) << editor->Summary().toStdString();
    const QImage drawn = Picture(*form);
    const int lines = form->SessionLines();

    CallTreeView* tree = editor->CallTree();
    CallTreeModel& model = tree->Model();
    const QModelIndex root = model.index(0, 0);
    ASSERT_TRUE(root.isValid());
    EXPECT_EQ(model.data(root, Qt::DisplayRole).toString(), u"Hauptprogramm"_s);
    const QModelIndex koch2 = model.index(0, 0, root);
    EXPECT_EQ(model.data(koch2, Qt::DisplayRole).toString(), u"koch  n = 2  l = 300  Zeile 14"_s);
    ASSERT_EQ(model.rowCount(koch2), 4);
    auto* area = Named<TPaintBox>(*form, "PaintBox1");
    struct Case {
        QModelIndex node;
        std::size_t strokes;
    };
    for (const Case& c : {Case{koch2, 16}, Case{model.index(1, 0, koch2), 4}, Case{model.index(0, 0, model.index(3, 0, koch2)), 1}}) {
        SCOPED_TRACE(model.data(c.node, Qt::DisplayRole).toString().toStdString());
        tree->setCurrentIndex(c.node);
        EXPECT_EQ(area->Highlight().size(), c.strokes);
        EXPECT_TRUE(Picture(*form) == drawn);
    }
    // The second koch 1 drew the curve's second quarter: from x = 500 on, rising at 60°.
    tree->setCurrentIndex(model.index(1, 0, koch2));
    EXPECT_EQ(area->Highlight().front().p1(), QPoint(500, 350));

    // Ctrl+click on the first stroke: the first koch 0 in the first koch 1.
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(410, 350));
    EXPECT_EQ(model.data(tree->currentIndex(), Qt::DisplayRole).toString(), u"koch  n = 0  l = 33,33  Zeile 5"_s);
    EXPECT_EQ(editor->CallStackLines(), (QStringList{u"koch  n = 0  l = 33,33  Zeile 5"_s, u"koch  n = 1  l = 100  Zeile 5"_s,
                                                    u"koch  n = 2  l = 300  Zeile 14"_s, u"Hauptprogramm"_s}));
    EXPECT_EQ(area->Highlight().size(), 1u);
    // The click was the editor's: no start point set, no action.
    EXPECT_EQ(form->SessionLines(), lines);
    EXPECT_TRUE(Picture(*form) == drawn);

    // "Aufrufbaum speichern …" writes the tree as a picture.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(editor->SaveCallTreeTo(folder.filePath(u"baum.svg"_s)).has_value());
    QFile svg(folder.filePath(u"baum.svg"_s));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray picture = svg.readAll();
    EXPECT_TRUE(picture.startsWith("<?xml") && picture.contains("koch  n = 2  l = 300  Zeile 14"));

    // A change of the picture takes the highlight away.
    Click(Control<QPushButton>(*form, "ButtonMove"));
    EXPECT_TRUE(area->Highlight().empty());
}


QAction* WindowAction(QWidget& window, const QString& text)
{
    for (QAction* action : window.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// "Nach Tiefe färben" shows each stroke of the last run in its depth's colour with a legend,
// as a view: the canvas, the undo steps and the session stay as they are, and the picture
// saved by default is the canvas. The coloured picture is saved (PNG or SVG by the name) and
// copied on request. Once the run is undone, the tree says it belongs to an older drawing,
// and neither the colours, the highlight, a saved file nor a Ctrl+click point at the strokes
// that are gone.
TEST_F(EditorTest, DepthViewColoursTheRunsStrokesUntilTheyAreGone)
{
    form->ShowEditor();
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetCleanStart(true);
    editor->SetProgram(kBranchingTree);
    editor->Start();
    const QImage drawn = Picture(*form);
    const int lines = form->SessionLines();
    const int steps = form->UndoHistory().Steps();
    auto* area = Named<TPaintBox>(*form, "PaintBox1");
    const CallRecord* record = editor->Session().Calls();
    ASSERT_NE(record, nullptr);

    // The key is the panel menu's action, in the call tree's menu as well.
    QAction* view = WindowAction(*form, u"Nach Tiefe färben"_s);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    EXPECT_TRUE(editor->CallTree()->actions().contains(view));
    view->trigger();
    ASSERT_TRUE(form->DepthView());
    ASSERT_FALSE(area->Picture().isNull());
    EXPECT_EQ(area->LegendTitle(), u"Nach Tiefe gefärbt"_s);
    ASSERT_EQ(area->LegendRows().size(), 4u);
    EXPECT_EQ(area->LegendRows()[2].text, u"Tiefe 2"_s);

    // Each depth's strokes in its colour, on the screen as well (outside the legend).
    const QImage shown = area->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<int> checked(4, 0);
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            if (drawn.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            const std::optional<std::uint32_t> call = CallAtPixel(*record, form->DrawingCanvas(), x, y);
            ASSERT_TRUE(call.has_value()) << x << ", " << y;
            const int depth = record->At(*call).depth;
            const QRgb colour = DepthColour(depth, 3).rgb();
            EXPECT_EQ(area->Picture().pixel(x, y), colour) << x << ", " << y;
            EXPECT_EQ(area->LegendRows()[static_cast<std::size_t>(depth)].colour.rgb(), colour);
            if (!area->LegendRect().contains(x, y)) {
                EXPECT_EQ(shown.pixel(x, y), colour) << x << ", " << y;
                ++checked[static_cast<std::size_t>(depth)];
            }
        }
    for (int depth = 0; depth < 4; ++depth)
        EXPECT_GT(checked[static_cast<std::size_t>(depth)], 0) << depth;
    // Each row of the legend shows its colour in its swatch.
    const QRect legend = area->LegendRect();
    for (const TPaintBox::LegendRow& row : area->LegendRows()) {
        int swatch = 0;
        for (int y = legend.top(); y <= legend.bottom(); ++y)
            for (int x = legend.left(); x <= legend.right(); ++x)
                swatch += shown.pixel(x, y) == row.colour.rgb() ? 1 : 0;
        EXPECT_GT(swatch, 4) << row.text.toStdString();
    }
    EXPECT_TRUE(Picture(*form) == drawn);
    EXPECT_EQ(form->SessionLines(), lines);
    EXPECT_EQ(form->UndoHistory().Steps(), steps);

    // Saved and copied: the canvas by default, the coloured picture on request.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ASSERT_FALSE(form->Files().SaveImageTo(folder.filePath(u"bild.png"_s)).has_value());
    ASSERT_FALSE(form->SaveDepthImageTo(folder.filePath(u"tiefe.png"_s)).has_value());
    EXPECT_EQ(QImage(folder.filePath(u"bild.png"_s)).convertToFormat(QImage::Format_RGB32), drawn);
    EXPECT_EQ(QImage(folder.filePath(u"tiefe.png"_s)).convertToFormat(QImage::Format_RGB32),
              area->Picture().convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(QImage(folder.filePath(u"tiefe.png"_s)).convertToFormat(QImage::Format_RGB32), drawn);
    // The vector file by its name: the plain SVG's segments, each in its depth's colour.
    ASSERT_FALSE(form->Files().SaveImageTo(folder.filePath(u"bild.svg"_s)).has_value());
    ASSERT_FALSE(form->SaveDepthImageTo(folder.filePath(u"tiefe.SVG"_s)).has_value());
    QFile plainFile(folder.filePath(u"bild.svg"_s)), depthFile(folder.filePath(u"tiefe.SVG"_s));
    ASSERT_TRUE(plainFile.open(QIODevice::ReadOnly) && depthFile.open(QIODevice::ReadOnly));
    const QByteArray depthSvg = depthFile.readAll();
    EXPECT_EQ(depthSvg, form->DepthColouredSvg());
    const SvgStrokes plainStrokes = StrokedSegments(plainFile.readAll()), depthStrokes = StrokedSegments(depthSvg);
    ASSERT_EQ(depthStrokes.segments.size(), plainStrokes.segments.size());
    for (std::size_t i = 0; i < plainStrokes.segments.size(); ++i) {
        EXPECT_TRUE(depthStrokes.segments[i].SameEnds(plainStrokes.segments[i])) << i;
        EXPECT_NE(depthStrokes.segments[i].colour, u"#000000"_s) << i;
    }
    form->CopyDepthDrawing();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied && copied->hasImage());
    EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).convertToFormat(QImage::Format_RGB32),
              area->Picture().convertToFormat(QImage::Format_RGB32));

    // The run undone: its strokes are gone, and nothing points at them any more.
    EXPECT_TRUE(editor->TreeNote().isEmpty());
    form->Undo();
    EXPECT_TRUE(editor->TreeNote().contains(u"älteren Zeichnung"_s)) << editor->TreeNote().toStdString();
    EXPECT_TRUE(area->Picture().isNull());
    EXPECT_TRUE(area->LegendTitle().contains(u"nicht mehr auf der Zeichnung"_s)) << area->LegendTitle().toStdString();
    CallTreeView* tree = editor->CallTree();
    tree->setCurrentIndex(tree->Model().index(0, 0, tree->Model().index(0, 0)));
    EXPECT_TRUE(area->Highlight().empty());
    const QModelIndex before = tree->currentIndex();
    QTest::mouseClick(area, Qt::LeftButton, Qt::ControlModifier, QPoint(400, 340));
    EXPECT_EQ(tree->currentIndex(), before);
    for (const QString& name : {u"alt.png"_s, u"alt.svg"_s}) {
        const std::optional<QString> refused = form->SaveDepthImageTo(folder.filePath(name));
        ASSERT_TRUE(refused.has_value()) << name.toStdString();
        EXPECT_TRUE(refused->contains(u"nicht mehr auf der Zeichnung"_s)) << refused->toStdString();
        EXPECT_FALSE(QFile::exists(folder.filePath(name))) << name.toStdString();
    }

    // A start the check refuses is no run: the last run's tree stays, with its note.
    const QString program = editor->Text();
    const std::size_t calls = tree->Model().Record()->Size();
    editor->SetProgram(u"Mvoe 10\n"_s);
    editor->Start();
    ASSERT_NE(tree->Model().Record(), nullptr);
    EXPECT_EQ(tree->Model().Record()->Size(), calls);
    EXPECT_TRUE(editor->TreeNote().contains(u"älteren Zeichnung"_s)) << editor->TreeNote().toStdString();
    editor->SetProgram(program);

    // A new run is current again; switching the view off shows the canvas.
    editor->Start();
    EXPECT_TRUE(editor->TreeNote().isEmpty());
    EXPECT_FALSE(area->Picture().isNull());
    view->trigger();
    EXPECT_FALSE(form->DepthView());
    EXPECT_TRUE(area->Picture().isNull());
    EXPECT_TRUE(area->LegendTitle().isEmpty());
}

// The Zeitlupe depth as a line: every row deeper than it has a rule at the indentation where
// the text of the deepest slow calls starts, drawn in the rule's colour; rows not deeper have
// none, and without a Zeitlupe depth there is no rule at all.
TEST_F(EditorTest, ZeitlupeDepthIsARuleBesideTheFasterCalls)
{
    std::unique_ptr<CallRecord> record;
    ASSERT_EQ(form->Core().RunProgram(kBranchingTree, true, &record).kind, ProgramOutcome::Kind::Finished);
    CallTreeView tree;
    tree.resize(420, 400);
    for (const int slowest : {1, 2, 0}) {
        SCOPED_TRACE(slowest);
        tree.ShowRecord(record.get(), false, slowest, false);
        tree.expandAll();
        const QImage shown = tree.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb rule = tree.SlowMotionRuleColour().rgb();
        int deeper = 0;
        std::optional<int> ruleX;
        for (QModelIndex row = tree.Model().index(0, 0); row.isValid(); row = tree.indexBelow(row)) {
            const int depth = record->At(tree.Model().CallOf(row)).depth;
            const std::optional<int> x = tree.SlowMotionRuleX(row);
            const QRect rect = tree.visualRect(row);
            if (depth == slowest)
                ruleX = rect.left();  // where the slow parent's text starts
            if (slowest == 0 || depth <= slowest) {
                EXPECT_FALSE(x.has_value()) << depth;
                continue;
            }
            ++deeper;
            ASSERT_TRUE(x.has_value()) << depth;
            EXPECT_EQ(x, ruleX);
            EXPECT_EQ(shown.pixel(*x, rect.center().y()), rule) << depth;
            EXPECT_NE(shown.pixel(*x - 3, rect.center().y()), rule) << depth;
        }
        EXPECT_EQ(deeper > 0, slowest > 0);
    }
}

// The tree's width comes from the rows in view (a hundred thousand calls would take too long
// to measure at each frame), so a long call scrolled into view widens it to its whole text.
TEST_F(EditorTest, CallTreeIsWideEnoughForTheLongCallInView)
{
    std::unique_ptr<CallRecord> record;
    ASSERT_EQ(form->Core()
                  .RunProgram(u"lerne a x\nende\nlerne langername eins zwei drei vier fuenf\nende\n"
                              u"wiederhole 300\n  a 1\nende\nlangername 1,25 2,25 3,25 4,25 5,25\n"_s,
                              true, &record)
                  .kind,
              ProgramOutcome::Kind::Finished);
    CallTreeView tree;
    tree.resize(260, 300);
    tree.show();
    tree.ShowRecord(record.get(), false, 0, false);
    tree.expand(tree.Model().index(0, 0));
    QCoreApplication::processEvents();
    const std::uint32_t longCall = static_cast<std::uint32_t>(record->Size() - 1);
    tree.Select(longCall);
    QCoreApplication::processEvents();
    const QRect row = tree.visualRect(tree.Model().IndexOf(longCall));
    EXPECT_GE(row.width(), tree.fontMetrics().horizontalAdvance(record->Text(longCall)));
}

// ---------------------------------------------------------------------------------------------
// Learning material

TEST_F(EditorTest, EveryFigureAsProgramDrawsWhatStartDraws)
{
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    for (const Example& example : Examples()) {
        const QString caption = QString::fromUtf16(example.caption);
        SCOPED_TRACE(caption.toStdString());
        TForm1 builtIn;
        builtIn.SetDecimalSeparator(u',');
        builtIn.SetReporter([](const QString&) {});
        form = std::make_unique<TForm1>();
        form->SetDecimalSeparator(u',');
        editor = &form->Editor();
        editor->SetSpeed(ProgramEditor::Speed::Sofort);
        form->ChooseInList(Control<QComboBox>(*form, "ComboBoxBeispiele"), caption);
        builtIn.ChooseInList(Control<QComboBox>(builtIn, "ComboBoxBeispiele"), caption);
        for (TForm1* window : {form.get(), &builtIn}) {
            Control<QLineEdit>(*window, "EditTiefe")->setText(u"3"_s);
            Control<QLineEdit>(*window, "EditLaenge")->setText(u"90"_s);
            Control<QLineEdit>(*window, "EditWinkel")->setText(u"40"_s);
        }
        Control<QPushButton>(builtIn, "ButtonStart")->click();

        editor->OpenFigureAsProgram();
        ASSERT_TRUE(editor->Errors().isEmpty()) << editor->Text().toStdString();
        editor->Start(Command::Continue);
        EXPECT_TRUE(editor->Summary().startsWith(u"fertig"_s)) << editor->Summary().toStdString();
        EXPECT_TRUE(Picture(builtIn) == Picture(*form)) << editor->Text().toStdString();
        EXPECT_EQ(form->Turtle().State().heading, builtIn.Turtle().State().heading);
    }
}

TEST_F(EditorTest, SessionAsProgramDrawsWhatTheButtonsDrew)
{
    TypeInto(Control<QLineEdit>(*form, "EditMove"), u"60"_s);
    Click(Control<QPushButton>(*form, "ButtonMove"));
    TypeInto(Control<QLineEdit>(*form, "EditTurn"), u"72,5"_s);
    Click(Control<QPushButton>(*form, "ButtonTurn"));
    TypeInto(Control<QLineEdit>(*form, "EditRepeat"), u"3"_s);
    Click(Control<QPushButton>(*form, "ButtonRepeat"));
    Click(Control<QPushButton>(*form, "ButtonPenUp"));
    Click(Control<QPushButton>(*form, "ButtonMove"));
    Click(Control<QPushButton>(*form, "ButtonPenDown"));
    TypeInto(Control<QLineEdit>(*form, "EditRadius"), u"15"_s);
    Click(Control<QPushButton>(*form, "ButtonKreis"));
    Click(Control<QPushButton>(*form, "ButtonHome"));  // undone below: not in the program
    form->Undo();
    TypeInto(Control<QLineEdit>(*form, "EditMoveToX"), u"-50"_s);
    TypeInto(Control<QLineEdit>(*form, "EditMoveToY"), u"80"_s);
    Click(Control<QPushButton>(*form, "ButtonMoveTo"));
    const QImage drawn = Picture(*form);

    editor->SetProgram(QString());
    editor->InsertSession();
    EXPECT_EQ(editor->Text(), u"Move 60\nTurn 72,5\nwiederhole 3\n  Move 60\n  Turn 72,5\nende\nPenUp\nMove 60\n"
                              u"PenDown\nKreis 15\nMoveTo -50 80\n"_s);
    TForm1 fresh;
    fresh.SetDecimalSeparator(u',');
    fresh.Editor().SetSpeed(ProgramEditor::Speed::Sofort);
    fresh.Editor().SetProgram(editor->Text());
    fresh.Editor().Start(Command::Continue);
    EXPECT_TRUE(Picture(fresh) == drawn);
}

// The window's own actions (clear, background, the turtle box) come over as the statements
// that do them in a program.
TEST_F(EditorTest, SessionAsProgramCarriesTheWindowsActions)
{
    RunScript(form->Core(), ReadScript("Move 50\nHintergrund gelb\nTurn 90\nMove 20\nLöschen\nMove 30\nZeigen\n").actions,
              [](const QString&) {});
    const QImage drawn = Picture(*form);
    editor->SetProgram(QString());
    editor->InsertSession();
    EXPECT_EQ(editor->Text(), u"Move 50\nHintergrund gelb\nTurn 90\nMove 20\nLöschen\nMove 30\nZeigen\n"_s);
    TForm1 fresh;
    fresh.SetDecimalSeparator(u',');
    fresh.Editor().SetCleanStart(false);
    fresh.Editor().SetSpeed(ProgramEditor::Speed::Sofort);
    fresh.Editor().SetProgram(editor->Text());
    fresh.Editor().Start(Command::Continue);
    EXPECT_TRUE(Picture(fresh) == drawn);
    EXPECT_TRUE(fresh.Turtle().IsVisible());
}

// Program runs of the session come over too: their procedures join, a run that would define
// one again stays as comments saying why, and the whole draws what the session drew.
TEST_F(EditorTest, SessionAsProgramCarriesProgramRunsOver)
{
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    TypeInto(Control<QLineEdit>(*form, "EditMove"), u"30"_s);
    Click(Control<QPushButton>(*form, "ButtonMove"));
    const QString squares = u"lerne quadrat s\n  wiederhole 4\n    Move s\n    Turn 90\n  ende\nende\nquadrat 40\n"_s;
    editor->SetProgram(squares);
    editor->Start();
    editor->SetProgram(u"Turn zufall(10; 80)\nMove 20\n"_s);  // taken over with its start value
    editor->Start();
    const QImage drawn = Picture(*form);
    editor->SetProgram(squares);  // quadrat again: not taken over
    editor->Start();

    editor->SetProgram(QString());
    editor->InsertSession();
    const QString text = editor->Text();
    EXPECT_TRUE(text.startsWith(u"Move 30\n# Programmlauf\nlerne quadrat s\n"_s)) << text.toStdString();
    EXPECT_TRUE(QRegularExpression(u"# Programmlauf\nzufallsstart \\d+\nTurn zufall\\(10; 80\\)\nMove 20\n"_s).match(text).hasMatch())
        << text.toStdString();
    EXPECT_TRUE(text.contains(u"nicht übernommen, weil er »quadrat« noch einmal festlegt:\n# lerne quadrat s\n"_s))
        << text.toStdString();
    EXPECT_TRUE(editor->Errors().isEmpty()) << editor->Errors().join(u'\n').toStdString();
    TForm1 fresh;
    fresh.SetDecimalSeparator(u',');
    fresh.Editor().SetCleanStart(false);
    fresh.Editor().SetSpeed(ProgramEditor::Speed::Sofort);
    fresh.Editor().SetProgram(text);
    fresh.Editor().Start(Command::Continue);
    EXPECT_TRUE(Picture(fresh) == drawn);
}

TEST_F(EditorTest, ExamplesAreFoundAndEachOneChecks)
{
    const QDir folder(ProgramEditor::ExamplesFolder());
    const QStringList files = folder.entryList({u"*.qprog"_s}, QDir::Files);
    EXPECT_TRUE(files.contains(u"koch-kurve.qprog"_s));
    EXPECT_EQ(ProgramEditor::ExampleName(folder.filePath(u"binaerbaum.qprog"_s)), u"Binärbaum"_s);
    editor->SetSpeed(ProgramEditor::Speed::Sofort);
    editor->SetCleanStart(true);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // A readable name: a capital first, umlauts as such, no file name.
        const QString shown = ProgramEditor::ExampleName(folder.filePath(name));
        EXPECT_TRUE(shown[0].isUpper()) << shown.toStdString();
        EXPECT_FALSE(shown.contains(u".qprog"_s) || shown.contains(u"ae"_s) || shown.contains(u"oe"_s) ||
                     shown.contains(u"ue"_s))
            << shown.toStdString();
        ASSERT_FALSE(editor->OpenFile(folder.filePath(name)).has_value());
        EXPECT_TRUE(editor->Errors().isEmpty()) << editor->Errors().join(u'\n').toStdString();
        // From the clean start, whatever was drawn before, the figure lies wholly in the
        // drawing area: no stroke of it leaves the canvas.
        editor->Start();
        EXPECT_TRUE(editor->Summary().startsWith(u"fertig"_s)) << editor->Summary().toStdString();
        const DrawingRecord& record = form->DrawingCanvas().Record();
        ASSERT_TRUE(record.Complete());
        ASSERT_GT(record.PointCount(), 0u);
        for (std::size_t i = 0; i < record.PointCount(); ++i) {
            const DrawingRecord::Point p = record.PointAt(i);
            ASSERT_TRUE(p.x >= 0 && p.x <= 800 && p.y >= 0 && p.y <= 700) << p.x << ", " << p.y;
        }
    }
}

TEST_F(EditorTest, ProgramDroppedOnTheWindowOpensInTheEditor)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"koch.qprog"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kKoch.toUtf8());
    file.close();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    for (QWidget* target : {static_cast<QWidget*>(form.get()), static_cast<QWidget*>(editor)}) {
        editor->SetProgram(QString());
        // As a drag delivers it: the drop goes to the widget that accepted the drag's entry.
        QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        EXPECT_EQ(editor->Text(), kKoch);
        EXPECT_EQ(editor->windowTitle(), u"koch.qprog[*] – Quelmo-Programm"_s);
        EXPECT_TRUE(editor->isVisible());
        editor->show();
    }
    // Nothing ran: the program waits in the editor.
    EXPECT_EQ(form->Turtle().MoveCount(), 0u);
    EXPECT_EQ(form->SessionLines(), 0);
}

TEST_F(EditorTest, HelpOpensAtTheLanguageAndNamesTheEditorsKeys)
{
    editor->ShowLanguageHelp();
    auto* help = editor->findChild<HelpWindow*>();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    auto* browser = help->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->textCursor().block().text(), u"Programme"_s);
    const QString html = HelpWindow::Html();
    for (const QString& key : {u"F5"_s, u"F6"_s, u"F7"_s, u"F8"_s, u"Umschalt+F8"_s, u"Zeitlupe bis Tiefe"_s})
        EXPECT_TRUE(html.contains(key)) << key.toStdString();
    // The statements on the window and the style, and the choice of a separate text colour.
    for (const QString& word : {u"<tt>Löschen</tt>"_s, u"<tt>Stiftbreite</tt>"_s, u"<tt>Textgröße</tt>"_s,
                                u"weiß, aqua, gelb, lindgrün"_s, u"Die Textfarbe ist eine eigene Farbe"_s})
        EXPECT_TRUE(html.contains(word)) << word.toStdString();
}

}  // namespace
