#include "pagefile.h"

#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>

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

// A page is written into a new file beside it, which is renamed over the page once complete. Unlike
// QSaveFile it does not wait for the disk: a run writes thirteen files, and a page lost to a power
// cut is written again with the next run, while a half-written one is never left.
class Replacement final
{
public:
    // A link is followed to the file it names, which is replaced; the link stays.
    explicit Replacement(const QString& path)
        : m_target(linkedFile(QFileInfo(path)))
    {
    }
    ~Replacement()
    {
        if (m_created && !m_committed)
            m_file.remove();
    }

    QIODevice& device() { return m_file; }

    Status open()
    {
        const QFileInfo target(m_target);
        const bool exists = target.exists();
        // As a file that cannot be written would be: replacing it would undo its protection.
        if (exists && !target.isWritable())
            return fail(QStringLiteral("“%1” is read-only.").arg(m_target));
        const QFileDevice::Permissions permissions = exists ? QFile::permissions(m_target)
                                                            : QFileDevice::ReadOwner | QFileDevice::WriteOwner
                | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
        for (int attempt = 0; attempt < 16; ++attempt) {
            m_file.setFileName(QStringLiteral("%1.%2.new")
                                   .arg(m_target)
                                   .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0')));
            if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly, permissions)) {
                m_created = true;
                if (exists)
                    m_file.setPermissions(permissions);
                return {};
            }
            if (m_file.error() != QFileDevice::OpenError || !QFileInfo::exists(m_file.fileName()))
                break;
        }
        return fail(QStringLiteral("“%1” could not be opened for writing: %2.").arg(m_target, m_file.errorString()));
    }

    Status commit()
    {
        m_file.close();
        if (m_file.error() != QFileDevice::NoError)
            return fail(QStringLiteral("Writing failed: %1.").arg(m_file.errorString()));
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdU16String()),
                                std::filesystem::path(m_target.toStdU16String()), error);
        if (error)
            return fail(QStringLiteral("“%1” could not be replaced: %2.")
                            .arg(m_target, QString::fromLocal8Bit(error.message())));
        m_committed = true;
        return {};
    }

private:
    static QString linkedFile(const QFileInfo& info)
    {
        if (!info.isSymLink())
            return info.filePath();
        const QString resolved = info.canonicalFilePath();
        return resolved.isEmpty() ? info.symLinkTarget() : resolved;
    }

    QString m_target;
    QFile m_file;
    bool m_created = false;
    bool m_committed = false;
};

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
    const QFileInfo info(path);
    if (info.isDir())
        return fail(QStringLiteral("“%1” is a folder, not a page.").arg(path));
    if (!QFileInfo(info.absolutePath()).isDir())
        return fail(QStringLiteral("The folder “%1” does not exist.").arg(info.absolutePath()));
    Replacement file(path);
    Status written = file.open();
    if (written && mode == WriteMode::Extend)
        written = copyInto(file.device(), path);
    if (written)
        written = writePage(file.device(), page, values, environment);
    if (written)
        written = file.commit();
    return written;
}

} // namespace kiv::sitegen
