#pragma once

#include "answer.h"
#include "platform/slidinglimit.h"
#include "storefiles.h"
#include "storerecords.h"

#include <QList>
#include <QString>

class QDateTime;

namespace kiv::store {

// The time of a change as a basket's section keeps it: UTC, to the second, in one fixed form, so that
// two such times compare as texts.
QString changedStamp(const QDateTime& time);

// What a shopper's basket and order are: a section of the market's order file named by the basket
// name, holding the item lines and, once the order is placed, the address and payment, and the
// basket name on the market's list of basket names in the registry. Each change of a basket writes
// the time into its section (key "changed", UTC, "2026-12-21T20:58:14Z").
//
// The changes answer one line saying what was done or why not; they write only to a listed market.
// The arguments come from shoppers' forms and are stored as typed, unless they would break a file.
// An order is placed whole or not at all: ordering records the address only together with a recorded
// payment, and once it has, the order is sealed under its basket name: nothing adds to it, takes from
// it or records over it any more, and only the merchant removes it (keeping a copy first).
//
// Each change holds the registry and then the order file for its whole length (StoreFiles::
// changeShop), so the list of basket names and the orders never disagree; while it holds them it also
// removes the baskets that were neither placed nor changed for the idleBasketDays setting.
//
// An instance belongs to one component instance and so to one caller: it remembers the payment its
// own billing recorded or refused, for the ordering that follows it.
class Baskets final
{
public:
    // newBaskets counts the baskets opened per client address, for every instance of the component.
    Baskets(const StoreFiles& files, const platform::CreationContext& context, platform::SlidingLimit& newBaskets);

    Answer open(const QString& name, const QString& market) const;
    Answer add(const QString& name, const QString& item, const QString& quantity, const QString& market) const;
    Answer take(const QString& name, const QString& item, const QString& market) const;
    // A shopper's basket is removed; a placed order only by the merchant, who gets a copy kept first.
    Answer drop(const QString& name, const QString& market) const;

    struct Payment
    {
        QString paytype;
        QString ccnumber;
        QString payment;
        QString expires;
        QString shipping; // the name of a shipping rate of the market, or empty
        QString tax; // the name of a tax of the market, or empty
    };
    Answer recordPayment(const QString& name, const Payment& payment, const QString& market);

    struct Address
    {
        QString address;
        QString town;
        QString state;
        QString zip;
        QString country;
        QString phone;
        QString email;
    };
    // Refused unless a payment is recorded: the one this instance's billing just recorded, which is
    // written again with the address, or one in the order file when this instance made none; refused
    // too when this instance's billing of the basket was refused.
    Answer recordAddress(const QString& name, const Address& address, const QString& market);

    // The order file of a market as the reads see it: an error for a name that cannot be a market,
    // an empty file for a market the registry does not know, so no other file is ever read.
    Result<platform::ProfileReader::Snapshot> orderFile(const QString& market) const;
    static QList<BasketLine> lines(const platform::ProfileData& orders, const QString& name);
    static double subtotal(const QList<BasketLine>& lines);
    // Whether the basket of that name holds a placed order: ordering has recorded its address.
    static bool isPlaced(const platform::ProfileData& orders, QStringView name);

private:
    using Values = QList<std::pair<QString, QString>>;

    // Why nothing may be written for this basket of this market, or the empty text: only a listed
    // market is one.
    QString writeProblem(const QString& name, const QString& market) const;
    // StoreFiles::changeShop for a change of the basket name, with the market's other idle baskets
    // removed in the same write (the basket changed now is not idle).
    Status changeShop(const QString& name, const QString& market, StoreFiles::FirstWritten written,
                      const std::function<Status(StoreFiles::Shop&)>& change) const;
    Status removeIdle(StoreFiles::Shop& shop, const QString& touched, const QString& market) const;
    // Puts the name on the market's list of basket names once, so that an order placed after the
    // basket was emptied is still listed for the merchant. A shopper's client opens a limited number
    // of new baskets a minute. A market at its limit of open baskets first lets go of the earliest
    // listed one that is neither placed nor holds a line.
    Status list(StoreFiles::Shop& shop, const QString& name, const QString& market) const;
    // A change of the basket's section of the order file, which is refused for a placed order; the
    // name is listed with it when lists is set, and the section, when there is one, gets the time.
    Status changeOrder(const QString& name, const QString& market, bool lists,
                       const std::function<Status(ProfileDocument& orders)>& change) const;
    Answer record(const QString& name, const QString& market, const Values& values, const QString& done,
                  const std::function<Status(const ProfileDocument& orders)>& check = {}) const;

    // The payment this instance's billing recorded (or refused) last.
    struct Billed
    {
        QString name;
        QString market;
        bool refused = false;
        Values values;
    };

    const StoreFiles& m_files;
    const platform::CreationContext& m_context;
    platform::SlidingLimit& m_newBaskets;
    std::optional<Billed> m_billed;
};

} // namespace kiv::store
