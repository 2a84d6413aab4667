// ScreenFit: how the workbench window fits a screen whose free area is smaller than the window.
//
// The window's layout has a fixed size (the panel on the left, the drawing area beside it). Where
// the screen leaves room for it and its frame, nothing changes. Where it does not (a netbook's
// 1024 × 600, a laptop's 1366 × 768 at 150 %), the window takes the room there is: the panel
// keeps its size and scrolls where it is taller than the window, and the drawing area is shown
// reduced, by a whole percentage, so that it fits beside it. Only the view is reduced: the canvas
// keeps its pixels, and pointer positions are converted back to canvas pixels.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QString>

struct ScreenFit {
    int percent = 100;          // the drawing area's size, in per cent of its own
    QSize client;               // the window's client area
    QSize drawing;              // the drawing area as shown
    int panelWidth = 0;         // the panel's column, its scroll bar included
    bool panelScrolls = false;  // the panel is taller than the window

    double Zoom() const { return percent / 100.0; }
    bool Reduced() const { return percent < 100 || panelScrolls; }
    bool operator==(const ScreenFit&) const = default;

    // The layout's own sizes.
    static constexpr int kPanelWidth = 241;
    static constexpr int kDrawingWidth = 801;
    static constexpr int kDrawingHeight = 701;
    static constexpr int kClientWidth = kPanelWidth + kDrawingWidth;
    static constexpr int kClientHeight = kDrawingHeight;
    // Below this the drawing area would be too small to use; the window then stays larger than
    // the screen.
    static constexpr int kMinPercent = 40;

    // The fit for a screen's free area `available`, the frame the window manager puts round the
    // window (empty where not known yet) and the width of a vertical scroll bar.
    static ScreenFit For(const QRect& available, const QMargins& frame, int scrollBarWidth);

    // What the window's title adds while the drawing area is reduced (empty otherwise).
    QString TitleNote() const;
};
