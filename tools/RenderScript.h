// RenderScript: runs quelmo-render scripts on the real workbench window, without a screen.
//
// The driver acts on the window the way a user does: it sets field texts, clicks buttons and
// check boxes, chooses combo box entries, lets the focus leave a field and presses the mouse
// on the drawing area. Everything else (reading the fields, converting numbers, drawing,
// refreshing labels, reporting a conversion failure) is the window's own code.
#pragma once

#include "ScriptReader.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;
class QTextStream;
class TForm1;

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

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitError = 2;  // script error, unreadable script, bad option, output not written

// The whole tool: options (arguments[0] is the program name), reading the script, the run, the
// outputs. Needs a QApplication. `in` is read for the script "-". Returns the exit status.
int RunRenderTool(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err);
