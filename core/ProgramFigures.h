// ProgramFigures: the example list's figures for the program language's `Beispiel NAME n L W`.
//
// A figure gets its depth, length and angle as the example runner's fields would hand them
// on: the depth and the angle (and a whole-pixel length where the figure wants one) must be
// whole numbers in 32 bits, else the statement fails with a German message and draws nothing.
#pragma once

#include "Program.h"

// The one catalog over Examples(), in list order.
const FigureCatalog& BuiltInFigures();
