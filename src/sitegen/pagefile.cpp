#include "pagefile.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kiv::sitegen {

namespace {

Status copyInto(QIODevice& out, const QString& path)
{
    QFile in(path);
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("It could not be read: %1.").arg(in.errorString()));
    char buffer[16 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return fail(QStringLiteral("It could not be read: %1.").arg(in.errorString()));
        if (got == 0)
            return {};
        if (out.write(buffer, got) != got)
            return fail(QStringLiteral("Writing failed: %1.").arg(out.errorString()));
    }
}

} // namespace

Result<QString> pagePath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return fail(QStringLiteral("No destination folder was chosen."));
    if (fileName.isEmpty())
        return fail(QStringLiteral("The page has no file name."));
    return platform::joinPath(folder, fileName);
}

Status writePageFile(const QString& path, WriteMode mode, const PageTemplate& page, const Placeholders& values,
                     const PageEnvironment& environment)
{
    if (QFileInfo(path).isDir())
        return fail(QStringLiteral("“%1” is a folder, not a page.").arg(path));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("“%1” could not be opened for writing: %2.").arg(path, file.errorString()));
    Status written = mode == WriteMode::Extend ? copyInto(file, path) : Status {};
    if (written)
        written = writePage(file, page, values, environment);
    if (!written) {
        file.cancelWriting();
        return written;
    }
    if (!file.commit())
        return fail(QStringLiteral("“%1” could not be replaced: %2.").arg(path, file.errorString()));
    return {};
}

} // namespace kiv::sitegen
