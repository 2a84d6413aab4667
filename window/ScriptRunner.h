// ScriptRunner: performs script actions on the workbench window, as a user would.
//
// The runner sets field texts, clicks buttons and check boxes, chooses list entries, lets the
// focus leave a field, moves the pointer and presses the mouse on the drawing area, and undoes
// and redoes, all as the command table (ScriptCommands) says for each command. Everything else
// (reading the fields, converting numbers, drawing, refreshing labels, reporting a conversion
// failure) is the window's own code. The table names the window's controls by role; this is the
// one place that maps a role to its widget, in both directions: the window records its actions
// (WindowAction) through the same map.
#pragma once

#include "ScriptAction.h"

#include <QString>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class TForm1;

// The widget of `form` a role names, or null where the role is of another kind of control.
QLineEdit* FieldOf(TForm1& form, ScriptControl role);
QComboBox* ListOf(TForm1& form, ScriptControl role);
QCheckBox* BoxOf(TForm1& form, ScriptControl role);
QPushButton* ButtonOf(TForm1& form, ScriptControl role);

// Performs one action on `form`: its arguments go into their controls in the order of the line,
// then the command's effect follows (a click, the focus leaving a field, a mouse press, a
// pointer move, an undo or redo). An optional argument left out leaves its field as it is,
// except that a Flag left out unchecks its box.
void Perform(TForm1& form, const ScriptAction& action);

// The action a user does on `form` now with `command`: the texts of the controls its row
// names as they are (a list's shown text, the keyword where a Flag's box is checked). Pixel
// arguments are left to the caller.
ScriptAction WindowAction(TForm1& form, ScriptCommand command);

// Runs the actions in order on `form`. A conversion failure is handed to `report` as
// "Zeile K: MESSAGE" (MESSAGE as the window words it, with its full stop) and the script goes
// on with the next line, as the window goes on after its message box. Drawing delays are kept
// in the turtle but not waited for. Returns the number of lines that failed.
int RunScript(TForm1& form, const std::vector<ScriptAction>& actions,
              std::function<void(const QString&)> report);

// The window's state after a run, one "Name=value" per line (each line ends with '\n'):
// X, Y, Heading (the turtle's canvas position and heading, %.17g), PenIsDown, Visible (0 or 1),
// then the texts of EditxStart, EdityStart, LabelTurtleWinkel, LabelTurtleSichtbar,
// LabelTurtleStift, EditEingabeText and LabelMausPos.
QString StateText(TForm1& form);
