#include "siteserver.h"

#include "platform/services.h"

namespace kiv::webserver {

ServerOptions siteOptions(const platform::Services& services, const QString& siteFolder)
{
    ServerOptions options;
    options.siteFolder = siteFolder;
    options.windowsDirectory = services.windowsDirectory();
    const platform::Settings& settings = services.settings();
    options.codePage = settings.codePage;
    options.pageThreads = settings.serverPageThreads;
    options.ioThreads = settings.serverIoThreads;
    options.maxConnections = settings.serverMaxConnections;
    options.maxConnectionsPerAddress = settings.serverMaxConnectionsPerAddress;
    options.requestsPerSecondPerClient = settings.serverRequestsPerSecond;
    options.extraContentTypes = settings.serverContentTypes;
    options.cacheControl = settings.serverCacheControl;
    return options;
}

SiteServer::SiteServer(const platform::Services& services, ServerOptions options)
    : m_runner(services, options.siteFolder)
    , m_server(std::move(options), m_runner)
{
}

} // namespace kiv::webserver
