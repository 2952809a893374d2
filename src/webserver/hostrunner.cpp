#include "hostrunner.h"

#include "asphost/pagehost.h"

namespace kiv::webserver {

HostPageRunner::HostPageRunner(const platform::Services& services, const QString& siteFolder)
    : m_host(std::make_unique<asp::PageHost>(services, siteFolder))
{
}

HostPageRunner::~HostPageRunner() = default;

PageResult HostPageRunner::run(const asp::HttpRequest& request, std::stop_token stop)
{
    asp::PageOutcome outcome = m_host->execute(request, std::move(stop));
    if (!outcome.failure)
        return std::move(outcome.response);
    const asp::PageFailure& failure = *outcome.failure;
    const vbscript::ScriptError& error = failure.error;
    return std::unexpected(PageError {
        .category = failure.category,
        .file = error.file.isEmpty() ? failure.page : error.file,
        .line = error.hasPosition() ? error.line : 0,
        .column = error.hasPosition() ? error.column : 0,
        .number = error.number,
        .description = error.description,
        .notice = failure.notice,
        .code = failure.code,
    });
}

} // namespace kiv::webserver
