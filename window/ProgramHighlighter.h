// ProgramHighlighter: colours a program's text by the language's own table of words
// (ProgramWords): keywords, turtle statements and functions each in their colour, numbers,
// comments and the text of a `Text` statement; an error is underlined with a red wave from
// its column to the end of the word there.
#pragma once

#include "EditorColours.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <vector>

class ProgramHighlighter : public QSyntaxHighlighter {
public:
    enum class Role { Plain, Keyword, Statement, Function, Number, Comment, Text, Procedure };

    explicit ProgramHighlighter(QTextDocument* document);

    // The errors to underline: 1-based line and column.
    struct Place {
        int line = 0;
        int column = 0;
    };
    void SetErrors(std::vector<Place> errors);

    // What a line's characters are, one role per character (the same rules the colours use).
    static std::vector<Role> Roles(const QString& line);
    static QTextCharFormat FormatOf(Role role, const EditorColours& colours = EditorColours::Light());
    // The colour set of the text (light or dark); the text is coloured again when it changes.
    void SetColours(const EditorColours& colours);

protected:
    void highlightBlock(const QString& text) override;

private:
    std::vector<Place> errors_;
    const EditorColours* colours_ = &EditorColours::Light();
};
