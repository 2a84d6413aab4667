/*
 * Provides the window in which a learner writes a program, has it checked, runs it step by step
 * and studies its calls. Program text enters through SetProgram, which checks it at once; later
 * edits restart a timer whose timeout checks on a worker thread, and accepted results reach
 * ShowErrors. Start hands the text to the run session and stays inside that call until the run is
 * over, while the session calls back into Show and Wait. Commands given meanwhile arrive from
 * nested event processing through Order. The session's call record remains after the run and links
 * the stack list, the call tree and the strokes on the drawing.
 */
#include "ProgramEditor.h"

#include "AtomicFile.h"

#include "AccessibleInterfaces.h"
#include "CallTree.h"
#include "CallTreeView.h"
#include "CodeView.h"
#include "FileActions.h"
#include "HelpWindow.h"
#include "InputDropper.h"
#include "ProgramFigures.h"
#include "ProgramHighlighter.h"
#include "ProgramLines.h"
#include "Workbench.h"
#include "ScriptPlayer.h"
#include "ToolbarWrap.h"
#include "DrawingSession.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStringDecoder>
#include <QStyle>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

// Settings are found again by these exact keys; under a changed key the stored list or choice
// would no longer be read.
const QString kRecentKey = u"Programme/Zuletzt"_s;
const QString kCleanStartKey = u"Programme/LeerBeginnen"_s;
// RememberRecent trims the list to this length. FillRecentMenu gives digits to its first nine
// entries, so a list of eight has a digit key for each one.
constexpr int kRecentFiles = 8;
// The call stack pane lists at most this many calls (the innermost ones).
constexpr std::size_t kShownCalls = 200;

}  // namespace

// Builds the widgets first, then the actions, then sets an empty program. `busy` may be an empty
// function; Start asks it, if present, whether the main window is occupied before it begins a run.
ProgramEditor::ProgramEditor(Workbench& core, std::function<bool()> busy, QWidget* parent)
    : QMainWindow(parent)
    , core_(core)
    , busy_(std::move(busy))
    , session_(core)
{
    // The session reports back through its host, so the host is set before an action can start a
    // run.
    session_.SetHost(this);
    setObjectName(u"ProgramEditor"_s);
    setAccessibleName(u"Programm-Editor"_s);
    // The window takes dropped program files itself, see dragEnterEvent and dropEvent.
    setAcceptDrops(true);
    resize(800, 660);

    view_ = new CodeView(this);
    view_->setAccessibleName(u"Programmtext"_s);
    view_->setAccessibleDescription(u"Der Text des Programms; F5 führt es aus, F7 geht schrittweise."_s);
    // With drops refused here, a file dragged onto the text reaches the window and is opened,
    // instead of its address being inserted into the program.
    view_->setAcceptDrops(false);
    highlighter_ = new ProgramHighlighter(view_->document());

    // Widgets one above the other under a caption whose buddy is `buddy`.
    const auto labelled = [this](const QString& caption, QWidget* buddy, std::initializer_list<QWidget*> widgets) {
        auto* label = new QLabel(caption, this);
        // The buddy receives the focus when the letter marked with & in the caption is pressed
        // together with Alt.
        label->setBuddy(buddy);
        auto* pane = new QWidget(this);
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(label);
        for (QWidget* widget : widgets)
            layout->addWidget(widget);
        return pane;
    };
    // A list with its accessible name and description under its caption.
    const auto listPane = [this, &labelled](QListWidget*& list, const QString& name, const QString& description,
                                            const QString& caption) {
        // `list` is a reference to the member pointer, so the member is set before labelled uses
        // the widget as buddy and as content.
        list = new QListWidget(this);
        list->setAccessibleName(name);
        list->setAccessibleDescription(description);
        return labelled(caption, list, {list});
    };
    QWidget* stackPane = listPane(stackList_, u"Aufrufe"_s,
                                  u"Die laufenden Aufrufe, der innerste zuerst, mit ihren Werten und ihrer Zeile."_s,
                                  u"&Aufrufe (innerster zuerst)"_s);
    QWidget* errorPane = listPane(errorList_, u"Meldungen"_s,
                                  u"Die Fehler des Programms und Hinweise; Enter oder ein Klick springt zur Stelle."_s,
                                  u"&Meldungen"_s);
    // A message and its hint read whole in a narrow window: long ones wrap.
    errorList_->setWordWrap(true);
    errorList_->setTextElideMode(Qt::ElideNone);

    // The calls: the active ones above, the tree of all of them below.
    callTree_ = new CallTreeView(this);
    // Shown once the run's strokes have left the drawing (an undo, clearing, another picture).
    treeNote_ = new QLabel(this);
    treeNote_->setWordWrap(true);
    treeNote_->setAccessibleName(u"Hinweis zum Aufrufbaum"_s);
    treeNote_->hide();
    QWidget* treePane = labelled(u"Aufr&ufbaum"_s, callTree_, {treeNote_, callTree_});
    auto* calls = new QSplitter(Qt::Vertical, this);
    calls->setAccessibleName(u"Aufrufe und Aufrufbaum"_s);
    calls->addWidget(stackPane);
    calls->addWidget(treePane);
    calls->setStretchFactor(0, 1);
    calls->setStretchFactor(1, 2);
    // The tree passes a call number, or nothing when no call is pointed at; HighlightCall takes
    // the latter as the order to clear the highlight.
    callTree_->OnPointedAt = [this](std::optional<std::uint32_t> call) { HighlightCall(call); };

    auto* top = new QSplitter(Qt::Horizontal, this);
    top->addWidget(view_);
    top->addWidget(calls);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    top->setSizes({480, 320});
    // What the program writes with `schreibe`, beside its messages.
    output_ = new QPlainTextEdit(this);
    output_->setReadOnly(true);
    output_->setObjectName(u"Ausgabe"_s);
    output_->setAccessibleName(u"Ausgabe"_s);
    output_->setAccessibleDescription(u"Was das Programm mit »schreibe« ausgibt, eine Zeile je Anweisung."_s);
    // The one block beyond the limit holds the line that counts the lines left out. Without it the
    // widget would drop the first output line as soon as that count is appended.
    output_->setMaximumBlockCount(static_cast<int>(RunSession::kMaxOutputLines) + 1);
    QWidget* outputPane = labelled(u"Aus&gabe"_s, output_, {output_});
    auto* bottom = new QSplitter(Qt::Horizontal, this);
    bottom->addWidget(errorPane);
    bottom->addWidget(outputPane);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    auto* main = new QSplitter(Qt::Vertical, this);
    main->addWidget(top);
    main->addWidget(bottom);
    main->setStretchFactor(0, 4);
    main->setStretchFactor(1, 1);
    setCentralWidget(main);

    status_ = new QLabel(this);
    // Read by its text (a change of it is announced as a change of its name), so the end of a
    // run, the line it stopped at and a refusal reach a screen reader.
    status_->setAccessibleDescription(u"Zustand des Programms"_s);
    statusBar()->addWidget(status_, 1);

    checkTimer_ = new QTimer(this);
    // Starting a running timer begins its interval anew, so continuous typing postpones the check
    // until kCheckDelayMs have passed since the last edit.
    checkTimer_->setSingleShot(true);
    checkTimer_->setInterval(kCheckDelayMs);
    connect(checkTimer_, &QTimer::timeout, this, &ProgramEditor::CheckInBackground);
    checkWatcher_ = new QFutureWatcher<CheckMessages>(this);
    // Only an edit of the text asks for a check: the highlighter's colouring after a check
    // changes formats, not the text, and must not start the next one.
    connect(view_->document(), &QTextDocument::contentsChanged, this, [this] {
        if (!session_.Running() && Text() != checkedText_)
            checkTimer_->start();
    });
    connect(view_->document(), &QTextDocument::modificationChanged, this, [this] { UpdateTitle(); });

    const auto jump = [this](QListWidgetItem* item) {
        const int line = item->data(Qt::UserRole).toInt();
        if (line > 0)
            view_->GoTo(line, item->data(Qt::UserRole + 1).toInt());
    };
    connect(errorList_, &QListWidget::itemClicked, this, jump);
    connect(errorList_, &QListWidget::itemActivated, this, jump);
    connect(stackList_, &QListWidget::currentItemChanged, this, [this](QListWidgetItem* item) {
        // Emptying the list reports a change to no item at all.
        if (!item)
            return;
        // Shows the call's line without taking the focus from the list, and its strokes.
        const int line = item->data(Qt::UserRole).toInt();
        // Lines count from 1, blocks from 0. The row that stands for the calls left out carries no
        // line, so it asks for block -1, gets an invalid one and leaves the caret alone.
        const QTextBlock block = view_->document()->findBlockByNumber(line - 1);
        if (block.isValid()) {
            view_->setTextCursor(QTextCursor(block));
            view_->centerCursor();
        }
        const QVariant call = item->data(Qt::UserRole + 1);
        // ShowStack stores a call number only when it can match its frames with the call record,
        // so a row without one shows its line but no strokes.
        if (call.isValid())
            HighlightCall(call.toUInt());
    });

    // The actions must exist before SetProgram below: its check ends in UpdateActions, which uses
    // the pointers set here.
    CreateActions();
    NameUnnamedParts(*this);
    SetProgram(QString(), u"Unbenannt.qprog"_s);
    view_->setFocus(Qt::OtherFocusReason);
}

ProgramEditor::~ProgramEditor() = default;

// Creates the toolbars, menus and shortcuts and joins the speed, depth and clean start controls to
// the session. Actions collected in fileActions_ are the ones UpdateActions disables during a run.
void ProgramEditor::CreateActions()
{
    QToolBar* files = addToolBar(u"Datei"_s);
    files->setObjectName(u"Datei"_s);
    files->setToolButtonStyle(Qt::ToolButtonTextOnly);
    files->setMovable(false);
    const auto action = [this](QToolBar* bar, const QString& text, const QKeySequence& keys, const QString& tip,
                               auto slot) {
        // One helper makes the actions, so that caption, shortcut, tooltip and accessible texts
        // stay consistent. `bar` may be null for an action that has a shortcut but no button.
        auto* a = new QAction(text, this);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        const QString keyText = keys.toString(QKeySequence::NativeText);
        // The tooltip carries the key in the platform's spelling, for instance "Programm anhalten
        // (F6)"; an action without a key keeps the plain tip.
        a->setToolTip(keyText.isEmpty() ? tip : tip + u" ("_s + keyText + u')');
        connect(a, &QAction::triggered, this, slot);
        // A shortcut works only while its action belongs to a widget. Adding it to the window
        // keeps the key working for an action that is in no toolbar.
        addAction(a);
        if (bar) {
            bar->addAction(a);
            // Read by its caption (what voice control hears the learner say), with the longer
            // explanation as its description.
            if (QWidget* button = bar->widgetForAction(a)) {
                // "Öffnen …" becomes "Öffnen": the mnemonic sign and the ellipsis go, then the
                // space left at the end.
                button->setAccessibleName(QString(text).remove(u'&').remove(u'…').trimmed());
                button->setAccessibleDescription(tip);
            }
        }
        return a;
    };
    fileActions_ << action(files, u"Neu"_s, QKeySequence::New, u"Neues Programm"_s, [this] { New(); });
    fileActions_ << action(files, u"Öffnen …"_s, QKeySequence::Open, u"Programm öffnen"_s, [this] { Open(); });
    fileActions_ << action(files, u"Speichern"_s, QKeySequence::Save, u"Programm speichern"_s, [this] { Save(); });
    fileActions_ << action(files, u"Speichern unter …"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
                           u"Programm unter neuem Namen speichern"_s, [this] { SaveAs(); });

    // `menu` is a reference to a member, which is set here so that the caller can connect to the
    // new menu afterwards.
    const auto menuButton = [this, files](const QString& text, const QString& tip, QMenu*& menu) {
        menu = new QMenu(text, this);
        auto* button = new QToolButton(this);
        button->setText(text);
        button->setToolTip(tip);
        button->setAccessibleName(QString(text).remove(u'&'));
        button->setAccessibleDescription(tip);
        button->setMenu(menu);
        button->setPopupMode(QToolButton::InstantPopup);
        // addWidget returns the action that stands for the button in the toolbar. Disabling that
        // action disables the button too, so the menus are blocked during a run like the other
        // file actions.
        fileActions_ << files->addWidget(button);
    };
    // Alt+L and Alt+B open the two lists from the keyboard.
    menuButton(u"Zu&letzt"_s, u"Zuletzt geöffnete Programme"_s, recentMenu_);
    // Filled each time it opens, so the list shows what the settings hold at that moment.
    connect(recentMenu_, &QMenu::aboutToShow, this, &ProgramEditor::FillRecentMenu);
    menuButton(u"&Beispiele"_s, u"Ein Beispielprogramm öffnen"_s, examplesMenu_);
    connect(examplesMenu_, &QMenu::aboutToShow, this, &ProgramEditor::FillExamplesMenu);
    // Help and the session's commands are toolbars of their own, which move to a row of their
    // own where a large font leaves no room beside the others.
    auto* wrap = new ToolbarWrap(*this);
    QToolBar* helpBar = addToolBar(u"Hilfe"_s);
    helpBar->setObjectName(u"Hilfe"_s);
    helpBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    helpBar->setMovable(false);
    action(helpBar, u"Hilfe"_s, QKeySequence::HelpContents, u"Hilfe zur Programmsprache"_s,
           [this] { ShowLanguageHelp(); });

    addToolBarBreak();
    QToolBar* run = addToolBar(u"Ausführen"_s);
    run->setObjectName(u"Ausführen"_s);
    run->setToolButtonStyle(Qt::ToolButtonTextOnly);
    run->setMovable(false);
    // The same action starts and resumes: Order turns Continue into a start when nothing is
    // running, and UpdateActions changes the caption to match.
    runAction_ = action(run, u"Start"_s, QKeySequence(Qt::Key_F5), u"Programm ausführen oder fortsetzen"_s,
                        [this] { Order(Command::Continue); });
    pauseAction_ = action(run, u"Pause"_s, QKeySequence(Qt::Key_F6), u"Programm anhalten"_s,
                          [this] { Order(Command::Pause); });
    stepIntoAction_ = action(run, u"Schritt"_s, QKeySequence(Qt::Key_F7),
                             u"Einzelschritt: die nächste Anweisung, auch in einen Aufruf hinein"_s,
                             [this] { Order(Command::StepInto); });
    stepOverAction_ = action(run, u"Über Aufruf"_s, QKeySequence(Qt::Key_F8),
                             u"Prozedurschritt: ein Aufruf als ganze Teilfigur"_s, [this] { Order(Command::StepOver); });
    stepOutAction_ = action(run, u"Zurück zum Aufrufer"_s, QKeySequence(Qt::SHIFT | Qt::Key_F8),
                            u"Rücksprung: den laufenden Aufruf zu Ende führen"_s, [this] { Order(Command::StepOut); });
    stopAction_ = action(run, u"Stopp"_s, QKeySequence(Qt::Key_Escape), u"Programm abbrechen"_s,
                         [this] { Order(Command::Stop); });

    addToolBarBreak();
    QToolBar* learn = addToolBar(u"Lernen"_s);
    learn->setObjectName(u"Lernen"_s);
    learn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    learn->setMovable(false);
    // From here on `run` means the learning bar, and further down the bar after it. That is why
    // the execution bar is looked up again by its object name near the end.
    run = learn;
    auto* speedLabel = new QLabel(u" &Tempo "_s, this);
    speedBox_ = new QComboBox(this);
    speedBox_->addItems({u"Sofort"_s, u"Schnell"_s, u"Langsam"_s, u"Einzelschritt"_s});
    // The row of the box is the numeric value of Speed, so the entries above must keep the order
    // of the enumeration. The signal is not connected yet, hence the explicit SetSpeed on the
    // session further down.
    speedBox_->setCurrentIndex(static_cast<int>(Speed::Schnell));
    speedBox_->setAccessibleName(u"Tempo"_s);
    speedBox_->setToolTip(u"Sofort: ohne Anzeige der Zeile, so schnell es geht; Einzelschritt: hält nach jeder Anweisung"_s);
    speedLabel->setBuddy(speedBox_);
    run->addWidget(speedLabel);
    run->addWidget(speedBox_);
    auto* depthLabel = new QLabel(u"  &Zeitlupe bis Tiefe "_s, this);
    depthBox_ = new QSpinBox(this);
    // The minimum is displayed as the special text, so a value of 0 reads "alle" and sets no limit
    // on the depth of slow motion.
    depthBox_->setRange(0, kMaxCallDepth);
    depthBox_->setSpecialValueText(u"alle"_s);
    depthBox_->setAccessibleName(u"Zeitlupe bis Tiefe"_s);
    depthBox_->setToolTip(u"Aufrufe, die tiefer liegen, laufen in voller Geschwindigkeit; „alle“: jede Tiefe langsam"_s);
    depthLabel->setBuddy(depthBox_);
    run->addWidget(depthLabel);
    run->addWidget(depthBox_);
    // A combo box reports -1 when nothing is selected; the clamp turns that into 0 and keeps the
    // cast within the four speeds.
    connect(speedBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { session_.SetSpeed(static_cast<Speed>(std::clamp(index, 0, 3))); });
    connect(depthBox_, &QSpinBox::valueChanged, this, [this](int depth) {
        session_.SetSlowMotionDepth(depth);
        DescribeShownValue(*depthBox_);
    });
    DescribeShownValue(*depthBox_);
    session_.SetSpeed(Speed::Schnell);
    // A run begins on a cleared drawing with the turtle at home unless the learner wants to
    // draw on; the choice is remembered.
    cleanStartAction_ = new QAction(u"Leer beginnen"_s, this);
    cleanStartAction_->setCheckable(true);
    cleanStartAction_->setToolTip(u"Jeder Lauf beginnt auf gelöschter Zeichnung mit der Turtle in der Mitte; "
                                  u"ausgeschaltet zeichnet das Programm weiter, wo die Turtle steht"_s);
    connect(cleanStartAction_, &QAction::toggled, this, [this](bool clean) {
        session_.SetCleanStart(clean);
        QSettings().setValue(kCleanStartKey, clean);
    });
    // A new action is unchecked, so a stored `false` changes nothing and emits no signal. The
    // session is therefore told the value explicitly on the next line.
    cleanStartAction_->setChecked(QSettings().value(kCleanStartKey, true).toBool());
    session_.SetCleanStart(cleanStartAction_->isChecked());
    run->addSeparator();
    run->addAction(cleanStartAction_);
    if (QWidget* button = run->widgetForAction(cleanStartAction_))
        button->setAccessibleName(u"Leer beginnen"_s);
    QToolBar* learnMore = addToolBar(u"Übernehmen"_s);
    learnMore->setObjectName(u"Übernehmen"_s);
    learnMore->setToolButtonStyle(Qt::ToolButtonTextOnly);
    learnMore->setMovable(false);
    run = learnMore;
    fileActions_ << action(run, u"Als Programm öffnen"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                           u"Die im Hauptfenster gewählte Figur als Programm öffnen"_s,
                           [this] { OpenFigureAsProgram(); });
    fileActions_ << action(run, u"Sitzung übernehmen"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                           u"Die Aktionen der Sitzung als Programmzeilen einfügen"_s, [this] { InsertSession(); });
    // In the tree's context menu and on a key of its own, not in the full toolbar.
    QAction* saveTree = action(nullptr, u"Aufrufbaum speichern …"_s, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
                               u"Den Aufrufbaum des letzten Laufs als Bild (SVG) speichern"_s, [this] { SaveCallTree(); });
    // Listed with the file actions, so that the tree cannot be saved while a run is still adding
    // to the record.
    fileActions_ << saveTree;
    callTree_->addAction(saveTree);
    // With this policy the context menu consists of the actions added to the tree, including those
    // that come later through AddCallTreeAction.
    callTree_->setContextMenuPolicy(Qt::ActionsContextMenu);
    wrap->Follow(files, helpBar);
    wrap->Follow(learn, learnMore);
    // At the largest fonts even one toolbar alone can be wider than the window.
    QToolBar* runBar = findChild<QToolBar*>(u"Ausführen"_s, Qt::FindDirectChildrenOnly);
    wrap->Spill(files, helpBar);
    wrap->Spill(runBar, learn);
    UpdateActions();
}

// ---------------------------------------------------------------------------------------------
// Files

QString ProgramEditor::Text() const
{
    return view_->toPlainText();
}

bool ProgramEditor::Modified() const
{
    return view_->document()->isModified();
}

// Qt replaces "[*]" in the title by its sign for unsaved changes while the window is marked as
// modified, and by nothing otherwise. A program without a path shows name_ instead of a file name.
void ProgramEditor::UpdateTitle()
{
    const QString name = path_.isEmpty() ? name_ : QFileInfo(path_).fileName();
    setWindowTitle(name + u"[*] – Quelmo-Programm"_s);
    setWindowModified(Modified());
}

// Replaces the whole program by an unmodified one without a path. It does not ask about unsaved
// changes: callers settle that through MayDropChanges first. An empty name becomes the default
// one.
void ProgramEditor::SetProgram(const QString& text, const QString& name)
{
    // Setting the text reports a change and may start the check timer. Its timeout stays silent
    // while blocked, and CheckNow stops the timer at the end, so the new text is checked just
    // once.
    const QSignalBlocker quiet(checkTimer_);
    view_->setPlainText(text);
    view_->document()->setModified(false);
    path_.clear();
    name_ = name.isEmpty() ? u"Unbenannt.qprog"_s : name;
    summary_.clear();
    status_->clear();
    stackList_->clear();
    UpdateTitle();
    CheckNow();
}

void ProgramEditor::New()
{
    // The run is tested first, so no question about unsaved changes appears while a program is
    // running.
    if (session_.Running() || !MayDropChanges())
        return;
    SetProgram(QString());
}

// Returns the message of a failure, or nothing on success. Every test comes before SetProgram, so
// a file that is refused leaves the present text, path and title as they were. Unsaved changes are
// the caller's concern.
std::optional<QString> ProgramEditor::OpenFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return u"Die Datei %1 lässt sich nicht öffnen: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString());
    // The reported size allows a refusal before anything is read into memory.
    if (file.size() > kMaxProgramBytes)
        return u"Die Datei %1 ist zu groß für ein Programm (höchstens 1 MiB)."_s.arg(QDir::toNativeSeparators(path));
    // The reported size need not be the final one: a file may grow, and some special files report
    // 0. Reading one byte past the limit tells "exactly full" from "too long" without reading
    // further.
    const QByteArray bytes = file.read(kMaxProgramBytes + 1);
    if (bytes.size() > kMaxProgramBytes)
        return u"Die Datei %1 ist zu groß für ein Programm (höchstens 1 MiB)."_s.arg(QDir::toNativeSeparators(path));
    // A decoder object remembers invalid sequences, which a plain conversion would turn into
    // replacement characters without notice; saving would then write those into the file. A NUL is
    // valid UTF-8 but does not belong in a program text.
    QStringDecoder decode(QStringDecoder::Utf8);
    QString text = decode(bytes);
    if (decode.hasError() || text.contains(QChar(0)))
        return u"Die Datei %1 ist kein Text in UTF-8."_s.arg(QDir::toNativeSeparators(path));
    // A byte order mark left in the text would be an invisible first character of the program.
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    // SetProgram empties path_, so the path has to be stored after it, and the title is renewed
    // once more with the file name.
    SetProgram(text);
    path_ = QFileInfo(path).absoluteFilePath();
    UpdateTitle();
    RememberRecent(path_);
    return std::nullopt;
}

// Returns the message of a failure, or nothing on success. After a failed write the path and the
// modified mark stay as they were, so the text still counts as unsaved.
std::optional<QString> ProgramEditor::SaveTo(const QString& path)
{
    if (std::optional<QString> failure = WriteBytesAtomically(path, Text().toUtf8()))
        return failure;
    path_ = QFileInfo(path).absoluteFilePath();
    view_->document()->setModified(false);
    // Clearing the modified mark renews the title only if the mark was set. An unmodified program
    // saved under another name needs this call to show it.
    UpdateTitle();
    RememberRecent(path_);
    return std::nullopt;
}

void ProgramEditor::Open()
{
    if (session_.Running() || !MayDropChanges())
        return;
    const QString path = QFileDialog::getOpenFileName(this, u"Programm öffnen"_s,
                                                      path_.isEmpty() ? FileActions::LastFolder() : QFileInfo(path_).path(),
                                                      u"Quelmo-Programme (*.qprog);;Alle Dateien (*)"_s);
    if (path.isEmpty())
        return;
    FileActions::RememberFolderOf(path);
    if (const std::optional<QString> failure = OpenFile(path))
        Message(*failure);
}

// Returns false when writing fails or the file dialog is cancelled. MayDropChanges passes that
// result on, so a text that was not saved is not replaced.
bool ProgramEditor::Save()
{
    if (path_.isEmpty())
        return SaveAs();
    if (const std::optional<QString> failure = SaveTo(path_)) {
        Message(*failure);
        return false;
    }
    return true;
}

bool ProgramEditor::SaveAs()
{
    // A program never saved is offered under name_ in the folder used last; otherwise the dialog
    // starts at the present file.
    const QString start = path_.isEmpty() ? QDir(FileActions::LastFolder()).filePath(name_) : path_;
    QString path = QFileDialog::getSaveFileName(this, u"Programm speichern"_s, start,
                                                u"Quelmo-Programme (*.qprog)"_s);
    if (path.isEmpty())
        return false;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".qprog"_s;
    FileActions::RememberFolderOf(path);
    if (const std::optional<QString> failure = SaveTo(path)) {
        Message(*failure);
        return false;
    }
    return true;
}

// Tells whether the present text may be replaced or closed. True means it was unmodified, was
// saved just now or was given up; a cancelled question and an unsuccessful save both yield false.
bool ProgramEditor::MayDropChanges()
{
    if (!Modified())
        return true;
    Answer answer = Answer::Cancel;
    // A set asker_ gives the answer in place of the dialog, so no modal box appears.
    if (asker_) {
        answer = asker_();
    } else {
        QMessageBox box(QMessageBox::Question, windowTitle().replace(u"[*]"_s, QString()),
                        u"Das Programm wurde geändert. Sollen die Änderungen gespeichert werden?"_s,
                        QMessageBox::NoButton, this);
        QPushButton* save = box.addButton(u"Speichern"_s, QMessageBox::AcceptRole);
        QPushButton* discard = box.addButton(u"Verwerfen"_s, QMessageBox::DestructiveRole);
        box.addButton(u"Abbrechen"_s, QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.exec();
        // Whatever is not one of the two named buttons counts as cancelling, which includes
        // closing the box with Esc.
        answer = box.clickedButton() == save      ? Answer::Save
                 : box.clickedButton() == discard ? Answer::Discard
                                                  : Answer::Cancel;
    }
    switch (answer) {
    case Answer::Save:
        return Save();
    case Answer::Discard:
        return true;
    case Answer::Cancel:
        break;
    }
    return false;
}

QStringList ProgramEditor::RecentFiles()
{
    return QSettings().value(kRecentKey).toStringList();
}

// Puts the path at the front: with A, B, C stored, opening C gives C, A, B. Paths are compared as
// plain strings, so callers pass absolute ones to keep one file from being listed twice.
void ProgramEditor::RememberRecent(const QString& path)
{
    QStringList recent = RecentFiles();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > kRecentFiles)
        recent.removeLast();
    QSettings().setValue(kRecentKey, recent);
}

void ProgramEditor::FillRecentMenu()
{
    recentMenu_->clear();
    const QStringList recent = RecentFiles();
    if (recent.isEmpty())
        recentMenu_->addAction(u"(noch keine)"_s)->setEnabled(false);
    // The first nine entries get their digit as mnemonic, so "1" chooses the newest file while the
    // menu is open. Later ones would need two digits and get none.
    for (qsizetype i = 0; i < recent.size(); ++i) {
        const QString path = recent[i];
        const QString label = (i < 9 ? u"&"_s + QString::number(i + 1) + u"  "_s : QString()) +
                              QFileInfo(path).fileName() + u"  ("_s + QDir::toNativeSeparators(QFileInfo(path).path()) + u')';
        // The path is captured by value, because the list it came from is gone by the time an
        // entry is chosen.
        connect(recentMenu_->addAction(label), &QAction::triggered, this, [this, path] {
            if (session_.Running() || !MayDropChanges())
                return;
            if (const std::optional<QString> failure = OpenFile(path))
                Message(*failure);
        });
    }
}

QString ProgramEditor::ExamplesFolder()
{
    // Installed beside the program (PREFIX/bin and PREFIX/share/doc/quelmo/examples/programme),
    // else the source tree's examples of a build that was not installed.
    const QDir installed(QCoreApplication::applicationDirPath() + u"/../"_s + QStringLiteral(QUELMO_INSTALL_PROGRAMS));
    // Tested first because canonicalPath returns an empty string for a folder that does not exist.
    // For an existing one it resolves the ".." that leads out of the folder of the executable.
    if (installed.exists())
        return installed.canonicalPath();
    return QStringLiteral(QUELMO_SOURCE_PROGRAMS);
}

// Takes the title from the first line of the program, else the file name without its last suffix.
// "# Haus: mit Dach" has its colon at index 6, so the 5 characters from index 1 are taken and
// trimmed to "Haus".
QString ProgramEditor::ExampleName(const QString& path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QString first = QString::fromUtf8(file.readLine(1024)).trimmed();
        const qsizetype colon = first.indexOf(u':');
        // The colon must lie beyond index 1, since "#:" leaves no room for a title. A title of
        // blanks passes this test but is empty after trimming and falls back to the file name.
        if (first.startsWith(u'#') && colon > 1) {
            const QString name = first.mid(1, colon - 1).trimmed();
            if (!name.isEmpty())
                return name;
        }
    }
    return QFileInfo(path).completeBaseName();
}

void ProgramEditor::FillExamplesMenu()
{
    examplesMenu_->clear();
    const QDir folder(ExamplesFolder());
    const QFileInfoList files = folder.entryInfoList({u"*.qprog"_s}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        examplesMenu_->addAction(u"(keine Beispiele gefunden)"_s)->setEnabled(false);
    // The folder listing is sorted by file name, whereas the menu shows titles, so titles and
    // paths are collected as pairs and sorted again.
    std::vector<std::pair<QString, QString>> examples;  // name, path
    for (const QFileInfo& file : files)
        examples.emplace_back(ExampleName(file.absoluteFilePath()), file.absoluteFilePath());
    // A locale-aware comparison places umlauts where the user's language expects them, not behind
    // Z as their code points would.
    std::sort(examples.begin(), examples.end(),
              [](const auto& a, const auto& b) { return QString::localeAwareCompare(a.first, b.first) < 0; });
    for (const auto& [name, path] : examples) {
        connect(examplesMenu_->addAction(name), &QAction::triggered, this, [this, path] {
            if (session_.Running() || !MayDropChanges())
                return;
            // An example opens as a new program: saving it asks for a name of the learner's own.
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                Message(u"Das Beispiel %1 lässt sich nicht öffnen: %2"_s.arg(QDir::toNativeSeparators(path), file.errorString()));
                return;
            }
            SetProgram(QString::fromUtf8(file.read(kMaxProgramBytes)), QFileInfo(path).fileName());
        });
    }
}

// Reports a problem through messenger_ if one is set, else in a modal box that holds the caller
// until it is dismissed.
void ProgramEditor::Message(const QString& text)
{
    if (messenger_)
        messenger_(text);
    else
        QMessageBox::warning(this, u"Quelmo-Programm"_s, text);
}

// ---------------------------------------------------------------------------------------------
// Checking

void ProgramEditor::CheckNow()
{
    // Checks on the calling thread: on return errors_ and warnings_ belong to the present text.
    // SetProgram and Start depend on that, whereas edits go through CheckInBackground.
    checkTimer_->stop();
    ++checkGeneration_;  // a check still under way is stale now
    checkedText_ = Text();
    const CheckResult checked = CheckProgram(checkedText_, &BuiltInFigures(), BackgroundNames());
    ShowErrors({checked.errors, checked.warnings});
}

// Suppose text A is being checked when the timer fires for text B: only recheck_ is set. When A
// ends, its result is dropped because the text differs, and B is checked next. If CheckNow has
// dealt with B in the meantime, checkedText_ equals the text and no further check starts.
void ProgramEditor::CheckInBackground()
{
    // One check at a time on a worker thread, so a large text never freezes the window; a
    // check that a newer edit made stale runs out and its result is dropped, and the newest
    // text is checked once the worker is free.
    if (checking_) {
        // One flag is enough for several requests, since the repeated check reads the text as it
        // stands then.
        recheck_ = true;
        return;
    }
    checking_ = true;
    recheck_ = false;
    const QString text = Text();
    const std::uint64_t generation = ++checkGeneration_;
    // The handler of the previous check still holds its old text and generation. Without the
    // disconnect it would run again at the end of this check, beside the new one.
    checkWatcher_->disconnect(this);
    connect(checkWatcher_, &QFutureWatcher<CheckMessages>::finished, this, [this, text, generation] {
        // Cleared before a possible repeat below, which would otherwise find a check under way and
        // return at once.
        checking_ = false;
        // The generation rules out a result overtaken by CheckNow, the text one overtaken by an
        // edit whose delay has not run out yet.
        if (generation == checkGeneration_ && text == Text()) {
            checkedText_ = text;
            ShowErrors(checkWatcher_->result());
        }
        if (recheck_ && Text() != checkedText_)
            CheckInBackground();
    });
    // The handler is connected before the future is set, so a quick check cannot finish unnoticed.
    // The worker gets its own copy of the text and touches no widget; the result returns to the
    // window's thread through the watcher.
    checkWatcher_->setFuture(QtConcurrent::run([text] {
        const CheckResult checked = CheckProgram(text, &BuiltInFigures(), BackgroundNames());
        return CheckMessages{checked.errors, checked.warnings};
    }));
}

bool ProgramEditor::CheckRunning() const
{
    return checking_;
}

// Replaces the messages in the list, the marks in the text and the highlighter's places together,
// so that the three agree. An error that ShowEnd added after a failed run disappears here too.
void ProgramEditor::ShowErrors(const CheckMessages& messages)
{
    errors_ = messages.errors;
    warnings_ = messages.warnings;
    static const QRegularExpression place(u"^Zeile (\\d+)(?:, Spalte (\\d+))?: "_s);
    std::vector<CodeView::Mark> marks;
    std::vector<ProgramHighlighter::Place> places;
    errorList_->clear();
    for (const QString& error : errors_) {
        const QRegularExpressionMatch match = place.match(error);
        const int line = match.hasMatch() ? match.captured(1).toInt() : 0;
        const int column = match.hasMatch() && match.capturedLength(2) > 0 ? match.captured(2).toInt() : 1;
        auto* item = new QListWidgetItem(error, errorList_);
        item->setData(Qt::UserRole, line);
        item->setData(Qt::UserRole + 1, column);
        if (line > 0) {
            // The text after the matched beginning becomes the message of the mark, whose position
            // already says the line and column.
            marks.push_back({line, column, error.mid(match.capturedLength())});
            places.push_back({line, column});
        }
    }
    // The hints below the errors (the first row stays the first error): marked by a word and an
    // icon of their own, jumping to their place, but with no mark in the text, since the program
    // runs as it is.
    const QIcon hintIcon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    for (const QString& warning : warnings_) {
        const QRegularExpressionMatch match = place.match(warning);
        auto* item = new QListWidgetItem(hintIcon, u"Hinweis: "_s + warning, errorList_);
        item->setData(Qt::UserRole, match.hasMatch() ? match.captured(1).toInt() : 0);
        item->setData(Qt::UserRole + 1, match.hasMatch() && match.capturedLength(2) > 0 ? match.captured(2).toInt() : 1);
    }
    // The view gets positions with messages, the highlighter positions alone; both take over their
    // vectors, which are not used afterwards.
    view_->SetMarks(std::move(marks));
    highlighter_->SetErrors(std::move(places));
    AnnounceNewErrors(*errorList_, u"Meldungen"_s, errors_);
    UpdateActions();
}

bool ProgramEditor::CheckPending() const
{
    return checkTimer_->isActive();
}

// ---------------------------------------------------------------------------------------------
// Running

void ProgramEditor::SetSpeed(Speed speed)
{
    // Goes through the box, whose change signal informs the session, so the display and the
    // session cannot differ. SetSlowMotionDepth does the same through its spin box.
    speedBox_->setCurrentIndex(static_cast<int>(speed));
}

ProgramEditor::Speed ProgramEditor::CurrentSpeed() const
{
    return session_.GetSpeed();
}

void ProgramEditor::SetSlowMotionDepth(int depth)
{
    depthBox_->setValue(depth);
}

// Goes through the action, whose handler also writes the choice to the settings; a change made
// here therefore outlasts the window.
void ProgramEditor::SetCleanStart(bool clean)
{
    cleanStartAction_->setChecked(clean);
}

int ProgramEditor::ExecutingLine() const
{
    return view_->ExecutingLine();
}

// Brings the buttons into line with the session's state. It has to be called after each change of
// that state, which is why Show, Start and ShowErrors end with it.
void ProgramEditor::UpdateActions()
{
    const bool running = session_.Running();
    for (QAction* a : fileActions_)
        a->setEnabled(!running);
    runAction_->setText(running ? u"Weiter"_s : u"Start"_s);
    runAction_->setEnabled(session_.Acts(Command::Continue));
    pauseAction_->setEnabled(session_.Acts(Command::Pause));
    stepIntoAction_->setEnabled(session_.Acts(Command::StepInto));
    stepOverAction_->setEnabled(session_.Acts(Command::StepOver));
    stepOutAction_->setEnabled(session_.Acts(Command::StepOut));
    stopAction_->setEnabled(session_.Acts(Command::Stop));
}

// With no run going on, Continue, StepInto and StepOver begin one, and Start returns only when it
// is over. Pause, StepOut and Stop have nothing to act on then and are ignored. During a run the
// session decides what a command does.
void ProgramEditor::Order(Command command)
{
    if (!session_.Running()) {
        if (command == Command::Continue || command == Command::StepInto || command == Command::StepOver)
            Start(command);
        return;
    }
    session_.Order(command);
}

// Carries out a whole run before it returns. The window stays usable because the session calls
// Wait, which runs an event loop; buttons and keys pressed there reach Order while this call is
// still on the stack.
void ProgramEditor::Start(Command first)
{
    // Guards against a second run inside the first: a start asked for during a run is treated as
    // an ordinary command.
    if (session_.Running()) {
        Order(first);
        return;
    }
    // Brings the message list up to date with the text about to run, without waiting for the timer
    // or for a check on the worker.
    CheckNow();
    // The main window plays a script: the run does not start in between.
    if (busy_ && busy_()) {
        status_->setText(u"Das Hauptfenster ist gerade beschäftigt; das Programm wurde nicht gestartet."_s);
        return;
    }
    // The run reports places by line number. An edit in between would shift the lines under it, so
    // the text is locked until the session returns.
    view_->setReadOnly(true);
    summary_.clear();
    stackList_->clear();
    output_->clear();
    // Counts the output lines already in the pane, so it has to be reset together with clearing
    // the pane.
    shownOutput_ = 0;
    // The last run's record goes with the run that starts.
    callTree_->ShowRecord(nullptr, false, 0, false);
    HighlightCall(std::nullopt);
    // The run's waits and the main window's drawing let only the editor's input through.
    qApp->installEventFilter(this);
    const RunSession::StartResult result = session_.Start(Text(), first);
    // The filter sees the events of the whole application, so it is taken off as soon as the
    // session returns, whatever the result.
    qApp->removeEventFilter(this);
    view_->setReadOnly(false);
    switch (result) {
    case RunSession::StartResult::HasErrors:
        summary_ = u"Das Programm enthält Fehler und wurde nicht ausgeführt."_s;
        status_->setText(summary_);
        // ShowErrors lists errors before hints, so row 0 is the first error.
        errorList_->setCurrentRow(0);
        // No run started: the last run's tree comes back, with its note.
        callTree_->ShowRecord(session_.Calls(), false, session_.SlowMotionDepth(), false);
        break;
    case RunSession::StartResult::Busy:
        status_->setText(u"Das Hauptfenster ist gerade beschäftigt; das Programm wurde nicht gestartet."_s);
        callTree_->ShowRecord(session_.Calls(), false, session_.SlowMotionDepth(), false);
        break;
    case RunSession::StartResult::Ran:
        ShowEnd();
        break;
    }
    UpdateActions();
}

// The session's report on its present state. Output and tree are brought up to date in any case;
// the stack and the status text follow only while the run goes on, and ShowEnd sets them after it.
void ProgramEditor::Show(const RunSession& run)
{
    view_->SetExecutingLine(run.ExecutingLine());
    // The lines written since the last frame; the last one may have become the count of those
    // left out.
    const QStringList& lines = run.Output();
    // Fewer lines than already shown means that the list began anew, so the pane is rebuilt from
    // its first line.
    if (lines.size() < shownOutput_) {
        output_->clear();
        shownOutput_ = 0;
    }
    // Once the limit is passed the list keeps its length and only its last entry, the count,
    // changes. Comparing sizes would miss that, so the text of the last block is compared. Here
    // `lines` has at least shownOutput_ entries, so back() is valid.
    if (shownOutput_ > RunSession::kMaxOutputLines && output_->document()->lastBlock().text() != lines.back()) {
        QTextCursor last(output_->document()->lastBlock());
        // Selecting up to the end of the block makes insertText replace the old count instead of
        // adding to it.
        last.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
        last.insertText(lines.back());
    }
    // Only the new lines are appended, so the effort depends on what was written since the last
    // call and not on the whole output.
    for (; shownOutput_ < lines.size(); ++shownOutput_)
        output_->appendPlainText(lines[shownOutput_]);
    callTree_->ShowRecord(run.Calls(), run.Running(), run.SlowMotionDepth(), run.Paused());
    if (!run.Running()) {
        UpdateActions();
        return;
    }
    ShowStack(run.CallStack());
    if (run.Paused()) {
        view_->PutCaretOnExecutingLine();
        status_->setText(u"angehalten in Zeile %1 – F5 weiter, F7 Schritt, F8 über Aufruf, Umschalt+F8 zurück, Esc Stopp"_s
                             .arg(run.ExecutingLine()));
    } else if (run.ExecutingLine() == 0)
        status_->setText(u"läuft … – F6 hält an, Esc bricht ab"_s);
    else
        status_->setText(u"läuft – F6 hält an, Esc bricht ab"_s);
    UpdateActions();
}

// Holds the run while the window goes on handling events. With a time it ends at that time at the
// latest; without one, as at a pause, it ends through Wake or a requested stop.
void ProgramEditor::Wait(std::optional<std::chrono::nanoseconds> until)
{
    // A set pauseHook_ replaces the wait altogether: it learns whether the run is paused, and no
    // event loop starts.
    if (pauseHook_) {
        pauseHook_(session_.Paused());
        return;
    }
    DrawingSession& session = core_.Session();
    // What was drawn so far is shown before the wait; the pointer is no busy one meanwhile.
    session.ShowNow();
    QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
    QEventLoop loop;
    // The function refers to the local loop, so it is valid only during this wait and is reset
    // before the loop goes out of scope.
    wake_ = [&loop] { loop.quit(); };
    QTimer stopCheck;
    // A stop asked for elsewhere (the main window closed) ends the wait too.
    connect(&stopCheck, &QTimer::timeout, &loop, [&loop, &session] {
        if (session.StopRequested())
            loop.quit();
    });
    // The session's stop request is polled, so a stop from elsewhere takes effect within about 30
    // ms.
    stopCheck.start(30);
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.setTimerType(Qt::PreciseTimer);
    if (until) {
        // Rounded up so that the wait does not end early: 2.3 ms left become 3 ms. A time already
        // past gives a negative value, which max raises to 0; the loop then still handles pending
        // events before it ends.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(*until - session.Now());
        connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
        timeout.start(std::max<int>(0, static_cast<int>(left.count())));
    }
    loop.exec();
    QGuiApplication::restoreOverrideCursor();
    wake_ = nullptr;
}

// Ends a wait ahead of time. Outside a wait wake_ is empty and the call has no effect.
void ProgramEditor::Wake()
{
    if (wake_)
        wake_();
}

// Returning true swallows the event, returning false lets it take its normal way. Input is
// recognised as the editor's by its owner, not by the window it appears in.
bool ProgramEditor::eventFilter(QObject* watched, QEvent* event)
{
    // Installed on the application while a run goes on: input for the editor passes, input for
    // any other window is dropped (Esc there stops the run), as during any drawing.
    if (watched == this || !session_.Running() || !IsUserInput(event->type()))
        return QMainWindow::eventFilter(watched, event);
    // Whether the object belongs to the editor: a widget or action inside it, a popup of one
    // of its controls, or the window system's window of one of those.
    const auto ours = [this](QObject* object) {
        // Input reaches a QWindow before a widget, and a QWindow is not a child of the widget it
        // displays. The matching top-level widget is searched instead; without a match the object
        // stays null and the input counts as foreign.
        if (auto* window = qobject_cast<QWindow*>(object)) {
            object = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->windowHandle() == window)
                    object = top;
        }
        // The chain of parents runs across window borders, so a menu or dialog owned by the editor
        // is accepted although it is a window of its own.
        for (QObject* o = object; o; o = o->parent())
            if (o == this)
                return true;
        return false;
    };
    if (ours(watched))
        return false;
    // The run's keys act from the main window too (a learner who clicked into the drawing).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The press is swallowed at the first object that receives it and is not passed on to the
        // widget below, so one press gives one command.
        switch (key->key()) {
        case Qt::Key_Escape: Order(Command::Stop); break;
        case Qt::Key_F5: Order(Command::Continue); break;
        case Qt::Key_F6: Order(Command::Pause); break;
        case Qt::Key_F7: Order(Command::StepInto); break;
        case Qt::Key_F8: Order(key->modifiers() & Qt::ShiftModifier ? Command::StepOut : Command::StepOver); break;
        default: break;
        }
    }
    // Qt sends this event before it tries shortcuts. Accepting it says that the key is wanted as
    // an ordinary press; otherwise a shortcut of the main window could still act during the run.
    if (event->type() == QEvent::ShortcutOverride)
        event->accept();
    return true;
}

bool ProgramEditor::FiltersInput() const
{
    return session_.Running();
}

// `frames` runs from the outermost call to the innermost, the list the other way round. Each row
// stores its line and, if known, its call number for the handler of currentItemChanged.
void ProgramEditor::ShowStack(const std::vector<RunSession::Frame>& frames)
{
    // Innermost first. A deep stack shows its innermost and its outermost calls, with how many
    // lie between them.
    const QSignalBlocker quiet(stackList_);
    stackList_->clear();
    const std::size_t count = frames.size();
    // Up to 200 calls are listed in full. With 5200, the 100 innermost and the 100 outermost are
    // listed, and the row between them reads "… 5.000 weitere Aufrufe …".
    const std::size_t inner = count > kShownCalls ? kShownCalls / 2 : count;
    const std::size_t outer = count > kShownCalls ? kShownCalls / 2 : 0;
    // While the run goes on, the frames are the open calls of the call record.
    const CallRecord* record = session_.Running() ? session_.Calls() : nullptr;
    // The chain leads from the outermost call to the one open now, the same order as the frames,
    // so index k means the same call in both.
    const std::vector<std::uint32_t> chain = record ? record->Chain(record->OpenCall()) : std::vector<std::uint32_t>();
    const auto add = [&](std::size_t k) {
        const RunSession::Frame& frame = frames[k];
        auto* item = new QListWidgetItem(frame.Text(), stackList_);
        item->setData(Qt::UserRole, frame.line);
        // Equal lengths are the condition for pairing the two by index. After a run the chain is
        // empty, so the rows lead to their lines but highlight no strokes.
        if (chain.size() == count)
            item->setData(Qt::UserRole + 1, chain[k]);
    };
    for (std::size_t k = 0; k < inner; ++k)
        add(count - 1 - k);
    if (outer > 0) {
        stackList_->addItem(u"… %1 weitere Aufrufe …"_s.arg(QLocale(QLocale::German).toString(
            static_cast<qulonglong>(count - inner - outer))));
        // Testing before decrementing visits 99 down to 0 and stops without an unsigned index
        // wrapping around; the outermost call thus comes last.
        for (std::size_t k = outer; k-- > 0;)
            add(k);
    }
}

// Returns the rows as displayed, including the one that stands for the calls left out.
QStringList ProgramEditor::CallStackLines() const
{
    QStringList lines;
    for (int i = 0; i < stackList_->count(); ++i)
        lines << stackList_->item(i)->text();
    return lines;
}

// Shows the strokes of one call on the drawing, or clears the highlight if there is no call.
// Without a highlightSink_ there is nowhere to show them.
void ProgramEditor::HighlightCall(std::optional<std::uint32_t> call)
{
    if (!highlightSink_)
        return;
    const CallRecord* record = session_.Calls();
    // Call numbers index the record, so a number from an earlier, longer run may lie beyond its
    // end. The strokes also have to be on the drawing still; failing either, the highlight is
    // cleared.
    if (!call || !record || *call >= record->Size() || !session_.CallsOnDrawing())
        highlightSink_({});
    else
        highlightSink_(StrokesOf(*record, core_.DrawingCanvas(), *call));
}

// Finds the call that drew the stroke at a pixel of the canvas. True means the click was answered,
// if only by a status text; false means the editor is hidden, has no record or is running a
// program.
bool ProgramEditor::PickStroke(int x, int y)
{
    const CallRecord* record = session_.Calls();
    if (!isVisible() || !record || session_.Running())
        return false;
    if (!session_.CallsOnDrawing()) {
        status_->setText(u"Die Striche des letzten Programmlaufs sind nicht mehr auf der Zeichnung; "
                         u"der Aufrufbaum gehört zu einer älteren Zeichnung."_s);
        return true;
    }
    const std::optional<std::uint32_t> call = CallAtPixel(*record, core_.DrawingCanvas(), x, y);
    if (!call) {
        status_->setText(u"An dieser Stelle liegt kein Strich des letzten Programmlaufs."_s);
        return true;
    }
    // The chain of calls like the call stack, innermost first, and the call in the tree.
    const QSignalBlocker quiet(stackList_);
    // The list's signals are blocked while it is refilled, so the caret does not jump to the line
    // of a row that becomes current on the way.
    stackList_->clear();
    const std::vector<std::uint32_t> chain = record->Chain(*call);
    // The chain starts at the outermost call, hence the reverse walk. The rows carry the same data
    // as those of ShowStack, so choosing one shows its line and strokes in the same way.
    for (auto c = chain.rbegin(); c != chain.rend(); ++c) {
        auto* item = new QListWidgetItem(record->Text(*c), stackList_);
        item->setData(Qt::UserRole, record->At(*c).line);
        item->setData(Qt::UserRole + 1, *c);
    }
    callTree_->Select(*call);
    status_->setText(u"Diesen Strich hat %1 gezeichnet."_s.arg(record->Text(*call)));
    return true;
}

// Returns the message of a failure, or nothing on success; having no record yet is a failure too.
std::optional<QString> ProgramEditor::SaveCallTreeTo(const QString& path)
{
    const CallRecord* record = session_.Calls();
    if (!record)
        return u"Es gibt noch keinen Lauf, dessen Aufrufbaum gespeichert werden könnte."_s;
    return WriteBytesAtomically(path, CallTreeSvg(*record));
}

void ProgramEditor::SaveCallTree()
{
    // Tested before the dialog, so nobody is asked for a file name when there is nothing to save.
    if (!session_.Calls()) {
        Message(u"Es gibt noch keinen Lauf, dessen Aufrufbaum gespeichert werden könnte."_s);
        return;
    }
    // Suggests a name after the program: "haus.qprog" leads to "haus-aufrufbaum.svg".
    const QString base = (path_.isEmpty() ? QFileInfo(name_) : QFileInfo(path_)).completeBaseName();
    QString path = QFileDialog::getSaveFileName(this, u"Aufrufbaum speichern"_s,
                                                QDir(FileActions::LastFolder()).filePath(base + u"-aufrufbaum.svg"_s),
                                                u"SVG-Bilder (*.svg)"_s);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += u".svg"_s;
    FileActions::RememberFolderOf(path);
    if (const std::optional<QString> failure = SaveCallTreeTo(path))
        Message(u"Der Aufrufbaum wurde nicht gespeichert: "_s + *failure);
}

// Replaces the display of the running program by its result, once the session has returned from a
// run that took place. A run refused for errors or a busy main window does not come here.
void ProgramEditor::ShowEnd()
{
    const RunSession::Summary& summary = session_.LastSummary();
    view_->SetExecutingLine(0);
    callTree_->ShowRecord(session_.Calls(), false, session_.SlowMotionDepth(), false);
    summary_ = summary.Text();
    ShowStack(session_.CallStack());
    if (summary.ending == RunSession::Ending::Failed) {
        // The error of the run is added below the messages of the check, with the same data, so a
        // click or Enter jumps to it. It has no column and uses 1.
        auto* item = new QListWidgetItem(summary.error, errorList_);
        item->setData(Qt::UserRole, summary.errorLine);
        item->setData(Qt::UserRole + 1, 1);
        errorList_->setCurrentItem(item);
        view_->GoTo(summary.errorLine);
    }
    status_->setText(summary_);
    // Settles the note above the tree for the record of this run, which may follow one whose
    // strokes were gone.
    DrawingChanged();
    // Called last, so a listener finds the tree, the stack and the status text already set.
    if (OnRunEnded)
        OnRunEnded();
}

// ---------------------------------------------------------------------------------------------
// Learning material

void ProgramEditor::OpenFigureAsProgram()
{
    if (session_.Running() || !MayDropChanges())
        return;
    // SetProgram leaves the new text without a path and unmodified: saving asks for a name, and
    // replacing the untouched text raises no question.
    const FigureProgram figure = ProgramOfFigure(core_.Form(), ExamplesFolder());
    SetProgram(figure.text, figure.name);
}

void ProgramEditor::InsertSession()
{
    if (session_.Running())
        return;
    // The lines are added to the present program, which can be undone, so there is no question
    // about unsaved changes here.
    const QString lines = SessionAsProgram(core_.SessionScript());
    if (lines.isEmpty()) {
        status_->setText(u"Die Sitzung enthält noch keine Zeichenaktion."_s);
        return;
    }
    QTextCursor cursor = view_->textCursor();
    // The edit block joins the line break and the lines into one step, so a single undo removes
    // both.
    cursor.beginEditBlock();
    // A caret within a line moves to its end and a line break follows, so no instruction is split.
    // At the start of a line the text goes in right there.
    if (cursor.positionInBlock() > 0)
        cursor.movePosition(QTextCursor::EndOfBlock);
    if (!cursor.atBlockStart())
        cursor.insertText(u"\n"_s);
    cursor.insertText(lines);
    cursor.endEditBlock();
    view_->setTextCursor(cursor);
}

void ProgramEditor::ShowLanguageHelp()
{
    // The help window is a child of the editor and is reused, so asking again brings the existing
    // one to the front.
    auto* help = findChild<HelpWindow*>();
    if (!help)
        help = new HelpWindow(this);
    help->show();
    help->raise();
    help->activateWindow();
    // Opens at the program language's part of the help.
    if (auto* browser = help->findChild<QTextBrowser*>()) {
        // The whole line has to match and the block must be a heading, so the same word in running
        // text or a list is passed over.
        static const QRegularExpression heading(u"^Programme$"_s);
        for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next())
            if (heading.match(block.text()).hasMatch() && block.blockFormat().headingLevel() > 0) {
                // ensureCursorVisible scrolls only as far as necessary. Coming from the end of the
                // text, it scrolls upwards and leaves the heading near the upper edge, with its
                // section below it.
                browser->moveCursor(QTextCursor::End);
                browser->setTextCursor(QTextCursor(block));
                browser->ensureCursorVisible();
                break;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// Window events

void ProgramEditor::closeEvent(QCloseEvent* event)
{
    if (session_.Running()) {
        // The run stops; the window closes once it has ended.
        Order(Command::Stop);
        // Start is still on the call stack here, so the close is refused and asked for again from
        // the event loop. This repeats until the session no longer reports a run, and only then
        // does the question about unsaved changes come.
        QTimer::singleShot(0, this, &QWidget::close);
        event->ignore();
        return;
    }
    if (!MayDropChanges()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

// Accepts a single local file ending in .qprog, in either case of letters, and none during a run.
// Qt sends a drop only after the drag was accepted.
void ProgramEditor::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!session_.Running() && urls.size() == 1 && urls.first().isLocalFile() &&
        urls.first().toLocalFile().endsWith(u".qprog"_s, Qt::CaseInsensitive))
        event->acceptProposedAction();
}

void ProgramEditor::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    if (!MayDropChanges())
        return;
    if (const std::optional<QString> failure = OpenFile(urls.first().toLocalFile()))
        Message(*failure);
}

// To be called when the drawing has changed: it compares the last call record with the drawing and
// shows or hides the note above the tree.
void ProgramEditor::DrawingChanged()
{
    const bool older = session_.Calls() && !session_.CallsOnDrawing();
    // The text of the note serves as the memory of the last state. If the strokes are gone and the
    // note is already filled, both sides are true and nothing is repeated; with an empty note they
    // differ and the note is set.
    if (older == !treeNote_->text().isEmpty())
        return;
    treeNote_->setText(older ? u"Dieser Aufrufbaum gehört zu einer älteren Zeichnung: Die Striche seines Laufs sind "
                               u"nicht mehr da (rückgängig gemacht, gelöscht oder ersetzt)."_s
                             : QString());
    treeNote_->setVisible(older);
    // The highlight belongs to strokes that are no longer there, so it goes with them.
    if (older)
        HighlightCall(std::nullopt);
}

QString ProgramEditor::TreeNote() const
{
    return treeNote_->text();
}

// Added to the tree for its context menu and to the window so that its shortcut also works while
// another part has the focus.
void ProgramEditor::AddCallTreeAction(QAction* action)
{
    callTree_->addAction(action);
    addAction(action);
}

