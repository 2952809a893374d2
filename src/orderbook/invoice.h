#pragma once

#include "orderrow.h"
#include "platform/profiledata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace kiv::orderbook {

// One line of an invoice: the item, how many, the unit price and the line's total, as texts to print.
struct InvoiceLine
{
    QString item;
    qint64 quantity = 0;
    QString unitPrice;
    QString lineTotal;
};

// The content of an invoice of one whole order, as the painter lays it out (Qt Core only: the desktop
// layer paints it). Sums are texts of money, with two decimals.
struct Invoice
{
    qint64 number = 0;
    OrderIdentity identity;
    QString merchantName;
    QStringList merchantAddress; // its lines
    QStringList shopperAddress; // its lines: street, town with state and zip, country, phone, e-mail
    QList<InvoiceLine> lines;
    QString subtotal;
    QString shipping;
    QString shipType;
    QString tax;
    QString total;
    QString paymentType;
    QString card; // the card number's last four digits only, "" when there is none
};

// The sums of an order as its section holds them: each line's total rounded to cents, the subtotal the
// sum of those, the tax the subtotal times the order's rate, the shipping cost; the store component's
// sums come out the same.
struct OrderSums
{
    QList<InvoiceLine> lines;
    double subtotal = 0;
    double tax = 0;
    double shipping = 0;
    double total() const { return subtotal + tax + shipping; }
};
OrderSums sumsOf(const platform::ProfileSection& section);

// The invoice of the order a section (of the order file or the archive) holds. merchantAddress: the
// setting, lines separated by ";".
Invoice invoiceOf(const platform::ProfileSection& section, const OrderIdentity& identity, qint64 number,
                  const QString& merchantName, const QString& merchantAddress);

// A card number shown as its last four digits, so neither a paper nor a PDF holds the number.
QString lastFourDigits(const QString& card);

} // namespace kiv::orderbook
