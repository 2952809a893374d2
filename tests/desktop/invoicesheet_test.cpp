#include "desktop/invoicesheet.h"
#include "pdfpages.h"
#include "tempfolder.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

desktop::InvoiceSheet sheet(int number, int lines)
{
    desktop::InvoiceSheet made;
    made.heading = QStringLiteral("Invoice %1").arg(number);
    made.from = {QStringLiteral("Kiv Toys"), QStringLiteral("1 Shop St")};
    made.to = {QStringLiteral("Bob"), QStringLiteral("1 Main St")};
    made.columns
        = {QStringLiteral("Item"), QStringLiteral("Quantity"), QStringLiteral("Unit price"), QStringLiteral("Total")};
    for (int n = 0; n < lines; ++n)
        made.lines.append(
            {QStringLiteral("Widget %1").arg(n), QStringLiteral("2"), QStringLiteral("9.99"), QStringLiteral("19.98")});
    made.sums = {{QStringLiteral("Shipping (Ground)"), QStringLiteral("5.00")}, {QStringLiteral("Total"), "24.98"}};
    made.notes = {QStringLiteral("Paid by Visa, card ending 1234")};
    return made;
}

} // namespace

// Several orders make one PDF, each invoice from the top of a page of its own; an invoice of more lines
// than a page holds goes on over the next.
TEST(InvoiceSheet, SeveralInvoicesInOnePdf_EachOnItsOwnPages)
{
    TempFolder folder;
    const QString path = folder.file(QStringLiteral("invoices.pdf"));
    const desktop::InvoiceSheet two[] = {sheet(1, 3), sheet(2, 3)};
    ASSERT_TRUE(desktop::writeInvoicesPdf(two, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(pdfPageCount(pdf), 2);

    const desktop::InvoiceSheet longOne[] = {sheet(3, 200)};
    ASSERT_TRUE(desktop::writeInvoicesPdf(longOne, path));
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_GT(pdfPageCount(file.readAll()), 1);
}
