// Number conversions between field texts and values; the accepted grammar and the choices in
// its corners are described in Conversions.h.
#include "Conversions.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

namespace {

[[noreturn]] void FailInteger(const QString& text)
{
    throw EConvertError{QStringLiteral("'%1' ist kein gültiger Integerwert").arg(text)};
}

[[noreturn]] void FailDecimal(const QString& text)
{
    throw EConvertError{QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(text)};
}

bool IsDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The value of an ASCII hexadecimal digit, or -1.
int HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

void SkipSpaces(const QString& text, qsizetype& i)
{
    while (i < text.size() && text[i] == u' ')
        ++i;
}

// Reads an optional sign at i; true when it is a minus.
bool ReadSign(const QString& text, qsizetype& i)
{
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        return text[i++] == u'-';
    return false;
}

// Significant mantissa digits kept for the extended-precision reader. Every value that can
// still round to a finite, non-zero double lies within 10^-400 … 10^400, where each boundary
// between two neighbouring long doubles has fewer than about 1000 significant decimal digits;
// cutting the digits after this many and putting a single non-zero digit in place of a
// non-zero rest therefore leaves the rounding unchanged while bounding the work.
constexpr std::size_t kKeptDigits = 2000;

// Decimal exponents (of 0.ddd × 10^e) beyond which the result is certainly infinite or zero.
constexpr std::int64_t kLargestExponent = 400;
constexpr std::int64_t kSmallestExponent = -400;

// Exponent digits are accumulated up to this bound only, so that a text of thousands of
// exponent digits neither overflows nor changes the (already certain) outcome.
constexpr std::int64_t kExponentSaturation = 1'000'000'000;

} // namespace

QChar LocaleDecimalSeparator()
{
    const QString point = QLocale::system().decimalPoint();
    return point.isEmpty() ? QChar(u'.') : point.front();
}

std::int32_t StrToInt(const QString& text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    SkipSpaces(text, i);
    const bool negative = ReadSign(text, i);

    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }

    if (hex) {
        const qsizetype first = i;
        std::uint32_t value = 0;
        int significant = 0;
        for (int digit; i < n && (digit = HexDigitValue(text[i])) >= 0; ++i) {
            if (significant == 0 && digit == 0)
                continue;
            if (++significant > 8)
                FailInteger(text);
            value = value << 4 | static_cast<std::uint32_t>(digit);
        }
        if (i == first || i != n)
            FailInteger(text);
        // The digits are a 32-bit pattern; a minus sign negates the pattern modulo 2^32.
        if (negative)
            value = 0u - value;
        return static_cast<std::int32_t>(value);
    }

    const qsizetype first = i;
    // The magnitude of the most negative value; anything larger fails either way, so the
    // accumulation stops there and cannot overflow.
    constexpr std::int64_t limit = 2147483648;
    std::int64_t value = 0;
    for (; i < n && IsDecimalDigit(text[i]); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > limit)
            FailInteger(text);
    }
    if (i == first || i != n)
        FailInteger(text);
    if (negative)
        value = -value;
    else if (value == limit)
        FailInteger(text);
    return static_cast<std::int32_t>(value);
}

double StrToFloat(const QString& text, QChar separator)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    SkipSpaces(text, i);
    const bool negative = ReadSign(text, i);

    // The mantissa is gathered as 0.digits × 10^pointExponent, leading zeros dropped.
    std::string digits;
    bool droppedNonZero = false;
    std::int64_t pointExponent = 0;
    bool sawDigit = false;
    auto takeDigit = [&](char16_t c, bool integerPart) {
        sawDigit = true;
        if (digits.empty() && c == u'0') {
            if (!integerPart)
                --pointExponent;
            return;
        }
        if (integerPart)
            ++pointExponent;
        if (digits.size() < kKeptDigits)
            digits.push_back(static_cast<char>(c));
        else if (c != u'0')
            droppedNonZero = true;
    };

    for (; i < n && IsDecimalDigit(text[i]); ++i)
        takeDigit(text[i].unicode(), true);
    bool sawSeparator = false;
    if (i < n && text[i] == separator) {
        sawSeparator = true;
        ++i;
        for (; i < n && IsDecimalDigit(text[i]); ++i)
            takeDigit(text[i].unicode(), false);
    }
    if (!sawDigit && !sawSeparator)
        FailDecimal(text);

    std::int64_t exponent = 0;
    if (i < n && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        const bool negativeExponent = ReadSign(text, i);
        // No digits leave the exponent at 0: the mark is ignored.
        for (; i < n && IsDecimalDigit(text[i]); ++i) {
            if (exponent < kExponentSaturation)
                exponent = exponent * 10 + (text[i].unicode() - u'0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    SkipSpaces(text, i);
    if (i != n)
        FailDecimal(text);

    const double zero = negative ? -0.0 : 0.0;
    if (digits.empty())
        return zero;
    const std::int64_t decimalExponent = pointExponent + exponent;
    if (decimalExponent > kLargestExponent)
        FailDecimal(text);
    if (decimalExponent < kSmallestExponent)
        return zero;

    // A plain "C" form for the extended-precision reader, which ignores the process locale.
    std::string normalised = "0.";
    normalised += digits;
    if (droppedNonZero)
        normalised += '1';
    normalised += 'e';
    normalised += std::to_string(decimalExponent);

    long double extended = 0;
    const char* end = normalised.data() + normalised.size();
    const auto [ptr, ec] = std::from_chars(normalised.data(), end, extended);
    if (ec != std::errc() || ptr != end)
        FailDecimal(text);
    // Rounded a second time, to the double the engine keeps.
    const double value = static_cast<double>(extended);
    if (std::isinf(value))
        FailDecimal(text);
    return negative ? -value : value;
}

QString FloatToStr(double value, QChar separator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0");

    // 15 significant digits, correctly rounded, as d.dddddddddddddde±x.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
    std::string digits;
    digits.push_back(buffer[0]);
    digits.append(buffer + 2, 14);
    const int exponent = std::atoi(buffer + 17);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    QString result;
    if (value < 0)
        result += u'-';
    const int count = static_cast<int>(digits.size());
    if (exponent < -4 || exponent >= 15) {
        result += QLatin1Char(digits[0]);
        if (count > 1) {
            result += separator;
            result += QLatin1String(digits.data() + 1, count - 1);
        }
        result += u'E';
        result += QString::number(exponent);
    } else if (exponent < 0) {
        result += u'0';
        result += separator;
        result += QString(-exponent - 1, u'0');
        result += QLatin1String(digits.data(), count);
    } else {
        const int whole = exponent + 1;
        if (count <= whole) {
            result += QLatin1String(digits.data(), count);
            result += QString(whole - count, u'0');
        } else {
            result += QLatin1String(digits.data(), whole);
            result += separator;
            result += QLatin1String(digits.data() + whole, count - whole);
        }
    }
    return result;
}
