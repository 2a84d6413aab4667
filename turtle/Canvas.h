// Canvas: the raster surface the turtle draws on.
//
// It owns a 32-bit QImage the size of the drawing area and keeps the picture, so whoever shows
// it can repaint at any time. Drawing follows classic GDI semantics, reproduced pixel for pixel
// by our own integer rasterisers (only text goes through QPainter):
//  - the pen, brush and font settings persist between calls;
//  - LineTo draws from the current point to (x, y), the end pixel excluded, and moves the
//    current point there; a line passing exactly between two pixels takes the one with the
//    smaller minor coordinate;
//  - Rectangle(x1, y1, x2, y2) covers columns x1 … x2-1 and rows y1 … y2-1;
//  - Polygon fills first (left and top edges included), then outlines;
//  - Ellipse is inscribed in the box x1 … x2-1, y1 … y2-1;
//  - in not-xor mode every pixel an operation sets becomes NOT (pixel XOR colour), fill and
//    outline each applying it on their own, so drawing the same figure twice restores it.
// Line and box coordinates may lie anywhere; lines are clipped to the surface with exact
// integer arithmetic before they are stepped, so a far-away end point costs no more than a
// line across the surface, and the pixels on the surface are those of the whole line.
//
// Beside the pixels the canvas keeps a DrawingRecord of the same drawing as shapes, for vector
// export and printing: Rectangle, Polygon, Ellipse and TextOut record what they draw, a fill of
// the whole surface restarts it, and RecordLine takes the exact line of a LineTo from the caller
// that knows it (the turtle); LineTo itself only sets pixels.
#pragma once

#include "CanvasTypes.h"
#include "DrawingRecord.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <limits>

// The font face that draws a face named in the system's texts: "Arial" is drawn with
// Liberation Sans, which has Arial's metrics; other names stay as they are.
QString FontFaceFor(const QString& name);

enum class TPenMode { Copy, NotXor };
enum class TBrushStyle { Solid, Clear };

class Canvas {
public:
    // A white surface of the given size; pen black, copy mode, width 1, solid; brush white,
    // solid; font "Arial" 10 pt, black, regular.
    Canvas(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The picture (format RGB32, 0xffRRGGBB per pixel).
    const QImage& Image() const { return image_; }
    RgbColour Pixel(int x, int y) const;  // 0xRRGGBB; callers pass a point inside the surface

    // Pen.
    void SetPenColor(RgbColour c) { penColor_ = c; }
    RgbColour PenColor() const { return penColor_; }
    void SetPenMode(TPenMode m) { penMode_ = m; }
    TPenMode PenMode() const { return penMode_; }
    void SetPenWidth(int w) { penWidth_ = w; }  // only width 1 is drawn
    int PenWidth() const { return penWidth_; }
    void SetPenSolid() {}                       // the only pen style there is

    // Brush.
    void SetBrushColor(RgbColour c) { brushColor_ = c; }
    RgbColour BrushColor() const { return brushColor_; }
    void SetBrushStyle(TBrushStyle s) { brushStyle_ = s; }
    TBrushStyle BrushStyle() const { return brushStyle_; }

    // Font of TextOut. "Arial" is drawn with Liberation Sans (same metrics).
    void SetFontColor(RgbColour c) { fontColor_ = c; }
    void SetFontSize(int points) { fontSize_ = points; }
    void SetFontName(const QString& face) { fontName_ = face; }
    void SetFontBold(bool bold) { fontBold_ = bold; }

    // Drawing operations.
    // The current point and line ends take 64-bit coordinates so that a turtle far outside
    // the 32-bit range still draws the visible part of the true line (nothing wraps).
    // SetCurrentPoint only moves the current point; it draws nothing.
    void SetCurrentPoint(std::int64_t x, std::int64_t y) { curX_ = x; curY_ = y; }
    void LineTo(std::int64_t x, std::int64_t y)
    {
        // Inline, as the turtle draws one line per Move: a line of no length (the turtle's
        // sub-pixel steps) returns at once, one on the surface goes straight to the stepper.
        const std::int64_t x0 = curX_, y0 = curY_;
        curX_ = x;
        curY_ = y;
        if (x == x0 && y == y0)
            return;
        const auto w = static_cast<std::uint64_t>(width_), h = static_cast<std::uint64_t>(height_);
        if (static_cast<std::uint64_t>(x0) < w && static_cast<std::uint64_t>(x) < w &&
            static_cast<std::uint64_t>(y0) < h && static_cast<std::uint64_t>(y) < h)
            DrawInsideLine(static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x),
                           static_cast<int>(y));
        else
            LineFromOutside(x0, y0, x, y);
    }
    // The line a LineTo just drew, with the exact ends it was computed from (canvas pixels
    // with fractions; LineTo got them truncated), for the record: in the pen's colour, or as
    // something the record cannot describe when the pen is in not-xor mode.
    void RecordLine(double ax, double ay, double bx, double by)
    {
        DrawingRecord::Point* end = BeginRecordedLine(ax, ay);
        end->x = bx;
        end->y = by;
        record_.EndLine(end);
    }
    // The same in two halves (DrawingRecord::BeginLine): where the end of a line from (ax, ay)
    // goes; Record().EndLine keeps it.
    DrawingRecord::Point* BeginRecordedLine(double ax, double ay)
    {
        if (penMode_ == TPenMode::Copy) [[likely]]
            return record_.BeginLine(ax, ay, penColor_);
        record_.LeftOut();
        return record_.Scratch();
    }
    // A line `width` pixels wide with round ends, from (ax, ay) to (bx, by) in canvas pixels
    // with fractions (pixel (i, j) covers [i, i+1] × [j, j+1]): every pixel whose centre lies
    // within width/2 of the segment takes the pen's colour in the pen's mode, each pixel once.
    // The ends may lie anywhere (finite); the segment is clipped to the surface first, so the
    // cost is that of its visible part. A line of no length draws nothing (as a vector stroke
    // of no length shows nothing). It records itself (with its width) and keeps the current
    // point.
    void WideLine(double ax, double ay, double bx, double by, int width);
    std::int64_t CurrentX() const { return curX_; }
    std::int64_t CurrentY() const { return curY_; }
    // The box is normalised (corners in any order); an empty box draws nothing. The outline
    // (pen) and the interior (brush) each touch a pixel once.
    void Rectangle(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // Pixel (x, y) is filled when the point (x, y) lies inside (alternate rule), points on left
    // and top edges counting as inside; then the closed outline is drawn as lines, each without
    // its end pixel, so in not-xor two edges meeting at a sharp tip cancel there. The current
    // point is kept. Triangles (the sprite) have their own span filler; other polygons use
    // the general one with the same sampling.
    void Polygon(const TPoint* points, int count);
    // The outline follows the integer ellipse-in-a-rectangle walk, row by row so each pixel is
    // touched once; the brush fills what lies between the outline's inner ends on each row.
    // The box is normalised (a negative radius draws the positive one); an empty box draws
    // nothing. Circles with an even diameter, the only kind the turtle draws, cost only their
    // visible rows whatever the radius; other ellipses cost their height plus width.
    void Ellipse(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
    // The cell (advance width x ascent+descent) has its top-left corner at (x, y); a solid
    // brush fills it first. The text is drawn in the font colour without antialiasing; the
    // pen mode does not apply. The current point is kept.
    void TextOut(std::int32_t x, std::int32_t y, const QString& text);

    // The drawing as shapes (see DrawingRecord.h).
    DrawingRecord& Record() { return record_; }
    const DrawingRecord& Record() const { return record_; }

    // The part of the surface changed since the last call (empty when nothing changed).
    QRect TakeDirty();
    bool IsDirty() const { return dirtyX1_ <= dirtyX2_; }

    // A second account of changed pixels, for undoing an action: StartChanges begins it, and
    // Changes is the bounding rectangle of every pixel written since, whether or not the
    // display has taken it in the meantime.
    void StartChanges() { changes_ = {}; }
    QRect Changes() const;
    // Puts pixels (an image of the rectangle's size, taken from this canvas) back at the
    // rectangle's place, and marks them changed.
    void PutPixels(const QRect& at, const QImage& pixels);

private:
    // The pixels, ready to write. The pointer is kept: asking the image for it on every line
    // costs more than a short line itself. Only when someone holds a copy of the image (a
    // test's "before" picture) is it detached first, so the copy keeps its pixels.
    std::uint32_t* Bits()
    {
        if (!image_.isDetached()) [[unlikely]]
            bits_ = reinterpret_cast<std::uint32_t*>(image_.bits());
        return bits_;
    }

    // Lines: one whose ends both lie on the surface is stepped directly; any other is first
    // clipped exactly and then stepped over its visible part only.
    void DrawInsideLine(int x0, int y0, int x1, int y1);
    void DrawClippedLine(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
    void LineFromOutside(std::int64_t x0, std::int64_t y0, std::int64_t x, std::int64_t y);

    // Horizontal runs of pixels x1 … x2 (inclusive) in row y, clipped to the surface, with the
    // pen's or the brush's colour in the current mode.
    void PenSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    void BrushSpan(std::int64_t y, std::int64_t x1, std::int64_t x2);
    void Span(std::int64_t y, std::int64_t x1, std::int64_t x2, RgbColour color);
    void FillBox(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2, RgbColour color);

    void FillTriangle(const TPoint* points);
    void FillInsideTriangle(const TPoint (&v)[3]);  // sorted by y, all on the surface
    void FillPolygonAlternate(const TPoint* points, int count);

    // Records a shape drawn with the current pen and brush: in copy mode as it is, in
    // not-xor mode as something the record cannot describe.
    void RecordShape(DrawingRecord::Shape&& shape);

    // One row of an ellipse: the outline covers columns left+first … left+last and
    // right-last … right-first, the interior lies between them.
    void EllipseRow(std::int64_t y, std::int64_t left, std::int64_t right, std::int64_t first,
                    std::int64_t last);

    void ResetDirty()  // empty: the first MarkDirty sets all four bounds
    {
        dirtyX1_ = dirtyY1_ = std::numeric_limits<int>::max();
        dirtyX2_ = dirtyY2_ = std::numeric_limits<int>::min();
    }
    void MarkDirty(int x1, int y1, int x2, int y2)  // inclusive, already inside the surface
    {
        if (x1 < dirtyX1_) dirtyX1_ = x1;
        if (y1 < dirtyY1_) dirtyY1_ = y1;
        if (x2 > dirtyX2_) dirtyX2_ = x2;
        if (y2 > dirtyY2_) dirtyY2_ = y2;
    }

    int width_;
    int height_;
    QImage image_;
    std::uint32_t* bits_ = nullptr;  // image_'s pixels (see Bits)
    std::ptrdiff_t stride_;          // pixels per image row

    RgbColour penColor_ = clBlack;
    TPenMode penMode_ = TPenMode::Copy;
    int penWidth_ = 1;
    RgbColour brushColor_ = clWhite;
    TBrushStyle brushStyle_ = TBrushStyle::Solid;
    RgbColour fontColor_ = clBlack;
    int fontSize_ = 10;
    QString fontName_ = QStringLiteral("Arial");
    bool fontBold_ = false;

    std::int64_t curX_ = 0;
    std::int64_t curY_ = 0;

    DrawingRecord record_;

    QRect changes_;  // what TakeDirty handed out since StartChanges
    int dirtyX1_;
    int dirtyY1_;
    int dirtyX2_;
    int dirtyY2_;
};
