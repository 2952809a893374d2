#pragma once

#include "value.h"

#include <QByteArray>

// Strings of bytes: what ChrB, MidB, LeftB, RightB make and LenB, AscB and InStrB read. A string's bytes
// are its UTF-16 units', low byte first; a string of an odd number of bytes keeps the last one alone in
// its final unit (Value::oddByte). A Byte array (a stream's Read, a request's binary body) reads as its
// bytes too.
namespace kiv::vbscript {

// The bytes of a string, two to a unit.
QByteArray stringBytes(QStringView units, bool oddByte);
// The bytes of a Byte array, or of the value as text.
Result<QByteArray> valueBytes(const Value& value);
// The string holding exactly these bytes.
Value byteString(QByteArrayView bytes);
// x & y: the units joined, or the bytes joined when either side is a string of an odd number of bytes,
// so ChrB(65) & ChrB(66) is the one unit U+4241.
Value joinedStrings(const QString& x, bool xOdd, const QString& y, bool yOdd);

} // namespace kiv::vbscript
