// Placeholder; the rasterisers replace it.
#include "Canvas.h"

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), image_(width, height, QImage::Format_RGB32)
{
    image_.fill(0xFFFFFFFFu);
    dirtyX1_ = dirtyY1_ = 1;
    dirtyX2_ = dirtyY2_ = 0;
}
TColor Canvas::Pixel(int x, int y) const { return image_.pixel(x, y) & 0xFFFFFF; }
void Canvas::LineTo(std::int64_t x, std::int64_t y) { curX_ = x; curY_ = y; }
void Canvas::Rectangle(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Canvas::Polygon(const TPoint*, int) {}
void Canvas::Ellipse(std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
void Canvas::TextOut(std::int32_t, std::int32_t, const QString&) {}
QRect Canvas::TakeDirty() { return {}; }
