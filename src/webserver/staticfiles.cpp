#include "staticfiles.h"

#include "gzip.h"
#include "httpdate.h"

#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kiv::webserver {

namespace {

std::int64_t modifiedNanoseconds(const struct stat& status)
{
    return static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
}

std::int64_t changedNanoseconds(const struct stat& status)
{
    return static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1'000'000'000 + status.st_ctim.tv_nsec;
}

bool isVersion(const FileVersion& version, const struct stat& status)
{
    return version.size == static_cast<std::uint64_t>(status.st_size)
        && version.modifiedNanoseconds == modifiedNanoseconds(status)
        && version.changedNanoseconds == changedNanoseconds(status)
        && version.inode == static_cast<std::uint64_t>(status.st_ino)
        && version.device == static_cast<std::uint64_t>(status.st_dev);
}

// Reads size bytes from the start; nothing when the file held fewer (it is being written).
std::optional<std::string> readWhole(int descriptor, std::size_t size)
{
    std::string bytes(size, '\0');
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(descriptor, bytes.data() + done, size - done, static_cast<off_t>(done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return std::nullopt;
        done += static_cast<std::size_t>(got);
    }
    return bytes;
}

class Descriptor final
{
public:
    explicit Descriptor(const QString& file)
        : m_descriptor(::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC))
    {
    }
    ~Descriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_descriptor; }

private:
    int m_descriptor;
};

FileVersion fileVersion(const struct stat& status)
{
    FileVersion version;
    version.size = static_cast<std::uint64_t>(status.st_size);
    version.modifiedNanoseconds = modifiedNanoseconds(status);
    version.changedNanoseconds = changedNanoseconds(status);
    version.device = static_cast<std::uint64_t>(status.st_dev);
    version.inode = static_cast<std::uint64_t>(status.st_ino);
    const QByteArray tag = '"' + QByteArray::number(version.size, 16) + '-'
        + QByteArray::number(static_cast<qulonglong>(version.modifiedNanoseconds), 16) + '-'
        + QByteArray::number(static_cast<qulonglong>(version.changedNanoseconds), 16);
    version.etag = tag + '"';
    version.gzipEtag = tag + "-gz\"";
    version.lastModified = httpDate(std::chrono::system_clock::time_point(std::chrono::seconds(status.st_mtim.tv_sec)));
    return version;
}

} // namespace

std::int64_t FileVersion::modifiedSeconds() const
{
    return modifiedNanoseconds / 1'000'000'000;
}

std::size_t FileVersion::memory() const
{
    return (bytes ? bytes->size() : 0) + (gzipped ? gzipped->size() : 0);
}

bool isVersionOf(const FileVersion& version, int descriptor)
{
    struct stat status
    {
    };
    return ::fstat(descriptor, &status) == 0 && isVersion(version, status);
}

std::optional<FileVersion> openedVersion(int descriptor)
{
    struct stat status
    {
    };
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return fileVersion(status);
}

StaticFiles::StaticFiles(Limits limits)
    : m_limits(limits)
{
}

std::shared_ptr<const FileVersion> StaticFiles::current(const QString& file, bool compressible)
{
    struct stat status
    {
    };
    if (::stat(QFile::encodeName(file).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    Shard& shard = m_shards[qHash(file) % kShards];
    {
        const std::lock_guard lock(shard.mutex);
        const auto found = shard.entries.find(file);
        if (found != shard.entries.end() && isVersion(*found->version, status)) {
            found->lastUsed = ++shard.clock;
            return found->version;
        }
    }
    auto version = load(file, compressible);
    if (version && version->memory() > 0)
        keep(shard, file, version);
    return version;
}

std::shared_ptr<const FileVersion> StaticFiles::load(const QString& file, bool compressible) const
{
    const Descriptor descriptor(file);
    struct stat status
    {
    };
    if (descriptor.get() < 0 || ::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return nullptr;
    auto version = std::make_shared<FileVersion>(fileVersion(status));
    const std::size_t size = version->size;
    const bool compress = compressible && size >= m_limits.smallestCompressed && size <= m_limits.largestCompressed;
    if (size > m_limits.largestKept && !compress)
        return version;
    std::optional<std::string> bytes = readWhole(descriptor.get(), size);
    // A file written meanwhile is read again on its next request; this one goes out from the file itself.
    if (!bytes || !isVersionOf(*version, descriptor.get()))
        return version;
    if (compress) {
        std::optional<std::string> packed = gzipped(*bytes);
        if (packed && packed->size() < size)
            version->gzipped = std::make_shared<const std::string>(std::move(*packed));
    }
    if (size <= m_limits.largestKept)
        version->bytes = std::make_shared<const std::string>(std::move(*bytes));
    return version;
}

void StaticFiles::keep(Shard& shard, const QString& file, const std::shared_ptr<const FileVersion>& version)
{
    const std::size_t share = m_limits.budgetBytes / kShards;
    const std::size_t memory = version->memory();
    if (memory > share)
        return;
    const std::lock_guard lock(shard.mutex);
    Slot& slot = shard.entries[file];
    if (slot.version)
        shard.memory -= slot.version->memory();
    slot = Slot {.version = version, .lastUsed = ++shard.clock};
    shard.memory += memory;
    while (shard.memory > share) {
        auto oldest = shard.entries.begin();
        for (auto each = shard.entries.begin(); each != shard.entries.end(); ++each) {
            if (each->lastUsed < oldest->lastUsed)
                oldest = each;
        }
        shard.memory -= oldest->version->memory();
        shard.entries.erase(oldest);
    }
}

std::size_t StaticFiles::memory()
{
    std::size_t total = 0;
    for (Shard& shard : m_shards) {
        const std::lock_guard lock(shard.mutex);
        total += shard.memory;
    }
    return total;
}

} // namespace kiv::webserver
