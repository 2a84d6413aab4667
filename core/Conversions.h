// Conversions: how the workbench reads numbers from its fields and shows numbers in them.
//
//  - integer(field): StrToInt. Leading spaces, an optional sign, then decimal digits or
//    hexadecimal digits after "$", "x" or "0x"; nothing may follow. 32-bit range.
//  - decimal(field): StrToFloat. Spaces, sign, digits, the decimal separator and
//    digits, an exponent, spaces; read at extended precision, then rounded to a double.
//  - number(v): FloatToStr. General format with 15 significant digits, E form for decimal
//    exponents below -4 or from 15 on.
// A text that is not a number throws EConvertError with the message the window shows
// (without the final full stop, which the reporter appends).
//
// Details the readers settle:
//  - "Space" means the ASCII space U+0020 only; a tab or a non-breaking space is not skipped.
//    Digits are the ASCII digits 0-9 only.
//  - StrToInt: hexadecimal values are read as 32-bit patterns ($FFFFFFFF is -1); a minus sign
//    negates that pattern modulo 2^32 (-$FFFFFFFF is 1, -$80000000 is -2147483648). Leading
//    zeros do not count towards the 8 hexadecimal digits. A prefix without digits fails.
//  - StrToFloat: the mantissa needs at least one digit or the separator. A lone separator
//    reads as 0 and keeps its sign ("-," is -0.0, shown as 0). An exponent mark with an
//    optional sign but no digits is ignored ("1E" and "1E+" read as 1); "E5" alone fails.
//    A result that does not fit a double (1e309, and everything larger) fails instead of
//    becoming infinite; one too small for a double becomes a subnormal or 0. "nan", "inf"
//    and hexadecimal floats are not numbers here.
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

struct EConvertError {
    QString message;
};

// The decimal separator of the user's locale ('.' when the locale has none). The caller keeps
// the separator in force (the window has one of its own) and passes it to the conversions.
QChar LocaleDecimalSeparator();

std::int32_t StrToInt(const QString& text);
double StrToFloat(const QString& text, QChar separator);
QString FloatToStr(double value, QChar separator);
