// RenderTool: the quelmo-render command line: options, reading the script, the run on the
// workbench core (Workbench, through its script runner; no widget), the PNG, SVG and state
// outputs.
#pragma once

#include <QStringList>

class QIODevice;
class QTextStream;

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitConversionFailed = 1;
constexpr int kExitError = 2;  // script error, unreadable script, bad option, output not written

// The whole tool: options (arguments[0] is the program name), reading the script, the run, the
// outputs. Needs a QGuiApplication. `in` is read for the script "-". Returns the exit status.
int RunRenderTool(const QStringList& arguments, QIODevice& in, QTextStream& out, QTextStream& err);
