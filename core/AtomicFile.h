// AtomicFile: files written atomically: into a temporary file beside the target, renamed over
// it only once complete, so a failure (no permission, a full disk, a folder in the way) leaves
// an existing file as it was and no partial file behind. The window's file actions and
// quelmo-render write through these, so both report a failure the same way.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class QImage;
class QIODevice;

// Writes the file at `path` atomically; `write` writes the content to the device and returns
// false with a reason in `error` when it cannot. Returns the reason for a failure, in German,
// or nothing once the file is complete in its place.
std::optional<QString> WriteFileAtomically(const QString& path,
                                           const std::function<bool(QIODevice&, QString& error)>& write);

// The same for a picture as PNG (exactly its pixels) and for bytes as they are.
std::optional<QString> WritePngAtomically(const QString& path, const QImage& image);
std::optional<QString> WriteBytesAtomically(const QString& path, const QByteArray& bytes);
