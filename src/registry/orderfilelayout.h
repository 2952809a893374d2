#pragma once

#include <QString>

// The keys of a market's order file, shared by the store component that writes it and the order
// viewer that reads it: one section per basket name in the file named as the market, in the Windows
// directory.
namespace kiv::registry::orderlayout {

inline const QString kAddressKey = QStringLiteral("address");
inline const QString kTownKey = QStringLiteral("town");
inline const QString kStateKey = QStringLiteral("state");
inline const QString kZipKey = QStringLiteral("zip");
inline const QString kCountryKey = QStringLiteral("country");
inline const QString kEmailKey = QStringLiteral("email");
inline const QString kPhoneKey = QStringLiteral("phone");
inline const QString kCardNumberKey = QStringLiteral("ccnumber");
inline const QString kExpiresKey = QStringLiteral("expires");
inline const QString kPayTypeKey = QStringLiteral("paytype");
inline const QString kPaymentKey = QStringLiteral("payment");
inline const QString kShippingKey = QStringLiteral("shipping"); // the cost, a number
inline const QString kShipTypeKey = QStringLiteral("shiptype");
inline const QString kTaxKey = QStringLiteral("tax"); // the rate by which the subtotal is multiplied
// The time of the basket's last change, UTC to the second ("2026-12-21T20:58:14Z"): the store component
// writes it with every change and removes a basket that is not a placed order once it is old enough.
// The order viewer does not read it.
inline const QString kChangedKey = QStringLiteral("changed");
// The time the order was placed, UTC in the form of "changed": ordering writes it with the address. With
// the market and the basket name it tells this order from a later one under the same name. The order
// viewer does not read it.
inline const QString kPlacedKey = QStringLiteral("placed");
// Item lines are the keys "1", "2", … up to the first empty value.

} // namespace kiv::registry::orderlayout
