#include "generationreport.h"

#include "registry/names.h"

#include <QCoreApplication>

namespace kiv::sitegen {

namespace {

// A page that has no name yet (nothing typed) is no file that could be listed.
QStringList namedFiles(const QStringList& names)
{
    QStringList unique = names;
    unique.removeDuplicates();
    unique.removeAll(QString());
    return unique;
}

QString listOf(const QStringList& names)
{
    QStringList unique = namedFiles(names);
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
            lines << QCoreApplication::translate("kiv::sitegen::GenerationReport", "Nothing was written to “%1”.")
                         .arg(folder);
        else
            lines << QCoreApplication::translate("kiv::sitegen::GenerationReport", "Written to “%1”: %2.")
                         .arg(folder, listOf(written));
        if (!namedFiles(notWritten).isEmpty())
            lines << QCoreApplication::translate("kiv::sitegen::GenerationReport",
                                                 "Not written, and left as they were: %1.")
                         .arg(listOf(notWritten));
    }
    if (!warnings.isEmpty()) {
        // A run that stopped may have read names for a page it then left unwritten, so the names are
        // what the warnings speak of, not the pages written.
        if (complete())
            lines << QCoreApplication::translate("kiv::sitegen::GenerationReport",
                                                 "The pages were written as given, but they will not work:");
        else
            lines << QCoreApplication::translate("kiv::sitegen::GenerationReport",
                                                 "These names would not work in the pages either:");
        for (const QString& warning : warnings)
            lines << QStringLiteral("- ") + warning;
    }
    return lines.join(u'\n');
}

QString GenerationReport::summary() const
{
    const qsizetype count = namedFiles(written).size();
    const QString files = count == 1
        ? QCoreApplication::translate("kiv::sitegen::GenerationReport", "1 file")
        : QCoreApplication::translate("kiv::sitegen::GenerationReport", "%1 files").arg(count);
    if (!complete()) {
        QString why = failure;
        if (why.endsWith(u'.'))
            why.chop(1);
        if (count == 0)
            return QCoreApplication::translate("kiv::sitegen::GenerationReport", "%1; nothing was written.").arg(why);
        return QCoreApplication::translate("kiv::sitegen::GenerationReport", "%1; %2 written to “%3” before that.")
            .arg(why, files, folder);
    }
    if (!warnings.isEmpty())
        return QCoreApplication::translate("kiv::sitegen::GenerationReport",
                                           "%1 written to “%2”, but some names in them will not work.")
            .arg(files, folder);
    return QCoreApplication::translate("kiv::sitegen::GenerationReport", "%1 written to “%2”.").arg(files, folder);
}

void NameChecks::checkMarket(const QString& market)
{
    if (market.contains(u'"'))
        m_warnings << QCoreApplication::translate(
                          "kiv::sitegen::GenerationReport",
                          "The market name “%1” holds a double quote, which ends the pages' quoted texts "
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
