#pragma once

#include "platform/profilereader.h"

#include <QString>
#include <QStringList>

namespace kiv::orders {

// The boxes of the Merchant Viewing page that the order file fills, named after their keys.
struct OrderBoxes
{
    QString address;
    QString town;
    QString state;
    QString zip;
    QString country;
    QString email;
    QString phone;
    QString ccnumber;
    QString expiration; // "expires"
    QString paymentType; // "paytype"
    QString shipping; // the cost, shown in Text3
    QString shipType; // shown in Text4

    bool operator==(const OrderBoxes&) const = default;
};

// One basket's section of a market's order file, as it stands at one moment.
struct OrderRecord
{
    OrderBoxes boxes;
    QString tax;
    QStringList itemLines; // the raw values of "1", "2", … up to the first empty one
};

// Reads the order of basket from the order file named as market in the Windows directory. A market
// text that cannot name a file there (empty, "..", a path) has no order file, so it never reads a
// file elsewhere; like every missing file, section or key that reads as empty texts. An order file
// that is there and cannot be read is an error.
Result<OrderRecord> readOrderRecord(const platform::ProfileReader& reader, const QString& market,
                                    const QString& basket);

} // namespace kiv::orders
