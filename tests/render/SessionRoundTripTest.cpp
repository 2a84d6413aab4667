// The session script: random sessions of window actions, done as a user does them (texts set and
// typed, buttons clicked, presses and moves on the drawing area, fields left, list entries chosen
// and typed, undo and redo, the boxes toggled), then the window's SessionScript() run by
// quelmo-render on a fresh window: the same pixels, the same --state and the same conversion
// messages. A script run in the window is recorded too, and the recording keeps its bound.
#include "QuelmoU.h"
#include "RenderInProcess.h"
#include "RenderTool.h"
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "FormWidgets.h"
#include "SessionRecorder.h"

#include "Canvas.h"
#include "DrawingSession.h"
#include "PaintBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTextStream>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>

using namespace Qt::Literals::StringLiterals;

namespace {

struct Replay {
    int status = -1;
    QImage image;
    QString state;
    QStringList messages;  // without their "Zeile K: " prefix
};

// Runs a script as quelmo-render does (through the tool's own code, in this process). Every
// line the window wrote must pass the script file check on its own, so that the file check's
// verdict on the whole file never depends on which line carried what.
Replay RunRendered(const QString& script)
{
    for (const QString& line : script.split(u'\n')) {
        const std::optional<QString> refused = NotScriptText(line.toUtf8());
        EXPECT_FALSE(refused.has_value()) << "the file check refuses a written line: " << line.toStdString();
    }
    // With the options the header names for the window's separator and pixel ratio.
    static const QRegularExpression hint(u"\n# Wiedergabe: quelmo-render (.*) --png BILD.png DATEI\n"_s);
    const QRegularExpressionMatch options = hint.match(script);
    EXPECT_TRUE(options.hasMatch());
    const Rendered rendered = RenderFile(script, u"sitzung.quelmo"_s, options.captured(1).split(u' '));
    Replay replay;
    replay.status = rendered.status;
    replay.image = rendered.image;
    replay.state = rendered.state;
    const QString& err = rendered.err;
    // A message may quote a field's line break: each one begins with its "Zeile K: ".
    static const QRegularExpression nextMessage(u"\n(?=Zeile \\d+: )"_s);
    for (const QString& message : err.chopped(err.endsWith(u'\n') ? 1 : 0).split(nextMessage, Qt::SkipEmptyParts))
        replay.messages << message.mid(message.indexOf(u": "_s) + 2);
    return replay;
}

// Where a replay differs from the window: the first pixel, the state lines, the messages.
::testing::AssertionResult SameAsWindow(TForm1& form, const QStringList& messages, const Replay& replay)
{
    const QImage image = form.DrawingCanvas().Image().convertToFormat(QImage::Format_RGB32);
    if (replay.image.size() != image.size())
        return ::testing::AssertionFailure() << "no picture or one of another size";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != replay.image.pixel(x, y))
                return ::testing::AssertionFailure() << "pixel " << x << ", " << y << " differs";
    if (replay.state != StateText(form.Core()))
        return ::testing::AssertionFailure() << "state differs:\n"
                                             << StateText(form.Core()).toStdString() << "replay:\n"
                                             << replay.state.toStdString();
    if (replay.messages != messages)
        return ::testing::AssertionFailure() << "messages differ:\n"
                                             << messages.join(u'\n').toStdString() << "\nreplay:\n"
                                             << replay.messages.join(u'\n').toStdString();
    if (replay.status != (messages.isEmpty() ? kExitOk : kExitConversionFailed))
        return ::testing::AssertionFailure() << "exit status " << replay.status;
    return ::testing::AssertionSuccess();
}

class SessionTest : public ShownWindowTest {
public:
    void Press(int x, int y, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF local(x, y);
        const QPointF global = Control<TPaintBox>(*form, "PaintBox1")->mapToGlobal(local);
        QMouseEvent press(QEvent::MouseButtonPress, local, global, button, button, Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, local, global, button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &release);
    }

    void MovePointer(int x, int y)
    {
        const QPointF local(x, y);
        QMouseEvent move(QEvent::MouseMove, local, Control<TPaintBox>(*form, "PaintBox1")->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(Control<TPaintBox>(*form, "PaintBox1"), &move);
    }

    // A user's typing: click into the field, select everything, type.
    void TypeInto(QLineEdit* edit, const QString& text)
    {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, text);
    }

    void ExpectReplayIsTheSame()
    {
        const QString script = form->SessionScript();
        const Replay replay = RunRendered(script);
        EXPECT_TRUE(SameAsWindow(*form, messages, replay)) << script.left(20000).toStdString();
    }
};

// Texts no number field expects and a text field may well hold.
const QString kOddTexts[] = {
    QString(), u" "_s, u"   "_s, u"#"_s, u"# Kommentar"_s, u"#3"_s, u"\""_s, u"\"5\""_s, u"\"abc"_s,
    u"a\\b"_s, u"\\n"_s, u"\\"_s, u"Ärger über Öl"_s, u"Ärger"_s.normalized(QString::NormalizationForm_D), u"🐢"_s,
    u"  vorn und hinten  "_s, u"1 0"_s, u"abc"_s, u"Text \"zitiert\""_s, u"Move: \"\""_s, u"zwei\nZeilen"_s,
    u"ende\r"_s, u"\t"_s, u"12,5"_s, u"-0"_s, u" 7"_s, u"a"_s + QChar(0) + u"b"_s, QChar(0x1B) + u"[1m"_s,
    QString(3000, u'w') + u" \"lang\" "_s + QString(3000, u'\\'),
};

// A random user of the window.
class User {
public:
    User(SessionTest& test, TForm1& form, unsigned seed)
        : test_(test)
        , form_(form)
        , random_(seed)
    {
    }

    void Act()
    {
        switch (Below(21)) {
        case 0:
        case 1:
        case 2: {  // a text set into a field (pasted), sometimes typed
            QLineEdit* field = AnyField();
            const QString text = TextFor(field);
            if (Below(3) == 0 && IsPlainAscii(text))
                test_.TypeInto(field, text);
            else
                field->setText(text);
            break;
        }
        case 3:
        case 4:
        case 5: {  // a command button
            QPushButton* const buttons[] = {Control<QPushButton>(form_, "ButtonMove"),  Control<QPushButton>(form_, "ButtonTurn"),    Control<QPushButton>(form_, "ButtonTurnTo"),
                                            Control<QPushButton>(form_, "ButtonRepeat"), Control<QPushButton>(form_, "ButtonMoveTo"), Control<QPushButton>(form_, "ButtonTowards"),
                                            Control<QPushButton>(form_, "ButtonPenUp"),  Control<QPushButton>(form_, "ButtonPenDown"), Control<QPushButton>(form_, "ButtonHome"),
                                            Control<QPushButton>(form_, "ButtonKreis"),  Control<QPushButton>(form_, "ButtonTextSetzen"), Control<QPushButton>(form_, "ButtonClear")};
            QTest::mouseClick(buttons[Below(int(std::size(buttons)))], Qt::LeftButton);
            break;
        }
        case 6: {  // an example: an entry chosen or typed, small fields, Start
            if (Below(4) == 0) {
                QTest::mouseClick(Control<QComboBox>(form_, "ComboBoxBeispiele")->lineEdit(), Qt::LeftButton);
                QTest::keyClick(Control<QComboBox>(form_, "ComboBoxBeispiele")->lineEdit(), Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(Control<QComboBox>(form_, "ComboBoxBeispiele")->lineEdit(), Below(2) ? u"Ba"_s : u"Zz"_s);
            } else {
                Control<QComboBox>(form_, "ComboBoxBeispiele")->setCurrentIndex(Below(Control<QComboBox>(form_, "ComboBoxBeispiele")->count()));
            }
            Control<QLineEdit>(form_, "EditTiefe")->setText(Below(6) ? QString::number(Below(4)) : Odd());
            Control<QLineEdit>(form_, "EditLaenge")->setText(QString::number(20 + Below(200)));
            if (Below(2))
                QTest::mouseClick(Control<QPushButton>(form_, "ButtonStart"), Qt::LeftButton);
            else
                QTest::keyClick(Control<QLineEdit>(form_, "EditWinkel"), Qt::Key_Return);
            break;
        }
        case 7:
        case 8: {  // the pointer goes to a pixel and presses there, with any button
            const int x = Below(801);
            const int y = Below(701);
            test_.MovePointer(x, y);
            test_.Press(x, y, Below(4) ? Qt::LeftButton : Qt::RightButton);
            break;
        }
        case 9:  // the pointer passes over the drawing area
            test_.MovePointer(Below(801), Below(701));
            break;
        case 10: {  // a start-point or the delay field: typed or not, then left by Tab, a click or Enter
            QLineEdit* const fields[] = {Control<QLineEdit>(form_, "EditxStart"), Control<QLineEdit>(form_, "EdityStart"), Control<QLineEdit>(form_, "EditDelay")};
            QLineEdit* field = fields[Below(3)];
            if (Below(4) == 0)
                QTest::mouseClick(field, Qt::LeftButton);  // passed through unchanged
            else
                test_.TypeInto(field, Below(4) ? QString::number(Below(600) - 300) : u"x1"_s);
            switch (Below(3)) {
            case 0:
                QTest::keyClick(field, Qt::Key_Tab);
                break;
            case 1:
                QTest::keyClick(field, Qt::Key_Return);
                break;
            default:
                QTest::mouseClick(Control<QLineEdit>(form_, "EditMove"), Qt::LeftButton);
            }
            break;
        }
        case 11: {  // the background list: an entry chosen, or letters typed (each one applies)
            if (Below(2)) {
                Control<QComboBox>(form_, "ComboBoxBgFarben")->setCurrentIndex(Below(4));
            } else {
                QLineEdit* edit = Control<QComboBox>(form_, "ComboBoxBgFarben")->lineEdit();
                QTest::mouseClick(edit, Qt::LeftButton);
                QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
                const QString letters[] = {u"g"_s, u"li"_s, u"aq"_s, u"rot"_s, u"w"_s};
                QTest::keyClicks(edit, letters[Below(5)]);
                if (Below(2))
                    QTest::keyClick(edit, Qt::Key_Backspace);
            }
            break;
        }
        case 12:
        case 13:
            form_.Undo();
            break;
        case 14:
            form_.Redo();
            break;
        case 15:
            QTest::mouseClick(Control<QCheckBox>(form_, "CheckBoxZeigeTurtle"), Qt::LeftButton);
            break;
        case 16:
            Control<QCheckBox>(form_, "CheckBoxKreisGefuellt")->toggle();
            break;
        case 17: {  // Enter in a command's field clicks its button
            QLineEdit* const fields[] = {Control<QLineEdit>(form_, "EditMove"), Control<QLineEdit>(form_, "EditTurn"), Control<QLineEdit>(form_, "EditRepeat"), Control<QLineEdit>(form_, "EditMoveToX"),
                                         Control<QLineEdit>(form_, "EditRadius"), Control<QLineEdit>(form_, "EditEingabeText")};
            QLineEdit* field = fields[Below(int(std::size(fields)))];
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(field, Qt::Key_Return);
            break;
        }
        case 19: {  // a program that changes the window and the pen, now and then from a clean start
            const QString programs[] = {
                u"Hintergrund gelb\nStiftbreite 4\nMove 60\nTurn 45\n"_s,
                u"Löschen\nZeigen\nMove 20\n"_s,
                u"Verbergen\nTextgröße 18\nTextfarbe 0 128 0\nText Hallo\n"_s,
                u"HINTERGRUND Lindgrün\nStiftbreite 9\nwiederhole 3\n  Move 40\n  Turn 120\nende\nZeigen\n"_s,
                u"Hintergrund weiß\nStiftbreite 2\nMoveTo -50 30\n"_s,
            };
            form_.Core().RunProgram(programs[Below(int(std::size(programs)))], Below(4) == 0);
            break;
        }
        case 18:  // nothing a replay could show
            if (Below(4) == 0)
                QTest::mouseClick(Control<QToolButton>(form_, "SpeedButtonForm1InClipboard"), Qt::LeftButton);
            break;
        default:  // the keys for undo and redo where no field takes them
            QTest::mouseClick(Control<QPushButton>(form_, "ButtonPenDown"), Qt::LeftButton);
            QTest::keyClick(Control<QPushButton>(form_, "ButtonPenDown"), Below(2) ? Qt::Key_Z : Qt::Key_Y, Qt::ControlModifier);
            break;
        }
    }

private:
    int Below(int n) { return int(random_() % unsigned(n)); }

    QString Odd() { return kOddTexts[Below(int(std::size(kOddTexts)))]; }

    QLineEdit* AnyField()
    {
        const std::span<const ScriptControl> fields = TextFields();
        return FieldOf(form_, fields[Below(int(fields.size()))]);
    }

    static bool IsPlainAscii(const QString& text)
    {
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() > 0x7E)
                return false;
        return text.size() < 100;
    }

    // A text a user may type into the field: mostly a number the field takes, in a range that
    // keeps drawings small, else an odd text (which the field's number conversion refuses).
    QString TextFor(QLineEdit* field)
    {
        if (field == Control<QLineEdit>(form_, "EditEingabeText") || Below(3) == 0)
            return Odd();
        if (field == Control<QLineEdit>(form_, "EditRepeat"))
            return QString::number(Below(7));
        if (field == Control<QLineEdit>(form_, "EditTiefe"))
            return QString::number(Below(4));
        if (field == Control<QLineEdit>(form_, "EditTurn") || field == Control<QLineEdit>(form_, "EditWinkel"))
            return QString::number(Below(721) - 360) + (Below(4) ? QString() : u",5"_s);
        if (field == Control<QLineEdit>(form_, "EditRadius"))
            return QString::number(Below(150));
        return QString::number(Below(601) - 300) + (Below(4) ? QString() : u",25"_s);
    }

    SessionTest& test_;
    TForm1& form_;
    std::mt19937 random_;
};

TEST_F(SessionTest, RandomSessionsReplayToTheSamePictureAndState)
{
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
        SCOPED_TRACE(seed);
        TearDown();
        messages.clear();
        SetUp();
        User user(*this, *form, seed);
        for (int step = 0; step < 120; ++step)
            user.Act();
        QCoreApplication::processEvents();
        EXPECT_GT(form->SessionLines(), 20);
        EXPECT_TRUE(form->SessionComplete());
        ExpectReplayIsTheSame();
    }
}

// The cases a random session meets only now and then, each on its own.
TEST_F(SessionTest, TypedTextsAndThePointerReachTheReplayWhereTheyShow)
{
    struct Case {
        const char* name;
        std::function<void(SessionTest&, TForm1&)> act;
        const char* expectedLines;  // the recorded lines after the header
    };
    const Case cases[] = {
        {"Repeat reads the Move and Turn fields typed for it",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QLineEdit>(f, "EditMove"), u"50"_s);
             t.TypeInto(Control<QLineEdit>(f, "EditTurn"), u"90"_s);
             t.TypeInto(Control<QLineEdit>(f, "EditRepeat"), u"4"_s);
             QTest::mouseClick(Control<QPushButton>(f, "ButtonRepeat"), Qt::LeftButton);
         },
         "Feld EditMove 50\nFeld EditTurn 90\nRepeat 4\n"},
        {"a typed text is kept by undo and printed by --state",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QLineEdit>(f, "EditEingabeText"), u"getippt"_s);
             QTest::mouseClick(Control<QPushButton>(f, "ButtonMove"), Qt::LeftButton);
             Control<QLineEdit>(f, "EditEingabeText")->setText(u" später  "_s);
             QTest::mouseClick(Control<QPushButton>(f, "ButtonTurn"), Qt::LeftButton);
             f.Undo();
             Control<QLineEdit>(f, "EditEingabeText")->setText(u"zuletzt"_s);
         },
         "Feld EditEingabeText getippt\nMove 70\nFeld: EditEingabeText \" später  \"\nTurn 30\nRückgängig\n"
         "Feld EditEingabeText zuletzt\n"},
        {"the start point typed and left, then Text reads it",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QLineEdit>(f, "EdityStart"), u"-40"_s);
             t.TypeInto(Control<QLineEdit>(f, "EditEingabeText"), u"# unter dem Punkt"_s);
             QTest::keyClick(Control<QLineEdit>(f, "EditEingabeText"), Qt::Key_Return);
         },
         "Startpunkt 0 -40\nText # unter dem Punkt\n"},
        {"start-point fields left unchanged are no lines; what was typed before is still owed",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QLineEdit>(f, "EditMove"), u"50"_s);
             t.TypeInto(Control<QLineEdit>(f, "EditRepeat"), u"3"_s);
             QTest::mouseClick(Control<QLineEdit>(f, "EditxStart"), Qt::LeftButton);
             QTest::keyClick(Control<QLineEdit>(f, "EditxStart"), Qt::Key_Tab);  // on to EdityStart
             QTest::mouseClick(Control<QPushButton>(f, "ButtonRepeat"), Qt::LeftButton);
         },
         "Feld EditMove 50\nRepeat 3\n"},
        {"the pointer last seen elsewhere than its last press",
         [](SessionTest& t, TForm1&) {
             t.MovePointer(100, 100);
             t.Press(100, 100);
             t.MovePointer(700, 20);
         },
         "Maus 100 100\nZeiger 700 20\n"},
        {"a pointer move is no action: undo goes back past the text typed before it",
         [](SessionTest& t, TForm1& f) {
             Control<QLineEdit>(f, "EditEingabeText")->setText(u"getippt"_s);
             t.MovePointer(5, 5);
             QTest::mouseClick(Control<QCheckBox>(f, "CheckBoxZeigeTurtle"), Qt::LeftButton);
             f.Undo();
             EXPECT_EQ(Control<QLineEdit>(f, "EditEingabeText")->text(), QString());
         },
         "Feld EditEingabeText getippt\nZeigen\nRückgängig\nZeiger 5 5\n"},
        {"undo and redo of presses and the turtle box",
         [](SessionTest& t, TForm1& f) {
             t.MovePointer(10, 10);
             t.Press(10, 10, Qt::RightButton);
             QTest::mouseClick(Control<QCheckBox>(f, "CheckBoxZeigeTurtle"), Qt::LeftButton);
             f.Undo();
             f.Undo();
             f.Redo();
         },
         "Maus 10 10\nZeigen\nRückgängig\nRückgängig\nWiederherstellen\n"},
        {"an empty field and spaces in the background list's text",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QLineEdit>(f, "EditMove"), QString());
             QTest::mouseClick(Control<QPushButton>(f, "ButtonMove"), Qt::LeftButton);
             Control<QComboBox>(f, "ComboBoxBgFarben")->setEditText(u"hell grün"_s);
         },
         "Move: \"\"\nHintergrund: \"hell grün\"\n"},
        {"the example list's typed text and a filled circle",
         [](SessionTest& t, TForm1& f) {
             t.TypeInto(Control<QComboBox>(f, "ComboBoxBeispiele")->lineEdit(), u"sie"_s);
             Control<QLineEdit>(f, "EditTiefe")->setText(u"2"_s);
             QTest::mouseClick(Control<QPushButton>(f, "ButtonStart"), Qt::LeftButton);
             Control<QCheckBox>(f, "CheckBoxKreisGefuellt")->setChecked(true);
             QTest::mouseClick(Control<QPushButton>(f, "ButtonKreis"), Qt::LeftButton);
             QTest::mouseClick(Control<QToolButton>(f, "SpeedButtonForm1InClipboard"), Qt::LeftButton);
         },
         "Beispiel Siebenkreis 2 300 45\nKreis 40 gefüllt\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        messages.clear();
        SetUp();
        c.act(*this, *form);
        const QString script = form->SessionScript();
        const QString header = u"# Quelmo-Sitzung vom "_s;
        ASSERT_TRUE(script.startsWith(header));
        QStringList lines = script.split(u'\n');
        while (!lines.isEmpty() && lines.first().startsWith(u'#'))
            lines.removeFirst();
        EXPECT_EQ(lines.join(u'\n'), QString::fromUtf8(c.expectedLines));
        EXPECT_TRUE(SameAsWindow(*form, messages, RunRendered(script))) << script.toStdString();
    }
}

// A script run in the window is recorded as its lines, and the recording replays as the
// script does.
TEST_F(SessionTest, AScriptRunInTheWindowIsRecorded)
{
    const ScriptReadResult read = ReadScript(
        "Hintergrund gelb\n"
        "Feld EditMove 40\n"
        "Feld EditTurn 72\n"
        "Repeat 5\n"
        "Maus 200 200\n"
        "Text: \"zwei\\nZeilen\"\n"
        "Move: \"\"\n"
        "Beispiel Koch-Kurve 2 200 45\n"
        "Rückgängig\n"
        "Zeiger 3 4\n"
        "Feld: EditEingabeText \" am Ende \"\n");
    ASSERT_TRUE(read.Ok());
    RunScript(form->Core(), read.actions, [this](const QString& m) { messages << m.mid(m.indexOf(u": "_s) + 2); });
    EXPECT_EQ(messages, QStringList{u"'' ist kein gültiger Gleitkommawert."_s});
    EXPECT_EQ(form->SessionLines(), 9);
    ExpectReplayIsTheSame();
}

// The header names the replay's options: here the decimal point and a canvas of twice the pixels,
// whose pixels the presses name.
TEST(Session, AWindowOfAnotherPixelRatioAndSeparatorIsReplayedWithTheHeadersOptions)
{
    TForm1 form(nullptr, 2);
    form.SetDecimalSeparator(u'.');
    QStringList messages;
    const ScriptReadResult read = ReadScript("Maus 1201 301\nMove 50.5\nZeiger 3 1401\nMove 1,5\n");
    ASSERT_TRUE(read.Ok());
    RunScript(form.Core(), read.actions, [&](const QString& m) { messages << m.mid(m.indexOf(u": "_s) + 2); });
    ASSERT_EQ(form.DrawingCanvas().Width(), 1602);
    const QString script = form.SessionScript();
    EXPECT_TRUE(script.contains(u"# Wiedergabe: quelmo-render --locale en_US --scale 2 --png BILD.png DATEI\n"_s));
    EXPECT_TRUE(SameAsWindow(form, messages, RunRendered(script))) << script.toStdString();
}

// A drawing the user stops with Esc (a figure, a Repeat) replays to the same point: the line
// before it says after how many turtle commands, and the next drawing is whole again.
TEST_F(SessionTest, AStoppedDrawingReplaysToTheSamePoint)
{
    const auto escape = [this] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &press);
    };
    Control<QLineEdit>(*form, "EditTiefe")->setText(u"12"_s);
    QTimer::singleShot(30, form.get(), escape);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);
    Control<QLineEdit>(*form, "EditRepeat")->setText(u"100000000"_s);
    QTimer::singleShot(30, form.get(), escape);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonRepeat"), Qt::LeftButton);
    Control<QLineEdit>(*form, "EditTiefe")->setText(u"3"_s);
    QTest::mouseClick(Control<QPushButton>(*form, "ButtonStart"), Qt::LeftButton);

    const QString script = form->SessionScript();
    const QRegularExpression stopped(u"\nAbbruch (\\d+)\nBeispiel Koch-Kurve 12 300 45\n"_s
                                     u"(Feld EditRepeat 100000000\n)?Abbruch (\\d+)\nRepeat 100000000\n"_s
                                     u"(Feld EditTiefe 3\n)?Beispiel Koch-Kurve 3 300 45\n"_s);
    const QRegularExpressionMatch match = stopped.match(script);
    ASSERT_TRUE(match.hasMatch()) << script.toStdString();
    EXPECT_LT(match.captured(1).toULongLong(), 4ull * 1024 * 1024 * 16);
    EXPECT_TRUE(SameAsWindow(*form, messages, RunRendered(script))) << script.toStdString();
}

// A loop of long lines fills the recording up to its bound; then it stops, and the script
// (header and end lines included) stays within what quelmo-render reads.
TEST(SessionRecorder, StopsAtItsBoundAndSaysSo)
{
    const QString longText = QString(30000, u'ö');
    SessionRecorder recorder([&](ScriptControl) { return longText; });
    ScriptAction text;
    text.command = ScriptCommand::Text;
    text.args = QStringList{longText};
    int lines = 0;
    while (recorder.Complete()) {
        recorder.FieldChanged(ScriptControl::MoveField);  // typed: a Feld line before each
        recorder.FieldChanged(ScriptControl::AngleField);
        recorder.BeginAction(text);
        recorder.EndAction(std::nullopt);
        ASSERT_LT(++lines, 1000);
    }
    EXPECT_LE(recorder.Bytes(), SessionRecorder::kMaxBytes);
    EXPECT_GT(recorder.Bytes(), SessionRecorder::kMaxBytes - 3 * 60010);
    const int recorded = recorder.Lines();
    recorder.BeginAction(text);
    recorder.EndAction(std::nullopt);
    EXPECT_EQ(recorder.Lines(), recorded);
    const QString script = recorder.Script(u',', 1);
    EXPECT_TRUE(script.contains(u"# Achtung: Die Aufzeichnung endete nach "_s + QString::number(recorded) +
                                u" Zeilen (mehr als 12 MiB); die späteren Aktionen fehlen.\n"_s));
    EXPECT_LE(script.toUtf8().size(), 16 * 1024 * 1024);
    const ScriptReadResult read = ReadScript(script.toUtf8());
    ASSERT_TRUE(read.Ok());
    EXPECT_EQ(int(read.actions.size()), recorded);
}

// An action the writer refuses (here one whose texts disagree with its row) has no line: the
// recording ends before it and says so, instead of going on without it as if complete.
TEST(SessionRecorder, StopsAtAnActionWithoutALineAndSaysSo)
{
    SessionRecorder recorder([](ScriptControl) { return QString(); });
    const auto record = [&](ScriptCommand command, QStringList args, bool filled = false) {
        ScriptAction action;
        action.command = command;
        action.args = std::move(args);
        action.filled = filled;
        recorder.BeginAction(action);
        recorder.EndAction(std::nullopt);
    };
    record(ScriptCommand::Move, {u"10"_s});
    ASSERT_TRUE(recorder.Complete());
    record(ScriptCommand::Kreis, {u"40"_s}, true);  // filled without the keyword
    record(ScriptCommand::Move, {u"20"_s});
    EXPECT_FALSE(recorder.Complete());
    EXPECT_EQ(recorder.Lines(), 1);
    const QString script = recorder.Script(u',', 1);
    EXPECT_TRUE(script.contains(u"# Achtung: Die Aufzeichnung endete nach 1 Zeile (eine Aktion ließ sich nicht "
                                u"als Skriptzeile schreiben); die späteren Aktionen fehlen.\n"_s))
        << script.toStdString();
    const ScriptReadResult read = ReadScript(script.toUtf8());
    ASSERT_TRUE(read.Ok());
    ASSERT_EQ(read.actions.size(), 1u);
    EXPECT_EQ(read.actions[0].args, QStringList{u"10"_s});
}

}  // namespace
