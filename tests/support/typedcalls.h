#pragma once

#include "platform/automation.h"
#include "storeclient/storeclient.h"

#include <QList>
#include <QMetaType>
#include <functional>
#include <vector>

// Every typed call of storeclient with sample arguments. Each gives back the positions of its
// arguments whose variables came back changed, so that over a component that changes every argument
// (TouchingStore) a call shows which of them it passes by reference.
struct TypedCall
{
    QString operation; // the operation the call is for, as the protocol names it
    std::function<QList<int>(kiv::storeclient::StoreClient&)> call;
};

inline QList<int> changedAt(std::initializer_list<std::pair<bool, int>> positions)
{
    QList<int> changed;
    for (const auto& [isChanged, position] : positions) {
        if (isChanged)
            changed.append(position);
    }
    return changed;
}

inline const std::vector<TypedCall>& typedCalls()
{
    using kiv::storeclient::StoreClient;
    constexpr int kSent = 1; // the whole number each call sends; TouchingStore gives back another
    const auto line = [](kiv::Result<QString> (StoreClient::*call)(const QString&, int&, const QString&)) {
        return [call](StoreClient& store) {
            int n = kSent;
            (void)(store.*call)(QStringLiteral("Bob"), n, QStringLiteral("Toys"));
            return changedAt({{n != kSent, 1}});
        };
    };
    static const std::vector<TypedCall> calls = {
        {"admin",
         [](StoreClient& s) {
             (void)s.admin("boss", "pw", "newmarket:Toys:");
             return QList<int>();
         }},
        {"itemsale",
         [](StoreClient& s) {
             qint16 n = kSent;
             (void)s.itemsale(n, "Toys");
             return changedAt({{n != kSent, 0}});
         }},
        {"newbasket",
         [](StoreClient& s) {
             (void)s.newbasket("Bob", "Toys");
             return QList<int>();
         }},
        {"listsale",
         [](StoreClient& s) {
             (void)s.listsale(kSent, "Toys");
             return QList<int>();
         }},
        {"addto",
         [](StoreClient& s) {
             (void)s.addto("Bob", "Widget", "2", "Toys");
             return QList<int>();
         }},
        {"listbask",
         [](StoreClient& s) {
             (void)s.listbask("Bob", kSent, "Toys");
             return QList<int>();
         }},
        {"total",
         [](StoreClient& s) {
             (void)s.total("Bob", "Toys");
             return QList<int>();
         }},
        {"rembask",
         [](StoreClient& s) {
             (void)s.rembask("Bob", "Toys");
             return QList<int>();
         }},
        {"remove",
         [](StoreClient& s) {
             (void)s.remove("Bob", "Widget", "Toys");
             return QList<int>();
         }},
        {"statetaxes",
         [](StoreClient& s) {
             (void)s.statetaxes("Toys");
             return QList<int>();
         }},
        {"shipping",
         [](StoreClient& s) {
             (void)s.shipping("Toys");
             return QList<int>();
         }},
        {"billing",
         [](StoreClient& s) {
             (void)s.billing("Bob", "Visa", "4111", "10", "12/29", "", "Ground", "CA", "Toys");
             return QList<int>();
         }},
        {"ordering",
         [](StoreClient& s) {
             (void)s.ordering("Bob", "1 Main St", "Springfield", "CA", "90210", "USA", "555", "b@x", "Toys");
             return QList<int>();
         }},
        {"TOTALER",
         [](StoreClient& s) {
             (void)s.TOTALER("Bob", "Toys");
             return QList<int>();
         }},
        {"listtax",
         [](StoreClient& s) {
             (void)s.listtax("Bob", "Toys");
             return QList<int>();
         }},
        {"ListItem", line(&StoreClient::ListItem)},
        {"listquan", line(&StoreClient::listquan)},
        {"listpric", line(&StoreClient::listpric)},
        {"listtot", line(&StoreClient::listtot)},
        {"orderstate",
         [](StoreClient& s) {
             (void)s.orderstate("Bob", "paid", "by transfer", "Toys");
             return QList<int>();
         }},
        {"invoicenumber",
         [](StoreClient& s) {
             (void)s.invoicenumber("Bob", "Toys");
             return QList<int>();
         }},
        {"archive",
         [](StoreClient& s) {
             (void)s.archive("Bob", "", "Toys");
             return QList<int>();
         }},
        {"restore",
         [](StoreClient& s) {
             (void)s.restore("Bob", "Toys");
             return QList<int>();
         }},
        {"ordersums",
         [](StoreClient& s) {
             (void)s.ordersums("Toys");
             return QList<int>();
         }},
        {"mergebook",
         [](StoreClient& s) {
             (void)s.mergebook("/tmp/Toys.orderbook", "Toys");
             return QList<int>();
         }},
    };
    return calls;
}

// What a typed call sent: the operation's name and the type of each argument.
struct SentCall
{
    QString operation;
    QList<int> types; // QMetaType ids
};

// A store component that records the last call and gives back every argument changed, a whole
// number as another whole number of the same type, a text as another text.
class TouchingStore final : public kiv::platform::AutomationObject
{
public:
    explicit TouchingStore(SentCall& sent)
        : m_sent(sent)
    {
    }

    kiv::Result<kiv::platform::Reply> invoke(QStringView operation, QVariantList& arguments) override
    {
        m_sent = {operation.toString(), {}};
        for (QVariant& argument : arguments) {
            m_sent.types.append(argument.typeId());
            if (argument.typeId() == QMetaType::Short)
                argument = QVariant::fromValue<short>(99);
            else if (argument.typeId() == QMetaType::Int)
                argument = 99;
            else
                argument = QStringLiteral("changed");
        }
        return QVariant(QStringLiteral("1.5"));
    }

private:
    SentCall& m_sent;
};
