#include "globalasa.h"

#include "asperror.h"
#include "members.h"
#include "pagesource.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kiv::asp {

namespace {

constexpr qint64 kMaxFileBytes = qint64(4) * 1024 * 1024;
const QString kSiteName = QStringLiteral("/global.asa");

vbscript::SourcePosition positionAt(QStringView text, qsizetype offset)
{
    vbscript::SourcePosition position {kSiteName, 1, 1};
    for (const QChar c : text.first(offset)) {
        if (c == u'\n') {
            ++position.line;
            position.column = 1;
        } else {
            ++position.column;
        }
    }
    return position;
}

std::unexpected<vbscript::ScriptError> fileError(int number, QString description, QStringView text, qsizetype at)
{
    vbscript::ScriptError error = vbscript::ScriptError::make(number, std::move(description));
    const vbscript::SourcePosition position = positionAt(text, at);
    error.file = position.file;
    error.line = position.line;
    error.column = position.column;
    error.compile = true;
    return std::unexpected(std::move(error));
}

QString attribute(QStringView tag, QStringView name)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"re(\b([\w-]+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s>]+)))re"));
    auto matches = pattern.globalMatch(tag);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (isMember(match.captured(1), name)) {
            for (int part = 2; part <= 4; ++part) {
                if (match.hasCaptured(part) && !match.capturedView(part).isNull())
                    return match.captured(part);
            }
        }
    }
    return {};
}

// The text outside the script blocks: declared objects, and HTML, which the server passes over. Script there
// would run for no page, so it is an error.
std::expected<void, vbscript::ScriptError> readOutside(QStringView text, qsizetype from, qsizetype to,
                                                       std::vector<DeclaredObject>& objects)
{
    const QStringView part = text.sliced(from, to - from);
    if (const qsizetype code = part.indexOf(u"<%"); code >= 0)
        return fileError(errors::UnexpectedError,
                         QStringLiteral("global.asa holds only <script runat=\"server\"> blocks and <object> "
                                        "declarations: script between <% and %> cannot stand there."),
                         text, from + code);
    static const QRegularExpression objectTag(QStringLiteral(R"re(<object\b[^>]*>)re"),
                                              QRegularExpression::CaseInsensitiveOption);
    auto matches = objectTag.globalMatch(part);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const QStringView tag = match.capturedView(0);
        if (!isMember(attribute(tag, u"runat"), u"server"))
            continue;
        DeclaredObject object {attribute(tag, u"id"), attribute(tag, u"progid"),
                               isMember(attribute(tag, u"scope"), u"Application")};
        const QString scope = attribute(tag, u"scope");
        if (object.id.isEmpty() || object.progId.isEmpty()
            || (!isMember(scope, u"Application") && !isMember(scope, u"Session")))
            return fileError(errors::UnexpectedError,
                             QStringLiteral("An <object> of global.asa needs an id, a progid and a scope of Session "
                                            "or Application."),
                             text, from + match.capturedStart());
        objects.push_back(std::move(object));
    }
    return {};
}

} // namespace

bool isApplicationFile(const QString& file)
{
    const auto named = [](const QString& path) {
        return QFileInfo(path).fileName().compare(kApplicationFileName, Qt::CaseInsensitive) == 0;
    };
    return named(file) || named(QFileInfo(file).canonicalFilePath());
}

ApplicationFile currentApplicationFile(const QString& siteFolder)
{
    const QString path = withFoldedCase(QDir::cleanPath(siteFolder) + u'/' + kApplicationFileName, siteFolder);
    ApplicationFile file;
    file.identity = platform::identityOf(path);
    if (file.identity)
        file.path = path;
    return file;
}

std::expected<ApplicationEvents, vbscript::ScriptError>
loadApplicationEvents(const ApplicationFile& file, const QString& siteFolder, const platform::CodePage& codePage)
{
    ApplicationEvents events;
    if (file.path.isEmpty())
        return events;
    if (!isInsideFolder(file.path, siteFolder))
        return events;
    auto snapshot = platform::readFileSnapshot(file.path, kMaxFileBytes);
    if (!snapshot) {
        vbscript::ScriptError error = vbscript::ScriptError::make(
            errors::UnexpectedError, QStringLiteral("The file global.asa cannot be read."));
        error.file = kSiteName;
        return std::unexpected(std::move(error));
    }
    const QString text = codePage.decode(snapshot->bytes);

    QString source;
    vbscript::SourceMap map;
    map.file = kSiteName;
    qsizetype position = 0;
    while (std::optional<ServerScript> block = nextServerScript(text, position)) {
        if (auto outside = readOutside(text, position, block->open, events.objects); !outside)
            return std::unexpected(outside.error());
        if (block->close < 0)
            return fileError(errors::MissingCloseOfScriptDelimiter,
                             QStringLiteral("Missing close of script tag: the <script runat=\"server\"> has no "
                                            "</script>."),
                             text, block->open);
        const vbscript::SourcePosition at = positionAt(text, block->content);
        const qsizetype length = block->contentEnd - block->content;
        map.spans.push_back({source.size(), length, at.file, at.line, at.column, true});
        source += QStringView(text).sliced(block->content, length);
        source += u'\n';
        position = block->close;
    }
    if (auto outside = readOutside(text, position, text.size(), events.objects); !outside)
        return std::unexpected(outside.error());

    // Each event is the file's script followed by a call of its procedure, compiled once.
    const auto eventProgram = [&](QStringView name) -> Result<std::shared_ptr<const vbscript::Program>> {
        const QRegularExpression declared(
            u"^[ \\t]*(?:(?:Public|Private)[ \\t]+)?Sub[ \\t]+" + name.toString() + u"\\b",
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        const QRegularExpressionMatch match = declared.match(source);
        if (!match.hasMatch())
            return std::shared_ptr<const vbscript::Program>();
        const vbscript::SourcePosition at = map.locate(source, match.capturedStart());
        const QString call = name.toString() + u'\n';
        vbscript::SourceMap withCall = map;
        withCall.spans.push_back({source.size(), call.size(), at.file, at.line, at.column, false});
        return vbscript::compile(source + call, withCall);
    };
    const std::pair<QStringView, std::shared_ptr<const vbscript::Program>*> handlers[] = {
        {u"Application_OnStart", &events.applicationOnStart},
        {u"Application_OnEnd", &events.applicationOnEnd},
        {u"Session_OnStart", &events.sessionOnStart},
        {u"Session_OnEnd", &events.sessionOnEnd},
    };
    for (const auto& [name, program] : handlers) {
        auto compiled = eventProgram(name);
        if (!compiled)
            return std::unexpected(compiled.error());
        *program = std::move(*compiled);
    }
    return events;
}

} // namespace kiv::asp
