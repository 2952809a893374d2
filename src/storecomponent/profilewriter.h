#pragma once

#include "platform/filelock.h"
#include "platform/profilereader.h"
#include "profiledocument.h"
#include "writetimings.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>

namespace kiv::store {

// The one way the store component changes a file. It takes an inter-process lock beside the file,
// reads the file afresh, lets the change work on it and replaces the file atomically, so two writers
// never lose each other's change and an interrupted write leaves the old file or the new one.
// Writers of one process queue for a file on a mutex before its lock, and each wakes as soon as the
// one before lets go; the lock file keeps out other processes. The process keeps each file's
// document between changes and, while the file still holds the bytes last read or written here,
// changes that document in place and serialises only the sections changed (ProfileDocument); a file
// written by anyone else since is read and parsed afresh.
// A symbolic link where the file should be is refused: the file is never read or written through it.
class ProfileWriter final
{
public:
    using Change = std::function<Status(ProfileDocument&)>;
    static constexpr int kLockWaitMs = 10'000;

private:
    struct FileState;
    static std::shared_ptr<FileState> stateOf(const QString& path);

public:
    // A file held under the writer's lock. Its document is read at the first document() only, so a
    // holder that finds nothing to change costs no parse; commit() writes it when it was changed.
    class Held final
    {
    public:
        Held(const ProfileWriter& writer, const QString& path);
        // A document changed and not written is not kept: the next holder reads the file afresh.
        ~Held();
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        Result<ProfileDocument*> document();
        const QString& path() const { return m_path; }
        // How many changes the document has taken that are not written (none before it is read).
        quint64 unwritten() const { return m_document ? m_document->changes() - m_cleanAt : 0; }
        // Lets go of the document with its changes: the next document() reads the file afresh.
        void discard();

    private:
        friend class ProfileWriter;
        QString m_path;
        // Let go of in the reverse order: the lock file, the count of the time held, the mutex.
        std::shared_ptr<FileState> m_state;
        std::unique_lock<std::timed_mutex> m_inProcess;
        std::optional<WriteTimings::Measure> m_heldFor;
        platform::FileLock m_lock;
        const ProfileWriter& m_writer;
        // The file's document, kept in the file's state between holders, and what the file held when
        // it was handed out; changes() of the document as it was then or as last written.
        ProfileDocument* m_document = nullptr;
        QByteArray m_before;
        quint64 m_cleanAt = 0;
    };

    // lockWaitMs: how long a writer waits for another one before it gives up. reader, when given, is
    // handed each document written, under the identity of the file written.
    explicit ProfileWriter(platform::CodePage codePage, int lockWaitMs = kLockWaitMs,
                           const platform::ProfileReader* reader = nullptr);

    // A change that fails writes nothing; its sentence is the answer. A change that leaves the
    // document as it was does not touch the file.
    Status update(const QString& path, const Change& change) const;

    // Takes the file's lock (and keeps it until the Held is gone), or says why not.
    Result<std::unique_ptr<Held>> hold(const QString& path) const;
    // Writes the held document if it was read and changed; the lock stays held.
    Status commit(Held& held) const;

    // The answer to a writer whose turn did not come in time.
    static std::unexpected<Error> busy(const QString& path);
    // Why path cannot be one of the store's files: a symbolic link stands there. Empty otherwise.
    static QString linkProblem(const QString& path);

private:
    platform::CodePage m_codePage;
    int m_lockWaitMs;
    const platform::ProfileReader* m_reader;
};

} // namespace kiv::store
