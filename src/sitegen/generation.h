#pragma once

#include "generationreport.h"
#include "placeholders.h"
#include "templates.h"

#include <QSet>
#include <vector>

namespace kiv::platform {
class Services;
}

namespace kiv::sitegen {

// One press of a generating button: files written one after the other into a folder, each afresh,
// until one fails. Tells what was written, what not, and which names break the written pages.
class Generation final
{
public:
    Generation(QString folder, const platform::Services& services);

    // Fills the values every page takes from the settings, checks the merchant's values, and names
    // the files that write() will write, in order.
    void begin(Placeholders& values, QStringList fileNames);
    // Writes the next file named to begin(); false once the generation has stopped.
    bool write(const PageTemplate& page, const Placeholders& values);
    GenerationReport finish();

private:
    void stop(const QString& why);

    const platform::Services& m_services;
    GenerationReport m_report;
    NameChecks m_checks;
    QStringList m_pending;
    bool m_stopped = false;
    // The files written so far, by identity: one named again (another spelling of the same file
    // included) gets the new page after the one it holds.
    std::vector<std::pair<quint64, quint64>> m_writtenFiles;
    QSet<QString> m_writtenPaths;
};

} // namespace kiv::sitegen
