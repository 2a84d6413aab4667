/*
 * Turns a callback that writes content into a finished file on disk, and a failure into a German
 * message that names the path or its folder. WriteFileAtomically opens, cancels and commits a
 * QSaveFile around the callback; the PNG and byte versions only supply that callback and its
 * reason for failing. An empty optional means success, so a returned string is a message for the
 * user.
 */
#include "AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

using namespace Qt::Literals::StringLiterals;

namespace {

QString Named(const QString& path)
{
    return u"„"_s + QDir::toNativeSeparators(path) + u"“"_s;
}

}  // namespace

std::optional<QString> WriteFileAtomically(const QString& path,
                                           const std::function<bool(QIODevice&, QString& error)>& write)
{
    const QFileInfo info(path);
    if (info.isDir())
        return Named(path) + u" ist ein Ordner."_s;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        // The folder is looked at only after opening has failed, to tell a missing folder from one
        // that refuses the file.
        const QFileInfo folder(info.absolutePath());
        if (!folder.isDir())
            return u"Den Ordner "_s + Named(folder.filePath()) + u" gibt es nicht."_s;
        return u"Im Ordner "_s + Named(folder.filePath()) + u" kann keine Datei angelegt werden ("_s +
               file.errorString() + u")."_s;
    }
    QString error;
    if (!write(file, error)) {
        file.cancelWriting();
        return u"Beim Schreiben von "_s + Named(path) + u" ist ein Fehler aufgetreten ("_s + error +
               u"); ist der Datenträger voll?"_s;
    }
    // The rename happens here, so a callback that returned true does not yet mean the file is in
    // place.
    if (!file.commit())
        return u"Beim Schreiben von "_s + Named(path) + u" ist ein Fehler aufgetreten ("_s + file.errorString() +
               u"); ist der Datenträger voll?"_s;
    return std::nullopt;
}

std::optional<QString> WritePngAtomically(const QString& path, const QImage& image)
{
    return WriteFileAtomically(path, [&image](QIODevice& device, QString& error) {
        QImageWriter writer(&device, "png");
        if (writer.write(image))
            return true;
        error = writer.errorString();
        return false;
    });
}

std::optional<QString> WriteBytesAtomically(const QString& path, const QByteArray& bytes)
{
    return WriteFileAtomically(path, [&bytes](QIODevice& device, QString& error) {
        // A short write counts as a failure, as does the -1 that write() returns on error.
        if (device.write(bytes) == bytes.size())
            return true;
        error = device.errorString();
        return false;
    });
}
