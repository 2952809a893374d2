#include "orderrecord.h"

#include "orderlayout.h"
#include "registry/names.h"
#include "registry/numberedlist.h"

namespace kiv::orders {

namespace {

struct BoxKey
{
    const QString& key;
    QString OrderBoxes::*box;
};

// In the order the page has always read them.
const BoxKey kBoxKeys[] = {
    {layout::kAddressKey, &OrderBoxes::address},    {layout::kTownKey, &OrderBoxes::town},
    {layout::kStateKey, &OrderBoxes::state},        {layout::kZipKey, &OrderBoxes::zip},
    {layout::kCountryKey, &OrderBoxes::country},    {layout::kEmailKey, &OrderBoxes::email},
    {layout::kPhoneKey, &OrderBoxes::phone},        {layout::kCardNumberKey, &OrderBoxes::ccnumber},
    {layout::kExpiresKey, &OrderBoxes::expiration}, {layout::kPayTypeKey, &OrderBoxes::paymentType},
    {layout::kShippingKey, &OrderBoxes::shipping},  {layout::kShipTypeKey, &OrderBoxes::shipType},
};

} // namespace

OrderRecord readOrderRecord(const platform::ProfileReader& reader, const QString& market, const QString& basket)
{
    if (!registry::marketNameProblem(market).isEmpty())
        return {};
    // One version of the file for the whole record, so the boxes and item lines never mix two orders.
    const auto file = reader.snapshot(market);
    const platform::ProfileSection* section = file->section(basket);
    if (!section)
        return {};
    OrderRecord record;
    for (const BoxKey& entry : kBoxKeys)
        record.boxes.*entry.box = section->value(entry.key);
    record.tax = section->value(layout::kTaxKey);
    record.itemLines = registry::readNumberedList(*file, basket);
    return record;
}

} // namespace kiv::orders
