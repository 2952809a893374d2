#pragma once

#include "orderrow.h"
#include "platform/profiledata.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace kiv::orderbook {

// What the order book's own file of a market (MARKET.orderbook, written by the store component) says of
// one order, found by its identity: the state the merchant gave it, when, its invoice number, and every
// change of state in turn.
struct StateChange
{
    OrderState state = OrderState::Placed;
    QDateTime when; // UTC
    QString who; // the desktop user
    QString note;

    bool operator==(const StateChange&) const = default;
};

struct KeptState
{
    OrderState state = OrderState::Placed;
    QDateTime since;
    qint64 invoice = 0; // 0: none given yet
    QList<StateChange> history; // oldest first
};

// The file names of a market's order book and archive, or the empty text where market names no file.
QString orderBookFileName(const QString& market);
QString archiveFileName(const QString& market);

// The placed time as the files keep it ("2026-12-21T20:58:14Z"), and back.
QString placedText(const QDateTime& placed);
QDateTime placedTime(const QString& text);

// The section of the order book and the archive that identity names.
QString identitySection(const OrderIdentity& identity);

// What book (a market's MARKET.orderbook) keeps of the order, or nothing when it keeps nothing.
std::optional<KeptState> keptState(const platform::ProfileData& book, const OrderIdentity& identity);

// The identity of the order a section of the order file or the archive holds: its placed key, else (an
// order placed before the key was written) its changed time.
QDateTime placedOf(const platform::ProfileSection& section);

} // namespace kiv::orderbook
