#pragma once

#include "result.h"

#include <QString>

namespace kiv::platform {

// The file operations of the Windows interfaces, each on exactly the one named file.

// Copies source over destination. The bytes go to a temporary file beside the destination, which is
// then renamed over it, so a failed or interrupted copy never leaves a half-written destination.
Status copyReplacing(const QString& source, const QString& destination);

// Renames a file; fails when newName exists already.
Status renameNoReplace(const QString& oldName, const QString& newName);

// Deletes exactly the file of that name (never a folder, never a pattern).
Status deleteFile(const QString& path);

// Creates one folder; fails when it exists already or cannot be made.
Status createFolder(const QString& path);

} // namespace kiv::platform
