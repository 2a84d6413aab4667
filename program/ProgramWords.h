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

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

enum class WordKind : std::uint8_t {
    Keyword,    // control structure or operator word
    Statement,  // a turtle statement
    Function,   // a function used in expressions: name(a; b)
};

// The words, each once: X(Name, kind, spelling, fewest values, most values, example, meaning).
// The enum Word and the table of WordInfo rows are both made from this list, so a word cannot
// have a row out of place or none at all.
#define QUELMO_PROGRAM_WORDS(X)                                                                                       \
    /* Keywords. */                                                                                                   \
    X(Lerne, Keyword, u"lerne", 0, 0, u"lerne quadrat l", u"Beginnt eine Prozedur mit ihren Parametern.")              \
    X(Ende, Keyword, u"ende", 0, 0, u"ende", u"Schließt eine Prozedur oder einen Block.")                              \
    X(Wiederhole, Keyword, u"wiederhole", 1, 1, u"wiederhole 4", u"Wiederholt den Block so oft wie angegeben.")        \
    X(Solange, Keyword, u"solange", 1, 1, u"solange l > 1", u"Wiederholt den Block, solange die Bedingung gilt.")      \
    X(Wenn, Keyword, u"wenn", 1, 1, u"wenn n <= 0", u"Führt den Block nur aus, wenn die Bedingung gilt.")              \
    X(Sonst, Keyword, u"sonst", 0, 0, u"sonst wenn n = 1",                                                             \
      u"Beginnt den Block, der gilt, wenn die Bedingung nicht gilt; »sonst wenn« prüft dann eine weitere.")            \
    X(Setze, Keyword, u"setze", 1, 1, u"setze a = l / 2", u"Gibt einer Variablen der Prozedur einen Wert.")            \
    X(Rueckgabe, Keyword, u"rückgabe", 1, 1, u"rückgabe n * 2", u"Beendet die Prozedur und liefert einen Wert.")       \
    X(Stopp, Keyword, u"stopp", 0, 0, u"stopp", u"Beendet die Prozedur sofort.")                                       \
    X(Und, Keyword, u"und", 0, 0, u"wenn n > 0 und l > 1", u"Beide Bedingungen gelten.")                               \
    X(Oder, Keyword, u"oder", 0, 0, u"wenn n = 0 oder l < 1", u"Mindestens eine Bedingung gilt.")                      \
    X(Nicht, Keyword, u"nicht", 0, 0, u"wenn nicht n = 0", u"Die Bedingung gilt nicht.")                               \
    X(Mod, Keyword, u"mod", 0, 0, u"wenn n mod 2 = 1", u"Rest der Division.")                                          \
    X(Gefuellt, Keyword, u"gefüllt", 0, 0, u"Kreis 20 gefüllt", u"Füllt den Kreis mit der Füllfarbe.")                 \
    X(Schreibe, Keyword, u"schreibe", 0, 0, u"schreibe \"5! =\" fak(5)",                                                \
      u"Schreibt Texte in Anführungszeichen und Werte als eine Zeile in die Ausgabe.")                                 \
    X(Fuer, Keyword, u"für", 0, 0, u"für i von 1 bis 4",                                                               \
      u"Zählt die Variable von einem Wert bis zu einem anderen (einschließlich) und wiederholt den Block für jeden.")   \
    X(Von, Keyword, u"von", 0, 0, u"für i von 1 bis 4", u"Der erste Wert einer für-Schleife.")                         \
    X(Bis, Keyword, u"bis", 0, 0, u"für i von 1 bis 4", u"Der letzte Wert einer für-Schleife; er zählt mit.")          \
    X(Schritt, Keyword, u"schritt", 0, 0, u"für w von 0 bis 90 schritt 15",                                           \
      u"Um wie viel eine für-Schleife weiterzählt (nicht 0, ohne Angabe 1).")                                          \
    X(Zufallsstart, Keyword, u"zufallsstart", 1, 1, u"zufallsstart 7",                                                 \
      u"Legt die Zufallszahlen fest, die folgen: derselbe Startwert zeichnet dasselbe.")                               \
    /* Turtle statements. */                                                                                          \
    X(Move, Statement, u"Move", 1, 1, u"Move 100", u"Bewegt die Turtle vorwärts (negativ: rückwärts).")                \
    X(Turn, Statement, u"Turn", 1, 1, u"Turn 90", u"Dreht die Turtle um den Winkel nach links.")                       \
    X(TurnTo, Statement, u"TurnTo", 1, 1, u"TurnTo 0", u"Dreht die Turtle in die angegebene Richtung.")                \
    X(MoveTo, Statement, u"MoveTo", 2, 2, u"MoveTo 0 -100", u"Bewegt die Turtle zum Punkt X Y.")                       \
    X(Towards, Statement, u"Towards", 2, 2, u"Towards 100 100", u"Dreht die Turtle zum Punkt X Y.")                    \
    X(PenUp, Statement, u"PenUp", 0, 0, u"PenUp", u"Hebt den Stift: Bewegungen zeichnen nicht.")                       \
    X(PenDown, Statement, u"PenDown", 0, 0, u"PenDown", u"Senkt den Stift: Bewegungen zeichnen.")                      \
    X(Home, Statement, u"Home", 0, 0, u"Home", u"Bringt die Turtle zur Mitte.")                                        \
    X(Kreis, Statement, u"Kreis", 1, 1, u"Kreis 30 gefüllt", u"Zeichnet einen Kreis um die Turtle.")                   \
    X(Text, Statement, u"Text", 0, 0, u"Text Hallo Welt", u"Schreibt den Rest der Zeile an die Turtle.")               \
    X(Beispiel, Statement, u"Beispiel", 3, 3, u"Beispiel Koch-Kurve 3 300 45",                                         \
      u"Zeichnet eine eingebaute Figur mit Tiefe, Länge und Winkel.")                                                 \
    X(Stiftfarbe, Statement, u"Stiftfarbe", 1, 3, u"Stiftfarbe rot", u"Farbe der Linien: Name oder drei Werte 0–255.") \
    X(Fuellfarbe, Statement, u"Füllfarbe", 1, 3, u"Füllfarbe 0 128 255",                                               \
      u"Farbe gefüllter Kreise: Name oder drei Werte 0–255.")                                                          \
    X(Loeschen, Statement, u"Löschen", 0, 0, u"Löschen", u"Löscht die Zeichnung in der Hintergrundfarbe.")               \
    X(Hintergrund, Statement, u"Hintergrund", 1, 1, u"Hintergrund gelb",                                               \
      u"Wählt eine Farbe der Hintergrundliste des Fensters und löscht die Zeichnung damit.")                          \
    X(Zeigen, Statement, u"Zeigen", 0, 0, u"Zeigen", u"Zeigt die Turtle (wie das Kästchen »Turtle zeigen«).")          \
    X(Verbergen, Statement, u"Verbergen", 0, 0, u"Verbergen", u"Verbirgt die Turtle.")                                 \
    X(Stiftbreite, Statement, u"Stiftbreite", 1, 1, u"Stiftbreite 5",                                                   \
      u"Breite der Linien in Pixeln, 1–100, mit runden Enden; 1 ist die dünne Linie der Knöpfe.")                     \
    X(Textgroesse, Statement, u"Textgröße", 1, 1, u"Textgröße 24", u"Schriftgröße von Text in Punkt, 4–200 (sonst 10).") \
    X(Textfarbe, Statement, u"Textfarbe", 1, 3, u"Textfarbe rot",                                                      \
      u"Farbe von Text: Name oder drei Werte 0–255 (sonst blau); Stiftfarbe ändert sie nicht.")                        \
    /* Functions. */                                                                                                  \
    X(Wurzel, Function, u"wurzel", 1, 1, u"Move l / wurzel(2)", u"Quadratwurzel.")                                     \
    X(Sin, Function, u"sin", 1, 1, u"Move 100 * sin(30)", u"Sinus eines Winkels in Grad.")                             \
    X(Cos, Function, u"cos", 1, 1, u"Move 100 * cos(60)", u"Kosinus eines Winkels in Grad.")                           \
    X(Tan, Function, u"tan", 1, 1, u"Move 100 * tan(45)", u"Tangens eines Winkels in Grad.")                           \
    X(Abs, Function, u"abs", 1, 1, u"Move abs(x)", u"Betrag.")                                                         \
    X(Runde, Function, u"runde", 1, 1, u"Move runde(l)", u"Rundet zur nächsten ganzen Zahl, bei ,5 zur geraden.")      \
    X(Ganz, Function, u"ganz", 1, 1, u"wiederhole ganz(360 / w)", u"Ganzzahliger Teil (Nachkommastellen fallen weg).") \
    X(Min, Function, u"min", 2, 2, u"Move min(l; 100)", u"Der kleinere von zwei Werten.")                              \
    X(Max, Function, u"max", 2, 2, u"Move max(l; 1)", u"Der größere von zwei Werten.")                                \
    X(Arctan, Function, u"arctan", 1, 1, u"Turn arctan(3 / 4)", u"Der Winkel in Grad, dessen Tangens der Wert ist.")  \
    X(Zufall, Function, u"zufall", 2, 2, u"Move zufall(10; 50)", u"Eine zufällige ganze Zahl von A bis B.")            \
    X(Pi, Function, u"pi", 0, 0, u"Move 2 * pi * 50 / 4", u"Die Kreiszahl π = 3,14159…")

enum class Word : std::uint8_t {
#define QUELMO_WORD_NAME(NAME, ...) NAME,
    QUELMO_PROGRAM_WORDS(QUELMO_WORD_NAME)
#undef QUELMO_WORD_NAME
};

#define QUELMO_WORD_ONE(...) +1
inline constexpr std::size_t kWordCount = 0 QUELMO_PROGRAM_WORDS(QUELMO_WORD_ONE);
#undef QUELMO_WORD_ONE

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

// A name that a misspelt one may be meant as, with its key made once: a checker that asks for
// suggestions for many errors compares against the same names each time.
struct NameCandidate {
    NameCandidate(QString text);  // implicit: a list of names converts
    QString name;
    QString key;  // NameKey(name)
};

// The candidate closest to `name` by edit distance (compared by NameKey), if it is close
// enough to be a likely misspelling; empty otherwise.
QString NearestName(const QString& name, std::span<const NameCandidate> candidates);
