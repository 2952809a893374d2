#pragma once

#include "codepage.h"
#include "filesnapshot.h"
#include "profiledata.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace kiv::platform {

// The profile read with the Windows semantics (PROFILE.md). A parsed file is kept by its identity,
// which is checked at every read: an unchanged file is parsed once, a changed one is read afresh.
class ProfileReader final
{
public:
    using Snapshot = std::shared_ptr<const ProfileData>;

    // windowsDirectory gives the folder in which a file name without a folder is looked up.
    ProfileReader(CodePage codePage, std::function<QString()> windowsDirectory);

    // The value of key in section of file; the empty text when anything is missing.
    QString read(QStringView section, QStringView key, const QString& file) const;

    // One version of the whole file, for reading a numbered list without mixing two versions.
    // A missing or oversized file gives an empty snapshot, never null; with Links::Refuse, so does a
    // symbolic link (the store component reads nothing through a planted link). A file that is there
    // and cannot be read (refused by the system, a folder in its place) is an error of kind Unreadable
    // with the system's sentence.
    Result<Snapshot> load(const QString& file, Links links = Links::Follow) const;
    // The same, with an unreadable file read as empty, for a reader that has nowhere to tell it.
    Snapshot snapshot(const QString& file, Links links = Links::Follow) const;

    // Takes data as what the file holds while its identity is this one: a process that has just
    // written the file hands over the model it wrote, so its next read parses nothing.
    void adopt(const QString& file, const FileIdentity& identity, Snapshot data) const;

    // How often a read parsed its file, and how often it found the file's version in the cache.
    struct Statistics
    {
        qint64 parses = 0;
        qint64 hits = 0;
    };
    Statistics statistics() const;

    // The path a profile file name stands for: a name without a folder lies in the Windows directory.
    QString resolve(const QString& file) const;

    const CodePage& codePage() const { return m_codePage; }

    // A profile file is a small text file; anything larger is not one and reads as empty.
    static constexpr qint64 kMaxFileSize = qint64(16) * 1024 * 1024;

private:
    struct Entry
    {
        FileIdentity identity;
        Snapshot data;
    };

    CodePage m_codePage;
    std::function<QString()> m_windowsDirectory;
    Snapshot m_empty;
    mutable std::mutex m_mutex;
    mutable QHash<QString, Entry> m_cache;
    mutable Statistics m_statistics;

    void store(const QString& path, const FileIdentity& identity, Snapshot data) const;
};

} // namespace kiv::platform
