// SvgPaths: the stroked paths of a document from the canvas's SVG writer as a list of segments,
// each with its stroke colour, so that tests can compare two documents' geometry (the same
// segments in the same order, however they are split into paths) and check each colour.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <vector>

struct SvgSegment {
    QString colour;  // "#rrggbb"
    double x0, y0, x1, y1;
    bool SameEnds(const SvgSegment& other) const
    {
        return x0 == other.x0 && y0 == other.y0 && x1 == other.x1 && y1 == other.y1;
    }
};

struct SvgStrokes {
    bool wellFormed = false;
    int paths = 0;  // stroked path elements
    std::vector<SvgSegment> segments;
};

// Reads "M x y L x y x y … M …" of every path element whose stroke is not "none".
inline SvgStrokes StrokedSegments(const QByteArray& svg)
{
    SvgStrokes out;
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"path")
            continue;
        const QString stroke = xml.attributes().value(QStringLiteral("stroke")).toString();
        if (stroke == u"none")
            continue;
        ++out.paths;
        QString d = xml.attributes().value(QStringLiteral("d")).toString();
        d.replace(u'M', QStringLiteral(" M ")).replace(u'L', QStringLiteral(" L "));
        const QStringList words = d.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        double x = 0, y = 0;
        bool moving = false;
        for (qsizetype i = 0; i < words.size();) {
            if (words[i] == u"M" || words[i] == u"L") {
                moving = words[i] == u"M";
                ++i;
                continue;
            }
            if (i + 1 >= words.size())
                return out;  // a lone number: not well formed
            const double nx = words[i].toDouble(), ny = words[i + 1].toDouble();
            i += 2;
            if (!moving)
                out.segments.push_back({stroke, x, y, nx, ny});
            x = nx;
            y = ny;
            moving = false;
        }
    }
    out.wellFormed = !xml.hasError();
    return out;
}
