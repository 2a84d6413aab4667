#include "PaintBox.h"

#include "Canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <cmath>

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Every pixel comes from the canvas: Qt need not clear the area before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::SetCanvas(const Canvas* canvas, double scale)
{
    canvas_ = canvas;
    scale_ = scale;
    update();
}

void TPaintBox::SetZoom(double zoom)
{
    zoom_ = zoom > 0 ? zoom : 1;
    update();
}

int TPaintBox::CanvasPixelOf(double layoutCoordinate) const
{
    // The pixel under the pointer; positions can be fractional on scaled screens. The small
    // allowance keeps a position computed as pixel / scale on its pixel despite rounding.
    return static_cast<int>(std::floor(layoutCoordinate * Ratio() + 1e-6));
}

QRect TPaintBox::LayoutRectOf(const QRect& canvasRect) const
{
    const double ratio = Ratio();
    if (ratio == 1)
        return canvasRect;
    const int left = static_cast<int>(std::floor(canvasRect.left() / ratio));
    const int top = static_cast<int>(std::floor(canvasRect.top() / ratio));
    const int right = static_cast<int>(std::ceil((canvasRect.right() + 1) / ratio));
    const int bottom = static_cast<int>(std::ceil((canvasRect.bottom() + 1) / ratio));
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QPointF TPaintBox::LayoutPointOf(int canvasX, int canvasY) const
{
    return QPointF((canvasX + 0.5) / Ratio(), (canvasY + 0.5) / Ratio());
}

void TPaintBox::SetMarker(const QPolygon& triangle, const QColor& pen)
{
    if (triangle == marker_ && pen == markerPen_)
        return;
    const QRect before = marker_.boundingRect();
    marker_ = triangle;
    markerPen_ = pen;
    for (const QRect& r : {before, marker_.boundingRect()})
        if (!r.isEmpty())
            update(LayoutRectOf(r.adjusted(-1, -1, 1, 1)));
}

void TPaintBox::SetHighlight(std::vector<QLine> lines)
{
    if (lines.empty() && highlight_.empty())
        return;
    highlight_ = std::move(lines);
    update();
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    PaintCanvas(event);
    if (!highlight_.empty()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(1 / Ratio(), 1 / Ratio());
        painter.translate(0.5, 0.5);  // through the pixels' centres
        painter.setPen(QPen(QColor(255, 111, 0, 200), 3 * scale_, Qt::SolidLine, Qt::RoundCap));
        painter.drawLines(highlight_.data(), static_cast<int>(highlight_.size()));
    }
    if (marker_.isEmpty())
        return;
    QPainter painter(this);
    painter.scale(1 / Ratio(), 1 / Ratio());
    painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    painter.setPen(QPen(markerPen_, 0));
    painter.setBrush(QColor(255, 0, 0));
    painter.drawPolygon(marker_);
}

void TPaintBox::PaintCanvas(QPaintEvent* event)
{
    QPainter painter(this);
    if (!canvas_) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    const QImage& image = canvas_->Image();
    const double ratio = Ratio();
    if (ratio == 1) {
        for (const QRect& r : event->region()) {
            painter.drawImage(r.topLeft(), image, r);
            // A canvas smaller than the widget leaves the rest white.
            const QRegion outside = QRegion(r) - QRegion(image.rect());
            for (const QRect& o : outside)
                painter.fillRect(o, Qt::white);
        }
        return;
    }
    // Each rectangle widened to whole canvas pixels, which are drawn one to one onto the
    // device's pixels (the painter maps layout pixels to scale_ device pixels). Reduced, they are
    // averaged, so that a line one pixel wide stays visible.
    if (zoom_ < 1)
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const QRect& r : event->region()) {
        const QRect pixels(QPoint(static_cast<int>(std::floor(r.left() * ratio)),
                                  static_cast<int>(std::floor(r.top() * ratio))),
                           QPoint(static_cast<int>(std::ceil((r.right() + 1) * ratio)) - 1,
                                  static_cast<int>(std::ceil((r.bottom() + 1) * ratio)) - 1));
        const QRectF target(pixels.left() / ratio, pixels.top() / ratio, pixels.width() / ratio,
                            pixels.height() / ratio);
        painter.fillRect(target, Qt::white);
        painter.drawImage(target, image, QRectF(pixels));
    }
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), CanvasPixelOf(event->position().x()),
                    CanvasPixelOf(event->position().y()));
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->modifiers(), CanvasPixelOf(event->position().x()), CanvasPixelOf(event->position().y()));
}
