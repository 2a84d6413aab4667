/*
 * Builds the replay script as one growing UTF-8 buffer. BeginAction snapshots the state, then
 * appends the owed field lines and the action's line; while the action runs, its remembered offset
 * lets NoteSeed and then EndAction insert lines just before it, and DropAction rolls back to the
 * snapshot. FieldChanged and PointerMoved only note what a replay would lack. Script adds the
 * header and closing lines to a copy, so it can be called repeatedly.
 */
#include "SessionRecorder.h"

#include "ScriptWriter.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<std::size_t> IndexOfField(ScriptControl field)
{
    const std::span<const ScriptControl> fields = TextFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field)
            return i;
    return std::nullopt;
}

QByteArray LineOf(const ScriptAction& action)
{
    // An empty result can only mean refusal, since a written line has at least its '\n'.
    const std::optional<QString> line = WriteScriptLine(action);
    return line ? line->toUtf8() + '\n' : QByteArray();
}

}  // namespace

SessionRecorder::SessionRecorder(std::function<QString(ScriptControl)> fieldText)
    : fieldText_(std::move(fieldText))
    , start_(QDateTime::currentDateTime())
    , typed_(TextFields().size(), false)
{
}

// Texts are read now, not when typed, so several edits between two actions give one line with the
// latest text. `count` is added to, not reset.
QByteArray SessionRecorder::TypedFields(const std::vector<ScriptControl>& except, int& count) const
{
    QByteArray lines;
    const std::span<const ScriptControl> fields = TextFields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!typed_[i] || std::find(except.begin(), except.end(), fields[i]) != except.end())
            continue;
        ScriptAction feld;
        feld.command = ScriptCommand::Feld;
        feld.args = QStringList{FieldName(fields[i]), fieldText_(fields[i])};
        lines += LineOf(feld);
        ++count;
    }
    return lines;
}

void SessionRecorder::BeginAction(const ScriptAction& action)
{
    inAction_ = true;
    actionAt_.reset();
    // Taken before the early return, so that DropAction can also undo a stop this very action
    // causes.
    before_ = Before{text_.size(), lines_, typed_, replayPointer_, complete_, refused_};
    if (!complete_)
        return;
    // The fields the line sets itself.
    std::vector<ScriptControl> set;
    const CommandShape& shape = ShapeOf(action.command);
    for (qsizetype i = 0; i < action.args.size() && i < shape.maxArgs; ++i)
        if (shape.arguments[i].kind == ArgumentKind::Word || shape.arguments[i].kind == ArgumentKind::Rest)
            set.push_back(shape.arguments[i].control);

    // Starts at 1 for the action's own line; two `Feld` lines before it make 3.
    int count = 1;
    QByteArray lines = TypedFields(set, count);
    const qsizetype typedBytes = lines.size();
    const QByteArray line = LineOf(action);
    if (line.isEmpty()) {
        // An action the writer refuses has no line; the replay would go on without it and end
        // elsewhere, so the recording ends before it, as at the bound.
        complete_ = false;
        refused_ = true;
        return;
    }
    lines += line;
    // The block goes in whole or not at all; exactly kMaxBytes still fits.
    if (text_.size() + lines.size() > kMaxBytes) {
        complete_ = false;
        return;
    }
    // With 100 bytes recorded and 30 of `Feld` lines, this is 130: later insertions land between
    // those lines and the action.
    actionAt_ = text_.size() + typedBytes;
    text_ += lines;
    lines_ += count;
    // Each flagged field is now set by the action's line or by a `Feld` line before it.
    typed_.assign(typed_.size(), false);
    if (action.command == ScriptCommand::Maus)
        replayPointer_ = Point{action.x, action.y};
}

void SessionRecorder::EndAction(std::optional<std::uint64_t> stoppedAfter)
{
    inAction_ = false;
    if (stoppedAfter && actionAt_ && complete_) {
        text_.insert(*actionAt_, "Abbruch " + QByteArray::number(qulonglong(*stoppedAfter)) + '\n');
        ++lines_;
    }
    actionAt_.reset();
    before_.reset();
}

void SessionRecorder::NoteSeed(std::int64_t seed)
{
    if (!inAction_ || !actionAt_ || !complete_)
        return;
    const QByteArray line = "Zufallsstart " + QByteArray::number(qlonglong(seed)) + '\n';
    // `Zufallsstart 7` takes 15 bytes with its line break, so an offset of 130 becomes 145.
    text_.insert(*actionAt_, line);
    *actionAt_ += line.size();  // an `Abbruch` line comes after it, right before the action
    ++lines_;
}

void SessionRecorder::DropAction()
{
    inAction_ = false;
    actionAt_.reset();
    if (!before_)
        return;
    // Cutting the tail suffices because the action's insertions all lie at or beyond this length.
    text_.truncate(before_->bytes);
    lines_ = before_->lines;
    typed_ = std::move(before_->typed);
    replayPointer_ = before_->replayPointer;
    complete_ = before_->complete;
    refused_ = before_->refused;
    before_.reset();
}

void SessionRecorder::FieldChanged(ScriptControl field)
{
    // A change made by the action clears even an earlier typed mark, as the replay makes that
    // change itself.
    if (const std::optional<std::size_t> i = IndexOfField(field))
        typed_[*i] = !inAction_;
}

void SessionRecorder::PointerMoved(int x, int y)
{
    pointer_ = Point{x, y};
}

QString SessionRecorder::Script(QChar decimalSeparator, double canvasScale) const
{
    QString header = u"# Quelmo-Sitzung vom "_s + start_.toString(u"dd.MM.yyyy, HH:mm"_s) + u" Uhr\n"_s +
                     u"# Jede Zeile ist eine Aktion im Fenster, in der Reihenfolge, in der sie geschah.\n"_s;
    QString replay = u"quelmo-render"_s;
    if (decimalSeparator == u',')
        replay += u" --locale de_DE"_s;
    else if (decimalSeparator == u'.')
        replay += u" --locale en_US"_s;
    if (canvasScale != 1)
        replay += u" --scale "_s + QString::number(canvasScale);
    header += u"# Wiedergabe: "_s + replay + u" --png BILD.png DATEI\n"_s;
    if (!complete_)
        header += u"# Achtung: Die Aufzeichnung endete nach "_s + QString::number(lines_) +
                  (lines_ == 1 ? u" Zeile"_s : u" Zeilen"_s) +
                  (refused_ ? u" (eine Aktion ließ sich nicht als Skriptzeile schreiben)"_s
                            : u" (mehr als "_s + QString::number(kMaxBytes / (1024 * 1024)) + u" MiB)"_s) +
                  u"; die späteren Aktionen fehlen.\n"_s;

    QByteArray end;
    // After a stop, closing lines would describe a state the recorded lines don't reach.
    if (complete_) {
        int count = 0;
        end = TypedFields({}, count);
        // Before any `Maus` line replayPointer_ is empty, so any pointer position seen differs
        // from it.
        if (pointer_ && pointer_ != replayPointer_) {
            ScriptAction zeiger;
            zeiger.command = ScriptCommand::Zeiger;
            zeiger.x = pointer_->x;
            zeiger.y = pointer_->y;
            zeiger.args = QStringList{QString::number(zeiger.x), QString::number(zeiger.y)};
            end += LineOf(zeiger);
        }
    }
    return header + QString::fromUtf8(text_) + QString::fromUtf8(end);
}
