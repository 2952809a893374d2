#pragma once

#include "platform/profilereader.h"
#include "platform/services.h"
#include "profilewriter.h"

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

    platform::ProfileReader::Snapshot registry() const;
    platform::ProfileReader::Snapshot orders(const QString& market) const;

    Status changeRegistry(const ProfileWriter::Change& change) const;
    Status changeOrders(const QString& market, const ProfileWriter::Change& change) const;

    // Whether the market is on the list of markets; a market taken off the list keeps its data.
    static bool isListed(const platform::ProfileData& registry, QStringView market);
    static bool isListed(const ProfileDocument& registry, QStringView market);
    // Listed, or taken off the list with its section still in the registry.
    static bool isKnown(const platform::ProfileData& registry, QStringView market);

    const platform::Services& services() const { return m_services; }

    // Whether names holds name, compared as profile names are (without case).
    static bool holdsName(const QStringList& names, QStringView name);

private:
    const platform::Services& m_services;
    ProfileWriter m_writer;
};

} // namespace kiv::store
