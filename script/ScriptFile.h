// ScriptFile: reading a script file before it is read as a script.
//
// A script is a short text a person wrote or the window saved. A file far larger than any such
// text, or one that is no text at all (a picture dropped on the window by mistake), is refused
// as a whole with one message, before the reader would report each of its "lines".
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QIODevice;

// A script larger than this is not a hand-written list of actions; refusing it keeps a wrong
// file (or an endless stream on standard input) from eating the memory.
constexpr qint64 kMaxScriptBytes = 16 * 1024 * 1024;

// Reads to the end of the device into `bytes`; false when it holds more than kMaxScriptBytes
// (then `bytes` holds the first kMaxScriptBytes + 1 of them).
bool ReadAllLimited(QIODevice& device, QByteArray& bytes);

// The reasons below are German predicates that follow the file's name ("Skriptdatei „a.txt“ "
// + reason), so each caller words the subject its own way.

// Why `bytes` is no script text ("ist keine Textdatei"), or nothing when it may be one: text
// has no NUL bytes and is valid UTF-8.
std::optional<QString> NotScriptText(const QByteArray& bytes);

// Reads the script file at `path` into `bytes`. Returns the reason when it cannot be read, is
// a folder, is larger than kMaxScriptBytes or is no text.
std::optional<QString> ReadScriptFile(const QString& path, QByteArray& bytes);
