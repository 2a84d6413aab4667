/*
 * Pairs the name of each example with a function that reads its input fields and draws the figure
 * with the turtle. Callers get the table through Examples() and pass in both turtle and fields.
 * The entries keep no state of their own.
 */
#include "Examples.h"

#include "Figures.h"
#include "UCTurtleK.h"

namespace {

using F = const ExampleFields&;

// Reading into locals fixes the order of the reads, since C++ leaves the order in which call
// arguments are evaluated open.
const Example kExamples[] = {
    {u"Koch-Kurve", [](TTurtle& t, F f) { const double L = f.length(); KochKurve(t, f.depth(), L); }},
    {u"Hilbert-Kurve",
     [](TTurtle& t, F f) { const std::int32_t L = f.wholeLength(); HilbertKurve(t, f.depth(), 1, L); }},
    {u"Drachen-Kurve", [](TTurtle& t, F f) { const double L = f.length(); DrachenKurve(t, f.depth(), 1, L); }},
    {u"C-Kurve", [](TTurtle& t, F f) { const double L = f.length(); CKurve(t, f.depth(), L); }},
    {u"Binärbaum",
     [](TTurtle& t, F f) {
         // The tree itself only turns relative to the current heading, so it is set here, before
         // the reads: if one throws, the turtle has already turned.
         t.TurnTo(90);
         const double L = f.length();
         const std::int32_t W = f.angle();
         BinaerBaum(t, f.depth(), W, L);
     }},
    {u"Pythagorasbaum", [](TTurtle& t, F f) { const double L = f.length(); PythagorasBaum(t, f.depth(), L); }},
    {u"Pfeilspitzenkurve",
     [](TTurtle& t, F f) { const std::int32_t L = f.wholeLength(); PfeilspitzenKurve(t, f.depth(), 1, L); }},
    {u"Knäuel",
     [](TTurtle& t, F f) {
         const std::int32_t W = f.angle();
         const std::int32_t L = f.wholeLength();
         Knaeuel(t, f.depth(), L, W, 10);
     }},
    {u"Linksbogen", [](TTurtle& t, F f) { const std::int32_t W = f.angle(); LinksBogen(t, f.wholeLength(), W); }},
    {u"Siebenkreis", [](TTurtle& t, F f) { SiebenKreis(t, f.wholeLength()); }},
    {u"Quadrat", [](TTurtle& t, F f) { Quadrat(t, f.wholeLength()); }},
    {u"Quadratrosette",
     [](TTurtle& t, F f) { const std::int32_t W = f.angle(); QuadratRosette(t, f.wholeLength(), W); }},
    {u"Sternvieleck", [](TTurtle& t, F f) { const std::int32_t W = f.angle(); SternVieleck(t, f.wholeLength(), W); }},
    {u"Polygonspirale",
     [](TTurtle& t, F f) { const std::int32_t L = f.wholeLength(); PolygonSpirale(t, f.angle(), L, 1.5); }},
    {u"Zackenkurve", [](TTurtle& t, F f) { const std::int32_t L = f.wholeLength(); ZackenKurve(t, f.depth(), L); }},
};

}  // namespace

std::span<const Example> Examples()
{
    // The span refers to the static table, so it stays valid after the return.
    return kExamples;
}
