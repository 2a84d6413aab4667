// PaintBox: the drawing area of the workbench window.
//
// It shows the turtle's Canvas, which keeps the picture, so whatever part of the area the
// system asks for (after the window was covered, or for a grab of the window) is painted
// from the canvas again. It takes no focus, so pressing in it does not end editing in a
// field. Mouse presses and moves are handed to the window as canvas pixels; while a button
// pressed in the area is held, moves outside it are reported too, with coordinates beyond
// its edges.
//
// The canvas may have more pixels than the area has pixels of the layout (scale device pixels
// each, on a screen with a device pixel ratio above 1): it is then shown pixel for pixel on
// the device, and pointer positions are converted to the canvas pixel under them. On a screen
// too small for the window the area is shown reduced (a zoom below 1): the canvas keeps its
// pixels, is drawn smoothly scaled down, and pointer positions are converted the same way.
#pragma once

#include <QColor>
#include <QImage>
#include <QLine>
#include <QPolygon>
#include <QWidget>

#include <functional>
#include <vector>

class Canvas;

class TPaintBox : public QWidget {
    Q_OBJECT

public:
    explicit TPaintBox(QWidget* parent = nullptr);

    // The canvas to show (not owned) with its pixels per pixel of the layout; without one the
    // area is white.
    void SetCanvas(const Canvas* canvas, double scale = 1);
    // The area's size on the screen against its layout size (1: as laid out).
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }

    // The part of the area (in layout pixels) that shows a rectangle of canvas pixels.
    QRect LayoutRectOf(const QRect& canvasRect) const;
    // A point of the area (in layout pixels) at the centre of a canvas pixel: where a pointer
    // must be to press that pixel.
    QPointF LayoutPointOf(int canvasX, int canvasY) const;

    // A turtle shown over the drawing without touching the canvas (a paused program run shows
    // the turtle even where "Turtle zeigen" is off): the sprite's triangle in canvas pixels,
    // drawn as the sprite is (not-xor, a red fill, the pen's colour at the edge). An empty
    // polygon takes it away.
    void SetMarker(const QPolygon& triangle, const QColor& pen);
    const QPolygon& Marker() const { return marker_; }
    // Strokes shown highlighted over the drawing (the call a learner points at in the call
    // tree), in canvas pixels; the canvas is not touched. Empty: none.
    void SetHighlight(std::vector<QLine> lines);
    const std::vector<QLine>& Highlight() const { return highlight_; }

    // A picture shown in place of the canvas's (the drawing coloured by depth), of the canvas's
    // size; the canvas is not touched. A null image shows the canvas again.
    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    // A legend in the area's top left corner, in the palette's colours (so it reads on light
    // and dark palettes): a title, then one row per entry with its colour's swatch. An empty
    // title takes it away.
    struct LegendRow {
        QString text;
        QColor colour;
    };
    void SetLegend(const QString& title, std::vector<LegendRow> rows);
    const QString& LegendTitle() const { return legendTitle_; }
    const std::vector<LegendRow>& LegendRows() const { return legendRows_; }
    // The part of the area (layout pixels) the legend covers; empty without one.
    QRect LegendRect() const;
    QRect LegendTitleRect() const;

    // Called for a press of any button (a double click counts as a press) and for every move.
    std::function<void(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)> OnMouseDown;
    std::function<void(Qt::KeyboardModifiers shift, int x, int y)> OnMouseMove;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    int CanvasPixelOf(double layoutCoordinate) const;
    // Canvas pixels per pixel of the area as shown.
    double Ratio() const { return scale_ / zoom_; }
    void PaintCanvas(QPaintEvent* event);
    void PaintLegend();

    const Canvas* canvas_ = nullptr;
    double scale_ = 1;
    double zoom_ = 1;
    QPolygon marker_;
    std::vector<QLine> highlight_;
    QColor markerPen_;
    QImage picture_;
    QString legendTitle_;
    std::vector<LegendRow> legendRows_;
};
