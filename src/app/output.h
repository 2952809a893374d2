#pragma once

#include "command.h"
#include "platform/profilereader.h"
#include "tablines.h"

#include <QJsonObject>
#include <QStringList>

namespace kiv::platform {
class Services;
}

namespace kiv::app {

// The exit code of a command that ran and was refused or failed.
inline constexpr int kRefused = 1;

// How a command prints its data: tab-separated lines (the default), one JSON document, or CSV records.
enum class Format
{
    Tabs,
    Json,
    Csv,
};

inline constexpr Option kFormatOption {u"format", u"tsv|json|csv",
                                       u"tsv: tab-separated lines (default); json; csv: RFC 4180 records"};

// The format asked for; an error for a word that names none.
Result<Format> formatOf(const CliArguments& arguments);

// How TabLines writes the lines of a format other than json.
inline TabLines::Style linesStyleOf(Format format)
{
    return format == Format::Csv ? TabLines::Style::Csv : TabLines::Style::Tabs;
}

// The data of a command in the format asked for: the lines as tab-separated lines or CSV records, or json whole. A
// command that prints long lists writes them with TabLines or JsonWriter instead, as it reads them.
void printData(CliIo& io, Format format, const QList<QStringList>& lines, const QJsonObject& json);

// The sentence on standard error; returns kRefused.
int refuse(CliIo& io, const QString& sentence);

// Whether the registry lists the market (names matched without case).
bool isListedMarket(const platform::Services& services, const QString& market);

// The registry as it stands, for a command about one market: an error when it cannot be read or
// does not list the market.
Result<platform::ProfileReader::Snapshot> registryListing(const platform::Services& services, const QString& market);

} // namespace kiv::app
