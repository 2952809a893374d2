#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <chrono>
#include <cstdint>
#include <optional>

namespace kiv::webserver {

// "Sun, 06 Nov 1994 08:49:37 GMT": the Date header, in English whatever the locale.
QByteArray httpDate(std::chrono::system_clock::time_point time);
// The seconds since the epoch of an HTTP date in the form httpDate() writes, which is the one a client
// sends back in If-Modified-Since; nothing for any other text.
std::optional<std::int64_t> parseHttpDate(QByteArrayView text);
// The current time as httpDate, made once a second per thread.
QByteArray currentHttpDate();
// "2024-05-01T12:00:00.123Z" for the log.
QByteArray logTimestamp(std::chrono::system_clock::time_point time);

} // namespace kiv::webserver
