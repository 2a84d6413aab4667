// ScriptWriter: writes an action as one script line that reads back to the same action.
//
// The language has no quoting, so not every action can be written: a field text that must be
// one word (every argument except the rest of a `Text` line) cannot be empty or hold a space,
// no text can hold a line break, and a line cannot end in a carriage return (the reader drops
// one there, as the first half of a CR LF). Texts that are not valid UTF-16 have no UTF-8 form.
// For those, and for an action that does not match its command's row (a wrong number of texts,
// a keyword other than the command's, `filled`, `x` or `y` disagreeing with the texts), the
// writer refuses. Everything else is written, texts beginning with '#' included: a line always
// begins with its command word, so it is never a comment.
#pragma once

#include "ScriptAction.h"

#include <QString>

#include <optional>

// The line (without a line break) that ReadScript reads back to `action` (its line number
// aside), or nothing when no line of the language says it.
std::optional<QString> WriteScriptLine(const ScriptAction& action);
