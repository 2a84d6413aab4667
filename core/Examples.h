// Examples: the entries of the window's example list, in list order, each with its caption
// and the way it reads the example runner's fields and draws its figure.
//
// The table fills the list and is what Start dispatches through, so an entry's caption and its
// figure cannot drift apart. Each figure reads its fields in its own order, one at a time, so
// a field that does not convert stops the handler exactly where that figure reads it.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <span>

class TTurtle;

// The example runner's fields, converted on demand.
struct ExampleFields {
    std::function<std::int32_t()> depth;        // EditTiefe as an integer
    std::function<double()> length;             // EditLaenge as a decimal
    std::function<std::int32_t()> wholeLength;  // EditLaenge as an integer
    std::function<std::int32_t()> angle;        // EditWinkel as an integer
    // Told, once the fields are read, how many moves the figure will make (for its progress).
    std::function<void(double moves)> expectMoves;
};

// Values of the depth, length and angle fields that draw the figure whole on the drawing area
// and recognisably, from the start point 0, 0 with heading 0.
struct FittingValues {
    std::int32_t depth;
    std::int32_t length;
    std::int32_t angle;
};

struct Example {
    const char16_t* caption;
    void (*draw)(TTurtle& t, const ExampleFields& fields);
    FittingValues fitting;
    // What the depth, length and angle fields mean for this figure (for the help), in German.
    const char16_t* depthMeaning;
    const char16_t* lengthMeaning;
    const char16_t* angleMeaning;
};

std::span<const Example> Examples();
