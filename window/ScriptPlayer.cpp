#include "ScriptPlayer.h"

#include "DrawingSession.h"
#include "InputDropper.h"
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"
#include "Workbench.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

using namespace Qt::Literals::StringLiterals;

namespace {

// A message lists at most this many lines; a longer list ends with how many more there are.
constexpr qsizetype kListedLines = 20;

// The first of `count` lines, and how many more there are.
QString Listed(const QStringList& lines, qsizetype count)
{
    QString text = lines.mid(0, kListedLines).join(u'\n');
    if (count > kListedLines)
        text += u"\n… und "_s + QString::number(count - kListedLines) + u" weitere"_s;
    return text;
}

// The first errors of `faulty` faulty lines (the reader keeps only the first ones).
QString Listed(const std::vector<ScriptError>& errors, int faulty)
{
    QStringList lines;
    for (std::size_t i = 0; i < errors.size() && qsizetype(i) < kListedLines; ++i)
        lines << errors[i].Text();
    return Listed(lines, faulty);
}

QString Lines(qsizetype count)
{
    return count == 1 ? u"1 Zeile"_s : QString::number(count) + u" Zeilen"_s;
}

}  // namespace

const QString ScriptPlayer::kStoppedTitle = u"Quelmo – Skript abgebrochen"_s;

ScriptPlayer::ScriptPlayer(QWidget& window, Workbench& core, std::function<void(const QString&)> message)
    : window_(window)
    , core_(core)
    , message_(std::move(message))
    , dropper_(std::make_unique<InputDropper>([this] { Stop(); }))
{
}

ScriptPlayer::~ScriptPlayer()
{
    if (playing_)
        QCoreApplication::instance()->removeEventFilter(dropper_.get());
}

QString ScriptPlayer::PlayingTitle(const QString& name, int line, int lines)
{
    return DrawingSession::kIdleTitle + u" – Skript „"_s + name + u"“: Zeile "_s + QString::number(line) +
           u" von "_s + QString::number(lines) + u" – Esc bricht ab"_s;
}

void ScriptPlayer::PlayFile(const QString& path)
{
    if (playing_)
        return;
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    if (const std::optional<QString> unread = ReadScriptFile(path, bytes)) {
        const bool program = name.endsWith(u".qprog"_s, Qt::CaseInsensitive);
        message_((program ? u"Die Programmdatei „"_s : u"Die Skriptdatei „"_s) + path + u"“ "_s + *unread + u"."_s);
        return;
    }
    // A program file runs as one action, once the event that opened it has been handled.
    if (name.endsWith(u".qprog"_s, Qt::CaseInsensitive)) {
        QTimer::singleShot(0, this, [this, source = QString::fromUtf8(bytes)] {
            if (!playing_ && !core_.Session().Busy())
                core_.RunProgram(source);
        });
        return;
    }
    // A file played whole holds every action it drew: if nothing was unsaved before, nothing is
    // after it either.
    const bool savedBefore = !(unsaved_ && unsaved_());
    Play(bytes, name);
    if (playing_)
        savedByFile_ = savedBefore;
}

void ScriptPlayer::Play(const QByteArray& bytes, const QString& name)
{
    if (playing_)
        return;
    ScriptReadResult script = ReadScript(bytes);
    if (!script.Ok()) {
        const int faulty = script.FaultyLines();
        message_(u"Das Skript „"_s + name + u"“ enthält "_s + Lines(faulty) +
                 (faulty == 1 ? u" mit einem Fehler"_s : u" mit Fehlern"_s) +
                 u"; es wurde nichts ausgeführt.\n\n"_s + Listed(script.errors, faulty));
        return;
    }

    actions_ = std::move(script.actions);
    name_ = name;
    next_ = 0;
    failures_.clear();
    failureCount_ = 0;
    stopped_ = false;
    savedByFile_ = false;
    playing_ = true;
    formReporter_ = core_.Reporter();
    core_.SetReporter([this](const QString& text) {
        // Only the listed ones are kept: a long script may fail in every line.
        if (failures_.size() < kListedLines)
            failures_ << u"Zeile "_s + QString::number(currentLine_) + u": "_s + text;
        ++failureCount_;
    });
    QCoreApplication::instance()->installEventFilter(dropper_.get());
    QTimer::singleShot(0, this, &ScriptPlayer::Step);
}

void ScriptPlayer::Step()
{
    if (stopped_ || next_ == actions_.size()) {
        Finish();
        return;
    }
    const ScriptAction& action = actions_[next_++];
    currentLine_ = action.line;
    window_.setWindowTitle(PlayingTitle(name_, int(next_), int(actions_.size())));
    // The runner's own events (the pointer moving to a pixel and pressing there) stand for the
    // user's and must pass; whatever the user does during a drawing is the session's to drop.
    dropper_->SetPassing(true);
    Perform(core_, action);
    dropper_->SetPassing(false);
    // Esc during the line's drawing stops the script too; an `Abbruch` line's stop does not.
    if (core_.Session().UserStopPoint())
        stopped_ = true;
    QTimer::singleShot(0, this, &ScriptPlayer::Step);
}

void ScriptPlayer::Finish()
{
    QCoreApplication::instance()->removeEventFilter(dropper_.get());
    core_.Session().CancelStopAfter();  // a last line `Abbruch` has no action to stop
    core_.SetReporter(formReporter_);
    formReporter_ = nullptr;
    playing_ = false;
    const bool stoppedEarly = stopped_;
    const std::size_t done = next_;
    const std::size_t total = actions_.size();
    actions_.clear();
    if (stoppedEarly)
        core_.Session().ShowStopped(kStoppedTitle);
    else
        window_.setWindowTitle(DrawingSession::kIdleTitle);
    if (savedByFile_ && !stoppedEarly && markSaved_)
        markSaved_();
    savedByFile_ = false;

    // A stop the user asked for needs no message of its own (the title says it); it is only
    // mentioned beside failures, so the list is read as what ran until then.
    if (failureCount_ > 0) {
        QString text = u"Im Skript „"_s + name_ + u"“ "_s +
                       (failureCount_ == 1 ? u"konnte 1 Zeile"_s : u"konnten "_s + Lines(failureCount_)) +
                       u" nicht ausgeführt werden:\n\n"_s + Listed(failures_, failureCount_);
        if (stoppedEarly)
            text += u"\n\nDas Skript wurde nach Zeile "_s + QString::number(currentLine_) + u" abgebrochen ("_s +
                    QString::number(done) + u" von "_s + QString::number(total) + u" Aktionen ausgeführt)."_s;
        failures_.clear();
        failureCount_ = 0;
        message_(text);
    }
    if (finished_)
        finished_();
}
