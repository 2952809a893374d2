#pragma once

#include <QDate>
#include <QString>
#include <optional>

namespace kiv::vbscript::convert {

// Text as the language reads a number in the run's locale: spaces around it, a sign, digits with its decimal
// separator ("." in the United States) and an exponent, its thousands separator (",") between digits, "&H" and "&O"
// prefixes. Nothing for text that is no number.
std::optional<double> parseNumber(QStringView text);

// A Double as CStr writes it: up to 15 significant digits, "1E+20" and "1E-05" outside the plain range.
QString formatDouble(double d);
QString formatCurrency(qint64 units);
// A number written with "." as it is in the locale of the run: "1,5" in German.
QString withDecimal(QString number);

// OLE dates: days since 30 December 1899; before it the fraction still counts forward within its day.
double fromDateTime(const QDate& date, int msecsOfDay);
QDate datePart(double ole);
int secondsOfDay(double ole); // rounded to the second
double dateSerial(int year, int month, int day); // month and day may run over, as DateSerial allows
bool validOleDate(double ole); // 1 January 100 to 31 December 9999

// "12/31/1999 1:02:03 PM" (in the run's locale: "31.12.1999 13:02:03"); the date alone when there is no time, the time
// alone on day 0.
QString formatDate(double ole);
// Text as CDate reads it: "12/31/1999", "1999-12-31", "December 31, 1999", "31 Dec 1999", with or without a
// time "13:02", "1:02:03 PM", or a time alone.
std::optional<double> parseDate(QStringView text);

// Round half to even, as the language rounds when it converts to a whole number.
double roundEven(double d);

} // namespace kiv::vbscript::convert
