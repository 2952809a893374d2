#include "ordertotal.h"

#include "ordernumbers.h"

namespace kiv::orders {

std::optional<double> orderTotal(const std::function<std::optional<double>()>& withTax, const QString& shipping,
                                 const QLocale& locale)
{
    const auto cost = readOrderNumber(shipping, locale);
    if (!cost)
        return std::nullopt;
    const auto sum = withTax();
    if (!sum)
        return std::nullopt;
    return *sum + *cost;
}

std::optional<double> orderTotal(storeclient::StoreClient& store, const QString& basket, const QString& market,
                                 const QString& shipping, const QLocale& locale)
{
    return orderTotal(
        [&]() -> std::optional<double> {
            const auto withTax = store.listtax(basket, market);
            return withTax ? std::optional(*withTax) : std::nullopt;
        },
        shipping, locale);
}

} // namespace kiv::orders
