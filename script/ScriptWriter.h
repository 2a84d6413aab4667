// ScriptWriter: writes an action as one script line that reads back to the same action.
//
// The plain form (`Move 70`, `Text zwei  Wörter`) is written whenever it reads back to the
// action; otherwise the quoted form (`Move: ""`, `Text: "a\nb"`, see ScriptReader.h), with only
// the arguments quoted that need it. So every action the reader can return has a line: empty
// texts, spaces in one-word arguments, line breaks, a carriage return at the end and lone
// surrogates included. Texts beginning with '#' need nothing: a line always begins with its
// command word, so it is never a comment.
//
// The writer refuses only an action that does not match its command's row (a wrong number of
// texts, a keyword other than the command's, a field name no field has, `filled`, `x` or `y`
// disagreeing with the texts), which no reader or window produces.
#pragma once

#include "ScriptAction.h"

#include <QString>

#include <optional>

// The line (without a line break) that ReadScript reads back to `action` (its line number
// aside), or nothing when the action does not match its command's row.
std::optional<QString> WriteScriptLine(const ScriptAction& action);
