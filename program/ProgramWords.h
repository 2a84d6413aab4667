// ProgramWords: the one table of the program language's words.
//
// Every keyword, turtle statement and function of the language is a row here, with how it is
// written, how many values it takes and a short German example. The checker resolves words
// through this table, and whatever lists the language (the help, a syntax highlighter, the
// suggestions for a misspelt name) reads it from here, so they cannot drift apart.
//
// Words are compared case-insensitively after Unicode composition (NFC), so "Rückgabe",
// "RÜCKGABE" and an "u" with a combining diaeresis are the same word.
#pragma once

#include "CanvasTypes.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <span>

enum class WordKind : std::uint8_t {
    Keyword,    // control structure or operator word
    Statement,  // a turtle statement
    Function,   // a function used in expressions: name(a; b)
};

enum class Word : std::uint8_t {
    // Keywords.
    Lerne,
    Ende,
    Wiederhole,
    Solange,
    Wenn,
    Sonst,
    Setze,
    Rueckgabe,
    Stopp,
    Und,
    Oder,
    Nicht,
    Mod,
    Gefuellt,
    // Turtle statements.
    Move,
    Turn,
    TurnTo,
    MoveTo,
    Towards,
    PenUp,
    PenDown,
    Home,
    Kreis,
    Text,
    Beispiel,
    Stiftfarbe,
    Fuellfarbe,
    // Functions.
    Wurzel,
    Sin,
    Cos,
    Tan,
    Abs,
    Runde,
    Ganz,
    Min,
    Max,
};

struct WordInfo {
    Word word;
    WordKind kind;
    const char16_t* spelling;  // as the help writes it, composed form
    int minValues;             // statements and functions: how many values they take
    int maxValues;
    const char16_t* example;   // a short line of a program using it
    const char16_t* meaning;   // one German sentence
};

// Every word, in the order of Word.
std::span<const WordInfo> ProgramWords();
const WordInfo& InfoOf(Word word);
std::optional<Word> FindWord(const QString& text);
// A name or word as the messages quote it: »text«.
QString Quoted(const QString& text);

// The key a name is compared by: composed (NFC) and case-folded.
QString NameKey(const QString& text);

// The colours Stiftfarbe and Füllfarbe know by name (German, lower case).
struct NamedColour {
    const char16_t* name;
    RgbColour colour;
};
std::span<const NamedColour> ProgramColours();
std::optional<RgbColour> FindColour(const QString& name);

// The candidate closest to `name` by edit distance (compared by NameKey), if it is close
// enough to be a likely misspelling; empty otherwise.
QString NearestName(const QString& name, std::span<const QString> candidates);
