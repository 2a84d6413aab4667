#include "Examples.h"

#include "Figures.h"
#include "UCTurtleK.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace {

using F = const ExampleFields&;

// b^n moves of a figure that splits each segment into b down to depth n.
double Power(double base, std::int32_t n)
{
    return std::pow(base, std::max(n, 0));
}

// The depth PfeilspitzenKurve really reaches: it stops halving once the length is 1 or less.
std::int32_t ArrowheadDepth(std::int32_t n, double L)
{
    std::int32_t reached = 0;
    for (double l = L; reached < n && l > 1 && reached <= kMaxRecursionDepth; l /= 2)
        ++reached;
    return reached;
}

const Example kExamples[] = {
    {u"Koch-Kurve", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(4, n));
         KochKurve(t, n, L);
     }},
    {u"Hilbert-Kurve",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(4, n) - 1);
         HilbertKurve(t, n, 1, L);
     }},
    {u"Drachen-Kurve", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(2, n));
         DrachenKurve(t, n, 1, L);
     }},
    {u"C-Kurve", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(2, n));
         CKurve(t, n, L);
     }},
    {u"Binärbaum",
     [](TTurtle& t, F f) {
         t.TurnTo(90);
         const double L = f.length();
         const std::int32_t W = f.angle();
         const std::int32_t n = f.depth();
         f.expectMoves(2 * Power(2, n) - 2);
         BinaerBaum(t, n, W, L);
     }},
    {u"Pythagorasbaum", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(n == 0 ? 1 : n < 0 ? 8 : 8 * Power(2, n) - 7);
         PythagorasBaum(t, n, L);
     }},
    {u"Pfeilspitzenkurve",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(3, ArrowheadDepth(n, L)));
         PfeilspitzenKurve(t, n, 1, L);
     }},
    {u"Knäuel",
     [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(std::max(n, 0));
         Knaeuel(t, n, L, W, 10);
     }},
    {u"Linksbogen", [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         f.expectMoves(std::max(W, 0));
         LinksBogen(t, f.wholeLength(), W);
     }},
    {u"Siebenkreis", [](TTurtle& t, F f) {
         f.expectMoves(6 * (60 + 360));
         SiebenKreis(t, f.wholeLength());
     }},
    {u"Quadrat",
     [](TTurtle& t, F f) {
         f.expectMoves(4);
         Quadrat(t, f.wholeLength());
     }},
    {u"Quadratrosette",
     [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         f.expectMoves(W < 1 ? 0 : 4 * (360 / W));
         QuadratRosette(t, f.wholeLength(), W);
     }},
    {u"Sternvieleck", [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         f.expectMoves(360.0 / static_cast<double>(std::gcd(std::abs(std::int64_t{W}), std::int64_t{360})));
         SternVieleck(t, f.wholeLength(), W);
     }},
    {u"Polygonspirale",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t W = f.angle();
         f.expectMoves(L > 1 ? std::ceil((L - 1) / 1.5) : 0);
         PolygonSpirale(t, W, L, 1.5);
     }},
    {u"Zackenkurve", [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(6, n));
         ZackenKurve(t, n, L);
     }},
};

}  // namespace

std::span<const Example> Examples()
{
    return kExamples;
}
