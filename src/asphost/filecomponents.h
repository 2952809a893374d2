#pragma once

#include "filefolderrule.h"

namespace kiv::asp {

// The components that touch files, by ProgID (matched without case): "Scripting.FileSystemObject" and
// "ADODB.Stream", each made with the run's file context; null for any other ProgID.
std::shared_ptr<vbscript::Object> createFileComponent(const QString& progId, const FileContext& context);

} // namespace kiv::asp
