// DrawingPainter: the canvas's drawing painted onto any QPainter (a printer's page, a PDF),
// scaled to fit a target rectangle, centred, its aspect kept.
//
// From the drawing record when it is complete, so that lines stay sharp at the printer's
// resolution: the same shapes as the SVG export (DrawingShapes.h), lines one canvas pixel
// wide scaled with the picture; otherwise (a drawing too detailed for the record) from the
// canvas's pixels, scaled without smoothing.
#pragma once

#include <QRectF>

class Canvas;
class QPainter;

void PaintDrawing(QPainter& painter, const Canvas& canvas, const QRectF& target);
