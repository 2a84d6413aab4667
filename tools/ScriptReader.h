// ScriptReader: reads a quelmo-render script into a list of window actions.
//
// A script is UTF-8 text, one user action on the window per line. Blank lines and lines whose
// first non-blank character is '#' are skipped; words are separated by runs of spaces and the
// command word is matched exactly. Arguments stay the texts a user would type into the fields:
// the reader does not interpret them (the window's handlers do), with one exception: the pixel
// coordinates of `Maus` must be whole numbers, because they are a pointer position, not a field.
//
// The whole script is read before anything runs. Either every line is sound and the result
// holds the actions, or the result holds one error per faulty line and no actions at all.
// Reading never throws and accepts any bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

enum class ScriptCommand {
    Move,         // EditMove := T; click ButtonMove
    Turn,         // EditTurn := T; click ButtonTurn
    TurnTo,       // EditTurn := T; click ButtonTurnTo
    Repeat,       // EditRepeat := N; click ButtonRepeat
    MoveTo,       // EditMoveToX, EditMoveToY := X, Y; click ButtonMoveTo
    Towards,      // EditMoveToX, EditMoveToY := X, Y; click ButtonTowards
    PenUp,        // click ButtonPenUp
    PenDown,      // click ButtonPenDown
    Home,         // click ButtonHome
    Kreis,        // EditRadius := R; CheckBoxKreisGefuellt := filled; click ButtonKreis
    Text,         // EditEingabeText := rest of the line; click ButtonTextSetzen
    Startpunkt,   // EditxStart, EdityStart := X, Y; focus leaves EditxStart
    Maus,         // left button pressed at canvas pixel (X, Y) of PaintBox1
    Zeigen,       // CheckBoxZeigeTurtle checked
    Verbergen,    // CheckBoxZeigeTurtle unchecked
    Delay,        // EditDelay := T; focus leaves EditDelay
    Hintergrund,  // ComboBoxBgFarben: entry or typed text E
    Loeschen,     // click ButtonClear
    Beispiel,     // ComboBoxBeispiele := E; EditTiefe, EditLaenge, EditWinkel := N, L, W; click ButtonStart
};

struct ScriptAction {
    int line = 0;               // line number in the script, from 1
    ScriptCommand command = ScriptCommand::Home;
    QStringList args;           // the field texts, in the order of the line
    bool filled = false;        // Kreis: "gefüllt" given
    int x = 0;                  // Maus: canvas pixel
    int y = 0;
};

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

// The command word of an action, as written in a script.
QString CommandWord(ScriptCommand command);
