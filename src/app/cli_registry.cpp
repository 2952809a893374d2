#include "commands.h"
#include "registry/marketregistry.h"

#include <QTextStream>

namespace kiv::app {

int runMarkets(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    if (!arguments.isEmpty()) {
        io.err << "Usage: storevane markets\n";
        return 2;
    }
    for (const QString& market : registry::MarketRegistry(services.reader()).markets())
        io.out << market << '\n';
    return 0;
}

int runCatalogue(const QStringList& arguments, platform::Services& services, CliIo& io)
{
    if (arguments.size() != 1) {
        io.err << "Usage: storevane catalogue MARKET\n";
        return 2;
    }
    const registry::Catalogue catalogue = registry::MarketRegistry(services.reader()).catalogue(arguments.front());
    for (const QString& item : catalogue.items)
        io.out << "item\t" << item << '\n';
    for (const QString& tax : catalogue.taxes)
        io.out << "tax\t" << tax << '\n';
    for (const QString& rate : catalogue.shipping)
        io.out << "shipping\t" << rate << '\n';
    io.out << "itemfont\t" << catalogue.fonts.itemFont << '\n';
    io.out << "quantfont\t" << catalogue.fonts.quantityFont << '\n';
    io.out << "totalfont\t" << catalogue.fonts.totalFont << '\n';
    return 0;
}

} // namespace kiv::app
