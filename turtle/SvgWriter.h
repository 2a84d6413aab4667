// SvgWriter: the canvas's drawing as an SVG document, written from its drawing record.
//
// The picture is the canvas's surface in its pixels (viewBox 0 0 W H, width and height W and
// H): the background as a rectangle, then every shape in drawing order (DrawingShapes.h):
// polylines as paths stroked 1 pixel wide through the pixel centres, polygons and rectangles
// as paths, ellipses as ellipses, texts as text elements at their baseline in the face that
// drew them ("Liberation Sans, Arial, sans-serif" for the canvas's Arial). Numbers carry at
// most two decimals (a hundredth of a pixel), and points that round to the one before them are
// left out, which keeps a drawing of many small steps compact.
//
// Only a complete record describes the canvas (DrawingRecord::Complete); for an incomplete
// one, WriteSvg returns an empty array, and callers say that the drawing is too detailed.
#pragma once

#include "DrawingShapes.h"

#include <QByteArray>

class Canvas;

// `recolour` gives some of the turtle's line segments another stroke colour (see
// SegmentColour); the geometry is that of the plain document.
QByteArray WriteSvg(const Canvas& canvas, const SegmentColour& recolour = {});
