#include "ordernumbers.h"

#include <cmath>

namespace kiv::orders {

namespace {

constexpr int kSignificantDigits = 15;

} // namespace

std::optional<double> readOrderNumber(const QString& text, const QLocale& locale)
{
    QLocale strict = locale;
    strict.setNumberOptions(strict.numberOptions() | QLocale::RejectGroupSeparator);
    bool ok = false;
    double number = strict.toDouble(text, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        number = c.toDouble(text, &ok);
    }
    if (!ok || !std::isfinite(number))
        return std::nullopt;
    return number;
}

QString formatOrderNumber(double number, const QLocale& locale)
{
    QLocale general = locale;
    general.setNumberOptions(QLocale::OmitGroupSeparator);
    return general.toString(number, 'g', kSignificantDigits);
}

} // namespace kiv::orders
