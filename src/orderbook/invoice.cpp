#include "invoice.h"

#include "registry/money.h"
#include "registry/orderfilelayout.h"

#include <QRegularExpression>

namespace kiv::orderbook {

namespace orderlayout = registry::orderlayout;
namespace money = registry::money;

OrderSums sumsOf(const platform::ProfileSection& section)
{
    OrderSums sums;
    for (const QString& text : section.numberedList(QString())) {
        // item:quantity:unit price; the item's name holds no ":".
        const QStringList fields = text.split(u':');
        InvoiceLine line;
        line.item = fields.value(0);
        line.quantity = fields.value(1).trimmed().toLongLong();
        line.unitPrice = fields.mid(2).join(u':');
        const double total = money::roundToCents(double(line.quantity) * money::readAmount(line.unitPrice).value_or(0));
        line.lineTotal = money::formatMoney(total);
        sums.subtotal += total;
        sums.lines.append(std::move(line));
    }
    sums.subtotal = money::roundToCents(sums.subtotal);
    const double rate = money::readAmount(section.value(orderlayout::kTaxKey)).value_or(0);
    sums.tax = money::roundToCents(sums.subtotal * (1.0 + rate)) - sums.subtotal;
    sums.shipping = money::readAmount(section.value(orderlayout::kShippingKey)).value_or(0);
    return sums;
}

QString lastFourDigits(const QString& card)
{
    QString digits;
    for (const QChar c : card) {
        if (c.isDigit())
            digits += c;
    }
    return digits.right(4);
}

Invoice invoiceOf(const platform::ProfileSection& section, const OrderIdentity& identity, qint64 number,
                  const QString& merchantName, const QString& merchantAddress)
{
    Invoice invoice;
    invoice.number = number;
    invoice.identity = identity;
    invoice.merchantName = merchantName;
    for (const QString& line : merchantAddress.split(u';', Qt::SkipEmptyParts))
        invoice.merchantAddress.append(line.trimmed());
    const auto value = [&section](const QString& key) { return section.value(key); };
    const QString townLine
        = QStringList {value(orderlayout::kTownKey), value(orderlayout::kStateKey), value(orderlayout::kZipKey)}
              .filter(QRegularExpression(QStringLiteral("\\S")))
              .join(u' ');
    for (const QString& line :
         {identity.basket, value(orderlayout::kAddressKey), townLine, value(orderlayout::kCountryKey),
          value(orderlayout::kPhoneKey), value(orderlayout::kEmailKey)}) {
        if (!line.trimmed().isEmpty())
            invoice.shopperAddress.append(line.trimmed());
    }
    const OrderSums sums = sumsOf(section);
    invoice.lines = sums.lines;
    invoice.subtotal = money::formatMoney(sums.subtotal);
    invoice.tax = money::formatMoney(sums.tax);
    invoice.shipping = money::formatMoney(sums.shipping);
    invoice.shipType = value(orderlayout::kShipTypeKey);
    invoice.total = money::formatMoney(sums.total());
    invoice.paymentType = value(orderlayout::kPayTypeKey);
    invoice.card = lastFourDigits(value(orderlayout::kCardNumberKey));
    return invoice;
}

} // namespace kiv::orderbook
