#include "generation.h"

#include "pagefile.h"
#include "platform/filesnapshot.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <algorithm>

namespace kiv::sitegen {

namespace {

// The placeholders the merchant and the settings fill; {item} is checked as each item is written.
constexpr Placeholder kCheckedValues[] = {
    Placeholder::Market,        Placeholder::Background,  Placeholder::Logo,       Placeholder::HomePage,
    Placeholder::BannerPicture, Placeholder::MarketUpper, Placeholder::ReturnPage,
};

} // namespace

Generation::Generation(QString folder, const platform::Services& services)
    : m_services(services)
{
    m_report.folder = std::move(folder);
}

void Generation::begin(Placeholders& values, QStringList fileNames)
{
    m_pending = std::move(fileNames);
    const platform::Settings& settings = m_services.settings();
    values.set(Placeholder::HomePage, settings.homePage);
    values.set(Placeholder::BannerPicture, settings.bannerPicture);
    values.set(Placeholder::MarketUpper, marketInCapitals(values.value(Placeholder::Market), m_services.codePage()));
    m_checks.checkMarket(values.value(Placeholder::Market));
    for (const Placeholder placeholder : kCheckedValues) {
        if (const auto encoded = m_services.codePage().encode(values.value(placeholder)); !encoded)
            return stop(encoded.error().message);
    }
}

bool Generation::write(const PageTemplate& page, const Placeholders& values)
{
    if (m_stopped || m_pending.isEmpty())
        return false;
    const QString name = m_pending.front();
    const auto path = pagePath(m_report.folder, name);
    if (!path) {
        stop(path.error().message);
        return false;
    }
    const auto identity = platform::identityOf(*path);
    const auto key = identity ? std::pair {identity->device, identity->inode} : std::pair<quint64, quint64> {};
    const bool again = m_writtenPaths.contains(*path)
        || (identity && std::ranges::find(m_writtenFiles, key) != m_writtenFiles.end());
    const PageEnvironment environment {m_services.codePage(), m_services.objects(),
                                       [this](const QString& item) { m_checks.checkItem(item); }};
    if (auto written = writePageFile(*path, again ? WriteMode::Extend : WriteMode::Replace, page, values, environment);
        !written) {
        stop(QCoreApplication::translate("kiv::sitegen::Generation", "“%1” was not written. %2")
                 .arg(name, written.error().message));
        return false;
    }
    m_writtenPaths.insert(*path);
    if (const auto after = platform::identityOf(*path))
        m_writtenFiles.emplace_back(after->device, after->inode);
    m_report.written << name;
    m_pending.removeFirst();
    return true;
}

void Generation::stop(const QString& why)
{
    m_stopped = true;
    m_report.failure = why;
    m_report.notWritten = m_pending;
}

GenerationReport Generation::finish()
{
    m_report.warnings = m_checks.warnings();
    return std::move(m_report);
}

} // namespace kiv::sitegen
