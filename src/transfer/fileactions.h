#pragma once

#include "platform/settings.h"
#include "report.h"

namespace kiv::transfer {

// Deletes exactly the file name in folder, never a folder or a pattern. No name (nothing selected)
// deletes nothing. A failure comes back as a notice.
Report deleteOneFile(const QString& folder, const QString& name);

// Starts the editor of the settings, detached, with the file's path as its one argument (no shell),
// so a path with spaces opens that file. A failure comes back as a notice.
Report openInEditor(const QString& folder, const QString& name, const platform::Settings& settings);

} // namespace kiv::transfer
