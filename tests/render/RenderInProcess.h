// What the render tests share: quelmo-render's own code run in this process on a file, and a
// shown window (comma as decimal separator, its messages collected, no delays) whose session
// the tests replay.
#pragma once

#include "QuelmoU.h"
#include "RenderTool.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <gtest/gtest.h>

#include <memory>

struct Rendered {
    int status = -1;
    QImage image;  // RGB32; null when no picture was written
    QString state;
    QString err;
};

// quelmo-render with these options on a file with this text and name, writing the picture and
// the state.
inline Rendered RenderFile(const QString& text, const QString& name, const QStringList& options = {})
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toUtf8());
    file.close();
    const QString png = dir.filePath(QStringLiteral("bild.png"));
    QBuffer in;
    in.open(QIODevice::ReadOnly);
    Rendered r;
    QTextStream outStream(&r.state);
    QTextStream errStream(&r.err);
    r.status = RunRenderTool(QStringList{QStringLiteral("quelmo-render")} + options +
                                 QStringList{QStringLiteral("--png"), png, QStringLiteral("--state"), path},
                             in, outStream, errStream);
    outStream.flush();
    errStream.flush();
    r.image = QImage(png).convertToFormat(QImage::Format_RGB32);
    return r;
}

class ShownWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm1>();
        form->SetDecimalSeparator(u',');
        form->SetReporter([this](const QString& message) { messages << message; });
        // The replay does not wait for delays; the window need not either.
        form->Turtle().SetDelayEnabled(false);
        form->show();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void TearDown() override { form.reset(); }

    std::unique_ptr<TForm1> form;
    QStringList messages;
};
