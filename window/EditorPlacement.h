// EditorPlacement: where the program editor opens, so that the whole drawing area and the code
// are on the screen at once, and how it stacks with the main window.
//
// The first opening in a run places the editor beside the main window where the screen has
// room for both (moving the main window towards the screen's other side if that makes the
// room); on a narrower screen the drawing area stays whole and the editor takes the rest, over
// the panel at the main window's left. Once the user has moved or resized the editor, that
// place is kept (QSettings) and comes back at the next opening and, with the main window's
// place at the time, at the next start, pulled onto the screen if the screen has changed.
//
// The editor is a window of its own for the window manager, not one that belongs to the main
// window: each rises above the other when clicked or chosen with Alt+Tab, and Ctrl+E brings the
// editor up. (Kept above the main window for good, it would hide the panel for good where it
// covers it on a small screen.) It still goes with the main window: closing that ends the
// program with the editor open.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class QWidget;

// Where the two windows go: frame rectangles, in screen coordinates.
struct EditorPlace {
    QRect editor;
    QPoint mainWindow;  // the main window's frame's top left

    bool operator==(const EditorPlace&) const = default;
};

class EditorPlacement : public QObject {
public:
    // The drawing area inside the main window's client area.
    static constexpr int kDrawingLeft = 241;
    // Between the two windows where there is room.
    static constexpr int kGap = 8;
    // The narrowest editor frame worth opening: where the rest of the screen is narrower, the
    // editor takes this much and covers part of the drawing area.
    static constexpr int kMinEditorWidth = 400;

    // Where the remembered place is kept: the editor's client area, in screen coordinates, and
    // the top left of the main window's client area at the time.
    static const QString kPlaceKey;
    static const QString kMainPlaceKey;

    // The editor's first place, from the screen's free area `screen`, the main window's frame
    // `mainFrame`, the frame the window manager puts round a window's client area (the main
    // window's, taken for the editor's too) and the editor's client size `editorSize`.
    //
    // Side by side where the frames fit on the screen's width: the editor right of the main
    // window, else left of it, else the main window moves left just so far that the editor fits
    // on its right. Otherwise the main window moves right (only as far as that frees room up to
    // the editor's width, at most to the screen's edge) and the editor fills the room left of
    // the drawing area, over the panel. The editor has the main window's height; each stays on
    // the screen as far as it can.
    static EditorPlace Arrange(const QRect& screen, const QRect& mainFrame, const QMargins& frame,
                               const QSize& editorSize);

    // A remembered frame pulled onto `screen`: as large as the screen at most, moved inside it.
    static QRect OntoScreen(const QRect& frameRect, const QRect& screen);

    // Manages `editor` (a window whose parent is `main`).
    EditorPlacement(QWidget& main, QWidget& editor);

    // To call before each showing of the hidden editor. The first one in a run places it
    // (Arrange), or puts both windows back where they were when the user last moved the
    // editor; a later one puts the editor back at the remembered place, if any, and else leaves
    // it where it was.
    void BeforeShow();

    // The remembered place (the client area), if the user has moved or resized the editor.
    static std::optional<QRect> Remembered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the hidden editor's frame at `frame`, taking `margins` for its extents.
    void Put(const QRect& frame, const QMargins& margins);
    void MoveMainWindow(const QPoint& frameTopLeft, const QMargins& margins);
    // The free area of the screen under the frame's middle, else of the main window's.
    QRect ScreenArea(const QRect& frame) const;
    QMargins FrameMargins() const;  // the main window's frame round its client area
    void Remember();

    QWidget& main_;
    QWidget& editor_;
    bool shownBefore_ = false;
    bool placing_ = false;
    QRect placed_;  // the client area where the program put the editor last
    bool movedByUser_ = false;
};
