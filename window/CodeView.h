// CodeView: the program editor's text: a plain-text editor with a line-number gutter.
//
// The gutter shows the line numbers and a red mark beside every line with an error; the line
// of the cursor is shaded, the statement that runs is marked in yellow (with an arrow in the
// gutter), and a block word under the cursor (lerne, wiederhole, solange, wenn, sonst, ende)
// is shown with its partners. Its colours come from a light or a dark set, after the palette. Enter keeps the line's indentation and indents after a block
// word; a line that becomes `ende` or `sonst` moves back to its block's indentation.
#pragma once

#include "EditorColours.h"

#include <QPlainTextEdit>

#include <optional>
#include <vector>

class CodeView : public QPlainTextEdit {
    Q_OBJECT

public:
    // The spaces one block level indents by.
    static constexpr int kIndent = 2;

    // An error of the checked text: its 1-based line and column and its message.
    struct Mark {
        int line = 0;
        int column = 0;
        QString message;
    };

    // The text's font size in points: Ctrl++ and Ctrl+− change it, Ctrl+0 puts it back; it is
    // remembered for the next start.
    static constexpr int kDefaultPointSize = 11;
    static constexpr int kMinPointSize = 6;
    static constexpr int kMaxPointSize = 48;
    static const QString kPointSizeKey;

    explicit CodeView(QWidget* parent = nullptr);

    int PointSize() const { return font().pointSize(); }
    void SetPointSize(int points);

    // The errors to mark: a dot in the gutter, the message as the tooltip of the line.
    void SetMarks(std::vector<Mark> marks);
    const std::vector<Mark>& Marks() const { return marks_; }
    // The messages of a line's marks as a tooltip at `global` over `widget` (none: the tooltip
    // hides).
    void ShowMarksTip(int line, const QPoint& global, QWidget* widget) const;

    // The line that runs next (0: none) is shaded and shown.
    void SetExecutingLine(int line);
    int ExecutingLine() const { return executingLine_; }
    // Puts the caret on the line that runs next, where a screen reader (which follows the caret)
    // reads it; the learner's own cursor comes back when the executing line goes (0).
    void PutCaretOnExecutingLine();

    // Puts the cursor at the start of a 1-based line and column and shows it.
    void GoTo(int line, int column = 1);

    // The lines of the block words that belong together with the one on `line` (the opener,
    // a `sonst`, the `ende`), in order; empty when the line starts with no block word or the
    // block is not closed.
    std::vector<int> BlockPartners(int line) const;

    // The colour set in use: the dark one under a dark palette. The view's own background and
    // text, its marks and the program highlighter of its document follow it.
    const EditorColours& Colours() const { return *colours_; }

    int GutterWidth() const;
    void PaintGutter(QPaintEvent* event);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void UpdateGutterWidth();
    void UpdateGutter(const QRect& rect, int dy);
    void UpdateSelections();
    // Chooses the colour set for the palette now in force and applies it.
    void ApplyColours();
    // Sets the indentation of a line that is `ende` or `sonst` to its opener's.
    void DedentClosingLine();

    QWidget* gutter_;
    std::vector<Mark> marks_;
    int executingLine_ = 0;
    std::optional<QTextCursor> learnerCursor_;  // kept while the caret follows the run
    const EditorColours* colours_ = nullptr;
};
