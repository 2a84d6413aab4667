#include "QuelmoU.h"

#include "AccessibleInterfaces.h"
#include "AccessibleNames.h"
#include "AtomicFile.h"
#include "CallRecord.h"
#include "CallTree.h"
#include "CallTreeView.h"
#include "ClipboardIcon.h"
#include "CloseGuard.h"
#include "ComboCompletion.h"
#include "Conversions.h"
#include "DrawingCopy.h"
#include "DrawingSession.h"
#include "EditorPlacement.h"
#include "Examples.h"
#include "FieldKeys.h"
#include "FileActions.h"
#include "GermanTexts.h"
#include "HelpWindow.h"
#include "History.h"
#include "InputDropper.h"
#include "KeyboardAccess.h"
#include "LightPalette.h"
#include "PaintBox.h"
#include "ProgramEditor.h"
#include "ProgramRun.h"
#include "ScriptPlayer.h"
#include "WindowCommands.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int kClientWidth = ScreenFit::kClientWidth;
constexpr int kClientHeight = ScreenFit::kClientHeight;

const QColor kCream = ToQColor(clCream);
const QColor kGroupColour = ToQColor(0xFFE7C1);  // (255, 231, 193): the platform colour value 12707839
// The system's inactive-caption gradient colour has no counterpart here; a light blue-grey
// comes nearest to it.
const QColor kInactiveCaptionGradient(215, 228, 242);
const QColor kYellow = ToQColor(clYellow);
const QColor kBlue = ToQColor(clBlue);
const QColor kRed = ToQColor(clRed);
const QColor kTeal = ToQColor(clTeal);
const QColor kPurple = ToQColor(clPurple);

QFont ArialFont(int pixelHeight, bool bold, bool italic = false)
{
    QFont font(FontFaceFor(QStringLiteral("Arial")));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The window's "System" font: the platform's default face at 13 pixels.
QFont WindowFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(13);
    return font;
}

// The font colour of a control, for every kind of text it draws (labels, captions, edit text).
void SetFontColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

// A background colour the control paints itself (buttons, check boxes among them, fill with
// their own background role).
void SetBackgroundColour(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(widget->backgroundRole(), colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

// The entries of a drop-down list have a fixed height.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , height_(height)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

private:
    int height_;
};

template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, int left, int top, const QFont& font)
{
    auto* label = Named(new QLabel(parent), name);
    label->setFont(font);
    label->move(left, top);
    label->setText(caption);
    label->adjustSize();
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& text, int left, int top, int width, int height)
{
    auto* edit = Named(new QLineEdit(parent), name);
    edit->setGeometry(left, top, width, height);
    edit->setText(text);
    edit->setCursorPosition(0);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height)
{
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setGeometry(left, top, width, height);
    button->setAutoDefault(false);
    return button;
}

QCheckBox* MakeCheckBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height, const QFont& font)
{
    auto* box = Named(new QCheckBox(caption, parent), name);
    box->setGeometry(left, top, width, height);
    box->setFont(font);
    box->setChecked(false);
    return box;
}

QComboBox* MakeComboBox(QWidget* parent, const char* name, const QStringList& entries, int left, int top, int width,
                        int height, const QFont& font, const QColor& colour)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->setEditable(true);
    combo->addItems(entries);
    combo->setCurrentIndex(0);
    combo->setGeometry(left, top, width, height);
    combo->setFont(font);
    SetFontColour(combo, colour);
    combo->setItemDelegate(new FixedHeightDelegate(15, combo));
    return combo;
}

QGroupBox* MakeGroupBox(QWidget* parent, const char* name, const QString& caption, int left, int top, int width,
                        int height, const QColor& colour, const QFont& font, const QColor& fontColour)
{
    auto* box = Named(new QGroupBox(caption, parent), name);
    box->setGeometry(left, top, width, height);
    box->setFont(font);
    SetBackgroundColour(box, colour);
    SetFontColour(box, fontColour);
    return box;
}

// A field's text as the form starts with it.
QString InitialText(const FormState& form, const char* name)
{
    return form.Field(FindField(QLatin1String(name)).value_or(ScriptControl::None));
}

// A conversion message quotes the field's text, which may be hundreds of characters long and
// hold no space to wrap at: in the error box a long quote keeps its start and end around "…",
// so that the box fits on the screen and the message stays readable.
QString MessageForBox(const QString& message)
{
    constexpr qsizetype kHead = 40;
    constexpr qsizetype kTail = 15;
    const qsizetype open = message.indexOf(u'\'');
    const qsizetype close = message.lastIndexOf(u'\'');
    if (open < 0 || close <= open || close - open - 1 <= kHead + kTail + 1)
        return message;
    return message.left(open + 1 + kHead) + QStringLiteral("…") + message.mid(close - kTail);
}

}  // namespace

TForm1::TForm1(QWidget* parent, double canvasScale)
    : QWidget((InstallAccessibleInterfaces(), KeyboardAccess::Install(), parent),
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , core_(std::make_unique<Workbench>(canvasScale > 0 ? canvasScale : devicePixelRatioF()))
    , canvasScale_(core_->CanvasScale())
{
    setObjectName(QStringLiteral("Form1"));
    title_ = DrawingSession::kIdleTitle;
    setWindowTitle(title_);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont());
    QPalette palette = LightPalette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    SetReporter(nullptr);
    SetMessenger(nullptr);
    const auto message = [this](const QString& text) { messenger_(text); };
    player_ = std::make_unique<ScriptPlayer>(*this, *core_, message);
    files_ = std::make_unique<FileActions>(*this, *core_, *player_, message);
    closeGuard_ = std::make_unique<CloseGuard>(*this, *files_, message);
    player_->TrackSaving([this] { return files_->Unsaved(); }, [this] { files_->MarkSaved(); });
    setAcceptDrops(true);
    inputDropper_ = std::make_unique<InputDropper>([this] { core_->Session().StopByUser(); });
    CreateControls();
    SetTabOrders();
    FormCreate(this);
    ConnectHandlers();
    core_->SetView(this);
    NameControlsForAssistiveTechnology(*this);
}

TForm1::~TForm1()
{
    // Remove the controls while the window is whole: a field losing focus on the way must not
    // run its exit handler, and nothing may draw from the canvas once it is gone.
    closing_ = true;
    core_->SetView(nullptr);
    PaintBox1->SetCanvas(nullptr);
    delete Panel1;
    delete PaintBox1;
}

void TForm1::CreateControls()
{
    // The texts, captions and entries the form starts with are the core's.
    const FormState& form = core_->Form();
    PaintBox1 = Named(new TPaintBox(this), "PaintBox1");
    PaintBox1->setGeometry(241, 0, 801, 701);

    auto* panel = Named(new QFrame(this), "Panel1");
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    panel->setGeometry(0, 0, 241, 701);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, kCream);
    panel->setPalette(panelPalette);
    Panel1 = panel;

    const QFont arial11Bold = ArialFont(11, true);
    const QFont arial12Bold = ArialFont(12, true);

    // The panel's frame: start point, command group, status.
    Label3 = MakeLabel(Panel1, "Label3", QStringLiteral("Startpunkt (Turtleposition)"), 16, 126, arial12Bold);
    SetFontColour(Label3, kBlue);
    EditxStart = MakeEdit(Panel1, "EditxStart", InitialText(form, "EditxStart"), 14, 144, 49, 24);
    EdityStart = MakeEdit(Panel1, "EdityStart", InitialText(form, "EdityStart"), 66, 144, 47, 24);

    GroupBoxInteraktionen =
        MakeGroupBox(Panel1, "GroupBoxInteraktionen", QStringLiteral("   Turtlebefehle ausführen   "), 8, 312, 225,
                     305, kInactiveCaptionGradient, arial11Bold, Qt::black);
    QWidget* commands = GroupBoxInteraktionen;
    Label6 = MakeLabel(commands, "Label6", QStringLiteral("(Move, Turn)"), 128, 94, ArialFont(12, false));
    ButtonMove = MakeButton(commands, "ButtonMove", ButtonCaption(ScriptControl::MoveButton), 6, 24, 67, 25);
    EditMove = MakeEdit(commands, "EditMove", InitialText(form, "EditMove"), 80, 25, 49, 22);
    ButtonTurn = MakeButton(commands, "ButtonTurn", ButtonCaption(ScriptControl::TurnButton), 6, 56, 67, 25);
    EditTurn = MakeEdit(commands, "EditTurn", InitialText(form, "EditTurn"), 80, 57, 49, 22);
    ButtonTurnTo = MakeButton(commands, "ButtonTurnTo", ButtonCaption(ScriptControl::TurnToButton), 142, 56, 67, 25);
    ButtonRepeat = MakeButton(commands, "ButtonRepeat", ButtonCaption(ScriptControl::RepeatButton), 6, 88, 67, 25);
    EditRepeat = MakeEdit(commands, "EditRepeat", InitialText(form, "EditRepeat"), 80, 89, 41, 22);
    ButtonMoveTo = MakeButton(commands, "ButtonMoveTo", ButtonCaption(ScriptControl::MoveToButton), 6, 120, 67, 25);
    ButtonTowards = MakeButton(commands, "ButtonTowards", ButtonCaption(ScriptControl::TowardsButton), 6, 152, 67, 25);
    EditMoveToX = MakeEdit(commands, "EditMoveToX", InitialText(form, "EditMoveToX"), 80, 137, 49, 22);
    EditMoveToY = MakeEdit(commands, "EditMoveToY", InitialText(form, "EditMoveToY"), 136, 137, 49, 22);
    ButtonPenUp = MakeButton(commands, "ButtonPenUp", ButtonCaption(ScriptControl::PenUpButton), 6, 184, 67, 25);
    ButtonPenDown = MakeButton(commands, "ButtonPenDown", ButtonCaption(ScriptControl::PenDownButton), 86, 184, 67, 25);
    ButtonHome = MakeButton(commands, "ButtonHome", ButtonCaption(ScriptControl::HomeButton), 174, 184, 43, 25);
    EditEingabeText = MakeEdit(commands, "EditEingabeText", InitialText(form, "EditEingabeText"), 8, 248, 201, 22);
    EditEingabeText->setFont(arial11Bold);

    GroupBoxTurtleStatus = MakeGroupBox(Panel1, "GroupBoxTurtleStatus", QStringLiteral("   TurtleStatus   "), 8, 624,
                                        225, 73, kGroupColour, arial11Bold, kTeal);
    QWidget* status = GroupBoxTurtleStatus;
    LabelTurtleWinkel =
        MakeLabel(status, "LabelTurtleWinkel", form.Label(FormLabel::Heading), 27, 20, arial11Bold);
    LabelTurtleSichtbar =
        MakeLabel(status, "LabelTurtleSichtbar", form.Label(FormLabel::Visibility), 25, 37, arial11Bold);
    LabelTurtleStift = MakeLabel(status, "LabelTurtleStift", form.Label(FormLabel::Pen), 25, 54, arial11Bold);

    // Drawing area, start point, shapes and settings.
    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("Maustaste !"), 128, 146, ArialFont(12, true, true));
    SetBackgroundColour(Label5, kYellow);
    LabelMausPos = MakeLabel(Panel1, "LabelMausPos", form.Label(FormLabel::MousePosition), 16, 178, arial12Bold);
    SetFontColour(LabelMausPos, kPurple);
    Label9 = MakeLabel(Panel1, "Label9", QStringLiteral("ms"), 169, 86, arial12Bold);
    SetFontColour(Label9, kBlue);
    Label7 = MakeLabel(Panel1, "Label7", QStringLiteral("Hintergrund"), 19, 60, arial12Bold);
    SetFontColour(Label7, kBlue);

    SpeedButtonForm1InClipboard = Named(new QToolButton(Panel1), "SpeedButtonForm1InClipboard");
    SpeedButtonForm1InClipboard->setGeometry(8, 8, 23, 23);
    // Reached by Tab after the last field, so the copy needs no mouse; a click leaves the
    // focus where it was.
    SpeedButtonForm1InClipboard->setFocusPolicy(Qt::TabFocus);
    SpeedButtonForm1InClipboard->setCursor(Qt::PointingHandCursor);
    SpeedButtonForm1InClipboard->setToolTip(QStringLiteral("Clienbereich ins Clipboard"));
    SpeedButtonForm1InClipboard->setIcon(QIcon(QPixmap::fromImage(ClipboardIconImage())));
    SpeedButtonForm1InClipboard->setIconSize(QSize(20, 20));

    ButtonClear = MakeButton(Panel1, "ButtonClear", ButtonCaption(ScriptControl::ClearButton), 54, 8, 179, 25);
    CheckBoxZeigeTurtle =
        MakeCheckBox(Panel1, "CheckBoxZeigeTurtle", ShowTurtleCaption(), 16, 88, 97, 17, arial12Bold);
    SetBackgroundColour(CheckBoxZeigeTurtle, kYellow);
    SetFontColour(CheckBoxZeigeTurtle, kBlue);
    EditDelay = MakeEdit(Panel1, "EditDelay", InitialText(form, "EditDelay"), 128, 83, 41, 24);
    EditDelay->setToolTip(QStringLiteral("Zeichenverzögerung"));
    EditDelay->setFont(ArialFont(13, true));
    SetFontColour(EditDelay, kBlue);
    ComboBoxBgFarben =
        MakeComboBox(Panel1, "ComboBoxBgFarben",
                     form.List(ScriptControl::BackgroundList).entries,
                     96, 56, 105, 23, arial12Bold, kTeal);

    ButtonKreis = MakeButton(commands, "ButtonKreis", ButtonCaption(ScriptControl::CircleButton), 6, 216, 67, 25);
    ButtonKreis->setToolTip(QStringLiteral("Mittelpunkt = Startpunkt"));
    EditRadius = MakeEdit(commands, "EditRadius", InitialText(form, "EditRadius"), 80, 217, 33, 22);
    CheckBoxKreisGefuellt =
        MakeCheckBox(commands, "CheckBoxKreisGefuellt", QStringLiteral("gefüllt"), 120, 220, 65, 17, arial11Bold);
    ButtonTextSetzen =
        MakeButton(commands, "ButtonTextSetzen", ButtonCaption(ScriptControl::TextButton), 14, 272, 187, 25);
    ButtonTextSetzen->setFont(arial11Bold);

    // Example runner.
    GroupBoxBeispiele = MakeGroupBox(Panel1, "GroupBoxBeispiele", QStringLiteral("   rekursive Beispiele   "), 8, 208,
                                     225, 97, kGroupColour, arial12Bold, Qt::black);
    QWidget* examples = GroupBoxBeispiele;
    const QFont arial11BoldLabel = ArialFont(11, true);
    Label1 = MakeLabel(examples, "Label1", QStringLiteral("Rektiefe"), 19, 49, arial11BoldLabel);
    Label2 = MakeLabel(examples, "Label2", QStringLiteral("Länge"), 89, 49, arial11BoldLabel);
    Label4 = MakeLabel(examples, "Label4", QStringLiteral("Winkel"), 153, 49, arial11BoldLabel);
    Label10 = MakeLabel(examples, "Label10", QStringLiteral(" ° "), 185, 67, ArialFont(16, true));
    ComboBoxBeispiele = MakeComboBox(examples, "ComboBoxBeispiele", form.List(ScriptControl::ExampleList).entries, 8, 20, 153, 23, arial12Bold, kRed);
    ButtonStart = MakeButton(examples, "ButtonStart", ButtonCaption(ScriptControl::StartButton), 174, 20, 43, 22);
    ButtonStart->setFont(ArialFont(13, true));
    SetFontColour(ButtonStart, kRed);
    EditTiefe = MakeEdit(examples, "EditTiefe", InitialText(form, "EditTiefe"), 16, 65, 49, 23);
    EditLaenge = MakeEdit(examples, "EditLaenge", InitialText(form, "EditLaenge"), 80, 65, 57, 23);
    EditWinkel = MakeEdit(examples, "EditWinkel", InitialText(form, "EditWinkel"), 152, 65, 33, 23);

    // The three fields whose focus-out runs an exit handler.
    for (QLineEdit* edit : {EditxStart, EdityStart, EditDelay})
        edit->installEventFilter(this);
}

void TForm1::SetTabOrders()
{
    // Each parent's tab order, children of a group following the group's place in its parent.
    QWidget* const chain[] = {
        // Panel1
        ButtonClear, EditxStart, EdityStart, CheckBoxZeigeTurtle, EditDelay, ComboBoxBgFarben,
        // GroupBoxInteraktionen
        ButtonMove, EditMove, ButtonTurn, EditTurn, ButtonTurnTo, ButtonRepeat, EditRepeat, ButtonMoveTo,
        ButtonTowards, EditMoveToX, EditMoveToY, ButtonPenUp, ButtonPenDown, ButtonHome, ButtonKreis, EditRadius,
        CheckBoxKreisGefuellt, ButtonTextSetzen, EditEingabeText,
        // GroupBoxBeispiele
        ComboBoxBeispiele, ButtonStart, EditTiefe, EditLaenge, EditWinkel,
        // GroupBoxTurtleStatus holds nothing that takes focus; the clipboard button comes last.
        SpeedButtonForm1InClipboard,
    };
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The first control in tab order has the focus when the window first appears.
    ButtonClear->setFocus(Qt::OtherFocusReason);
}

void TForm1::ConnectHandlers()
{
    // Each button is the core's click of its role (the clipboard's is the window's own: it
    // changes nothing a replay could show, and is recorded as no line).
    const std::pair<QPushButton*, ScriptControl> buttons[] = {
        {ButtonMove, ScriptControl::MoveButton},       {ButtonTurn, ScriptControl::TurnButton},
        {ButtonTurnTo, ScriptControl::TurnToButton},   {ButtonRepeat, ScriptControl::RepeatButton},
        {ButtonMoveTo, ScriptControl::MoveToButton},   {ButtonTowards, ScriptControl::TowardsButton},
        {ButtonPenUp, ScriptControl::PenUpButton},     {ButtonPenDown, ScriptControl::PenDownButton},
        {ButtonHome, ScriptControl::HomeButton},       {ButtonClear, ScriptControl::ClearButton},
        {ButtonKreis, ScriptControl::CircleButton},    {ButtonTextSetzen, ScriptControl::TextButton},
        {ButtonStart, ScriptControl::StartButton},
    };
    for (const auto& [button, role] : buttons)
        connect(button, &QAbstractButton::clicked, this, [this, role = role] { core_->Click(role); });
    connect(SpeedButtonForm1InClipboard, &QAbstractButton::clicked, this, [this] {
        core_->RunAction([this] {
            core_->Session().Describe(SpeedButtonForm1InClipboard->text());
            SpeedButtonForm1InClipboardClick(SpeedButtonForm1InClipboard);
        });
    });

    // Every edit goes into the core's form state as it happens; the turtle box's click handler
    // follows its state there, whoever changes it.
    for (const ScriptControl field : TextFields())
        connect(FieldWidget(field), &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!showing_)
                core_->SetField(field, text);
        });
    for (QCheckBox* box : {CheckBoxKreisGefuellt, CheckBoxZeigeTurtle})
        connect(box, &QCheckBox::toggled, this, [this, box](bool checked) {
            if (!showing_)
                core_->SetBox(RoleOf(box), checked);
        });
    const auto list = [this](QComboBox* combo, ScriptControl role) {
        return new ComboCompletion(
            combo, [this, role](const QString& text) { core_->TypeInList(role, text); },
            [this, role](int index) { core_->ChooseEntry(role, index); });
    };
    backgroundCompletion_ = list(ComboBoxBgFarben, ScriptControl::BackgroundList);
    exampleCompletion_ = list(ComboBoxBeispiele, ScriptControl::ExampleList);

    // The window's own commands (files, printer, undo, redo, help): one action each, for its
    // keys and the panel's context menu (the drawing area's buttons all set the start point, so
    // it has none).
    for (const WindowCommandRow& row : WindowCommands()) {
        auto* action = new QAction(QString::fromUtf16(row.text), this);
        action->setShortcuts(row.Keys());
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        // A view choice is checked or not; the others are commands.
        action->setCheckable(row.command == WindowCommand::DepthView);
        connect(action, &QAction::triggered, this, [this, command = row.command] { Do(command); });
        actions_[std::size_t(row.command)] = action;
    }
    ShowUndoActions();
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this, &TForm1::ShowPanelMenu);

    // Enter in a command's field clicks that command's button; in a start-point or the delay
    // field it applies the field as leaving it does; in the example list or its fields it
    // clicks Start.
    // Once the command has run, the field's typing is the action's: Ctrl+Z there undoes it.
    fieldKeys_ = new FieldKeys(*this, {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    const auto enter = [](QLineEdit* field, QAbstractButton* button) {
        connect(field, &QLineEdit::returnPressed, button, [field, button] {
            button->click();
            FieldKeys::Applied(field);
        });
    };
    enter(EditMove, ButtonMove);
    enter(EditTurn, ButtonTurn);
    enter(EditRepeat, ButtonRepeat);
    enter(EditMoveToX, ButtonMoveTo);
    enter(EditMoveToY, ButtonMoveTo);
    enter(EditRadius, ButtonKreis);
    enter(EditEingabeText, ButtonTextSetzen);
    for (QLineEdit* field : {ComboBoxBeispiele->lineEdit(), EditTiefe, EditLaenge, EditWinkel})
        enter(field, ButtonStart);
    for (QLineEdit* field : {EditxStart, EdityStart, EditDelay})
        connect(field, &QLineEdit::returnPressed, this, [this, field] {
            LeaveField(field);
            fieldKeys_->AppliedByEnter(field);
        });

    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        // Ctrl+click while the program editor shows a run asks which call drew that stroke.
        if (button == Qt::LeftButton && shift == Qt::ControlModifier && editor_ && editor_->PickStroke(x, y))
            return;
        core_->MouseDown(button, shift, x, y);
    };
    PaintBox1->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) { core_->MouseMove(shift, x, y); };
}

ScriptControl TForm1::RoleOf(const QObject* control) const
{
    for (const ScriptControl field : TextFields())
        if (FieldWidget(field) == control)
            return field;
    if (control == CheckBoxKreisGefuellt)
        return ScriptControl::FilledBox;
    if (control == CheckBoxZeigeTurtle)
        return ScriptControl::ShowTurtleBox;
    if (control == ComboBoxBgFarben)
        return ScriptControl::BackgroundList;
    if (control == ComboBoxBeispiele)
        return ScriptControl::ExampleList;
    return ScriptControl::None;
}

QLineEdit* TForm1::FieldWidget(ScriptControl role) const
{
    switch (role) {
    case ScriptControl::MoveField: return EditMove;
    case ScriptControl::TurnField: return EditTurn;
    case ScriptControl::RepeatField: return EditRepeat;
    case ScriptControl::MoveToXField: return EditMoveToX;
    case ScriptControl::MoveToYField: return EditMoveToY;
    case ScriptControl::RadiusField: return EditRadius;
    case ScriptControl::TextField: return EditEingabeText;
    case ScriptControl::StartXField: return EditxStart;
    case ScriptControl::StartYField: return EdityStart;
    case ScriptControl::DelayField: return EditDelay;
    case ScriptControl::DepthField: return EditTiefe;
    case ScriptControl::LengthField: return EditLaenge;
    case ScriptControl::AngleField: return EditWinkel;
    default: return nullptr;
    }
}

// ---------------------------------------------------------------------------------------------
// Creation, and the handlers as the core performs them

void TForm1::FormCreate(QObject*)
{
    // A panel paints its own colour, not its parent's. (Check boxes already keep the fonts and
    // colours set on them.)
    for (QFrame* panel : findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        panel->setAutoFillBackground(true);
    PaintBox1->SetCanvas(&core_->DrawingCanvas(), canvasScale_);
    ShowForm();
}

void TForm1::SetzteStartpunktNeu(QObject*)
{
    core_->SetzteStartpunktNeu();
    ShowForm();
}

void TForm1::TurtleStatus(QObject*)
{
    core_->TurtleStatus();
    ShowForm();
}

void TForm1::ButtonMoveClick(QObject*)
{
    core_->ButtonMoveClick();
    ShowForm();
}

void TForm1::ButtonTurnClick(QObject*)
{
    core_->ButtonTurnClick();
    ShowForm();
}

void TForm1::ButtonTurnToClick(QObject*)
{
    core_->ButtonTurnToClick();
    ShowForm();
}

void TForm1::ButtonRepeatClick(QObject*)
{
    core_->ButtonRepeatClick();
    ShowForm();
}

void TForm1::ButtonMoveToClick(QObject*)
{
    core_->ButtonMoveToClick();
    ShowForm();
}

void TForm1::ButtonTowardsClick(QObject*)
{
    core_->ButtonTowardsClick();
    ShowForm();
}

void TForm1::ButtonPenUpClick(QObject*)
{
    core_->ButtonPenUpClick();
    ShowForm();
}

void TForm1::ButtonPenDownClick(QObject*)
{
    core_->ButtonPenDownClick();
    ShowForm();
}

void TForm1::ButtonHomeClick(QObject*)
{
    core_->ButtonHomeClick();
    ShowForm();
}

void TForm1::PaintBox1MouseDown(QObject*, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)
{
    core_->PaintBox1MouseDown(Button, Shift, X, Y);
    ShowForm();
}

void TForm1::PaintBox1MouseMove(QObject*, Qt::KeyboardModifiers Shift, int X, int Y)
{
    core_->PaintBox1MouseMove(Shift, X, Y);
    ShowForm();
}

void TForm1::EditxStartExit(QObject*)
{
    core_->EditxStartExit();
    ShowForm();
}

void TForm1::EdityStartExit(QObject*)
{
    core_->EdityStartExit();
    ShowForm();
}

void TForm1::EditDelayExit(QObject*)
{
    core_->EditDelayExit();
    ShowForm();
}

void TForm1::CheckBoxZeigeTurtleClick(QObject*)
{
    core_->CheckBoxZeigeTurtleClick();
    ShowForm();
}

void TForm1::ComboBoxBgFarbenChange(QObject*)
{
    core_->ComboBoxBgFarbenChange();
    ShowForm();
}

void TForm1::ButtonClearClick(QObject*)
{
    core_->ButtonClearClick();
    ShowForm();
}

void TForm1::ButtonKreisClick(QObject*)
{
    core_->ButtonKreisClick();
    ShowForm();
}

void TForm1::ButtonTextSetzenClick(QObject*)
{
    core_->ButtonTextSetzenClick();
    ShowForm();
}

void TForm1::ButtonStartClick(QObject*)
{
    core_->ButtonStartClick();
    ShowForm();
}

void TForm1::SpeedButtonForm1InClipboardClick(QObject*)
{
    // The window paints itself into a white image of its client area, drawing area included.
    // At the canvas's resolution, so that the drawing keeps its device pixels.
    QImage image(static_cast<int>(std::lround(kClientWidth * canvasScale_)),
                 static_cast<int>(std::lround(kClientHeight * canvasScale_)), QImage::Format_RGB32);
    image.setDevicePixelRatio(canvasScale_);
    image.fill(Qt::white);
    if (!fit_.Reduced()) {
        render(&image);
    } else {
        // On a small screen the window shows less than its client area: the copy is still the
        // whole area at its own size, the panel and the canvas side by side.
        Panel1->render(&image);
        QPainter painter(&image);
        painter.drawImage(QRectF(ScreenFit::kPanelWidth, 0, ScreenFit::kDrawingWidth, ScreenFit::kDrawingHeight),
                          core_->DrawingCanvas().Image());
    }
    QGuiApplication::clipboard()->setImage(image);
}

// ---------------------------------------------------------------------------------------------
// Showing the core

void TForm1::ShowForm()
{
    if (!core_ || !PaintBox1)
        return;
    const bool wasShowing = showing_;
    showing_ = true;
    const FormState& form = core_->Form();
    for (const ScriptControl field : TextFields()) {
        QLineEdit* edit = FieldWidget(field);
        if (edit->text() != form.Field(field))
            edit->setText(form.Field(field));
    }
    const std::pair<QLabel*, FormLabel> labels[] = {
        {LabelTurtleWinkel, FormLabel::Heading},
        {LabelTurtleSichtbar, FormLabel::Visibility},
        {LabelTurtleStift, FormLabel::Pen},
        {LabelMausPos, FormLabel::MousePosition},
    };
    for (const auto& [label, role] : labels)
        if (label->text() != form.Label(role))
            SetCaption(label, form.Label(role));
    for (QCheckBox* box : {CheckBoxKreisGefuellt, CheckBoxZeigeTurtle})
        if (box->isChecked() != form.Box(RoleOf(box)))
            box->setChecked(form.Box(RoleOf(box)));
    const std::pair<ComboCompletion*, QComboBox*> lists[] = {
        {backgroundCompletion_, ComboBoxBgFarben},
        {exampleCompletion_, ComboBoxBeispiele},
    };
    for (const auto& [completion, combo] : lists) {
        const ListState& list = form.List(RoleOf(combo));
        if (completion && (combo->currentIndex() != list.index || combo->currentText() != list.text))
            completion->ShowQuietly(list.index, list.text);
    }
    ShowUndoActions();
    DescribeDrawingArea();
    showing_ = wasShowing;
}

void TForm1::DescribeDrawingArea()
{
    // Told at once when an action is over; while one draws, at most every
    // kDescriptionIntervalMs (a screen reader cannot follow more, and each change is an event),
    // with the turtle's own state, since the status labels are refreshed at the action's end.
    const DrawingSession& session = core_->Session();
    const bool drawing = session.Busy();
    if (drawing) {
        const qint64 now = std::chrono::duration_cast<std::chrono::milliseconds>(session.Now()).count();
        if (now - describedAt_ < kDescriptionIntervalMs)
            return;
        describedAt_ = now;
    }
    const TTurtle& turtle = core_->Turtle();
    const FormState& form = core_->Form();
    const QString heading = drawing ? u"Turtlewinkel = "_s + FloatToStr(turtle.GetHeading(), DecimalSeparator()) + u" °"_s
                                    : form.Label(FormLabel::Heading);
    const QString pen = drawing ? (turtle.IsPenDown() ? u"Stift ist unten"_s : u"Stift ist oben"_s)
                                : form.Label(FormLabel::Pen);
    const QString description =
        DrawingAreaDescription(turtle.GetX(), turtle.GetY(), heading, pen, turtle.MoveCount(), session.What(), drawing);
    if (PaintBox1->accessibleDescription() != description)
        PaintBox1->setAccessibleDescription(description);
}

void TForm1::ShowTitle(const QString& title)
{
    title_ = title;
    setWindowTitle(title + fit_.TitleNote());
}

void TForm1::ShowBusy(bool busy)
{
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void TForm1::ShowDrawing(bool now)
{
    ShowForm();
    // A paused program run shows where the turtle is, also when it is hidden.
    QPolygon marker;
    const TTurtle& turtle = core_->Turtle();
    TPoint points[3];
    if (editor_ && editor_->Paused() && !turtle.IsVisible() && turtle.SpriteTriangle(points))
        for (const TPoint& p : points)
            marker << QPoint(p.x, p.y);
    PaintBox1->SetMarker(marker, ToQColor(turtle.GetPenColor()));
    const QRect changed = core_->DrawingCanvas().TakeDirty();
    if (changed.isEmpty())
        return;
    // A highlight belongs to the picture a run left; a later change of the picture takes it away.
    if (!(editor_ && editor_->Running()))
        PaintBox1->SetHighlight({});
    // The coloured view follows the picture (and the record, which may now be an older
    // drawing's).
    if (depthView_)
        ShowDepthView();
    if (editor_)
        editor_->DrawingChanged();
    const QRect area = PaintBox1->LayoutRectOf(changed);
    if (now)
        PaintBox1->repaint(area);
    else
        PaintBox1->update(area);
}

void TForm1::ProcessEvents()
{
    // Excluding user input from processEvents would only put it off until the handler ends;
    // the filter drops it instead. It is installed once, however deeply event processing nests.
    QCoreApplication* application = QCoreApplication::instance();
    // A program run from the editor filters input itself: the editor's controls act, the rest
    // is dropped.
    if (editor_ && editor_->FiltersInput()) {
        QCoreApplication::processEvents();
        return;
    }
    if (eventDepth_++ == 0)
        application->installEventFilter(inputDropper_.get());
    QCoreApplication::processEvents();
    if (--eventDepth_ == 0)
        application->removeEventFilter(inputDropper_.get());
}

void TForm1::Close()
{
    QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
}

// ---------------------------------------------------------------------------------------------
// Menu, fields, lists, reporter

void TForm1::Do(WindowCommand command)
{
    switch (command) {
    case WindowCommand::SaveImage: files_->SaveImage(); break;
    case WindowCommand::SaveSession: files_->SaveSession(); break;
    case WindowCommand::OpenScript: files_->OpenScript(); break;
    case WindowCommand::Print: files_->Print(); break;
    case WindowCommand::CopyDrawing: CopyDrawing(core_->DrawingCanvas()); break;
    case WindowCommand::DepthView: SetDepthView(actions_[std::size_t(command)]->isChecked()); break;
    case WindowCommand::SaveDepthImage: SaveDepthImage(); break;
    case WindowCommand::CopyDepthDrawing: CopyDepthDrawing(); break;
    case WindowCommand::ProgramEditor: ShowEditor(); break;
    case WindowCommand::Undo: Undo(); break;
    case WindowCommand::Redo: Redo(); break;
    case WindowCommand::Help: ShowHelp(); break;
    }
}

void TForm1::ShowUndoActions()
{
    const History& history = core_->UndoHistory();
    const auto show = [](QAction* action, const WindowCommandRow& row, bool can, const QString& name) {
        if (!action)
            return;
        action->setText(can ? QString::fromUtf16(row.text) + QStringLiteral(": ") + name : QString::fromUtf16(row.text));
        action->setEnabled(can);
    };
    show(actions_[std::size_t(WindowCommand::Undo)], RowOf(WindowCommand::Undo), history.CanUndo(),
         history.UndoName());
    show(actions_[std::size_t(WindowCommand::Redo)], RowOf(WindowCommand::Redo), history.CanRedo(),
         history.RedoName());
}

void TForm1::ShowPanelMenu(const QPoint& at)
{
    ShowUndoActions();
    QMenu menu(this);
    int group = 0;
    for (int shown = 0; shown < int(WindowCommands().size()); ++group) {
        if (group > 0)
            menu.addSeparator();
        if (group == 2) {
            // Depth, length and angle that draw the chosen figure whole from the start point 0, 0
            // (typed into the fields, as a user would; Start stays the user's click).
            const int figure = ComboBoxBeispiele->currentIndex();
            const std::span<const Example> examples = Examples();
            if (figure >= 0 && figure < static_cast<int>(examples.size())) {
                const FittingValues values = examples[figure].fitting;
                QAction* fit = menu.addAction(QStringLiteral("Passende Werte für ") + ComboBoxBeispiele->itemText(figure));
                connect(fit, &QAction::triggered, this, [this, values] {
                    EditTiefe->setText(QString::number(values.depth));
                    EditLaenge->setText(QString::number(values.length));
                    EditWinkel->setText(QString::number(values.angle));
                });
            } else {
                menu.addAction(QStringLiteral("Passende Werte für …"))->setEnabled(false);
            }
            menu.addSeparator();
        }
        for (const WindowCommandRow& row : WindowCommands())
            if (row.menuGroup == group) {
                menu.addAction(actions_[std::size_t(row.command)]);
                ++shown;
            }
    }
    menu.exec(Panel1->mapToGlobal(at));
}

void TForm1::LeaveField(QLineEdit* field)
{
    core_->LeaveField(RoleOf(field));
    if (field == EditxStart || field == EdityStart || field == EditDelay)
        FieldKeys::Applied(field);
}

void TForm1::ChooseInList(QComboBox* list, const QString& text)
{
    core_->ChooseInList(RoleOf(list), text);
}

void TForm1::SetReporter(std::function<void(const QString&)> reporter)
{
    core_->SetReporter(reporter ? std::move(reporter) : MessageBoxFor(Message::Conversion));
}

void TForm1::SetMessenger(std::function<void(const QString&)> messenger)
{
    messenger_ = messenger ? std::move(messenger) : MessageBoxFor(Message::Notice);
}

std::function<void(const QString&)> TForm1::MessageBoxFor(Message kind)
{
    // The box is application-modal but does not block the caller: the handler has ended
    // already, and a failing exit handler runs in the middle of a focus change, where a nested
    // event loop would swallow the mouse release of the click that moved the focus; a notice may
    // come from a dropped file or from the end of a script the event loop plays.
    return [this, kind](const QString& message) {
        const bool conversion = kind == Message::Conversion;
        auto* box = new QMessageBox(conversion ? QMessageBox::Critical : QMessageBox::Warning, ApplicationTitle(),
                                    conversion ? MessageForBox(message) : message, QMessageBox::Ok, this);
        if (conversion)
            box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowCloseButtonHint);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
}

ProgramOutcome TForm1::RunProgram(const QString& source)
{
    return core_->RunProgram(source);
}

void TForm1::ShowHelp()
{
    if (!help_)
        help_ = new HelpWindow(this);
    help_->show();
    help_->raise();
    help_->activateWindow();
}

QString TForm1::ApplicationTitle()
{
    return ::ApplicationTitle();
}

void TForm1::SetCaption(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
}

// ---------------------------------------------------------------------------------------------
// Window events

void TForm1::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        frameFitted_ = !frame.isNull();
        // Before the manager has framed the window its frame is not known. Where the window
        // does not fit even without one, a usual title bar and border are allowed for; the fit
        // is corrected once the frame is known (FitToFrame).
        if (!frameFitted_ && ScreenFit::For(AvailableArea(), {}, 0).Reduced())
            frame = QMargins(4, 28, 4, 4);
        if (keepOnScreen_)
            FitToScreen(AvailableArea(), frame);
        Centre(frame);
        if (keepOnScreen_ && !frameFitted_) {
            // Qt learns the frame from the manager some time after the window is mapped, and
            // says nothing when it does: asked for a few times, for at most 5 seconds.
            auto* framed = new QTimer(this);
            framed->setInterval(50);
            connect(framed, &QTimer::timeout, this, [this, framed, tries = 0]() mutable {
                const bool known = windowHandle() && !windowHandle()->frameMargins().isNull();
                if (!known && ++tries < 100)
                    return;
                framed->deleteLater();
                framed->stop();
                if (known)
                    FitToFrame();
            });
            framed->start();
        }
    }
    QWidget::showEvent(event);
}

void TForm1::FitToFrame()
{
    // The manager has framed the window: where the fit differs with the frame it has, the
    // window is fitted and centred again.
    frameFitted_ = true;
    const QMargins frame = windowHandle()->frameMargins();
    const ScreenFit before = fit_;
    FitToScreen(AvailableArea(), frame);
    if (!(fit_ == before))
        Centre(frame);
}

QRect TForm1::AvailableArea() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, kClientWidth, kClientHeight);
}

void TForm1::Centre(const QMargins& frame)
{
    const QRect desktop = AvailableArea();
    if (!fit_.Reduced()) {
        move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
        return;
    }
    // Reduced: the frame, not only the client area, is centred, so that all of it is on the
    // screen.
    const QSize outer = size().grownBy(frame);
    const QPoint frameAt(desktop.x() + std::max(0, (desktop.width() - outer.width()) / 2),
                         desktop.y() + std::max(0, (desktop.height() - outer.height()) / 2));
    // Placed as the client area's position: before the manager has framed the window, Qt takes
    // its frame for none, and the manager would put the title bar above the screen's edge.
    if (QWindow* window = windowHandle())
        window->setPosition(frameAt + QPoint(frame.left(), frame.top()));
    else
        move(frameAt);
}

void TForm1::FitToScreen(const QRect& available, const QMargins& frame)
{
    const ScreenFit fit = ScreenFit::For(available, frame, style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    if (fit == fit_)
        return;
    fit_ = fit;
    if (fit.panelScrolls && !panelScroll_) {
        // The panel keeps its size and its controls their places; it scrolls, and a control
        // the keyboard moves to is scrolled into view.
        panelScroll_ = new QScrollArea(this);
        panelScroll_->setObjectName(QStringLiteral("PanelScroll"));
        panelScroll_->setFrameShape(QFrame::NoFrame);
        panelScroll_->setFocusPolicy(Qt::NoFocus);
        panelScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        panelScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        panelScroll_->setWidget(Panel1);
        panelScroll_->show();
    } else if (!fit.panelScrolls && panelScroll_) {
        QWidget* panel = panelScroll_->takeWidget();
        panel->setParent(this);
        panel->move(0, 0);
        panel->show();
        delete panelScroll_;
        panelScroll_ = nullptr;
    }
    if (panelScroll_)
        panelScroll_->setGeometry(0, 0, fit.panelWidth, fit.client.height());
    PaintBox1->setGeometry(fit.panelWidth, 0, fit.drawing.width(), fit.drawing.height());
    PaintBox1->SetZoom(fit.Zoom());
    setFixedSize(fit.client);
    setWindowTitle(title_ + fit.TitleNote());
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing while a handler draws ends the drawing at its next command; the window closes
    // after the handler's refresh steps.
    if (core_->Session().PutOffClose()) {
        event->ignore();
        return;
    }
    // Actions not saved: the user saves, discards them or keeps the window.
    if (!closing_ && !player_->Playing() && !closeGuard_->MayClose()) {
        event->ignore();
        return;
    }
    // A changed program in the editor is not dropped without asking.
    if (editor_ && !editor_->MayDropChanges()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// A script file dragged onto the window is played, as Ctrl+O plays one.
void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() == 1 && urls.first().isLocalFile() && !core_->Session().Busy() && !player_->Playing())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile())
        return;
    event->acceptProposedAction();
    const QString path = urls.first().toLocalFile();
    if (path.endsWith(QStringLiteral(".qprog"), Qt::CaseInsensitive)) {
        // A program opens in the editor.
        ShowEditor();
        if (editor_->MayDropChanges())
            if (const std::optional<QString> failure = editor_->OpenFile(path))
                messenger_(*failure);
        return;
    }
    player_->PlayFile(path);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && !closing_) {
        // Only a focus change inside the window is an exit: switching to another application,
        // opening a menu or the error box of a failed exit must not run the handler.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving right after Enter applied the field applies nothing more.
        auto* field = qobject_cast<QLineEdit*>(watched);
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && fieldKeys_->LeavingApplies(field))
            LeaveField(field);
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Programs

ProgramEditor& TForm1::Editor()
{
    if (!editor_) {
        editor_ = new ProgramEditor(*core_, [this] { return player_->Playing(); }, this);
        editor_->setWindowFlag(Qt::Window);
        editor_->SetHighlightSink([this](std::vector<QLine> lines) { PaintBox1->SetHighlight(std::move(lines)); });
        // The coloured view is offered in the call tree's menu too (and its key works there).
        editor_->AddCallTreeAction(actions_[std::size_t(WindowCommand::DepthView)]);
        editor_->OnRunEnded = [this] {
            if (depthView_)
                ShowDepthView();
        };
        editorPlacement_ = new EditorPlacement(*this, *editor_);
    }
    return *editor_;
}

void TForm1::ShowEditor()
{
    ProgramEditor& editor = Editor();
    if (!editor.isVisible())
        editorPlacement_->BeforeShow();
    editor.show();
    editor.raise();
    editor.activateWindow();
}

// ---------------------------------------------------------------------------------------------
// The drawing coloured by depth

void TForm1::SetDepthView(bool on)
{
    depthView_ = on;
    if (QAction* action = actions_[std::size_t(WindowCommand::DepthView)]; action && action->isChecked() != on)
        action->setChecked(on);
    ShowDepthView();
}

const CallRecord* TForm1::ColourableRun(QString* problem) const
{
    const auto fail = [problem](const QString& text) -> const CallRecord* {
        if (problem)
            *problem = text;
        return nullptr;
    };
    const CallRecord* record = editor_ ? editor_->Session().Calls() : nullptr;
    if (!record)
        return fail(u"Nach Tiefe färben: Es gibt noch keinen Programmlauf, dessen Striche gefärbt werden könnten."_s);
    if (editor_->Running())
        return fail(u"Nach Tiefe färben: Das Programm läuft noch; gefärbt wird, sobald es endet."_s);
    if (!editor_->Session().CallsOnDrawing())
        return fail(u"Nach Tiefe färben: Die Striche des letzten Programmlaufs sind nicht mehr auf der Zeichnung "
                    u"(rückgängig gemacht, gelöscht oder ersetzt)."_s);
    return record;
}

namespace {

const QString kStrokesUnknown = u"Nach Tiefe färben: Die Striche des letzten Programmlaufs sind nicht bekannt (die "
                                u"Zeichnung war zu groß für ihre Aufzeichnung)."_s;

}  // namespace

QImage TForm1::DepthColouredDrawing(QString* problem) const
{
    const CallRecord* record = ColourableRun(problem);
    if (!record)
        return {};
    QImage picture = DepthPicture(*record, core_->DrawingCanvas());
    if (picture.isNull() && problem)
        *problem = kStrokesUnknown;
    return picture;
}

QByteArray TForm1::DepthColouredSvg(QString* problem) const
{
    const CallRecord* record = ColourableRun(problem);
    if (!record)
        return {};
    if (!core_->DrawingCanvas().Record().Complete()) {
        if (problem)
            *problem = u"Die Zeichnung ist zu detailreich für eine Vektordatei; sie kann nur als PNG-Bild "
                       u"gespeichert werden."_s;
        return {};
    }
    QByteArray svg = DepthSvg(*record, core_->DrawingCanvas());
    if (svg.isEmpty() && problem)
        *problem = kStrokesUnknown;
    return svg;
}

void TForm1::ShowDepthView()
{
    if (!depthView_) {
        PaintBox1->SetPicture({});
        PaintBox1->SetLegend({}, {});
        return;
    }
    QString problem;
    QImage picture = DepthColouredDrawing(&problem);
    if (picture.isNull()) {
        PaintBox1->SetPicture({});
        PaintBox1->SetLegend(problem, {});
        return;
    }
    const CallRecord& record = *editor_->Session().Calls();
    const int deepest = DeepestDrawingDepth(record, core_->DrawingCanvas());
    // At most about a dozen rows: deep recursions show every k-th depth and the deepest.
    std::vector<TPaintBox::LegendRow> rows;
    for (const int depth : LegendDepths(deepest))
        rows.push_back({DepthLabel(depth), DepthColour(depth, deepest)});
    PaintBox1->SetPicture(std::move(picture));
    PaintBox1->SetLegend(record.Complete() ? u"Nach Tiefe gefärbt"_s : u"Nach Tiefe gefärbt (tiefere Aufrufe nur gezählt)"_s,
                         std::move(rows));
}

std::optional<QString> TForm1::SaveDepthImageTo(const QString& path) const
{
    QString problem;
    std::optional<QString> failure;
    if (path.endsWith(u".svg"_s, Qt::CaseInsensitive)) {
        const QByteArray svg = DepthColouredSvg(&problem);
        if (svg.isEmpty())
            return problem;
        failure = WriteBytesAtomically(path, svg);
    } else {
        const QImage picture = DepthColouredDrawing(&problem);
        if (picture.isNull())
            return problem;
        failure = WritePngAtomically(path, picture);
    }
    if (failure)
        return u"Das Bild kann nicht gespeichert werden.\n\n"_s + *failure;
    return std::nullopt;
}

void TForm1::SaveDepthImage()
{
    QString problem;
    if (DepthColouredDrawing(&problem).isNull()) {
        messenger_(problem);
        return;
    }
    SaveDepthImageAs(false, QDir(FileActions::LastFolder()).filePath(u"zeichnung-nach-tiefe.png"_s));
}

void TForm1::SaveDepthImageAs(bool svg, const QString& suggestion)
{
    const QString pngFilter = u"PNG-Bild (*.png)"_s, svgFilter = u"SVG-Vektorgrafik (*.svg)"_s;
    QString filter = svg ? svgFilter : pngFilter;
    QString path = QFileDialog::getSaveFileName(this, u"Bild nach Tiefe gefärbt speichern"_s, suggestion,
                                                pngFilter + u";;"_s + svgFilter, &filter);
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += filter == svgFilter ? u".svg"_s : u".png"_s;
    FileActions::RememberFolderOf(path);
    if (path.endsWith(u".svg"_s, Qt::CaseInsensitive) && !core_->DrawingCanvas().Record().Complete()) {
        const auto answer = QMessageBox::question(
            this, ApplicationTitle(),
            u"Die Zeichnung ist zu detailreich für eine Vektordatei.\n\nSoll sie stattdessen als PNG-Bild "
            u"gespeichert werden?"_s,
            QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        const QFileInfo typed(path);
        if (answer == QMessageBox::Yes)
            SaveDepthImageAs(false, typed.dir().filePath(typed.completeBaseName() + u".png"_s));
        return;
    }
    if (const std::optional<QString> failure = SaveDepthImageTo(path))
        messenger_(*failure);
}

void TForm1::CopyDepthDrawing()
{
    QString problem;
    const QImage picture = DepthColouredDrawing(&problem);
    if (picture.isNull()) {
        messenger_(problem);
        return;
    }
    QGuiApplication::clipboard()->setMimeData(PictureMimeData(picture));
}

