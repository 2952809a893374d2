#pragma once

#include "connectionprogress.h"
#include "pagerunner.h"
#include "pageworkers.h"
#include "requestlog.h"
#include "router.h"
#include "serveroptions.h"
#include "staticfiles.h"

#include <QHash>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

namespace kiv::webserver {

class Connection;

// What every connection of one server shares. Connections hold it by shared_ptr, so it outlives the last one.
// It keeps the count of open connections, in all and per client address, and chooses which one makes room.
struct ServerCore
{
    ServerCore(const ServerOptions& serverOptions, PageRunner& pageRunner, int pageThreads);

    struct Admission
    {
        quint64 id = 0;
        // At the cap: the connection slowest to send its request, claimed to be closed for the new one.
        std::shared_ptr<Connection> makingRoom {};
    };
    // Counts a new connection in, or refuses it (nothing): the server is stopping, the client's address has
    // its share open already (unless behind a proxy), or every connection is being answered at the cap.
    std::optional<Admission> admit(const std::shared_ptr<Connection>& connection, const QString& address,
                                   ConnectionProgress& progress);
    // Counts it out again; an id that was never admitted is nothing.
    void connectionClosed(quint64 id);

    std::vector<std::shared_ptr<Connection>> liveConnections();
    // True when every connection closed within the time.
    template<class Duration> bool waitForNoConnections(Duration timeout)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, timeout, [this] { return connections.empty(); });
    }

    Router router;
    const ServerOptions& options = router.options();
    PageRunner& runner;
    RequestLog log;
    StaticFiles files;
    const std::string cacheControl; // the options', when it can be sent
    PageWorkers pages;
    std::stop_source stopPages;
    std::atomic<bool> stopping {false};

private:
    struct Entry
    {
        std::weak_ptr<Connection> connection;
        ConnectionProgress* progress = nullptr; // lives as long as the connection, which leaves before it dies
        QString address;
    };
    std::optional<std::shared_ptr<Connection>> claimSlowest();

    std::mutex mutex;
    std::condition_variable changed;
    std::unordered_map<quint64, Entry> connections;
    QHash<QString, int> perAddress;
    quint64 nextId = 1;
};

} // namespace kiv::webserver
