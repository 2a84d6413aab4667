// ProgramFigures: the example table behind `Beispiel` (see the header).
#include "ProgramFigures.h"

#include "Conversions.h"
#include "Examples.h"

#include <cmath>
#include <cstdint>

namespace {

// Turns a number of the program into a whole 32-bit value or throws EConvertError, with `what` as
// the subject of the German message.
std::int32_t Whole(double value, const char16_t* what)
{
    // The equality is negated so that NaN, which equals nothing, is refused too. Infinities equal
    // their own truncation and fall to the range test, which also keeps the cast below defined.
    // 45.0 passes, 45.5 does not.
    if (!(value == std::trunc(value)) || value < INT32_MIN || value > INT32_MAX)
        throw EConvertError{QStringLiteral("%1 von »Beispiel« muss eine ganze Zahl sein, nicht %2.")
                                .arg(QString::fromUtf16(what), FormatNumber(value))};
    return static_cast<std::int32_t>(value);
}

class ExampleCatalog final : public FigureCatalog {
public:
    QStringList Names() const override
    {
        QStringList names;
        for (const Example& e : Examples())
            names << QString::fromUtf16(e.caption);
        return names;
    }

    QString Draw(int index, TTurtle& turtle, double n, double L, double W) const override
    {
        const std::span<const Example> examples = Examples();
        if (index < 0 || index >= static_cast<int>(examples.size()))
            return QStringLiteral("Diese Figur gibt es nicht.");
        // Each field converts only when the figure asks for it: L = 33.5 is fine for a figure that
        // reads the plain length and throws for one that wants whole pixels.
        const ExampleFields fields{
            [n] { return Whole(n, u"Die Tiefe"); },
            [L] { return L; },
            [L] { return Whole(L, u"Die Länge"); },
            [W] { return Whole(W, u"Der Winkel"); },
            [](double) {},
        };
        try {
            examples[static_cast<std::size_t>(index)].draw(turtle, fields);
        } catch (const EConvertError& error) {
            QString message = error.message;
            if (!message.endsWith(u'.'))
                message += u'.';
            return message;
        }
        // An empty text means success.
        return QString();
    }
};

}  // namespace

const FigureCatalog& BuiltInFigures()
{
    static const ExampleCatalog catalog;
    return catalog;
}
