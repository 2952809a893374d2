#include "orderrecord.h"

#include "registry/names.h"
#include "registry/numberedlist.h"
#include "registry/orderfilelayout.h"

namespace kiv::orders {

namespace orderlayout = registry::orderlayout;

namespace {

struct BoxKey
{
    const QString& key;
    QString OrderBoxes::*box;
};

// In the order the page reads them: the address, then the payment and the shipping.
const BoxKey kBoxKeys[] = {
    {orderlayout::kAddressKey, &OrderBoxes::address},    {orderlayout::kTownKey, &OrderBoxes::town},
    {orderlayout::kStateKey, &OrderBoxes::state},        {orderlayout::kZipKey, &OrderBoxes::zip},
    {orderlayout::kCountryKey, &OrderBoxes::country},    {orderlayout::kEmailKey, &OrderBoxes::email},
    {orderlayout::kPhoneKey, &OrderBoxes::phone},        {orderlayout::kCardNumberKey, &OrderBoxes::ccnumber},
    {orderlayout::kExpiresKey, &OrderBoxes::expiration}, {orderlayout::kPayTypeKey, &OrderBoxes::paymentType},
    {orderlayout::kShippingKey, &OrderBoxes::shipping},  {orderlayout::kShipTypeKey, &OrderBoxes::shipType},
};

} // namespace

Result<OrderRecord> readOrderRecord(const platform::ProfileReader& reader, const QString& market, const QString& basket)
{
    if (!registry::marketNameProblem(market).isEmpty())
        return OrderRecord {};
    // One version of the file for the whole record, so the boxes and item lines never mix two orders.
    const auto file = reader.load(market);
    if (!file)
        return std::unexpected(file.error());
    const platform::ProfileSection* section = (*file)->section(basket);
    if (!section)
        return OrderRecord {};
    OrderRecord record;
    for (const BoxKey& entry : kBoxKeys)
        record.boxes.*entry.box = section->value(entry.key);
    record.tax = section->value(orderlayout::kTaxKey);
    record.itemLines = registry::readNumberedList(**file, basket);
    return record;
}

} // namespace kiv::orders
