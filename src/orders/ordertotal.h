#pragma once

#include "storeclient/storeclient.h"

#include <QLocale>
#include <QString>
#include <functional>
#include <optional>

namespace kiv::orders {

// An order's total as the Merchant Viewing page shows it: the store component's sum with tax
// (listtax) and the order's shipping cost as its text reads in locale. Nothing when either cannot be
// had, so an order without a shipping cost has no total rather than a wrong one, and the store
// component is asked for the sum only when there is a cost to add it to.
std::optional<double> orderTotal(storeclient::StoreClient& store, const QString& basket, const QString& market,
                                 const QString& shipping, const QLocale& locale);

// The same, with the sum with tax given by withTax (asked only when there is a shipping cost), for a
// caller that has the sums of many orders at once.
std::optional<double> orderTotal(const std::function<std::optional<double>()>& withTax, const QString& shipping,
                                 const QLocale& locale);

} // namespace kiv::orders
