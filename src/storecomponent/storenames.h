#pragma once

#include <QString>

namespace kiv::store {

// Why a text from outside may not be stored at all, or the empty text: a line break or NUL would
// split a line of the file. what names the text in the answer ("address"), never its value.
QString lineBreakProblem(QStringView text, QStringView what);

// Why a basket name cannot name a section of the order file and an entry of the basket list.
QString basketNameProblem(QStringView name);

// Why a text cannot name a market: its order file in the Windows directory and its section.
QString marketProblem(QStringView name);

// Why "newmarket:" refuses a name, or the empty text. Besides what any market name must keep (a
// file name in the Windows directory, a section name), a new market's name must stay a file name on
// a Windows server too, keep its commands and pages whole, and not collide with the registry's own
// sections and keys or with the lock files.
QString newMarketNameProblem(QStringView name);

} // namespace kiv::store
