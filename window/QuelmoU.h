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
#include "ScreenFit.h"
#include "UCTurtleK.h"
#include "Workbench.h"
#include "WindowCommands.h"
#include "WorkbenchView.h"

#include <QChar>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class TPaintBox;

class CloseGuard;
class ComboCompletion;
class DrawingSession;
class EditorPlacement;
class FieldKeys;
class FileActions;
class HelpWindow;
class ProgramEditor;
class History;
class InputDropper;
class ScriptPlayer;

class TForm1 : public QWidget, private WorkbenchView {
    Q_OBJECT

public:
    // The drawing area's canvas has canvasScale device pixels per pixel of the layout: the
    // screen's device pixel ratio unless given (see Workbench).
    explicit TForm1(QWidget* parent = nullptr, double canvasScale = 0);
    ~TForm1() override;

    // Creation: panel and check box colours. (The core creates the turtle and fills the
    // start-point fields.)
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
    // context menu): the core's (Workbench::Undo).
    void Undo() { core_->Undo(); }
    void Redo() { core_->Redo(); }
    const History& UndoHistory() const { return core_->UndoHistory(); }
    History& UndoHistory() { return core_->UndoHistory(); }

    // The session so far as a script (Workbench::SessionScript).
    QString SessionScript() const { return core_->SessionScript(); }
    int SessionLines() const { return core_->SessionLines(); }
    bool SessionComplete() const { return core_->SessionComplete(); }

    // The decimal separator of the number fields.
    QChar DecimalSeparator() const { return core_->DecimalSeparator(); }
    void SetDecimalSeparator(QChar separator) { core_->SetDecimalSeparator(separator); }

    // Where conversion messages go. Default: a modal error box titled ApplicationTitle().
    void SetReporter(std::function<void(const QString&)> reporter);
    const std::function<void(const QString&)>& Reporter() const { return core_->Reporter(); }

    // Where the messages of the file actions and of a played script go (a failed save, a faulty
    // script, the lines of a script that failed). Default: a message box titled
    // ApplicationTitle(); null puts the default back.
    void SetMessenger(std::function<void(const QString&)> messenger);

    // Files and the printer (Ctrl+S, Ctrl+Shift+S, Ctrl+O, Ctrl+P, the panel's menu), the
    // script player (Ctrl+O, a file dropped on the window, the command line), the help (F1).
    FileActions& Files() { return *files_; }
    // What closing the window asks when actions are not saved.
    CloseGuard& Closing() { return *closeGuard_; }
    ScriptPlayer& Player() { return *player_; }
    void ShowHelp();

    // Runs a program of the turtle language as one action of the core (Workbench::RunProgram).
    ProgramOutcome RunProgram(const QString& source);

    // The program editor, a window of its own (Ctrl+E, the panel's menu, a dropped or named
    // .qprog file), made when first asked for; ShowEditor shows it and brings it to the front.
    ProgramEditor& Editor();
    void ShowEditor();


    // "Nach Tiefe färben" (Ctrl+Shift+T, the panel's menu, the call tree's menu): the drawing
    // area shows every stroke of the program editor's last run in the colour of its call's
    // depth, with a legend; a view only (canvas, undo and session stay as they are). Without a
    // run whose strokes are still on the drawing, the legend says why nothing is coloured.
    bool DepthView() const { return depthView_; }
    void SetDepthView(bool on);
    // The drawing coloured by depth at the canvas's pixels; a null image and the reason in
    // German where there is none.
    QImage DepthColouredDrawing(QString* problem = nullptr) const;
    // The same as an SVG document with a legend (DepthSvg); empty and the reason where there is
    // none (also where the drawing is too detailed for a vector file).
    QByteArray DepthColouredSvg(QString* problem = nullptr) const;
    // Saving and copying it, with a dialog and without one. The file's type follows its name,
    // as for "Bild speichern …": ".svg" (any case) the vector file, anything else PNG.
    void SaveDepthImage();
    std::optional<QString> SaveDepthImageTo(const QString& path) const;
    void CopyDepthDrawing();

    // While an action draws, the drawing area's accessible description is renewed at most this
    // often (on the drawing session's clock).
    static constexpr int kDescriptionIntervalMs = 500;

    // On a screen whose free area is smaller than the window (ScreenFit), the window takes the
    // room there is: the drawing area is shown reduced, the panel scrolls, the title says by how
    // much. KeepOnScreen has the window do so when it is first shown, and again once the window
    // manager's frame is known (the program calls it; a window made by a test keeps its layout
    // unless the test fits it). FitToScreen fits it to a given free area and frame now.
    void KeepOnScreen() { keepOnScreen_ = true; }
    void FitToScreen(const QRect& available, const QMargins& frame);
    const ScreenFit& Fit() const { return fit_; }

    // The program file's name without extension, first letter as is, the rest in lower case.
    static QString ApplicationTitle();

    // The workbench core the window shows.
    Workbench& Core() { return *core_; }
    TTurtle& Turtle() { return core_->Turtle(); }
    Canvas& DrawingCanvas() { return core_->DrawingCanvas(); }
    DrawingSession& Session() { return core_->Session(); }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window's controls, in the order they are created within each parent. They are the
    // window's own: others find them by object name (the same names) or act on the core.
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

    void CreateControls();
    void SetTabOrders();
    void ConnectHandlers();

    // The free area of the screen the window opens on, and the window centred there with
    // `frame` round it.
    QRect AvailableArea() const;
    void Centre(const QMargins& frame);
    // Fits the window again with the frame the manager has given it.
    void FitToFrame();

    // The drawing area's accessible description: the turtle's state, strokes and action.
    void DescribeDrawingArea();

    // The window's own commands (WindowCommands): one action each.
    void Do(WindowCommand command);
    // The undo and redo actions name the step they undo or redo, and are off without one.
    void ShowUndoActions();
    void ShowPanelMenu(const QPoint& at);

    // The two kinds of message the window shows in a box of its own: a conversion failure (an
    // error box; a long quoted field text is shortened) and a notice of the file actions or of a
    // played script (a warning box, the text as it is).
    enum class Message { Conversion, Notice };
    std::function<void(const QString&)> MessageBoxFor(Message kind);

    // The role of a field, list or box of the window, and its widget by role.
    ScriptControl RoleOf(const QObject* control) const;
    QLineEdit* FieldWidget(ScriptControl role) const;

    // Sets a label's caption; the label's size follows it, its position stays.
    static void SetCaption(QLabel* label, const QString& caption);

    // WorkbenchView: the core's state shown in the widgets.
    void ShowTitle(const QString& title) override;
    void ShowBusy(bool busy) override;
    void ShowDrawing(bool now) override;
    void ShowForm() override;
    void ProcessEvents() override;
    void Close() override;

    std::unique_ptr<Workbench> core_;
    std::array<QAction*, kWindowCommandCount> actions_{};  // by WindowCommand
    ComboCompletion* backgroundCompletion_ = nullptr;
    ComboCompletion* exampleCompletion_ = nullptr;
    std::unique_ptr<InputDropper> inputDropper_;
    int eventDepth_ = 0;     // ProcessEvents calls under way
    bool showing_ = false;   // the widgets are being set from the core's state
    FieldKeys* fieldKeys_ = nullptr;
    std::function<void(const QString&)> messenger_;
    std::unique_ptr<FileActions> files_;
    std::unique_ptr<CloseGuard> closeGuard_;
    std::unique_ptr<ScriptPlayer> player_;
    HelpWindow* help_ = nullptr;
    ProgramEditor* editor_ = nullptr;
    bool depthView_ = false;
    // Shows the drawing coloured by depth, or the canvas, as DepthView asks.
    void ShowDepthView();
    // The editor's last run, where its strokes can be coloured; else null and the reason.
    const CallRecord* ColourableRun(QString* problem) const;
    // Asks for a name, proposing `suggestion`, and saves the coloured drawing; `svg`
    // preselects the vector format.
    void SaveDepthImageAs(bool svg, const QString& suggestion);
    EditorPlacement* editorPlacement_ = nullptr;  // the editor's, made with it
    double canvasScale_ = 1;
    qint64 describedAt_ = 0;  // ms on the session's clock, when the description was last set
    bool centred_ = false;
    bool keepOnScreen_ = false;
    bool frameFitted_ = false;  // fitted with the window manager's frame
    ScreenFit fit_ = ScreenFit::For(QRect(0, 0, ScreenFit::kClientWidth, ScreenFit::kClientHeight), {}, 0);
    QScrollArea* panelScroll_ = nullptr;  // holds the panel while it is taller than the window
    QString title_;                       // the title without the fit's note
    bool closing_ = false;
};
