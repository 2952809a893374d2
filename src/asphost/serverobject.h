#pragma once

#include "filefolderrule.h"
#include "members.h"
#include "platform/automation.h"

#include <functional>
#include <optional>

namespace kiv::platform {
class CodePage;
} // namespace kiv::platform

namespace kiv::asp {

// Server.MapPath: a virtual path ("/x.asp", or relative to the page's own folder) as a file path inside
// the site folder; nothing when it would leave the folder.
std::optional<QString> mapPath(const QString& siteFolder, const QString& pageVirtualPath, const QString& path);

// The Server object of one page run.
class ServerObject final : public vbscript::Object
{
public:
    struct Context
    {
        const platform::ObjectFactory& objects;
        // What every component the page makes is made with: the shopper's role and the client's address.
        platform::CreationContext creation;
        const platform::CodePage& codePage;
        QString siteFolder;
        QString virtualPath; // of the page: "/storefront.asp"
        // Server.ScriptTimeout: read and set the run's time-out in seconds.
        std::function<int()> timeout;
        std::function<void(int)> setTimeout;
        // Server.Execute and Server.Transfer: runs the page of the path (as MapPath reads it) with this run's
        // objects; a failure is the error where it stood in that page.
        std::function<vbscript::Status(const QString& path)> execute = {};
        // What the components that touch files are made with (FileSystemObject, ADODB.Stream).
        FileContext files;
    };

    explicit ServerObject(Context context)
        : m_context(std::move(context))
    {
    }

    QString typeName() const override { return QStringLiteral("IServer"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

    // Server.CreateObject and the language's CreateObject: a fresh instance of the ProgID's component, made
    // with the run's creation context whichever of the two asked.
    Result<std::shared_ptr<vbscript::Object>> createObject(const QString& progId) const;

    // The error that stopped the last page Execute or Transfer ran, placed in that page.
    const std::optional<vbscript::ScriptError>& lastError() const { return m_lastError; }

private:
    Result<Value> execute(const QString& name, std::span<Value> args);

    Context m_context;
    std::optional<vbscript::ScriptError> m_lastError;
};

} // namespace kiv::asp
