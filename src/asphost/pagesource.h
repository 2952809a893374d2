#pragma once

#include "platform/filesnapshot.h"
#include "vbscript/engine.h"

#include <QStringList>
#include <optional>
#include <vector>

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// What the <%@ … %> line of a page chose.
struct PageDirective
{
    int codePage = 0; // CODEPAGE=; 0: the ANSI code page
    bool enableSession = true; // ENABLESESSIONSTATE=
    int lcid = 0; // LCID=; 0: the server's
};

// A <script runat="server"> block of a page's text: from its tag's "<" (open) to after its "</script>"
// (close, -1 when the text has none), its script between content and contentEnd.
struct ServerScript
{
    qsizetype open = 0;
    qsizetype content = 0;
    qsizetype contentEnd = -1;
    qsizetype close = -1;
    QString tag; // "<script language=\"VBScript\" runat=\"server\">"
};

// The first <script … runat="server"> block starting at or after from, if any.
std::optional<ServerScript> nextServerScript(QStringView text, qsizetype from);

// A path inside the site folder with each name that does not exist as written matched without case to one
// that does, as Windows finds files; the path unchanged when nothing matches.
QString withFoldedCase(const QString& path, const QString& siteFolder);

// One file a page was made of, with the version that was read.
struct PageFile
{
    QString path;
    platform::FileIdentity identity;
};

// A page turned into one script: the text outside <% %> becomes Response.WriteBlock(n) of blocks[n],
// <%= e %> becomes Response.Write e, code blocks stay as they are (so a loop or an If may open in one
// block and close in another), includes are spliced in where they stand. The source map names, for every
// stretch of the script, the file, line and column it came from.
struct PageScript
{
    QString source;
    vbscript::SourceMap map;
    QStringList blocks;
    PageDirective directive;
    std::vector<PageFile> files; // the page and every include, each once
};

// Reads a page (and its includes, which must lie inside siteFolder) in the code page and builds its
// script. Errors of the page format (a missing include, an include outside the folder, an unclosed
// <%, a bad directive) are compile errors naming the file, line and column.
std::expected<PageScript, vbscript::ScriptError> buildPageScript(const QString& pageFile, const QString& siteFolder,
                                                                 const platform::CodePage& codePage);

// How a file is named in errors: its path from the site folder ("/storefront.asp").
QString siteName(const QString& path, const QString& siteFolder);

// Whether a path lies inside a folder once both are resolved (links included).
bool isInsideFolder(const QString& path, const QString& folder);
// The same with the folder already resolved (QFileInfo::canonicalFilePath).
bool isInsideCanonicalFolder(const QString& path, const QString& canonicalFolder);

} // namespace kiv::asp
