// Figures: the fifteen example figures of the workbench, most of them recursive.
//
// Each drives a turtle with Move and Turn only, from the turtle's current position and heading,
// with the pen and sprite as they are; none clears, moves home or sets the heading. Lengths
// that are divided or multiplied are computed in extended precision (long double) with the
// extended factors 1.4, 0.8, 0.6 and √2, and rounded to a double when passed on.
#pragma once

#include <cstdint>

class TTurtle;

void KochKurve(TTurtle& t, std::int32_t n, double L);
void HilbertKurve(TTurtle& t, std::int32_t n, std::int32_t p, std::int32_t L);
void DrachenKurve(TTurtle& t, std::int32_t n, std::int32_t p, double L);
void CKurve(TTurtle& t, std::int32_t n, double L);
void BinaerBaum(TTurtle& t, std::int32_t n, std::int32_t W, double L);
void PythagorasBaum(TTurtle& t, std::int32_t n, double L);
void PfeilspitzenKurve(TTurtle& t, std::int32_t n, std::int32_t p, double L);
void SchrittDreh(TTurtle& t, std::int32_t a, std::int32_t b);
void Knaeuel(TTurtle& t, std::int32_t n, std::int32_t L, std::int32_t W, std::int32_t increment);
void LinksBogen(TTurtle& t, std::int32_t L, std::int32_t count);
void SiebenKreis(TTurtle& t, std::int32_t L);
void Quadrat(TTurtle& t, std::int32_t L);
void QuadratRosette(TTurtle& t, std::int32_t L, std::int32_t W);
void SternVieleck(TTurtle& t, std::int32_t L, std::int32_t W);
void PolygonSpirale(TTurtle& t, std::int32_t W, double L, double step);
void ZackenKurve(TTurtle& t, std::int32_t n, double L);
