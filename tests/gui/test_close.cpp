// Nothing lost on close: with actions not saved, closing asks, and Speichern writes the picture
// or the session before the window closes; Abbrechen, or a save cancelled or failed, keeps it.
#include "FormFixture.h"

#include "CloseGuard.h"
#include "FileActions.h"
#include "ScriptPlayer.h"

#include <QFile>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class CloseTest : public FormTest {
protected:
    void SetUp() override
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
        FormTest::SetUp();
        form->SetMessenger([](const QString&) {});
        form->Closing().SetQuestion([this] {
            ++asked;
            return answer;
        });
        form->Closing().SetSaveDialog([this] { return savePath; });
    }

    void TearDown() override
    {
        FormTest::TearDown();
        QApplication::setQuitOnLastWindowClosed(true);
    }

    // Closes the window as the user does; true when it closed.
    bool Close()
    {
        form->show();
        return form->close();
    }

    int asked = 0;
    CloseGuard::Answer answer = CloseGuard::Answer::Cancel;
    QString savePath;
    QTemporaryDir dir;
};

}  // namespace

TEST_F(CloseTest, NothingDoneOrAllSavedClosesWithoutAQuestion)
{
    TypeInto(form->findChild<QLineEdit*>(u"EditMove"_s), u"120"_s);  // typing is no action
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 0);

    Click(form->findChild<QPushButton*>(u"ButtonMove"_s));
    ASSERT_EQ(form->Files().SaveSessionTo(dir.filePath(u"s.quelmo"_s)), std::nullopt);
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 0);
    // An action after the save is unsaved again; so is one after saving the picture.
    Click(form->findChild<QPushButton*>(u"ButtonTurn"_s));
    EXPECT_FALSE(Close());
    EXPECT_EQ(asked, 1);
    ASSERT_EQ(form->Files().SaveImageTo(dir.filePath(u"b.png"_s)), std::nullopt);
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 1);
}

TEST_F(CloseTest, TheAnswerDecidesWhetherTheWindowCloses)
{
    Click(form->findChild<QPushButton*>(u"ButtonMove"_s));

    answer = CloseGuard::Answer::Cancel;
    EXPECT_FALSE(Close());
    EXPECT_TRUE(form->isVisible());

    answer = CloseGuard::Answer::Save;
    savePath.clear();  // the save dialog cancelled
    EXPECT_FALSE(Close());
    savePath = dir.filePath(u"kein Ordner/bild.png"_s);  // the save fails
    EXPECT_FALSE(Close());
    EXPECT_FALSE(QFile::exists(savePath));

    savePath = dir.filePath(u"sitzung.quelmo"_s);
    EXPECT_TRUE(Close());
    QFile session(savePath);
    ASSERT_TRUE(session.open(QIODevice::ReadOnly));
    EXPECT_TRUE(session.readAll().contains("\nMove 70\n"));

    Click(form->findChild<QPushButton*>(u"ButtonTurn"_s));
    savePath = dir.filePath(u"bild.png"_s);
    EXPECT_TRUE(Close());
    EXPECT_EQ(QImage(savePath).convertToFormat(QImage::Format_RGB32), form->DrawingCanvas().Image());

    Click(form->findChild<QPushButton*>(u"ButtonMove"_s));
    answer = CloseGuard::Answer::Discard;
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 6);
}

// A script file played whole (as `quelmo FILE` plays it) holds what it drew: closing after it
// asks nothing, unless actions were unsaved before it or come after it.
TEST_F(CloseTest, AScriptFilePlayedWholeCountsAsSaved)
{
    const QString path = dir.filePath(u"spirale.quelmo"_s);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("Beispiel Polygonspirale 3 100 89\nMove 30\n");
    }
    const auto play = [&] {
        bool done = false;
        form->Player().SetFinished([&done] { done = true; });
        form->Player().PlayFile(path);
        ASSERT_TRUE(QTest::qWaitFor([&done] { return done; }, 30000));
        form->Player().SetFinished(nullptr);
    };
    play();
    ASSERT_GT(form->SessionLines(), 0);
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 0);

    Click(form->findChild<QPushButton*>(u"ButtonHome"_s));
    play();
    EXPECT_FALSE(Close());
    EXPECT_EQ(asked, 1);
}

// A fresh window whose fields were only tabbed through, or entered and left unchanged, has
// nothing to lose: it closes without a question. After a real action the question comes, as
// the box the user sees, titled with the program's name.
TEST_F(CloseTest, OnlyARealActionMakesClosingAsk)
{
    for (const char* name : {"EditxStart", "EdityStart", "EditDelay"}) {
        auto* field = form->findChild<QLineEdit*>(QLatin1String(name));
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    EXPECT_TRUE(Close());
    EXPECT_EQ(asked, 0);

    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    TypeInto(form->findChild<QLineEdit*>(u"EditxStart"_s), u"50"_s);
    QTest::keyClick(form->findChild<QLineEdit*>(u"EditxStart"_s), Qt::Key_Tab);
    form->Closing().SetQuestion(nullptr);  // the real box
    QString title;
    QString text;
    QTimer::singleShot(0, form.get(), [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        for (QAbstractButton* button : box->buttons())
            if (button->text() == u"Abbrechen"_s)
                button->click();
    });
    EXPECT_FALSE(Close());
    EXPECT_EQ(title, u"Quelmo"_s);
    EXPECT_EQ(text, CloseGuard::kQuestion + u"."_s);
}
