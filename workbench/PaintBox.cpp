#include "PaintBox.h"

#include "Canvas.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

// The pixel under the pointer; positions can be fractional on scaled screens.
int PixelOf(double coordinate)
{
    return static_cast<int>(std::floor(coordinate));
}

}  // namespace

TPaintBox::TPaintBox(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    // Every pixel comes from the canvas: Qt need not clear the area before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::SetCanvas(const Canvas* canvas)
{
    canvas_ = canvas;
    update();
}

void TPaintBox::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    if (!canvas_) {
        painter.fillRect(event->rect(), Qt::white);
        return;
    }
    const QImage& image = canvas_->Image();
    for (const QRect& r : event->region()) {
        painter.drawImage(r.topLeft(), image, r);
        // A canvas smaller than the widget leaves the rest white.
        const QRegion outside = QRegion(r) - QRegion(image.rect());
        for (const QRect& o : outside)
            painter.fillRect(o, Qt::white);
    }
}

void TPaintBox::mousePressEvent(QMouseEvent* event)
{
    if (OnMouseDown)
        OnMouseDown(event->button(), event->modifiers(), PixelOf(event->position().x()),
                    PixelOf(event->position().y()));
}

void TPaintBox::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove)
        OnMouseMove(event->modifiers(), PixelOf(event->position().x()), PixelOf(event->position().y()));
}
