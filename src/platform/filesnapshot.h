#pragma once

#include "result.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <optional>

namespace kiv::platform {

// What identifies one version of a file: a file replaced or rewritten changes at least one field.
struct FileIdentity
{
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    quint64 device = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// Whether a symbolic link at a path is followed to the file it names, or taken as no file.
enum class Links
{
    Follow,
    Refuse
};

// The identity of a regular file at path, or nothing when there is no regular file there.
std::optional<FileIdentity> identityOf(const QString& path, Links links = Links::Follow);

// Whether path itself is a symbolic link (not followed); one system call, for checks on every read.
bool isSymbolicLink(const QString& path);

// The identity of the regular file open in file, or nothing when it cannot be examined.
std::optional<FileIdentity> identityOfOpen(const QFileDevice& file);

struct FileSnapshot
{
    FileIdentity identity;
    QByteArray bytes;
};

// Reads a regular file whole, with the identity of exactly what was read. Nothing when the path is
// missing, not a regular file, unreadable or larger than maxSize.
std::optional<FileSnapshot> readFileSnapshot(const QString& path, qint64 maxSize);

// The same, telling a file that is missing (nothing) from one that is there and cannot be read: a
// file the system refuses, or a folder in its place, is an error of kind Unreadable with the system's
// sentence. Anything else that is not a regular file, and a file larger than maxSize, is nothing.
Result<std::optional<FileSnapshot>> readExistingFile(const QString& path, qint64 maxSize);

// The sentence of a file that is there and cannot be read, with the system's own words for why.
Error unreadableFile(const QString& path, const QString& cause);

} // namespace kiv::platform
