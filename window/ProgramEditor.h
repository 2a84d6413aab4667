// ProgramEditor: the window in which a learner writes a program of the turtle language, runs
// it on the workbench's drawing and watches it run.
//
// The text is checked a moment after every change; errors are underlined, marked in the
// gutter and listed below the text (a click on one goes there). Files are `.qprog`, saved
// atomically like pictures; a change is never dropped without asking.
//
// Running: the run and its control (pace, pause, steps, call stack, summary) live in the core's
// RunSession; the editor shows it and hands it the learner's commands. It lends the run its
// waits: a local event loop in which only the editor's own controls take input, for the whole
// run (so F6 pauses even at "Sofort"); the main window's input is dropped as during any
// drawing, and Esc and F5 to F8 there act on the run. The text is read-only meanwhile, so the
// session records what ran.
#pragma once

#include "RunSession.h"

#include <QFutureWatcher>
#include <QLine>
#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class CallTreeView;
class CodeView;
class ProgramHighlighter;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class Workbench;

class ProgramEditor : public QMainWindow, private RunSession::Host {
    Q_OBJECT

public:
    using Speed = RunSession::Speed;
    using Command = RunSession::Command;
    // The pause after which the text is checked once typing stops.
    static constexpr int kCheckDelayMs = 400;

    // `core` runs the programs; `busy` says whether the window plays a script (then nothing
    // runs).
    ProgramEditor(Workbench& core, std::function<bool()> busy, QWidget* parent = nullptr);
    ~ProgramEditor() override;

    // Files. OpenFile and SaveTo return the German message for a failure.
    std::optional<QString> OpenFile(const QString& path);
    std::optional<QString> SaveTo(const QString& path);
    void New();
    void Open();          // with a dialog
    bool Save();          // to its file, else as Save As; false when nothing was saved
    bool SaveAs();
    // Puts a text into the editor as a new, unsaved program (an example figure, for instance).
    void SetProgram(const QString& text, const QString& name = QString());
    QString FilePath() const { return path_; }
    QString Text() const;
    bool Modified() const;
    static QStringList RecentFiles();
    // Asks whether a changed text may be dropped (saving it first if the learner wants);
    // true when the text may go.
    bool MayDropChanges();

    // Checking: at once (before a run, and tests); otherwise kCheckDelayMs after typing stops,
    // on a worker thread (CheckInBackground).
    void CheckNow();
    void CheckInBackground();
    bool CheckRunning() const;
    QStringList Errors() const { return errors_; }
    // The checker's hints: listed under the errors, marked as hints; they never keep the program
    // from running and put no mark in the text.
    QStringList Warnings() const { return warnings_; }
    // Whether a check waits for typing to stop (only after an edit of the text).
    bool CheckPending() const;

    // Running (see RunSession; the editor's speed list, Zeitlupe box and clean-start choice set
    // the session's).
    RunSession& Session() { return session_; }
    const RunSession& Session() const { return session_; }
    void Start(Command first = Command::Continue);
    void Order(Command command);
    bool Running() const { return session_.Running(); }
    bool Paused() const { return session_.Paused(); }
    void SetSpeed(Speed speed);
    Speed CurrentSpeed() const;
    // Calls deeper than this run at full speed at a watchable speed (0: all run watchably).
    void SetSlowMotionDepth(int depth);
    void SetCleanStart(bool clean);
    // The summary of the last run ("fertig: …"), its error, or why it did not run.
    QString Summary() const { return summary_; }
    // The call stack as shown, innermost first ("koch  n = 2  l = 33,33  Zeile 5").
    QStringList CallStackLines() const;
    // The line marked as executing in the code view (0: none).
    int ExecutingLine() const;

    // For tests: called instead of the local event loop whenever the run waits (`paused` true:
    // it orders the next command, or none, which stops the run; false: the wait of a watched
    // run for its next statement, a command is optional).
    void SetPauseHook(std::function<void(bool paused)> hook) { pauseHook_ = std::move(hook); }
    // Where messages go (default: a box); and the answer to "Änderungen speichern?"
    // (default: a box asking).
    void SetMessenger(std::function<void(const QString&)> messenger) { messenger_ = std::move(messenger); }
    enum class Answer { Save, Discard, Cancel };
    void SetAsker(std::function<Answer()> asker) { asker_ = std::move(asker); }

    // Learning material.
    static QString ExamplesFolder();
    // An example's name in the menu: the words before the colon of its first comment line
    // ("# Binärbaum: …" gives "Binärbaum"), else the file's name.
    static QString ExampleName(const QString& path);
    void OpenFigureAsProgram();  // the figure chosen in the main window's list
    void InsertSession();        // the session's drawing actions as program lines
    void ShowLanguageHelp();

    // While a run goes on, the editor's filter takes the application's input (the main window
    // then processes events without its own dropper).
    bool FiltersInput() const;

    // Where the strokes of the call a learner points at go (the main window's drawing area).
    void SetHighlightSink(std::function<void(std::vector<QLine>)> sink) { highlightSink_ = std::move(sink); }
    // A Ctrl+click on the drawing at canvas pixel (x, y): the deepest call of the last run that
    // drew a stroke there is selected in the tree, its chain shown like the call stack. False
    // where there is no run to ask (the click is then the drawing area's own).
    bool PickStroke(int x, int y);
    // "Aufrufbaum speichern …": the last run's call tree as an SVG picture (with a dialog);
    // SaveCallTreeTo returns the German message for a failure.
    void SaveCallTree();
    std::optional<QString> SaveCallTreeTo(const QString& path);
    CallTreeView* CallTree() const { return callTree_; }
    // The drawing changed (the main window tells): where the last run's strokes are no longer
    // on it, the tree says that it belongs to an older drawing and points at no stroke.
    void DrawingChanged();
    // The note above the tree when the record belongs to an older drawing (empty otherwise).
    QString TreeNote() const;
    // An action of the main window offered in the call tree's menu (and by its key here).
    void AddCallTreeAction(QAction* action);
    // Called when a run has ended and its end is shown.
    std::function<void()> OnRunEnded;

    CodeView* View() const { return view_; }
    QListWidget* ErrorList() const { return errorList_; }
    QListWidget* StackList() const { return stackList_; }
    // The lines the last run wrote with `schreibe`.
    QPlainTextEdit* OutputPane() const { return output_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateActions();
    void UpdateTitle();
    void UpdateActions();
    void RememberRecent(const QString& path);
    void FillRecentMenu();
    void FillExamplesMenu();
    void Message(const QString& text);
    // What a check found: errors keep the program from running, warnings do not.
    struct CheckMessages {
        QStringList errors;
        QStringList warnings;
    };
    void ShowErrors(const CheckMessages& messages);

    // RunSession::Host: the run shown (executing line, call stack, status, buttons), and the
    // waits, in which the editor's controls and keys act (in other windows only Esc and F5 to
    // F8 act, all other input there is dropped).
    void Show(const RunSession& run) override;
    void Wait(std::optional<std::chrono::nanoseconds> until) override;
    void Wake() override;
    void ShowStack(const std::vector<RunSession::Frame>& frames);
    void HighlightCall(std::optional<std::uint32_t> call);
    void ShowEnd();

    Workbench& core_;
    std::function<bool()> busy_;
    CodeView* view_ = nullptr;
    ProgramHighlighter* highlighter_ = nullptr;
    QListWidget* errorList_ = nullptr;
    QListWidget* stackList_ = nullptr;
    QPlainTextEdit* output_ = nullptr;
    qsizetype shownOutput_ = 0;  // lines of the run's output in the pane so far
    QLabel* status_ = nullptr;
    QComboBox* speedBox_ = nullptr;
    QSpinBox* depthBox_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QMenu* examplesMenu_ = nullptr;
    QAction* runAction_ = nullptr;
    QAction* pauseAction_ = nullptr;
    QAction* stepIntoAction_ = nullptr;
    QAction* stepOverAction_ = nullptr;
    QAction* stepOutAction_ = nullptr;
    QAction* stopAction_ = nullptr;
    QAction* cleanStartAction_ = nullptr;
    QList<QAction*> fileActions_;

    QString path_;
    QString name_;  // shown for a program without a file
    QStringList errors_;
    QStringList warnings_;
    QString checkedText_;  // the text the errors are of
    QFutureWatcher<CheckMessages>* checkWatcher_ = nullptr;
    std::uint64_t checkGeneration_ = 0;  // of the newest check started
    bool recheck_ = false;  // an edit came while a check ran
    bool checking_ = false;  // from a check's start until its result is handled (the worker ends first)
    QString summary_;
    std::function<void(bool)> pauseHook_;
    std::function<void(const QString&)> messenger_;
    std::function<Answer()> asker_;

    RunSession session_;
    CallTreeView* callTree_ = nullptr;
    QLabel* treeNote_ = nullptr;
    std::function<void(std::vector<QLine>)> highlightSink_;
    std::function<void()> wake_;  // ends the running wait
};
