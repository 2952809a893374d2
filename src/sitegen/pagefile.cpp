#include "pagefile.h"

#include "platform/fileoperations.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace kiv::sitegen {

namespace {

Status copyInto(QIODevice& out, const QString& path)
{
    QFile in(path);
    if (!in.exists())
        return {};
    if (!in.open(QIODevice::ReadOnly))
        return fail(
            QCoreApplication::translate("kiv::sitegen::PageFile", "It could not be read: %1.").arg(in.errorString()));
    char buffer[16 * 1024];
    for (;;) {
        const qint64 got = in.read(buffer, sizeof buffer);
        if (got < 0)
            return fail(QCoreApplication::translate("kiv::sitegen::PageFile", "It could not be read: %1.")
                            .arg(in.errorString()));
        if (got == 0)
            return {};
        if (out.write(buffer, got) != got)
            return fail(
                QCoreApplication::translate("kiv::sitegen::PageFile", "Writing failed: %1.").arg(out.errorString()));
    }
}

} // namespace

Result<QString> pagePath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return fail(QCoreApplication::translate("kiv::sitegen::PageFile", "No destination folder was chosen."));
    if (fileName.isEmpty())
        return fail(QCoreApplication::translate("kiv::sitegen::PageFile", "The page has no file name."));
    return platform::joinPath(folder, fileName);
}

Status writePageFile(const QString& path, WriteMode mode, const PageTemplate& page, const Placeholders& values,
                     const PageEnvironment& environment)
{
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QCoreApplication::translate("kiv::sitegen::PageFile", "“%1” is a folder, not a page.").arg(path));
    if (!QFileInfo(info.absolutePath()).isDir())
        return fail(QCoreApplication::translate("kiv::sitegen::PageFile", "The folder “%1” does not exist.")
                        .arg(info.absolutePath()));
    // Unlike a profile file a page does not wait for the disk: a run writes thirteen files, and a page
    // lost to a power cut is written again with the next run, while a half-written one is never left.
    const auto written = platform::replaceFile(
        path,
        [&](QIODevice& out) -> Status {
            if (mode == WriteMode::Extend) {
                if (auto copied = copyInto(out, path); !copied)
                    return copied;
            }
            return writePage(out, page, values, environment);
        },
        platform::Durability::NoWait);
    if (!written)
        return std::unexpected(written.error());
    return {};
}

} // namespace kiv::sitegen
