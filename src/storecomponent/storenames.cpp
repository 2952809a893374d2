#include "storenames.h"

#include "platform/fileoperations.h"
#include "profiledocument.h"
#include "registry/names.h"
#include "registry/orderbooklayout.h"
#include "registry/registrylayout.h"

#include <QRegularExpression>

namespace kiv::store {

QString lineBreakProblem(QStringView text, QStringView what)
{
    if (ProfileDocument::valueProblem(text).isEmpty())
        return {};
    return QStringLiteral("The %1 may not hold a line break or NUL character.").arg(what);
}

QString basketNameProblem(QStringView name)
{
    return ProfileDocument::sectionNameProblem(name, u"basket name");
}

QString marketProblem(QStringView name)
{
    if (QString problem = registry::marketNameProblem(name); !problem.isEmpty())
        return problem;
    return ProfileDocument::sectionNameProblem(name, u"market name");
}

QString newMarketNameProblem(QStringView name)
{
    if (QString problem = marketProblem(name); !problem.isEmpty())
        return problem;
    // What a Windows file name may not hold, and "=": its basket names are kept under keys that begin
    // with its name, and a key ends at its first "=".
    for (const QChar c : QStringView(u"<>:\"|?*=")) {
        if (name.contains(c))
            return QStringLiteral("The market name “%1” may not hold “%2”.").arg(name, c);
    }
    if (name.endsWith(u'.'))
        return QStringLiteral("The market name “%1” may not end with “.”.").arg(name);
    const QString lower = name.toString().toLower();
    if (lower == registry::layout::kRegistryFile.toLower())
        return QStringLiteral("“%1” is the name of the market registry itself.").arg(name);
    if (lower == registry::layout::kMarketsSection)
        return QStringLiteral("“%1” is the registry's own list of markets.").arg(name);
    if (lower == registry::layout::kFontSection || lower == registry::layout::kAdminSection)
        return QStringLiteral("“%1” is a section of the registry itself, not a market.").arg(name);
    if (lower.startsWith(registry::layout::kRegistryFile.toLower()))
        return QStringLiteral("Names beginning with “%1” are kept for the registry's own files.")
            .arg(registry::layout::kRegistryFile);
    if (lower.endsWith(u".lock") || lower.endsWith(u".rmlock"))
        return QStringLiteral("Names ending in “.lock” are kept for the lock files.");
    for (const QString& suffix :
         {registry::orderbooklayout::kOrderBookSuffix, registry::orderbooklayout::kArchiveSuffix}) {
        if (lower.endsWith(suffix))
            return QStringLiteral("Names ending in “%1” are kept for the order book's files of a market.").arg(suffix);
    }
    if (platform::isReplacementFile(name))
        return QStringLiteral("Names like “%1” are kept for the files being written.").arg(name);
    static const QRegularExpression device(QStringLiteral("^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\\..*)?$"));
    if (device.match(lower).hasMatch())
        return QStringLiteral("“%1” names a device on Windows, not a file.").arg(name);
    // Basket names are kept under the market's name followed by a number, beside the items (numbers),
    // the taxes ("tax" and a number) and the shipping rates ("shipping" and a number).
    static const QRegularExpression collides(QStringLiteral("^(tax|shipping)?[0-9]*$"));
    if (collides.match(lower).hasMatch())
        return QStringLiteral("A market named “%1” would mix up its baskets with its items, taxes or shipping rates.")
            .arg(name);
    return {};
}

} // namespace kiv::store
