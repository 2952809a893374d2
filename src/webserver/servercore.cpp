/*
 * Keeps the book of open connections, in all and per client address, under one mutex. A connection
 * is counted in with an id and counted out by that id; the last one out wakes whoever waits for
 * the server to empty. At the overall cap a newcomer gets in only when an open connection can be
 * claimed to give way.
 */
#include "servercore.h"

#include "responses.h"

namespace kiv::webserver {

namespace {

std::string sendableField(const QString& value)
{
    const QByteArray bytes = value.toLatin1();
    // toLatin1() puts a substitute for characters it cannot hold, so the value must survive the
    // way back unchanged; one with a euro sign does not, and gives an empty string.
    return isSafeField(bytes) && QString::fromLatin1(bytes) == value ? bytes.toStdString() : std::string();
}

} // namespace

ServerCore::ServerCore(const ServerOptions& serverOptions, PageRunner& pageRunner, int pageThreads)
    : router(serverOptions)
    , runner(pageRunner)
    , cacheControl(sendableField(serverOptions.cacheControl))
    , pages(pageThreads)
{
}

std::optional<ServerCore::Admission> ServerCore::admit(const std::shared_ptr<Connection>& connection,
                                                       const QString& address, ConnectionProgress& progress)
{
    Admission admission;
    {
        const std::lock_guard lock(mutex);
        if (stopping)
            return std::nullopt;
        // Behind a proxy every connection is the proxy's, which limits its own clients.
        int& fromAddress = perAddress[address];
        // The lookup above inserts a zero for a new address. Each refusal from here on takes it
        // out again, so the map does not grow with addresses that have nothing open.
        if (!options.behindProxy && fromAddress >= options.maxConnectionsPerAddress) {
            if (fromAddress == 0)
                perAddress.remove(address);
            return std::nullopt;
        }
        if (std::ssize(connections) >= options.maxConnections) {
            auto room = claimSlowest();
            if (!room) {
                if (fromAddress == 0)
                    perAddress.remove(address);
                return std::nullopt;
            }
            // The claimed connection is only handed to the caller and stays counted until it
            // reports itself closed: at a cap of 100 the newcomer makes 101 for that time.
            admission.makingRoom = std::move(*room);
        }
        ++fromAddress;
        admission.id = nextId++;
        connections.emplace(admission.id, Entry {.connection = connection, .progress = &progress, .address = address});
    }
    return admission;
}

// The connection to close for a new one (null when it is closing already); nothing when every one is being
// answered. Those claimed earlier but not closed yet still count, so each new one at the cap claims one more.
std::optional<std::shared_ptr<Connection>> ServerCore::claimSlowest()
{
    const auto now = ConnectionProgress::Clock::now();
    for (;;) {
        Entry* slowest = nullptr;
        std::optional<ConnectionProgress::Rank> slowestRank;
        for (auto& [id, entry] : connections) {
            const auto rank = entry.progress->rank(now, options);
            if (rank && (!slowestRank || *rank > *slowestRank)) {
                slowest = &entry;
                slowestRank = rank;
            }
        }
        if (!slowest)
            return std::nullopt;
        // A claim can fail after the ranking; the loop then ranks all connections afresh.
        if (slowest->progress->claimForEviction())
            return slowest->connection.lock();
    }
}

void ServerCore::connectionClosed(quint64 id)
{
    {
        const std::lock_guard lock(mutex);
        const auto entry = connections.find(id);
        if (entry == connections.end())
            return;
        const auto count = perAddress.find(entry->second.address);
        if (count != perAddress.end() && --*count <= 0)
            perAddress.erase(count);
        connections.erase(entry);
    }
    changed.notify_all();
}

std::vector<std::shared_ptr<Connection>> ServerCore::liveConnections()
{
    const std::lock_guard lock(mutex);
    std::vector<std::shared_ptr<Connection>> live;
    for (const auto& [id, entry] : connections) {
        // A connection already being destroyed gives no pointer and is left out. The others are
        // held by the result, so the caller can use them without the mutex.
        if (auto held = entry.connection.lock())
            live.push_back(std::move(held));
    }
    return live;
}

} // namespace kiv::webserver
