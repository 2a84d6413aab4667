// QuelmoU: the workbench window.
//
// TForm1 is the one window of the program: the drawing area PaintBox1 on the right, the panel
// Panel1 with the controls on the left. It owns the canvas and the turtle. Every handler reads
// its fields when it runs, drives the turtle, then refreshes the start-point fields and the
// status labels through SetzteStartpunktNeu and TurtleStatus.
//
// Every connection of a control runs through one guard: a field that does not hold a number
// ends the handler at that conversion (earlier steps keep their effect) and the message goes to
// the reporter. A stop request (TurtleStopped) ends only the drawing part of a handler; the
// handler's refresh steps still run.
//
// The drawing session (DrawingSession) runs the guarded handlers and is the turtle's host
// while they draw: it shows the drawing as it grows, drops user input meanwhile, stops on Esc
// and puts off a close of the window until the handler has run its refresh steps.
//
// Numbers in the fields are read and written with the form's decimal separator, the user's
// locale's unless set otherwise (the headless driver sets it from its --locale option).
#pragma once

#include "Canvas.h"
#include "ProgramRun.h"
#include "UCTurtleK.h"

#include <QChar>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TPaintBox;

class ComboCompletion;
class DrawingSession;
class FileActions;
class HelpWindow;
class ProgramEditor;
class History;
class ScriptPlayer;
class SessionRecorder;
struct ScriptAction;
struct WindowSide;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    // The drawing area's canvas has canvasScale device pixels per pixel of the layout: the
    // screen's device pixel ratio unless given (the headless driver draws for a chosen one).
    // At a ratio s the canvas is round(801·s) × round(701·s) pixels, the turtle's origin is
    // its centre, and every line is one device pixel wide.
    explicit TForm1(QWidget* parent = nullptr, double canvasScale = 0);
    ~TForm1() override;

    // The window's controls, in the order they are created within each parent.
    TPaintBox* PaintBox1 = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditxStart = nullptr;
    QLineEdit* EdityStart = nullptr;
    QGroupBox* GroupBoxInteraktionen = nullptr;
    QLabel* Label6 = nullptr;
    QPushButton* ButtonMove = nullptr;
    QLineEdit* EditMove = nullptr;
    QPushButton* ButtonTurn = nullptr;
    QLineEdit* EditTurn = nullptr;
    QPushButton* ButtonTurnTo = nullptr;
    QPushButton* ButtonRepeat = nullptr;
    QLineEdit* EditRepeat = nullptr;
    QPushButton* ButtonMoveTo = nullptr;
    QPushButton* ButtonTowards = nullptr;
    QLineEdit* EditMoveToX = nullptr;
    QLineEdit* EditMoveToY = nullptr;
    QPushButton* ButtonPenUp = nullptr;
    QPushButton* ButtonPenDown = nullptr;
    QPushButton* ButtonHome = nullptr;
    QPushButton* ButtonKreis = nullptr;
    QLineEdit* EditRadius = nullptr;
    QCheckBox* CheckBoxKreisGefuellt = nullptr;
    QPushButton* ButtonTextSetzen = nullptr;
    QLineEdit* EditEingabeText = nullptr;
    QGroupBox* GroupBoxTurtleStatus = nullptr;
    QLabel* LabelTurtleWinkel = nullptr;
    QLabel* LabelTurtleSichtbar = nullptr;
    QLabel* LabelTurtleStift = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* LabelMausPos = nullptr;
    QLabel* Label9 = nullptr;
    QLabel* Label7 = nullptr;
    QToolButton* SpeedButtonForm1InClipboard = nullptr;
    QPushButton* ButtonClear = nullptr;
    QCheckBox* CheckBoxZeigeTurtle = nullptr;
    QLineEdit* EditDelay = nullptr;
    QComboBox* ComboBoxBgFarben = nullptr;
    QGroupBox* GroupBoxBeispiele = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label10 = nullptr;
    QComboBox* ComboBoxBeispiele = nullptr;
    QPushButton* ButtonStart = nullptr;
    QLineEdit* EditTiefe = nullptr;
    QLineEdit* EditLaenge = nullptr;
    QLineEdit* EditWinkel = nullptr;

    // Creation: panel and check box colours, the turtle, the start-point fields.
    void FormCreate(QObject* Sender);

    // Refresh: start-point fields := the turtle's position in whole turtle coordinates;
    // status labels := heading, visibility, pen.
    void SetzteStartpunktNeu(QObject* Sender);
    void TurtleStatus(QObject* Sender);

    // Command buttons.
    void ButtonMoveClick(QObject* Sender);
    void ButtonTurnClick(QObject* Sender);
    void ButtonTurnToClick(QObject* Sender);
    void ButtonRepeatClick(QObject* Sender);
    void ButtonMoveToClick(QObject* Sender);
    void ButtonTowardsClick(QObject* Sender);
    void ButtonPenUpClick(QObject* Sender);
    void ButtonPenDownClick(QObject* Sender);
    void ButtonHomeClick(QObject* Sender);

    // Drawing area, start point, shapes and settings.
    void PaintBox1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void PaintBox1MouseMove(QObject* Sender, Qt::KeyboardModifiers Shift, int X, int Y);
    void EditxStartExit(QObject* Sender);
    void EdityStartExit(QObject* Sender);
    void EditDelayExit(QObject* Sender);
    void CheckBoxZeigeTurtleClick(QObject* Sender);
    void ComboBoxBgFarbenChange(QObject* Sender);
    void ButtonClearClick(QObject* Sender);
    void ButtonKreisClick(QObject* Sender);
    void ButtonTextSetzenClick(QObject* Sender);
    void SpeedButtonForm1InClipboardClick(QObject* Sender);

    // Example runner.
    void ButtonStartClick(QObject* Sender);

    // The focus leaves a field for another control of the window: a start-point field or the
    // delay field runs its exit handler; other fields have none. The window's own focus
    // handling calls this too.
    void LeaveField(QLineEdit* field);

    // A choice in one of the window's lists, as a user makes it: the entry with exactly this
    // text is selected; a text that is no entry is typed instead (with the list's completion).
    // Each choice in the background list runs its change handler once, also when the entry
    // was shown already.
    void ChooseInList(QComboBox* list, const QString& text);

    // Undo and redo of the window's actions (Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z; the panel's
    // context menu). Each handler run that changed anything is one step; undoing it puts back
    // the pixels, the turtle's state and the window's texts exactly as they were before it.
    void Undo();
    void Redo();
    const History& UndoHistory() const { return *history_; }
    History& UndoHistory() { return *history_; }

    // The session so far as a script (ScriptReader.h): a German comment header saying what it
    // is, when it began and how to replay it, then one line per action of the window (every
    // button but the clipboard's, presses on the drawing area, start-point and delay fields
    // applied, background choices, the turtle box, undo and redo), each with the field texts as
    // they were typed at that moment, and last the texts typed and the pointer position since.
    // Run by quelmo-render with the separator and pixel ratio the header names, on a fresh
    // window, it gives the same picture and the same --state. Save it as UTF-8.
    QString SessionScript() const;
    // Lines recorded so far: 0 when nothing was done yet.
    int SessionLines() const;
    // False when the session outgrew its bound and the recording stopped (the header says so).
    bool SessionComplete() const;

    // The decimal separator of the number fields.
    QChar DecimalSeparator() const { return decimalSeparator_; }
    void SetDecimalSeparator(QChar separator) { decimalSeparator_ = separator; }

    // Where conversion messages go. Default: a modal error box titled ApplicationTitle().
    void SetReporter(std::function<void(const QString&)> reporter);
    const std::function<void(const QString&)>& Reporter() const { return reporter_; }

    // Where the messages of the file actions and of a played script go (a failed save, a faulty
    // script, the lines of a script that failed). Default: a message box titled
    // ApplicationTitle(); null puts the default back.
    void SetMessenger(std::function<void(const QString&)> messenger);

    // Files and the printer (Ctrl+S, Ctrl+Shift+S, Ctrl+O, Ctrl+P, the panel's menu), the
    // script player (Ctrl+O, a file dropped on the window, the command line), the help (F1).
    FileActions& Files() { return *files_; }
    ScriptPlayer& Player() { return *player_; }
    void ShowHelp();

    // Runs a program of the turtle language (ProgramRun) as one action of the drawing session:
    // live display, Esc, one undo step, one session line `Programm: "…"`. Its errors go to
    // the reporter; the start-point fields and status labels are refreshed after it.
    ProgramOutcome RunProgram(const QString& source);

    // The program file's name without extension, first letter as is, the rest in lower case.
    static QString ApplicationTitle();

    TTurtle& Turtle() { return *turtle_; }
    Canvas& DrawingCanvas() { return *canvas_; }
    DrawingSession& Session() { return *session_; }
    double CanvasScale() const { return canvasScale_; }

    // The program editor, a window of its own (Ctrl+E, the panel's menu, a dropped or named
    // .qprog file), made when first asked for; ShowEditor shows it and brings it to the front.
    ProgramEditor& Editor();
    void ShowEditor();
    // Runs `drive` on the turtle as one action of the drawing session, recorded as the session
    // line `Programm: "source"`: live display, Esc, one undo step; the start-point fields and
    // the status labels are refreshed after it. `drive` runs the program `source` (the editor
    // steps through it) and ends when the program has ended or was stopped.
    void RunProgramAction(const QString& source, const std::function<void(TTurtle&)>& drive);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetTabOrders();
    void ConnectHandlers();

    // Runs an action as a handler through the drawing session: a conversion error ends it
    // (its message plus "." goes to the reporter once the refresh is done), a stop ends only
    // its drawing part. An outermost action with a `line` is recorded in the session as it.
    void Guarded(const std::function<void()>& action, const ScriptAction* line = nullptr);
    void BackgroundChosen();

    // The window's side of an undo step, and putting it back.
    WindowSide Side() const;
    void ShowSide(const WindowSide& side);
    void ShowPanelMenu(const QPoint& at);

    // The conversions with the form's decimal separator.
    double StrToFloat(const QString& text) const;
    QString FloatToStr(double value) const;

    // Runs the drawing part of a handler; a stop request ends it, and the handler goes on
    // with its refresh steps. Conversion errors pass through.
    void Draw(const std::function<void()>& drawing);

    // Sets a label's caption; the label's size follows it, its position stays.
    static void SetCaption(QLabel* label, const QString& caption);

    // Asks for the part of the drawing area that changed since it was last shown.
    void ShowDrawing(bool now);

    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<TTurtle> turtle_;
    std::unique_ptr<DrawingSession> session_;
    std::unique_ptr<History> history_;
    std::unique_ptr<SessionRecorder> recorder_;
    ComboCompletion* backgroundCompletion_ = nullptr;
    // The window's texts as the last action (or undo, or redo) left them: what an undo of the
    // next action goes back to. The box and the list have changed already when their handlers
    // run, and typing into a field is no action.
    std::unique_ptr<WindowSide> shown_;
    std::function<void(const QString&)> reporter_;
    std::function<void(const QString&)> messenger_;
    std::unique_ptr<FileActions> files_;
    std::unique_ptr<ScriptPlayer> player_;
    HelpWindow* help_ = nullptr;
    ProgramEditor* editor_ = nullptr;
    QChar decimalSeparator_;
    double canvasScale_ = 1;
    bool centred_ = false;
    bool closing_ = false;
};
