/*
 * Colours a program's text line by line and draws wavy underlines below its errors. When Qt asks
 * for a line, highlightBlock gets one role per character from Roles, gives each run of equal roles
 * its format from FormatOf, and then lays the error marks over those colours. Nothing is carried
 * from one line to the next, so an open quote ends with its line. SetErrors and SetColours store
 * their new state before they ask for recolouring, because highlightBlock reads it from the
 * members.
 */
#include "ProgramHighlighter.h"

#include "ProgramWords.h"

#include <QTextDocument>

#include <algorithm>

namespace {

bool NameChar(QChar c)
{
    // Marks count so that a letter written as a base character plus a combining accent does not
    // split its word.
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

}  // namespace

ProgramHighlighter::ProgramHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

void ProgramHighlighter::SetErrors(std::vector<Place> errors)
{
    // Only the lines whose marks change are coloured again.
    std::vector<int> lines;
    // Old lines are needed to lose their marks, new ones to gain them: old errors on 3 and 5 and a
    // new one on 5 give 3, 5, 5, and after sorting and unique 3 and 5.
    for (const Place& p : errors_)
        lines.push_back(p.line);
    for (const Place& p : errors)
        lines.push_back(p.line);
    errors_ = std::move(errors);
    std::sort(lines.begin(), lines.end());
    lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
    // Places count lines from 1, blocks from 0. A line the document does not have gives an invalid
    // block and is skipped.
    for (const int line : lines)
        if (const QTextBlock block = document()->findBlockByNumber(line - 1); block.isValid())
            rehighlightBlock(block);
}

// Scans from left to right, and each branch moves i past what it painted, so a # inside quotes
// never starts a comment. The result has exactly one entry per character of the line, which
// highlightBlock relies on when it indexes it.
std::vector<ProgramHighlighter::Role> ProgramHighlighter::Roles(const QString& line)
{
    std::vector<Role> roles(static_cast<std::size_t>(line.size()), Role::Plain);
    const auto paint = [&roles](qsizetype from, qsizetype to, Role role) {
        std::fill(roles.begin() + from, roles.begin() + to, role);
    };
    bool first = true;        // the next word is the line's first
    bool afterLerne = false;  // the next word names a procedure
    qsizetype i = 0;
    while (i < line.size()) {
        const QChar c = line[i];
        if (c == u'#') {
            paint(i, line.size(), Role::Comment);
            break;
        }
        if (c == u'"') {
            // A quoted text, up to its closing quote (or the line's end while it has none).
            const qsizetype close = line.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? line.size() : close + 1;
            paint(i, end, Role::Text);
            first = false;
            i = end;
            continue;
        }
        // This comes before the name branch because NameChar accepts digits too. A separator can
        // open a number, as in ",5", but not right after a name character: in "a,5" only the 5 is
        // painted.
        if (c.isDigit() || ((c == u'.' || c == u',') && i + 1 < line.size() && line[i + 1].isDigit() &&
                            (i == 0 || !NameChar(line[i - 1])))) {
            qsizetype end = i;
            // Separators are taken greedily and trailing ones given back: "3,5" stays whole, while
            // "3, 4" first yields "3," and then "3".
            while (end < line.size() && (line[end].isDigit() || line[end] == u'.' || line[end] == u','))
                ++end;
            // A comma between numbers is a decimal comma only with a digit after it.
            while (end > i + 1 && !line[end - 1].isDigit())
                --end;
            paint(i, end, Role::Number);
            i = end;
            first = false;
            continue;
        }
        if (NameChar(c)) {
            qsizetype end = i;
            while (end < line.size() && NameChar(line[end]))
                ++end;
            const std::optional<Word> word = FindWord(line.mid(i, end - i));
            Role role = Role::Plain;
            // The name being defined wins over the word table, so it is painted as a procedure
            // even if FindWord knows it.
            if (afterLerne)
                role = Role::Procedure;
            else if (word)
                role = InfoOf(*word).kind == WordKind::Keyword     ? Role::Keyword
                       : InfoOf(*word).kind == WordKind::Statement ? Role::Statement
                                                                   : Role::Function;
            paint(i, end, role);
            // Set anew after every word, so only the one word following Lerne is affected, and
            // only where Lerne opens the line.
            afterLerne = first && word == Word::Lerne;
            if (first && word == Word::Text && !line.mid(end).trimmed().startsWith(u'"')) {
                // The rest of the line is the text to write (one that begins with a quote holds
                // quoted texts and values).
                paint(end, line.size(), Role::Text);
                break;
            }
            first = false;
            i = end;
            continue;
        }
        // Indentation leaves the next word first; any other sign ends that.
        if (!c.isSpace())
            first = false;
        ++i;
    }
    return roles;
}

QTextCharFormat ProgramHighlighter::FormatOf(Role role, const EditorColours& colours)
{
    QTextCharFormat format;
    switch (role) {
    case Role::Plain:
        break;
    case Role::Keyword:
        format.setForeground(colours.keyword);
        format.setFontWeight(QFont::Bold);
        break;
    case Role::Statement:
        format.setForeground(colours.statement);
        format.setFontWeight(QFont::Bold);
        break;
    case Role::Function:
        format.setForeground(colours.function);
        break;
    case Role::Number:
        format.setForeground(colours.number);
        break;
    case Role::Comment:
        format.setForeground(colours.comment);
        format.setFontItalic(true);
        break;
    case Role::Text:
        format.setForeground(colours.quoted);
        break;
    case Role::Procedure:
        format.setForeground(colours.procedure);
        format.setFontWeight(QFont::Bold);
        break;
    }
    return format;
}

void ProgramHighlighter::SetColours(const EditorColours& colours)
{
    // Compares addresses, not values, and keeps the pointer: the colours must outlive their use
    // here, and changing them in place triggers no recolouring.
    if (colours_ == &colours)
        return;
    colours_ = &colours;
    rehighlight();
}

void ProgramHighlighter::highlightBlock(const QString& text)
{
    const std::vector<Role> roles = Roles(text);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start + 1;
        while (end < text.size() && roles[end] == roles[start])
            ++end;
        if (roles[start] != Role::Plain)
            setFormat(static_cast<int>(start), static_cast<int>(end - start), FormatOf(roles[start], *colours_));
        start = end;
    }
    const int line = currentBlock().blockNumber() + 1;
    for (const Place& place : errors_) {
        if (place.line != line)
            continue;
        // From the column to the end of the word there; at least one character wide, also
        // for an error at the end of the line (a missing value).
        qsizetype from = std::clamp<qsizetype>(place.column - 1, 0, text.size());
        qsizetype to = from;
        while (to < text.size() && !text[to].isSpace())
            ++to;
        if (to == from) {
            if (from > 0 && from == text.size())
                --from;
            to = std::min<qsizetype>(from + 1, text.size());
        }
        for (qsizetype k = from; k < to; ++k) {
            // Starts from the format already set, one character at a time, so that the underline
            // keeps each character's own colour and weight.
            QTextCharFormat format = this->format(static_cast<int>(k));
            format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            format.setUnderlineColor(colours_->errorUnderline);
            setFormat(static_cast<int>(k), 1, format);
        }
    }
}
