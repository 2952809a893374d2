#include "commands.h"
#include "output.h"
#include "refusals.h"
#include "registry/colonprefix.h"
#include "registry/marketregistry.h"
#include "registry/numberedlist.h"
#include "registry/registrylayout.h"

#include <QJsonArray>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr Option kDataOptions[] = {kFormatOption};

int runMarkets(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QStringList markets = registry::MarketRegistry(services.reader()).markets();
    QList<QStringList> lines;
    for (const QString& market : markets)
        lines.append({market});
    printData(io, *formatOf(arguments), lines, {{u"markets"_s, QJsonArray::fromStringList(markets)}});
    return 0;
}

// A record of the registry, "name:field:…", read into its named fields: the last takes the rest,
// so a picture address keeps its colons.
QJsonObject fieldsOf(const QString& record, const QStringList& names)
{
    const QStringList values = registry::colonFields(record, names.size());
    QJsonObject fields;
    for (qsizetype i = 0; i < names.size(); ++i)
        fields.insert(names[i], i < values.size() ? values[i] : QString());
    return fields;
}

int runCatalogue(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QString& market = arguments.positional().front();
    if (!isListedMarket(services, market))
        return refuseUnlistedMarket(io, market);
    namespace layout = registry::layout;
    const auto file = services.reader().snapshot(layout::kRegistryFile);
    const registry::Fonts fonts = registry::MarketRegistry(services.reader()).fonts();

    QList<QStringList> lines;
    QJsonObject json {{u"market"_s, market}};
    const struct
    {
        QString word;
        QString prefix;
        QString key;
        QStringList fields;
    } lists[] = {
        {u"item"_s, {}, u"items"_s, {u"name"_s, u"price"_s, u"description"_s, u"picture"_s}},
        {u"tax"_s, layout::kTaxPrefix, u"taxes"_s, {u"name"_s, u"rate"_s}},
        {u"shipping"_s, layout::kShippingPrefix, u"shipping"_s, {u"name"_s, u"cost"_s}},
    };
    for (const auto& list : lists) {
        QJsonArray records;
        for (const QString& record : registry::readNumberedList(*file, market, list.prefix)) {
            QJsonObject fields = fieldsOf(record, list.fields);
            // An item without a picture is stored with ":" in its place.
            if (fields.value(u"picture"_s) == u":"_s)
                fields.insert(u"picture"_s, QString());
            QStringList line {list.word};
            for (const QString& name : list.fields)
                line.append(fields.value(name).toString());
            lines.append(line);
            records.append(fields);
        }
        json.insert(list.key, records);
    }
    const std::pair<QString, QString> fontLines[] = {
        {u"itemfont"_s, fonts.itemFont},
        {u"quantfont"_s, fonts.quantityFont},
        {u"totalfont"_s, fonts.totalFont},
    };
    QJsonObject fontsJson;
    for (const auto& [key, value] : fontLines) {
        lines.append({key, value});
        fontsJson.insert(key, value);
    }
    json.insert(u"fonts"_s, fontsJson);
    printData(io, *formatOf(arguments), lines, json);
    return 0;
}

constexpr Argument kCatalogueArguments[] = {{u"MARKET", u"the market whose catalogue is printed"}};

} // namespace

const Command kMarketsCommand {
    .name = u"markets",
    .summary = u"market names in registry order",
    .options = kDataOptions,
    .example = u"storevane markets --format json",
    .run = &runMarkets,
};

const Command kCatalogueCommand {
    .name = u"catalogue",
    .summary = u"items with price, description and picture; taxes, shipping rates, fonts",
    .options = kDataOptions,
    .arguments = kCatalogueArguments,
    .example = u"storevane catalogue Toys",
    .run = &runCatalogue,
};

} // namespace kiv::app
