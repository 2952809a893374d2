#pragma once

#include "orderrecord.h"
#include "platform/automation.h"
#include "platform/profilereader.h"

#include <QLocale>
#include <QStringList>
#include <optional>
#include <vector>

namespace kiv::orders {

// The header line the typed-name view puts above the raw item lines (seven spaces inside).
inline const QString kItemsHeader = QStringLiteral("ITEMS BOUGHT       QUANTITY");

// Row k of the four item lists (items, List1, List2, List3) belongs to item line k.
struct OrderRow
{
    QString item; // upper case
    QString quantity;
    QString unitPrice;
    QString lineTotal;

    bool operator==(const OrderRow&) const = default;
};

// What the full order view writes into the page. Every box and list is emptied first, the subtotal
// too, so a text the store component could not give stays empty instead of showing another order's.
struct OrderView
{
    OrderBoxes boxes;
    QString subtotal; // Text5
    QString tax; // Text2
    QString total; // Text1
    std::vector<OrderRow> rows;
};

// What the typed-name view writes: the order-file boxes and the whole of the items list (the
// header, then the raw item lines of the name as now typed). The other lists and sums stay as they are.
struct TypedNameView
{
    OrderBoxes boxes;
    QStringList items;
};

// The order viewer of the Merchant Viewing page, shared by the window and the command line.
class OrderViewer final
{
public:
    OrderViewer(const platform::ProfileReader& reader, const platform::ObjectFactory& objects,
                const QLocale& locale = QLocale());

    // The basket names of market, in registry order, up to the first gap.
    QStringList basketNames(const QString& market) const;

    // The order of basket from the order file and the store component. Each step of the component
    // that fails is passed over and leaves its texts empty: with no store component the boxes are
    // filled, each item line gives an empty row, and the sums stay empty. An error of kind WrongUse
    // (the page keeps what it shows) for an empty basket name, and the reader's error for an order
    // file that cannot be read.
    Result<OrderView> fullView(const QString& market, const QString& basket) const;

    // The order of basket from the order file alone, with the same errors.
    Result<TypedNameView> typedNameView(const QString& market, const QString& basket) const;

private:
    const platform::ProfileReader& m_reader;
    const platform::ObjectFactory& m_objects;
    QLocale m_locale;
};

} // namespace kiv::orders
