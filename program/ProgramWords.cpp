// ProgramWords: the table of the language's words (see the header).
#include "ProgramWords.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

namespace {

using K = WordKind;

// Holds the language's words and colours and finds them by name. FindWord, FindColour and
// NearestName all compare through NameKey, so case and composition make no difference to any of
// them. When a lookup fails, NearestName can pick a likely spelling from candidates the caller
// supplies, using EditDistance.
constexpr WordInfo kWords[] = {
#define QUELMO_WORD_ROW(NAME, KIND, SPELLING, MIN, MAX, EXAMPLE, MEANING) \
    {Word::NAME, K::KIND, SPELLING, MIN, MAX, EXAMPLE, MEANING},
    QUELMO_PROGRAM_WORDS(QUELMO_WORD_ROW)
#undef QUELMO_WORD_ROW
};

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
    // Three rows are enough: the current one, the one above, and the one above that, which only
    // the swap of neighbours needs.
    std::vector<int> before(n + 1), previous(n + 1), row(n + 1);
    for (std::size_t j = 0; j <= n; ++j)
        previous[j] = static_cast<int>(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= n; ++j) {
            const qsizetype bj = static_cast<qsizetype>(j) - 1;
            int d = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] == b[bj] ? 0 : 1)});
            // For "mvoe" and "move" the crossed pair "vo" and "ov" costs one edit here, where
            // replacing both letters would cost two.
            if (i > 1 && j > 1 && a[i - 1] == b[bj - 1] && a[i - 2] == b[bj])
                d = std::min(d, before[j - 2] + 1);
            row[j] = d;
        }
        // Rotates the rows: `previous` becomes `before`, the finished row becomes `previous`, and
        // the oldest is overwritten next.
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
    // The enum value is the row number, as both come from one list. Nothing is tested, so a cast
    // number must be below kWordCount.
    return kWords[static_cast<std::size_t>(word)];
}

QString NameKey(const QString& text)
{
    return text.normalized(QString::NormalizationForm_C).toCaseFolded();
}

std::optional<Word> FindWord(const QString& text)
{
    // The words' keys, made once (a function's static is initialised once, also when several
    // threads check programs at the same time) and never changed after.
    static const QHash<QString, Word> kByKey = [] {
        QHash<QString, Word> byKey;
        for (const WordInfo& info : kWords)
            byKey.insert(NameKey(QString::fromUtf16(info.spelling)), info.word);
        return byKey;
    }();
    const auto found = kByKey.constFind(NameKey(text));
    return found == kByKey.constEnd() ? std::nullopt : std::optional<Word>(*found);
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

// `key` is made from `name`, not from the moved `text`, so `name` must stay declared before it.
NameCandidate::NameCandidate(QString text) : name(std::move(text)), key(NameKey(name)) {}

// A key of 7 letters allows 2 edits, one of 12 or more allows 4. On a tie the earlier candidate
// wins.
QString NearestName(const QString& name, std::span<const NameCandidate> candidates)
{
    const QString key = NameKey(name);
    if (key.isEmpty() || key.size() > 40)
        return QString();
    // Long names may differ in more letters; a one-letter name only in one.
    const int allowed = std::max<int>(1, static_cast<int>(std::min<qsizetype>(key.size(), 12)) / 3);
    QString best;
    int bestDistance = allowed + 1;
    for (const NameCandidate& candidate : candidates) {
        // Each edit changes the length by at most one, so such a candidate cannot be close enough.
        if (std::abs(candidate.key.size() - key.size()) > allowed)
            continue;
        const int d = EditDistance(key, candidate.key);
        // Distance 0 is the same name, which is no suggestion.
        if (d > 0 && d < bestDistance) {
            bestDistance = d;
            best = candidate.name;
        }
    }
    return best;
}

QString Quoted(const QString& text)
{
    return QStringLiteral("»") + text + QStringLiteral("«");
}
