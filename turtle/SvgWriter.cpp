// SvgWriter: the XML is written directly (see the header).
#include "SvgWriter.h"

#include "Canvas.h"
#include "DrawingShapes.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// A coordinate in hundredths of a pixel; every value handed over is clipped to the canvas's
// clip box, so it fits easily.
std::int64_t Hundredths(double v)
{
    return std::llround(v * 100);
}

void AppendHundredths(QByteArray& out, std::int64_t h)
{
    if (h < 0) {
        out += '-';
        h = -h;
    }
    out += QByteArray::number(h / 100);
    const int frac = static_cast<int>(h % 100);
    if (frac != 0) {
        out += '.';
        out += static_cast<char>('0' + frac / 10);
        if (frac % 10 != 0)
            out += static_cast<char>('0' + frac % 10);
    }
}

void AppendNumber(QByteArray& out, double v)
{
    AppendHundredths(out, Hundredths(v));
}

void AppendColor(QByteArray& out, RgbColour c)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '#';
    for (int shift = 20; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
}

// Text content and attribute values: the five special characters as references, characters
// XML does not allow (most controls, lone surrogates, U+FFFE/U+FFFF) as U+FFFD.
void AppendEscaped(QByteArray& out, const QString& text)
{
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++i];
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed = (u >= 0x20 || u == 0x9 || u == 0xA || u == 0xD) && !c.isSurrogate() && u != 0xFFFE &&
                             u != 0xFFFF;
        switch (u) {
        case u'&': clean += u"&amp;"; break;
        case u'<': clean += u"&lt;"; break;
        case u'>': clean += u"&gt;"; break;
        case u'"': clean += u"&quot;"; break;
        case u'\'': clean += u"&apos;"; break;
        default: clean += allowed ? c : QChar(0xFFFD);
        }
    }
    out += clean.toUtf8();
}

class SvgSink final : public DrawingShapeSink {
public:
    explicit SvgSink(QByteArray& out) : out_(out) {}

    void Background(RgbColour color, const QRectF& surface) override
    {
        out_ += "<rect width=\"";
        AppendNumber(out_, surface.width());
        out_ += "\" height=\"";
        AppendNumber(out_, surface.height());
        out_ += "\" fill=\"";
        AppendColor(out_, color);
        out_ += "\"/>\n";
    }

    // "M x y L x y x y …" per subpath; a point equal (in hundredths) to the one before it is
    // left out, and so is a subpath that never leaves its first point, and a path that has
    // nothing left.
    void BeginStroke(RgbColour color, int width) override
    {
        strokeStart_ = out_.size();
        out_ += "<path stroke=\"";
        AppendColor(out_, color);
        if (width > 1) {
            out_ += "\" stroke-width=\"";
            AppendNumber(out_, width);
            out_ += "\" stroke-linecap=\"round";
        }
        out_ += "\" d=\"";
        strokeDrawn_ = false;
    }

    void MoveTo(const QPointF& p) override
    {
        lastX_ = moveX_ = Hundredths(p.x());
        lastY_ = moveY_ = Hundredths(p.y());
        movePending_ = true;
        lineOpen_ = false;
    }

    void LineTo(const QPointF& p) override
    {
        const std::int64_t x = Hundredths(p.x()), y = Hundredths(p.y());
        if (x == lastX_ && y == lastY_)
            return;
        if (movePending_) {
            out_ += 'M';
            AppendHundredths(out_, moveX_);
            out_ += ' ';
            AppendHundredths(out_, moveY_);
            movePending_ = false;
        }
        out_ += lineOpen_ ? ' ' : 'L';
        lineOpen_ = true;
        AppendHundredths(out_, x);
        out_ += ' ';
        AppendHundredths(out_, y);
        lastX_ = x;
        lastY_ = y;
        strokeDrawn_ = true;
    }

    void EndStroke() override
    {
        if (strokeDrawn_)
            out_ += "\"/>\n";
        else
            out_.truncate(strokeStart_);
    }

    void Fill(const QPainterPath& path, RgbColour color) override
    {
        strokeStart_ = out_.size();
        out_ += "<path stroke=\"none\" fill=\"";
        AppendColor(out_, color);
        out_ += "\" fill-rule=\"evenodd\" d=\"";
        strokeDrawn_ = false;
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element e = path.elementAt(i);
            if (e.isMoveTo())
                MoveTo(e);
            else
                LineTo(e);
        }
        if (!strokeDrawn_) {
            out_.truncate(strokeStart_);
            return;
        }
        out_ += "Z\"/>\n";
    }

    void Ellipse(const QPointF& centre, double rx, double ry, std::optional<RgbColour> fill, RgbColour stroke) override
    {
        out_ += "<ellipse cx=\"";
        AppendNumber(out_, centre.x());
        out_ += "\" cy=\"";
        AppendNumber(out_, centre.y());
        out_ += "\" rx=\"";
        AppendNumber(out_, rx);
        out_ += "\" ry=\"";
        AppendNumber(out_, ry);
        out_ += "\" stroke=\"";
        AppendColor(out_, stroke);
        if (fill) {
            out_ += "\" fill=\"";
            AppendColor(out_, *fill);
        }
        out_ += "\"/>\n";
    }

    void Text(const DrawingRecord::Shape& text) override
    {
        if (text.filled) {
            out_ += "<rect x=\"";
            AppendNumber(out_, text.x1);
            out_ += "\" y=\"";
            AppendNumber(out_, text.y1);
            out_ += "\" width=\"";
            AppendNumber(out_, double(text.x2) - text.x1);
            out_ += "\" height=\"";
            AppendNumber(out_, double(text.y2) - text.y1);
            out_ += "\" stroke=\"none\" fill=\"";
            AppendColor(out_, text.brush);
            out_ += "\"/>\n";
        }
        out_ += "<text x=\"";
        AppendNumber(out_, text.x1);
        out_ += "\" y=\"";
        AppendNumber(out_, double(text.y1) + text.ascent);
        out_ += "\" font-family=\"";
        QString family = text.fontFace;
        if (text.fontName.compare(text.fontFace, Qt::CaseInsensitive) != 0 && !text.fontName.isEmpty())
            family += QStringLiteral(", ") + text.fontName;
        family += QStringLiteral(", sans-serif");
        AppendEscaped(out_, family);
        out_ += "\" font-size=\"";
        out_ += QByteArray::number(text.pixelSize);
        out_ += '"';
        if (text.bold)
            out_ += " font-weight=\"bold\"";
        out_ += " stroke=\"none\" fill=\"";
        AppendColor(out_, text.pen);
        out_ += "\" xml:space=\"preserve\">";
        // Each character where the canvas put it, so that the text keeps its width: the canvas
        // draws with hinted advances, wider than the face's own at small sizes. (One tspan per
        // character, as some renderers ignore a list of x positions on the text element.)
        std::size_t k = 0;
        for (qsizetype i = 0; i < text.text.size(); ++i, ++k) {
            const qsizetype length =
                text.text[i].isHighSurrogate() && i + 1 < text.text.size() && text.text[i + 1].isLowSurrogate() ? 2 : 1;
            out_ += "<tspan x=\"";
            AppendNumber(out_, text.x1 + (k < text.offsets.size() ? double(text.offsets[k]) : 0.0));
            out_ += "\">";
            AppendEscaped(out_, text.text.mid(i, length));
            out_ += "</tspan>";
            i += length - 1;
        }
        out_ += "</text>\n";
    }

private:
    QByteArray& out_;
    // The path being written: where its element began, whether it drew anything, the last
    // point written and the move-to not written yet (all in hundredths of a pixel).
    qsizetype strokeStart_ = 0;
    bool strokeDrawn_ = false;
    std::int64_t lastX_ = 0, lastY_ = 0, moveX_ = 0, moveY_ = 0;
    bool movePending_ = false;
    bool lineOpen_ = false;
};

}  // namespace

QByteArray WriteSvg(const Canvas& canvas, const SegmentColour& recolour)
{
    const DrawingRecord& record = canvas.Record();
    if (!record.Complete())
        return {};
    QByteArray out;
    out.reserve(4096 + static_cast<qsizetype>(record.PointCount()) * 14);
    const QByteArray w = QByteArray::number(canvas.Width()), h = QByteArray::number(canvas.Height());
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + w + "\" height=\"" + h +
           "\" viewBox=\"0 0 " + w + ' ' + h +
           "\" fill=\"none\" stroke-width=\"1\" stroke-linejoin=\"round\">\n";
    SvgSink sink(out);
    WalkDrawing(record, canvas.Width(), canvas.Height(), sink, recolour);
    out += "</svg>\n";
    return out;
}
