#pragma once

#include "changequeue.h"
#include "platform/profilereader.h"
#include "platform/services.h"
#include "profilewriter.h"

#include <span>

namespace kiv::store {

// The files the store component keeps, in the Windows directory as it is at each call: the market
// registry and one order file per market. Reads go through the shared profile reader, which sees a
// changed file at once; every change goes through the one writer.
class StoreFiles final
{
public:
    explicit StoreFiles(const platform::Services& services);

    QString registryPath() const;
    // The order file of a market, named as the market is listed; the name must have passed
    // marketProblem.
    QString orderPath(const QString& market) const;

    // A file of the market's own beside its order file: the order file's path and the suffix.
    QString sidePath(const QString& market, const QString& suffix) const { return orderPath(market) + suffix; }

    platform::ProfileReader::Snapshot registry() const;
    platform::ProfileReader::Snapshot orders(const QString& market) const;
    // The same, with a file that is there and cannot be read as the reader's error.
    Result<platform::ProfileReader::Snapshot> loadRegistry() const;
    Result<platform::ProfileReader::Snapshot> loadOrders(const QString& market) const;

    Status changeRegistry(const ProfileWriter::Change& change) const;

    // The registry and a market's order file, changed together: the registry's lock is taken first
    // and the order file's second, everywhere, and both are held until both are written, so the list
    // of basket names and the orders always agree. written says which goes to the disk first, so that
    // a writer stopped between the two never leaves an order that the list does not name.
    // Changes of one market that wait for its files at once share one write of each (ChangeQueue);
    // each is answered when that write is on the disk.
    enum class FirstWritten
    {
        Registry, // a change that lists names
        Orders, // a change that takes orders away
    };
    struct Shop
    {
        ProfileWriter::Held& registry;
        ProfileWriter::Held& orders;
    };
    Status changeShop(const QString& market, FirstWritten written, const std::function<Status(Shop&)>& change) const;

    // Whether the market is on the list of markets; a market taken off the list keeps its data.
    static bool isListed(const platform::ProfileData& registry, QStringView market);
    static bool isListed(const ProfileDocument& registry, QStringView market);
    // Whether the name is one of the registry's own sections ("markets", "market", "name"), never a market.
    static bool isRegistrySection(QStringView name);

    const platform::Services& services() const { return m_services; }
    const ProfileWriter& writer() const { return m_writer; }

    // Whether names holds name, compared as profile names are (without case).
    static bool holdsName(const QStringList& names, QStringView name);

private:
    void writeGroup(const QString& market, const QString& orderPath, FirstWritten written,
                    std::span<ChangeQueue<Shop>::Member* const> group) const;

    const platform::Services& m_services;
    ProfileWriter m_writer;
};

} // namespace kiv::store
