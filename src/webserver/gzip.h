#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kiv::webserver {

// The bytes in the gzip format, as a browser's Accept-Encoding: gzip takes them (zlib's default level);
// nothing when zlib fails.
std::optional<std::string> gzipped(std::string_view bytes);

} // namespace kiv::webserver
