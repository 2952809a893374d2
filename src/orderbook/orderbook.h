#pragma once

#include "marketorders.h"
#include "orderrow.h"
#include "platform/automation.h"
#include "platform/profilereader.h"

#include <QLocale>
#include <QStringList>
#include <span>
#include <vector>

namespace kiv::orderbook {

// Every basket of every market the registry lists, one row each, read from the registry and the
// order files. It reads nothing but what changed: a market whose list of basket names and order
// file are the versions read before keeps its rows, and within a changed market only the baskets
// whose sections changed ask the store component again.
class OrderBook final
{
public:
    OrderBook(const platform::ProfileReader& reader, const platform::ObjectFactory& objects,
              QLocale locale = QLocale());

    // Reads what changed since the last read (the first time, everything). The markets whose rows
    // were read afresh or added, in the registry's order, then those dropped from it; empty when
    // nothing changed.
    QStringList refresh();

    // Market after market in the registry's order, each in the order of its list of basket names.
    std::span<const OrderRow> rows() const { return m_rows; }
    // The markets as the registry lists them.
    QStringList markets() const;
    // The files the rows are read from: the registry and the order file, order book file and archive
    // of each market that can have them (whether they exist or not).
    QStringList files() const;

private:
    struct Market
    {
        QString name;
        QStringList baskets;
        platform::ProfileReader::Snapshot file;
        platform::ProfileReader::Snapshot book;
        platform::ProfileReader::Snapshot archive;
        qsizetype first = 0; // its rows in m_rows
        qsizetype count = 0;
    };

    const platform::ProfileReader& m_reader;
    const platform::ObjectFactory& m_objects;
    QLocale m_locale;
    std::vector<Market> m_markets;
    std::vector<OrderRow> m_rows;
};

} // namespace kiv::orderbook
