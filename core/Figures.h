// Figures: the fifteen example figures of the workbench, most of them recursive.
//
// Each drives a turtle with Move and Turn only, from the turtle's current position and heading,
// with the pen and sprite as they are; none clears, moves home or sets the heading. Lengths
// that are divided or multiplied are computed in extended precision (long double) with the
// extended factors 1.4, 0.8, 0.6 and √2, and rounded to a double when passed on.
//
// Recursion depth: a recursive figure goes n calls deep before or while it draws, and already
// 2^10000 segments could never be drawn, so depths above kMaxRecursionDepth are refused before
// anything is drawn: the figure throws EConvertError with the message
// "Rekursionstiefe n ist zu groß (höchstens 10000)", which the window reports like a field that
// does not convert. PfeilspitzenKurve stops recursing once the length is 1 or less, so it
// refuses only a depth it would really reach (an infinite length).
//
// Angles and counts never overflow: running angles and negated parameters are computed in
// 64 bits or as doubles, Knaeuel loops instead of recursing once per step, SternVieleck counts
// its steps instead of summing angles, and PolygonSpirale ends once its length stops growing.
#pragma once

#include <cstdint>

class TTurtle;

inline constexpr std::int32_t kMaxRecursionDepth = 10000;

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
