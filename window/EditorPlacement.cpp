#include "EditorPlacement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>
#include <QWindow>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

const QString EditorPlacement::kPlaceKey = u"Programm-Editor/Platz"_s;
const QString EditorPlacement::kMainPlaceKey = u"Programm-Editor/Hauptfenster"_s;

namespace {

// `start` moved as little as possible so that [start, start + length) lies inside [low, high);
// the low end wins where the length does not fit.
int Inside(int start, int length, int low, int high)
{
    return std::max(low, std::min(start, high - length));
}

}  // namespace

EditorPlace EditorPlacement::Arrange(const QRect& screen, const QRect& mainFrame, const QMargins& frame,
                                     const QSize& editorSize)
{
    const int left = screen.left();
    const int right = screen.left() + screen.width();  // one past the last column
    const int mainWidth = mainFrame.width();
    const int mainHeight = mainFrame.height();

    // The main window as it stands, pulled onto the screen.
    QPoint main(Inside(mainFrame.left(), mainWidth, left, right),
                Inside(mainFrame.top(), mainHeight, screen.top(), screen.top() + screen.height()));
    const int height = std::min(mainHeight, screen.height());
    const int width = editorSize.width() + frame.left() + frame.right();

    if (mainWidth + width <= screen.width()) {
        const int gap = std::min(kGap, screen.width() - mainWidth - width);
        if (main.x() + mainWidth + gap + width <= right)
            return {QRect(main.x() + mainWidth + gap, main.y(), width, height), main};
        if (main.x() - gap - width >= left)
            return {QRect(main.x() - gap - width, main.y(), width, height), main};
        main.setX(right - width - gap - mainWidth);
        return {QRect(main.x() + mainWidth + gap, main.y(), width, height), main};
    }

    // Not side by side: the drawing area stays whole, the editor goes left of it. The main
    // window moves right as far as that gives the editor its width, up to the screen's edge.
    const int drawingOffset = frame.left() + kDrawingLeft;
    const int wanted = left + width - drawingOffset;
    if (main.x() < wanted)
        main.setX(std::max(main.x(), std::min(wanted, right - mainWidth)));
    const int drawingLeft = main.x() + drawingOffset;
    const int room = std::min(width, drawingLeft - left);
    if (room >= kMinEditorWidth)
        return {QRect(drawingLeft - room, main.y(), room, height), main};
    return {QRect(left, main.y(), std::min(kMinEditorWidth, screen.width()), height), main};
}

QRect EditorPlacement::OntoScreen(const QRect& frameRect, const QRect& screen)
{
    const int width = std::min(frameRect.width(), screen.width());
    const int height = std::min(frameRect.height(), screen.height());
    return {Inside(frameRect.left(), width, screen.left(), screen.left() + screen.width()),
            Inside(frameRect.top(), height, screen.top(), screen.top() + screen.height()), width, height};
}

EditorPlacement::EditorPlacement(QWidget& main, QWidget& editor)
    : QObject(&editor)
    , main_(main)
    , editor_(editor)
{
    // A window of its own for the manager (see the header): no transient parent, and no say in
    // whether closing the main window ends the program.
    editor_.setAttribute(Qt::WA_QuitOnClose, false);
    editor_.winId();
    if (QWindow* window = editor_.windowHandle())
        window->setTransientParent(nullptr);
    editor_.installEventFilter(this);
    connect(qApp, &QCoreApplication::aboutToQuit, this, &EditorPlacement::Remember);
}

std::optional<QRect> EditorPlacement::Remembered()
{
    const QVariant value = QSettings().value(kPlaceKey);
    if (!value.canConvert<QRect>())
        return std::nullopt;
    const QRect place = value.toRect();
    if (place.width() <= 0 || place.height() <= 0)
        return std::nullopt;
    return place;
}

void EditorPlacement::BeforeShow()
{
    const bool first = !shownBefore_;
    shownBefore_ = true;
    const QMargins margins = FrameMargins();
    if (const std::optional<QRect> place = Remembered()) {
        // The main window goes back beside it too, at the first opening in a run (it starts in
        // the screen's middle).
        const QVariant mainPlace = QSettings().value(kMainPlaceKey);
        if (first && mainPlace.canConvert<QPoint>()) {
            const QRect frame = QRect(mainPlace.toPoint(), main_.size()) + margins;
            MoveMainWindow(OntoScreen(frame, ScreenArea(frame)).topLeft(), margins);
        }
        const QRect frame = *place + margins;
        Put(OntoScreen(frame, ScreenArea(frame)), margins);
        return;
    }
    if (!first)
        return;
    const QRect frame = main_.geometry() + margins;
    const EditorPlace place = Arrange(ScreenArea(frame), frame, margins, editor_.size());
    if (place.mainWindow != frame.topLeft())
        MoveMainWindow(place.mainWindow, margins);
    Put(place.editor, margins);
}

QRect EditorPlacement::ScreenArea(const QRect& frame) const
{
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = main_.screen() ? main_.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : frame;
}

void EditorPlacement::MoveMainWindow(const QPoint& frameTopLeft, const QMargins& margins)
{
    // As the client area's place: the widget's move takes the frame from its own copy of the
    // margins, which can be stale right after the manager has framed the window.
    const QPoint client = frameTopLeft + QPoint(margins.left(), margins.top());
    if (QWindow* window = main_.windowHandle())
        window->setPosition(client);
    else
        main_.move(client);
}

void EditorPlacement::Put(const QRect& frame, const QMargins& margins)
{
    // The hidden editor has no frame yet, so its place is given as its client area's: where the
    // frame's top left goes plus the frame round it, which is taken to be the main window's.
    placing_ = true;
    editor_.setGeometry(frame - margins);
    placing_ = false;
    placed_ = editor_.geometry();
    movedByUser_ = false;
}

QMargins EditorPlacement::FrameMargins() const
{
    // Asked of the native window: the widget's copy of them can lag behind right after the
    // manager has framed the window.
    const QWindow* window = main_.windowHandle();
    return window ? window->frameMargins() : QMargins();
}

bool EditorPlacement::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &editor_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
            // The manager confirming the place the program asked for is no move of the user's.
            if (!placing_ && shownBefore_ && editor_.isVisible() && editor_.geometry() != placed_)
                movedByUser_ = true;
            break;
        case QEvent::Hide:
            Remember();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void EditorPlacement::Remember()
{
    if (!movedByUser_)
        return;
    placed_ = editor_.geometry();
    QSettings settings;
    settings.setValue(kPlaceKey, placed_);
    settings.setValue(kMainPlaceKey, main_.geometry().topLeft());
    movedByUser_ = false;
}
