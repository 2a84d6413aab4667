// Any bytes as a field's text: the conversions return a value or throw the conversion
// message; they never crash, hang or hand back a non-finite number.
#include "Conversions.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        (void)StrToInt(text);
    } catch (const EConvertError& e) {
        if (!e.message.contains(text))
            std::abort();
    }
    for (QChar separator : {QChar(u','), QChar(u'.')}) {
        try {
            const double v = StrToFloat(text, separator);
            if (!std::isfinite(v))
                std::abort();
            // What the window shows must read back as the same number, up to 15 digits
            // (near the largest double the 15-digit text lies beyond it and cannot).
            const QString shown = FloatToStr(v, separator);
            if (std::fabs(v) < 1e308) {
                const double again = StrToFloat(shown, separator);
                if (FloatToStr(again, separator) != shown)
                    std::abort();
            }
        } catch (const EConvertError& e) {
            if (!e.message.contains(text))
                std::abort();
        }
    }
    return 0;
}
