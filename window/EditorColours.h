// EditorColours: the colours of the program editor's text, in two sets, one for a light and one
// for a dark palette. Every text colour of a set keeps a contrast of at least 4.5 : 1 against
// every background it can stand on in that set (the text's own, the cursor's line, the running
// line, the marks of a block's partners), so a learner with a dark desktop still reads the code;
// the gutter's marks, which are no text, keep at least 3 : 1 against the gutter.
#pragma once

#include <QColor>

class QPalette;

struct EditorColours {
    QColor background;     // the text's background
    QColor text;           // plain text
    QColor keyword;        // lerne, wiederhole, wenn, …
    QColor statement;      // the turtle's statements
    QColor function;       // functions of expressions
    QColor number;
    QColor comment;
    QColor quoted;         // the text of a `Text` statement
    QColor procedure;      // a procedure's name after `lerne`
    QColor caretLine;      // the line of the cursor
    QColor executingLine;  // the line that runs next
    QColor executingArrow; // its arrow in the gutter
    QColor partner;        // block words that belong together with the one under the cursor
    QColor errorUnderline;
    QColor errorDot;       // the mark in the gutter beside a line with an error
    QColor gutter;         // the gutter's background
    QColor gutterText;     // line numbers
    QColor gutterCurrent;  // the number of the cursor's line

    static const EditorColours& Light();
    static const EditorColours& Dark();
    // The set that suits a palette: the dark one where its window colour is dark.
    static const EditorColours& For(const QPalette& palette);
    static bool IsDark(const QPalette& palette);

    // The contrast ratio of two colours as WCAG 2.1 defines it (1 to 21).
    static double Contrast(const QColor& a, const QColor& b);
};
