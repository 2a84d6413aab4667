// LineClip: one step of Liang–Barsky clipping, shared by the canvas's wide lines and the
// vector output's segments.
#pragma once

#include <algorithm>

// Narrows [t0, t1], the part of a line p(t) = a + t·d still kept, to where p·t <= q holds (one
// edge of the box); false when nothing is left.
inline bool ClipStep(long double p, long double q, long double& t0, long double& t1)
{
    if (p == 0)
        return q >= 0;
    const long double t = q / p;
    if (p < 0) {
        if (t > t1)
            return false;
        t0 = std::max(t0, t);
    } else {
        if (t < t0)
            return false;
        t1 = std::min(t1, t);
    }
    return true;
}
