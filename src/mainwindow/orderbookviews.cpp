/*
 * Builds the small windows the order book opens for a single order, and the plain text one of them
 * shows. Each show function fills a widget from the data it is given and hands it to showDialog,
 * which puts it above a Close button and shows it without waiting. Nothing is read from the order
 * files or changed here. The dialog returned deletes itself on closing, so a caller must not keep
 * the pointer beyond that.
 */
#include "orderbookviews.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace kiv::ui {

namespace {

// The layer's translation context, as the translation tools name it for texts outside a class.
QString tr(const char* text)
{
    return QCoreApplication::translate("kiv::ui", text);
}

// A window over parent with the content above a Close button; closing it deletes it.
QDialog* showDialog(QWidget* parent, const QString& name, const QString& title, QWidget* content)
{
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(name);
    dialog->setWindowTitle(title);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The content is made without a parent; from here the dialog owns it and deletes it along with
    // itself.
    content->setParent(dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close has the reject role, so its click arrives as rejected. QDialog::reject ends the
    // dialog, and WA_DeleteOnClose then deletes it.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(content, 1);
    layout->addWidget(buttons);
    // Sized by the parent's font, so the window grows with larger text: 7 pixels a character and
    // 16 a line give 630 by 384.
    const QFontMetrics metrics(parent->font());
    dialog->resize(metrics.averageCharWidth() * 90, metrics.height() * 24);
    dialog->show();
    return dialog;
}

} // namespace

QDialog* showOrderHistory(QWidget* parent, const orderbook::OrderIdentity& order,
                          const QList<orderbook::StateChange>& history)
{
    auto* list = new QTreeWidget;
    list->setObjectName(QStringLiteral("OrderHistoryList"));
    list->setAccessibleName(tr("Changes of state"));
    list->setRootIsDecorated(false);
    list->setHeaderLabels({tr("Who"), tr("When"), tr("State"), tr("Note")});
    for (const orderbook::StateChange& change : history)
        list->addTopLevelItem(new QTreeWidgetItem({change.who, change.when.toLocalTime().toString(Qt::ISODate),
                                                   orderbook::stateName(change.state).toString(), change.note}));
    // An empty history still gets one row, with its text in the first column, so the window does
    // not look as if it failed to load.
    if (history.isEmpty())
        list->addTopLevelItem(new QTreeWidgetItem({tr("No state given yet")}));
    list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Both names go into one arg call, which fills the places in a single pass: a basket name that
    // itself holds “%2” stays as it is.
    return showDialog(parent, QStringLiteral("OrderHistory"), tr("History of %1 in %2").arg(order.basket, order.market),
                      list);
}

QString orderViewText(const orderbook::Invoice& order)
{
    QStringList text;
    text << tr("Order %1 of %2, placed %3")
                .arg(order.identity.basket, order.identity.market, orderbook::placedText(order.identity.placed));
    text << (order.number > 0 ? tr("Invoice %1").arg(order.number) : tr("No invoice yet"));
    text << QString() << tr("Ship to:");
    for (const QString& line : order.shopperAddress)
        text << u"    " + line;
    if (!order.paymentType.isEmpty())
        text << (order.card.isEmpty() ? tr("Paid by %1").arg(order.paymentType)
                                      : tr("Paid by %1, card ending %2").arg(order.paymentType, order.card));
    text << QString();
    for (const orderbook::InvoiceLine& line : order.lines)
        text << tr("%1: %2 × %3 = %4").arg(line.item).arg(line.quantity).arg(line.unitPrice, line.lineTotal);
    // The sums are printed as the invoice holds them; nothing is added up here.
    text << QString() << tr("Subtotal: %1").arg(order.subtotal);
    text << (order.shipType.isEmpty() ? tr("Shipping: %1").arg(order.shipping)
                                      : tr("Shipping (%1): %2").arg(order.shipType, order.shipping));
    text << tr("Tax: %1").arg(order.tax) << tr("Total: %1").arg(order.total);
    return text.join(u'\n');
}

QDialog* showOrderView(QWidget* parent, const orderbook::Invoice& order)
{
    auto* view = new QPlainTextEdit;
    view->setObjectName(QStringLiteral("OrderView"));
    view->setAccessibleName(tr("Order"));
    view->setReadOnly(true);
    view->setPlainText(orderViewText(order));
    return showDialog(parent, QStringLiteral("ArchivedOrder"),
                      tr("Archived order of %1 in %2").arg(order.identity.basket, order.identity.market), view);
}

} // namespace kiv::ui
