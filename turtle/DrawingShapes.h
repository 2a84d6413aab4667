// DrawingShapes: a canvas's drawing record as the shapes a vector output draws, shared by the
// SVG writer and the print painter so that both show the same thing.
//
// Coordinates are those of the canvas's surface as a vector picture: canvas pixel (i, j)
// covers [i, i+1] × [j, j+1], so a line through pixel centres lies at +0.5. The record's
// points and corners name pixels, and are shifted by half a pixel; a stroke of width 1 then
// covers the pixels the canvas set. Everything is clipped to a box reaching ClipMargin beyond
// the surface on every side, in long double, so that a turtle far away (a Move of 1e300)
// gives numbers of the canvas's size and never an unbounded or non-finite one.
#pragma once

#include "DrawingRecord.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstddef>
#include <functional>
#include <optional>

class DrawingShapeSink {
public:
    virtual ~DrawingShapeSink() = default;
    virtual void Background(RgbColour color, const QRectF& surface) = 0;
    // Open subpaths stroked `width` pixels wide with round joins, handed over point by point
    // (a polyline of a million points needs no copy): BeginStroke, then MoveTo to start each
    // subpath and LineTo for its further points, then EndStroke. Width 1 has flat ends (the
    // canvas leaves out a thin line's end pixel); a wider stroke has round ends, as the canvas
    // draws it.
    virtual void BeginStroke(RgbColour color, int width) = 0;
    virtual void MoveTo(const QPointF& p) = 0;
    virtual void LineTo(const QPointF& p) = 0;
    virtual void EndStroke() = 0;
    // Closed subpaths filled by the even-odd rule, without an outline.
    virtual void Fill(const QPainterPath& path, RgbColour color) = 0;
    // An ellipse whose outline's centre line has this centre and these radii.
    virtual void Ellipse(const QPointF& centre, double rx, double ry, std::optional<RgbColour> fill, RgbColour stroke) = 0;
    // A text shape of the record, as it is (its cell's top-left corner at (x1, y1)).
    virtual void Text(const DrawingRecord::Shape& text) = 0;
};

// The clip box's margin: any part of a shape farther than this outside the surface is left out.
double ClipMargin(int width, int height);

// Another colour for some of the turtle's lines: given the record index of a segment's end point
// (the segment runs from the point before it), the colour to stroke that segment in, or nothing
// for the polyline's own. Strokes whose colour changes part-way are handed over as several
// strokes, each segment with exactly the ends it has without the override.
using SegmentColour = std::function<std::optional<RgbColour>(std::size_t point)>;

// Hands the drawing of a width × height canvas with this record to the sink, in drawing order,
// the turtle's lines recoloured by `recolour` where one is given.
void WalkDrawing(const DrawingRecord& record, int width, int height, DrawingShapeSink& sink,
                 const SegmentColour& recolour = {});
