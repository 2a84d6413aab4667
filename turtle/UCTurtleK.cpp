// UCTurtleK: the turtle engine (see the header for what it does).
#include "UCTurtleK.h"

#include "CanvasStyleSaver.h"
#include "FarLine.h"
#include "FastMath.h"
#include "NearLimit.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace {

constexpr long double kPi = 3.1415926535897932385L;

// From this magnitude on a heading is reduced by an exact remainder before the stepwise loops
// run. Below 2^56 every step of the loops is exact (360 and the heading are multiples of the
// heading's last bit), so they end on exactly the remainder fmod gives, and their last step,
// raising a negative remainder by 360, is the same rounding either way: the results are
// identical bit for bit, but a turn of 10^8 degrees no longer costs 10^5 steps. From 2^56 on
// the loops would round at every step and run for ages, from 2^62 on for ever; the exact
// remainder is the sound answer there.
constexpr double kHeadingLoopLimit = 720.0;

// Nearest whole number, ties to even, saturated at the ends of the 64-bit range.
std::int64_t RoundToInt64Saturating(long double v)
{
    const long double r = std::nearbyint(v);  // default rounding mode: ties to even
    if (r >= 0x1p63L)
        return std::numeric_limits<std::int64_t>::max();
    if (r < -0x1p63L)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

bool FitsInt32(std::int64_t v)
{
    return v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max();
}

// Heading into 0 … below 360 by the stepwise loops (they decide the rounding cases, e.g.
// -1e-20 ends as 360), after an exact remainder for large magnitudes (see kHeadingLoopLimit).
// A non-finite heading has no direction at all; it becomes 0.
double NormaliseSlow(double h)
{
    if (!std::isfinite(h))
        return 0.0;
    if (std::fabs(h) >= kHeadingLoopLimit)
        h = std::fmod(h, 360.0) + 0.0;  // exact, with the sign of h; + 0.0 turns -0 into 0 as the loops would
    while (h >= 360)
        h -= 360;
    while (h < 0)
        h += 360;
    return h;
}

// A heading plus a turn of less than a full circle lies within (-360, 720), where the loops
// run at most once: h - 360 is exact there (Sterbenz), h + 360 rounds as the loop's one step
// does. Branches, not masks: the heading is a chain from Turn to Turn, and selecting by masks
// lengthens that chain on every turn, which costs the figures more than an occasional
// mispredicted wrap.
inline double Normalise(double h)
{
    if (h >= 0 && h < 360)
        return h;
    if (h < 0 && h > -360)
        return h + 360;
    if (h >= 360 && h < 720)
        return h - 360;
    return NormaliseSlow(h);
}

}  // namespace

double DegToRad(double degrees)
{
    return static_cast<double>(static_cast<long double>(degrees) * kPi / 180.0L);
}

double RadToDeg(double radians)
{
    return static_cast<double>(static_cast<long double>(radians) * 180.0L / kPi);
}

namespace {

std::chrono::nanoseconds SteadyNow()
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

}  // namespace

void Delay(std::int32_t ms, TurtleHost* host)
{
    // No wait at all needs no clock: the sprite calls this twice per command, and two clock
    // reads cost more than the sprite's own drawing.
    if (ms <= 0)
        return;
    if (host)
        host->Poll(true);  // show what has been drawn before waiting on it
    // The wait sleeps in short slices, so a long delay keeps no processor busy, and between
    // them the host answers the system and may ask to stop.
    using std::chrono::nanoseconds;
    constexpr nanoseconds kSlice = std::chrono::milliseconds(5);
    const auto now = [host] { return host ? host->Now() : SteadyNow(); };
    const nanoseconds end = now() + std::chrono::milliseconds(ms);
    while (!(host && host->StopRequested())) {
        const nanoseconds left = end - now();
        if (left <= nanoseconds::zero())
            break;
        if (host) {
            host->Sleep(std::min(left, kSlice));
            host->Poll(false);
        } else {
            std::this_thread::sleep_for(std::min(left, kSlice));
        }
    }
}

std::chrono::nanoseconds TurtleHost::Now() const
{
    return SteadyNow();
}

void TurtleHost::Sleep(std::chrono::nanoseconds duration)
{
    std::this_thread::sleep_for(duration);
}

bool TurtleState::SameAs(const TurtleState& o) const
{
    const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return same(x, o.x) && same(y, o.y) && endX == o.endX && endY == o.endY && endOutside == o.endOutside &&
           endKnown == o.endKnown && same(heading, o.heading) && penColor == o.penColor &&
           backColor == o.backColor && penIsDown == o.penIsDown && visible == o.visible && delayMs == o.delayMs &&
           penWidth == o.penWidth && textSize == o.textSize && textColor == o.textColor && canvasX == o.canvasX &&
           canvasY == o.canvasY;
}

bool TurtleState::SameEffect(const TurtleState& o) const
{
    const auto same = [](double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); };
    return same(x, o.x) && same(y, o.y) && same(heading, o.heading) && penColor == o.penColor &&
           backColor == o.backColor && penIsDown == o.penIsDown && visible == o.visible && delayMs == o.delayMs &&
           penWidth == o.penWidth && textSize == o.textSize && textColor == o.textColor;
}

TurtleState TTurtle::State() const
{
    TurtleState s;
    s.x = x_;
    s.y = y_;
    s.endX = endX_;
    s.endY = endY_;
    s.endOutside = endOutside_;
    s.endKnown = endKnown_;
    s.heading = heading_;
    s.penColor = penColor_;
    s.backColor = backColor_;
    s.penIsDown = penIsDown_;
    s.visible = visible_;
    s.delayMs = delayMs_;
    s.penWidth = penWidth_;
    s.textSize = textSize_;
    s.textColor = textColor_;
    s.pollCountdown = pollCountdown_;
    s.canvasX = canvas_.CurrentX();
    s.canvasY = canvas_.CurrentY();
    return s;
}

void TTurtle::Restore(const TurtleState& s)
{
    x_ = s.x;
    y_ = s.y;
    endX_ = s.endX;
    endY_ = s.endY;
    endOutside_ = s.endOutside;
    endKnown_ = s.endKnown;
    heading_ = s.heading;
    penColor_ = s.penColor;
    backColor_ = s.backColor;
    penIsDown_ = s.penIsDown;
    visible_ = s.visible;
    delayMs_ = s.delayMs;
    penWidth_ = s.penWidth;
    textSize_ = s.textSize;
    textColor_ = s.textColor;
    {
        // The count of commands begun goes on from where it stands.
        const std::uint64_t begun = CommandsBegun();
        pollCountdown_ = s.pollCountdown;
        commandsBase_ = begun;
        countdownFrom_ = pollCountdown_;
    }
    canvas_.SetCurrentPoint(s.canvasX, s.canvasY);
    canvas_.SetPenColor(penColor_);
}

TTurtle::TTurtle(Canvas& canvas)
    : canvas_(canvas), width_(canvas.Width()), height_(canvas.Height())
{
    originX_ = width_ / 2;
    originY_ = height_ / 2;
    PlaceAt(originX_, originY_);
    for (TrigSet& set : trig_)
        for (TrigEntry& e : set.way)
            e = {~std::uint64_t{0}, 0.0L, 1.0L, 1.0, -0.0};  // a NaN key: no heading has it
}

// ---- coordinates ---------------------------------------------------------------------------

std::int64_t TTurtle::ToCanvasX(double x) const
{
    if (std::isnan(x))
        return originX_;
    return RoundToInt64Saturating(static_cast<long double>(originX_) + x);
}

std::int64_t TTurtle::ToCanvasY(double y) const
{
    if (std::isnan(y))
        return originY_;
    return RoundToInt64Saturating(static_cast<long double>(originY_) - y);
}

double TTurtle::FromCanvasX(std::int32_t px) const
{
    return static_cast<double>(std::int64_t{px} - originX_);
}

double TTurtle::FromCanvasY(std::int32_t py) const
{
    return static_cast<double>(std::int64_t{originY_} - py);
}

void TTurtle::SetXorMode(bool on)
{
    canvas_.SetPenMode(on ? TPenMode::NotXor : TPenMode::Copy);
}

// ---- sine and cosine of the heading ------------------------------------------------------------

// Figures turn between a handful of headings, and sinl/cosl cost far more than a Move's other
// work, so the values are kept in a small table keyed by the heading's exact bit pattern: a hit
// returns exactly what a fresh computation would. Two ways per set, so that the few headings of
// a figure rarely push each other out; the hash folds the high bits (where a round heading's
// information sits) down before mixing.
inline const TTurtle::TrigEntry& TTurtle::Trig(double heading) const
{
    const std::uint64_t key = std::bit_cast<std::uint64_t>(heading);
    const std::uint64_t mixed = (key ^ (key >> 32)) * 0x9E3779B97F4A7C15ull;
    TrigSet& set = trig_[mixed >> (64 - kTrigSetBits)];
    if (set.way[0].key == key)
        return set.way[0];
    if (set.way[1].key == key)
        return set.way[1];
    return FillTrig(set, key, heading);
}

const TTurtle::TrigEntry& TTurtle::FillTrig(TrigSet& set, std::uint64_t key, double heading) const
{
    set.way[1] = set.way[0];
    TrigEntry& entry = set.way[0];
    const long double r = DegToRad(heading);  // the double radian value, widened
    entry.sin = std::sin(r);
    entry.cos = std::cos(r);
    entry.cosDouble = static_cast<double>(entry.cos);
    entry.negSinDouble = -static_cast<double>(entry.sin);
    entry.key = key;
    return entry;
}

// ---- sprite --------------------------------------------------------------------------------

bool TTurtle::SpriteTriangle(TPoint (&points)[3]) const
{
    const TrigEntry& t = Trig(heading_);
    const double s = static_cast<double>(t.sin);
    const double c = static_cast<double>(t.cos);
    const long double x = x_;
    const long double y = y_;
    // Evaluated in long double from the double s and c and truncated directly, as the sprite
    // has always been drawn: at heading 90 the corner 6·c below 350 lands on row 349.
    const long double v[6] = {
        x + 18.0L * c, y - 18.0L * s,  // tip, 18 pixels ahead
        x - 6.0L * s,  y - 6.0L * c,   // the base, 12 pixels across the position
        x + 6.0L * s,  y + 6.0L * c,
    };
    constexpr long double kInt32Bound = 0x1p31L;
    for (long double u : v)
        if (!(std::fabs(u) < kInt32Bound))
            return false;  // the whole sprite (36 pixels across) lies far off the canvas
    std::int32_t minX = std::numeric_limits<std::int32_t>::max(), maxX = std::numeric_limits<std::int32_t>::min();
    std::int32_t minY = minX, maxY = maxX;
    for (int i = 0; i < 3; ++i) {
        points[i].x = static_cast<std::int32_t>(v[2 * i]);
        points[i].y = static_cast<std::int32_t>(v[2 * i + 1]);
        minX = std::min(minX, points[i].x);
        maxX = std::max(maxX, points[i].x);
        minY = std::min(minY, points[i].y);
        maxY = std::max(maxY, points[i].y);
    }
    return maxX >= 0 && minX < width_ && maxY >= 0 && minY < height_;
}

void TTurtle::CountdownEnded()
{
    commandsBase_ += countdownFrom_;
    const std::uint64_t left = stopAt_ > commandsBase_ ? stopAt_ - commandsBase_ : 0;
    countdownFrom_ = left > 0 && left < kPollInterval ? static_cast<std::uint32_t>(left) : kPollInterval;
    pollCountdown_ = countdownFrom_;
    if (commandsBase_ == stopAt_)
        host_->RequestStop();
    host_->Poll(false);
}

void TTurtle::StopAtCommand(std::uint64_t count)
{
    stopAt_ = count;
    const std::uint64_t begun = CommandsBegun();
    if (count == kNoStop || count <= begun)
        return;
    const std::uint64_t left = count - begun;
    if (left < pollCountdown_) {
        commandsBase_ = begun;
        countdownFrom_ = static_cast<std::uint32_t>(left);
        pollCountdown_ = countdownFrom_;
    }
}

void TTurtle::DrawTurtle()
{
    TPoint points[3];
    const bool touchesCanvas = SpriteTriangle(points);
    {
        // The sprite is no part of the drawing: its not-xor triangles stay out of the record.
        DrawingRecord::Pause unrecorded(canvas_.Record());
        CanvasStyleSaver keep(canvas_);
        canvas_.SetPenMode(TPenMode::NotXor);
        canvas_.SetPenColor(penColor_);
        canvas_.SetBrushColor(clRed);
        canvas_.SetBrushStyle(TBrushStyle::Solid);
        // Off the canvas the polygon would set no pixel; skipping it keeps far coordinates away
        // from the rasteriser. Erasing skips it the same way, so the toggle stays balanced.
        if (touchesCanvas)
            canvas_.Polygon(points, 3);
    }
    if (delayEnabled_)
        Delay(delayMs_, host_);
}

template <class Act>
inline void TTurtle::WithSpriteLifted(Act&& act)
{
    if (visible_)
        DrawTurtle();
    act();
    if (visible_)
        DrawTurtle();
}

template <class Act>
inline void TTurtle::SpriteCommand(Act&& act, std::uint64_t* counter)
{
    BeginCommand(counter);
    WithSpriteLifted(act);
}

void TTurtle::ShowTurtle()
{
    BeginCommand();
    if (!visible_)
        DrawTurtle();
    visible_ = true;
}

void TTurtle::HideTurtle()
{
    BeginCommand();
    if (visible_)
        DrawTurtle();
    visible_ = false;
}

// ---- lines -------------------------------------------------------------------------------

inline void TTurtle::Park(double x, double y)
{
    std::int64_t cx, cy;
    if (!AnyFar(engine_math::TruncateNear(x, cx) | engine_math::TruncateNear(y, cy)))
        canvas_.SetCurrentPoint(cx, cy);
    else
        ParkFar(x, y);
}

void TTurtle::ParkFar(double x, double y)
{
    canvas_.SetCurrentPoint(ClampedTrunc(x), ClampedTrunc(y));
}

inline void TTurtle::Stroke(double ax, double ay, double bx, double by)
{
    if (IsNear(ax) && IsNear(ay) && IsNear(bx) && IsNear(by)) {
        canvas_.SetCurrentPoint(static_cast<std::int64_t>(ax), static_cast<std::int64_t>(ay));
        canvas_.LineTo(static_cast<std::int64_t>(bx), static_cast<std::int64_t>(by));
        canvas_.RecordLine(ax, ay, bx, by);
        return;
    }
    StrokeFar(ax, ay, bx, by);
}

// A line with a far end: the part of it inside the box around the canvas (FarLine.h) is drawn,
// and the canvas's current point is left at the end, clamped. The record gets the whole line
// when its ends are finite doubles (its reader clips it), else the part that was drawn.
void TTurtle::StrokeFar(long double ax, long double ay, long double bx, long double by)
{
    const auto visible = ClipFarLine(ax, ay, bx, by, FarClipBoxFor(width_, height_));
    if (visible) {
        canvas_.SetCurrentPoint(visible->x0, visible->y0);
        canvas_.LineTo(visible->x1, visible->y1);
    }
    const double ends[4] = {static_cast<double>(ax), static_cast<double>(ay), static_cast<double>(bx),
                            static_cast<double>(by)};
    if (std::isfinite(ends[0]) && std::isfinite(ends[1]) && std::isfinite(ends[2]) && std::isfinite(ends[3]))
        canvas_.RecordLine(ends[0], ends[1], ends[2], ends[3]);
    else if (visible)
        canvas_.RecordLine(static_cast<double>(visible->x0), static_cast<double>(visible->y0),
                           static_cast<double>(visible->x1), static_cast<double>(visible->y1));
    canvas_.SetCurrentPoint(ClampedTrunc(bx), ClampedTrunc(by));
}

// A wide line with finite ends goes to the canvas whole (it clips it itself); one with a
// non-finite end is first cut to its part inside the box around the canvas, as StrokeFar does.
void TTurtle::StrokeWide(long double ax, long double ay, long double bx, long double by)
{
    const double ends[4] = {static_cast<double>(ax), static_cast<double>(ay), static_cast<double>(bx),
                            static_cast<double>(by)};
    if (std::isfinite(ends[0]) && std::isfinite(ends[1]) && std::isfinite(ends[2]) && std::isfinite(ends[3])) {
        canvas_.WideLine(ends[0], ends[1], ends[2], ends[3], penWidth_);
    } else if (const auto visible = ClipFarLine(ax, ay, bx, by, FarClipBoxFor(width_, height_))) {
        canvas_.WideLine(static_cast<double>(visible->x0), static_cast<double>(visible->y0),
                         static_cast<double>(visible->x1), static_cast<double>(visible->y1), penWidth_);
    }
    canvas_.SetCurrentPoint(ClampedTrunc(bx), ClampedTrunc(by));
}

// ---- motion ------------------------------------------------------------------------------

void TTurtle::Move(double distance)
{
    SpriteCommand([&] {
        if (penWidth_ != 1 && penIsDown_) [[unlikely]] {
            MoveWide(distance);
            return;
        }
        const TrigEntry& t = Trig(heading_);
        const double ox = x_;
        const double oy = y_;
        // The drawing record's place for the end of the line (a scratch point with the pen up).
        // A line with a far end does not keep it: MoveFar records that line whole.
        DrawingRecord::Point* recorded = penIsDown_ ? canvas_.BeginRecordedLine(ox, oy) : canvas_.Record().Scratch();
        // Product and sum in long double; only the stored position is rounded to double. The
        // position is a chain from Move to Move through the x87 unit: it is stored straight from
        // there (fstp rounds to double exactly as the conversion does), so that the next Move's x87
        // loads are forwarded from those stores; the record gets the same stores.
        engine_math::StoreDoubleTwice(x_, recorded->x, t.cos * distance + ox);
        engine_math::StoreDoubleTwice(y_, recorded->y, oy - t.sin * distance);
        // The end's pixel. Reading x_ and y_ back into SSE registers right after the x87 stored
        // them stalls this processor for about as long as a whole Move takes, so the pixel comes
        // from the estimate in doubles whenever that is certain, and from the stored values only
        // near a pixel border (where whole-pixel figures like HilbertKurve always are).
        // The start's pixel is kept from the previous Move for the same reason.
        std::int64_t cx0, cy0, cx1, cy1;
        std::uint64_t outside;
        const bool sureX = engine_math::TruncateEstimate(t.cosDouble, distance, ox, cx1);
        const bool sureY = engine_math::TruncateEstimate(t.negSinDouble, distance, oy, cy1);
        if (sureX & sureY)
            outside = FarBit(cx1) | FarBit(cy1);
        else
            outside = engine_math::TruncateNear(x_, cx1) | engine_math::TruncateNear(y_, cy1);
        std::uint64_t startOutside;
        if (endKnown_) {
            cx0 = endX_;
            cy0 = endY_;
            startOutside = endOutside_;
        } else {
            startOutside = engine_math::TruncateNear(ox, cx0) | engine_math::TruncateNear(oy, cy0);
        }
        endX_ = cx1;
        endY_ = cy1;
        endOutside_ = outside;
        endKnown_ = true;
        if (!penIsDown_) {
            if (!AnyFar(outside))
                canvas_.SetCurrentPoint(cx1, cy1);
            else
                ParkFar(x_, y_);
        } else if (!AnyFar(outside | startOutside)) {
            canvas_.SetCurrentPoint(cx0, cy0);
            canvas_.LineTo(cx1, cy1);
            canvas_.Record().EndLine(recorded);
        } else {
            MoveFar(t, distance, ox, oy);
        }
    }, &moveCount_);
}

// The line of a Move with a far end (NearLimit.h). Where the stored end overflowed
// to infinity, the unrounded end (computed again, the same way) still gives the line its
// direction. Out of line, so that Move need not keep the unrounded end at hand.
void TTurtle::MoveFar(const TrigEntry& t, double distance, double ox, double oy)
{
    const long double nx = t.cos * distance + ox;
    const long double ny = oy - t.sin * distance;
    StrokeFar(ox, oy, std::isfinite(x_) ? x_ : nx, std::isfinite(y_) ? y_ : ny);
}

// The end is computed as Move computes it (product and sum in long double, rounded once), so
// the turtle goes where a one-pixel pen would have taken it.
void TTurtle::MoveWide(double distance)
{
    const TrigEntry& t = Trig(heading_);
    const double ox = x_;
    const double oy = y_;
    const long double nx = t.cos * distance + ox;
    const long double ny = oy - t.sin * distance;
    PlaceAt(static_cast<double>(nx), static_cast<double>(ny));
    StrokeWide(ox, oy, std::isfinite(x_) ? x_ : nx, std::isfinite(y_) ? y_ : ny);
}

void TTurtle::Turn(double angle)
{
    SpriteCommand([&] { heading_ = Normalise(heading_ + angle); }, &turnCount_);
}

void TTurtle::TurnTo(double heading)
{
    SpriteCommand([&] { heading_ = Normalise(heading); });
}

void TTurtle::MoveTo(double x, double y)
{
    SpriteCommand([&] { MoveToPoint(x, y); });
}

void TTurtle::MoveToPoint(double x, double y)
{
    const double ox = x_;
    const double oy = y_;
    PlaceAt(static_cast<double>(ToCanvasX(x)), static_cast<double>(ToCanvasY(y)));
    if (penIsDown_ && penWidth_ != 1)
        StrokeWide(ox, oy, x_, y_);
    else if (penIsDown_)
        Stroke(ox, oy, x_, y_);
    else
        Park(ox, oy);
}

double TTurtle::HeadingTowards(double x, double y) const
{
    const long double dx = static_cast<long double>(ToCanvasX(x)) - x_;
    const long double dy = static_cast<long double>(ToCanvasY(y)) - y_;  // canvas direction, down
    if (dx == 0 && dy == 0)
        return heading_;
    if (dy == 0)
        return dx < 0 ? 180.0 : 0.0;
    if (dx == 0)
        return dy < 0 ? 90.0 : 270.0;
    double g = RadToDeg(static_cast<double>(std::atan(-dy / dx)));
    if (dx < 0)
        g = g + 180;
    // g lies in (-90, 270], so each loop runs at most once; a NaN (from a NaN position)
    // passes through both, and Towards turns it into heading 0.
    while (g >= 360)
        g -= 360;
    while (g < 0)
        g += 360;
    return g;
}

void TTurtle::Towards(double x, double y)
{
    SpriteCommand([&] { heading_ = Normalise(HeadingTowards(x, y)); });
}

// Two steps, each with the sprite lifted on its own: the line home, then the turn to 0.
void TTurtle::Home()
{
    BeginCommand();
    WithSpriteLifted([&] { MoveToPoint(0, 0); });
    WithSpriteLifted([&] { heading_ = 0; });
}

// ---- canvas commands ---------------------------------------------------------------------

void TTurtle::Clear()
{
    BeginCommand();
    ClearCanvas();
}

void TTurtle::ClearCanvas()
{
    {
        CanvasStyleSaver keep(canvas_);
        canvas_.SetPenColor(backColor_);
        canvas_.SetBrushStyle(TBrushStyle::Solid);
        canvas_.SetBrushColor(backColor_);
        canvas_.Rectangle(0, 0, width_, height_);
    }
    // The fill has covered the old sprite: draw it anew, no erase first.
    if (visible_)
        DrawTurtle();
}

void TTurtle::SetBackground(RgbColour color)
{
    BeginCommand();
    backColor_ = color;
    ClearCanvas();
}

void TTurtle::WriteText(const QString& text, std::int32_t x, std::int32_t y)
{
    SpriteCommand([&] {
        const std::int64_t cx = ToCanvasX(x);
        const std::int64_t cy = ToCanvasY(y);
        {
            CanvasStyleSaver keep(canvas_);
            canvas_.SetFontColor(textColor_);
            canvas_.SetFontSize(textSize_);
            canvas_.SetFontName(QStringLiteral("Arial"));
            canvas_.SetFontBold(true);
            canvas_.SetBrushStyle(TBrushStyle::Solid);
            canvas_.SetBrushColor(backColor_);
            // A corner beyond the 32-bit range lies right of or below the canvas (x, y are
            // 32-bit, the origin is positive), so the cell is invisible and nothing needs drawing.
            if (FitsInt32(cx) && FitsInt32(cy))
                canvas_.TextOut(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), text);
        }
        PlaceAt(static_cast<double>(cx), static_cast<double>(cy));
    });
}

void TTurtle::Circle(std::int32_t radius, RgbColour fill, double x, double y, bool filled)
{
    SpriteCommand([&] {
        const std::int64_t cx = ToCanvasX(x);
        const std::int64_t cy = ToCanvasY(y);
        PlaceAt(static_cast<double>(cx), static_cast<double>(cy));
        CanvasStyleSaver keep(canvas_);
        canvas_.SetBrushColor(fill);
        canvas_.SetBrushStyle(filled ? TBrushStyle::Solid : TBrushStyle::Clear);
        canvas_.SetPenColor(penColor_);
        canvas_.SetPenWidth(1);
        canvas_.SetPenSolid();
        // The box in 64 bits (the centre may lie anywhere); it goes to the canvas when it fits
        // its 32-bit coordinates. A box that does not fit and misses the canvas is invisible
        // anyway. One that does not fit but reaches the canvas (a radius of more than about
        // 2^30 near it) cannot be handed over and is not drawn.
        if (cx > -kNearLimit && cx < kNearLimit && cy > -kNearLimit && cy < kNearLimit) {
            const std::int64_t r = radius;
            const std::int64_t x1 = cx - r, y1 = cy - r, x2 = cx + r, y2 = cy + r;
            if (FitsInt32(x1) && FitsInt32(y1) && FitsInt32(x2) && FitsInt32(y2))
                canvas_.Ellipse(static_cast<std::int32_t>(x1), static_cast<std::int32_t>(y1),
                                static_cast<std::int32_t>(x2), static_cast<std::int32_t>(y2));
        }
    });
}

void TTurtle::SetPenColor(RgbColour color)
{
    WithSpriteLifted([&] {
        penColor_ = color;
        canvas_.SetPenColor(color);
    });
}

void TTurtle::SetPenWidth(std::int32_t width)
{
    penWidth_ = std::clamp(width, 1, kMaxPenWidth);
}

void TTurtle::SetTextSize(std::int32_t points)
{
    textSize_ = std::clamp(points, kMinTextSize, kMaxTextSize);
}
