#pragma once

#include <QFileInfo>
#include <QHash>
#include <QString>
#include <memory>
#include <mutex>

namespace kiv::store {

// One T for each file the process works on, under the file's absolute path: made at the first call
// and kept as long as the process runs (a shop has a registry and a file a market).
template<typename T> std::shared_ptr<T> perFile(const QString& path)
{
    static std::mutex guard;
    static QHash<QString, std::shared_ptr<T>> kept;
    const QString key = QFileInfo(path).absoluteFilePath();
    std::lock_guard lock(guard);
    auto& made = kept[key];
    if (!made)
        made = std::make_shared<T>();
    return made;
}

} // namespace kiv::store
