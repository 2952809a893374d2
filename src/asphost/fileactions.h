#pragma once

#include "filefolderrule.h"

namespace kiv::asp {

// What the FileSystemObject, File and Folder do to files, each through the rule: every source resolved
// for reading (for writing when it goes away), every destination for writing. The last part of a source
// may hold the wildcards * and ?; a destination that ends in a separator is a folder to copy or move into.
// Errors are the scripting run-time's: 53 "File not found", 76 "Path not found", 58 "File already exists",
// 70 "Permission denied".
namespace fileactions {

vbscript::Status copyFiles(const FileContext& context, const QString& source, const QString& destination,
                           bool overwrite);
vbscript::Status copyFolders(const FileContext& context, const QString& source, const QString& destination,
                             bool overwrite);
vbscript::Status moveFiles(const FileContext& context, const QString& source, const QString& destination);
vbscript::Status moveFolders(const FileContext& context, const QString& source, const QString& destination);
// A read-only file or folder is deleted only with force.
vbscript::Status deleteFiles(const FileContext& context, const QString& pattern, bool force);
vbscript::Status deleteFolders(const FileContext& context, const QString& pattern, bool force);
// The folder made; "File already exists" when it is there, "Path not found" when its parent is not.
Result<QString> createFolder(const FileContext& context, const QString& path);
// A file or folder renamed within its folder ("File already exists" when the name is taken).
Result<QString> rename(const FileContext& context, const QString& resolvedPath, const QString& newName);

} // namespace fileactions

} // namespace kiv::asp
