// The field conversions: StrToInt, StrToFloat and FloatToStr against their rules, under both
// decimal separators.
#include "Conversions.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

QString IntegerMessage(const QString& text)
{
    return QString::fromUtf8("'%1' ist kein gültiger Integerwert").arg(text);
}

QString DecimalMessage(const QString& text)
{
    return QString::fromUtf8("'%1' ist kein gültiger Gleitkommawert").arg(text);
}

// Table texts write the separator in force as '#' and the other one as '~'.
QString WithSeparator(const char* pattern, QChar separator)
{
    const QChar other = separator == u',' ? QChar(u'.') : QChar(u',');
    QString text = QString::fromUtf8(pattern);
    text.replace(u'#', separator);
    text.replace(u'~', other);
    return text;
}

// ---- StrToInt -------------------------------------------------------------------------------

struct IntegerCase {
    const char* text;
    bool valid;
    std::int32_t expected;
};

const IntegerCase kIntegerCases[] = {
    // decimal
    {"0", true, 0},
    {"12", true, 12},
    {"+12", true, 12},
    {"-12", true, -12},
    {"-0", true, 0},
    {"   12", true, 12},
    {"  -7", true, -7},
    {"000000000001", true, 1},
    {"2147483647", true, 2147483647},
    {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
    {"2147483648", false, 0},
    {"-2147483649", false, 0},
    {"4294967296", false, 0},
    {"99999999999999999999999999999999999999", false, 0},
    {"-99999999999999999999999999999999999999", false, 0},
    // hexadecimal, every prefix and case
    {"$1F", true, 31},
    {"$1f", true, 31},
    {"x1f", true, 31},
    {"X1F", true, 31},
    {"0x1F", true, 31},
    {"0X1f", true, 31},
    {"-$10", true, -16},
    {"+$10", true, 16},
    {"  $A", true, 10},
    {"$7FFFFFFF", true, 2147483647},
    {"$80000000", true, std::numeric_limits<std::int32_t>::min()},
    {"$FFFFFFFF", true, -1},
    {"-$FFFFFFFF", true, 1},
    {"-$80000000", true, std::numeric_limits<std::int32_t>::min()},
    {"-$7FFFFFFF", true, -2147483647},
    {"$00000000FFFFFFFF", true, -1}, // leading zeros are not significant
    {"$000", true, 0},
    {"$100000000", false, 0}, // 9 significant digits
    {"$FFFFFFFFF", false, 0},
    {"$", false, 0},
    {"0x", false, 0},
    {"-x", false, 0},
    {"$1G", false, 0},
    {"00x1F", false, 0},
    {"$ 1F", false, 0},
    // malformed
    {"", false, 0},
    {" ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"12 ", false, 0}, // nothing may follow, not even a space
    {"1 2", false, 0},
    {"- 5", false, 0},
    {"--5", false, 0},
    {"\t5", false, 0}, // only the space is skipped
    {"1.5", false, 0},
    {"1,5", false, 0},
    {"1E3", false, 0},
    {"abc", false, 0},
};

TEST(StrToIntTest, ReadsTheTable)
{
    for (const IntegerCase& c : kIntegerCases) {
        const QString text = QString::fromUtf8(c.text);
        SCOPED_TRACE(c.text);
        if (c.valid) {
            EXPECT_EQ(StrToInt(text), c.expected);
        } else {
            try {
                const std::int32_t value = StrToInt(text);
                ADD_FAILURE() << "accepted, read " << value;
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.message, IntegerMessage(text));
            }
        }
    }
}

TEST(StrToIntTest, MessageQuotesTheTextUnchanged)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"abc", "'abc' ist kein gültiger Integerwert"},
        {" 12 ", "' 12 ' ist kein gültiger Integerwert"},
        {"", "'' ist kein gültiger Integerwert"},
        {"%1", "'%1' ist kein gültiger Integerwert"},
    };
    for (const auto& c : cases) {
        try {
            StrToInt(QString::fromUtf8(c.text));
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const EConvertError& error) {
            EXPECT_EQ(error.message, QString::fromUtf8(c.message));
        }
    }
}

// ---- Separator-dependent conversions ----------------------------------------------------------

class SeparatorTest : public ::testing::TestWithParam<QChar> {
protected:
    QChar separator() const { return GetParam(); }
    // The conversions under the separator of the case.
    double StrToFloat(const QString& text) const { return ::StrToFloat(text, separator()); }
    QString FloatToStr(double value) const { return ::FloatToStr(value, separator()); }
};

INSTANTIATE_TEST_SUITE_P(BothSeparators, SeparatorTest, ::testing::Values(QChar(u','), QChar(u'.')),
                         [](const ::testing::TestParamInfo<QChar>& info) {
                             return info.param == u',' ? std::string("Comma") : std::string("Point");
                         });

// ---- StrToFloat -----------------------------------------------------------------------------

struct DecimalCase {
    const char* text;
    bool valid;
    double expected;
};

const DecimalCase kDecimalCases[] = {
    {"0", true, 0.0},
    {"70", true, 70.0},
    {"-120", true, -120.0},
    {"+5", true, 5.0},
    {"22#5", true, 22.5},
    {"-0#25", true, -0.25},
    {"#5", true, 0.5},
    {"5#", true, 5.0},
    {"  22#5  ", true, 22.5},
    {"   -3", true, -3.0},
    {"000012#50000", true, 12.5},
    // a lone separator reads as 0
    {"#", true, 0.0},
    {" # ", true, 0.0},
    {"#E5", true, 0.0},
    // exponents
    {"1E3", true, 1000.0},
    {"1e3", true, 1000.0},
    {"1E+3", true, 1000.0},
    {"25E-1", true, 2.5},
    {"1#5E2", true, 150.0},
    {"-2#5e-3", true, -0.0025},
    {"1E0003", true, 1000.0},
    {"1E", true, 1.0},     // an exponent mark without digits is ignored
    {"1E+", true, 1.0},    // … and so is its sign
    {"1e- ", true, 1.0},
    {"#5E", true, 0.5},
    // digits and exponent far apart
    {"0#00000000000000000000000000000000000000000000000001E50", true, 1.0},
    {"100000000000000000000000000000000000000000000000000E-50", true, 1.0},
    // range of a double
    {"1#7976931348623157E308", true, DBL_MAX},
    {"-1#7976931348623157E308", true, -DBL_MAX},
    {"2#2250738585072014E-308", true, DBL_MIN},
    {"4#9406564584124654E-324", true, std::numeric_limits<double>::denorm_min()},
    {"2E-324", true, 0.0}, // below half the smallest subnormal
    {"1E-400", true, 0.0},
    {"1E-99999999999999999999", true, 0.0},
    {"0E99999999999999999999", true, 0.0},
    {"1#7976931348623159E308", false, 0}, // rounds to infinity
    {"1E309", false, 0},
    {"1E400", false, 0},
    {"-1E400", false, 0},
    {"1E5000", false, 0}, // beyond the extended range too
    {"1E99999999999999999999", false, 0},
    // not numbers under the grammar
    {"", false, 0},
    {"   ", false, 0},
    {"+", false, 0},
    {"-", false, 0},
    {"E5", false, 0},
    {"-E5", false, 0},
    {"300~5", false, 0}, // the other separator
    {"1~000#5", false, 0}, // no thousands separator
    {"1#2#3", false, 0},
    {"1 5", false, 0},
    {"1 E5", false, 0},
    {"1E5#5", false, 0},
    {"1EE5", false, 0},
    {"--1", false, 0},
    {"\t1", false, 0},
    {"1\t", false, 0},
    {"nan", false, 0},
    {"NAN", false, 0},
    {"inf", false, 0},
    {"-INF", false, 0},
    {"infinity", false, 0},
    {"0x1p3", false, 0},
    {"$10", false, 0},
    {"abc", false, 0},
    {"12abc", false, 0},
};

TEST_P(SeparatorTest, StrToFloatReadsTheTable)
{
    for (const DecimalCase& c : kDecimalCases) {
        const QString text = WithSeparator(c.text, separator());
        SCOPED_TRACE(text.toStdString());
        if (c.valid) {
            double value = std::numeric_limits<double>::quiet_NaN();
            EXPECT_NO_THROW(value = StrToFloat(text));
            EXPECT_EQ(value, c.expected);
            EXPECT_EQ(std::signbit(value), std::signbit(c.expected));
        } else {
            try {
                const double value = StrToFloat(text);
                ADD_FAILURE() << "accepted, read " << value;
            } catch (const EConvertError& error) {
                EXPECT_EQ(error.message, DecimalMessage(text));
            }
        }
    }
}

TEST_P(SeparatorTest, StrToFloatKeepsTheSignOfZero)
{
    EXPECT_TRUE(std::signbit(StrToFloat(WithSeparator("-#", separator()))));
    EXPECT_TRUE(std::signbit(StrToFloat(QStringLiteral("-0"))));
    EXPECT_TRUE(std::signbit(StrToFloat(QStringLiteral("-1E-400"))));
    EXPECT_FALSE(std::signbit(StrToFloat(WithSeparator("#", separator()))));
}

TEST_P(SeparatorTest, StrToFloatMessageQuotesTheTextUnchanged)
{
    const QString text = WithSeparator(" 300~5 ", separator());
    try {
        StrToFloat(text);
        FAIL() << "accepted";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message, QString::fromUtf8("'") + text + QString::fromUtf8("' ist kein gültiger Gleitkommawert"));
    }
    try {
        StrToFloat(QStringLiteral("abc"));
        FAIL() << "accepted";
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.message, QString::fromUtf8("'abc' ist kein gültiger Gleitkommawert"));
    }
}

// The text is read at extended precision and the result rounded to a double: two roundings.
// The text lies less than 2^-64 above 1 + 2^-53, the midpoint of the doubles 1 and 1 + 2^-52, so
// one correct rounding gives 1 + 2^-52; the extended reading lands exactly on the midpoint,
// which then rounds to the even 1.
TEST_P(SeparatorTest, StrToFloatRoundsTwiceThroughExtendedPrecision)
{
    const char* text = "1.000000000000000111022302462515655";
    ASSERT_EQ(std::strtod(text, nullptr), 1.0 + 0x1p-52); // the single correct rounding
    EXPECT_EQ(StrToFloat(WithSeparator("1#000000000000000111022302462515655", separator())), 1.0);
}

// Cutting very long mantissas must not move a value across a rounding boundary. 1 + 2^-53 + 2^-64
// is a midpoint of two long doubles (ties to the even 1 + 2^-53, then to 1); anything above it,
// however little, reads as 1 + 2^-53 + 2^-63, which rounds to 1 + 2^-52.
TEST_P(SeparatorTest, StrToFloatHonoursDigitsFarBeyondTheCut)
{
    const QString midpoint = WithSeparator("1#0000000000000001110765125711399292640635394491255283355712890625",
                                           separator());
    EXPECT_EQ(StrToFloat(midpoint), 1.0);
    EXPECT_EQ(StrToFloat(midpoint + QString(5000, u'0')), 1.0);
    EXPECT_EQ(StrToFloat(midpoint + QString(5000, u'0') + u'1'), 1.0 + 0x1p-52);
    EXPECT_EQ(StrToFloat(midpoint + QString(5000, u'0') + u'1' + QStringLiteral("E0")), 1.0 + 0x1p-52);

    // Leading zeros beyond the cut do not count as digits.
    EXPECT_EQ(StrToFloat(WithSeparator("#", separator()) + QString(10000, u'0') + QStringLiteral("1E10005")), 10000.0);
    EXPECT_EQ(StrToFloat(QStringLiteral("1") + QString(10000, u'0') + QStringLiteral("E-10000")), 1.0);
}

// ---- FloatToStr -----------------------------------------------------------------------------

struct NumberCase {
    double value;
    const char* expected;
};

const NumberCase kNumberCases[] = {
    {0.0, "0"},
    {-0.0, "0"},
    {1.0, "1"},
    {-120.0, "-120"},
    {22.5, "22#5"},
    {-22.5, "-22#5"},
    {70.0, "70"},
    {60.62177826491071, "60#6217782649107"},
    {0.5, "0#5"},
    {0.0001, "0#0001"},
    {0.00012345, "0#00012345"},
    {0.00001, "1E-5"},
    {-0.00001, "-1E-5"},
    {0.000012345, "1#2345E-5"},
    {1e14, "100000000000000"},
    {999999999999999.0, "999999999999999"},
    {999999999999999.9, "1E15"}, // rounding to 15 digits carries into the exponent
    {1e15, "1E15"},
    {1234567890123456.0, "1#23456789012346E15"},
    {1e20, "1E20"},
    {-1e20, "-1E20"},
    {123456789012345678.0, "1#23456789012346E17"},
    {1.0 / 3.0, "0#333333333333333"},
    {2.0 / 3.0, "0#666666666666667"},
    {300.0 / 27.0, "11#1111111111111"},
    {0.1 + 0.2, "0#3"},
    {359.99999999999994, "360"},
    {1e-300, "1E-300"},
    {DBL_MAX, "1#79769313486232E308"},
    {-DBL_MAX, "-1#79769313486232E308"},
    {DBL_MIN, "2#2250738585072E-308"},
    {std::numeric_limits<double>::denorm_min(), "4#94065645841247E-324"},
};

TEST_P(SeparatorTest, FloatToStrWritesTheTable)
{
    for (const NumberCase& c : kNumberCases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FloatToStr(c.value), WithSeparator(c.expected, separator()));
    }
}

TEST_P(SeparatorTest, FloatToStrShowsAnAngleFromAtan)
{
    const double degrees = std::atan(4.0 / 3.0) * 180.0 / M_PI;
    EXPECT_EQ(FloatToStr(degrees), WithSeparator("53#130102354156", separator()));
}

TEST_P(SeparatorTest, FloatToStrSurvivesNonFiniteValues)
{
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStr(std::numeric_limits<double>::infinity()), QStringLiteral("INF"));
    EXPECT_EQ(FloatToStr(-std::numeric_limits<double>::infinity()), QStringLiteral("-INF"));
}

// What FloatToStr writes, StrToFloat reads back as the same 15-digit value. Not so for the
// largest doubles: DBL_MAX prints rounded up to 1,79769313486232E308, which is beyond a double.
TEST_P(SeparatorTest, WrittenNumbersReadBack)
{
    for (const NumberCase& c : kNumberCases) {
        if (std::fabs(c.value) == DBL_MAX)
            continue;
        const QString text = FloatToStr(c.value);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(FloatToStr(StrToFloat(text)), text);
    }
    EXPECT_THROW(StrToFloat(FloatToStr(DBL_MAX)), EConvertError);
}

// ---- The locale's separator -------------------------------------------------------------------

TEST(DecimalSeparatorTest, LocaleSeparatorIsTheSystemLocales)
{
    const QString localePoint = QLocale::system().decimalPoint();
    EXPECT_EQ(LocaleDecimalSeparator(), localePoint.isEmpty() ? QChar(u'.') : localePoint.front());
    EXPECT_EQ(StrToFloat(QStringLiteral("2.25"), u'.'), 2.25);
    EXPECT_THROW(StrToFloat(QStringLiteral("2,25"), u'.'), EConvertError);
    EXPECT_EQ(FloatToStr(2.25, u','), QStringLiteral("2,25"));
}

} // namespace
