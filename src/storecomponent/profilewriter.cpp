#include "profilewriter.h"

#include "perfile.h"
#include "platform/fileoperations.h"
#include "platform/filesnapshot.h"
#include "platform/profilereader.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QThread>
#include <cstring>

namespace kiv::store {

namespace {

// A writer of another process is waited for by polling, since a lock file cannot be waited on with
// a time limit: briefly at first, with a little jitter so that waiting writers do not collide.
platform::FileLock::Attempt lockWithin(platform::FileLock& lock, const QDeadlineTimer& deadline)
{
    int pauseUs = 200;
    for (;;) {
        const auto attempt = lock.tryLock();
        if (attempt != platform::FileLock::Attempt::Busy || deadline.hasExpired())
            return attempt;
        QThread::usleep(std::uint64_t(pauseUs) + std::uint64_t(QRandomGenerator::global()->bounded(pauseUs)));
        pauseUs = std::min(pauseUs * 2, 20'000);
    }
}

// A document kept from change to change keeps every text a change made, even those replaced since;
// beyond this many it is parsed afresh from the bytes it wrote.
constexpr qsizetype kMaxKeptTexts = 16'384;

// Whether the file at path holds exactly bytes (no file: bytes is empty), read in pieces and compared
// as read, so that nothing of the file's size is held in memory.
bool fileHolds(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return bytes.isEmpty() && !QFileInfo::exists(path);
    if (file.size() != bytes.size())
        return false;
    char piece[64 * 1024];
    qsizetype at = 0;
    for (;;) {
        const qint64 got = file.read(piece, sizeof piece);
        if (got < 0 || at + got > bytes.size())
            return false;
        if (got == 0)
            return at == bytes.size();
        if (std::memcmp(piece, bytes.constData() + at, std::size_t(got)) != 0)
            return false;
        at += got;
    }
}

} // namespace

// What this process knows of one file it writes, kept as long as the process runs (a shop has a
// registry and a file a market): the mutex its writers queue on, and, guarded by it, the document of
// the file with the bytes the file held when it was last read or written here. A change that finds
// the file holding exactly those bytes, as it does unless another process wrote it since, changes
// that document in place instead of parsing, and writes only what it changed afresh.
//
// The reader is handed a model of each version written, which it shares with its readers and never
// changes. Two are kept here: the one handed over at the last write, and the one before it with the
// changes of the last write. Once the reader has let go of the older one, the next write brings it
// up to date with those changes and its own and hands it over, instead of copying the document.
struct ProfileWriter::FileState
{
    std::timed_mutex mutex;
    std::optional<ProfileDocument> document;
    QByteArray bytes;
    std::shared_ptr<platform::ProfileData> lent;
    std::shared_ptr<platform::ProfileData> older;
    std::vector<ProfileDocument::Edit> sinceOlder; // the changes that make older what lent is

    void forgetModels()
    {
        lent.reset();
        older.reset();
        sinceOlder.clear();
    }
};

std::shared_ptr<ProfileWriter::FileState> ProfileWriter::stateOf(const QString& path)
{
    return perFile<FileState>(path);
}

ProfileWriter::ProfileWriter(platform::CodePage codePage, int lockWaitMs, const platform::ProfileReader* reader)
    : m_codePage(std::move(codePage))
    , m_lockWaitMs(lockWaitMs)
    , m_reader(reader)
{
}

std::unexpected<Error> ProfileWriter::busy(const QString& path)
{
    return fail(QStringLiteral("“%1” is being changed by someone else; nothing was written. Try again.")
                    .arg(QFileInfo(path).fileName()),
                ErrorKind::Busy);
}

QString ProfileWriter::linkProblem(const QString& path)
{
    if (!platform::isSymbolicLink(path))
        return {};
    // The answer may go to a shop page: it names the file, never where the link points.
    return QStringLiteral("“%1” is a link to another place, not one of the shop's files; nothing was written.")
        .arg(QFileInfo(path).fileName());
}

ProfileWriter::Held::Held(const ProfileWriter& writer, const QString& path)
    : m_path(path)
    , m_lock(path + u".lock")
    , m_writer(writer)
{
}

ProfileWriter::Held::~Held()
{
    if (unwritten() > 0)
        discard();
}

void ProfileWriter::Held::discard()
{
    if (!m_document)
        return;
    m_state->document.reset();
    m_state->forgetModels();
    m_document = nullptr;
    m_before.clear();
}

Result<std::unique_ptr<ProfileWriter::Held>> ProfileWriter::hold(const QString& path) const
{
    auto held = std::make_unique<Held>(*this, path);
    const QString name = QFileInfo(path).fileName();
    {
        const WriteTimings::Measure waiting(WriteTimings::Phase::Lock);
        const QDeadlineTimer deadline(m_lockWaitMs);
        held->m_state = stateOf(path);
        held->m_inProcess = std::unique_lock(held->m_state->mutex, std::defer_lock);
        const auto attempt = held->m_inProcess.try_lock_for(std::chrono::milliseconds(deadline.remainingTime()))
            ? lockWithin(held->m_lock, deadline)
            : platform::FileLock::Attempt::Busy;
        if (attempt == platform::FileLock::Attempt::Failed)
            return fail(QStringLiteral("“%1” could not be locked for a change; nothing was written.").arg(name),
                        ErrorKind::Busy);
        if (attempt == platform::FileLock::Attempt::Busy)
            return busy(path);
    }
    held->m_heldFor.emplace(WriteTimings::Phase::Held);
    return held;
}

Result<ProfileDocument*> ProfileWriter::Held::document()
{
    if (m_document)
        return m_document;
    const WriteTimings::Measure reading(WriteTimings::Phase::Read);
    const QString name = QFileInfo(m_path).fileName();
    if (const QString problem = linkProblem(m_path); !problem.isEmpty())
        return fail(problem);
    FileState& state = *m_state;
    const bool kept = state.document && state.document->keptTexts() <= kMaxKeptTexts
        && state.document->data().codePage().name() == m_writer.m_codePage.name();
    if (!kept || !fileHolds(m_path, state.bytes)) {
        state.document.reset();
        state.forgetModels();
        QByteArray bytes;
        if (QFileInfo(m_path).isFile()) {
            auto read = platform::readFileSnapshot(m_path, platform::ProfileReader::kMaxFileSize);
            if (!read)
                return fail(QStringLiteral("“%1” could not be read; nothing was written.").arg(name),
                            ErrorKind::Unreadable);
            bytes = std::move(read->bytes);
        } else if (QFileInfo::exists(m_path)) {
            return fail(QStringLiteral("“%1” is not a file; nothing was written.").arg(name), ErrorKind::NotWritten);
        }
        state.document = ProfileDocument::parse(bytes, m_writer.m_codePage);
        state.bytes = std::move(bytes);
    }
    m_document = &*state.document;
    m_before = state.bytes;
    m_cleanAt = m_document->changes();
    return m_document;
}

Status ProfileWriter::update(const QString& path, const Change& change) const
{
    auto held = hold(path);
    if (!held)
        return std::unexpected(held.error());
    auto document = (*held)->document();
    if (!document)
        return std::unexpected(document.error());
    {
        const WriteTimings::Measure changing(WriteTimings::Phase::Change);
        if (auto changed = change(**document); !changed)
            return changed;
    }
    return commit(**held);
}

Status ProfileWriter::commit(Held& held) const
{
    if (!held.m_document)
        return {};
    const QString& path = held.m_path;
    const QString name = QFileInfo(path).fileName();
    WriteTimings::Measure writing(WriteTimings::Phase::Write);
    ProfileDocument& document = *held.m_document;
    auto after = document.serializeChanges();
    if (!after)
        return std::unexpected(after.error());
    // Unchanged, or still empty where there was no file: nothing to write.
    if (after->same || after->bytes == held.m_before) {
        held.m_state->bytes = held.m_before;
        held.m_cleanAt = document.changes();
        return {};
    }
    // From here the document holds what the file does not: it is let go of unless it is written.
    held.m_state->bytes.clear();
    const auto unwritten = [&held](std::unexpected<Error> error) {
        held.discard();
        return error;
    };
    if (after->bytes.size() > platform::ProfileReader::kMaxFileSize)
        return unwritten(fail(QStringLiteral("“%1” would grow too large to be read; nothing was written.").arg(name),
                              ErrorKind::LimitReached));
    // Looked at again just before the replace, which would follow a link to the file it names.
    if (const QString problem = linkProblem(path); !problem.isEmpty())
        return unwritten(fail(problem));

    // A new file holds orders and card numbers or the administrator's password: for its owner only.
    // A file that exists keeps the permissions it has. The file holds what nothing else does, so the
    // write waits for the disk, the folder's entry included. A copy that a writer killed before its
    // rename left beside the file is removed here, under the lock.
    Result<platform::FileIdentity> written;
    {
        // Handing the bytes to the system counts as Write, the rest of the replace as Disk.
        WriteTimings::Measure replacing(WriteTimings::Phase::Disk);
        std::chrono::nanoseconds handing {};
        written = platform::replaceFile(
            path,
            [&](QIODevice& out) -> Status {
                const auto from = replacing.elapsed();
                const bool whole = out.write(after->bytes) == after->bytes.size();
                handing += replacing.elapsed() - from;
                if (!whole)
                    return fail(out.errorString());
                return {};
            },
            platform::Durability::WaitForDisk, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        replacing.leaveOut(handing);
        writing.leaveOut(replacing.elapsed() - handing);
    }
    // The answer may go to a shop page: it names the file, never the folder it lies in.
    if (!written)
        return unwritten(
            fail(QStringLiteral("“%1” could not be written. It was left as it was.").arg(name), ErrorKind::NotWritten));
    WriteTimings::countWrite();
    FileState& state = *held.m_state;
    // The next read of this process takes the document as written instead of parsing the file again.
    std::vector<ProfileDocument::Edit> edits = document.takeEdits();
    std::shared_ptr<platform::ProfileData> model;
    if (state.older && state.older.use_count() == 1 && state.older->keptTexts() <= kMaxKeptTexts) {
        model = std::move(state.older);
        ProfileDocument::replay(*model, state.sinceOlder);
        ProfileDocument::replay(*model, edits);
    } else {
        model = std::make_shared<platform::ProfileData>(document.data().copy());
    }
    if (m_reader)
        m_reader->adopt(path, *written, model);
    state.older = std::exchange(state.lent, std::move(model));
    state.sinceOlder = std::move(edits);
    state.bytes = after->bytes;
    held.m_before = after->bytes;
    // A document changed many times holds many texts no line points to any more: made afresh.
    if (document.keptTexts() > kMaxKeptTexts) {
        document = ProfileDocument::parse(after->bytes, m_codePage);
        state.forgetModels();
    }
    held.m_cleanAt = document.changes();
    return {};
}

} // namespace kiv::store
