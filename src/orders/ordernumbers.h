#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace kiv::orders {

// A text of an order read as a number: in locale first; a text that does not read there but reads
// with "." as the decimal separator, as the store component writes numbers, is taken that way.
// Group separators are not accepted, so "0.075" can never read as 75 where "." groups thousands.
std::optional<double> readOrderNumber(const QString& text, const QLocale& locale);

// A number in the general format of locale: up to 15 significant digits, no digit grouping, no
// trailing zeros (0.05 × 40 gives "2").
QString formatOrderNumber(double number, const QLocale& locale);

} // namespace kiv::orders
