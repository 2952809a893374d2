#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// Server.HTMLEncode: "<", ">", "&" and '"' as entities, every character from 0x80 up as &#n; (its
// Unicode number, which every browser reads as that character).
QString htmlEncode(QStringView text);

// Server.URLEncode: letters and digits as they are, a space as "+", every other byte of the text in the
// code page as %XX. A character the code page cannot hold is sent as "?" (%3F), as the code page
// conversion of a Windows server does.
QString urlEncode(QStringView text, const platform::CodePage& codePage);

// Appends the bytes with spaces, controls and bytes beyond ASCII as %XX, so that a header value or a
// log line stays one line of printable ASCII.
void appendPrintable(QByteArray& out, QByteArrayView bytes);

// The text in the code page, each character it cannot hold written as "?".
QByteArray encodeLossy(QStringView text, const platform::CodePage& codePage);

// An HTTP cookie date in GMT ("Wed, 31-Dec-2025 08:00:00 GMT") for a Date value (days since
// 30 December 1899, local time).
QByteArray cookieDate(double oleDays);

} // namespace kiv::asp
