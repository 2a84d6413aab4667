#include "QuelmoU.h"

#include "ClipboardIcon.h"
#include "ComboCompletion.h"
#include "Conversions.h"
#include "DrawingSession.h"
#include "Examples.h"
#include "FileActions.h"
#include "HelpWindow.h"
#include "History.h"
#include "PaintBox.h"
#include "ProgramEditor.h"
#include "ProgramRun.h"
#include "ScriptPlayer.h"
#include "ScriptRunner.h"
#include "SessionRecorder.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kClientWidth = 1042;
constexpr int kClientHeight = 701;

const QColor kCream = ToQColor(clCream);
const QColor kGroupColour = ToQColor(0xFFE7C1);  // the colour value 12707839, stored as BGR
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

// round(v) of the start-point refresh and the circle: nearest whole number, ties to even, as a
// 32-bit canvas coordinate. Far outside the 32-bit range only the low 32 bits are kept (fmod
// is exact): the value wraps; a position that is not finite counts as 0.
std::int32_t RoundToInt32Wrapping(double v)
{
    const double r = std::nearbyint(v);
    if (!std::isfinite(r))
        return 0;
    double low = std::fmod(r, 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low));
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

// The background list's colours, by entry.
constexpr TColor kBackgrounds[] = {clWhite, clAqua, clYellow, clLime};

}  // namespace

TForm1::TForm1(QWidget* parent, double canvasScale)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , canvasScale_(canvasScale > 0 ? canvasScale : devicePixelRatioF())
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(DrawingSession::kIdleTitle);
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    decimalSeparator_ = LocaleDecimalSeparator();
    SetReporter(nullptr);
    SetMessenger(nullptr);
    const auto message = [this](const QString& text) { messenger_(text); };
    files_ = std::make_unique<FileActions>(*this, message);
    player_ = std::make_unique<ScriptPlayer>(*this, message);
    setAcceptDrops(true);
    history_ = std::make_unique<History>();
    recorder_ = std::make_unique<SessionRecorder>(
        [this](ScriptControl field) { return FieldOf(*this, field)->text(); });
    CreateControls();
    SetTabOrders();
    FormCreate(this);
    ConnectHandlers();
    shown_ = std::make_unique<WindowSide>(Side());
}

TForm1::~TForm1()
{
    // Remove the controls while the window is whole: a field losing focus on the way must not
    // run its exit handler, and nothing may draw from the canvas once it is gone.
    closing_ = true;
    PaintBox1->SetCanvas(nullptr);
    delete Panel1;
    delete PaintBox1;
}

void TForm1::CreateControls()
{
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
    EditxStart = MakeEdit(Panel1, "EditxStart", QStringLiteral("0"), 14, 144, 49, 24);
    EdityStart = MakeEdit(Panel1, "EdityStart", QStringLiteral("0"), 66, 144, 47, 24);

    GroupBoxInteraktionen =
        MakeGroupBox(Panel1, "GroupBoxInteraktionen", QStringLiteral("   Turtlebefehle ausführen   "), 8, 312, 225,
                     305, kInactiveCaptionGradient, arial11Bold, Qt::black);
    QWidget* commands = GroupBoxInteraktionen;
    Label6 = MakeLabel(commands, "Label6", QStringLiteral("(Move, Turn)"), 128, 94, ArialFont(12, false));
    ButtonMove = MakeButton(commands, "ButtonMove", QStringLiteral("Move"), 6, 24, 67, 25);
    EditMove = MakeEdit(commands, "EditMove", QStringLiteral("70"), 80, 25, 49, 22);
    ButtonTurn = MakeButton(commands, "ButtonTurn", QStringLiteral("Turn"), 6, 56, 67, 25);
    EditTurn = MakeEdit(commands, "EditTurn", QStringLiteral("30"), 80, 57, 49, 22);
    ButtonTurnTo = MakeButton(commands, "ButtonTurnTo", QStringLiteral("TurnTo"), 142, 56, 67, 25);
    ButtonRepeat = MakeButton(commands, "ButtonRepeat", QStringLiteral("Repeat"), 6, 88, 67, 25);
    EditRepeat = MakeEdit(commands, "EditRepeat", QStringLiteral("12"), 80, 89, 41, 22);
    ButtonMoveTo = MakeButton(commands, "ButtonMoveTo", QStringLiteral("MoveTo"), 6, 120, 67, 25);
    ButtonTowards = MakeButton(commands, "ButtonTowards", QStringLiteral("Towards"), 6, 152, 67, 25);
    EditMoveToX = MakeEdit(commands, "EditMoveToX", QStringLiteral("0"), 80, 137, 49, 22);
    EditMoveToY = MakeEdit(commands, "EditMoveToY", QStringLiteral("0"), 136, 137, 49, 22);
    ButtonPenUp = MakeButton(commands, "ButtonPenUp", QStringLiteral("PenUp"), 6, 184, 67, 25);
    ButtonPenDown = MakeButton(commands, "ButtonPenDown", QStringLiteral("PenDown"), 86, 184, 67, 25);
    ButtonHome = MakeButton(commands, "ButtonHome", QStringLiteral("Home"), 174, 184, 43, 25);
    EditEingabeText = MakeEdit(commands, "EditEingabeText", QString(), 8, 248, 201, 22);
    EditEingabeText->setFont(arial11Bold);

    GroupBoxTurtleStatus = MakeGroupBox(Panel1, "GroupBoxTurtleStatus", QStringLiteral("   TurtleStatus   "), 8, 624,
                                        225, 73, kGroupColour, arial11Bold, kTeal);
    QWidget* status = GroupBoxTurtleStatus;
    LabelTurtleWinkel =
        MakeLabel(status, "LabelTurtleWinkel", QStringLiteral("Turtlewinkel = 0° "), 27, 20, arial11Bold);
    LabelTurtleSichtbar =
        MakeLabel(status, "LabelTurtleSichtbar", QStringLiteral("Turtle ist unsichtbar"), 25, 37, arial11Bold);
    LabelTurtleStift = MakeLabel(status, "LabelTurtleStift", QStringLiteral("Stift ist unten"), 25, 54, arial11Bold);

    // Drawing area, start point, shapes and settings.
    Label5 = MakeLabel(Panel1, "Label5", QStringLiteral("Maustaste !"), 128, 146, ArialFont(12, true, true));
    SetBackgroundColour(Label5, kYellow);
    LabelMausPos = MakeLabel(Panel1, "LabelMausPos", QStringLiteral("Mausposition"), 16, 178, arial12Bold);
    SetFontColour(LabelMausPos, kPurple);
    Label9 = MakeLabel(Panel1, "Label9", QStringLiteral("ms"), 169, 86, arial12Bold);
    SetFontColour(Label9, kBlue);
    Label7 = MakeLabel(Panel1, "Label7", QStringLiteral("Hintergrund"), 19, 60, arial12Bold);
    SetFontColour(Label7, kBlue);

    SpeedButtonForm1InClipboard = Named(new QToolButton(Panel1), "SpeedButtonForm1InClipboard");
    SpeedButtonForm1InClipboard->setGeometry(8, 8, 23, 23);
    SpeedButtonForm1InClipboard->setFocusPolicy(Qt::NoFocus);
    SpeedButtonForm1InClipboard->setCursor(Qt::PointingHandCursor);
    SpeedButtonForm1InClipboard->setToolTip(QStringLiteral("Clienbereich ins Clipboard"));
    SpeedButtonForm1InClipboard->setIcon(QIcon(QPixmap::fromImage(ClipboardIconImage())));
    SpeedButtonForm1InClipboard->setIconSize(QSize(20, 20));

    ButtonClear = MakeButton(Panel1, "ButtonClear", QStringLiteral("gesamte Grafik löschen"), 54, 8, 179, 25);
    CheckBoxZeigeTurtle =
        MakeCheckBox(Panel1, "CheckBoxZeigeTurtle", QStringLiteral("Turtle zeigen"), 16, 88, 97, 17, arial12Bold);
    SetBackgroundColour(CheckBoxZeigeTurtle, kYellow);
    SetFontColour(CheckBoxZeigeTurtle, kBlue);
    EditDelay = MakeEdit(Panel1, "EditDelay", QStringLiteral("0"), 128, 83, 41, 24);
    EditDelay->setToolTip(QStringLiteral("Zeichenverzögerung"));
    EditDelay->setFont(ArialFont(13, true));
    SetFontColour(EditDelay, kBlue);
    ComboBoxBgFarben =
        MakeComboBox(Panel1, "ComboBoxBgFarben",
                     {QStringLiteral("weiß"), QStringLiteral("aqua"), QStringLiteral("gelb"), QStringLiteral("lindgrün")},
                     96, 56, 105, 23, arial12Bold, kTeal);

    ButtonKreis = MakeButton(commands, "ButtonKreis", QStringLiteral("Kreis"), 6, 216, 67, 25);
    ButtonKreis->setToolTip(QStringLiteral("Mittelpunkt = Startpunkt"));
    EditRadius = MakeEdit(commands, "EditRadius", QStringLiteral("40"), 80, 217, 33, 22);
    CheckBoxKreisGefuellt =
        MakeCheckBox(commands, "CheckBoxKreisGefuellt", QStringLiteral("gefüllt"), 120, 220, 65, 17, arial11Bold);
    ButtonTextSetzen =
        MakeButton(commands, "ButtonTextSetzen", QStringLiteral("Text unter Startpunkt setzen"), 14, 272, 187, 25);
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
    QStringList captions;
    for (const Example& example : Examples())
        captions << QString::fromUtf16(example.caption);
    ComboBoxBeispiele = MakeComboBox(examples, "ComboBoxBeispiele", captions, 8, 20, 153, 23, arial12Bold, kRed);
    ButtonStart = MakeButton(examples, "ButtonStart", QStringLiteral("Start"), 174, 20, 43, 22);
    ButtonStart->setFont(ArialFont(13, true));
    SetFontColour(ButtonStart, kRed);
    EditTiefe = MakeEdit(examples, "EditTiefe", QStringLiteral("3"), 16, 65, 49, 23);
    EditLaenge = MakeEdit(examples, "EditLaenge", QStringLiteral("300"), 80, 65, 57, 23);
    EditWinkel = MakeEdit(examples, "EditWinkel", QStringLiteral("45"), 152, 65, 33, 23);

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
        // GroupBoxTurtleStatus holds nothing that takes focus.
    };
    for (std::size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);
    // The first control in tab order has the focus when the window first appears.
    ButtonClear->setFocus(Qt::OtherFocusReason);
}

void TForm1::ConnectHandlers()
{
    // Each click is recorded as the line of the command whose button it is (the clipboard's
    // has none: it changes nothing a replay could show).
    const auto click = [this](QAbstractButton* button, void (TForm1::*handler)(QObject*)) {
        std::optional<ScriptCommand> command;
        for (const CommandShape& shape : ScriptCommands())
            if (shape.effect == CommandEffect::Click && ButtonOf(*this, shape.target) == button)
                command = shape.command;
        connect(button, &QAbstractButton::clicked, this, [this, button, handler, command] {
            const ScriptAction line = command ? WindowAction(*this, *command) : ScriptAction();
            Guarded(
                [&] {
                    session_->Describe(button->text());
                    (this->*handler)(button);
                },
                command ? &line : nullptr);
        });
    };
    click(ButtonMove, &TForm1::ButtonMoveClick);
    click(ButtonTurn, &TForm1::ButtonTurnClick);
    click(ButtonTurnTo, &TForm1::ButtonTurnToClick);
    click(ButtonRepeat, &TForm1::ButtonRepeatClick);
    click(ButtonMoveTo, &TForm1::ButtonMoveToClick);
    click(ButtonTowards, &TForm1::ButtonTowardsClick);
    click(ButtonPenUp, &TForm1::ButtonPenUpClick);
    click(ButtonPenDown, &TForm1::ButtonPenDownClick);
    click(ButtonHome, &TForm1::ButtonHomeClick);
    click(ButtonClear, &TForm1::ButtonClearClick);
    click(ButtonKreis, &TForm1::ButtonKreisClick);
    click(ButtonTextSetzen, &TForm1::ButtonTextSetzenClick);
    click(SpeedButtonForm1InClipboard, &TForm1::SpeedButtonForm1InClipboardClick);
    click(ButtonStart, &TForm1::ButtonStartClick);

    // The box's click event follows its state, whoever changes it.
    connect(CheckBoxZeigeTurtle, &QCheckBox::toggled, this, [this] {
        const ScriptAction line =
            WindowAction(*this, CheckBoxZeigeTurtle->isChecked() ? ScriptCommand::Zeigen : ScriptCommand::Verbergen);
        Guarded(
            [&] {
                session_->Describe(CheckBoxZeigeTurtle->text());
                CheckBoxZeigeTurtleClick(CheckBoxZeigeTurtle);
            },
            &line);
    });

    backgroundCompletion_ = new ComboCompletion(ComboBoxBgFarben, [this] { BackgroundChosen(); });
    new ComboCompletion(ComboBoxBeispiele, nullptr);

    // The session's record of typing: a field changed by no action is one the replay must set.
    for (const ScriptControl field : TextFields())
        connect(FieldOf(*this, field), &QLineEdit::textChanged, this,
                [this, field] { recorder_->FieldChanged(field); });

    // Undo and redo: the usual keys, and the panel's context menu (the drawing area's buttons
    // all set the start point, so it has none).
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z), this), &QShortcut::activated, this, &TForm1::Undo);
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &TForm1::Redo);
    // Files, printer and help: the standard keys, and the panel's menu too.
    const auto key = [this](const QKeySequence& keys, const std::function<void()>& action) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, action);
    };
    key(QKeySequence::Save, [this] { files_->SaveImage(); });
    key(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), [this] { files_->SaveSession(); });
    key(QKeySequence::Open, [this] { files_->OpenScript(); });
    key(QKeySequence::Print, [this] { files_->Print(); });
    key(QKeySequence::HelpContents, [this] { ShowHelp(); });
    key(QKeySequence(Qt::CTRL | Qt::Key_E), [this] { ShowEditor(); });
    Panel1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Panel1, &QWidget::customContextMenuRequested, this, &TForm1::ShowPanelMenu);

    // Enter in a command's field clicks that command's button; in a start-point or the delay
    // field it applies the field as leaving it does; in the example list or its fields it
    // clicks Start.
    const auto enter = [](QLineEdit* field, QAbstractButton* button) {
        QObject::connect(field, &QLineEdit::returnPressed, button, &QAbstractButton::click);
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
        connect(field, &QLineEdit::returnPressed, this, [this, field] { LeaveField(field); });

    PaintBox1->OnMouseDown = [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) {
        // Any button sets the start point; the line says a left click.
        ScriptAction line = WindowAction(*this, ScriptCommand::Maus);
        line.args = QStringList{QString::number(x), QString::number(y)};
        line.x = x;
        line.y = y;
        Guarded(
            [&] {
                session_->Describe(QStringLiteral("Mausklick"));
                PaintBox1MouseDown(PaintBox1, button, shift, x, y);
            },
            &line);
    };
    PaintBox1->OnMouseMove = [this](Qt::KeyboardModifiers shift, int x, int y) {
        recorder_->PointerMoved(x, y);
        Guarded([&] { PaintBox1MouseMove(PaintBox1, shift, x, y); });
    };
}

// ---------------------------------------------------------------------------------------------
// Creation and refresh

void TForm1::FormCreate(QObject* Sender)
{
    // A panel paints its own colour, not its parent's. (Check boxes already keep the fonts and
    // colours set on them.)
    for (QFrame* panel : findChildren<QFrame*>(QString(), Qt::FindDirectChildrenOnly))
        panel->setAutoFillBackground(true);

    canvas_ = std::make_unique<Canvas>(static_cast<int>(std::lround(PaintBox1->width() * canvasScale_)),
                                       static_cast<int>(std::lround(PaintBox1->height() * canvasScale_)));
    turtle_ = std::make_unique<TTurtle>(*canvas_);
    session_ = std::make_unique<DrawingSession>(*this, *turtle_, [this](bool now) { ShowDrawing(now); });
    turtle_->SetHost(session_.get());
    PaintBox1->SetCanvas(canvas_.get(), canvasScale_);

    SetzteStartpunktNeu(Sender);
}

void TForm1::SetzteStartpunktNeu(QObject*)
{
    EditxStart->setText(FloatToStr(turtle_->FromCanvasX(RoundToInt32Wrapping(turtle_->GetX()))));
    EdityStart->setText(FloatToStr(turtle_->FromCanvasY(RoundToInt32Wrapping(turtle_->GetY()))));
}

void TForm1::TurtleStatus(QObject*)
{
    SetCaption(LabelTurtleWinkel,
               QStringLiteral("Turtlewinkel = ") + FloatToStr(turtle_->GetHeading()) + QStringLiteral(" °"));
    SetCaption(LabelTurtleSichtbar,
               QStringLiteral("Turtle ist ") +
                   (turtle_->IsVisible() ? QStringLiteral("sichtbar") : QStringLiteral("unsichtbar")));
    SetCaption(LabelTurtleStift, QStringLiteral("Stift ist ") +
                                     (turtle_->IsPenDown() ? QStringLiteral("unten") : QStringLiteral("oben")));
}

// ---------------------------------------------------------------------------------------------
// Command buttons

void TForm1::ButtonMoveClick(QObject* Sender)
{
    Draw([&] { turtle_->Move(StrToFloat(EditMove->text())); });
    SetzteStartpunktNeu(Sender);
    TurtleStatus(Sender);
}

void TForm1::ButtonTurnClick(QObject* Sender)
{
    Draw([&] { turtle_->Turn(StrToFloat(EditTurn->text())); });
    TurtleStatus(Sender);
}

void TForm1::ButtonTurnToClick(QObject* Sender)
{
    Draw([&] { turtle_->TurnTo(StrToFloat(EditTurn->text())); });
    TurtleStatus(Sender);
}

void TForm1::ButtonRepeatClick(QObject* Sender)
{
    const std::int32_t n = StrToInt(EditRepeat->text());
    session_->Describe(ButtonRepeat->text(), n);
    for (std::int32_t i = 0; i < n && !session_->StopRequested(); ++i) {
        ButtonMoveClick(Sender);
        if (session_->StopRequested())
            break;
        ButtonTurnClick(Sender);
    }
    SetzteStartpunktNeu(Sender);
    TurtleStatus(Sender);
}

void TForm1::ButtonMoveToClick(QObject* Sender)
{
    const double x = StrToFloat(EditMoveToX->text());
    const double y = StrToFloat(EditMoveToY->text());
    Draw([&] { turtle_->MoveTo(x, y); });
    SetzteStartpunktNeu(Sender);
    TurtleStatus(Sender);
}

void TForm1::ButtonTowardsClick(QObject* Sender)
{
    const double x = StrToFloat(EditMoveToX->text());
    const double y = StrToFloat(EditMoveToY->text());
    Draw([&] { turtle_->Towards(x, y); });
    TurtleStatus(Sender);
}

void TForm1::ButtonPenUpClick(QObject* Sender)
{
    turtle_->PenUp();
    TurtleStatus(Sender);
}

void TForm1::ButtonPenDownClick(QObject* Sender)
{
    turtle_->PenDown();
    TurtleStatus(Sender);
}

void TForm1::ButtonHomeClick(QObject* Sender)
{
    Draw([&] { turtle_->Home(); });
    SetzteStartpunktNeu(Sender);
    TurtleStatus(Sender);
}

// ---------------------------------------------------------------------------------------------
// Drawing area, start point, shapes and settings

void TForm1::PaintBox1MouseDown(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int X, int Y)
{
    const double x = turtle_->FromCanvasX(X);
    const double y = turtle_->FromCanvasY(Y);
    EditxStart->setText(FloatToStr(x));
    EdityStart->setText(FloatToStr(y));
    turtle_->PenUp();
    Draw([&] { turtle_->MoveTo(x, y); });
    turtle_->PenDown();
}

void TForm1::PaintBox1MouseMove(QObject*, Qt::KeyboardModifiers, int X, int Y)
{
    SetCaption(LabelMausPos, QStringLiteral("Mausposition = [ ") + FloatToStr(turtle_->FromCanvasX(X)) +
                                 QStringLiteral(" | ") + FloatToStr(turtle_->FromCanvasY(Y)) + QStringLiteral(" ]"));
}

void TForm1::EditxStartExit(QObject*)
{
    turtle_->PenUp();
    const std::int32_t x = StrToInt(EditxStart->text());
    const std::int32_t y = StrToInt(EdityStart->text());
    Draw([&] { turtle_->MoveTo(x, y); });
    turtle_->PenDown();
}

void TForm1::EdityStartExit(QObject* Sender)
{
    EditxStartExit(Sender);
}

void TForm1::EditDelayExit(QObject*)
{
    turtle_->SetDelay(StrToInt(EditDelay->text()));
}

void TForm1::CheckBoxZeigeTurtleClick(QObject* Sender)
{
    Draw([&] {
        if (CheckBoxZeigeTurtle->isChecked())
            turtle_->ShowTurtle();
        else
            turtle_->HideTurtle();
    });
    TurtleStatus(Sender);
}

void TForm1::ComboBoxBgFarbenChange(QObject* Sender)
{
    const int index = ComboBoxBgFarben->currentIndex();
    if (index >= 0 && index < static_cast<int>(std::size(kBackgrounds)))
        Draw([&] { turtle_->SetBackground(kBackgrounds[index]); });
    ButtonClearClick(Sender);
}

void TForm1::ButtonClearClick(QObject*)
{
    Draw([&] { turtle_->Clear(); });
}

void TForm1::ButtonKreisClick(QObject* Sender)
{
    const double x = turtle_->FromCanvasX(RoundToInt32Wrapping(turtle_->GetX()));
    const double y = turtle_->FromCanvasY(RoundToInt32Wrapping(turtle_->GetY()));
    const bool filled = CheckBoxKreisGefuellt->isChecked();
    const std::int32_t r = StrToInt(EditRadius->text());
    Draw([&] { turtle_->Circle(r, clBlue, x, y, filled); });
    TurtleStatus(Sender);
}

void TForm1::ButtonTextSetzenClick(QObject*)
{
    const std::int32_t y = StrToInt(EdityStart->text());
    const std::int32_t x = StrToInt(EditxStart->text());
    Draw([&] { turtle_->WriteText(EditEingabeText->text(), x, y); });
}

void TForm1::SpeedButtonForm1InClipboardClick(QObject*)
{
    // The window paints itself into a white image of its client area, drawing area included.
    // At the canvas's resolution, so that the drawing keeps its device pixels.
    QImage image(static_cast<int>(std::lround(kClientWidth * canvasScale_)),
                 static_cast<int>(std::lround(kClientHeight * canvasScale_)), QImage::Format_RGB32);
    image.setDevicePixelRatio(canvasScale_);
    image.fill(Qt::white);
    render(&image);
    QGuiApplication::clipboard()->setImage(image);
}

// ---------------------------------------------------------------------------------------------
// Example runner

void TForm1::ButtonStartClick(QObject* Sender)
{
    const int index = ComboBoxBeispiele->currentIndex();
    const ExampleFields fields{
        [&] { return StrToInt(EditTiefe->text()); },
        [&] { return StrToFloat(EditLaenge->text()); },
        [&] { return StrToInt(EditLaenge->text()); },
        [&] { return StrToInt(EditWinkel->text()); },
        [&](double moves) {
            session_->Describe(ComboBoxBeispiele->itemText(index), moves);
        },
    };
    const std::span<const Example> examples = Examples();
    Draw([&] {
        // A typed text that selects no entry draws nothing.
        if (index >= 0 && index < static_cast<int>(examples.size()))
            examples[index].draw(*turtle_, fields);
    });

    const QString entry =
        index >= 0 && index < ComboBoxBeispiele->count() ? ComboBoxBeispiele->itemText(index) : QString();
    SetzteStartpunktNeu(Sender);
    TurtleStatus(Sender);
    EditEingabeText->setText(entry + QStringLiteral(":  n=") + EditTiefe->text() + QStringLiteral("  L=") +
                             EditLaenge->text() + QStringLiteral("  W=") + EditWinkel->text() + QStringLiteral("°"));
}

// ---------------------------------------------------------------------------------------------
// Guard, reporter, live display

void TForm1::Guarded(const std::function<void()>& action, const ScriptAction* line)
{
    // The outermost handler of an action is one step of the history and one line of the
    // session; one it starts belongs to it. A pointer move or the clipboard's copy is no action:
    // it changes nothing an undo puts back, and texts typed before it stay typing, not what an
    // undo returns to.
    const bool outermost = !session_->Busy();
    const bool recorded = outermost && line;
    if (recorded) {
        recorder_->BeginAction(*line);
        history_->Begin(*canvas_, {turtle_->State(), shown_->texts});
    }
    QString failure;
    session_->Run(
        [&] {
            try {
                action();
            } catch (const EConvertError& error) {
                failure = error.message + QStringLiteral(".");
            } catch (const TurtleStopped&) {
                // A stop ends the handler like its last step.
            }
        },
        [&] {
            if (recorded) {
                *shown_ = Side();
                history_->End(session_->What(), *canvas_, *shown_);
                recorder_->EndAction(session_->UserStopPoint());
            }
            if (!failure.isNull())
                reporter_(failure);
        });
}

WindowSide TForm1::Side() const
{
    return {turtle_->State(),
            {EditxStart->text(), EdityStart->text(), LabelTurtleWinkel->text(), LabelTurtleSichtbar->text(),
             LabelTurtleStift->text(), EditEingabeText->text(), CheckBoxZeigeTurtle->isChecked(),
             ComboBoxBgFarben->currentIndex(), ComboBoxBgFarben->currentText()}};
}

void TForm1::ShowSide(const WindowSide& side)
{
    turtle_->Restore(side.turtle);
    const WindowTexts& t = side.texts;
    EditxStart->setText(t.xStart);
    EdityStart->setText(t.yStart);
    SetCaption(LabelTurtleWinkel, t.heading);
    SetCaption(LabelTurtleSichtbar, t.visibility);
    SetCaption(LabelTurtleStift, t.pen);
    EditEingabeText->setText(t.caption);
    {
        const QSignalBlocker quiet(CheckBoxZeigeTurtle);
        CheckBoxZeigeTurtle->setChecked(t.showTurtle);
    }
    backgroundCompletion_->ShowQuietly(t.background, t.backgroundText);
    *shown_ = side;
    ShowDrawing(false);
}

// An undo or redo that did something is a line of the session: the replay undoes the same step
// of its own history, which its lines built the same way.
void TForm1::Undo()
{
    if (session_->Busy())
        return;
    if (const std::optional<WindowSide> side = history_->Undo(*canvas_)) {
        recorder_->BeginAction(WindowAction(*this, ScriptCommand::Rueckgaengig));
        ShowSide(*side);
        recorder_->EndAction(std::nullopt);
    }
}

void TForm1::Redo()
{
    if (session_->Busy())
        return;
    if (const std::optional<WindowSide> side = history_->Redo(*canvas_)) {
        recorder_->BeginAction(WindowAction(*this, ScriptCommand::Wiederherstellen));
        ShowSide(*side);
        recorder_->EndAction(std::nullopt);
    }
}

QString TForm1::SessionScript() const
{
    return recorder_->Script(decimalSeparator_, canvasScale_);
}

int TForm1::SessionLines() const
{
    return recorder_->Lines();
}

bool TForm1::SessionComplete() const
{
    return recorder_->Complete();
}

void TForm1::ShowPanelMenu(const QPoint& at)
{
    QMenu menu(this);
    QAction* undo = menu.addAction(history_->CanUndo() ? QStringLiteral("Rückgängig: ") + history_->UndoName()
                                                       : QStringLiteral("Rückgängig"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    undo->setEnabled(history_->CanUndo());
    connect(undo, &QAction::triggered, this, &TForm1::Undo);
    QAction* redo = menu.addAction(history_->CanRedo() ? QStringLiteral("Wiederherstellen: ") + history_->RedoName()
                                                       : QStringLiteral("Wiederherstellen"));
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Y));
    redo->setEnabled(history_->CanRedo());
    connect(redo, &QAction::triggered, this, &TForm1::Redo);
    menu.addSeparator();
    const auto entry = [&menu, this](const QString& text, const QKeySequence& keys, void (FileActions::*action)()) {
        QAction* item = menu.addAction(text);
        item->setShortcut(keys);
        connect(item, &QAction::triggered, this, [this, action] { (files_.get()->*action)(); });
    };
    entry(QStringLiteral("Bild speichern …"), QKeySequence::Save, &FileActions::SaveImage);
    entry(QStringLiteral("Sitzung als Skript speichern …"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S),
          &FileActions::SaveSession);
    entry(QStringLiteral("Skript öffnen …"), QKeySequence::Open, &FileActions::OpenScript);
    entry(QStringLiteral("Drucken …"), QKeySequence::Print, &FileActions::Print);
    menu.addSeparator();
    QAction* editor = menu.addAction(QStringLiteral("Programm-Editor …"));
    editor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    connect(editor, &QAction::triggered, this, &TForm1::ShowEditor);
    QAction* help = menu.addAction(QStringLiteral("Hilfe"));
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, &TForm1::ShowHelp);
    menu.exec(Panel1->mapToGlobal(at));
}

void TForm1::LeaveField(QLineEdit* field)
{
    if (field == EditxStart || field == EdityStart) {
        const ScriptAction line = WindowAction(*this, ScriptCommand::Startpunkt);
        Guarded(
            [&] {
                session_->Describe(QStringLiteral("Startpunkt"));
                if (field == EditxStart)
                    EditxStartExit(EditxStart);
                else
                    EdityStartExit(EdityStart);
            },
            &line);
    } else if (field == EditDelay) {
        const ScriptAction line = WindowAction(*this, ScriptCommand::Delay);
        Guarded(
            [&] {
                session_->Describe(QStringLiteral("Verzögerung"));
                EditDelayExit(EditDelay);
            },
            &line);
    }
}

void TForm1::BackgroundChosen()
{
    const ScriptAction line = WindowAction(*this, ScriptCommand::Hintergrund);
    Guarded(
        [&] {
            session_->Describe(QStringLiteral("Hintergrund"));
            ComboBoxBgFarbenChange(ComboBoxBgFarben);
        },
        &line);
}

void TForm1::ChooseInList(QComboBox* list, const QString& text)
{
    const int index = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0 && list->currentIndex() != index) {
        list->setCurrentIndex(index);
        return;
    }
    if (list->currentText() != text) {
        list->setEditText(text);
        return;
    }
    // Choosing what the list shows already changes nothing a Qt combo box reports; the
    // background list's choice still runs its handler, as the connection would.
    if (list == ComboBoxBgFarben)
        BackgroundChosen();
}

double TForm1::StrToFloat(const QString& text) const
{
    return ::StrToFloat(text, decimalSeparator_);
}

QString TForm1::FloatToStr(double value) const
{
    return ::FloatToStr(value, decimalSeparator_);
}

void TForm1::SetReporter(std::function<void(const QString&)> reporter)
{
    if (reporter) {
        reporter_ = std::move(reporter);
        return;
    }
    // The box is application-modal but does not block the caller: the handler has ended
    // already, and a failing exit handler runs in the middle of a focus change, where a nested
    // event loop would swallow the mouse release of the click that moved the focus.
    reporter_ = [this](const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Critical, ApplicationTitle(), MessageForBox(message),
                                    QMessageBox::Ok, this);
        box->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
}

void TForm1::SetMessenger(std::function<void(const QString&)> messenger)
{
    if (messenger) {
        messenger_ = std::move(messenger);
        return;
    }
    // Not blocking, for the same reasons as the reporter's box: a message may come from a
    // dropped file or from the end of a script the event loop plays.
    messenger_ = [this](const QString& message) {
        auto* box = new QMessageBox(QMessageBox::Warning, ApplicationTitle(), message, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
    };
}

ProgramOutcome TForm1::RunProgram(const QString& source)
{
    ScriptAction line;
    line.command = ScriptCommand::Programm;
    line.args << source;
    ProgramOutcome outcome;
    Guarded(
        [&] {
            session_->Describe(QStringLiteral("Programm"));
            outcome = RunProgramText(source, *turtle_);
            SetzteStartpunktNeu(this);
            TurtleStatus(this);
        },
        &line);
    if (const QString report = outcome.Report(); !report.isEmpty())
        reporter_(report);
    return outcome;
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
    if (!QCoreApplication::instance())
        return QString();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.left(1) + name.mid(1).toLower();
}

void TForm1::Draw(const std::function<void()>& drawing)
{
    try {
        drawing();
    } catch (const TurtleStopped&) {
        // The stop request stays set until the next handler starts, so a caller that repeats
        // drawing steps (Repeat) sees it and ends its loop.
    }
}

void TForm1::SetCaption(QLabel* label, const QString& caption)
{
    label->setText(caption);
    label->adjustSize();
}

void TForm1::ShowDrawing(bool now)
{
    if (!canvas_)
        return;
    const QRect changed = canvas_->TakeDirty();
    if (changed.isEmpty())
        return;
    const QRect area = PaintBox1->LayoutRectOf(changed);
    if (now)
        PaintBox1->repaint(area);
    else
        PaintBox1->update(area);
}

// ---------------------------------------------------------------------------------------------
// Window events

void TForm1::showEvent(QShowEvent* event)
{
    if (!centred_) {
        centred_ = true;
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect desktop = screen->availableGeometry();
            move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
        }
    }
    QWidget::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // Closing while a handler draws ends the drawing at its next command; the window closes
    // after the handler's refresh steps.
    if (session_->PutOffClose()) {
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
    if (urls.size() == 1 && urls.first().isLocalFile() && !session_->Busy() && !player_->Playing())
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
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            LeaveField(qobject_cast<QLineEdit*>(watched));
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Programs

ProgramEditor& TForm1::Editor()
{
    if (!editor_) {
        editor_ = new ProgramEditor(*this, this);
        editor_->setWindowFlag(Qt::Window);
    }
    return *editor_;
}

void TForm1::ShowEditor()
{
    ProgramEditor& editor = Editor();
    if (!editor.isVisible()) {
        // Beside the window where the screen has room (right, else left), else at the screen's
        // right edge.
        const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect();
        const QRect frame = frameGeometry();
        if (!screen.isValid())
            editor.move(frame.topRight() + QPoint(8, 0));
        else if (frame.right() + 8 + editor.width() <= screen.right())
            editor.move(frame.right() + 8, frame.top());
        else if (frame.left() - 8 - editor.width() >= screen.left())
            editor.move(frame.left() - 8 - editor.width(), frame.top());
        else
            editor.move(screen.right() - editor.width(), std::max(screen.top(), frame.top()));
    }
    editor.show();
    editor.raise();
    editor.activateWindow();
}

void TForm1::RunProgramAction(const QString& source, const std::function<void(TTurtle&)>& drive)
{
    ScriptAction line;
    line.command = ScriptCommand::Programm;
    line.args << source;
    Guarded(
        [&] {
            session_->Describe(QStringLiteral("Programm"));
            Draw([&] { drive(*turtle_); });
            SetzteStartpunktNeu(this);
            TurtleStatus(this);
        },
        &line);
}
