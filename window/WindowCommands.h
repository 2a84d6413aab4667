// WindowCommands: the window's own commands (files, printer, copy, undo, redo, help), in one table.
//
// Each row is one command: its text in the panel's context menu, its keys, and what the help's
// key list says of it. The window makes one QAction per row (text, keys, enabled state), which
// its key binding and the panel's menu share; the help lists the keys from the same rows.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

#include <cstddef>
#include <span>

enum class WindowCommand {
    SaveImage,
    SaveSession,
    OpenScript,
    Print,
    CopyDrawing,
    DepthView,
    SaveDepthImage,
    CopyDepthDrawing,
    ProgramEditor,
    Undo,
    Redo,
    Help,
};
// How many commands there are: one more than the last.
inline constexpr std::size_t kWindowCommandCount = std::size_t(WindowCommand::Help) + 1;

struct WindowCommandRow {
    WindowCommand command;
    const char16_t* text;  // in the panel's menu
    const char16_t* help;  // in the help's key list
    int menuGroup;         // the menu's groups, in this order, are separated by lines
    QList<QKeySequence> Keys() const;  // the first is the one the menu shows; none: menu only
};

// Every command, in the order of the help's key list.
std::span<const WindowCommandRow> WindowCommands();
const WindowCommandRow& RowOf(WindowCommand command);
