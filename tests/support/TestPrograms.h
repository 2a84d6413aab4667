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

// A tree whose procedure draws on its own and in its sub-calls: strokes at depths 0 to 3.
inline const QString kBranchingTree = QStringLiteral(
    "lerne ast n l\n"     // 1
    "  Move l\n"          // 2
    "  wenn n > 0\n"      // 3
    "    Turn 30\n"       // 4
    "    ast n-1 l/2\n"   // 5
    "    Turn -60\n"      // 6
    "    ast n-1 l/2\n"   // 7
    "    Turn 30\n"       // 8
    "  ende\n"            // 9
    "  PenUp\n"           // 10
    "  Move -l\n"         // 11
    "  PenDown\n"         // 12
    "ende\n"              // 13
    "Move 20\n"           // 14
    "ast 2 100\n");       // 15
