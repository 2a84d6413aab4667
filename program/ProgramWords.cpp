// ProgramWords: the table of the language's words (see the header).
#include "ProgramWords.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using K = WordKind;

constexpr std::array<WordInfo, 37> kWords{{
    {Word::Lerne, K::Keyword, u"lerne", 0, 0, u"lerne quadrat l", u"Beginnt eine Prozedur mit ihren Parametern."},
    {Word::Ende, K::Keyword, u"ende", 0, 0, u"ende", u"Schließt eine Prozedur oder einen Block."},
    {Word::Wiederhole, K::Keyword, u"wiederhole", 1, 1, u"wiederhole 4", u"Wiederholt den Block so oft wie angegeben."},
    {Word::Solange, K::Keyword, u"solange", 1, 1, u"solange l > 1", u"Wiederholt den Block, solange die Bedingung gilt."},
    {Word::Wenn, K::Keyword, u"wenn", 1, 1, u"wenn n <= 0", u"Führt den Block nur aus, wenn die Bedingung gilt."},
    {Word::Sonst, K::Keyword, u"sonst", 0, 0, u"sonst", u"Beginnt den Block, der gilt, wenn die Bedingung nicht gilt."},
    {Word::Setze, K::Keyword, u"setze", 1, 1, u"setze a = l / 2", u"Gibt einer Variablen der Prozedur einen Wert."},
    {Word::Rueckgabe, K::Keyword, u"rückgabe", 1, 1, u"rückgabe n * 2", u"Beendet die Prozedur und liefert einen Wert."},
    {Word::Stopp, K::Keyword, u"stopp", 0, 0, u"stopp", u"Beendet die Prozedur sofort."},
    {Word::Und, K::Keyword, u"und", 0, 0, u"wenn n > 0 und l > 1", u"Beide Bedingungen gelten."},
    {Word::Oder, K::Keyword, u"oder", 0, 0, u"wenn n = 0 oder l < 1", u"Mindestens eine Bedingung gilt."},
    {Word::Nicht, K::Keyword, u"nicht", 0, 0, u"wenn nicht n = 0", u"Die Bedingung gilt nicht."},
    {Word::Mod, K::Keyword, u"mod", 0, 0, u"wenn n mod 2 = 1", u"Rest der Division."},
    {Word::Gefuellt, K::Keyword, u"gefüllt", 0, 0, u"Kreis 20 gefüllt", u"Füllt den Kreis mit der Füllfarbe."},
    {Word::Move, K::Statement, u"Move", 1, 1, u"Move 100", u"Bewegt die Turtle vorwärts (negativ: rückwärts)."},
    {Word::Turn, K::Statement, u"Turn", 1, 1, u"Turn 90", u"Dreht die Turtle um den Winkel nach links."},
    {Word::TurnTo, K::Statement, u"TurnTo", 1, 1, u"TurnTo 0", u"Dreht die Turtle in die angegebene Richtung."},
    {Word::MoveTo, K::Statement, u"MoveTo", 2, 2, u"MoveTo 0 -100", u"Bewegt die Turtle zum Punkt X Y."},
    {Word::Towards, K::Statement, u"Towards", 2, 2, u"Towards 100 100", u"Dreht die Turtle zum Punkt X Y."},
    {Word::PenUp, K::Statement, u"PenUp", 0, 0, u"PenUp", u"Hebt den Stift: Bewegungen zeichnen nicht."},
    {Word::PenDown, K::Statement, u"PenDown", 0, 0, u"PenDown", u"Senkt den Stift: Bewegungen zeichnen."},
    {Word::Home, K::Statement, u"Home", 0, 0, u"Home", u"Bringt die Turtle zur Mitte."},
    {Word::Kreis, K::Statement, u"Kreis", 1, 1, u"Kreis 30 gefüllt", u"Zeichnet einen Kreis um die Turtle."},
    {Word::Text, K::Statement, u"Text", 0, 0, u"Text Hallo Welt", u"Schreibt den Rest der Zeile an die Turtle."},
    {Word::Beispiel, K::Statement, u"Beispiel", 3, 3, u"Beispiel Koch-Kurve 3 300 45",
     u"Zeichnet eine eingebaute Figur mit Tiefe, Länge und Winkel."},
    {Word::Stiftfarbe, K::Statement, u"Stiftfarbe", 1, 3, u"Stiftfarbe rot", u"Farbe der Linien: Name oder drei Werte 0–255."},
    {Word::Fuellfarbe, K::Statement, u"Füllfarbe", 1, 3, u"Füllfarbe 0 128 255",
     u"Farbe gefüllter Kreise: Name oder drei Werte 0–255."},
    {Word::Wurzel, K::Function, u"wurzel", 1, 1, u"Move l / wurzel(2)", u"Quadratwurzel."},
    {Word::Sin, K::Function, u"sin", 1, 1, u"Move 100 * sin(30)", u"Sinus eines Winkels in Grad."},
    {Word::Cos, K::Function, u"cos", 1, 1, u"Move 100 * cos(60)", u"Kosinus eines Winkels in Grad."},
    {Word::Tan, K::Function, u"tan", 1, 1, u"Move 100 * tan(45)", u"Tangens eines Winkels in Grad."},
    {Word::Abs, K::Function, u"abs", 1, 1, u"Move abs(x)", u"Betrag."},
    {Word::Runde, K::Function, u"runde", 1, 1, u"Move runde(l)", u"Rundet zur nächsten ganzen Zahl, bei ,5 zur geraden."},
    {Word::Ganz, K::Function, u"ganz", 1, 1, u"wiederhole ganz(360 / w)", u"Ganzzahliger Teil (Nachkommastellen fallen weg)."},
    {Word::Min, K::Function, u"min", 2, 2, u"Move min(l; 100)", u"Der kleinere von zwei Werten."},
    {Word::Max, K::Function, u"max", 2, 2, u"Move max(l; 1)", u"Der größere von zwei Werten."},
}};

constexpr std::array<NamedColour, 16> kColours{{
    {u"schwarz", 0x000000},
    {u"weiß", 0xFFFFFF},
    {u"grau", 0x808080},
    {u"silber", 0xC0C0C0},
    {u"rot", 0xFF0000},
    {u"dunkelrot", 0x800000},
    {u"orange", 0xFFA500},
    {u"gelb", 0xFFFF00},
    {u"grün", 0x008000},
    {u"lindgrün", 0x00FF00},
    {u"oliv", 0x808000},
    {u"blau", 0x0000FF},
    {u"marineblau", 0x000080},
    {u"aqua", 0x00FFFF},
    {u"türkis", 0x008080},
    {u"lila", 0x800080},
}};

// Edits between two names: letters inserted, deleted, replaced, or two neighbours swapped
// ("Mvoe" is one edit from "Move").
int EditDistance(const QString& a, const QString& b)
{
    const auto n = static_cast<std::size_t>(b.size());
    std::vector<int> before(n + 1), previous(n + 1), row(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= n; ++j) {
            const qsizetype bj = static_cast<qsizetype>(j) - 1;
            int d = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[bj] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[bj - 1] && a[i - 2] == b[bj])
                d = std::min(d, before[j - 2] + 1);
            row[j] = d;
        }
        std::swap(before, previous);
        std::swap(previous, row);
    }
    return previous[n];
}

}  // namespace

std::span<const WordInfo> ProgramWords()
{
    return kWords;
}

const WordInfo& InfoOf(Word word)
{
    return kWords[static_cast<std::size_t>(word)];
}

QString NameKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

std::optional<Word> FindWord(const QString& text)
{
    const QString key = NameKey(text);
    for (const WordInfo& info : kWords)
        if (NameKey(QString::fromUtf16(info.spelling)) == key)
            return info.word;
    return std::nullopt;
}

std::span<const NamedColour> ProgramColours()
{
    return kColours;
}

std::optional<RgbColour> FindColour(const QString& name)
{
    const QString key = NameKey(name);
    for (const NamedColour& c : kColours)
        if (NameKey(QString::fromUtf16(c.name)) == key)
            return c.colour;
    return std::nullopt;
}

QString NearestName(const QString& name, std::span<const QString> candidates)
{
    const QString key = NameKey(name);
    if (key.isEmpty() || key.size() > 40)
        return QString();
    // Long names may differ in more letters; a one-letter name only in one.
    const int allowed = std::max<int>(1, static_cast<int>(std::min<qsizetype>(key.size(), 12)) / 3);
    QString best;
    int bestDistance = allowed + 1;
    for (const QString& candidate : candidates) {
        const QString other = NameKey(candidate);
        if (std::abs(other.size() - key.size()) > allowed)
            continue;
        const int d = EditDistance(key, other);
        if (d > 0 && d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

QString Quoted(const QString& text)
{
    return QStringLiteral("»") + text + QStringLiteral("«");
}
