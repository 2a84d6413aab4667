// UCTurtleK: the turtle engine.
//
// A TTurtle draws on one Canvas (which it does not own). It keeps its position in canvas
// pixels with fractions, its heading in degrees (0 right, 90 up), a pen and a visible sprite:
// a small triangle drawn in not-xor mode, so drawing it a second time removes it again.
// Turtle coordinates have their origin at the canvas centre and y pointing up; the conversions
// ToCanvasX/Y and FromCanvasX/Y translate between the two systems.
//
// Extended precision means long double (the 80-bit type on x86-64), as the arithmetic of the
// motion commands requires; stored values are 64-bit doubles.
//
// Long drawings: the turtle calls its host (if any) every few hundred commands and while a
// delay runs, so a window can show progress and notice a request to stop. After RequestStop
// the next command throws TurtleStopped; a running delay ends early. The sprite and the
// stored state stay consistent, because a command never stops half-way.
//
// Far away and out of range: positions are kept as doubles and may leave the 32-bit range of
// canvas pixels (a Move of 1e300). Nothing wraps around: a line is handed to the canvas with
// 64-bit end points, and beyond 2^62 (kNearLimit, NearLimit.h) it is first clipped (in long
// double, FarLine.h) to a box reaching 2^40 pixels beyond the canvas, so the visible part of
// the true line is still drawn. A position that overflows to infinity or becomes NaN
// (Move(1e308) twice) draws nothing more until MoveTo or Home puts the turtle back on a finite
// point; the sprite is not drawn there.
// Headings of any size are brought into range (see TurnTo); a non-finite heading becomes 0.
#pragma once

#include "Canvas.h"

#include <chrono>
#include <cstdint>

// degrees × π / 180 and back, computed in extended precision, rounded to a double.
double DegToRad(double degrees);
double RadToDeg(double radians);

class TurtleHost;

// Waits ms milliseconds on a monotonic clock, sleeping in slices of at most 5 ms rather than
// keeping a processor busy; ms <= 0 returns at once. With a host, the wait is on the host's
// clock, the host is polled after every slice and a stop request ends the wait early.
void Delay(std::int32_t ms, TurtleHost* host = nullptr);

// Thrown by a turtle command that starts after a stop was requested.
struct TurtleStopped {};

// Implemented by whoever shows the canvas (the window); all calls come on the drawing thread.
class TurtleHost {
public:
    virtual ~TurtleHost() = default;
    // Called every few hundred commands and repeatedly while a delay runs. `urgent` is true
    // right before a delay starts: what has been drawn should be shown now. The host may
    // process pending window events here and call RequestStop.
    virtual void Poll(bool urgent) = 0;

    // The clock a delay waits on: the time on a monotonic clock, and sleeping. A host may
    // replace both (a test advances a clock of its own instead of waiting).
    virtual std::chrono::nanoseconds Now() const;
    virtual void Sleep(std::chrono::nanoseconds duration);

    // A stop request makes the next turtle command throw TurtleStopped and ends a running
    // delay early; the host clears it before it starts the next drawing.
    bool StopRequested() const { return stopRequested_; }
    void RequestStop() { stopRequested_ = true; }
    void ClearStop() { stopRequested_ = false; }

private:
    bool stopRequested_ = false;
};

// Everything that makes the turtle's next command do what it does, bit for bit: position (as
// stored, with the pixel the last Move kept), heading, pen, colours, visibility, delay, the
// canvas's current point and where the turtle stands in its count of commands between polls.
// The pixels are the canvas's; the command counters are statistics and not part of it.
struct TurtleState {
    double x = 0;
    double y = 0;
    std::int64_t endX = 0;
    std::int64_t endY = 0;
    std::uint64_t endOutside = 0;
    bool endKnown = false;
    double heading = 0;
    RgbColour penColor = clBlack;
    RgbColour backColor = clWhite;
    bool penIsDown = true;
    bool visible = false;
    std::int32_t delayMs = 0;
    std::int32_t penWidth = 1;
    std::int32_t textSize = 10;
    RgbColour textColor = clBlue;
    std::uint32_t pollCountdown = 0;
    std::int64_t canvasX = 0;
    std::int64_t canvasY = 0;

    // Bitwise: a NaN position equals itself, -0 differs from +0. The count between polls is
    // left out: every command moves it on, and it changes nothing a user can see.
    bool SameAs(const TurtleState& other) const;
    // SameAs without what no command's result depends on: the pixel the last Move kept (a copy
    // of the position's, there only to be quicker) and the canvas's current point (every line
    // sets it before it draws). Two such states make every further command draw the same.
    bool SameEffect(const TurtleState& other) const;
};

class TTurtle {
public:
    // Binds the turtle to the canvas and captures its size; the turtle starts at home
    // (the centre), heading 0, pen down, black pen, white background, hidden, delay 0.
    // Construction draws nothing.
    explicit TTurtle(Canvas& canvas);

    // Coordinates. ToCanvasX/Y add in long double and round to the nearest integer, ties to
    // even. A result beyond the 64-bit range saturates at INT64_MIN / INT64_MAX; a NaN
    // coordinate counts as 0 (the origin's column or row).
    std::int64_t ToCanvasX(double x) const;
    std::int64_t ToCanvasY(double y) const;
    double FromCanvasX(std::int32_t px) const;
    double FromCanvasY(std::int32_t py) const;

    // State.
    void PenUp() { penIsDown_ = false; }
    void PenDown() { penIsDown_ = true; }
    void SetDelay(std::int32_t ms) { delayMs_ = ms; }
    double GetX() const { return x_; }  // canvas pixels
    double GetY() const { return y_; }  // canvas pixels, y down
    double GetHeading() const { return heading_; }
    bool IsVisible() const { return visible_; }
    bool IsPenDown() const { return penIsDown_; }
    void SetXorMode(bool on);

    RgbColour GetPenColor() const { return penColor_; }
    // The colour of lines and circle outlines (and of the sprite's outline). The sprite is
    // lifted while it changes, so its not-xor toggle stays balanced.
    void SetPenColor(RgbColour color);
    RgbColour GetBackColor() const { return backColor_; }
    // The width of lines in pixels, 1 … kMaxPenWidth (a value beyond is taken as the nearest
    // bound). Width 1 draws the one-pixel lines of the canvas's line rasteriser; a wider pen
    // draws round-capped strokes (Canvas::WideLine). Circles keep a one-pixel outline.
    static constexpr std::int32_t kMaxPenWidth = 100;
    void SetPenWidth(std::int32_t width);
    std::int32_t GetPenWidth() const { return penWidth_; }
    // The size (points, kMinTextSize … kMaxTextSize) and colour of WriteText's bold Arial;
    // 10 pt blue at first.
    static constexpr std::int32_t kMinTextSize = 4;
    static constexpr std::int32_t kMaxTextSize = 200;
    static constexpr std::int32_t kDefaultTextSize = 10;
    static constexpr RgbColour kDefaultTextColor = clBlue;
    void SetTextSize(std::int32_t points);
    std::int32_t GetTextSize() const { return textSize_; }
    void SetTextColor(RgbColour color) { textColor_ = color; }
    RgbColour GetTextColor() const { return textColor_; }
    std::int32_t GetDelay() const { return delayMs_; }
    // Whether DrawTurtle waits the delay (default true). A driver without a screen switches
    // the waiting off; the delay value itself is still kept and reported by GetDelay.
    void SetDelayEnabled(bool on) { delayEnabled_ = on; }
    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::int32_t OriginX() const { return originX_; }
    std::int32_t OriginY() const { return originY_; }
    Canvas& GetCanvas() const { return canvas_; }

    // Sprite.
    void DrawTurtle();  // toggles the sprite at the current position and heading, then waits
    void ShowTurtle();
    void HideTurtle();
    // The sprite's corners (tip first) as DrawTurtle draws them. False when the sprite cannot
    // touch the canvas (far away or at a non-finite position); the points are then unset.
    bool SpriteTriangle(TPoint (&points)[3]) const;

    // Motion. Angles in degrees, positive to the left; x, y in turtle coordinates.
    // Turn and TurnTo bring the heading into 0 … below 360 by subtracting or adding 360 (exactly
    // 360 is possible when a tiny negative heading is raised by 360). Large magnitudes are first
    // reduced by an exact remainder, which gives the same result in constant time and ends
    // where the stepwise loops would not (from 2^62 on); ±infinity and NaN give 0.
    void Move(double distance);
    void Turn(double angle);
    void TurnTo(double heading);
    void MoveTo(double x, double y);
    double HeadingTowards(double x, double y) const;
    void Towards(double x, double y);
    void Home();

    // Canvas-wide commands.
    void Clear();
    void SetBackground(RgbColour color);
    void WriteText(const QString& text, std::int32_t x, std::int32_t y);
    void Circle(std::int32_t radius, RgbColour fill, double x, double y, bool filled);

    // Long drawings (see the file comment).
    void SetHost(TurtleHost* host) { host_ = host; }
    // Commands begun with a host since construction: where a stop request came, counted the
    // same way on every run of the same actions.
    std::uint64_t CommandsBegun() const
    {
        return commandsBase_ + static_cast<std::uint32_t>(countdownFrom_ - pollCountdown_);
    }
    // Asks the host to stop in the command that makes CommandsBegun() equal to `count`, as a
    // user's Esc during that command would (the command itself completes, the next one
    // throws). kNoStop takes it back.
    static constexpr std::uint64_t kNoStop = ~std::uint64_t{0};
    void StopAtCommand(std::uint64_t count);

    // A command that does nothing but count: with a host it throws TurtleStopped once a stop
    // was requested and polls the host every few hundred commands, like every command. For a
    // driver that may run long without drawing (a program's loop), so that Esc reaches it.
    void Tick() { BeginCommand(); }

    // The state between commands, and back to one saved before (the pixels are not touched).
    TurtleState State() const;
    void Restore(const TurtleState& state);

    // How many Move and Turn commands ran since construction (for tests and benchmarks).
    std::uint64_t MoveCount() const { return moveCount_; }
    std::uint64_t TurnCount() const { return turnCount_; }

private:
    // sin and cos of DegToRad(heading) in long double, remembered per heading bit pattern in a
    // small two-way set-associative table (figures alternate between a handful of headings).
    struct TrigEntry {
        std::uint64_t key;
        long double sin;
        long double cos;
        double cosDouble;     // cos rounded to double: the estimate of a Move's end (see Move)
        double negSinDouble;  // -sin rounded to double
    };
    struct TrigSet {
        TrigEntry way[2];  // way[0] most recently filled
    };
    // 256 sets: the few headings of most figures never meet in a set, and a tree's many
    // headings (PythagorasBaum) mostly stay in the table while its branches are drawn.
    static constexpr int kTrigSetBits = 8;
    static constexpr std::uint32_t kPollInterval = 256;

    // The poll countdown reached 0: counts its commands, asks for a stop that falls here, polls
    // the host and starts the next countdown (shorter where a stop falls within it).
    void CountdownEnded();

    const TrigEntry& Trig(double heading) const;
    const TrigEntry& FillTrig(TrigSet& set, std::uint64_t key, double heading) const;

    // The start of every command: with a host, throws when a stop was requested and polls the
    // host every kPollInterval commands; then counts the command in *counter, if given. The
    // commands begun are counted by the poll countdown itself, so counting costs the hot path
    // nothing; a stop asked for at a given command shortens the countdown to end there.
    void BeginCommand(std::uint64_t* counter = nullptr)
    {
        if (host_) {
            if (host_->StopRequested())
                throw TurtleStopped{};
            if (--pollCountdown_ == 0)
                CountdownEnded();
        }
        if (counter)
            ++*counter;
    }
    // Runs act with the sprite lifted: erased before, drawn again after, at whatever position
    // and heading act leaves (a no-op bracket while the sprite is hidden).
    template <class Act>
    void WithSpriteLifted(Act&& act);
    // The bracket of every command that moves or turns the turtle or draws under it:
    // BeginCommand, then act with the sprite lifted.
    template <class Act>
    void SpriteCommand(Act&& act, std::uint64_t* counter = nullptr);

    // The commands' work without the bracket, for commands built from other commands.
    void MoveToPoint(double x, double y);
    void ClearCanvas();

    // Sets the position for every command but Move (which keeps its end's pixel as it goes, see
    // Move) and forgets the pixel the last Move kept: it belongs to the old position.
    void PlaceAt(double x, double y)
    {
        x_ = x;
        y_ = y;
        endKnown_ = false;
    }

    // Draws the line from (ax, ay) to (bx, by) (canvas pixels, truncated toward zero) and
    // leaves the canvas's current point at the end; StrokeFar clips far or non-finite ends.
    void Stroke(double ax, double ay, double bx, double by);
    void StrokeFar(long double ax, long double ay, long double bx, long double by);
    // The same with a pen wider than one pixel (ends anywhere, even non-finite), and a Move
    // with such a pen down.
    void StrokeWide(long double ax, long double ay, long double bx, long double by);
    [[gnu::noinline]] void MoveWide(double distance);
    [[gnu::noinline]] void MoveFar(const TrigEntry& t, double distance, double ox, double oy);
    // Sets the canvas's current point (truncated toward zero, clamped far away).
    void Park(double x, double y);
    [[gnu::noinline]] void ParkFar(double x, double y);

    Canvas& canvas_;
    double x_;
    double y_;
    // The pixel of (x_, y_) as Move found it, so that the next Move need not read x_ and y_
    // back (see Move): TruncateNear's results for x_ and y_, valid while endKnown_. Only Move
    // and PlaceAt write x_ and y_; PlaceAt clears endKnown_.
    std::int64_t endX_ = 0;
    std::int64_t endY_ = 0;
    std::uint64_t endOutside_ = 0;
    bool endKnown_ = false;
    double heading_ = 0;
    RgbColour penColor_ = clBlack;
    RgbColour backColor_ = clWhite;
    bool penIsDown_ = true;
    bool visible_ = false;
    std::int32_t delayMs_ = 0;
    std::int32_t penWidth_ = 1;
    std::int32_t textSize_ = kDefaultTextSize;
    RgbColour textColor_ = kDefaultTextColor;
    bool delayEnabled_ = true;
    std::int32_t width_;
    std::int32_t height_;
    std::int32_t originX_;
    std::int32_t originY_;

    TurtleHost* host_ = nullptr;
    std::uint32_t pollCountdown_ = kPollInterval;
    std::uint64_t moveCount_ = 0;
    std::uint64_t turnCount_ = 0;

    mutable TrigSet trig_[1 << kTrigSetBits];

    // CommandsBegun() is commandsBase_ plus the commands of the running countdown, which began
    // at countdownFrom_.
    std::uint64_t commandsBase_ = 0;
    std::uint32_t countdownFrom_ = kPollInterval;
    std::uint64_t stopAt_ = kNoStop;
};
