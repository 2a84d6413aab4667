// CallTree: the record of a run's calls as files for worksheets (JSON, SVG) and the question a
// learner asks of the picture: which call drew this pixel? Also the drawing coloured by the
// depth of the calls that drew it, as a picture and as a vector file.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

class CallRecord;
class Canvas;

// The tree as JSON: each call an object with "name", "values" (parameter name → number),
// "line" (the line it was called from) and "children"; the root is the main program. A record
// that kept only counts beyond its bound says so in "unvollständig" with the calls per depth.
QByteArray CallTreeJson(const CallRecord& record);

// The tree drawn as a picture: one box per call with its procedure and values, the children
// below their parent, the main program at the top.
QByteArray CallTreeSvg(const CallRecord& record);

// The strokes `call` drew, its sub-calls' included, as lines between canvas pixels (the
// first `most` of them), for showing them over the drawing.
std::vector<QLine> StrokesOf(const CallRecord& record, const Canvas& canvas, std::uint32_t call,
                             std::size_t most = 200'000);

// The deepest call that drew the last stroke over canvas pixel (x, y), where the strokes are
// known; nothing where no stroke of the run covers it.
std::optional<std::uint32_t> CallAtPixel(const CallRecord& record, const Canvas& canvas, int x, int y);

// The colour that strokes of calls at `depth` get in the picture coloured by depth, for a run
// whose deepest call is at `deepest`: a ramp from violet (the main program) over blue, green
// and olive to red (the deepest calls), dark enough to read on white and light enough to read
// on black.
QColor DepthColour(int depth, int deepest);

// The deepest depth at which a call of the record drew a stroke (0 when only the main program
// drew, or nothing).
int DeepestDrawingDepth(const CallRecord& record, const Canvas& canvas);

// The drawing with every stroke of the record's run drawn again in the colour of the depth of
// the call that drew it (DepthColour), with the canvas's own line rule, so a stroke's pixels
// are exactly those it set; everything else is the canvas as it is. A null image where the
// strokes are not known. A view: the canvas is not touched.
QImage DepthPicture(const CallRecord& record, const Canvas& canvas);

// The depths a legend of the coloured drawing lists for a run whose deepest drawing call is at
// `deepest`: all of them up to about a dozen rows, beyond that every k-th and the deepest.
std::vector<int> LegendDepths(int deepest);

// The legend row's text for a depth ("Tiefe 0 (Hauptprogramm)", "Tiefe 3").
QString DepthLabel(int depth);

// The drawing as an SVG document (WriteSvg) with every stroke of the record's run in the colour
// of its call's depth, as DepthPicture colours it, and a small legend of the depths in the top
// left corner (a group of its own, id "legende"). Strokes drawn before the run keep their
// colour, and every path has the geometry of the plain document. Empty where the strokes are
// not known or the canvas's vector record is incomplete.
QByteArray DepthSvg(const CallRecord& record, const Canvas& canvas);
