/*
 * Edits program text with a gutter that shows line numbers, error dots and an arrow at the
 * executing line. Block structure is read from the first word of each line alone; both the
 * highlighting of matching block words and the automatic indentation build on it. The gutter is a
 * child widget that hands its painting and tooltips back to the view, and its width is reserved as
 * the left viewport margin, so both must follow the font and the number of lines. The setters
 * store marks, executing line and colours, then repaint the gutter or rebuild the extra
 * selections. Line numbers count from 1 in the interface, while Qt's block numbers count from 0.
 */
#include "CodeView.h"

#include "ProgramHighlighter.h"
#include "ProgramWords.h"

#include <QHelpEvent>
#include <QPainter>
#include <QSettings>
#include <QTextBlock>
#include <QToolTip>

#include <algorithm>

namespace {

// What a line does to the nesting: Opens goes one level in, Closes one level out, and Middle
// divides a block without changing the level. A block word further along the line does not count.
enum class BlockRole { None, Opens, Middle, Closes };

// The first word of a line (letters, digits, '_'; umlauts included).
QString FirstWord(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    qsizetype end = start;
    // Combining marks belong to the word, so an umlaut stored as a letter plus a mark does not cut
    // it short. A blank line, or one that starts with another sign, gives an empty word.
    while (end < text.size() && (text[end].isLetterOrNumber() || text[end] == u'_' || text[end].isMark()))
        ++end;
    return text.mid(start, end - start);
}

BlockRole RoleOf(const QString& text)
{
    const std::optional<Word> word = FindWord(FirstWord(text));
    if (!word)
        return BlockRole::None;
    switch (*word) {
    case Word::Lerne:
    case Word::Wiederhole:
    case Word::Solange:
    case Word::Wenn:
    case Word::Fuer:
        return BlockRole::Opens;
    case Word::Sonst:
        return BlockRole::Middle;
    case Word::Ende:
        return BlockRole::Closes;
    default:
        return BlockRole::None;
    }
}

// The line that opens the block a `sonst` or `ende` belongs to, looking back over the blocks
// nested in between; an invalid block when there is none.
QTextBlock OpenerBefore(const QTextBlock& block)
{
    // Counts the blocks closed on the way back whose opener has not been met yet. Looking back
    // over an inner `ende`, its `wenn` and then `lerne`, depth goes to 1 and back to 0, and
    // `lerne` is returned. The comparison uses the value before the decrement.
    int depth = 0;
    for (QTextBlock b = block.previous(); b.isValid(); b = b.previous()) {
        const BlockRole r = RoleOf(b.text());
        if (r == BlockRole::Closes)
            ++depth;
        else if (r == BlockRole::Opens && depth-- == 0)
            return b;
    }
    return {};
}

// Returns the characters themselves rather than a width, so a copied indentation keeps its tabs as
// tabs.
QString Indentation(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && (text[n] == u' ' || text[n] == u'\t'))
        ++n;
    return text.left(n);
}

// Painting goes through the view because the block geometry it needs is protected in
// QPlainTextEdit. The view is the parent and so deletes the gutter.
class Gutter : public QWidget {
public:
    explicit Gutter(CodeView* view)
        : QWidget(view)
        , view_(view)
    {
        setAccessibleName(QStringLiteral("Zeilennummern"));
    }
    QSize sizeHint() const override { return {view_->GutterWidth(), 0}; }

protected:
    void paintEvent(QPaintEvent* event) override { view_->PaintGutter(event); }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::ToolTip) {
            auto* help = static_cast<QHelpEvent*>(event);
            // Only the height matters for finding the line. The gutter and the viewport start at
            // the same top, so y needs no conversion.
            const QTextCursor cursor = view_->cursorForPosition(QPoint(0, help->pos().y()));
            view_->ShowMarksTip(cursor.blockNumber() + 1, help->globalPos(), this);
            return true;
        }
        return QWidget::event(event);
    }

private:
    CodeView* view_;
};

}  // namespace

CodeView::CodeView(QWidget* parent)
    : QPlainTextEdit(parent)
    , gutter_(new Gutter(this))
{
    setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    // The stored value may be out of range, or no number at all, which reads as 0; clamping covers
    // both.
    font.setPointSize(std::clamp(QSettings().value(kPointSizeKey, kDefaultPointSize).toInt(), kMinPointSize,
                                 kMaxPointSize));
    setFont(font);
    // The tab width is measured in the current font, so it has to follow setFont, here and in
    // SetPointSize.
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * kIndent);
    connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateGutterWidth(); });
    connect(this, &QPlainTextEdit::updateRequest, this, &CodeView::UpdateGutter);
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, &CodeView::UpdateSelections);
    UpdateGutterWidth();
    // PaintGutter and UpdateSelections read through colours_, which is set in here, so this must
    // happen before the view is painted.
    ApplyColours();
}

const QString CodeView::kPointSizeKey = QStringLiteral("Programm-Editor/Schriftgröße");

void CodeView::SetPointSize(int points)
{
    points = std::clamp(points, kMinPointSize, kMaxPointSize);
    // Stores the clamped size even when it is already in use, hence before the early return.
    QSettings().setValue(kPointSizeKey, points);
    if (points == PointSize())
        return;
    QFont bigger = font();
    bigger.setPointSize(points);
    setFont(bigger);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * kIndent);
    UpdateGutterWidth();
    const QRect area = contentsRect();
    gutter_->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
    ensureCursorVisible();
}

void CodeView::ApplyColours()
{
    const EditorColours& colours = EditorColours::For(palette());
    // Only the text's own roles are set here; the window colour stays inherited, so a later
    // change of the application's palette still reaches this view and picks the set anew.
    QPalette own = palette();
    own.setResolveMask(0);
    own.setColor(QPalette::Base, colours.background);
    own.setColor(QPalette::Text, colours.text);
    // Sets are compared by address, so For has to return the same object for the same set and that
    // object must outlive the view. Without a difference setPalette is skipped.
    const bool changed = colours_ != &colours || palette().color(QPalette::Base) != colours.background ||
                         palette().color(QPalette::Text) != colours.text;
    // Set before setPalette, which raises a PaletteChange event at once: changeEvent compares
    // against this pointer and does not start over for the same set.
    colours_ = &colours;
    if (changed)
        setPalette(own);
    if (auto* highlighter = document()->findChild<ProgramHighlighter*>())
        highlighter->SetColours(colours);
    // The selections carry their colours in their formats, so they have to be built anew.
    UpdateSelections();
}

void CodeView::changeEvent(QEvent* event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && colours_ != &EditorColours::For(palette()))
        ApplyColours();
}

void CodeView::SetMarks(std::vector<Mark> marks)
{
    marks_ = std::move(marks);
    gutter_->update();
}

void CodeView::ShowMarksTip(int line, const QPoint& global, QWidget* widget) const
{
    QString text;
    // A line may have several marks; their messages are joined one below the other. A line with
    // none hides a tip still showing from another line.
    for (const Mark& mark : marks_)
        if (mark.line == line)
            text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + mark.message;
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(global, text, widget);
}

void CodeView::SetExecutingLine(int line)
{
    if (line == 0 && learnerCursor_) {
        setTextCursor(*learnerCursor_);
        learnerCursor_.reset();
    }
    if (line == executingLine_)
        return;
    executingLine_ = line;
    if (line > 0) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            // Shows the line without moving the cursor the learner left in the text.
            const QRectF shape = blockBoundingGeometry(block).translated(contentOffset());
            if (shape.top() < 0 || shape.bottom() > viewport()->height()) {
                QTextCursor cursor(block);
                const QTextCursor kept = textCursor();
                // centerCursor works from the view's own cursor, which is therefore lent to the
                // line and put back. Blocking the signals keeps cursorPositionChanged from
                // reporting the detour; the former blocking state is restored afterwards.
                const bool quiet = blockSignals(true);
                setTextCursor(cursor);
                centerCursor();
                setTextCursor(kept);
                blockSignals(quiet);
            }
        }
    }
    UpdateSelections();
    gutter_->update();
}

void CodeView::PutCaretOnExecutingLine()
{
    const QTextBlock block = document()->findBlockByNumber(executingLine_ - 1);
    if (executingLine_ <= 0 || !block.isValid())
        return;
    // Kept only the first time, so that later steps do not replace the learner's place with an
    // earlier executing line. SetExecutingLine(0) puts it back.
    if (!learnerCursor_)
        learnerCursor_ = textCursor();
    QTextCursor cursor(block);
    cursor.setPosition(block.position() + Indentation(block.text()).size());
    setTextCursor(cursor);
}

void CodeView::GoTo(int line, int column)
{
    const QTextBlock block = document()->findBlockByNumber(std::max(0, line - 1));
    if (!block.isValid())
        return;
    QTextCursor cursor(block);
    // A block's length includes its line separator, hence the 1 taken off: "ende" has length 5, so
    // column 9 is limited to 4 steps and lands at the end of the line.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::clamp(column - 1, 0, std::max(0, block.length() - 1)));
    setTextCursor(cursor);
    centerCursor();
    setFocus(Qt::OtherFocusReason);
}

std::vector<int> CodeView::BlockPartners(int line) const
{
    const QTextDocument* doc = document();
    QTextBlock block = doc->findBlockByNumber(line - 1);
    if (!block.isValid())
        return {};
    const BlockRole role = RoleOf(block.text());
    if (role == BlockRole::None)
        return {};
    // Finds the opener: for a `sonst` or `ende`, back to the line that opens its block.
    const QTextBlock opener = role == BlockRole::Opens ? block : OpenerBefore(block);
    if (!opener.isValid())
        return {};
    // Then forward to its `ende`, noting a `sonst` at its own level.
    std::vector<int> lines{opener.blockNumber() + 1};
    int depth = 0;
    for (QTextBlock b = opener.next(); b.isValid(); b = b.next()) {
        const BlockRole r = RoleOf(b.text());
        if (r == BlockRole::Opens)
            ++depth;
        else if (r == BlockRole::Middle && depth == 0)
            lines.push_back(b.blockNumber() + 1);
        else if (r == BlockRole::Closes && depth-- == 0) {
            lines.push_back(b.blockNumber() + 1);
            return std::find(lines.begin(), lines.end(), line) != lines.end() ? lines : std::vector<int>{};
        }
    }
    // A block without its `ende` has no partners, so nothing is highlighted while it is
    // unfinished.
    return {};
}

int CodeView::GutterWidth() const
{
    int digits = 2;
    for (int n = std::max(1, blockCount()); n >= 100; n /= 10)
        ++digits;
    // Room for the error dot, the digits and the arrow of the running line.
    return fontMetrics().height() + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits + 4 +
           fontMetrics().height() * 3 / 4;
}

void CodeView::UpdateGutterWidth()
{
    setViewportMargins(GutterWidth(), 0, 0, 0);
}

void CodeView::UpdateGutter(const QRect& rect, int dy)
{
    // When the text scrolls, the painted gutter moves along by the same distance and only the
    // uncovered strip is painted; otherwise the changed part is redrawn.
    if (dy)
        gutter_->scroll(0, dy);
    else
        gutter_->update(0, rect.y(), gutter_->width(), rect.height());
}

void CodeView::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    gutter_->setGeometry(QRect(area.left(), area.top(), GutterWidth(), area.height()));
}

void CodeView::PaintGutter(QPaintEvent* event)
{
    QPainter painter(gutter_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(event->rect(), colours_->gutter);
    const int dot = fontMetrics().height();
    QTextBlock block = firstVisibleBlock();
    // contentOffset turns document coordinates into those of the viewport, whose top the gutter
    // shares. Each later block starts where the one before it ended, so the heights only have to
    // be added up.
    int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
    int bottom = top + qRound(blockBoundingRect(block).height());
    while (block.isValid() && top <= event->rect().bottom()) {
        if (block.isVisible() && bottom >= event->rect().top()) {
            const int line = block.blockNumber() + 1;
            const bool marked = std::any_of(marks_.begin(), marks_.end(), [line](const Mark& m) { return m.line == line; });
            if (marked) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colours_->errorDot);
                const qreal r = dot * 0.28;
                painter.drawEllipse(QPointF(dot / 2.0 + 2, top + dot / 2.0), r, r);
            }
            if (line == executingLine_) {
                // An arrow pointing at the line that runs next.
                painter.setPen(Qt::NoPen);
                painter.setBrush(colours_->executingArrow);
                const qreal y = top + dot / 2.0;
                const qreal x = gutter_->width() - 3;
                const QPointF arrow[3] = {{x - dot * 0.45, y - dot * 0.35}, {x, y}, {x - dot * 0.45, y + dot * 0.35}};
                painter.drawPolygon(arrow, 3);
            }
            painter.setPen(line == textCursor().blockNumber() + 1 ? colours_->gutterCurrent : colours_->gutterText);
            // Uses the same shares as GutterWidth. With a line height of 20 and two digits 10
            // wide, the gutter is 20 + 20 + 4 + 15 = 59 wide and the number gets the 24 between
            // the dot and the arrow.
            painter.drawText(QRect(dot, top, gutter_->width() - dot - dot * 3 / 4, fontMetrics().height()),
                             Qt::AlignRight, QString::number(line));
        }
        block = block.next();
        top = bottom;
        bottom = top + qRound(blockBoundingRect(block).height());
    }
}

void CodeView::UpdateSelections()
{
    QList<QTextEdit::ExtraSelection> selections;
    const auto wholeLine = [this](int line, const QColor& colour) {
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(colour);
        selection.format.setProperty(QTextFormat::FullWidthSelection, true);
        // A cursor without a selection is enough, as FullWidthSelection colours the whole line.
        selection.cursor = QTextCursor(document()->findBlockByNumber(line - 1));
        return selection;
    };
    const int cursorLine = textCursor().blockNumber() + 1;
    if (cursorLine != executingLine_)
        selections << wholeLine(cursorLine, colours_->caretLine);
    if (executingLine_ > 0)
        selections << wholeLine(executingLine_, colours_->executingLine);
    // The block words that belong together with the one on the cursor's line.
    for (const int line : BlockPartners(cursorLine)) {
        const QTextBlock block = document()->findBlockByNumber(line - 1);
        const QString text = block.text();
        const QString indent = Indentation(text);
        QTextEdit::ExtraSelection selection;
        selection.format.setBackground(colours_->partner);
        selection.cursor = QTextCursor(block);
        selection.cursor.setPosition(block.position() + indent.size());
        // The first call set position and anchor after the indentation; keeping the anchor now
        // selects just the word, so `ende` indented by 4 covers characters 4 to 8.
        selection.cursor.setPosition(block.position() + indent.size() + FirstWord(text).size(), QTextCursor::KeepAnchor);
        selections << selection;
    }
    // Replaces the whole list, which is why every change of cursor, executing line or colours
    // builds all the selections again.
    setExtraSelections(selections);
    gutter_->update();
}

void CodeView::DedentClosingLine()
{
    QTextBlock block = textCursor().block();
    const BlockRole role = RoleOf(block.text());
    // Acts only while the block word stands alone on its line, so a `sonst` or `ende` with more
    // text after it keeps its indentation.
    if ((role != BlockRole::Closes && role != BlockRole::Middle) || block.text().trimmed() != FirstWord(block.text()))
        return;
    const QTextBlock opener = OpenerBefore(block);
    if (!opener.isValid())
        return;
    const QString want = Indentation(opener.text());
    const QString have = Indentation(block.text());
    if (want != have) {
        QTextCursor cursor(block);
        // Selects the old indentation, which insertText then replaces with the opener's.
        cursor.setPosition(block.position() + have.size(), QTextCursor::KeepAnchor);
        cursor.insertText(want);
    }
}

void CodeView::keyPressEvent(QKeyEvent* event)
{
    // Zoom, also while a run keeps the text read-only.
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        if (event->matches(QKeySequence::ZoomIn) || key == Qt::Key_Plus || key == Qt::Key_Equal) {
            SetPointSize(PointSize() + 1);
            return;
        }
        if (event->matches(QKeySequence::ZoomOut) || key == Qt::Key_Minus) {
            SetPointSize(PointSize() - 1);
            return;
        }
        if (key == Qt::Key_0) {
            SetPointSize(kDefaultPointSize);
            return;
        }
    }
    // Ctrl+Tab and Ctrl+Shift+Tab leave the text (Tab itself indents), so a keyboard user is
    // never caught in it.
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) && (event->modifiers() & Qt::ControlModifier)) {
        // The text edit's own version refuses while Tab indents; the widget's moves on.
        QWidget::focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        return;
    }
    // The branches below edit through text cursors, which a read-only view does not stop, so they
    // must not be reached.
    if (isReadOnly()) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // One undo step for the line break and its indentation.
        QTextCursor cursor = textCursor();
        cursor.beginEditBlock();
        // Comes before the indentation is read, so the new line follows the corrected one: a
        // `sonst` typed 4 deep under a `wenn` at 0 moves to 0, and the next line starts at
        // kIndent.
        DedentClosingLine();
        const QString text = textCursor().block().text();
        QString indent = Indentation(text);
        const BlockRole role = RoleOf(text);
        if (role == BlockRole::Opens || role == BlockRole::Middle)
            indent += QString(kIndent, u' ');
        // Fetched again because the dedent may have moved the cursor. The edit block belongs to
        // the document, so this cursor can end what the earlier one began.
        cursor = textCursor();
        cursor.insertText(QStringLiteral("\n") + indent);
        cursor.endEditBlock();
        setTextCursor(cursor);
        ensureCursorVisible();
        return;
    }
    if (event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier) && !textCursor().hasSelection()) {
        textCursor().insertText(QString(kIndent, u' '));
        return;
    }
    // The letter has to be in the text first, since it may be the one that completes `ende` or
    // `sonst`.
    QPlainTextEdit::keyPressEvent(event);
    if (!event->text().isEmpty() && event->text().at(0).isLetter()) {
        QTextCursor cursor = textCursor();
        if (cursor.atBlockEnd()) {
            // Joins the dedent to the typed letter, so a single undo takes back both.
            cursor.joinPreviousEditBlock();
            DedentClosingLine();
            cursor.endEditBlock();
        }
    }
}

bool CodeView::event(QEvent* event)
{
    // The highlighter of the document exists by the time the view is first polished.
    if (event->type() == QEvent::Polish)
        ApplyColours();
    // An error's message as the tooltip of its line in the text.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // cursorForPosition expects viewport coordinates, which start to the right of the gutter,
        // so the event's own position would not do.
        const QPoint at = viewport()->mapFromGlobal(help->globalPos());
        ShowMarksTip(cursorForPosition(at).blockNumber() + 1, help->globalPos(), this);
        return true;
    }
    return QPlainTextEdit::event(event);
}
