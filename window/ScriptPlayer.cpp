#include "ScriptPlayer.h"

#include "DrawingSession.h"
#include "QuelmoU.h"
#include "ScriptFile.h"
#include "ScriptReader.h"
#include "ScriptRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// A message lists at most this many lines; a longer list ends with how many more there are.
constexpr qsizetype kListedLines = 20;

QString Listed(const QStringList& lines)
{
    QString text = lines.mid(0, kListedLines).join(u'\n');
    if (lines.size() > kListedLines)
        text += u"\n… und "_s + QString::number(lines.size() - kListedLines) + u" weitere"_s;
    return text;
}

QString Lines(qsizetype count)
{
    return count == 1 ? u"1 Zeile"_s : QString::number(count) + u" Zeilen"_s;
}

}  // namespace

const QString ScriptPlayer::kStoppedTitle = u"Quelmo – Skript abgebrochen"_s;

ScriptPlayer::ScriptPlayer(TForm1& form, std::function<void(const QString&)> message)
    : form_(form)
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
        message_(u"Die Skriptdatei „"_s + path + u"“ "_s + *unread + u"."_s);
        return;
    }
    // A program file runs as one action, once the event that opened it has been handled.
    if (name.endsWith(u".qprog"_s, Qt::CaseInsensitive)) {
        QTimer::singleShot(0, &form_, [this, source = QString::fromUtf8(bytes)] {
            if (!playing_ && !form_.Session().Busy())
                form_.RunProgram(source);
        });
        return;
    }
    Play(bytes, name);
}

void ScriptPlayer::Play(const QByteArray& bytes, const QString& name)
{
    if (playing_)
        return;
    ScriptReadResult script = ReadScript(bytes);
    if (!script.Ok()) {
        QStringList errors;
        for (const ScriptError& error : script.errors)
            errors << error.Text();
        message_(u"Das Skript „"_s + name + u"“ enthält "_s + Lines(errors.size()) +
                 (errors.size() == 1 ? u" mit einem Fehler"_s : u" mit Fehlern"_s) +
                 u"; es wurde nichts ausgeführt.\n\n"_s + Listed(errors));
        return;
    }

    actions_ = std::move(script.actions);
    name_ = name;
    next_ = 0;
    failures_.clear();
    stopped_ = false;
    playing_ = true;
    formReporter_ = form_.Reporter();
    form_.SetReporter([this](const QString& text) {
        failures_ << u"Zeile "_s + QString::number(currentLine_) + u": "_s + text;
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
    form_.setWindowTitle(PlayingTitle(name_, int(next_), int(actions_.size())));
    // The runner's own events (the pointer moving to a pixel and pressing there) stand for the
    // user's and must pass; whatever the user does during a drawing is the session's to drop.
    dropper_->SetPassing(true);
    Perform(form_, action);
    dropper_->SetPassing(false);
    // Esc during the line's drawing stops the script too; an `Abbruch` line's stop does not.
    if (form_.Session().UserStopPoint())
        stopped_ = true;
    QTimer::singleShot(0, this, &ScriptPlayer::Step);
}

void ScriptPlayer::Finish()
{
    QCoreApplication::instance()->removeEventFilter(dropper_.get());
    form_.Session().CancelStopAfter();  // a last line `Abbruch` has no action to stop
    form_.SetReporter(formReporter_);
    formReporter_ = nullptr;
    playing_ = false;
    const bool stoppedEarly = stopped_;
    const std::size_t done = next_;
    const std::size_t total = actions_.size();
    actions_.clear();
    if (stoppedEarly)
        form_.Session().ShowStopped(kStoppedTitle);
    else
        form_.setWindowTitle(DrawingSession::kIdleTitle);

    // A stop the user asked for needs no message of its own (the title says it); it is only
    // mentioned beside failures, so the list is read as what ran until then.
    if (!failures_.isEmpty()) {
        QString text = u"Im Skript „"_s + name_ + u"“ "_s +
                       (failures_.size() == 1 ? u"konnte 1 Zeile"_s : u"konnten "_s + Lines(failures_.size())) +
                       u" nicht ausgeführt werden:\n\n"_s + Listed(failures_);
        if (stoppedEarly)
            text += u"\n\nDas Skript wurde nach Zeile "_s + QString::number(currentLine_) + u" abgebrochen ("_s +
                    QString::number(done) + u" von "_s + QString::number(total) + u" Aktionen ausgeführt)."_s;
        failures_.clear();
        message_(text);
    }
    if (finished_)
        finished_();
}
