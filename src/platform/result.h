#pragma once

#include <QString>
#include <expected>

namespace kiv {

// A failure told in a sentence a merchant can read: what failed and what was left as it was.
struct Error
{
    QString message;
};

template<typename T> using Result = std::expected<T, Error>;

using Status = std::expected<void, Error>;

inline std::unexpected<Error> fail(QString message)
{
    return std::unexpected<Error>(Error {std::move(message)});
}

} // namespace kiv
