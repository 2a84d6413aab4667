// ProgramLines: program text made from what the window holds, for learners to start from.
//
// ProgramOfFigure: the program that draws the figure chosen in the window's example list with
// the depth, length and angle in its fields, exactly as Start draws it: for a recursive figure
// its example program (from `examplesFolder`) with the call written for the fields' values,
// for any other figure a `Beispiel` line.
//
// SessionAsProgram: the drawing actions of a session script as program lines (Move, Turn, …;
// Repeat as a `wiederhole` block with the Move and Turn values it used; an undone action left
// out, a redone one back in). Actions without a program statement (a press on the drawing
// area, the start-point fields, the background) become comments.
#pragma once

#include <QString>

class FormState;

struct FigureProgram {
    QString name;  // a file name for it, "koch-kurve.qprog"
    QString text;
};

FigureProgram ProgramOfFigure(const QString& caption, const QString& depth, const QString& length,
                              const QString& angle, const QString& examplesFolder);
FigureProgram ProgramOfFigure(const FormState& form, const QString& examplesFolder);

QString SessionAsProgram(const QString& sessionScript);
