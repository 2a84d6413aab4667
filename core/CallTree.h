// CallTree: the record of a run's calls as files for worksheets (JSON, SVG) and the question a
// learner asks of the picture: which call drew this pixel?
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLine>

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
