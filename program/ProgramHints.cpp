// ProgramHints: the hints for learners and the warnings (see the header).
#include "ProgramHints.h"

#include "ProgramWords.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {
namespace hints {

// An example longer than this is left out: a hint quotes a line, not a page.
constexpr qsizetype kLongestExample = 60;
// A count error lists at most this many values, each shortened to this many characters.
constexpr int kListedValues = 8;
constexpr qsizetype kLongestValue = 24;

// Rewritten acts on this after it finds one of their words at the start of a line: Example returns
// the stored line at once and drops what the learner wrote, while Negated passes the rest through
// Negated. WordHint reads it too, to add "mit negativem Wert".
enum class Use : std::uint8_t {
    Plain,    // our word, then what was written after theirs ("fd 10" → "Move 10")
    Negated,  // our word with the value negated ("rt 90" → "Turn -90")
    Example,  // only the example (what follows theirs is written differently with us)
};

// WordHint tests for Command alone, to add that every command needs its own line. Keyword and
// Function are treated alike here.
enum class Kind : std::uint8_t { Command, Keyword, Function };

struct Foreign {
    // Must be lower case, plain ASCII and no longer than kLongest in FindForeign. The lookup
    // lower-cases the learner's word and rejects longer or non-ASCII ones first, so an entry
    // outside these limits would never be found.
    const char16_t* word;     // theirs
    const char16_t* ours;     // ours
    // Doubles as the fallback where the learner's own line can't be quoted: the foreign word is
    // not at the start, or the rewritten line exceeds kLongestExample.
    const char16_t* example;  // a line with ours
    Use use;
    Kind kind;
};

// Logo's words (long and short forms) and the English and Python ones learners reach for first.
constexpr Foreign kForeign[] = {
    {u"to", u"lerne", u"lerne quadrat l", Use::Plain, Kind::Keyword},
    {u"def", u"lerne", u"lerne quadrat l", Use::Example, Kind::Keyword},
    {u"end", u"ende", u"ende", Use::Plain, Kind::Keyword},
    {u"repeat", u"wiederhole", u"wiederhole 4", Use::Plain, Kind::Keyword},
    {u"while", u"solange", u"solange l > 1", Use::Plain, Kind::Keyword},
    {u"if", u"wenn", u"wenn n <= 0", Use::Plain, Kind::Keyword},
    {u"else", u"sonst", u"sonst", Use::Plain, Kind::Keyword},
    {u"elif", u"sonst wenn", u"sonst wenn n = 1", Use::Plain, Kind::Keyword},
    {u"elsif", u"sonst wenn", u"sonst wenn n = 1", Use::Plain, Kind::Keyword},
    {u"elseif", u"sonst wenn", u"sonst wenn n = 1", Use::Plain, Kind::Keyword},
    {u"sonstwenn", u"sonst wenn", u"sonst wenn n = 1", Use::Plain, Kind::Keyword},
    {u"sonst_wenn", u"sonst wenn", u"sonst wenn n = 1", Use::Plain, Kind::Keyword},
    {u"make", u"setze", u"setze a = 10", Use::Example, Kind::Keyword},
    {u"let", u"setze", u"setze a = 10", Use::Example, Kind::Keyword},
    {u"set", u"setze", u"setze a = 10", Use::Example, Kind::Keyword},
    {u"stop", u"stopp", u"stopp", Use::Plain, Kind::Keyword},
    {u"output", u"rückgabe", u"rückgabe n * 2", Use::Plain, Kind::Keyword},
    {u"op", u"rückgabe", u"rückgabe n * 2", Use::Plain, Kind::Keyword},
    {u"return", u"rückgabe", u"rückgabe n * 2", Use::Plain, Kind::Keyword},
    {u"for", u"für", u"für i von 1 bis 10", Use::Example, Kind::Keyword},
    {u"and", u"und", u"wenn n > 0 und l > 1", Use::Example, Kind::Keyword},
    {u"or", u"oder", u"wenn n = 0 oder l < 1", Use::Example, Kind::Keyword},
    {u"not", u"nicht", u"wenn nicht n = 0", Use::Example, Kind::Keyword},
    {u"fd", u"Move", u"Move 100", Use::Plain, Kind::Command},
    {u"forward", u"Move", u"Move 100", Use::Plain, Kind::Command},
    {u"bk", u"Move", u"Move -100", Use::Negated, Kind::Command},
    {u"back", u"Move", u"Move -100", Use::Negated, Kind::Command},
    {u"backward", u"Move", u"Move -100", Use::Negated, Kind::Command},
    {u"rt", u"Turn", u"Turn -90", Use::Negated, Kind::Command},
    {u"right", u"Turn", u"Turn -90", Use::Negated, Kind::Command},
    {u"lt", u"Turn", u"Turn 90", Use::Plain, Kind::Command},
    {u"left", u"Turn", u"Turn 90", Use::Plain, Kind::Command},
    {u"pu", u"PenUp", u"PenUp", Use::Plain, Kind::Command},
    {u"pd", u"PenDown", u"PenDown", Use::Plain, Kind::Command},
    {u"setxy", u"MoveTo", u"MoveTo 0 -100", Use::Plain, Kind::Command},
    {u"setpos", u"MoveTo", u"MoveTo 0 -100", Use::Example, Kind::Command},
    {u"goto", u"MoveTo", u"MoveTo 0 -100", Use::Plain, Kind::Command},
    {u"seth", u"TurnTo", u"TurnTo 0", Use::Plain, Kind::Command},
    {u"setheading", u"TurnTo", u"TurnTo 0", Use::Plain, Kind::Command},
    {u"print", u"schreibe", u"schreibe n", Use::Plain, Kind::Command},
    {u"pr", u"schreibe", u"schreibe n", Use::Plain, Kind::Command},
    {u"label", u"Text", u"Text Hallo", Use::Plain, Kind::Command},
    {u"circle", u"Kreis", u"Kreis 30", Use::Plain, Kind::Command},
    {u"cs", u"Löschen", u"Löschen", Use::Plain, Kind::Command},
    {u"clearscreen", u"Löschen", u"Löschen", Use::Plain, Kind::Command},
    {u"clean", u"Löschen", u"Löschen", Use::Plain, Kind::Command},
    {u"ht", u"Verbergen", u"Verbergen", Use::Plain, Kind::Command},
    {u"hideturtle", u"Verbergen", u"Verbergen", Use::Plain, Kind::Command},
    {u"st", u"Zeigen", u"Zeigen", Use::Plain, Kind::Command},
    {u"showturtle", u"Zeigen", u"Zeigen", Use::Plain, Kind::Command},
    {u"setpencolor", u"Stiftfarbe", u"Stiftfarbe rot", Use::Plain, Kind::Command},
    {u"setpc", u"Stiftfarbe", u"Stiftfarbe rot", Use::Plain, Kind::Command},
    {u"pencolor", u"Stiftfarbe", u"Stiftfarbe rot", Use::Plain, Kind::Command},
    {u"color", u"Stiftfarbe", u"Stiftfarbe rot", Use::Plain, Kind::Command},
    {u"setpensize", u"Stiftbreite", u"Stiftbreite 3", Use::Plain, Kind::Command},
    {u"setwidth", u"Stiftbreite", u"Stiftbreite 3", Use::Plain, Kind::Command},
    {u"pensize", u"Stiftbreite", u"Stiftbreite 3", Use::Plain, Kind::Command},
    {u"width", u"Stiftbreite", u"Stiftbreite 3", Use::Plain, Kind::Command},
    {u"random", u"zufall", u"zufall(1; 6)", Use::Example, Kind::Function},
    {u"sqrt", u"wurzel", u"wurzel(2)", Use::Example, Kind::Function},
    {u"round", u"runde", u"runde(x)", Use::Example, Kind::Function},
    {u"int", u"ganz", u"ganz(x)", Use::Example, Kind::Function},
};

// English colour names and ours.
constexpr struct {
    // Compared with the result of NameKey, so an entry has to be spelled the way NameKey returns
    // it. Several English names may share one of ours: purple, violet and magenta all give lila.
    const char16_t* english;
    const char16_t* ours;
} kEnglishColours[] = {
    {u"black", u"schwarz"}, {u"white", u"weiß"},       {u"gray", u"grau"},    {u"grey", u"grau"},
    {u"silver", u"silber"}, {u"red", u"rot"},          {u"maroon", u"dunkelrot"}, {u"orange", u"orange"},
    {u"yellow", u"gelb"},   {u"green", u"grün"},       {u"lime", u"lindgrün"}, {u"olive", u"oliv"},
    {u"blue", u"blau"},     {u"navy", u"marineblau"},  {u"cyan", u"aqua"},    {u"teal", u"türkis"},
    {u"purple", u"lila"},   {u"violet", u"lila"},      {u"magenta", u"lila"},
};

// Returns a pointer into the constant table, which the caller must not free, or null when the word
// is not listed. Case is ignored, so "FD" finds the entry for "fd".
const Foreign* FindForeign(const QString& word)
{
    // Their words are short and plain ASCII: anything else is none of them, found without the
    // cost of composing and folding it (a text of many unknown names asks for each).
    constexpr qsizetype kLongest = 11;
    if (word.size() > kLongest)
        return nullptr;
    for (const QChar c : word)
        if (c.unicode() >= 128)
            return nullptr;
    // Built once, on the first lookup that gets past the checks above. Storing addresses is fine
    // because kForeign lives as long as the program. If two entries had the same word, the later
    // one would replace the earlier.
    static const QHash<QString, const Foreign*> kByKey = [] {
        QHash<QString, const Foreign*> byKey;
        for (const Foreign& f : kForeign) {
            // Ties the table to the length check above: a longer entry would be turned away before
            // the lookup. Raise kLongest when adding one.
            Q_ASSERT(QStringView(f.word).size() <= kLongest);
            byKey.insert(QString::fromUtf16(f.word), &f);
        }
        return byKey;
    }();
    const auto found = kByKey.constFind(word.toLower());
    return found == kByKey.constEnd() ? nullptr : *found;
}

// Combining marks count as part of a name, so an "ü" stored as "u" plus a separate diaeresis does
// not cut the word in two. Digits count as well, so NameAt can return a text that starts with a
// digit or is a plain number.
bool InName(QChar c)
{
    return c.isLetterOrNumber() || c.isMark() || c == u'_';
}

// Narrower than QChar's own digit test, which also accepts the digits of other scripts. The
// callers use it to find decimal commas and exponents, where just 0 to 9 is meant.
bool AsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

// The name that starts at index `at` of `text`.
QString NameAt(const QString& text, qsizetype at)
{
    // `at` may equal the size of the text; the result is then empty, as it is when the character
    // there can't belong to a name.
    qsizetype end = at;
    while (end < text.size() && InName(text[end]))
        ++end;
    return text.mid(at, end - at);
}

// The first word of a line and where it starts (-1: the line starts with no name).
qsizetype FirstWord(const QString& line)
{
    qsizetype at = 0;
    while (at < line.size() && line[at].isSpace())
        ++at;
    // A line that is blank or starts with a digit, bracket or sign gives -1. WordHint relies on
    // this: its index is never negative when it compares, so such a line has no first word.
    return at < line.size() && (line[at].isLetter() || line[at] == u'_') ? at : -1;
}

// The keyboard's "-" is deliberately absent: it is the valid minus, and CharacterHint would
// otherwise explain a correct character as a wrong one.
bool IsDash(QChar c)
{
    // Figure dash, en dash, em dash, horizontal bar, minus sign, hyphen, non-breaking hyphen.
    return c == QChar(0x2012) || c == QChar(0x2013) || c == QChar(0x2014) || c == QChar(0x2015) ||
           c == QChar(0x2212) || c == QChar(0x2010) || c == QChar(0x2011);
}

bool IsTypographicQuote(QChar c)
{
    return c == QChar(0x201E) || c == QChar(0x201C) || c == QChar(0x201D) || c == QChar(0x201A) ||
           c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x00AB) || c == QChar(0x00BB) ||
           c == QChar(0x2039) || c == QChar(0x203A);
}

// A subset of IsTypographicQuote, which CharacterHint asks first. A new single quote has to be
// added to both lists, or this one is never reached for it.
bool IsSingleQuote(QChar c)
{
    return c == QChar(0x201A) || c == QChar(0x2018) || c == QChar(0x2019) || c == QChar(0x2039) || c == QChar(0x203A);
}

// A value negated as a learner would write it: "90" → "-90", "-45" → "45", "a+b" → "-(a+b)".
QString Negated(const QString& value)
{
    const QString v = value.trimmed();
    if (v.isEmpty())
        return v;
    // True for one number or name, where a minus in front covers the whole value. Empty text is
    // refused so that a lone "-" is not reduced to nothing below.
    const auto simple = [](const QString& s) {
        if (s.isEmpty())
            return false;
        for (const QChar c : s)
            if (!InName(c) && c != u',' && c != u'.')
                return false;
        return true;
    };
    // The sign may be dropped only if a single value follows it. "-45" becomes "45", but "-a+b"
    // must become "-(-a+b)", since cutting the minus would give "a+b", which is not its negation.
    if (v.startsWith(u'-') && simple(v.mid(1)))
        return v.mid(1);
    return simple(v) ? u'-' + v : QStringLiteral("-(%1)").arg(v);
}

// The line written our way as far as a hint can tell: their word at its start replaced by ours,
// no colon before names or at the end, `=` for `==`, `<>` for `!=`, `;` between values in
// parentheses and a space after a command, plain minus and quotes, nothing from a `[` on.
QString Rewritten(const QString& line)
{
    QString out;
    // Depth of open parentheses, which decides whether a comma turns into "; " or a space. An
    // unmatched ")" makes it negative, hence the tests with > 0 and <= 0 rather than with zero.
    int parentheses = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
        const QChar before = i > 0 ? line[i - 1] : QChar();
        // Whatever follows the bracket is a block, which belongs on lines of its own. "repeat 4
        // [fd 10]" is therefore cut to "repeat 4" before its first word is replaced.
        if (c == u'[' || c == u'{')
            break;
        if (c == u'(')
            ++parentheses;
        else if (c == u')')
            --parentheses;
        // Drops the colon of ":l" and keeps the name. A colon before anything else is copied for
        // now; those left at the end of the line are removed after the loop.
        if (c == u':' && (next.isLetter() || next == u'_'))
            continue;
        if (c == u'=' && next == u'=') {
            out += u'=';
            ++i;
        } else if (c == u'!' && next == u'=') {
            out += QStringLiteral("<>");
            // The extra step skips the second "=", which would otherwise be copied as well and
            // leave "<>=".
            ++i;
        } else if (c == u',' && !(AsciiDigit(before) && AsciiDigit(next))) {
            // A comma with a digit directly on both sides is a decimal comma and stays: "3,5" is
            // unchanged, while "3, 5" becomes "3 5", or "3; 5" inside parentheses.
            out += parentheses > 0 ? QStringLiteral("; ") : QStringLiteral(" ");
        } else if (c == u';' && parentheses <= 0) {
            out += u' ';
        } else if (IsDash(c)) {
            out += u'-';
        } else if (IsTypographicQuote(c)) {
            out += u'"';
        } else {
            out += c;
        }
    }
    // Collapses the double spaces the replacements leave and trims both ends. The steps below
    // depend on it: they look for exactly one space, and NameAt expects the first word at index 0.
    out = out.simplified();
    // A loop, because trimming can uncover another colon, as in "x : :".
    while (out.endsWith(u':'))
        out = out.chopped(1).trimmed();
    out.replace(QStringLiteral("( "), QStringLiteral("("));
    // Clears up after a trailing comma: "f(1,)" has become "f(1; )" by now and ends as "f(1)".
    out.replace(QStringLiteral("; )"), QStringLiteral(")"));
    // Their word at the start.
    const QString first = NameAt(out, 0);
    // A word that FindWord already recognises is left as written; the foreign table is asked only
    // for the others.
    if (!first.isEmpty() && !FindWord(first)) {
        if (const Foreign* f = FindForeign(first)) {
            QString rest = out.mid(first.size()).trimmed();
            QString ours = QString::fromUtf16(f->ours);
            if (f->use == Use::Example)
                return QString::fromUtf16(f->example);
            // "else if" is two words with them, but the table knows just "else". "else if n = 1"
            // takes the longer form here and loses the two letters of "if", giving "sonst wenn n =
            // 1" instead of "sonst if n = 1".
            if (NameKey(first) == u"else" && NameKey(NameAt(rest, 0)) == u"if") {
                ours = QStringLiteral("sonst wenn");
                rest = rest.mid(2).trimmed();
            }
            // With no value written there is nothing to negate, so a bare "bk" shows the stored
            // "Move -100". A bare "fd" becomes just "Move", without the trailing space the last
            // return would add.
            if (rest.isEmpty())
                return f->use == Use::Negated ? QString::fromUtf16(f->example) : ours;
            // `setpencolor red`: the colour by our name too, so the example runs as written.
            for (const auto& c : kEnglishColours)
                if (NameKey(rest) == QString::fromUtf16(c.english))
                    rest = QString::fromUtf16(c.ours);
            // "rt 90" ends here as "Turn -90", "rt -45" as "Turn 45", and "setpencolor red" as
            // "Stiftfarbe rot" thanks to the colour loop before it.
            return ours + u' ' + (f->use == Use::Negated ? Negated(rest) : rest);
        }
    }
    return out;
}

// ", z. B. »…«" with the line rewritten, or nothing where it would be too long or the same.
QString Example(const QString& line, const QString& prefix = QStringLiteral(", z. B. "))
{
    const QString example = Rewritten(line);
    // The comparison uses the trimmed line because Rewritten has removed the outer spaces;
    // indentation alone would otherwise count as a change, and the hint would quote the learner's
    // line back unchanged.
    if (example.isEmpty() || example.size() > kLongestExample || example == line.trimmed())
        return QString();
    return prefix + Quoted(example);
}

// The list of our colours.
QString ColourList()
{
    QStringList names;
    for (const NamedColour& c : ProgramColours())
        names << QString::fromUtf16(c.name);
    return names.join(QStringLiteral(", "));
}

}  // namespace hints
}  // namespace

// The hints carry their own full stop, so a message built with one must not add another. This
// supplies the stop when there is no hint.
QString Ending(const QString& hint)
{
    return hint.isEmpty() ? QStringLiteral(".") : hint;
}

QString WithHint(const QString& message, const QString& hint)
{
    // Hints start with a dash or colon and continue the sentence, so the message's full stop has
    // to go: "A." with " – b." gives "A – b.". A message that doesn't end in a full stop is
    // returned as it is and the hint is dropped.
    if (hint.isEmpty() || !message.endsWith(u'.'))
        return message;
    return message.chopped(1) + hint;
}

// `column` counts from 1 and should point at the first character of the unknown word. An empty
// result means there is nothing to suggest, including for a column outside the line.
QString WordHint(const QString& line, int column)
{
    using namespace hints;
    const qsizetype at = column - 1;
    if (at < 0 || at >= line.size())
        return QString();
    const QString word = NameAt(line, at);
    if (word.isEmpty())
        return QString();
    const bool first = FirstWord(line) == at;
    // `x = 3` from a language that assigns without a word.
    if (first) {
        // Assignment is checked before the foreign words, because some of them are natural
        // variable names: "width = 5" should lead to "setze width = 5" and not to Stiftbreite.
        qsizetype after = at + word.size();
        while (after < line.size() && line[after].isSpace())
            ++after;
        // A single "=" counts, also as the last character of the line, but "==" does not, as that
        // is a comparison.
        if (after < line.size() && line[after] == u'=' && (after + 1 == line.size() || line[after + 1] != u'=')) {
            const QString example = QStringLiteral("setze ") + line.mid(at).simplified();
            return QStringLiteral(" – eine Variable bekommt ihren Wert mit %1%2.")
                .arg(Quoted(QStringLiteral("setze")),
                     example.size() <= kLongestExample ? QStringLiteral(": ") + Quoted(example) : QString());
        }
    }
    const Foreign* f = FindForeign(word);
    if (!f)
        return QString();
    QString ours = QString::fromUtf16(f->ours);
    // Rewritten replaces a foreign word only at the start of its text, so the learner's own line
    // serves as the example just for a first word. Further in, the table's example is used.
    QString example = first ? Rewritten(line.mid(at)) : QString::fromUtf16(f->example);
    if (example.size() > kLongestExample)
        example = QString::fromUtf16(f->example);
    // The table gives "sonst" for "else", but Rewritten turns "else if" into "sonst wenn". The
    // word named in the hint has to match the example quoted after it.
    if (first && NameKey(word) == u"else" && example.startsWith(QStringLiteral("sonst wenn")))
        ours = QStringLiteral("sonst wenn");
    QString hint = QStringLiteral(" – auf Deutsch heißt das %1").arg(Quoted(ours));
    if (f->use == Use::Negated)
        hint += QStringLiteral(" mit negativem Wert");
    // Avoids naming the same thing twice: for "end" both the word and the example are "ende".
    if (example != ours)
        hint += QStringLiteral(", z. B. %1").arg(Quoted(example));
    // `fd 10 rt 90`: ours takes one command a line.
    if (!first && f->kind == Kind::Command)
        hint += QStringLiteral("; jeder Befehl steht in einer eigenen Zeile");
    return hint + u'.';
}

// Explains the one character at `column`, counted from 1. The tests run in order and the first
// match returns; a character with no advice, or a column outside the line, gives an empty text.
// Where the advice affects the whole line, Example adds the line as Rewritten corrects it.
QString CharacterHint(const QString& line, int column)
{
    using namespace hints;
    const qsizetype at = column - 1;
    if (at < 0 || at >= line.size())
        return QString();
    const QChar c = line[at];
    const QChar next = at + 1 < line.size() ? line[at + 1] : QChar();
    if (IsDash(c))
        return QStringLiteral(" – das sieht aus wie ein Minus, ist aber ein typografischer Strich; "
                              "das Minus ist der einfache Bindestrich %1%2.")
            .arg(Quoted(QStringLiteral("-")), Example(line, QStringLiteral(": ")));
    if (IsTypographicQuote(c))
        return QStringLiteral(" – das ist ein typografisches Anführungszeichen; geschrieben wird das gerade %1%2.")
            .arg(Quoted(IsSingleQuote(c) ? QStringLiteral("'") : QStringLiteral("\"")),
                 IsSingleQuote(c) ? QStringLiteral(" (ein Text steht zwischen %1)").arg(Quoted(QStringLiteral("\"")))
                                  : QString());
    // Two uses are told apart: directly before a name, as in ":l", and at the end of the line, as
    // after a block header. A colon anywhere else gets no hint.
    if (c == u':') {
        if (next.isLetter() || next == u'_')
            return QStringLiteral(" – Parameter und Variablen schreibt man ohne Doppelpunkt%1.")
                .arg(Example(line, QStringLiteral(": ")));
        if (line.mid(at + 1).trimmed().isEmpty())
            return QStringLiteral(" – ein Block beginnt ohne Doppelpunkt, seine Zeilen folgen darunter bis %1%2.")
                .arg(Quoted(QStringLiteral("ende")), Example(line, QStringLiteral(": ")));
        return QString();
    }
    if (c == u';') {
        // Counts the parentheses still open before the semicolon. Inside them it is the proper
        // separator, so no advice is given; outside, a space is needed.
        int parentheses = 0;
        for (qsizetype i = 0; i < at; ++i)
            parentheses += line[i] == u'(' ? 1 : line[i] == u')' ? -1 : 0;
        if (parentheses > 0)
            return QString();
        return QStringLiteral(" – Werte nach einem Befehl trennt ein Leerzeichen, %1 nur in Klammern%2.")
            .arg(Quoted(QStringLiteral(";")), Example(line, QStringLiteral(": ")));
    }
    if (c == u',') {
        // Holds everything before the comma, so the test below matches only when "sonst" or "else"
        // stands alone there, as in "sonst, wenn n = 1".
        const QString before = line.left(at).trimmed();
        if (NameKey(before) == u"sonst" || NameKey(before) == u"else")
            return QStringLiteral(" – geschrieben wird %1 ohne Komma.").arg(Quoted(QStringLiteral("sonst wenn")));
        int parentheses = 0;
        for (qsizetype i = 0; i < at; ++i)
            parentheses += line[i] == u'(' ? 1 : line[i] == u')' ? -1 : 0;
        // "zufall(1, 6)" is shown as "zufall(1; 6)", while "MoveTo 10, 20" falls to the next
        // return and is shown as "MoveTo 10 20".
        if (parentheses > 0)
            return QStringLiteral(" – Werte in Klammern trennt ein %1%2.")
                .arg(Quoted(QStringLiteral(";")), Example(line, QStringLiteral(": ")));
        return QStringLiteral(" – Werte nach einem Befehl trennt ein Leerzeichen%1.").arg(Example(line, QStringLiteral(": ")));
    }
    if (c == u'!')
        return next == u'='
                   ? QStringLiteral(" – ungleich heißt %1.").arg(Quoted(QStringLiteral("<>")))
                   : QStringLiteral(" – verneint wird mit %1.").arg(Quoted(QStringLiteral("nicht")));
    if (c == u'&')
        return QStringLiteral(" – beide Bedingungen verbindet %1.").arg(Quoted(QStringLiteral("und")));
    if (c == u'|')
        return QStringLiteral(" – eine von zwei Bedingungen verlangt %1.").arg(Quoted(QStringLiteral("oder")));
    if (c == u'%')
        return QStringLiteral(" – der Rest der Division heißt %1, z. B. %2.")
            .arg(Quoted(QStringLiteral("mod")), Quoted(QStringLiteral("n mod 2")));
    if (c == u'[' || c == u']' || c == u'{' || c == u'}') {
        // Rewritten stops at the opening bracket, so this is the block's header: "repeat 4 ["
        // gives "wiederhole 4". It is empty when the line begins with "[" or "{", and a fixed
        // header stands in then, as it does for one that is too long.
        const QString head = Rewritten(line);
        return QStringLiteral(" – ein Block steht nicht in Klammern: Nach %1 folgen seine Befehle in eigenen Zeilen, "
                              "danach %2.")
            .arg(Quoted(head.isEmpty() || head.size() > kLongestExample ? QStringLiteral("wiederhole 4") : head),
                 Quoted(QStringLiteral("ende")));
    }
    return QString();
}

QString OperatorHint(const QString& line, int column)
{
    const qsizetype at = column - 1;
    // `column` must point at the second character of the pair, since the one before it has to be
    // "=". In "a == b" that is column 4. The lower bound of 1 keeps the look back inside the line.
    if (at < 1 || at >= line.size() || line[at - 1] != u'=')
        return QString();
    if (line[at] == u'=')
        return QStringLiteral(" – verglichen wird mit einem %1, nicht mit %2.")
            .arg(Quoted(QStringLiteral("=")), Quoted(QStringLiteral("==")));
    // The learner swapped the two characters: "=<" is answered with "<=" and "=>" with ">=".
    if (line[at] == u'<' || line[at] == u'>')
        return QStringLiteral(" – geschrieben wird %1.").arg(Quoted(QString(line[at]) + u'='));
    return QString();
}

// `column` points at the "e" of a number such as "1,5e3". The code reads the exponent forwards
// from there and the mantissa backwards, then offers the number written out.
QString ExponentHint(const QString& line, int column)
{
    using namespace hints;
    const qsizetype at = column - 1;
    if (at < 1 || at >= line.size() || (line[at] != u'e' && line[at] != u'E') || !AsciiDigit(line[at - 1]))
        return QString();
    qsizetype end = at + 1;
    if (end < line.size() && (line[end] == u'+' || line[end] == u'-'))
        ++end;
    const qsizetype digits = end;
    while (end < line.size() && AsciiDigit(line[end]))
        ++end;
    // Without a digit after the "e", or with a name running on as in "2e3x", this is no number
    // with an exponent, so nothing is suggested.
    if (end == digits || (end < line.size() && InName(line[end])))
        return QString();
    // The number before it, with a decimal point or comma.
    qsizetype start = at;
    while (start > 0 && AsciiDigit(line[start - 1]))
        --start;
    int decimals = 0;
    // Accepts a point or comma only if a digit stands before it; `start > 1` keeps that look back
    // inside the line. For "1,5e3" one decimal is counted and `start` moves on to the "1".
    if (start > 1 && (line[start - 1] == u'.' || line[start - 1] == u',') && AsciiDigit(line[start - 2])) {
        decimals = static_cast<int>(at - start);
        --start;
        while (start > 0 && AsciiDigit(line[start - 1]))
            --start;
    }
    const QString written = line.mid(start, end - start);
    bool ok = false;
    const int exponent = line.mid(at + 1, end - at - 1).toInt(&ok);
    QString plain;
    // An exponent too large for an int leaves `ok` false. In that case, and beyond 12 either way,
    // `plain` stays empty and the hint goes without an example, as the number would be too long to
    // help.
    if (ok && exponent >= -12 && exponent <= 12) {
        const double mantissa = QString(line.mid(start, at - start)).replace(u',', u'.').toDouble();
        const int places = std::max(0, decimals - exponent);
        plain = QString::number(mantissa * std::pow(10.0, exponent), 'f', places).replace(u'.', u',');
    }
    return QStringLiteral(" – Zahlen ohne Exponent schreiben%1.")
        .arg(plain.isEmpty() ? QString() : QStringLiteral(": %1 statt %2").arg(Quoted(plain), Quoted(written)));
}

// Shows how the line was divided into values. `starts` holds the column of each value, counted
// from 1 and ascending, and `end` the column just after the last. `tooMany` picks the explanation:
// a minus that split a calculation, or a decimal comma that joined two values.
QString ValuesHint(const QString& line, std::span<const int> starts, int end, bool tooMany)
{
    using namespace hints;
    if (starts.empty())
        return QString();
    QStringList values;
    QString split;  // a value a minus began
    QString decimal;  // a number with a decimal comma
    for (std::size_t k = 0; k < starts.size(); ++k) {
        const qsizetype from = starts[k] - 1;
        // A value reaches up to the start of the next one, so the slice also holds the spaces and
        // the ";" between them. These are stripped below.
        const qsizetype to = (k + 1 < starts.size() ? starts[k + 1] : end) - 1;
        QString value = line.mid(from, to - from).trimmed();
        if (value.endsWith(u';'))
            value.chop(1);
        // Trimmed a second time because removing the ";" from "1 ;" leaves a space at the end.
        value = value.trimmed();
        // Catches "10 -5", which was read as the two values "10" and "-5". The text of both is
        // kept, from the start of the previous value, and only for the first such place.
        if (k > 0 && value.startsWith(u'-') && from > 0 && line[from - 1].isSpace() && split.isEmpty())
            split = line.mid(starts[k - 1] - 1, to - (starts[k - 1] - 1)).trimmed();
        // "10,20" holds nothing but digits and commas, so it was probably meant as two values but
        // was read as one number.
        if (decimal.isEmpty() && value.contains(u',')) {
            bool number = true;
            for (const QChar c : value)
                number = number && (AsciiDigit(c) || c == u',');
            if (number)
                decimal = value;
        }
        if (static_cast<int>(k) < kListedValues)
            values << Quoted(value.size() > kLongestValue ? value.left(kLongestValue) + u'…' : value);
    }
    if (static_cast<int>(starts.size()) > kListedValues)
        values << QStringLiteral("…");
    QString hint = QStringLiteral(": ") + values.join(QStringLiteral(", "));
    if (tooMany && !split.isEmpty()) {
        // The space before the minus may have been a tab or several spaces. Simplifying makes it a
        // single plain space, which the replacement below needs to turn "10 -5" into "10 - 5".
        const QString joined = split.simplified();
        hint += QStringLiteral(" – ein %1 mit Leerzeichen davor und keinem danach beginnt einen neuen Wert");
        hint = hint.arg(Quoted(QStringLiteral("-")));
        if (joined.size() <= kLongestExample) {
            QString together = joined;
            together.replace(QStringLiteral(" -"), QStringLiteral(" - "));
            hint += QStringLiteral("; als Rechnung %1").arg(Quoted(together));
        }
    } else if (!tooMany && !decimal.isEmpty()) {
        hint += QStringLiteral(" – %1 ist eine Zahl mit Dezimalkomma; Werte trennt nach einem Befehl ein Leerzeichen, "
                               "in Klammern ein %2")
                    .arg(Quoted(decimal), Quoted(QStringLiteral(";")));
    }
    return hint + u'.';
}

// An English name wins over `nearest`, the closest known name, which may be empty. Whichever
// applies, `hint` ends its sentence before the list of colours is added.
QString ColourHint(const QString& name, const QString& nearest, const QString& statement)
{
    using namespace hints;
    const QString key = NameKey(name);
    QString hint;
    for (const auto& c : kEnglishColours)
        if (key == QString::fromUtf16(c.english))
            hint = QStringLiteral(" – auf Deutsch heißt sie %1.").arg(Quoted(QString::fromUtf16(c.ours)));
    if (hint.isEmpty())
        hint = nearest.isEmpty() ? QStringLiteral(".") : QStringLiteral(" – meinten Sie %1?").arg(Quoted(nearest));
    // `statement` is the command the learner used, so the example fits it: "Stiftfarbe" gives
    // "Stiftfarbe 0 128 255".
    return hint + QStringLiteral(" Bekannte Farben: %1; oder drei Werte 0–255, z. B. %2.")
                      .arg(ColourList(), Quoted(statement + QStringLiteral(" 0 128 255")));
}

// Looks for `name` in the other procedures, to explain why it is unknown in the one with index
// `current`. Index 0 is the main program. The first owner found is reported; if there is none, the
// result is empty.
QString ScopeHint(const QString& name, std::span<const Procedure> procedures, int current)
{
    const QString key = NameKey(name);
    for (std::size_t p = 0; p < procedures.size(); ++p) {
        if (static_cast<int>(p) == current)
            continue;
        const Procedure& owner = procedures[p];
        for (std::size_t s = 0; s < owner.slotNames.size(); ++s) {
            // Slots without a name can't be what the learner meant, so they are skipped before the
            // comparison.
            if (owner.slotNames[s].isEmpty() || NameKey(owner.slotNames[s]) != key)
                continue;
            // The slots of a procedure begin with its parameters, so an index below `parameters`
            // is a parameter and a higher one a variable.
            const QString what = static_cast<std::int32_t>(s) < owner.parameters ? QStringLiteral("ein Parameter")
                                                                                 : QStringLiteral("eine Variable");
            const QString whose = p == 0 ? QStringLiteral("des Hauptprogramms")
                                         : QStringLiteral("von %1").arg(Quoted(owner.name));
            QString hint = QStringLiteral(" – %1 ist %2 %3; Variablen gehören zu ihrer Prozedur").arg(Quoted(name), what, whose);
            // The main program has no header to which a parameter could be added, so the advice is
            // given only inside a procedure. With procedure "quadrat", parameter "l" and the
            // unknown "n" it reads "lerne quadrat l n".
            if (current > 0) {
                const Procedure& here = procedures[static_cast<std::size_t>(current)];
                QString header = QStringLiteral("lerne ") + here.name;
                for (std::int32_t k = 0; k < here.parameters; ++k)
                    header += u' ' + here.slotNames[static_cast<std::size_t>(k)];
                header += u' ' + name;
                hint += QStringLiteral(": gib sie als Wert mit, als Parameter: %1").arg(Quoted(header));
            }
            return hint + u'.';
        }
    }
    return QString();
}

// Follows the calls from the main program and warns about each procedure they never reach. One
// that calls only itself, or two that call just each other, are thus reported although calls to
// them exist.
std::vector<ProgramWarning> UnusedProcedureWarnings(const Program& program, const QStringList& lines)
{
    const std::size_t count = program.procedures.size();
    std::vector<ProgramWarning> warnings;
    // With the main program alone there is nothing to report. This also covers an empty list, for
    // which procedure 0 could not be read below.
    if (count < 2)
        return warnings;
    // Each procedure's code runs from its entry up to the next one's.
    const auto end = [&](std::size_t p) {
        // Requires the procedures to be stored in the order of their code; otherwise the range
        // would be empty or take in another procedure's instructions.
        return p + 1 < count ? program.procedures[p + 1].entry : static_cast<std::int32_t>(program.code.size());
    };
    std::vector<bool> reached(count, false);
    std::vector<std::size_t> work{0};
    reached[0] = true;
    while (!work.empty()) {
        const std::size_t p = work.back();
        work.pop_back();
        for (std::int32_t k = program.procedures[p].entry; k < end(p); ++k) {
            const Instruction& in = program.code[static_cast<std::size_t>(k)];
            if (in.op == Op::Call && in.a >= 0 && static_cast<std::size_t>(in.a) < count && !reached[static_cast<std::size_t>(in.a)]) {
                // Marked when queued rather than when handled, so a procedure enters the list once
                // at most and recursive calls can't keep the loop running.
                reached[static_cast<std::size_t>(in.a)] = true;
                work.push_back(static_cast<std::size_t>(in.a));
            }
        }
    }
    // The main program does nothing when its code is only its final Halt.
    const bool emptyMain = end(0) - program.procedures[0].entry <= 1;
    for (std::size_t p = 1; p < count; ++p) {
        if (reached[p])
            continue;
        const Procedure& procedure = program.procedures[p];
        int column = 1;
        // The line number counts from 1. If it lies outside the given text, the warning keeps
        // column 1.
        if (procedure.line >= 1 && procedure.line <= lines.size()) {
            const QString& line = lines[procedure.line - 1];
            // Steps over the first word and the spaces after it, so the warning points at the
            // procedure's name: in "lerne quadrat l" the index goes from 0 to 5 to 6, which is
            // column 7.
            qsizetype at = hints::FirstWord(line);
            while (at >= 0 && at < line.size() && !line[at].isSpace())
                ++at;
            while (at >= 0 && at < line.size() && line[at].isSpace())
                ++at;
            // FirstWord gives -1 for a line without a leading word; both loops are skipped then
            // and the column becomes 1.
            column = static_cast<int>(std::max<qsizetype>(at, 0)) + 1;
        }
        QString message = QStringLiteral("%1 wird nie aufgerufen").arg(Quoted(procedure.name));
        if (emptyMain) {
            message += QStringLiteral(", und das Hauptprogramm ist leer: Das Programm tut nichts. Rufen Sie die Prozedur "
                                      "nach dem letzten %1 auf, z. B. %2")
                           .arg(Quoted(QStringLiteral("ende")), Quoted(procedure.name));
            // The sample call shows just the name, so the number of values it needs is added, with
            // singular and plural kept apart.
            if (procedure.parameters > 0)
                message += procedure.parameters == 1 ? QStringLiteral(" mit 1 Wert")
                                                     : QStringLiteral(" mit %1 Werten").arg(procedure.parameters);
        }
        warnings.push_back({procedure.line, column, message + u'.'});
    }
    return warnings;
}

// Only words the message; the caller decides that the count is negative.
QString NegativeRepeatWarning(long double count)
{
    return QStringLiteral("%1 mit der Anzahl %2 wiederholt den Block kein Mal.")
        .arg(Quoted(QStringLiteral("wiederhole")), FormatNumber(count));
}

// For a procedure that returns a value but is called as a command. The "…" in the example stands
// for the learner's own values and is shown literally.
QString DroppedValueWarning(const QString& procedure)
{
    return QStringLiteral("Der Wert von %1 geht verloren: Die Prozedur liefert ihn mit %2; als Befehl aufgerufen "
                          "bleibt er ungenutzt, z. B. so nutzen: %3.")
        .arg(Quoted(procedure), Quoted(QStringLiteral("rückgabe")), Quoted(QStringLiteral("setze x = %1(…)").arg(procedure)));
}
