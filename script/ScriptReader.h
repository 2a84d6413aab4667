// ScriptReader: reads a script into a list of window actions.
//
// A script is UTF-8 text, one user action on the window per line. Blank lines and lines whose
// first non-blank character is '#' are skipped; words are separated by runs of spaces and the
// command word is matched exactly. Arguments stay the texts a user would type into the fields:
// the reader does not interpret them (the window's handlers do), with three exceptions: pixel
// coordinates (`Maus`, `Zeiger`) must be whole numbers, because they are a pointer position, not
// a field, a keyword (`gefüllt`) must be that word, and a field name (`Feld`) must name a field.
// The command table (ScriptCommands) gives each command's word and arguments.
//
// Two forms of a line:
//
// - The plain form, `Move 70`: the arguments are the words after the command word. A command
//   that takes the rest of its line (`Text`) keeps everything after "Text " as typed, spaces
//   and quotes included; "Text" alone is the empty text.
// - The quoted form, for texts the plain form cannot carry (an empty field, a text with spaces
//   in a one-word argument, a line break, a carriage return at the end): the command word is
//   directly followed by a colon, `Move: ""`, `MoveTo: "1 0" 5`, `Text: "zwei\nZeilen"`. An
//   argument that begins with '"' is a quoted text up to the next '"' that is not escaped, and
//   a space or the end of the line must follow it; inside, \" is a quote, \\ a backslash, \n a
//   line feed, \r a carriage return, \t a tab and \u{H} the character with the hexadecimal
//   number H (1 to 6 digits, at most 10FFFF; D800 to DFFF give a lone UTF-16 surrogate). Any
//   other backslash sequence is an error. An argument without a leading '"' is a plain word.
//   In this form `Text` takes one argument like every other command.
//
//   No plain line begins with a command word and a colon (that is an unknown command), so the
//   quoted form gives no existing script a new meaning: `Text "abc"` still writes the text
//   "abc" with its quotes, `Move "5"` still types "5" with its quotes into the field.
//
// The whole script is read before anything runs. Either every line is sound and the result
// holds the actions, or the result holds the errors of the first kKeptErrors faulty lines, the
// number of the others, and no actions at all: a script of millions of faulty lines costs
// little more memory than its bytes. Reading never throws and accepts any bytes.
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
    // How many faulty lines get their error; the rest are only counted.
    static constexpr int kKeptErrors = 100;

    std::vector<ScriptAction> actions;  // empty when there are errors
    std::vector<ScriptError> errors;    // one per faulty line, in line order, the first kKeptErrors
    int moreErrors = 0;                 // faulty lines after those
    bool Ok() const { return errors.empty(); }
    int FaultyLines() const { return int(errors.size()) + moreErrors; }
};

// Reads the script's bytes (UTF-8; a leading byte order mark and CR before LF are ignored).
ScriptReadResult ReadScript(const QByteArray& bytes);
