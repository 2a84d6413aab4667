// ProgramHints: what the checker adds to its messages for a learner who brings the habits of
// another turtle language or of a general-purpose one, and the warnings about a program that
// runs but hardly does what was meant.
//
// Each hint function looks at the line as written (without its comment) around the place of an
// error and returns the rest of the message, " – …" up to its final period, or an empty string
// where it has nothing to add (the checker then ends its message as before). The hints name our
// word for a Logo or English one ("fd 10" → "Move 10", "rt 90" → "Turn -90"), explain `:n`,
// `==`, `1e5`, typographic dashes and quotes, commas between values, the values a count error
// read, a colour's name, and a variable that belongs to another procedure. Every one works in
// time linear in the line, so a large faulty text costs no more to check than before.
//
// Warnings never keep a program from running; the checker lists them as "Zeile K, Spalte C: …"
// beside its errors.
#pragma once

#include "Program.h"

#include <QString>
#include <QStringList>

#include <span>
#include <vector>

// The ending of a message: the hint, or the period the message ends with when there is none.
QString Ending(const QString& hint);
// A message that ends with a period, the hint in place of the period (as it is without a hint).
QString WithHint(const QString& message, const QString& hint);

// A word that is not ours at column `column` (1-based) of `line`: a Logo or English command,
// keyword or function ("auf Deutsch heißt das »Move«, z. B. »Move 10«"), `x = 3` for a `setze`,
// and the ways of writing `sonst wenn` that are not ours (`sonstwenn`, `elif`, `else if`).
QString WordHint(const QString& line, int column);

// A character no token starts with, at `column` of `line`: `:n`, a colon that ends a line, a
// typographic dash or quote, a comma between values (or a `;` outside parentheses), `!=`, `&&`,
// `||`, square brackets.
QString CharacterHint(const QString& line, int column);

// A symbol where a value was expected, at `column`: the second sign of `==`, `=<`, `=>`.
QString OperatorHint(const QString& line, int column);

// An unknown name at `column` right after a number: the exponent of `1e5` or `2.5E-3`.
QString ExponentHint(const QString& line, int column);

// The values a command or call read, when their count is wrong: each value as written, starting
// at the columns `starts`, the last one ending before column `end` (a `;` or `)` between them
// dropped); `tooMany` tells whether it read more than it takes (a minus that began a value of
// its own is explained then), otherwise a number with a decimal comma that may have been two.
QString ValuesHint(const QString& line, std::span<const int> starts, int end, bool tooMany);

// An unknown colour: our name of an English one, else the nearest of ours (if one is close),
// and the list of all of them, with an example of `statement` taking three values.
QString ColourHint(const QString& name, const QString& nearest, const QString& statement);

// A name unknown in procedure `current` that is a parameter or variable of another procedure
// or of the main program: variables belong to their procedure, the value is handed over.
QString ScopeHint(const QString& name, std::span<const Procedure> procedures, int current);

// Warnings.
struct ProgramWarning {
    int line;
    int column;
    QString message;
};

// The procedures the main program never reaches through its calls, at their `lerne` line (with
// a word that the main program is empty where it is). `program` is checked and without errors.
std::vector<ProgramWarning> UnusedProcedureWarnings(const Program& program, const QStringList& lines);
// `wiederhole` with a negative constant count.
QString NegativeRepeatWarning(long double count);
// A procedure that returns a value called as a statement.
QString DroppedValueWarning(const QString& procedure);
