#pragma once

#include "platform/result.h"
#include "platform/settings.h"

#include <QString>
#include <QStringList>

class QPainter;

namespace kiv::orders {

// The texts of the Merchant Viewing page that the print-out holds, whatever view filled them.
struct PrintOutSource
{
    QString market;
    QString name; // namer
    QString address;
    QString town;
    QString state;
    QString zip;
    QString country;
    QString phone;
    QString email;
    QString ccnumber;
    QString paymentType;
    QString expiration;
    QString selectedItem; // the selected entries of items, List1 and List2; empty when none
    QString selectedQuantity;
    QString selectedPrice;
    QString subtotal; // Text5
    QString shipping; // Text3
    QString tax; // Text2
    QString total; // Text1
};

inline constexpr int kPrintOutLineCount = 17;
inline constexpr int kTitlePointSize = 24;
inline constexpr int kBodyPointSize = 10;

// The 17 lines of the print-out, in order: the market, the eleven boxes, the selected item row
// and the four sums, with no captions.
QStringList printOutLines(const PrintOutSource& source);

// Paints lines one below the other from the painter's origin, the first at 24 points and the rest
// at 10, in the painter's current font face.
Status paintPrintOut(QPainter& painter, const QStringList& lines);

// Prints the order on the default printer. Gives what to tell the merchant: the empty text when it
// went to the printer, or where the PDF file lies when no printer is installed. A failed job is an
// error value.
Result<QString> printOrder(const PrintOutSource& source, const platform::Settings& settings);

} // namespace kiv::orders
