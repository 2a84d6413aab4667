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

// The Koch curve's procedure, lines 1 to 13; a call of it follows on line 14.
inline const QString kKochProcedure = QStringLiteral(
    "lerne koch n l\n"        // 1
    "  wenn n <= 0\n"         // 2
    "    Move l\n"            // 3
    "  sonst\n"               // 4
    "    koch n-1 l/3\n"      // 5
    "    Turn 60\n"           // 6
    "    koch n-1 l/3\n"      // 7
    "    Turn -120\n"         // 8
    "    koch n-1 l/3\n"      // 9
    "    Turn 60\n"           // 10
    "    koch n-1 l/3\n"      // 11
    "  ende\n"                // 12
    "ende\n");                // 13
