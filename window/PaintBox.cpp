#include "PaintBox.h"

#include "Canvas.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <utility>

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

void TPaintBox::SetPicture(QImage picture)
{
    if (picture.isNull() && picture_.isNull())
        return;
    picture_ = std::move(picture);
    update();
}

void TPaintBox::SetLegend(const QString& title, std::vector<LegendRow> rows)
{
    const QRect before = LegendRect();
    legendTitle_ = title;
    legendRows_ = std::move(rows);
    update(before);
    update(LegendRect());
}

QRect TPaintBox::LegendTitleRect() const
{
    // The title wraps within the drawing area (a reason why nothing is coloured may be long).
    const QFontMetrics metrics(font());
    const int widest = std::max(40, width() - 24);
    return metrics.boundingRect(QRect(0, 0, widest, 10000), Qt::TextWordWrap, legendTitle_);
}

QRect TPaintBox::LegendRect() const
{
    if (legendTitle_.isEmpty())
        return {};
    const QFontMetrics metrics(font());
    const QRect title = LegendTitleRect();
    int width = title.width();
    for (const LegendRow& row : legendRows_)
        width = std::max(width, metrics.height() + 6 + metrics.horizontalAdvance(row.text));
    const int rows = static_cast<int>(legendRows_.size());
    return QRect(6, 6, width + 12, title.height() + rows * metrics.height() + 10);
}

void TPaintBox::PaintLegend()
{
    const QRect box = LegendRect();
    if (box.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.setBrush(palette().color(QPalette::Window));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const QFontMetrics metrics(font());
    const int line = metrics.height();
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(Qt::NoBrush);  // the swatches keep their colour inside their frame
    QPoint at = box.topLeft() + QPoint(6, 5);
    const QRect title = LegendTitleRect();
    painter.drawText(QRect(at, QSize(box.width() - 12, title.height())), Qt::AlignLeft | Qt::TextWordWrap, legendTitle_);
    at.ry() += title.height() - line;
    for (const LegendRow& row : legendRows_) {
        at.ry() += line;
        const QRect swatch(at.x(), at.y() + 2, line - 4, line - 4);
        painter.fillRect(swatch, row.colour);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.drawText(QRect(at + QPoint(line + 2, 0), QSize(box.width() - line - 14, line)),
                         Qt::AlignLeft | Qt::AlignVCenter, row.text);
    }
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
    PaintLegend();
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
    // The picture coloured by depth, where one is shown, has the canvas's size and stands in
    // for it pixel for pixel.
    const QImage& image = picture_.isNull() ? canvas_->Image() : picture_;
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
