#pragma once

#include "platform/filesnapshot.h"
#include "vbscript/engine.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// An <object runat="server"> of the site's global.asa: the component a page finds as StaticObjects(id).
struct DeclaredObject
{
    QString id;
    QString progId;
    bool application = false; // scope=Application; otherwise the Session's
};

// The site's global.asa, compiled: one program for each event it handles (its scripts, then a call of the
// event's procedure), null for an event it does not handle. Its procedures are the events' alone: no page
// sees them.
struct ApplicationEvents
{
    std::shared_ptr<const vbscript::Program> applicationOnStart;
    std::shared_ptr<const vbscript::Program> applicationOnEnd;
    std::shared_ptr<const vbscript::Program> sessionOnStart;
    std::shared_ptr<const vbscript::Program> sessionOnEnd;
    std::vector<DeclaredObject> objects;
};

// The file's name in the site folder, whatever its letter case there.
inline constexpr QStringView kApplicationFileName = u"global.asa";
// Whether a file is named so, or is a link to one: it holds the application's events and is never run or
// sent as a page.
bool isApplicationFile(const QString& file);

// The site's global.asa as it is now: its path (empty when there is none) and version.
struct ApplicationFile
{
    QString path;
    std::optional<platform::FileIdentity> identity;

    bool operator==(const ApplicationFile&) const = default;
};
ApplicationFile currentApplicationFile(const QString& siteFolder);

// Reads and compiles the file; no file is no events. An error names /global.asa, its line and column.
std::expected<ApplicationEvents, vbscript::ScriptError>
loadApplicationEvents(const ApplicationFile& file, const QString& siteFolder, const platform::CodePage& codePage);

} // namespace kiv::asp
