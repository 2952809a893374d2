#pragma once

#include "platform/automation.h"
#include "platform/result.h"
#include "registry/storeprotocol.h"

#include <QString>
#include <memory>

namespace kiv::storeclient {

// What an operation that changes something answers: the line to show, and whether it says why
// nothing was done, as the component itself tells beside the line; the text is never read for it.
struct Answer
{
    QString text;
    bool refused = false;
};

// One instance of the store component, made by its ProgID, with one typed call per operation of
// registry::protocol. Nothing else in the system calls invoke() by hand. Arguments go in the order
// the component takes them; the whole-number arguments that the component takes by reference are
// passed that way too.
class StoreClient final
{
public:
    // A fresh instance acting for the merchant, or "The store component is not installed on this computer."
    static Result<StoreClient> create(const platform::ObjectFactory& factory);

    Result<Answer> admin(const QString& name, const QString& password, const QString& command);
    Result<QString> itemsale(qint16& n, const QString& market);
    Result<Answer> newbasket(const QString& name, const QString& market);
    Result<QString> listsale(int x, const QString& market);
    Result<Answer> addto(const QString& name, const QString& item, const QString& quantity, const QString& market);
    Result<QString> listbask(const QString& name, int y, const QString& market);
    Result<QString> total(const QString& name, const QString& market);
    Result<Answer> rembask(const QString& name, const QString& market);
    Result<Answer> remove(const QString& name, const QString& item, const QString& market);
    Result<QString> statetaxes(const QString& market);
    Result<QString> shipping(const QString& market);
    Result<Answer> billing(const QString& name, const QString& paytype, const QString& cc, const QString& payment,
                           const QString& expiration, const QString& unused, const QString& shipping,
                           const QString& tax, const QString& market);
    Result<Answer> ordering(const QString& name, const QString& address, const QString& city, const QString& state,
                            const QString& zip, const QString& country, const QString& phone, const QString& email,
                            const QString& market);
    Result<double> TOTALER(const QString& name, const QString& market);
    Result<double> listtax(const QString& name, const QString& market);
    Result<QString> ListItem(const QString& name, int& n, const QString& market);
    Result<QString> listquan(const QString& name, int& n, const QString& market);
    Result<QString> listpric(const QString& name, int& n, const QString& market);
    Result<QString> listtot(const QString& name, int& n, const QString& market);
    // The order book's operations, which the component takes from the merchant alone.
    Result<Answer> orderstate(const QString& name, const QString& state, const QString& note, const QString& market);
    Result<qint64> invoicenumber(const QString& name, const QString& market);
    Result<Answer> archive(const QString& name, const QString& before, const QString& market);
    Result<Answer> restore(const QString& name, const QString& market);
    Result<QString> ordersums(const QString& market);
    Result<Answer> mergebook(const QString& file, const QString& market);

private:
    explicit StoreClient(std::unique_ptr<platform::AutomationObject> object);

    Result<platform::Reply> call(const registry::protocol::Operation& operation, QVariantList& arguments);
    Result<Answer> callChange(const registry::protocol::Operation& operation, QVariantList arguments);
    Result<QString> callText(const registry::protocol::Operation& operation, QVariantList arguments);
    Result<double> callNumber(const registry::protocol::Operation& operation, QVariantList arguments);
    Result<QString> callLine(const registry::protocol::Operation& operation, const QString& name, int& n,
                             const QString& market);

    std::unique_ptr<platform::AutomationObject> m_object;
};

} // namespace kiv::storeclient
