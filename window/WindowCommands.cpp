/*
 * Keeps the wording, menu group and order of the window's commands in one static table and works
 * out their keys on request. Callers go through all rows with WindowCommands or fetch a single one
 * with RowOf, and then ask the row for its Keys.
 */
#include "WindowCommands.h"

QList<QKeySequence> WindowCommandRow::Keys() const
{
    // Qt resolves the standard keys for the running platform when the sequence is built, while the
    // spelled-out combinations are the same everywhere. The switch has no default, so a compiler
    // can warn about a command without a case.
    switch (command) {
    case WindowCommand::SaveImage: return {QKeySequence::Save};
    case WindowCommand::SaveSession: return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)};
    case WindowCommand::OpenScript: return {QKeySequence::Open};
    case WindowCommand::Print: return {QKeySequence::Print};
    case WindowCommand::CopyDrawing: return {QKeySequence::Copy};
    case WindowCommand::DepthView: return {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)};
    case WindowCommand::SaveDepthImage: return {};
    case WindowCommand::CopyDepthDrawing: return {};
    case WindowCommand::ProgramEditor: return {QKeySequence(Qt::CTRL | Qt::Key_E)};
    case WindowCommand::Undo: return {QKeySequence(Qt::CTRL | Qt::Key_Z)};
    case WindowCommand::Redo: return {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)};
    case WindowCommand::Help: return {QKeySequence::HelpContents};
    }
    return {};
}

std::span<const WindowCommandRow> WindowCommands()
{
    // Static, so the span and the references into it stay valid after the return. Row order and
    // menuGroup are independent: Undo and Redo stand near the end, yet have the lowest group, 0.
    static const WindowCommandRow kRows[] = {
        {WindowCommand::SaveImage, u"Bild speichern …", u"Bild speichern … (PNG oder SVG)", 1},
        {WindowCommand::SaveSession, u"Sitzung als Skript speichern …", u"Sitzung als Skript speichern …", 1},
        {WindowCommand::OpenScript, u"Skript öffnen …", u"Skript öffnen … und abspielen", 1},
        {WindowCommand::Print, u"Drucken …", u"Drucken …", 1},
        {WindowCommand::CopyDrawing, u"Zeichnung kopieren",
         u"Zeichnung kopieren (die Pixel der Zeichenfläche; in einem Feld mit markiertem Text dieser Text)", 1},
        {WindowCommand::DepthView, u"Nach Tiefe färben",
         u"Nach Tiefe färben: jeden Strich des letzten Programmlaufs in der Farbe der Tiefe seines Aufrufs "
         u"zeigen, mit Legende (nur eine Ansicht; die Zeichnung bleibt, wie sie ist)",
         1},
        {WindowCommand::SaveDepthImage, u"Bild nach Tiefe gefärbt speichern …",
         u"Bild nach Tiefe gefärbt speichern … (PNG oder SVG)", 1},
        {WindowCommand::CopyDepthDrawing, u"Zeichnung nach Tiefe gefärbt kopieren",
         u"Zeichnung nach Tiefe gefärbt kopieren", 1},
        {WindowCommand::ProgramEditor, u"Programm-Editor …", u"Programm-Editor: eigene Figuren schreiben und Schritt für Schritt ausführen", 1},
        {WindowCommand::Undo, u"Rückgängig", u"Rückgängig", 0},
        {WindowCommand::Redo, u"Wiederherstellen", u"Wiederherstellen", 0},
        {WindowCommand::Help, u"Hilfe", u"Diese Hilfe", 2},
    };
    return kRows;
}

const WindowCommandRow& RowOf(WindowCommand command)
{
    for (const WindowCommandRow& row : WindowCommands())
        if (row.command == command)
            return row;
    // A command without a row gets the first row, so the returned reference has something to refer
    // to.
    return WindowCommands().front();
}
