#include "commands.h"
#include "jsonwriter.h"
#include "output.h"
#include "refusals.h"
#include "registry/colonprefix.h"
#include "registry/marketregistry.h"
#include "registry/numberedlist.h"
#include "registry/registrylayout.h"
#include "tablines.h"

#include <QTextStream>
#include <QVarLengthArray>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr Option kDataOptions[] = {kFormatOption};

int runMarkets(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const auto file = registry::MarketRegistry(services.reader()).load();
    if (!file)
        return failed(io, file.error());
    const QStringList markets = registry::MarketRegistry::marketsIn(**file);
    if (*formatOf(arguments) == Format::Json) {
        JsonWriter json(io.out);
        json.beginObject();
        json.beginArray(u"markets");
        for (const QString& market : markets)
            json.element(market);
        json.end();
        json.end();
        return 0;
    }
    TabLines lines(io.out, linesStyleOf(*formatOf(arguments)));
    for (const QString& market : markets)
        lines.line({market});
    return 0;
}

// A list of a market's catalogue: the word that starts its lines, its key prefix in the market's
// section, its key in the JSON document and the names of a record's fields in their stored order.
struct CatalogueList
{
    QStringView word;
    QStringView prefix;
    QStringView key;
    std::span<const QStringView> fields;
    // Views into the registry's snapshot, which outlives the printing.
    std::vector<QStringView> records;
};

// A market's catalogue as the registry holds it.
struct Catalogue
{
    CatalogueList items;
    CatalogueList taxes;
    CatalogueList shipping;
    registry::Fonts fonts;
};

constexpr QStringView kItemFields[] = {u"name", u"price", u"description", u"picture"};
constexpr QStringView kTaxFields[] = {u"name", u"rate"};
constexpr QStringView kShippingFields[] = {u"name", u"cost"};

// A record of the registry, "name:field:…", read into one view for each field name: the last takes the
// rest, so a picture address keeps its colons, and a field the record lacks is empty.
QVarLengthArray<QStringView, 8> fieldsOf(QStringView record, std::span<const QStringView> names)
{
    auto fields = registry::colonFieldViews(record, qsizetype(names.size()));
    while (fields.size() < qsizetype(names.size()))
        fields.append({});
    // An item without a picture is stored with ":" in its place.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (names[size_t(i)] == u"picture" && fields[i] == u":")
            fields[i] = {};
    }
    return fields;
}

void printLines(CliIo& io, Format format, const Catalogue& catalogue)
{
    TabLines lines(io.out, linesStyleOf(format));
    for (const CatalogueList* list : {&catalogue.items, &catalogue.taxes, &catalogue.shipping}) {
        for (const QStringView record : list->records) {
            lines.field(list->word);
            for (const QStringView field : fieldsOf(record, list->fields))
                lines.field(field);
            lines.endLine();
        }
    }
    lines.line({u"itemfont", catalogue.fonts.itemFont});
    lines.line({u"quantfont", catalogue.fonts.quantityFont});
    lines.line({u"totalfont", catalogue.fonts.totalFont});
}

// The members of the document go in the ascending order of their keys.
void printJson(CliIo& io, const QString& market, const Catalogue& catalogue)
{
    JsonWriter json(io.out);
    const auto writeList = [&json](const CatalogueList& list) {
        json.beginArray(list.key);
        for (const QStringView record : list.records)
            json.element(list.fields, fieldsOf(record, list.fields));
        json.end();
    };
    json.beginObject();
    json.beginObject(u"fonts");
    json.member(u"itemfont", catalogue.fonts.itemFont);
    json.member(u"quantfont", catalogue.fonts.quantityFont);
    json.member(u"totalfont", catalogue.fonts.totalFont);
    json.end();
    writeList(catalogue.items);
    json.member(u"market", market);
    writeList(catalogue.shipping);
    writeList(catalogue.taxes);
    json.end();
}

int runCatalogue(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QString& market = arguments.positional().front();
    // One version of the registry for the listing, the three lists and the fonts.
    const auto file = registryListing(services, market);
    if (!file)
        return failed(io, file.error());
    namespace layout = registry::layout;
    const auto listOf
        = [&](QStringView word, QStringView prefix, QStringView key, std::span<const QStringView> fields) {
              return CatalogueList {word, prefix, key, fields, registry::readNumberedValues(**file, market, prefix)};
          };
    const Catalogue catalogue {
        .items = listOf(u"item", {}, u"items", kItemFields),
        .taxes = listOf(u"tax", layout::kTaxPrefix, u"taxes", kTaxFields),
        .shipping = listOf(u"shipping", layout::kShippingPrefix, u"shipping", kShippingFields),
        .fonts = registry::MarketRegistry::fontsIn(**file),
    };
    if (const Format format = *formatOf(arguments); format == Format::Json)
        printJson(io, market, catalogue);
    else
        printLines(io, format, catalogue);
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
