// DrawingPainter: vector shapes or pixels onto a QPainter (see the header).
#include "DrawingPainter.h"

#include "Canvas.h"
#include "DrawingShapes.h"

#include <QFont>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Paints what it is handed in canvas pixel coordinates; PaintDrawing sets the scale and position
// on the painter beforehand. A stroke is collected from BeginStroke to EndStroke and painted once,
// while the other calls paint straight away. Ellipse and Text leave their pen, brush and font set
// on the painter, so the caller has to save and restore it.
class PainterSink final : public DrawingShapeSink {
public:
    explicit PainterSink(QPainter& painter) : painter_(painter) {}

    void Background(RgbColour color, const QRectF& surface) override
    {
        painter_.fillRect(surface, ToQColor(color));
    }

    void BeginStroke(RgbColour color, int width) override
    {
        path_ = QPainterPath();
        color_ = color;
        width_ = width;
    }
    void MoveTo(const QPointF& p) override { path_.moveTo(p); }
    void LineTo(const QPointF& p) override { path_.lineTo(p); }
    void EndStroke() override
    {
        // Stroking the path as a whole gives neighbouring segments round joins.
        painter_.strokePath(path_, Pen(color_, width_));
        path_ = QPainterPath();
    }

    void Fill(const QPainterPath& path, RgbColour color) override
    {
        painter_.fillPath(path, ToQColor(color));
    }

    void Ellipse(const QPointF& centre, double rx, double ry, std::optional<RgbColour> fill, RgbColour stroke) override
    {
        painter_.setPen(Pen(stroke));
        painter_.setBrush(fill ? QBrush(ToQColor(*fill)) : QBrush(Qt::NoBrush));
        painter_.drawEllipse(centre, rx, ry);
    }

    void Text(const DrawingRecord::Shape& text) override
    {
        const QRectF cell(text.x1, text.y1, double(text.x2) - text.x1, double(text.y2) - text.y1);
        if (text.filled)
            painter_.fillRect(cell, ToQColor(text.brush));
        QFont font(text.fontFace);
        // QFont takes only pixel sizes above zero, so a shape's default of 0 becomes 1.
        font.setPixelSize(std::max(1, text.pixelSize));
        font.setBold(text.bold);
        font.setHintingPreference(QFont::PreferNoHinting);  // shapes as designed at any scale
        painter_.setFont(font);
        painter_.setPen(ToQColor(text.pen));
        // Each character where the canvas put it (see DrawingRecord::Shape::offsets).
        const double baseline = double(text.y1) + text.ascent;
        // k counts characters and i counts UTF-16 units: for a letter, a surrogate pair and a
        // letter, i goes 0, 1, 3 and k goes 0, 1, 2. A character without an offset lands on the
        // cell's left edge.
        std::size_t k = 0;
        for (qsizetype i = 0; i < text.text.size(); ++i, ++k) {
            const qsizetype length =
                text.text[i].isHighSurrogate() && i + 1 < text.text.size() && text.text[i + 1].isLowSurrogate() ? 2 : 1;
            const double x = text.x1 + (k < text.offsets.size() ? double(text.offsets[k]) : 0.0);
            painter_.drawText(QPointF(x, baseline), text.text.mid(i, length));
            i += length - 1;
        }
    }

private:
    static QPen Pen(RgbColour color, int width = 1)
    {
        QPen pen(ToQColor(color), width);  // canvas pixels, scaled with the picture
        // The canvas leaves out a thin line's end pixel; a wide one has round ends.
        pen.setCapStyle(width > 1 ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::RoundJoin);
        return pen;
    }

    QPainter& painter_;
    QPainterPath path_;  // the stroke being handed over
    RgbColour color_ = clBlack;
    int width_ = 1;
};

}  // namespace

void PaintDrawing(QPainter& painter, const Canvas& canvas, const QRectF& target)
{
    const int w = canvas.Width(), h = canvas.Height();
    // Asking for "not above zero" turns away a NaN size as well as an empty target.
    if (w <= 0 || h <= 0 || !(target.width() > 0) || !(target.height() > 0))
        return;
    // The smaller ratio makes both sides fit: a 400 by 300 canvas in a 1000 by 600 target gives
    // 2.5 and 2, so the scale is 2 and margins of 100 remain left and right.
    const double scale = std::min(target.width() / w, target.height() / h);
    const QRectF placed(target.center().x() - w * scale / 2, target.center().y() - h * scale / 2, w * scale,
                        h * scale);
    painter.save();
    // Set before the transform, because placed is in the target's coordinates; intersecting keeps
    // a clip the caller already had.
    painter.setClipRect(placed, Qt::IntersectClip);
    if (canvas.Record().Complete()) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.translate(placed.topLeft());
        painter.scale(scale, scale);
        PainterSink sink(painter);
        WalkDrawing(canvas.Record(), w, h, sink);
    } else {
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(placed, canvas.Image());
    }
    painter.restore();
}
