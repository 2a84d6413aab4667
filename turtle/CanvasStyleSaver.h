// CanvasStyleSaver: puts the canvas's pen and brush back as they were when the scope began.
//
// The turtle borrows the canvas's pen and brush for its sprite, fills and circles; whatever it
// sets, the canvas leaves the command with the pen (colour, mode, width) and the brush (colour,
// style) it came in with, on every way out of the scope.
#pragma once

#include "Canvas.h"

class CanvasStyleSaver {
public:
    explicit CanvasStyleSaver(Canvas& canvas)
        : canvas_(canvas),
          penColor_(canvas.PenColor()),
          penMode_(canvas.PenMode()),
          penWidth_(canvas.PenWidth()),
          brushColor_(canvas.BrushColor()),
          brushStyle_(canvas.BrushStyle())
    {
    }
    ~CanvasStyleSaver()
    {
        canvas_.SetPenColor(penColor_);
        canvas_.SetPenMode(penMode_);
        canvas_.SetPenWidth(penWidth_);
        canvas_.SetBrushColor(brushColor_);
        canvas_.SetBrushStyle(brushStyle_);
    }
    CanvasStyleSaver(const CanvasStyleSaver&) = delete;
    CanvasStyleSaver& operator=(const CanvasStyleSaver&) = delete;

private:
    Canvas& canvas_;
    RgbColour penColor_;
    TPenMode penMode_;
    int penWidth_;
    RgbColour brushColor_;
    TBrushStyle brushStyle_;
};
