#include "invoicesheet.h"

#include "orderbook/invoice.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace kiv::desktop {

namespace {

constexpr int kHeadingPointSize = 18;
constexpr int kBodyPointSize = 10;
// Where the item table's columns begin, as parts of the page's width; the three numbers are right-aligned
// to the end of their column.
constexpr std::array<qreal, 5> kColumnStarts {0.0, 0.55, 0.70, 0.85, 1.0};

QString documentName(std::span<const InvoiceSheet> sheets)
{
    return sheets.size() == 1 ? sheets.front().heading : QStringLiteral("Invoices");
}

// Paints lines down from the top of the page and starts a new one when the next does not fit.
class Pen
{
public:
    explicit Pen(QPainter& painter)
        : m_painter(painter)
        , m_width(painter.device()->width())
        , m_height(painter.device()->height())
    {
    }

    qreal width() const { return m_width; }

    void setPointSize(int size, bool bold = false)
    {
        QFont font = m_painter.font();
        font.setPointSize(size);
        font.setBold(bold);
        m_painter.setFont(font);
    }

    qreal lineSpacing() const { return QFontMetricsF(m_painter.font(), m_painter.device()).lineSpacing(); }

    Status newPage()
    {
        auto* paged = dynamic_cast<QPagedPaintDevice*>(m_painter.device());
        if (paged && !paged->newPage())
            return fail(QStringLiteral("A new page of the invoices could not be started."));
        m_top = 0;
        return {};
    }

    // Room for one more line, on this page or the next.
    Status roomForLine()
    {
        if (m_top + lineSpacing() <= m_height || m_top == 0)
            return {};
        return newPage();
    }

    // Texts on one line, each in its box between the column starts: left-aligned, or right-aligned.
    void line(std::span<const std::pair<QString, Qt::Alignment>> cells, std::span<const qreal> starts)
    {
        const qreal height = lineSpacing();
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const QRectF box(starts[i] * m_width, m_top, (starts[i + 1] - starts[i]) * m_width, height);
            m_painter.drawText(box, int(cells[i].second | Qt::AlignVCenter), cells[i].first);
        }
        m_top += height;
    }

    void text(const QString& text, Qt::Alignment alignment = Qt::AlignLeft)
    {
        const std::pair<QString, Qt::Alignment> cell[] {{text, alignment}};
        const qreal whole[] {0.0, 1.0};
        line(cell, whole);
    }

    void skip(qreal lines) { m_top += lines * lineSpacing(); }
    qreal top() const { return m_top; }
    void setTop(qreal top) { m_top = top; }

private:
    QPainter& m_painter;
    qreal m_width;
    qreal m_height;
    qreal m_top = 0;
};

Status paintSheet(Pen& pen, const InvoiceSheet& sheet)
{
    pen.setPointSize(kHeadingPointSize, true);
    pen.text(sheet.heading);
    pen.skip(0.5);
    pen.setPointSize(kBodyPointSize);
    const qreal top = pen.top();
    for (const QString& line : sheet.from)
        pen.text(line);
    const qreal fromBottom = pen.top();
    pen.setTop(top);
    for (const QString& line : sheet.to)
        pen.text(line, Qt::AlignRight);
    pen.setTop(std::max(fromBottom, pen.top()));
    pen.skip(1);

    const auto row = [&pen](const std::array<QString, 4>& cells) -> Status {
        if (auto room = pen.roomForLine(); !room)
            return room;
        const std::pair<QString, Qt::Alignment> laid[] {{cells[0], Qt::AlignLeft},
                                                        {cells[1], Qt::AlignRight},
                                                        {cells[2], Qt::AlignRight},
                                                        {cells[3], Qt::AlignRight}};
        pen.line(laid, kColumnStarts);
        return {};
    };
    pen.setPointSize(kBodyPointSize, true);
    if (auto done = row(sheet.columns); !done)
        return done;
    pen.setPointSize(kBodyPointSize);
    for (const auto& line : sheet.lines) {
        if (auto done = row(line); !done)
            return done;
    }
    pen.skip(0.5);
    // A sum's label takes the room of the first three columns, right-aligned to the amount's.
    const qreal sumStarts[] {kColumnStarts[0], kColumnStarts[3], kColumnStarts[4]};
    for (const auto& [label, amount] : sheet.sums) {
        if (auto room = pen.roomForLine(); !room)
            return room;
        const std::pair<QString, Qt::Alignment> laid[] {{label, Qt::AlignRight}, {amount, Qt::AlignRight}};
        pen.line(laid, sumStarts);
    }
    pen.skip(1);
    for (const QString& note : sheet.notes) {
        if (auto room = pen.roomForLine(); !room)
            return room;
        pen.text(note);
    }
    return {};
}

} // namespace

InvoiceSheet sheetOf(const orderbook::Invoice& invoice)
{
    // The layer's translation context, as the translation tools name it for texts outside a class.
    const auto tr = [](const char* text) { return QCoreApplication::translate("kiv::desktop", text); };
    InvoiceSheet sheet;
    sheet.heading = tr("Invoice %1").arg(invoice.number);
    sheet.from = QStringList {invoice.merchantName} + invoice.merchantAddress;
    sheet.from.removeAll(QString());
    sheet.to = invoice.shopperAddress;
    sheet.columns = {tr("Item"), tr("Quantity"), tr("Unit price"), tr("Total")};
    for (const orderbook::InvoiceLine& line : invoice.lines)
        sheet.lines.append({line.item, QString::number(line.quantity), line.unitPrice, line.lineTotal});
    const QString shipping = invoice.shipType.isEmpty() ? tr("Shipping") : tr("Shipping (%1)").arg(invoice.shipType);
    sheet.sums = {{tr("Subtotal"), invoice.subtotal},
                  {shipping, invoice.shipping},
                  {tr("Tax"), invoice.tax},
                  {tr("Total"), invoice.total}};
    sheet.notes.append(
        tr("Order %1 of %2, placed %3")
            .arg(invoice.identity.basket, invoice.identity.market, invoice.identity.placed.toString(Qt::ISODate)));
    if (!invoice.paymentType.isEmpty())
        sheet.notes.append(invoice.card.isEmpty()
                               ? tr("Paid by %1").arg(invoice.paymentType)
                               : tr("Paid by %1, card ending %2").arg(invoice.paymentType, invoice.card));
    return sheet;
}

QList<InvoiceSheet> sheetsOf(std::span<const orderbook::Invoice> invoices)
{
    QList<InvoiceSheet> sheets;
    sheets.reserve(qsizetype(invoices.size()));
    for (const orderbook::Invoice& invoice : invoices)
        sheets.append(sheetOf(invoice));
    return sheets;
}

Status paintInvoices(QPainter& painter, std::span<const InvoiceSheet> sheets)
{
    Pen pen(painter);
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        if (i > 0) {
            if (auto page = pen.newPage(); !page)
                return page;
        }
        if (auto painted = paintSheet(pen, sheets[i]); !painted)
            return painted;
    }
    return {};
}

Status writeInvoicesPdf(std::span<const InvoiceSheet> sheets, const QString& path)
{
    return writePdfFile(path, documentName(sheets),
                        [sheets](QPainter& painter) { return paintInvoices(painter, sheets); });
}

Result<PrintOutcome> printInvoices(std::span<const InvoiceSheet> sheets, const QString& pdfFolder)
{
    return printOnDefaultPrinter(documentName(sheets), pdfFolder,
                                 [sheets](QPainter& painter) { return paintInvoices(painter, sheets); });
}

} // namespace kiv::desktop
