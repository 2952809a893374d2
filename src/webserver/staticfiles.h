#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kiv::webserver {

// One version of a static file: what identifies it (size, modification time, the file itself), its
// validators, and for a small file its bytes, for a text file its gzip form, both read once per version.
struct FileVersion
{
    std::uint64_t size = 0;
    std::int64_t modifiedNanoseconds = 0; // since the epoch
    // When the file's status last changed: every write moves it, and unlike the modification time no
    // program can set it back, so a file rewritten with its old size and time is still another version.
    std::int64_t changedNanoseconds = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    QByteArray etag; // "\"SIZE-MTIME-CTIME\"" in hexadecimal; the gzip form's ends in "-gz" before the quote
    QByteArray gzipEtag;
    QByteArray lastModified; // as an HTTP date

    std::shared_ptr<const std::string> bytes; // null for a large file, which is read as it is sent
    std::shared_ptr<const std::string> gzipped; // null unless compressible and smaller compressed

    std::int64_t modifiedSeconds() const;
    // The bytes kept in memory for it.
    std::size_t memory() const;
};

// Whether an open file is still that version.
bool isVersionOf(const FileVersion& version, int descriptor);
// The validators of an open file as it is now (no bytes); nothing when it is no regular file.
std::optional<FileVersion> openedVersion(int descriptor);

// The versions of the site's static files, looked up by the file's absolute path and checked against the
// file on every request (one stat), so a changed file is read again at once. Memory is bounded: the table
// is split in shards, each keeping its own share of the budget, and a shard over its share drops the
// versions used longest ago. Safe to call from several threads.
class StaticFiles final
{
public:
    struct Limits
    {
        std::size_t budgetBytes = std::size_t(64) * 1024 * 1024; // all shards together
        std::size_t largestKept = std::size_t(256) * 1024; // a file above it is read as it is sent
        std::size_t largestCompressed = std::size_t(1024) * 1024; // a text file above it is sent as it is
        std::size_t smallestCompressed = 128; // below it gzip gains nothing worth a header
    };
    StaticFiles() = default;
    explicit StaticFiles(Limits limits);

    // The version on disk now; null when the file cannot be read. compressible: a text file, kept in its
    // gzip form too when that is smaller.
    std::shared_ptr<const FileVersion> current(const QString& file, bool compressible);

    // The bytes kept in all shards, for tests of the bound.
    std::size_t memory();

private:
    struct Slot
    {
        std::shared_ptr<const FileVersion> version;
        std::uint64_t lastUsed = 0;
    };
    struct Shard
    {
        std::mutex mutex;
        QHash<QString, Slot> entries;
        std::size_t memory = 0;
        std::uint64_t clock = 0;
    };
    static constexpr std::size_t kShards = 16;

    std::shared_ptr<const FileVersion> load(const QString& file, bool compressible) const;
    void keep(Shard& shard, const QString& file, const std::shared_ptr<const FileVersion>& version);

    Limits m_limits;
    std::array<Shard, kShards> m_shards;
};

} // namespace kiv::webserver
