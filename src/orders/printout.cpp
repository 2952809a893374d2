#include "printout.h"

#include "platform/printer.h"

#include <QFontMetrics>
#include <QPainter>

namespace kiv::orders {

QStringList printOutLines(const PrintOutSource& source)
{
    return {source.market,
            source.name,
            source.address,
            source.town,
            source.state,
            source.zip,
            source.country,
            source.phone,
            source.email,
            source.ccnumber,
            source.paymentType,
            source.expiration,
            source.selectedItem + QStringLiteral("             ") + source.selectedQuantity
                + QStringLiteral("         ") + source.selectedPrice,
            source.subtotal,
            source.shipping,
            source.tax,
            source.total};
}

Status paintPrintOut(QPainter& painter, const QStringList& lines)
{
    QFont font = painter.font();
    qreal top = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i <= 1) {
            font.setPointSize(i == 0 ? kTitlePointSize : kBodyPointSize);
            painter.setFont(font);
        }
        const QFontMetricsF metrics(painter.font(), painter.device());
        painter.drawText(QPointF(0, top + metrics.ascent()), lines[i]);
        top += metrics.lineSpacing();
    }
    return {};
}

Result<QString> printOrder(const PrintOutSource& source, const platform::Settings& settings)
{
    const QStringList lines = printOutLines(source);
    auto outcome
        = platform::printOnDefaultPrinter(QStringLiteral("Order"), settings.effectivePrintFolder(),
                                          [&lines](QPainter& painter) { return paintPrintOut(painter, lines); });
    if (!outcome)
        return std::unexpected(outcome.error());
    if (outcome->pdfPath.isEmpty())
        return QString();
    return QStringLiteral("No printer is installed, so the order was saved as “%1”.").arg(outcome->pdfPath);
}

} // namespace kiv::orders
