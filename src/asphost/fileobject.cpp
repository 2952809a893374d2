#include "fileobject.h"

#include "textstream.h"

#include <QFileInfo>

namespace kiv::asp {

Value fileValue(const FileContext& context, const QString& resolvedPath)
{
    return objectValue<FileObject>(context, resolvedPath);
}

Result<Value> FileObject::ownMember(const QString& name, std::span<Value> args)
{
    const QFileInfo info(m_path);
    if (isMember(name, u"Size") && args.empty())
        return sizeValue(info.size());
    if (isMember(name, u"Type") && args.empty()) {
        // Without the registry of file types, a file is told by its extension, as Windows tells an unknown one.
        const QString suffix = info.suffix();
        return Value(suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File"));
    }
    if (isMember(name, u"OpenAsTextStream")) {
        auto opening = TextStream::opening(args, false);
        if (!opening)
            return vbscript::propagate(opening);
        return TextStream::openValue(m_context, m_path, *opening);
    }
    return unsupported();
}

} // namespace kiv::asp
