#include "profilereader.h"

#include "filesnapshot.h"
#include "paths.h"

namespace kiv::platform {

namespace {

constexpr qsizetype kMaxCachedFiles = 64;

} // namespace

ProfileReader::ProfileReader(CodePage codePage, std::function<QString()> windowsDirectory)
    : m_codePage(std::move(codePage))
    , m_windowsDirectory(std::move(windowsDirectory))
    , m_empty(std::make_shared<const ProfileData>())
{
    // Every reader of a missing file shares this model: its lookups must not build an index lazily.
    m_empty->buildIndexes();
}

QString ProfileReader::resolve(const QString& file) const
{
    return isBareFileName(file) ? joinPath(m_windowsDirectory(), file) : file;
}

QString ProfileReader::read(QStringView section, QStringView key, const QString& file) const
{
    return snapshot(file)->value(section, key);
}

ProfileReader::Snapshot ProfileReader::snapshot(const QString& file, Links links) const
{
    return load(file, links).value_or(m_empty);
}

Result<ProfileReader::Snapshot> ProfileReader::load(const QString& file, Links links) const
{
    if (file.isEmpty())
        return m_empty;
    const QString path = resolve(file);
    const auto identity = identityOf(path, links);
    {
        std::lock_guard lock(m_mutex);
        if (identity && identity->size > kMaxFileSize) {
            m_cache.remove(path);
            return m_empty;
        }
        if (identity) {
            const auto cached = m_cache.constFind(path);
            if (cached != m_cache.constEnd() && cached->identity == *identity) {
                ++m_statistics.hits;
                return cached->data;
            }
        } else {
            m_cache.remove(path);
            // A link refused is no file, whatever it points to.
            if (links == Links::Refuse && isSymbolicLink(path))
                return m_empty;
        }
    }
    // Read and parsed without the cache's lock, so that readers of other files go on meanwhile. Two
    // readers of one changed file may both parse it; a version stored late is found stale by the
    // identity check of the next read.
    auto read = readExistingFile(path, kMaxFileSize);
    if (!read || !*read) {
        std::lock_guard lock(m_mutex);
        m_cache.remove(path);
        if (!read)
            return std::unexpected(read.error());
        return m_empty;
    }
    auto data = std::make_shared<const ProfileData>(ProfileData::parse((*read)->bytes, m_codePage));
    std::lock_guard lock(m_mutex);
    ++m_statistics.parses;
    store(path, (*read)->identity, data);
    return data;
}

void ProfileReader::store(const QString& path, const FileIdentity& identity, Snapshot data) const
{
    if (m_cache.size() >= kMaxCachedFiles && !m_cache.contains(path))
        m_cache.erase(m_cache.begin());
    m_cache.insert(path, Entry {identity, std::move(data)});
}

void ProfileReader::adopt(const QString& file, const FileIdentity& identity, Snapshot data) const
{
    if (file.isEmpty() || !data || identity.size > kMaxFileSize)
        return;
    // Lookups on a shared model must never change it.
    data->buildIndexes();
    const QString path = resolve(file);
    std::lock_guard lock(m_mutex);
    store(path, identity, std::move(data));
}

ProfileReader::Statistics ProfileReader::statistics() const
{
    std::lock_guard lock(m_mutex);
    return m_statistics;
}

} // namespace kiv::platform
