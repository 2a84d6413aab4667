// ProgramEditor: the window in which a learner writes a program of the turtle language, runs
// it on the workbench's drawing and watches it run.
//
// The text is checked a moment after every change; errors are underlined, marked in the
// gutter and listed below the text (a click on one goes there). Files are `.qprog`, saved
// atomically like pictures; a change is never dropped without asking.
//
// Running: a run is one action of the workbench's drawing session (Workbench::RunProgramAction):
// one undo step and one session line with the text that ran, whatever way it ends. Inside
// that action the editor drives the interpreter statement by statement, or in one go at
// the speed "Sofort". While the run is paused, or waits between statements at a watchable
// speed, the editor runs a local event loop in which only the editor's own controls take
// input; the main window's input is dropped as during any drawing, and Esc stops. The text
// is read-only meanwhile, so the session records what ran.
#pragma once

#include <QMainWindow>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class CodeView;
class Interpreter;
class ProgramHighlighter;
class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QSpinBox;
class QTimer;
class QToolButton;
class Workbench;
class TTurtle;

class ProgramEditor : public QMainWindow {
    Q_OBJECT

public:
    enum class Speed { Sofort, Schnell, Langsam, Einzelschritt };
    // What the learner asks of a run (the toolbar's buttons and their keys).
    enum class Command { None, Continue, Pause, StepInto, StepOver, StepOut, Stop };

    // How long a run waits between two statements at a watchable speed.
    static constexpr int kFastStepMs = 40;
    static constexpr int kSlowStepMs = 400;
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

    // Checking: at once (tests; otherwise kCheckDelayMs after typing stops).
    void CheckNow();
    QStringList Errors() const { return errors_; }

    // Running.
    void Start(Command first = Command::Continue);
    void Order(Command command);
    bool Running() const { return running_; }
    bool Paused() const { return paused_; }
    void SetSpeed(Speed speed);
    Speed CurrentSpeed() const;
    // Calls deeper than this run at full speed at a watchable speed (0: all run watchably).
    void SetSlowMotionDepth(int depth);
    // The summary of the last run ("fertig: …"), or its error.
    QString Summary() const { return summary_; }
    // The call stack as shown, innermost first ("koch  n = 2  l = 33,33  Zeile 5").
    QStringList CallStackLines() const;
    // The line that runs next while paused (0 otherwise).
    int ExecutingLine() const;

    // For tests: called instead of the local event loop whenever the run pauses (`paused`
    // true: it orders the next command, or none, which stops the run) and instead of the
    // wait between watchable steps (`paused` false: a command is optional).
    void SetPauseHook(std::function<void(bool paused)> hook) { pauseHook_ = std::move(hook); }
    // Where messages go (default: a box); and the answer to "Änderungen speichern?"
    // (default: a box asking).
    void SetMessenger(std::function<void(const QString&)> messenger) { messenger_ = std::move(messenger); }
    enum class Answer { Save, Discard, Cancel };
    void SetAsker(std::function<Answer()> asker) { asker_ = std::move(asker); }

    // Learning material.
    static QString ExamplesFolder();
    void OpenFigureAsProgram();  // the figure chosen in the main window's list
    void InsertSession();        // the session's drawing actions as program lines
    void ShowLanguageHelp();

    CodeView* View() const { return view_; }
    QListWidget* ErrorList() const { return errorList_; }
    QListWidget* StackList() const { return stackList_; }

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

    // The run inside the session's action.
    void Drive(TTurtle& turtle);
    // Waits for the learner's next command (the editor's controls and keys; in other windows
    // only Esc, F5 to F8 act, all other input there is dropped) (paused) or for `ms` (between watchable steps;
    // a command ends the wait early). Returns the command, None when the wait ran out.
    Command Wait(int ms);
    void ShowPlace(const Interpreter& run);
    void ShowSummary(const Interpreter& run, TTurtle& turtle, std::uint64_t movesBefore, qint64 ms);

    Workbench& core_;
    std::function<bool()> busy_;
    CodeView* view_ = nullptr;
    ProgramHighlighter* highlighter_ = nullptr;
    QListWidget* errorList_ = nullptr;
    QListWidget* stackList_ = nullptr;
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
    QList<QAction*> fileActions_;

    QString path_;
    QString name_;  // shown for a program without a file
    QStringList errors_;
    QString summary_;
    std::function<void(bool)> pauseHook_;
    std::function<void(const QString&)> messenger_;
    std::function<Answer()> asker_;

    bool running_ = false;
    bool paused_ = false;
    Command pending_ = Command::None;
    std::function<void()> wake_;  // ends the running wait
    Interpreter* run_ = nullptr;
    TTurtle* turtle_ = nullptr;
};
