// Figures: the example figures (see the header).
#include "Figures.h"

#include "Conversions.h"
#include "UCTurtleK.h"

#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

// Lengths: computed in long double, handed on as doubles.
double Scaled(double L, long double factor)
{
    return static_cast<double>(factor * L);
}

double Divided(double L, long double divisor)
{
    return static_cast<double>(L / divisor);
}

[[noreturn]] void RefuseDepth(std::int32_t n)
{
    throw EConvertError{
        QString::fromUtf8("Rekursionstiefe %1 ist zu groß (höchstens %2)").arg(n).arg(kMaxRecursionDepth)};
}

void CheckDepth(std::int32_t n)
{
    if (n > kMaxRecursionDepth)
        RefuseDepth(n);
}

void Koch(TTurtle& t, std::int32_t n, double L)
{
    if (n <= 0) {
        t.Move(L);
        return;
    }
    const double l = Divided(L, 3.0L);
    Koch(t, n - 1, l);
    t.Turn(60);
    Koch(t, n - 1, l);
    t.Turn(-120);
    Koch(t, n - 1, l);
    t.Turn(60);
    Koch(t, n - 1, l);
}

// p in 64 bits: the public parity is any 32-bit integer, and -p must not overflow.
void Hilbert(TTurtle& t, std::int32_t n, std::int64_t p, std::int32_t L)
{
    if (n <= 0)
        return;
    const double a = 90.0 * static_cast<double>(p);
    t.Turn(-a);
    Hilbert(t, n - 1, -p, L);
    t.Move(L);
    t.Turn(a);
    Hilbert(t, n - 1, p, L);
    t.Move(L);
    Hilbert(t, n - 1, p, L);
    t.Turn(a);
    t.Move(L);
    Hilbert(t, n - 1, -p, L);
    t.Turn(-a);
}

void Drachen(TTurtle& t, std::int32_t n, std::int32_t p, double L)
{
    if (n <= 0) {
        t.Move(std::nearbyint(L));  // whole pixels, ties to even
        return;
    }
    const double l = Divided(L, std::sqrt(2.0L));
    t.Turn(45.0 * p);
    Drachen(t, n - 1, -1, l);
    t.Turn(-90.0 * p);
    Drachen(t, n - 1, +1, l);
    t.Turn(45.0 * p);
}

void C(TTurtle& t, std::int32_t n, double L)
{
    if (n <= 0) {
        t.Move(L);
        return;
    }
    C(t, n - 1, L);
    t.Turn(90);
    C(t, n - 1, L);
    t.Turn(-90);
}

void Binaer(TTurtle& t, std::int32_t n, std::int32_t W, double L)
{
    if (n <= 0)
        return;
    const double l = Divided(L, 1.4L);
    const double w = W;  // -W as a double: no overflow for the most negative W
    t.Move(L);
    t.Turn(w / 2);
    Binaer(t, n - 1, W, l);
    t.Turn(-w);
    Binaer(t, n - 1, W, l);
    t.Turn(w / 2);
    t.Move(-L);
}

void Pythagoras(TTurtle& t, std::int32_t n, double L)
{
    if (n == 0) {
        t.Move(L);
        return;
    }
    t.Move(L);
    t.Turn(90);
    t.Move(L);
    t.Turn(90);
    t.Move(L);
    t.Turn(90);
    t.Move(L);
    t.Turn(180);
    t.Move(L);
    t.Turn(-53.13010235);
    const double left = Scaled(L, 0.8L);
    const double right = Scaled(L, 0.6L);
    if (n > 0)
        Pythagoras(t, n - 1, left);
    else
        t.Move(left);
    t.Turn(-90);
    if (n > 0)
        Pythagoras(t, n - 1, right);
    else
        t.Move(right);
    t.Turn(-36.86989765);
    t.Move(L);
    t.Turn(90);
}

void Pfeilspitzen(TTurtle& t, std::int32_t n, std::int64_t p, double L)
{
    if (n > 0 && L > 1) {
        const double l = Divided(L, 2.0L);
        const double a = 60.0 * static_cast<double>(p);
        t.Turn(a);
        Pfeilspitzen(t, n - 1, -p, l);
        t.Turn(-a);
        Pfeilspitzen(t, n - 1, p, l);
        t.Turn(-a);
        Pfeilspitzen(t, n - 1, -p, l);
        t.Turn(a);
    } else {
        t.Move(L);
    }
}

void Zacken(TTurtle& t, std::int32_t n, double L)
{
    if (n <= 0) {
        t.Move(L);
        return;
    }
    const double q = Divided(L, 4.0L);
    Zacken(t, n - 1, q);
    t.Turn(60);
    Zacken(t, n - 1, q);
    t.Turn(-120);
    Zacken(t, n - 1, q);
    Zacken(t, n - 1, q);
    t.Turn(120);
    Zacken(t, n - 1, q);
    t.Turn(-60);
    Zacken(t, n - 1, q);
}

}  // namespace

void KochKurve(TTurtle& t, std::int32_t n, double L)
{
    CheckDepth(n);
    Koch(t, n, L);
}

void HilbertKurve(TTurtle& t, std::int32_t n, std::int32_t p, std::int32_t L)
{
    CheckDepth(n);
    Hilbert(t, n, p, L);
}

void DrachenKurve(TTurtle& t, std::int32_t n, std::int32_t p, double L)
{
    CheckDepth(n);
    Drachen(t, n, p, L);
}

void CKurve(TTurtle& t, std::int32_t n, double L)
{
    CheckDepth(n);
    C(t, n, L);
}

void BinaerBaum(TTurtle& t, std::int32_t n, std::int32_t W, double L)
{
    CheckDepth(n);
    Binaer(t, n, W, L);
}

void PythagorasBaum(TTurtle& t, std::int32_t n, double L)
{
    CheckDepth(n);
    Pythagoras(t, n, L);
}

void PfeilspitzenKurve(TTurtle& t, std::int32_t n, std::int32_t p, double L)
{
    // The recursion ends at depth n or where the length has been halved to 1 or less,
    // whichever comes first; only a depth that would really be reached is refused.
    std::int32_t reached = 0;
    for (double l = L; reached < n && l > 1 && reached <= kMaxRecursionDepth; l = Divided(l, 2.0L))
        ++reached;
    if (reached > kMaxRecursionDepth)
        RefuseDepth(n);
    Pfeilspitzen(t, n, p, L);
}

void SchrittDreh(TTurtle& t, std::int32_t a, std::int32_t b)
{
    t.Move(a);
    t.Turn(b);
}

// n steps of length L turning by W, W + increment, W + 2·increment, …: a loop instead of one
// recursion per step (a large n exhausted the stack), and the running angle in 64 bits (it
// left the 32-bit range). Each turn is the exact integer. Beyond 2^52 it is first reduced
// modulo 360, which turns the turtle the same way: there a double cannot hold every integer,
// nor the sum of the turn and the heading.
void Knaeuel(TTurtle& t, std::int32_t n, std::int32_t L, std::int32_t W, std::int32_t increment)
{
    constexpr std::int64_t kExactTurn = std::int64_t{1} << 52;
    std::int64_t angle = W;
    for (std::int32_t k = 0; k < n; ++k) {
        const std::int64_t turn = std::abs(angle) <= kExactTurn ? angle : angle % 360;
        t.Move(L);
        t.Turn(static_cast<double>(turn));
        angle += increment;
    }
}

void LinksBogen(TTurtle& t, std::int32_t L, std::int32_t count)
{
    for (std::int32_t i = 0; i < count; ++i) {
        t.Move(L);
        t.Turn(1);
    }
}

void SiebenKreis(TTurtle& t, std::int32_t L)
{
    for (int i = 0; i < 6; ++i) {
        LinksBogen(t, L, 60);
        t.Turn(-60);
        LinksBogen(t, L, 360);
        t.Turn(60);
    }
}

void Quadrat(TTurtle& t, std::int32_t L)
{
    for (int i = 0; i < 4; ++i) {
        t.Move(L);
        t.Turn(90);
    }
}

void QuadratRosette(TTurtle& t, std::int32_t L, std::int32_t W)
{
    if (W < 1)
        return;
    const std::int32_t k = 360 / W;
    for (std::int32_t i = 0; i < k; ++i) {
        Quadrat(t, L);
        t.Turn(W);
    }
}

// Steps until the summed turns are a multiple of 360: 360 / gcd(|W|, 360) of them (one for
// W = 0), counted directly, since summing W in 32 bits overflowed for large angles.
void SternVieleck(TTurtle& t, std::int32_t L, std::int32_t W)
{
    const std::int64_t steps = 360 / std::gcd(std::abs(std::int64_t{W}), std::int64_t{360});
    for (std::int64_t i = 0; i < steps; ++i) {
        t.Move(L);
        t.Turn(W);
    }
}

// Segments of length 1, 1 + step, 1 + 2·step, … below L. The loop also ends once adding the
// step no longer makes the length grow (step 0 or negative, NaN, or too small against the
// length for a double to tell): the spiral would only repeat its last segment for ever.
void PolygonSpirale(TTurtle& t, std::int32_t W, double L, double step)
{
    double d = 1.0;
    while (d < L) {
        t.Move(d);
        t.Turn(W);
        const double next = d + step;
        if (!(next > d))
            break;
        d = next;
    }
}

void ZackenKurve(TTurtle& t, std::int32_t n, double L)
{
    CheckDepth(n);
    Zacken(t, n, L);
}
