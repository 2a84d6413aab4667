// Small programs of the turtle language that several suites step through.
#pragma once

#include <QString>

// A recursion small enough to follow by hand: f 2 draws two strokes in three calls.
inline const QString kCountDown = QStringLiteral(
    "lerne f n\n"        // 1
    "  wenn n > 0\n"     // 2
    "    Move 10\n"      // 3
    "    f n-1\n"        // 4
    "  ende\n"           // 5
    "ende\n"             // 6
    "f 2\n");            // 7
