#pragma once

#include "platform/result.h"
#include "printer.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <span>
#include <utility>

class QPainter;

namespace kiv::orderbook {
struct Invoice;
}

namespace kiv::desktop {

// One invoice as it is laid out on paper: a heading, the merchant's lines on the left and the shopper's
// on the right, a table of item lines (item, quantity, unit price, line total) and the sums under it,
// each a label and its amount, then lines of notes (the payment).
struct InvoiceSheet
{
    QString heading; // "Invoice 12"
    QStringList from;
    QStringList to;
    std::array<QString, 4> columns;
    QList<std::array<QString, 4>> lines;
    QList<std::pair<QString, QString>> sums;
    QStringList notes;
};

// The invoice of one order as the painter lays it out, its labels in the merchant's language.
InvoiceSheet sheetOf(const orderbook::Invoice& invoice);
QList<InvoiceSheet> sheetsOf(std::span<const orderbook::Invoice> invoices);

// Paints the invoices with a painter begun on a paged device (printer or PDF): each one from the top of a
// new page, continued on further pages when its lines do not fit.
Status paintInvoices(QPainter& painter, std::span<const InvoiceSheet> sheets);

// The invoices in one PDF file at path.
Status writeInvoicesPdf(std::span<const InvoiceSheet> sheets, const QString& path);

// The invoices on the default printer, or in a new PDF file in pdfFolder where there is none.
Result<PrintOutcome> printInvoices(std::span<const InvoiceSheet> sheets, const QString& pdfFolder);

} // namespace kiv::desktop
