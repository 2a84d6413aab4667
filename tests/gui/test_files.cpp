// Saving, printing, playing scripts in the window and its help: the picture and session files
// are written whole or not at all, a played script draws what the headless runner draws, and
// bad files get one message while nothing runs.
#include "FormFixture.h"
#include "Named.h"
#include "TestClock.h"

#include "FileActions.h"
#include "HelpWindow.h"
#include "Examples.h"
#include "ScriptCommands.h"
#include "ScriptFile.h"
#include "ScriptPlayer.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "SvgWriter.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QPrinter>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>

#include <unistd.h>

namespace {

QByteArray ContentsOrEmpty(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A folder the test process cannot write into. Permissions do not hold for root, so as root the
// process takes an unprivileged user's identity (effective id only) while it lives.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& path)
        : path_(path)
    {
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther |
                                         QFile::ReadGroup | QFile::ExeGroup);
        if (geteuid() == 0) {
            // The folder above must let the other user through (who is still in root's group).
            QFile::setPermissions(QFileInfo(path_).absolutePath(), QFile::ReadOwner | QFile::WriteOwner |
                                                                       QFile::ExeOwner | QFile::ExeGroup |
                                                                       QFile::ExeOther);
            asRoot_ = seteuid(65534) == 0;
        }
    }
    ~ReadOnlyFolder()
    {
        if (asRoot_)
            (void)seteuid(0);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QString path_;
    bool asRoot_ = false;
};

class FilesTest : public FormTest {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        FormTest::SetUp();
        form->SetMessenger([this](const QString& text) { notes.append(text); });
    }

    // Plays a script in the window and waits until it has ended.
    void Play(const QByteArray& script, const QString& name = u"test.quelmo"_s)
    {
        bool done = false;
        form->Player().SetFinished([&done] { done = true; });
        form->Player().Play(script, name);
        if (form->Player().Playing()) {
            ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 30000));
        }
        form->Player().SetFinished(nullptr);
    }

    QStringList notes;
    QTemporaryDir dir;
};

// Runs `act` on the next modal window of type T once the event loop shows it (a dialog opened by
// a static function that blocks the caller).
template <class T>
void WhenModal(QObject* context, std::function<void(T*)> act)
{
    auto* timer = new QTimer(context);
    QObject::connect(timer, &QTimer::timeout, context, [timer, act] {
        if (auto* window = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->deleteLater();
            timer->stop();
            act(window);
        }
    });
    timer->start(10);
}

}  // namespace

TEST_F(FilesTest, SavesThePictureAsPngWithExactlyTheCanvasPixelsAndTheSessionAsItsScript)
{
    Play("Beispiel Drachen-Kurve 8 200 45\nKreis 40 gefüllt\nText Hallo\n");
    const QString path = dir.filePath(u"bild"_s + u".png"_s);
    EXPECT_EQ(form->Files().SaveImageTo(path), std::nullopt);
    const QImage saved(path);
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), form->DrawingCanvas().Image());
    // The played lines are the session's.
    const QString session = dir.filePath(u"sitzung.quelmo"_s);
    EXPECT_EQ(form->Files().SaveSessionTo(session), std::nullopt);
    const QByteArray script = ContentsOrEmpty(session);
    EXPECT_EQ(script, form->SessionScript().toUtf8());
    EXPECT_TRUE(script.contains("\nBeispiel Drachen-Kurve 8 200 45\nKreis 40 gefüllt\nText Hallo\n")) << script.constData();
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
}

// SVG is the canvas's vector record; a drawing the record cannot hold is refused with the
// advice to save a PNG, and no file is written.
TEST_F(FilesTest, SavesSvgFromTheRecordAndRefusesItWhenTheRecordIsIncomplete)
{
    Play("Beispiel Koch-Kurve 3 300 45\nKreis 30\n");
    ASSERT_TRUE(form->Files().SvgPossible());
    const QString svg = dir.filePath(u"bild.SVG"_s);
    EXPECT_EQ(form->Files().SaveImageTo(svg), std::nullopt);
    EXPECT_EQ(ContentsOrEmpty(svg), WriteSvg(form->DrawingCanvas()));
    EXPECT_TRUE(ContentsOrEmpty(svg).contains("<svg"));

    form->Turtle().SetXorMode(true);  // not-xor lines have no vector form
    form->Turtle().Move(50);
    EXPECT_FALSE(form->Files().SvgPossible());
    const QString refused = dir.filePath(u"detail.svg"_s);
    const std::optional<QString> message = form->Files().SaveImageTo(refused);
    ASSERT_TRUE(message);
    EXPECT_TRUE(message->contains(u"zu detailreich für eine Vektordatei"_s)) << message->toStdString();
    EXPECT_FALSE(QFile::exists(refused));
}

// A failed save says why, and an existing file stays as it was, with no partial file beside it.
TEST_F(FilesTest, AFailedSaveLeavesTheOldFileAndNoPartialFile)
{
    const QString folder = dir.filePath(u"nur-lesen"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString picture = folder + u"/bild.png"_s;
    const QString session = folder + u"/sitzung.quelmo"_s;
    Write(picture, "old picture");
    Write(session, "Move 10\n");
    Play("Move 100\n");
    {
        const ReadOnlyFolder readOnly(folder);
        const std::optional<QString> image = form->Files().SaveImageTo(picture);
        const std::optional<QString> script = form->Files().SaveSessionTo(session);
        ASSERT_TRUE(image && script);
        EXPECT_TRUE(image->startsWith(u"Das Bild kann nicht gespeichert werden."_s)) << image->toStdString();
        EXPECT_TRUE(image->contains(u"kann keine Datei angelegt werden"_s)) << image->toStdString();
        EXPECT_TRUE(script->startsWith(u"Die Sitzung kann nicht gespeichert werden."_s)) << script->toStdString();
    }
    EXPECT_EQ(ContentsOrEmpty(picture), "old picture");
    EXPECT_EQ(ContentsOrEmpty(session), "Move 10\n");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), (QStringList{u"bild.png"_s, u"sitzung.quelmo"_s}));

    // A folder where the file should be, and a folder that does not exist.
    const std::optional<QString> onFolder = form->Files().SaveImageTo(folder);
    ASSERT_TRUE(onFolder);
    EXPECT_TRUE(onFolder->contains(u"ist ein Ordner"_s)) << onFolder->toStdString();
    const std::optional<QString> nowhere = form->Files().SaveImageTo(dir.filePath(u"fehlt/bild.png"_s));
    ASSERT_TRUE(nowhere);
    EXPECT_TRUE(nowhere->contains(u"gibt es nicht"_s)) << nowhere->toStdString();
}

// A script whose every line fails to convert: the message counts them all and lists the first
// 20, and the player keeps no more than those.
TEST_F(FilesTest, ManyFailedLinesAreCountedAndTheFirstListed)
{
    Play(QByteArray("Move x\n").repeated(50));
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(u"Im Skript „test.quelmo“ konnten 50 Zeilen nicht ausgeführt werden:\n\n"
                                    u"Zeile 1: "_s))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(u"\nZeile 20: "_s)) << notes[0].toStdString();
    EXPECT_FALSE(notes[0].contains(u"\nZeile 21: "_s)) << notes[0].toStdString();
    EXPECT_TRUE(notes[0].endsWith(u"\n… und 30 weitere"_s)) << notes[0].toStdString();
}

// The window plays a script as the headless runner does: the same pixels and state, conversion
// failures collected into one message at the end.
TEST_F(FilesTest, APlayedScriptDrawsWhatTheRunnerDraws)
{
    const QByteArray script = "Delay 1\nBeispiel Koch-Kurve 3 300 45\nMove abc\nMaus 100 120\nKreis 30\n"
                              "Turn 30\nRepeat 5\nTurnTo x\nText Ende\nHintergrund gelb\nMove 50\n";
    Play(script);
    ASSERT_EQ(notes.size(), 1);
    // Repeat runs Move with the text its field still holds.
    EXPECT_TRUE(notes[0].startsWith(u"Im Skript „test.quelmo“ konnten 3 Zeilen nicht ausgeführt werden:"_s))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(u"\nZeile 3: "_s) && notes[0].contains(u"\nZeile 7: "_s) &&
                notes[0].contains(u"\nZeile 8: "_s)) << notes[0].toStdString();
    EXPECT_EQ(form->windowTitle(), DrawingSession::kIdleTitle);

    Workbench headless;
    headless.SetDecimalSeparator(form->DecimalSeparator());
    const int failures = RunScript(headless, ReadScript(script).actions, [](const QString&) {});
    EXPECT_EQ(failures, 3);
    EXPECT_EQ(form->DrawingCanvas().Image(), headless.DrawingCanvas().Image());
    EXPECT_EQ(StateText(form->Core()), StateText(headless));
    // The window's own reporter is back once the script has ended.
    TypeInto(Control<QLineEdit>(*form, "EditMove"), u"x"_s);
    Click(Control<QPushButton>(*form, "ButtonMove"));
    EXPECT_EQ(messages.size(), 1);
}

// Files that are no script, and scripts with faulty lines: one message, nothing runs.
TEST_F(FilesTest, RefusesBadFilesAndFaultyScriptsWithOneMessage)
{
    const QImage before = form->DrawingCanvas().Image();
    const QString state = StateText(form->Core());
    const QString binary = dir.filePath(u"bild.png"_s);
    EXPECT_EQ(form->Files().SaveImageTo(binary), std::nullopt);
    const QString latin1 = dir.filePath(u"latin1.quelmo"_s);
    Write(latin1, "Text Gr\xFC\xDF" "e\n");
    const QString huge = dir.filePath(u"riesig.quelmo"_s);
    Write(huge, QByteArray(kMaxScriptBytes + 1, '#'));
    struct Case {
        QString path;
        QString says;
    } cases[] = {
        {binary, u"ist keine Textdatei"_s},
        {latin1, u"ist kein UTF-8-Text"_s},
        {huge, u"ist größer als 16 MiB"_s},
        {dir.filePath(u"fehlt.quelmo"_s), u"kann nicht gelesen werden"_s},
        {dir.path(), u"ist ein Ordner"_s},
    };
    for (const Case& c : cases) {
        notes.clear();
        form->Player().PlayFile(c.path);
        EXPECT_FALSE(form->Player().Playing());
        ASSERT_EQ(notes.size(), 1) << c.path.toStdString();
        EXPECT_TRUE(notes[0].contains(c.says)) << notes[0].toStdString();
    }

    notes.clear();
    Play("Move 100\nBewege 3\nKreis 10 leer\nMove 5\n", u"fehler.quelmo"_s);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(u"Das Skript „fehler.quelmo“ enthält 2 Zeilen mit Fehlern; es wurde nichts "
                                    u"ausgeführt.\n\nZeile 2: "_s))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[0].contains(u"\nZeile 3: "_s));
    EXPECT_EQ(form->DrawingCanvas().Image(), before);
    EXPECT_EQ(StateText(form->Core()), state);

    // More faulty lines than the reader keeps: the message counts them all and lists the first.
    notes.clear();
    Play(QByteArray("Bewege 3\n").repeated(1000), u"viele.quelmo"_s);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].startsWith(u"Das Skript „viele.quelmo“ enthält 1000 Zeilen mit Fehlern; es wurde nichts "
                                    u"ausgeführt.\n\nZeile 1: "_s))
        << notes[0].left(500).toStdString();
    EXPECT_TRUE(notes[0].endsWith(u"\nZeile 20: unbekannter Befehl „Bewege“\n… und 980 weitere"_s))
        << notes[0].right(500).toStdString();
    EXPECT_EQ(form->DrawingCanvas().Image(), before);
}

// Esc stops a playing script in the middle of a line's drawing, and no later line runs; the
// user's click meanwhile is dropped. Both are queued as line 50 (the 48th Move) begins and
// arrive at the first poll of its drawing, the wait of the shown sprite after its move. The
// delays pass on the test's clock, so a player that went on would end at once, not hang.
TEST_F(FilesTest, EscStopsAPlayingScriptAndInputIsDroppedMeanwhile)
{
    QByteArray script = "Zeigen\nDelay 20\n";  // the turtle waits where it is shown
    for (int i = 0; i < 200; ++i)
        script += "Move 1\n";
    bool done = false;
    form->Player().SetFinished([&done] { done = true; });
    bool queued = false;
    QAbstractButton* clear = Named<QAbstractButton>(*form, "ButtonClear");
    QObject::connect(form.get(), &QWidget::windowTitleChanged, form.get(), [&](const QString& title) {
        if (queued || title != ScriptPlayer::PlayingTitle(u"lang.quelmo"_s, 50, 202))
            return;
        queued = true;
        const QPointF centre(clear->width() / 2.0, clear->height() / 2.0);
        QCoreApplication::postEvent(clear, new QMouseEvent(QEvent::MouseButtonPress, centre, clear->mapToGlobal(centre),
                                                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(clear, new QMouseEvent(QEvent::MouseButtonRelease, centre,
                                                           clear->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                                                           Qt::NoModifier));
        QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(form.get(), new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    TestClock clock(form->Session(), std::chrono::microseconds(10));
    form->Player().Play(script, u"lang.quelmo"_s);
    ASSERT_TRUE(form->Player().Playing());
    ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000));
    ASSERT_TRUE(queued);
    EXPECT_EQ(form->Turtle().GetX() - 400, 48) << "the line under way ends, no later one runs";
    EXPECT_EQ(form->windowTitle(), ScriptPlayer::kStoppedTitle);
    EXPECT_TRUE(notes.isEmpty());
    // The drawing stays (the click on "clear" did not run), and the next action clears the title.
    EXPECT_FALSE(CanvasIs(clWhite));
    Click(Named<QAbstractButton>(*form, "ButtonPenUp"));
    EXPECT_EQ(form->windowTitle(), DrawingSession::kIdleTitle);
}

TEST_F(FilesTest, PrintsTheDrawingToAPdfPage)
{
    if (QStandardPaths::findExecutable(u"pdftoppm"_s).isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    Play("Hintergrund gelb\nKreis 300 gefüllt\n");
    const QString pdf = dir.filePath(u"druck.pdf"_s);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(form->Files().PrintTo(printer));
    QProcess convert;
    convert.start(u"pdftoppm"_s, {u"-png"_s, u"-r"_s, u"20"_s, u"-singlefile"_s, pdf, dir.filePath(u"seite"_s)});
    ASSERT_TRUE(convert.waitForFinished(30000));
    const QImage page(dir.filePath(u"seite.png"_s));
    ASSERT_FALSE(page.isNull());
    // The page's centre is inside the circle (black), its corners are the paper's margin (white),
    // and the yellow background lies between.
    const QPoint centre(page.width() / 2, page.height() / 2);
    EXPECT_LT(qGray(page.pixel(centre)), 60);
    EXPECT_GT(qGray(page.pixel(1, 1)), 240);
    bool yellow = false;
    for (int x = 0; x < centre.x() && !yellow; ++x) {
        const QColor c = page.pixelColor(x, centre.y());
        yellow = c.red() > 200 && c.green() > 200 && c.blue() < 100;
    }
    EXPECT_TRUE(yellow);
}

TEST_F(FilesTest, RemembersTheLastFolderBetweenRuns)
{
    FileActions::RememberFolderOf(dir.filePath(u"x.png"_s));
    EXPECT_EQ(FileActions::LastFolder(), QDir(dir.path()).absolutePath());
    QSettings().remove(u"Dateien"_s);
    EXPECT_EQ(FileActions::LastFolder(), QDir::homePath());
}

// The help lists every script command and example figure (it is built from their tables) and
// says which version this is; the panel's menu offers the file actions and the help.
TEST_F(FilesTest, HelpAndPanelMenuOfferEverything)
{
    const QString help = HelpWindow::Html();
    for (const CommandShape& shape : ScriptCommands())
        EXPECT_TRUE(help.contains(QString::fromUtf16(shape.usage).toHtmlEscaped())) << QString::fromUtf16(shape.usage).toStdString();
    for (const Example& example : Examples())
        EXPECT_TRUE(help.contains(QString::fromUtf16(example.caption))) << QString::fromUtf16(example.caption).toStdString();
    EXPECT_TRUE(help.contains(u"Über Quelmo</h3><p>Quelmo "_s + QStringLiteral(QUELMO_VERSION)));

    QStringList entries;
    QTimer::singleShot(0, form.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                entries << action->text();
        menu->actions().back()->trigger();  // Hilfe
        menu->close();
    });
    emit Control<QWidget>(*form, "Panel1")->customContextMenuRequested(QPoint(120, 200));
    EXPECT_EQ(entries, (QStringList{u"Rückgängig"_s, u"Wiederherstellen"_s, u"Bild speichern …"_s,
                                    u"Sitzung als Skript speichern …"_s, u"Skript öffnen …"_s, u"Drucken …"_s,
                                    u"Zeichnung kopieren"_s, u"Nach Tiefe färben"_s,
                                    u"Bild nach Tiefe gefärbt speichern …"_s, u"Zeichnung nach Tiefe gefärbt kopieren"_s,
                                    u"Programm-Editor …"_s,
                                    u"Passende Werte für Koch-Kurve"_s, u"Hilfe"_s}));
    auto* window = form->findChild<HelpWindow*>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), u"Quelmo – Hilfe"_s);
}

// A drawing too detailed for SVG, saved under a typed name as SVG: the answer "save as PNG
// instead" proposes the same name and folder as PNG.
TEST_F(FilesTest, SavingAsPngInsteadOfSvgKeepsTheTypedName)
{
    form->Turtle().SetXorMode(true);  // not-xor lines have no vector form
    form->Turtle().Move(50);
    ASSERT_FALSE(form->Files().SvgPossible());
    QDir(dir.path()).mkdir(u"Ordner"_s);
    const QString typed = dir.filePath(u"Ordner/mein Bild.svg"_s);
    QString proposed;
    bool asked = false;
    WhenModal<QFileDialog>(form.get(), [&](QFileDialog* first) {
        // The name typed into the dialog's name field, as a user types it. (selectFile leaves a
        // name field that has the focus as it is, and whether it has it yet depends on when the
        // dialog became active: the proposal then came from the dialog's first name.)
        first->selectNameFilter(u"SVG-Vektorgrafik (*.svg)"_s);
        first->setDirectory(QFileInfo(typed).path());
        auto* name = first->findChild<QLineEdit*>(u"fileNameEdit"_s);
        ASSERT_NE(name, nullptr);
        name->setText(QFileInfo(typed).fileName());
        WhenModal<QMessageBox>(form.get(), [&](QMessageBox* box) {
            asked = true;
            WhenModal<QFileDialog>(form.get(), [&](QFileDialog* second) {
                proposed = second->selectedFiles().value(0);
                second->reject();
            });
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(first)->accept();
    });
    form->Files().SaveImage();
    EXPECT_TRUE(asked);
    EXPECT_EQ(proposed, dir.filePath(u"Ordner/mein Bild.png"_s));
    EXPECT_TRUE(notes.isEmpty()) << notes.join(u'\n').toStdString();
}

// Ctrl+C where no text is selected, and the panel menu's "Zeichnung kopieren", put the drawing
// area's pixels alone on the clipboard, as an image and as PNG; with text selected in a field,
// Ctrl+C copies that text.
TEST_F(FilesTest, CopiesTheDrawingAloneAtItsPixels)
{
    Play("Beispiel Drachen-Kurve 8 200 45\nZeigen\nKreis 30 gefüllt\n");
    const QImage canvas = form->DrawingCanvas().Image();
    const auto copied = [] {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        EXPECT_TRUE(data && data->hasFormat(u"image/png"_s));
        const QImage png = data ? QImage::fromData(data->data(u"image/png"_s), "PNG") : QImage();
        const QImage image = data ? qvariant_cast<QImage>(data->imageData()) : QImage();
        return std::pair{png.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32)};
    };
    auto* move = form->findChild<QLineEdit*>(u"EditMove"_s);
    QTest::mouseClick(move, Qt::LeftButton);
    move->deselect();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(move, Qt::Key_C, Qt::ControlModifier);
    auto [png, image] = copied();
    EXPECT_EQ(png, canvas);
    EXPECT_EQ(image, canvas);
    EXPECT_EQ(png.size(), QSize(801, 701));

    move->selectAll();
    QTest::keyClick(move, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"70"_s);

    QGuiApplication::clipboard()->clear();
    QTimer::singleShot(0, form.get(), [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text() == u"Zeichnung kopieren"_s)
                action->trigger();
        menu->close();
    });
    emit Control<QWidget>(*form, "Panel1")->customContextMenuRequested(QPoint(120, 200));
    std::tie(png, image) = copied();
    EXPECT_EQ(png, canvas);
    EXPECT_EQ(image, canvas);
}

// "Passende Werte für <Figur>" in the panel's menu types the figure's fitting values into the
// depth, length and angle fields, and the help's figure table names them.
TEST_F(FilesTest, PanelMenuFillsTheValuesThatFitTheChosenFigure)
{
    const QString help = HelpWindow::Html();
    auto* list = form->findChild<QComboBox*>(u"ComboBoxBeispiele"_s);
    for (const Example& example : Examples()) {
        const QString caption = QString::fromUtf16(example.caption);
        SCOPED_TRACE(caption.toStdString());
        form->ChooseInList(list, caption);
        bool chosen = false;
        QTimer::singleShot(0, form.get(), [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions())
                if (action->text() == u"Passende Werte für "_s + caption) {
                    chosen = true;
                    action->trigger();
                }
            menu->close();
        });
        emit Control<QWidget>(*form, "Panel1")->customContextMenuRequested(QPoint(120, 200));
        EXPECT_TRUE(chosen);
        const FittingValues& v = example.fitting;
        EXPECT_EQ(form->findChild<QLineEdit*>(u"EditTiefe"_s)->text(), QString::number(v.depth));
        EXPECT_EQ(form->findChild<QLineEdit*>(u"EditLaenge"_s)->text(), QString::number(v.length));
        EXPECT_EQ(form->findChild<QLineEdit*>(u"EditWinkel"_s)->text(), QString::number(v.angle));
        EXPECT_TRUE(help.contains(u"<b>"_s + caption + u"</b></td><td>"_s + QString::fromUtf16(example.depthMeaning)));
        EXPECT_TRUE(help.contains(u"%1, %2, %3°"_s.arg(v.depth).arg(v.length).arg(v.angle)));
    }
    // Typing that selects no figure offers nothing to fill in.
    form->ChooseInList(list, u"Kein Bild"_s);
    bool enabled = true;
    QTimer::singleShot(0, form.get(), [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            if (action->text().startsWith(u"Passende Werte"_s))
                enabled = action->isEnabled();
        menu->close();
    });
    emit Control<QWidget>(*form, "Panel1")->customContextMenuRequested(QPoint(120, 200));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(messages.isEmpty());
}

// The help opens within the screen, comes back where it was left, and Ctrl+F finds text.
TEST_F(FilesTest, HelpFitsTheScreenRemembersItsPlaceAndFindsText)
{
    QSettings().remove(HelpWindow::kGeometryKey);
    {
        HelpWindow help(form.get());
        help.show();
        help.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&help] { return QApplication::activeWindow() == &help; }));
        const QRect available = help.screen()->availableGeometry();
        EXPECT_TRUE(available.contains(help.frameGeometry()) || available.contains(help.geometry()));
        EXPECT_GE(help.width(), 300);

        auto* text = help.findChild<QTextBrowser*>(u"HelpText"_s);
        QTest::keyClick(text, Qt::Key_F, Qt::ControlModifier);
        auto* field = help.findChild<QLineEdit*>(u"HelpFind"_s);
        ASSERT_NE(field, nullptr);
        EXPECT_TRUE(field->isVisible());
        EXPECT_TRUE(field->hasFocus());
        QTest::keyClicks(field, u"rekursionstiefe"_s);
        EXPECT_EQ(text->textCursor().selectedText(), u"Rekursionstiefe"_s);
        const int first = text->textCursor().position();
        QTest::keyClick(field, Qt::Key_Return);  // the next place, then round to the first
        EXPECT_NE(text->textCursor().position(), first);
        for (int i = 0; i < 10 && text->textCursor().position() != first; ++i)
            QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(text->textCursor().position(), first);
        field->setText(u"xyzzy"_s);
        EXPECT_FALSE(help.FindFromTop());
        EXPECT_EQ(help.findChild<QLabel*>(u"HelpFindStatus"_s)->text(), u"nicht gefunden"_s);
        QTest::keyClick(field, Qt::Key_Escape);
        EXPECT_FALSE(field->isVisible());

        help.setGeometry(40, 50, 500, 420);
        help.hide();
    }
    HelpWindow again(form.get());
    EXPECT_EQ(again.geometry(), QRect(40, 50, 500, 420));
}
