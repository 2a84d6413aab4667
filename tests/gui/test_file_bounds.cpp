// Files at their edges: a script of exactly the largest size is read and one byte more is
// refused, from a file and from a stream; a picture or session written over an existing file
// replaces it as a whole (a new file renamed into place), so a reader of the old one, or a
// second name of it, never sees a half-written or mixed file.
#include "AtomicFile.h"
#include "ScriptFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

QByteArray Contents(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

TEST(ScriptFileBound, AScriptOfExactlyTheLargestSizeIsReadAndOneByteMoreIsNot)
{
    QTemporaryDir dir;
    struct Case {
        qint64 size;
        bool read;
    };
    const Case cases[] = {{kMaxScriptBytes - 1, true}, {kMaxScriptBytes, true}, {kMaxScriptBytes + 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray script(c.size, '#');
        script.back() = '\n';
        const QString path = dir.filePath(u"grenze.quelmo"_s);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(script), c.size);
        file.close();

        QByteArray bytes;
        const std::optional<QString> refused = ReadScriptFile(path, bytes);
        if (c.read) {
            EXPECT_EQ(refused, std::nullopt);
            EXPECT_EQ(bytes.size(), c.size);
        } else {
            EXPECT_EQ(refused, std::optional<QString>(u"ist größer als 16 MiB"_s));
        }

        // The same bound on a stream (standard input), read in pieces of any size.
        QBuffer stream(&script);
        ASSERT_TRUE(stream.open(QIODevice::ReadOnly));
        EXPECT_EQ(ReadAllLimited(stream, bytes), c.read);
        if (c.read) {
            EXPECT_EQ(bytes, script);
        }
    }
}

// A second name (hard link) of the old file keeps the old contents: the new contents went into
// a new file that took the name, not into the old file, which a write in place would have
// truncated first. Both writers, the bytes' and the picture's, go this way.
TEST(AtomicWrite, ReplacesTheFileInsteadOfWritingIntoIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bild.svg"_s);
    const QString link = dir.filePath(u"verweis.svg"_s);
    const QByteArray old = "<svg>alt</svg>\n";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(old);
    }
    ASSERT_EQ(::link(QFile::encodeName(path).constData(), QFile::encodeName(link).constData()), 0);

    EXPECT_EQ(WriteBytesAtomically(path, "<svg>neu</svg>\n"), std::nullopt);
    EXPECT_EQ(Contents(path), QByteArray("<svg>neu</svg>\n"));
    EXPECT_EQ(Contents(link), old);

    const QString png = dir.filePath(u"bild.png"_s);
    const QString pngLink = dir.filePath(u"verweis.png"_s);
    QFile::copy(link, png);
    ASSERT_EQ(::link(QFile::encodeName(png).constData(), QFile::encodeName(pngLink).constData()), 0);
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(WritePngAtomically(png, image), std::nullopt);
    EXPECT_EQ(QImage(png).convertToFormat(QImage::Format_RGB32), image);
    EXPECT_EQ(Contents(pngLink), old);
}

}  // namespace
