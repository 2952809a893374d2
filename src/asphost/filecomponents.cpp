/*
 * Looks a ProgID up in a small table of maker functions and builds the matching component with the
 * given context.
 */
#include "filecomponents.h"

#include "adodbstream.h"
#include "filesystemobject.h"

namespace kiv::asp {

std::shared_ptr<vbscript::Object> createFileComponent(const QString& progId, const FileContext& context)
{
    using Make = std::shared_ptr<vbscript::Object> (*)(const FileContext&);
    // A further component needs its name and a lambda without captures, which converts to the
    // function pointer.
    static const std::pair<QStringView, Make> components[] = {
        {u"Scripting.FileSystemObject",
         [](const FileContext& c) -> std::shared_ptr<vbscript::Object> {
             return std::make_shared<FileSystemObject>(c);
         }},
        {u"ADODB.Stream",
         [](const FileContext& c) -> std::shared_ptr<vbscript::Object> { return std::make_shared<AdodbStream>(c); }},
    };
    // Without a rule even the known names give null: file code such as driveValue uses
    // context.rule without testing it.
    if (!context.rule)
        return nullptr;
    for (const auto& [name, make] : components)
        if (progId.compare(name, Qt::CaseInsensitive) == 0)
            return make(context);
    return nullptr;
}

} // namespace kiv::asp
