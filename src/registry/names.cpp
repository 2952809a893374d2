#include "names.h"

#include <QSet>

namespace kiv::registry {

namespace {

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

const QSet<QString>& vbscriptKeywords()
{
    static const QSet<QString> keywords = {
        "and",           "as",       "boolean",  "byref",     "byte",
        "byval",         "call",     "case",     "class",     "const",
        "currency",      "debug",    "dim",      "do",        "double",
        "each",          "else",     "elseif",   "empty",     "end",
        "endif",         "enum",     "eqv",      "erase",     "error",
        "event",         "exit",     "explicit", "false",     "for",
        "function",      "get",      "goto",     "if",        "imp",
        "implements",    "in",       "integer",  "is",        "let",
        "like",          "long",     "loop",     "lset",      "me",
        "mod",           "new",      "next",     "not",       "nothing",
        "null",          "on",       "option",   "optional",  "or",
        "paramarray",    "preserve", "private",  "property",  "public",
        "raiseevent",    "redim",    "rem",      "resume",    "rset",
        "select",        "set",      "shared",   "single",    "static",
        "stop",          "sub",      "then",     "to",        "true",
        "type",          "typeof",   "until",    "variant",   "wend",
        "while",         "with",     "xor",      "randomize", "execute",
        "executeglobal",
    };
    return keywords;
}

} // namespace

QString itemNameProblem(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("An item needs a name.");
    if (!isAsciiLetter(name.front()))
        return QStringLiteral("The item name “%1” must begin with a letter.").arg(name);
    for (const QChar c : name) {
        if (!isAsciiLetter(c) && !(c >= u'0' && c <= u'9') && c != u'_')
            return QStringLiteral("The item name “%1” may hold only letters, digits and “_”.").arg(name);
    }
    const QString lower = name.toString().toLower();
    if (vbscriptKeywords().contains(lower))
        return QStringLiteral("The item name “%1” is a word of the page script language.").arg(name);
    if (lower == u"name" || lower == u"d")
        return QStringLiteral("The item name “%1” is taken by the pages themselves.").arg(name);
    // The server's own objects: a page that assigned to one of them could not redirect or read its form.
    static const QSet<QString> serverObjects
        = {"request", "response", "server", "session", "application", "objectcontext"};
    if (serverObjects.contains(lower))
        return QStringLiteral("The item name “%1” is taken by the web server's pages.").arg(name);
    return {};
}

QString marketNameProblem(QStringView name)
{
    if (name.isEmpty())
        return QStringLiteral("A market needs a name.");
    if (name == u"." || name == u"..")
        return QStringLiteral("“%1” cannot name a market.").arg(name);
    for (const QChar c : name) {
        if (c == u'/' || c == u'\\')
            return QStringLiteral("The market name “%1” may not hold “/” or “\\”.").arg(name);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return QStringLiteral("The market name may not hold control characters.");
    }
    return {};
}

bool sameSecret(QStringView a, QStringView b)
{
    const qsizetype length = std::max(a.size(), b.size());
    unsigned difference = unsigned(a.size() ^ b.size());
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned x = i < a.size() ? a[i].unicode() : 0u;
        const unsigned y = i < b.size() ? b[i].unicode() : 0u;
        difference |= x ^ y;
    }
    return difference == 0;
}

} // namespace kiv::registry
