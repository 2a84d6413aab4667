/*
 * Takes script bytes through a bounded read and then a text check, turning each refusal into a
 * German reason; an empty optional means the bytes passed.
 */
#include "ScriptFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

using namespace Qt::Literals::StringLiterals;

bool ReadAllLimited(QIODevice& device, QByteArray& bytes)
{
    bytes.clear();
    while (bytes.size() <= kMaxScriptBytes) {
        // Asks for one byte past the limit, so 16777217 collected bytes prove the input too large
        // without reading further.
        const QByteArray chunk = device.read(kMaxScriptBytes + 1 - bytes.size());
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    return bytes.size() <= kMaxScriptBytes;
}

std::optional<QString> NotScriptText(const QByteArray& bytes)
{
    if (bytes.contains('\0'))
        return u"ist keine Textdatei"_s;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return u"ist kein UTF-8-Text"_s;
    return std::nullopt;
}

std::optional<QString> ReadScriptFile(const QString& path, QByteArray& bytes)
{
    if (QFileInfo(path).isDir())
        return u"ist ein Ordner"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"kann nicht gelesen werden: "_s + file.errorString();
    if (!ReadAllLimited(file, bytes))
        return u"ist größer als 16 MiB"_s;
    // An empty chunk ends the read loop on an error as well as at the end of the data; the file's
    // error state tells them apart.
    if (file.error() != QFileDevice::NoError)
        return u"kann nicht gelesen werden: "_s + file.errorString();
    return NotScriptText(bytes);
}
