// ScriptReader: reads a script into a list of window actions.
//
// A script is UTF-8 text, one user action on the window per line. Blank lines and lines whose
// first non-blank character is '#' are skipped; words are separated by runs of spaces and the
// command word is matched exactly. Arguments stay the texts a user would type into the fields:
// the reader does not interpret them (the window's handlers do), with two exceptions: pixel
// coordinates (`Maus`) must be whole numbers, because they are a pointer position, not a field,
// and a keyword (`gefüllt`) must be that word. The command table (ScriptCommands) gives each
// command's word and arguments.
//
// The whole script is read before anything runs. Either every line is sound and the result
// holds the actions, or the result holds one error per faulty line and no actions at all.
// Reading never throws and accepts any bytes.
#pragma once

#include "ScriptAction.h"

#include <QByteArray>
#include <QString>

#include <vector>

struct ScriptError {
    int line = 0;
    QString reason;             // German, without the "Zeile K: " prefix
    QString Text() const;       // "Zeile K: reason"
};

struct ScriptReadResult {
    std::vector<ScriptAction> actions;  // empty when there are errors
    std::vector<ScriptError> errors;    // one per faulty line, in line order
    bool Ok() const { return errors.empty(); }
};

// Reads the script's bytes (UTF-8; a leading byte order mark and CR before LF are ignored).
ScriptReadResult ReadScript(const QByteArray& bytes);
