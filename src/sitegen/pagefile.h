#pragma once

#include "pagewriter.h"

namespace kiv::sitegen {

// The path of a page: folder, the native separator and the file name, joined as they are (a root
// folder gives a doubled separator, which still names the file in the root). Fails for an empty
// folder, which would put the page in the root, and for an empty file name.
Result<QString> pagePath(const QString& folder, const QString& fileName);

enum class WriteMode
{
    Replace, // the file holds this page alone afterwards
    Extend, // the page goes after what the file holds
};

// Writes a page into the file at path. The bytes go to a temporary file beside it, which replaces
// the file only once the page is complete: a page that fails leaves the file as it was.
Status writePageFile(const QString& path, WriteMode mode, const PageTemplate& page, const Placeholders& values,
                     const PageEnvironment& environment);

} // namespace kiv::sitegen
