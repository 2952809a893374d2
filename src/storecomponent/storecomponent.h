#pragma once

#include "administration.h"
#include "baskets.h"
#include "orderbookchanges.h"
#include "platform/automation.h"
#include "platform/services.h"
#include "registry/storeprotocol.h"
#include "saleitems.h"
#include "storefiles.h"

#include <functional>
#include <memory>

namespace kiv::store {

// The store component (ProgID Kiv.Storevane): every operation that the window and the generated
// pages call, by name without case, over the market registry and the order files. Its arguments
// come from anyone who can post a form, so each is checked before it reaches a file.
//
// Operations that change something answer a line of text, also when they refuse, and the reply
// says which it is; operations that read answer the data (an HTML row, a name, a number) or its
// sentinel, and an error value for arguments they cannot take. A wrong count or type of arguments
// is an error value everywhere. The operations, their arguments and sentinels are those of
// registry::protocol.
//
// An instance acts in the role it was made with. For a shopper (every page) a change that the shop
// could not record (a file not written, a lock not had in time, a cap reached), and any billing or
// ordering that records nothing, is an error value rather than a line, so that the page stops instead
// of thanking the shopper for an order that is not there; a placed order is the merchant's alone to
// remove.
class StoreComponent final : public platform::AutomationObject
{
public:
    // newBaskets counts the baskets that shoppers' clients opened, and catalogue holds the parsed items of
    // the markets, both shared by every instance (an instance made alone has a catalogue of its own).
    StoreComponent(const platform::Services& services, platform::CreationContext context,
                   std::shared_ptr<platform::SlidingLimit> newBaskets,
                   std::shared_ptr<SaleCatalogue> catalogue = std::make_shared<SaleCatalogue>());

    Result<platform::Reply> invoke(QStringView operation, QVariantList& arguments) override;

private:
    using Run = Result<platform::Reply> (StoreComponent::*)(platform::Arguments&);
    struct Operation
    {
        const registry::protocol::Operation& protocol;
        Run run;
    };
    static const Operation kOperations[];

    Result<platform::Reply> admin(platform::Arguments& arguments);
    Result<platform::Reply> itemsale(platform::Arguments& arguments);
    Result<platform::Reply> newbasket(platform::Arguments& arguments);
    Result<platform::Reply> listsale(platform::Arguments& arguments);
    Result<platform::Reply> addto(platform::Arguments& arguments);
    Result<platform::Reply> listbask(platform::Arguments& arguments);
    Result<platform::Reply> total(platform::Arguments& arguments);
    Result<platform::Reply> rembask(platform::Arguments& arguments);
    Result<platform::Reply> remove(platform::Arguments& arguments);
    Result<platform::Reply> statetaxes(platform::Arguments& arguments);
    Result<platform::Reply> shipping(platform::Arguments& arguments);
    Result<platform::Reply> billing(platform::Arguments& arguments);
    Result<platform::Reply> ordering(platform::Arguments& arguments);
    Result<platform::Reply> totaler(platform::Arguments& arguments);
    Result<platform::Reply> listtax(platform::Arguments& arguments);
    Result<platform::Reply> listItem(platform::Arguments& arguments);
    Result<platform::Reply> listquan(platform::Arguments& arguments);
    Result<platform::Reply> listpric(platform::Arguments& arguments);
    Result<platform::Reply> listtot(platform::Arguments& arguments);
    Result<platform::Reply> orderstate(platform::Arguments& arguments);
    Result<platform::Reply> invoicenumber(platform::Arguments& arguments);
    Result<platform::Reply> archive(platform::Arguments& arguments);
    Result<platform::Reply> restore(platform::Arguments& arguments);
    Result<platform::Reply> ordersums(platform::Arguments& arguments);
    Result<platform::Reply> mergebook(platform::Arguments& arguments);

    // Item n of a market, or null past the end of the list.
    const SaleItem* saleItem(const QString& market, qint64 n);
    // Item n of the market (the arguments n and market), the answer taken from it by answer, or "NONE".
    Result<platform::Reply> item(platform::Arguments& arguments, const QString& (*answer)(const SaleItem& item));
    Result<platform::Reply> rates(platform::Arguments& arguments, const QString& prefix, QStringView field);
    // Line n of a basket, the answer made of it by answer; the empty text when there is no line n.
    Result<platform::Reply> basketLine(platform::Arguments& arguments, QString (*answer)(const BasketLine&));
    // The basket's lines, their subtotal and the order's tax rate, read from one version of the
    // order file; the basket name and the market are the arguments at those positions.
    struct Order
    {
        QList<BasketLine> lines;
        double subtotal = 0;
        double taxRate = 0;
    };
    Result<Order> order(const platform::Arguments& arguments, qsizetype name, qsizetype market);
    // An operation that changes something: its arguments as texts, a line break or NUL in one
    // answered as a refusal (naming the argument as the protocol table does), else the answer of run;
    // for a shopper, an error value where that answer must stop the page.
    Result<platform::Reply> act(platform::Arguments& arguments, const registry::protocol::Operation& operation,
                                const std::function<Answer(const QStringList&)>& run) const;

    // The items of the market asked for last, as the version of the registry read when its listing began:
    // asking for items 1, 2, 3 … in turn reads the registry's version once, at item 1, and lists all from
    // it. A number that does not follow the last one, another market or any other operation reads the
    // registry anew.
    struct ItemList
    {
        platform::ProfileReader::Snapshot registry;
        QString market;
        std::shared_ptr<const SaleItems> items;
        qint64 last = 0; // the number asked for last; 0 when the next asks the registry again
    };

    // The order read last, kept while its version of the order file is the current one, so that
    // reading an order line by line parses it once and still sees every change of the file.
    struct OrderCache
    {
        // Held, so that no later version of the file can be given the address of this one.
        platform::ProfileReader::Snapshot file;
        QString basket;
        QString market;
        Order order;
    };

    platform::CreationContext m_context;
    // Held, so that an instance still at work keeps it when its class is registered anew.
    std::shared_ptr<platform::SlidingLimit> m_newBaskets;
    std::shared_ptr<SaleCatalogue> m_catalogue;
    StoreFiles m_files;
    Administration m_administration;
    Baskets m_baskets;
    OrderBookChanges m_orderBook;
    ItemList m_items;
    OrderCache m_order;
};

// Registers the store component under its ProgID: each create() makes a fresh instance.
void registerStoreComponent(platform::ObjectFactory& factory, const platform::Services& services);

} // namespace kiv::store
