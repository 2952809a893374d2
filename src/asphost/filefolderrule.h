#pragma once

#include "members.h"
#include "platform/codepage.h"
#include "vbscript/engine.h"

#include <QIODevice>
#include <QString>

namespace kiv::asp {

// Where the components a page makes that touch files (Scripting.FileSystemObject, ADODB.Stream) may go: the
// site folder can be read but never written, the data folder read and written, and nothing else reached. A
// path is resolved through its links before it is judged, so a link in either folder that points elsewhere
// leads nowhere, and the component then uses the resolved path, not the one the page gave. The Windows
// directory (the shops' registry and order files) is never reached, even when it lies inside one of the two.
class FolderRule final
{
public:
    enum class Access
    {
        Read,
        Write
    };

    FolderRule(QString siteFolder, QString dataFolder, QString windowsFolder);

    // A page's path as an absolute file path: backslashes are separators as on Windows, "." and ".." are
    // taken away, and a relative path is taken from the data folder (the components' current folder).
    QString absolute(const QString& path) const;
    // The path resolved through its links, or "Permission denied" when the rule keeps the page from it or it
    // names something that is neither a file nor a folder (a pipe or a device would hold the page's worker).
    // The data folder is made if it is missing.
    Result<QString> resolve(const QString& path, Access access) const;

    const QString& dataFolder() const { return m_dataFolder; }

private:
    QString m_siteFolder;
    QString m_dataFolder;
    QString m_windowsFolder;
};

// What every component that touches files is made with: the rule, and the code page its "ASCII" text files
// are in (the system's ANSI code page, whatever code page the page itself is in). Shared, as a component
// may be kept in the Session or the Application beyond the page that made it.
struct FileContext
{
    std::shared_ptr<const FolderRule> rule;
    platform::CodePage ansi;
    // The most bytes a component reads from a file at once, as much as the page may hold in one string.
    qint64 largestRead = vbscript::RunLimits {}.memoryBytes;

    // The whole of an open file, or "Out of memory" when it is larger than a component may read.
    Result<QByteArray> readWhole(QIODevice& file) const;
};

// "Permission denied": the rule keeps the page from the path.
std::unexpected<vbscript::ScriptError> permissionDenied();

} // namespace kiv::asp
