#include "output.h"

#include "platform/services.h"
#include "refusals.h"
#include "registry/marketregistry.h"
#include "registry/registrylayout.h"
#include "tablines.h"

#include <QJsonDocument>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

Result<Format> formatOf(const CliArguments& arguments)
{
    const QString word = arguments.value(kFormatOption.name.toString(), u"tsv"_s);
    if (word == u"tsv")
        return Format::Tabs;
    if (word == u"json")
        return Format::Json;
    if (word == u"csv")
        return Format::Csv;
    return fail(u"The format is “tsv”, “json” or “csv”, not “%1”."_s.arg(word));
}

void printData(CliIo& io, Format format, const QList<QStringList>& lines, const QJsonObject& json)
{
    if (format == Format::Json) {
        io.out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
        return;
    }
    TabLines text(io.out, linesStyleOf(format));
    for (const QStringList& line : lines) {
        for (const QString& value : line)
            text.field(value);
        text.endLine();
    }
}

int refuse(CliIo& io, const QString& sentence)
{
    return failed(io, Error {sentence, ErrorKind::Refused});
}

bool isListedMarket(const platform::Services& services, const QString& market)
{
    return registry::MarketRegistry::lists(*services.reader().snapshot(registry::layout::kRegistryFile), market);
}

Result<platform::ProfileReader::Snapshot> registryListing(const platform::Services& services, const QString& market)
{
    auto file = registry::MarketRegistry(services.reader()).load();
    if (file && !registry::MarketRegistry::lists(**file, market))
        return std::unexpected(unlistedMarketError(market));
    return file;
}

} // namespace kiv::app
