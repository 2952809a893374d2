#include "storecomponent.h"

#include "htmlrows.h"
#include "platform/profileline.h"
#include "registry/colonprefix.h"
#include "registry/money.h"
#include "registry/numberedlist.h"
#include "registry/orderfilelayout.h"
#include "registry/registrylayout.h"
#include "storenames.h"

#include <functional>

namespace kiv::store {

namespace layout = registry::layout;
namespace protocol = registry::protocol;

namespace {

// The arguments as texts, or why one cannot be taken, naming the argument as the parameter does.
struct Texts
{
    QStringList values;
    QString problem; // a line break or NUL in one of them
};

Result<Texts> textsOf(const platform::Arguments& arguments, std::span<const protocol::Parameter> parameters)
{
    Texts texts;
    qsizetype index = 0;
    for (const protocol::Parameter& parameter : parameters) {
        auto text = arguments.text(index++);
        if (!text)
            return std::unexpected(text.error());
        if (texts.problem.isEmpty())
            texts.problem = lineBreakProblem(*text, parameter.what);
        texts.values.append(std::move(*text));
    }
    if (!texts.problem.isEmpty())
        texts.problem += u" Nothing was written.";
    return texts;
}

} // namespace

const StoreComponent::Operation StoreComponent::kOperations[] = {
    {protocol::kAdmin, &StoreComponent::admin},
    {protocol::kItemsale, &StoreComponent::itemsale},
    {protocol::kNewbasket, &StoreComponent::newbasket},
    {protocol::kListsale, &StoreComponent::listsale},
    {protocol::kAddto, &StoreComponent::addto},
    {protocol::kListbask, &StoreComponent::listbask},
    {protocol::kTotal, &StoreComponent::total},
    {protocol::kRembask, &StoreComponent::rembask},
    {protocol::kRemove, &StoreComponent::remove},
    {protocol::kStatetaxes, &StoreComponent::statetaxes},
    {protocol::kShipping, &StoreComponent::shipping},
    {protocol::kBilling, &StoreComponent::billing},
    {protocol::kOrdering, &StoreComponent::ordering},
    {protocol::kTotaler, &StoreComponent::totaler},
    {protocol::kListtax, &StoreComponent::listtax},
    {protocol::kListItem, &StoreComponent::listItem},
    {protocol::kListquan, &StoreComponent::listquan},
    {protocol::kListpric, &StoreComponent::listpric},
    {protocol::kListtot, &StoreComponent::listtot},
    {protocol::kOrderstate, &StoreComponent::orderstate},
    {protocol::kInvoicenumber, &StoreComponent::invoicenumber},
    {protocol::kArchive, &StoreComponent::archive},
    {protocol::kRestore, &StoreComponent::restore},
    {protocol::kOrdersums, &StoreComponent::ordersums},
    {protocol::kMergebook, &StoreComponent::mergebook},
};

StoreComponent::StoreComponent(const platform::Services& services, platform::CreationContext context,
                               std::shared_ptr<platform::SlidingLimit> newBaskets,
                               std::shared_ptr<SaleCatalogue> catalogue)
    : m_context(std::move(context))
    , m_newBaskets(std::move(newBaskets))
    , m_catalogue(std::move(catalogue))
    , m_files(services)
    , m_administration(m_files)
    , m_baskets(m_files, m_context, *m_newBaskets)
    , m_orderBook(m_files, m_context)
{
}

Result<platform::Reply> StoreComponent::invoke(QStringView operation, QVariantList& arguments)
{
    static_assert(std::size(kOperations) == std::size(protocol::kOperations), "every operation has its run");
    for (const Operation& candidate : kOperations) {
        if (platform::sameProfileName(candidate.protocol.name, operation)) {
            platform::Arguments checked(candidate.protocol.name, arguments);
            if (auto count = checked.expectCount(qsizetype(candidate.protocol.parameters.size())); !count)
                return std::unexpected(count.error());
            if (candidate.run != &StoreComponent::itemsale && candidate.run != &StoreComponent::listsale)
                m_items.last = 0; // whatever it did, the next listing reads the registry anew
            return (this->*candidate.run)(checked);
        }
    }
    return fail(QStringLiteral("The store component has no operation “%1”.").arg(operation), ErrorKind::WrongUse);
}

Result<platform::Reply> StoreComponent::act(platform::Arguments& arguments, const protocol::Operation& operation,
                                            const std::function<Answer(const QStringList&)>& run) const
{
    auto texts = textsOf(arguments, operation.parameters);
    if (!texts)
        return std::unexpected(texts.error());
    const Answer answer = texts->problem.isEmpty() ? run(texts->values) : Answer(texts->problem);
    // The pages ignore what a change answers: a shopper's change that the shop could not record, or a
    // checkout that records nothing, must stop the page. The merchant's tools read the line.
    const bool placesTheOrder = &operation == &protocol::kBilling || &operation == &protocol::kOrdering;
    if (m_context.role == platform::Role::Shopper && answer.refused && (answer.notRecorded() || placesTheOrder))
        return fail(answer.text, answer.kind);
    return platform::Reply(answer.text, answer.refused);
}

Result<platform::Reply> StoreComponent::admin(platform::Arguments& arguments)
{
    return act(arguments, protocol::kAdmin,
               [this](const QStringList& v) { return m_administration.run(v[0], v[1], v[2]); });
}

const SaleItem* StoreComponent::saleItem(const QString& market, qint64 n)
{
    const bool goesOn = m_items.last > 0 && n > m_items.last && m_items.market == market;
    if (!goesOn) {
        auto registry = m_files.registry();
        if (registry != m_items.registry || m_items.market != market)
            m_items = ItemList {registry, market, m_catalogue->items(registry, market), 0};
    }
    m_items.last = std::max<qint64>(n, 0);
    if (n < 1 || n > qint64(m_items.items->size()))
        return nullptr;
    return &(*m_items.items)[std::size_t(n - 1)];
}

Result<platform::Reply> StoreComponent::item(platform::Arguments& arguments,
                                             const QString& (*answer)(const SaleItem& item))
{
    // The number comes by reference and is given back as it came.
    const auto n = arguments.whole(0);
    if (!n)
        return std::unexpected(n.error());
    const auto market = arguments.text(1);
    if (!market)
        return std::unexpected(market.error());
    const SaleItem* found = saleItem(*market, *n);
    return QVariant(found ? answer(*found) : protocol::kNoMoreItems.toString());
}

Result<platform::Reply> StoreComponent::itemsale(platform::Arguments& arguments)
{
    return item(arguments, [](const SaleItem& item) -> const QString& { return item.name; });
}

Result<platform::Reply> StoreComponent::listsale(platform::Arguments& arguments)
{
    return item(arguments, [](const SaleItem& item) -> const QString& { return item.row; });
}

Result<platform::Reply> StoreComponent::newbasket(platform::Arguments& arguments)
{
    return act(arguments, protocol::kNewbasket, [this](const QStringList& v) { return m_baskets.open(v[0], v[1]); });
}

Result<platform::Reply> StoreComponent::addto(platform::Arguments& arguments)
{
    return act(arguments, protocol::kAddto,
               [this](const QStringList& v) { return m_baskets.add(v[0], v[1], v[2], v[3]); });
}

Result<platform::Reply> StoreComponent::remove(platform::Arguments& arguments)
{
    return act(arguments, protocol::kRemove, [this](const QStringList& v) { return m_baskets.take(v[0], v[1], v[2]); });
}

Result<platform::Reply> StoreComponent::rembask(platform::Arguments& arguments)
{
    return act(arguments, protocol::kRembask, [this](const QStringList& v) { return m_baskets.drop(v[0], v[1]); });
}

Result<platform::Reply> StoreComponent::billing(platform::Arguments& arguments)
{
    // The sixth argument is unused: the pages pass "" there.
    return act(arguments, protocol::kBilling, [this](const QStringList& v) {
        return m_baskets.recordPayment(v[0], Baskets::Payment {v[1], v[2], v[3], v[4], v[6], v[7]}, v[8]);
    });
}

Result<platform::Reply> StoreComponent::ordering(platform::Arguments& arguments)
{
    return act(arguments, protocol::kOrdering, [this](const QStringList& v) {
        return m_baskets.recordAddress(v[0], Baskets::Address {v[1], v[2], v[3], v[4], v[5], v[6], v[7]}, v[8]);
    });
}

Result<StoreComponent::Order> StoreComponent::order(const platform::Arguments& arguments, qsizetype name,
                                                    qsizetype market)
{
    auto basket = arguments.text(name);
    if (!basket)
        return std::unexpected(basket.error());
    auto marketName = arguments.text(market);
    if (!marketName)
        return std::unexpected(marketName.error());
    auto orders = m_baskets.orderFile(*marketName);
    if (!orders)
        return std::unexpected(orders.error());
    if (*orders != m_order.file || *basket != m_order.basket || *marketName != m_order.market) {
        Order order;
        order.lines = Baskets::lines(**orders, *basket);
        order.subtotal = Baskets::subtotal(order.lines);
        order.taxRate
            = registry::money::readAmount((*orders)->value(*basket, registry::orderlayout::kTaxKey)).value_or(0.0);
        m_order = OrderCache {std::move(*orders), std::move(*basket), std::move(*marketName), std::move(order)};
    }
    return m_order.order;
}

Result<platform::Reply> StoreComponent::listbask(platform::Arguments& arguments)
{
    const auto basket = order(arguments, 0, 2);
    if (!basket)
        return std::unexpected(basket.error());
    const auto y = arguments.whole(1);
    if (!y)
        return std::unexpected(y.error());
    if (*y < 1 || *y > basket->lines.size())
        return QVariant(protocol::kNoMoreLines.toString());
    return QVariant(basketRow(basket->lines[*y - 1]));
}

Result<platform::Reply> StoreComponent::total(platform::Arguments& arguments)
{
    const auto basket = order(arguments, 0, 1);
    if (!basket)
        return std::unexpected(basket.error());
    return QVariant(registry::money::formatMoney(basket->subtotal));
}

Result<platform::Reply> StoreComponent::totaler(platform::Arguments& arguments)
{
    const auto basket = order(arguments, 0, 1);
    if (!basket)
        return std::unexpected(basket.error());
    return QVariant(basket->subtotal);
}

Result<platform::Reply> StoreComponent::listtax(platform::Arguments& arguments)
{
    const auto basket = order(arguments, 0, 1);
    if (!basket)
        return std::unexpected(basket.error());
    // The order's tax rate multiplies the subtotal to give the tax.
    return QVariant(registry::money::roundToCents(basket->subtotal * (1.0 + basket->taxRate)));
}

Result<platform::Reply> StoreComponent::basketLine(platform::Arguments& arguments, QString (*answer)(const BasketLine&))
{
    // n comes by reference and is given back as it came.
    const auto basket = order(arguments, 0, 2);
    if (!basket)
        return std::unexpected(basket.error());
    const auto n = arguments.whole(1);
    if (!n)
        return std::unexpected(n.error());
    if (*n < 1 || *n > basket->lines.size())
        return QVariant(protocol::kNoOrderLine.toString());
    return QVariant(answer(basket->lines[*n - 1]));
}

Result<platform::Reply> StoreComponent::listItem(platform::Arguments& arguments)
{
    return basketLine(arguments, [](const BasketLine& line) { return line.item; });
}

Result<platform::Reply> StoreComponent::listquan(platform::Arguments& arguments)
{
    return basketLine(arguments, [](const BasketLine& line) { return QString::number(line.quantity); });
}

Result<platform::Reply> StoreComponent::listpric(platform::Arguments& arguments)
{
    return basketLine(arguments, [](const BasketLine& line) { return line.price; });
}

Result<platform::Reply> StoreComponent::listtot(platform::Arguments& arguments)
{
    return basketLine(arguments, [](const BasketLine& line) { return registry::money::formatMoney(line.total()); });
}

Result<platform::Reply> StoreComponent::rates(platform::Arguments& arguments, const QString& prefix, QStringView field)
{
    const auto market = arguments.text(0);
    if (!market)
        return std::unexpected(market.error());
    QString rows;
    const auto registry = m_files.registry();
    if (!StoreFiles::isListed(*registry, *market))
        return QVariant(rows);
    for (const QString& record : registry::readNumberedList(*registry, *market, prefix))
        rows += rateRow(RateRecord::parse(record), field, rows.isEmpty());
    return QVariant(rows);
}

Result<platform::Reply> StoreComponent::statetaxes(platform::Arguments& arguments)
{
    return rates(arguments, layout::kTaxPrefix, u"tax");
}

Result<platform::Reply> StoreComponent::shipping(platform::Arguments& arguments)
{
    return rates(arguments, layout::kShippingPrefix, u"shipping");
}

Result<platform::Reply> StoreComponent::orderstate(platform::Arguments& arguments)
{
    return act(arguments, protocol::kOrderstate,
               [this](const QStringList& v) { return m_orderBook.setState(v[0], v[1], v[2], v[3]); });
}

Result<platform::Reply> StoreComponent::invoicenumber(platform::Arguments& arguments)
{
    const auto name = arguments.text(0);
    if (!name)
        return std::unexpected(name.error());
    const auto market = arguments.text(1);
    if (!market)
        return std::unexpected(market.error());
    const auto number = m_orderBook.invoiceNumber(*name, *market);
    if (!number)
        return std::unexpected(number.error());
    return QVariant(*number);
}

Result<platform::Reply> StoreComponent::archive(platform::Arguments& arguments)
{
    return act(arguments, protocol::kArchive,
               [this](const QStringList& v) { return m_orderBook.archive(v[0], v[1], v[2]); });
}

Result<platform::Reply> StoreComponent::restore(platform::Arguments& arguments)
{
    return act(arguments, protocol::kRestore, [this](const QStringList& v) { return m_orderBook.restore(v[0], v[1]); });
}

Result<platform::Reply> StoreComponent::ordersums(platform::Arguments& arguments)
{
    const auto market = arguments.text(0);
    if (!market)
        return std::unexpected(market.error());
    const auto sums = m_orderBook.sums(*market);
    if (!sums)
        return std::unexpected(sums.error());
    return QVariant(*sums);
}

Result<platform::Reply> StoreComponent::mergebook(platform::Arguments& arguments)
{
    return act(arguments, protocol::kMergebook, [this](const QStringList& v) { return m_orderBook.merge(v[0], v[1]); });
}

void registerStoreComponent(platform::ObjectFactory& factory, const platform::Services& services)
{
    auto newBaskets
        = std::make_shared<platform::SlidingLimit>(services.settings().newBasketsPerMinute, std::chrono::minutes(1));
    auto catalogue = std::make_shared<SaleCatalogue>();
    factory.registerClass(protocol::kStoreProgId,
                          [&services, newBaskets, catalogue](const platform::CreationContext& context) {
                              return std::make_unique<StoreComponent>(services, context, newBaskets, catalogue);
                          });
}

} // namespace kiv::store
