#include "storefiles.h"

#include "orderbookchanges.h"
#include "perfile.h"
#include "platform/paths.h"
#include "platform/profileline.h"
#include "registry/numberedlist.h"
#include "registry/registrylayout.h"

#include <QFileInfo>

namespace kiv::store {

StoreFiles::StoreFiles(const platform::Services& services)
    : m_services(services)
    , m_writer(services.codePage(), ProfileWriter::kLockWaitMs, &services.reader())
{
}

QString StoreFiles::registryPath() const
{
    return platform::joinPath(m_services.windowsDirectory(), registry::layout::kRegistryFile);
}

QString StoreFiles::orderPath(const QString& market) const
{
    // Market names are matched without case, as the file names of a Windows server are: the order
    // file of "toys" is the one of the listed "Toys", here too.
    const QStringList markets = registry::readNumberedList(*registry(), registry::layout::kMarketsSection);
    for (const QString& listed : markets) {
        if (platform::sameProfileName(listed, market))
            return platform::joinPath(m_services.windowsDirectory(), listed);
    }
    return platform::joinPath(m_services.windowsDirectory(), market);
}

namespace {

// A link where a data file should be is read as no file: nothing is read through it.
Result<platform::ProfileReader::Snapshot> readUnlinked(const platform::ProfileReader& reader, const QString& path)
{
    return reader.load(path, platform::Links::Refuse);
}

platform::ProfileReader::Snapshot emptyFile()
{
    static const platform::ProfileReader::Snapshot empty = std::make_shared<const platform::ProfileData>();
    return empty;
}

} // namespace

platform::ProfileReader::Snapshot StoreFiles::registry() const
{
    return loadRegistry().value_or(emptyFile());
}

platform::ProfileReader::Snapshot StoreFiles::orders(const QString& market) const
{
    return loadOrders(market).value_or(emptyFile());
}

Result<platform::ProfileReader::Snapshot> StoreFiles::loadRegistry() const
{
    return readUnlinked(m_services.reader(), registryPath());
}

Result<platform::ProfileReader::Snapshot> StoreFiles::loadOrders(const QString& market) const
{
    return readUnlinked(m_services.reader(), orderPath(market));
}

using ShopQueue = ChangeQueue<StoreFiles::Shop>;

Status StoreFiles::changeShop(const QString& market, FirstWritten written,
                              const std::function<Status(Shop&)>& change) const
{
    // Changes of one kind share a write: the order in which the two files go to the disk is the
    // kind's.
    const QString orders = orderPath(market);
    return perFile<ShopQueue>(orders)->run(
        int(written), change,
        [&](std::span<ShopQueue::Member* const> group) { writeGroup(market, orders, written, group); },
        QDeadlineTimer(ProfileWriter::kLockWaitMs), [&orders]() -> Status { return ProfileWriter::busy(orders); });
}

void StoreFiles::writeGroup(const QString& market, const QString& orderPath, FirstWritten written,
                            std::span<ChangeQueue<Shop>::Member* const> group) const
{
    const auto answerAll = [&group](const Status& status) {
        for (auto* member : group) {
            if (!member->result || *member->result)
                member->result = status;
        }
    };
    auto registry = m_writer.hold(registryPath());
    if (!registry)
        return answerAll(std::unexpected(registry.error()));
    auto orders = m_writer.hold(orderPath);
    if (!orders)
        return answerAll(std::unexpected(orders.error()));
    Shop shop {**registry, **orders};
    const auto unwritten = [&shop] { return shop.registry.unwritten() + shop.orders.unwritten(); };
    const auto apply = [&](ChangeQueue<Shop>::Member& member) {
        const WriteTimings::Measure changing(WriteTimings::Phase::Change);
        // An order the archive holds leaves the live file with the next change, wherever the archive stopped.
        member.result = OrderBookChanges::dropArchived(*this, market, shop);
        if (*member.result)
            member.result = (*member.change)(shop);
    };
    // A change that fails leaves the documents as they were before it, as if it had been alone: when it
    // left something in them, they are read afresh and the changes before it in the group made again.
    std::vector<ChangeQueue<Shop>::Member*> made;
    for (auto* member : group) {
        const quint64 before = unwritten();
        apply(*member);
        if (*member->result) {
            made.push_back(member);
            continue;
        }
        for (bool redo = unwritten() != before; redo;) {
            redo = false;
            shop.registry.discard();
            shop.orders.discard();
            for (auto again = made.begin(); again != made.end();) {
                const quint64 from = unwritten();
                apply(**again);
                if (*(*again)->result) {
                    ++again;
                    continue;
                }
                redo = unwritten() != from;
                again = made.erase(again);
                if (redo)
                    break;
            }
        }
    }
    if (made.empty())
        return;
    ProfileWriter::Held& first = written == FirstWritten::Registry ? shop.registry : shop.orders;
    ProfileWriter::Held& second = written == FirstWritten::Registry ? shop.orders : shop.registry;
    Status done = m_writer.commit(first);
    if (done)
        done = m_writer.commit(second);
    if (!done)
        answerAll(done);
}

Status StoreFiles::changeRegistry(const ProfileWriter::Change& change) const
{
    return m_writer.update(registryPath(), change);
}

bool StoreFiles::holdsName(const QStringList& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(),
                       [name](const QString& listed) { return platform::sameProfileName(listed, name); });
}

bool StoreFiles::isListed(const platform::ProfileData& registry, QStringView market)
{
    // The registry's own sections are never markets, even where one was listed by hand.
    return !isRegistrySection(market)
        && holdsName(registry::readNumberedList(registry, registry::layout::kMarketsSection), market);
}

bool StoreFiles::isListed(const ProfileDocument& registry, QStringView market)
{
    return !isRegistrySection(market) && holdsName(registry.numberedList(registry::layout::kMarketsSection), market);
}

bool StoreFiles::isRegistrySection(QStringView name)
{
    for (const QString& own :
         {registry::layout::kMarketsSection, registry::layout::kFontSection, registry::layout::kAdminSection}) {
        if (platform::sameProfileName(own, name))
            return true;
    }
    return false;
}

} // namespace kiv::store
