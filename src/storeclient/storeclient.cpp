#include "storeclient.h"

#include <QLocale>

namespace kiv::storeclient {

namespace protocol = registry::protocol;

Result<StoreClient> StoreClient::create(const platform::ObjectFactory& factory)
{
    // The one place that asks for the merchant's role: every caller of this client is the merchant's own
    // tool on this computer, never a page.
    auto object = factory.create(protocol::kStoreProgId, platform::CreationContext {platform::Role::Merchant, {}});
    if (!object)
        return fail(QStringLiteral("The store component is not installed on this computer."), ErrorKind::NotFound);
    return StoreClient(std::move(*object));
}

StoreClient::StoreClient(std::unique_ptr<platform::AutomationObject> object)
    : m_object(std::move(object))
{
}

Result<platform::Reply> StoreClient::call(const protocol::Operation& operation, QVariantList& arguments)
{
    Q_ASSERT(std::size_t(arguments.size()) == operation.parameters.size());
    auto answer = m_object->invoke(operation.name, arguments);
    if (!answer)
        return fail(QStringLiteral("The store component failed in %1: %2").arg(operation.name, answer.error().message),
                    answer.error().kind);
    return answer;
}

Result<Answer> StoreClient::callChange(const protocol::Operation& operation, QVariantList arguments)
{
    Q_ASSERT(operation.answer == protocol::Answer::Line);
    auto answer = call(operation, arguments);
    if (!answer)
        return std::unexpected(answer.error());
    return Answer {answer->value.toString(), answer->refused};
}

Result<QString> StoreClient::callText(const protocol::Operation& operation, QVariantList arguments)
{
    auto answer = call(operation, arguments);
    if (!answer)
        return std::unexpected(answer.error());
    return answer->value.toString();
}

Result<double> StoreClient::callNumber(const protocol::Operation& operation, QVariantList arguments)
{
    auto answer = call(operation, arguments);
    if (!answer)
        return std::unexpected(answer.error());
    const QVariant& value = answer->value;
    bool ok = false;
    double number = 0;
    if (value.typeId() == QMetaType::QString)
        number = QLocale::c().toDouble(value.toString().trimmed(), &ok);
    else
        number = value.toDouble(&ok);
    if (!ok)
        return fail(QStringLiteral("The store component answered %1 with “%2”, which is not a number.")
                        .arg(operation.name, value.toString()));
    return number;
}

Result<QString> StoreClient::callLine(const protocol::Operation& operation, const QString& name, int& n,
                                      const QString& market)
{
    QVariantList arguments {name, n, market};
    auto answer = call(operation, arguments);
    if (!answer)
        return std::unexpected(answer.error());
    n = arguments[1].toInt();
    return answer->value.toString();
}

Result<Answer> StoreClient::admin(const QString& name, const QString& password, const QString& command)
{
    return callChange(protocol::kAdmin, {name, password, command});
}

Result<QString> StoreClient::itemsale(qint16& n, const QString& market)
{
    QVariantList arguments {QVariant::fromValue<short>(n), market};
    auto answer = call(protocol::kItemsale, arguments);
    if (!answer)
        return std::unexpected(answer.error());
    n = qint16(arguments[0].toInt());
    return answer->value.toString();
}

Result<Answer> StoreClient::newbasket(const QString& name, const QString& market)
{
    return callChange(protocol::kNewbasket, {name, market});
}

Result<QString> StoreClient::listsale(int x, const QString& market)
{
    return callText(protocol::kListsale, {x, market});
}

Result<Answer> StoreClient::addto(const QString& name, const QString& item, const QString& quantity,
                                  const QString& market)
{
    return callChange(protocol::kAddto, {name, item, quantity, market});
}

Result<QString> StoreClient::listbask(const QString& name, int y, const QString& market)
{
    return callText(protocol::kListbask, {name, y, market});
}

Result<QString> StoreClient::total(const QString& name, const QString& market)
{
    return callText(protocol::kTotal, {name, market});
}

Result<Answer> StoreClient::rembask(const QString& name, const QString& market)
{
    return callChange(protocol::kRembask, {name, market});
}

Result<Answer> StoreClient::remove(const QString& name, const QString& item, const QString& market)
{
    return callChange(protocol::kRemove, {name, item, market});
}

Result<QString> StoreClient::statetaxes(const QString& market)
{
    return callText(protocol::kStatetaxes, {market});
}

Result<QString> StoreClient::shipping(const QString& market)
{
    return callText(protocol::kShipping, {market});
}

Result<Answer> StoreClient::billing(const QString& name, const QString& paytype, const QString& cc,
                                    const QString& payment, const QString& expiration, const QString& unused,
                                    const QString& shipping, const QString& tax, const QString& market)
{
    return callChange(protocol::kBilling, {name, paytype, cc, payment, expiration, unused, shipping, tax, market});
}

Result<Answer> StoreClient::ordering(const QString& name, const QString& address, const QString& city,
                                     const QString& state, const QString& zip, const QString& country,
                                     const QString& phone, const QString& email, const QString& market)
{
    return callChange(protocol::kOrdering, {name, address, city, state, zip, country, phone, email, market});
}

Result<double> StoreClient::TOTALER(const QString& name, const QString& market)
{
    return callNumber(protocol::kTotaler, {name, market});
}

Result<double> StoreClient::listtax(const QString& name, const QString& market)
{
    return callNumber(protocol::kListtax, {name, market});
}

Result<QString> StoreClient::ListItem(const QString& name, int& n, const QString& market)
{
    return callLine(protocol::kListItem, name, n, market);
}

Result<QString> StoreClient::listquan(const QString& name, int& n, const QString& market)
{
    return callLine(protocol::kListquan, name, n, market);
}

Result<QString> StoreClient::listpric(const QString& name, int& n, const QString& market)
{
    return callLine(protocol::kListpric, name, n, market);
}

Result<QString> StoreClient::listtot(const QString& name, int& n, const QString& market)
{
    return callLine(protocol::kListtot, name, n, market);
}

} // namespace kiv::storeclient

namespace kiv::storeclient {

Result<Answer> StoreClient::orderstate(const QString& name, const QString& state, const QString& note,
                                       const QString& market)
{
    return callChange(protocol::kOrderstate, {name, state, note, market});
}

Result<qint64> StoreClient::invoicenumber(const QString& name, const QString& market)
{
    const auto number = callNumber(protocol::kInvoicenumber, {name, market});
    if (!number)
        return std::unexpected(number.error());
    return qint64(*number);
}

Result<Answer> StoreClient::archive(const QString& name, const QString& before, const QString& market)
{
    return callChange(protocol::kArchive, {name, before, market});
}

Result<Answer> StoreClient::restore(const QString& name, const QString& market)
{
    return callChange(protocol::kRestore, {name, market});
}

Result<Answer> StoreClient::mergebook(const QString& file, const QString& market)
{
    return callChange(protocol::kMergebook, {file, market});
}

Result<QString> StoreClient::ordersums(const QString& market)
{
    return callText(protocol::kOrdersums, {market});
}

} // namespace kiv::storeclient
