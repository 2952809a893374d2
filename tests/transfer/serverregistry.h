#pragma once

#include "registry/registrylayout.h"

// A server folder's market registry whose administrator is Boss with the password "secret", stored
// through the scrambler with the default key: what the export check is tried against.
inline const QString& kRegistry = kiv::registry::layout::kRegistryFile;
inline constexpr const char* kServerRegistry = "[markets]\r\n1=Toys\r\n[name]\r\nadmin=Boss\r\nadminp=lz|mzk\r\n";
