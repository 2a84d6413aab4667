// Conversions: how the workbench reads numbers from its fields and shows numbers in them.
//
//  - integer(field): StrToInt. Leading spaces, an optional sign, then decimal digits or
//    hexadecimal digits after "$", "x" or "0x"; nothing may follow. 32-bit range.
//  - decimal(field): StrToFloat. Spaces, sign, digits, the locale's decimal separator and
//    digits, an exponent, spaces; read at extended precision, then rounded to a double.
//  - number(v): FloatToStr. General format with 15 significant digits, E form for decimal
//    exponents below -4 or from 15 on.
// A text that is not a number throws EConvertError with the message the window shows
// (without the final full stop, which the reporter appends).
#pragma once

#include <QChar>
#include <QString>

#include <cstdint>

struct EConvertError {
    QString message;
};

// The decimal separator in force: the user's locale's unless set (the headless driver sets it
// from its --locale option; tests set both ',' and '.').
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);
void ResetDecimalSeparatorToLocale();

std::int32_t StrToInt(const QString& text);
double StrToFloat(const QString& text);
QString FloatToStr(double value);

// The same with an explicit separator (what the three above call).
double StrToFloat(const QString& text, QChar separator);
QString FloatToStr(double value, QChar separator);
