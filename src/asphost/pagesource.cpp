/*
 * Turns a page file into one VBScript source text plus a map from that text back to files, lines
 * and columns. Includes are first spliced recursively into a single text, with a piece recorded at
 * every point where the file or position changes. A scan of that text then sets plain markup aside
 * as numbered blocks, copies the code between script delimiters, and puts the bodies of server
 * script tags last. The scan needs the finished text and its pieces, so expansion has to succeed
 * first. Errors from either pass carry the position in the file where the trouble stood, and the
 * first one ends the build.
 */
#include "pagesource.h"

#include "codepages.h"
#include "members.h"
#include "platform/codepage.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace kiv::asp {

namespace {

// Handed to the reader for each file separately, so a page and each of its includes are held to 16
// × 1024 × 1024 = 16777216 bytes on their own.
constexpr qint64 kMaxPageBytes = qint64(16) * 1024 * 1024;
// Compared with the number of files already open in the chain. The page itself is expanded with 0
// open and a 20th nested include with 20, which still passes; a 21st finds 21 open and is refused.
constexpr int kMaxIncludeDepth = 20;

// A stretch of the expanded page text and where it came from.
struct Piece
{
    // Index into the expanded text. Pieces are pushed as that text grows, so offsets never
    // decrease, but two can be equal: a page that starts with an include has an empty piece at 0
    // and the included file's piece at 0 as well.
    qsizetype offset = 0;
    QString file;
    int line = 1;
    int column = 1;
};

struct Origin
{
    QString file;
    int line = 1;
    int column = 1;
};

// Moves a position past the text, counting from 1. Only a line feed starts a new line; a carriage
// return or a tab counts as one column, and a character outside the basic plane as two, since
// QChar is a UTF-16 unit.
void advance(QStringView text, int& line, int& column)
{
    for (const QChar c : text) {
        if (c == u'\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
}

} // namespace

// Finds the next script tag at or after the offset that carries runat=server; script tags for the
// browser are passed over. The offsets in the result are indexes into the given text, while the
// tag itself is copied. When there is no closing tag, contentEnd and close are left as the struct
// sets them, and callers test close for a negative value.
std::optional<ServerScript> nextServerScript(QStringView text, qsizetype from)
{
    static const QRegularExpression open(QStringLiteral(R"re(<script\b[^>]*?\brunat\s*=\s*["']?server\b["']?[^>]*>)re"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (qsizetype at = text.indexOf(u"<script", from, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(u"<script", at + 7, Qt::CaseInsensitive)) {
        // Anchoring holds the match to the tag found at this offset. Without it the expression
        // could match a later tag, and open and content would then belong to different tags.
        const QRegularExpressionMatch match
            = open.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        ServerScript found;
        found.open = at;
        found.content = match.capturedEnd();
        found.tag = match.capturedView(0).toString();
        // The first closing tag ends the block, even one that stands inside a string of the
        // script.
        const qsizetype end = text.indexOf(u"</script", found.content, Qt::CaseInsensitive);
        if (end >= 0) {
            found.contentEnd = end;
            const qsizetype gt = text.indexOf(u'>', end);
            found.close = gt < 0 ? text.size() : gt + 1;
        }
        return found;
    }
    return std::nullopt;
}

// Gives the path with its parts spelled as they are on disk. The path comes back unchanged when it
// exists as written, when it does not begin with the site folder, or when some part has no match,
// so the caller must still test the result. The prefix is compared as text, which is why expand()
// cleans the path first.
QString withFoldedCase(const QString& path, const QString& siteFolder)
{
    if (QFileInfo::exists(path))
        return path;
    const QString root = QDir::cleanPath(siteFolder);
    if (!path.startsWith(root + u'/'))
        return path;
    // File names on Windows ignore case, and pages written there name their includes as they please.
    QString found = root;
    for (const QString& part : path.sliced(root.size() + 1).split(u'/', Qt::SkipEmptyParts)) {
        // An exact name wins over one that differs in case, which matters where the file system
        // can hold both. For /srv/shop/Inc/Top.asp with inc/top.asp on disk, Inc becomes inc
        // first, and Top.asp is then looked for inside /srv/shop/inc.
        const QString exact = found + u'/' + part;
        if (QFileInfo::exists(exact)) {
            found = exact;
            continue;
        }
        const QStringList entries
            = QDir(found).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        const auto match = std::find_if(entries.begin(), entries.end(), [&part](const QString& entry) {
            return entry.compare(part, Qt::CaseInsensitive) == 0;
        });
        if (match == entries.end())
            return path;
        found += u'/' + *match;
    }
    return found;
}

namespace {

// Builds the error ready to be returned from any of the builder's steps. It is marked as a compile
// error because it arises before a statement of the page has run.
std::unexpected<vbscript::ScriptError> pageError(int number, QString description, const Origin& where)
{
    vbscript::ScriptError error = vbscript::ScriptError::make(number, std::move(description));
    error.file = where.file;
    error.line = where.line;
    error.column = where.column;
    error.compile = true;
    return std::unexpected(std::move(error));
}

// Where a file's script blocks (<% %> and <script runat="server">) lie, asked for in increasing order.
class ScriptStretches
{
public:
    explicit ScriptStretches(QStringView text)
        : m_text(text)
    {
    }

    // Moves forward to the first stretch that ends after the offset, then tests whether the offset
    // lies in it. In "a<% x %>b" the stretch is 1 to 8, end excluded: offset 4 is inside, 8 is
    // not. Stretches already passed are forgotten, so a smaller offset asked later could get a
    // wrong answer.
    bool inside(qsizetype offset)
    {
        while (m_end <= offset && m_end < m_text.size()) {
            const qsizetype percent = m_text.indexOf(u"<%", m_end);
            const std::optional<ServerScript> tag = nextServerScript(m_text, m_end);
            if (percent < 0 && !tag) {
                m_start = m_end = m_text.size();
                break;
            }
            // Whichever opens first owns the text up to its own end, so a <% inside a server
            // script does not start a stretch, nor does a script tag inside <% %>. An unclosed one
            // runs to the end of the text; scan() reports it later.
            if (tag && (percent < 0 || tag->open < percent)) {
                m_start = tag->open;
                m_end = tag->close < 0 ? m_text.size() : tag->close;
            } else {
                m_start = percent;
                const qsizetype close = m_text.indexOf(u"%>", percent + 2);
                m_end = close < 0 ? m_text.size() : close + 2;
            }
        }
        return offset >= m_start && offset < m_end;
    }

private:
    QStringView m_text;
    qsizetype m_start = 0;
    qsizetype m_end = 0;
};

// Holds the state of one build: expand() fills the text and its pieces, scan() reads them and
// fills the script. It keeps only a reference to the code page, which must outlive it.
class Builder
{
public:
    Builder(QString siteFolder, const platform::CodePage& codePage)
        : m_site(std::move(siteFolder))
        , m_codePage(codePage)
    {
    }

    vbscript::Status expand(const QString& path, const Origin& includedAt, QStringList& chain);
    vbscript::Status scan();

    PageScript script;

private:
    Origin originOf(qsizetype offset);
    void made(const QString& text, const Origin& origin);
    void verbatim(qsizetype from, qsizetype to);
    vbscript::Status directive(qsizetype from, qsizetype to, const Origin& where);

    QString m_site;
    const platform::CodePage& m_codePage;
    QString m_text;
    std::vector<Piece> m_pieces;
    // The origin cursor: offsets are asked for in increasing order, so each is counted from the last.
    std::size_t m_piece = 0;
    // Negative means that m_at has not yet been set for the current piece.
    qsizetype m_cursor = -1;
    Origin m_at;
};

// Appends one file to the text, calling itself for each include at the place where the directive
// stood. The chain holds the files now open, outermost first. On failure it is not unwound, which
// is harmless as the whole build stops.
vbscript::Status Builder::expand(const QString& path, const Origin& includedAt, QStringList& chain)
{
    const QString name = siteName(path, m_site);
    if (chain.size() > kMaxIncludeDepth)
        return pageError(errors::CyclicInclude,
                         QStringLiteral("Cyclic Include: the file %1 includes itself or nests too deep.").arg(name),
                         includedAt);
    // The canonical path makes two spellings of one file, or a symbolic link to it, count as the
    // same file when looking for a cycle.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    if (chain.contains(canonical))
        return pageError(errors::CyclicInclude,
                         QStringLiteral("Cyclic Include: the file %1 includes itself.").arg(name), includedAt);
    auto snapshot = platform::readFileSnapshot(path, kMaxPageBytes);
    if (!snapshot)
        return pageError(errors::IncludeFileNotFound,
                         QStringLiteral("Include file not found: the file %1 cannot be read.").arg(name), includedAt);
    // A file included several times is listed once, though its text goes in each time.
    if (std::none_of(script.files.begin(), script.files.end(), [&](const PageFile& file) { return file.path == path; }))
        script.files.push_back({path, snapshot->identity});
    const QString text = m_codePage.decode(snapshot->bytes);
    chain.append(canonical);
    m_text.reserve(m_text.size() + text.size()); // the whole file goes in, less its include lines

    static const QRegularExpression include(
        QStringLiteral(R"re(<!--\s*#include\s+(file|virtual)\s*=\s*"([^"]*)"\s*-->)re"),
        QRegularExpression::CaseInsensitiveOption);
    int line = 1;
    int column = 1;
    qsizetype from = 0;
    // From here on this local hides the builder's member of the same name. Its offsets are those
    // of this file's text, not of the expanded one.
    ScriptStretches script(text);
    auto matches = include.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Includes are spliced in before any script is read, so a directive inside a script block is that
        // block's text (a comment, usually), never an include.
        if (script.inside(match.capturedStart()))
            continue;
        // The piece is pushed before its text, while the size of the text is still the offset
        // where it starts.
        m_pieces.push_back({m_text.size(), name, line, column});
        m_text += QStringView(text).sliced(from, match.capturedStart() - from);
        advance(QStringView(text).sliced(from, match.capturedStart() - from), line, column);
        const Origin here {name, line, column};
        const QString target = match.captured(2);
        const bool isVirtual = match.captured(1).compare(u"virtual", Qt::CaseInsensitive) == 0;
        // A virtual target starts from the site folder, with one leading slash dropped; a file
        // target starts from the folder of the file that includes it, not from that of the page.
        const QString base = isVirtual ? m_site : QFileInfo(path).absolutePath();
        const QString relative = isVirtual ? QString(target).remove(0, target.startsWith(u'/') ? 1 : 0) : target;
        const QString resolved
            = withFoldedCase(QDir::cleanPath(base + u'/' + QString(relative).replace(u'\\', u'/')), m_site);
        // Tested before existence, so a target outside the site gets this error whether or not
        // there is such a file.
        if (!isInsideFolder(resolved, m_site) || (!isVirtual && QDir::isAbsolutePath(target)))
            return pageError(errors::DisallowedParentPath,
                             QStringLiteral("Disallowed Parent Path: the include file “%1” lies outside the "
                                            "site's folder.")
                                 .arg(target),
                             here);
        if (!QFileInfo(resolved).isFile())
            return pageError(errors::IncludeFileNotFound, QStringLiteral("Include file not found: “%1”.").arg(target),
                             here);
        if (auto included = expand(resolved, here, chain); !included)
            return included;
        advance(match.capturedView(0), line, column);
        from = match.capturedEnd();
    }
    m_pieces.push_back({m_text.size(), name, line, column});
    m_text += QStringView(text).sliced(from);
    // Only files still open count as a cycle, so taking this one off lets a page include the same
    // file twice side by side.
    chain.removeLast();
    return {};
}

// Finds where an offset of the expanded text came from, continuing from the last answer so that a
// forward pass counts each character about once.
Origin Builder::originOf(qsizetype offset)
{
    // An earlier offset starts over from the first piece. This happens when scan() goes back to
    // the server scripts after reaching the end of the page.
    if (offset < m_cursor) {
        m_piece = 0;
        m_cursor = -1;
    }
    // Of several pieces with the same offset the last is taken, as those before it are empty.
    while (m_piece + 1 < m_pieces.size() && m_pieces[m_piece + 1].offset <= offset) {
        ++m_piece;
        m_cursor = -1;
    }
    const Piece& piece = m_pieces[m_piece];
    if (m_cursor < 0) {
        m_cursor = piece.offset;
        m_at = {piece.file, piece.line, piece.column};
    }
    advance(QStringView(m_text).sliced(m_cursor, offset - m_cursor), m_at.line, m_at.column);
    m_cursor = offset;
    return m_at;
}

// Adds text that the page does not contain, with all of it mapped to a single origin. The span
// goes in before the source grows, since the current size is its start.
void Builder::made(const QString& text, const Origin& origin)
{
    script.map.spans.push_back({script.source.size(), text.size(), origin.file, origin.line, origin.column, false});
    script.source += text;
}

// Copies code unchanged and cuts it wherever a new piece begins, so that each span belongs to one
// file. It relies on originOf() leaving m_piece at the piece that holds from; the next piece then
// starts strictly later, and the loop moves on each time.
void Builder::verbatim(qsizetype from, qsizetype to)
{
    while (from < to) {
        const Origin origin = originOf(from);
        qsizetype end = to;
        if (m_piece + 1 < m_pieces.size())
            end = std::min(end, m_pieces[m_piece + 1].offset);
        script.map.spans.push_back({script.source.size(), end - from, origin.file, origin.line, origin.column, true});
        script.source += QStringView(m_text).sliced(from, end - from);
        from = end;
    }
}

// Reads the attributes of an @ command into script.directive. A repeated attribute overwrites the
// earlier value.
vbscript::Status Builder::directive(qsizetype from, qsizetype to, const Origin& where)
{
    static const QRegularExpression attribute(QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|(\S+)))re"));
    const QString text = m_text.sliced(from, to - from);
    qsizetype checked = 0;
    auto matches = attribute.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Anything but blanks between two attributes stops the loop with checked still before it,
        // and the test after the loop reports it. With LANGUAGE="VBScript" foo LCID=1033, the rest
        // from foo onward is refused.
        if (!text.sliced(checked, match.capturedStart() - checked).trimmed().isEmpty())
            break;
        checked = match.capturedEnd();
        const QString name = match.captured(1);
        const QString value = match.captured(2).isNull() ? match.captured(3) : match.captured(2);
        if (isMember(name, u"LANGUAGE")) {
            if (!isMember(value, u"VBScript") && !isMember(value, u"VBS"))
                return pageError(errors::UnknownScriptingLanguage,
                                 QStringLiteral("Unknown scripting language: “%1” is not VBScript.").arg(value), where);
        } else if (isMember(name, u"CODEPAGE")) {
            bool ok = false;
            const int number = value.toInt(&ok);
            if (!ok || !codePageName(number))
                return pageError(errors::InvalidCodePage,
                                 QStringLiteral("Invalid Code Page: the code page “%1” is not known.").arg(value),
                                 where);
            // Only recorded here: the text was already decoded with the code page the builder was
            // given.
            script.directive.codePage = number;
        } else if (isMember(name, u"ENABLESESSIONSTATE")) {
            // Any value other than False or 0 leaves the session on.
            script.directive.enableSession = !isMember(value, u"False") && value != u"0";
        } else if (isMember(name, u"LCID")) {
            bool ok = false;
            const int number = value.toInt(&ok);
            if (!ok || number <= 0)
                return pageError(
                    errors::InvalidAtCommandDirective,
                    QStringLiteral("Invalid @ Command directive: the LCID “%1” is not a locale number.").arg(value),
                    where);
            script.directive.lcid = number;
        } else if (!isMember(name, u"TRANSACTION")) {
            // TRANSACTION is accepted and has no effect here; other unknown names are errors.
            return pageError(errors::InvalidAtCommandDirective,
                             QStringLiteral("Invalid @ Command directive: “%1” is not known.").arg(name), where);
        }
    }
    if (!text.sliced(checked).trimmed().isEmpty())
        return pageError(errors::InvalidAtCommandDirective,
                         QStringLiteral("Invalid @ Command directive: “%1”.").arg(text.trimmed()), where);
    return {};
}

// Walks the text once, each turn taking the markup before the next script and then that script.
// For "Hi <%= x %>!" the source gets WriteBlock 0, a Response.Write of x and WriteBlock 1, with
// "Hi " and "!" as the blocks.
vbscript::Status Builder::scan()
{
    const qsizetype size = m_text.size();
    // the script is the page's code and a short line for each stretch of text: grown once, not by doubling
    script.source.reserve(size + size / 8 + 64);
    qsizetype position = 0;
    bool firstCode = true;
    // The global code of <script runat="server"> blocks runs after the rest of the page, in their order; their
    // procedures, like every procedure of the page, can be called from anywhere in it.
    std::vector<std::pair<qsizetype, qsizetype>> serverScripts;
    std::optional<ServerScript> tag = nextServerScript(m_text, 0);
    while (position < size) {
        qsizetype open = m_text.indexOf(u"<%", position);
        // The end of the text stands in for a missing <%, so the markup after the last script goes
        // through the same steps as any other.
        if (open < 0)
            open = size;
        // The tag found earlier may lie behind by now, either handled or enclosed in a <% %>
        // block, where it is just that block's text.
        if (tag && tag->open < position)
            tag = nextServerScript(m_text, position);
        if (tag && tag->open < open) {
            if (tag->open > position) {
                // The number is the index the block is about to get, so this line must come before
                // the append.
                made(u"Response.WriteBlock " + QString::number(script.blocks.size()) + u'\n', originOf(position));
                script.blocks.append(m_text.sliced(position, tag->open - position));
            }
            const Origin opened = originOf(tag->open);
            if (tag->close < 0)
                return pageError(errors::MissingCloseOfScriptDelimiter,
                                 QStringLiteral("Missing close of script tag: the <script runat=\"server\"> has no "
                                                "</script>."),
                                 opened);
            static const QRegularExpression language(QStringLiteral(R"re(\blanguage\s*=\s*["']?([\w.]+))re"),
                                                     QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch named = language.match(tag->tag);
            if (named.hasMatch() && !isMember(named.captured(1), u"VBScript") && !isMember(named.captured(1), u"VBS"))
                return pageError(
                    errors::UnknownScriptingLanguage,
                    QStringLiteral("Unknown scripting language: “%1” is not VBScript.").arg(named.captured(1)), opened);
            serverScripts.emplace_back(tag->content, tag->contentEnd);
            firstCode = false;
            position = tag->close;
            continue;
        }
        if (open > position) {
            const Origin origin = originOf(position);
            made(u"Response.WriteBlock " + QString::number(script.blocks.size()) + u'\n', origin);
            script.blocks.append(m_text.sliced(position, open - position));
        }
        if (open == size)
            break;
        const Origin opened = originOf(open);
        // The search starts after the opening delimiter, so that "<%>" does not close itself with
        // its own percent sign. The first %> ends the block, even inside a string or a comment.
        const qsizetype close = m_text.indexOf(u"%>", open + 2);
        if (close < 0)
            return pageError(errors::MissingCloseOfScriptDelimiter,
                             QStringLiteral("Missing close of script delimiter: the <% has no %>."), opened);
        const qsizetype content = open + 2;
        if (content < close && m_text[content] == u'@') {
            // Markup before the @ command is allowed, as only scripts clear firstCode. A second @
            // command is refused, and so is one in an include that comes after code.
            if (!firstCode)
                return pageError(errors::PageCommandOutOfOrder,
                                 QStringLiteral("Page Command Out Of Order: the @ command must be the first "
                                                "command of the page."),
                                 opened);
            if (auto chosen = directive(content + 1, close, opened); !chosen)
                return chosen;
        } else if (content < close && m_text[content] == u'=') {
            made(QStringLiteral("Response.Write "), opened);
            verbatim(content + 1, close);
            made(QStringLiteral("\n"), originOf(close));
        } else {
            verbatim(content, close);
            // The line end keeps neighbouring blocks apart as statements, and stops a comment at
            // the end of one block from swallowing the next.
            made(QStringLiteral("\n"), originOf(close));
        }
        firstCode = false;
        position = close + 2;
    }
    for (const auto& [from, to] : serverScripts) {
        verbatim(from, to);
        made(QStringLiteral("\n"), originOf(to));
    }
    return {};
}

} // namespace

// Names a file the way messages and the source map show it: /srv/shop/inc/top.asp in the site
// /srv/shop becomes /inc/top.asp. A file outside the folder, or on another drive, keeps its full
// path with the system's separators.
QString siteName(const QString& path, const QString& siteFolder)
{
    const QString relative = QDir(siteFolder).relativeFilePath(path);
    if (relative.startsWith(u"../") || QDir::isAbsolutePath(relative))
        return QDir::toNativeSeparators(path);
    return u'/' + relative;
}

bool isInsideFolder(const QString& path, const QString& folder)
{
    return isInsideCanonicalFolder(path, QFileInfo(folder).canonicalFilePath());
}

// Compares real locations, so a symbolic link inside the folder that points elsewhere counts as
// outside. The folder must already be canonical.
bool isInsideCanonicalFolder(const QString& path, const QString& canonicalFolder)
{
    QString resolved = QFileInfo(path).canonicalFilePath();
    // A file that does not exist has no canonical path; its cleaned absolute path is used, with
    // the ".." parts resolved as text.
    if (resolved.isEmpty())
        resolved = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // An empty folder would turn the prefix below into a lone slash, which every absolute Unix
    // path begins with.
    if (canonicalFolder.isEmpty())
        return false;
    // The added slash keeps /srv/shop2 from passing as part of /srv/shop; a root folder already
    // ends in one.
    return resolved == canonicalFolder
        || resolved.startsWith(canonicalFolder.endsWith(u'/') ? canonicalFolder : canonicalFolder + u'/');
}

std::expected<PageScript, vbscript::ScriptError> buildPageScript(const QString& pageFile, const QString& siteFolder,
                                                                 const platform::CodePage& codePage)
{
    Builder builder(siteFolder, codePage);
    // Set before anything can fail, as it also names the page in an error from the first expand()
    // call.
    builder.script.map.file = siteName(pageFile, siteFolder);
    if (!isInsideFolder(pageFile, siteFolder)) {
        // No position: the page itself, not a line of it, is outside the site.
        vbscript::ScriptError error = vbscript::ScriptError::make(
            errors::DisallowedParentPath,
            QStringLiteral("Disallowed Parent Path: the page lies outside the site's folder."));
        error.compile = true;
        return std::unexpected(std::move(error));
    }
    QStringList chain;
    if (auto expanded = builder.expand(pageFile, Origin {builder.script.map.file, 1, 1}, chain); !expanded)
        return vbscript::propagate(expanded);
    if (auto scanned = builder.scan(); !scanned)
        return vbscript::propagate(scanned);
    // A member of a local object is not moved implicitly on return, so without the move the source
    // and the blocks would be copied.
    return std::move(builder.script);
}

} // namespace kiv::asp
