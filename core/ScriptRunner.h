// ScriptRunner: performs script actions on the workbench core, as a user would on its form.
//
// The runner sets field texts, clicks buttons and check boxes, chooses list entries, lets the
// focus leave a field, moves the pointer and presses the mouse on the drawing area, and undoes
// and redoes, all as the command table (ScriptCommands) says for each command. Everything else
// (reading the fields, converting numbers, drawing, refreshing labels, reporting a conversion
// failure) is the core's own code. The table names the form's controls by role, as the form
// state does; the window records its actions (WindowAction) through the same roles.
#pragma once

#include "ScriptAction.h"

#include <QString>

#include <functional>
#include <vector>

class Workbench;

// Performs one action on `core`: its arguments go into their controls in the order of the line,
// then the command's effect follows (a click, the focus leaving a field, a mouse press, a
// pointer move, an undo or redo). An optional argument left out leaves its field as it is,
// except that a Flag left out unchecks its box.
void Perform(Workbench& core, const ScriptAction& action);

// The action a user does on `core` now with `command`: the texts of the controls its row
// names as they are (a list's shown text, the keyword where a Flag's box is checked). Pixel
// arguments are left to the caller.
ScriptAction WindowAction(const Workbench& core, ScriptCommand command);

// Runs the actions in order on `core`. A conversion failure is handed to `report` as
// "Zeile K: MESSAGE" (MESSAGE as the form words it, with its full stop) and the script goes
// on with the next line, as the window goes on after its message box. Drawing delays are kept
// in the turtle but not waited for. Returns the number of lines that failed.
int RunScript(Workbench& core, const std::vector<ScriptAction>& actions,
              std::function<void(const QString&)> report);

// The form's state after a run, one "Name=value" per line (each line ends with '\n'):
// X, Y, Heading (the turtle's canvas position and heading, %.17g), PenIsDown, Visible (0 or 1),
// then the texts of EditxStart, EdityStart, LabelTurtleWinkel, LabelTurtleSichtbar,
// LabelTurtleStift, EditEingabeText and LabelMausPos.
QString StateText(Workbench& core);
