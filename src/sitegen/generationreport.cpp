#include "generationreport.h"

#include "registry/names.h"

namespace kiv::sitegen {

namespace {

QString listOf(const QStringList& names)
{
    QStringList unique = names;
    unique.removeDuplicates();
    for (QString& name : unique)
        name = u'“' + name + u'”';
    return unique.join(QStringLiteral(", "));
}

} // namespace

QString GenerationReport::message() const
{
    QStringList lines;
    if (!failure.isEmpty()) {
        lines << failure;
        if (written.isEmpty())
            lines << QStringLiteral("Nothing was written to “%1”.").arg(folder);
        else
            lines << QStringLiteral("Written to “%1”: %2.").arg(folder, listOf(written));
        if (!notWritten.isEmpty())
            lines << QStringLiteral("Not written, and left as they were: %1.").arg(listOf(notWritten));
    }
    if (!warnings.isEmpty()) {
        // A run that stopped may have read names for a page it then left unwritten, so the names are
        // what the warnings speak of, not the pages written.
        if (complete())
            lines << QStringLiteral("The pages were written as given, but they will not work:");
        else
            lines << QStringLiteral("These names would not work in the pages either:");
        for (const QString& warning : warnings)
            lines << QStringLiteral("- ") + warning;
    }
    return lines.join(u'\n');
}

void NameChecks::checkMarket(const QString& market)
{
    if (market.contains(u'"'))
        m_warnings << QStringLiteral("The market name “%1” holds a double quote, which ends the pages' quoted texts "
                                     "early.")
                          .arg(market);
}

void NameChecks::checkItem(const QString& item)
{
    const QString problem = registry::itemNameProblem(item);
    if (!problem.isEmpty() && !m_toldItems.contains(item)) {
        m_toldItems.insert(item);
        m_warnings << problem;
    }
}

} // namespace kiv::sitegen
