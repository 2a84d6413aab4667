/*
 * Ties every figure to the code that reads its fields, forecasts its number of moves and draws it.
 * A draw function passes expectMoves a count worked out by formula and then calls the figure, so
 * the forecast arrives before the figure's first move. The formulas restate the recursions and
 * loops of the figures, so a change to how a figure moves needs the matching change here. Counts
 * are doubles, so a huge depth gives infinity instead of an integer overflow, and refusing such a
 * depth is left to the figure.
 */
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
    // A negative depth counts as 0, as the recursions draw their base case for n <= 0: one
    // segment, base^0 = 1.
    return std::pow(base, std::max(n, 0));
}

// The depth PfeilspitzenKurve really reaches: it stops halving once the length is 1 or less.
std::int32_t ArrowheadDepth(std::int32_t n, double L)
{
    std::int32_t reached = 0;
    // Must stop under the same conditions as the loop in PfeilspitzenKurve. With L = 390 and n =
    // 10 it returns 9, since 390 / 2^8 is about 1.52 and 390 / 2^9 about 0.76.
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
     },
     {4, 390, 45},
     u"Rekursionstiefe",
     u"Abstand vom Anfang bis zum Ende",
     u"(nicht benutzt)"},
    {u"Hilbert-Kurve",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         // Each level makes 3 connecting moves around 4 smaller curves and depth 0 makes none,
         // which sums to 4^n - 1: 1023 for n = 5.
         f.expectMoves(Power(4, n) - 1);
         HilbertKurve(t, n, 1, L);
     },
     {5, 11, 45},
     u"Rekursionstiefe",
     u"Länge eines Schritts",
     u"(nicht benutzt)"},
    {u"Drachen-Kurve", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         // L shrinks by √2 per level, so 250 at depth 10 ends in 1024 segments of 250 / 32 = 7.8,
         // drawn as 8.
         f.expectMoves(Power(2, n));
         DrachenKurve(t, n, 1, L);
     },
     {10, 250, 45},
     u"Rekursionstiefe",
     u"Abstand vom Anfang bis zum Ende",
     u"(nicht benutzt)"},
    {u"C-Kurve", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(2, n));
         CKurve(t, n, L);
     },
     {10, 7, 45},
     u"Rekursionstiefe",
     u"Länge eines Schritts",
     u"(nicht benutzt)"},
    {u"Binärbaum",
     [](TTurtle& t, F f) {
         // Sets the heading outright, as BinaerBaum only turns relative to it. It comes before the
         // fields are read, so a field that fails to convert still leaves the turtle turned.
         t.TurnTo(90);
         const double L = f.length();
         const std::int32_t W = f.angle();
         const std::int32_t n = f.depth();
         // Each branch is walked out and back, 2 moves, around two subtrees: 2 + 4 + … + 2^n = 2 *
         // 2^n - 2, or 254 for n = 7.
         f.expectMoves(2 * Power(2, n) - 2);
         BinaerBaum(t, n, W, L);
     },
     {7, 100, 60},
     u"Zahl der Verzweigungsstufen",
     u"Länge des Stamms (jede Stufe ist 1,4-mal kürzer)",
     u"Winkel zwischen zwei Ästen"},
    {u"Pythagorasbaum", [](TTurtle& t, F f) {
         const double L = f.length();
         const std::int32_t n = f.depth();
         f.expectMoves(n == 0 ? 1 : n < 0 ? 8 : 8 * Power(2, n) - 7);
         PythagorasBaum(t, n, L);
     },
     {8, 60, 45},
     u"Rekursionstiefe",
     u"Seite des untersten Quadrats",
     u"(nicht benutzt)"},
    {u"Pfeilspitzenkurve",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(Power(3, ArrowheadDepth(n, L)));
         PfeilspitzenKurve(t, n, 1, L);
     },
     {6, 390, 45},
     u"Rekursionstiefe",
     u"Abstand vom Anfang bis zum Ende",
     u"(nicht benutzt)"},
    {u"Knäuel",
     [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         f.expectMoves(std::max(n, 0));
         Knaeuel(t, n, L, W, 10);
     },
     {60, 50, 0},
     u"Zahl der Schritte",
     u"Länge eines Schritts",
     u"erste Drehung (jede weitere 10° mehr)"},
    {u"Linksbogen", [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         // The angle field serves as the step count here, because LinksBogen turns 1° per step.
         f.expectMoves(std::max(W, 0));
         LinksBogen(t, f.wholeLength(), W);
     },
     {3, 3, 360},
     u"(nicht benutzt)",
     u"Länge eines Schritts",
     u"Zahl der Schritte zu je 1°"},
    {u"Siebenkreis", [](TTurtle& t, F f) {
         f.expectMoves(6 * (60 + 360));
         SiebenKreis(t, f.wholeLength());
     },
     {3, 2, 45},
     u"(nicht benutzt)",
     u"Länge eines Schritts (Kreisumfang 360 Schritte)",
     u"(nicht benutzt)"},
    {u"Quadrat",
     [](TTurtle& t, F f) {
         f.expectMoves(4);
         Quadrat(t, f.wholeLength());
     },
     {3, 340, 45},
     u"(nicht benutzt)",
     u"Seitenlänge",
     u"(nicht benutzt)"},
    {u"Quadratrosette",
     [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         // W < 1 is caught before the division, as in QuadratRosette. The division drops the
         // remainder: 15° gives 24 squares and 96 moves, 50° gives 7 squares.
         f.expectMoves(W < 1 ? 0 : 4 * (360 / W));
         QuadratRosette(t, f.wholeLength(), W);
     },
     {3, 240, 15},
     u"(nicht benutzt)",
     u"Seitenlänge der Quadrate",
     u"Drehung zwischen zwei Quadraten"},
    {u"Sternvieleck", [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         // Widened to 64 bits before abs, because the most negative 32-bit W has no positive
         // counterpart. For W = 144 the gcd is 72, so 5 sides close the star; W = 0 gives gcd 360
         // and one side.
         f.expectMoves(360.0 / static_cast<double>(std::gcd(std::abs(std::int64_t{W}), std::int64_t{360})));
         SternVieleck(t, f.wholeLength(), W);
     },
     {3, 380, 144},
     u"(nicht benutzt)",
     u"Seitenlänge",
     u"Drehung nach jeder Seite"},
    {u"Polygonspirale",
     [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t W = f.angle();
         // Counts the lengths 1, 2.5, 4, … below L. For L = 300, 299 / 1.5 = 199.3 rounds up to
         // 200, the last side being 299.5. The 1.5 must equal the step passed to PolygonSpirale.
         f.expectMoves(L > 1 ? std::ceil((L - 1) / 1.5) : 0);
         PolygonSpirale(t, W, L, 1.5);
     },
     {3, 300, 89},
     u"(nicht benutzt)",
     u"Länge, bis zu der die Seiten wachsen",
     u"Drehung nach jeder Seite"},
    {u"Zackenkurve", [](TTurtle& t, F f) {
         const std::int32_t L = f.wholeLength();
         const std::int32_t n = f.depth();
         // Six pieces of a quarter length per level: depth 3 gives 216 segments of 390 / 64, about
         // 6.1.
         f.expectMoves(Power(6, n));
         ZackenKurve(t, n, L);
     },
     {3, 390, 45},
     u"Rekursionstiefe",
     u"Abstand vom Anfang bis zum Ende",
     u"(nicht benutzt)"},
};

}  // namespace

std::span<const Example> Examples()
{
    // The table has static storage, so the span stays valid for the whole run.
    return kExamples;
}
