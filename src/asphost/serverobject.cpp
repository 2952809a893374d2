/*
 * Answers what a page asks of its Server object: time-out, text encodings, path mapping, new
 * components and runs of another page. invoke() tries the member names in turn, with ScriptTimeout
 * ahead of the check that turns away assignments to the rest. What needs the host goes through the
 * factory and callbacks in Context, and failures come back as script errors in the Result.
 * execute() also remembers the error that stopped another page, which GetLastError hands out
 * later.
 */
#include "serverobject.h"

#include "asperrorobject.h"
#include "automationbridge.h"
#include "encoding.h"
#include "filecomponents.h"
#include "platform/automation.h"
#include "platform/codepage.h"
#include "vbscript/engine.h"

#include <QDir>

namespace kiv::asp {

// A path without a leading slash is joined to the page's path up to its last "/": for
// "/shop/cart.asp", "img\a.gif" becomes "/shop/img/a.gif". The parts then act as a stack: ".."
// pops one and "." is skipped. From the same page "../../x" pops "shop" and then finds the stack
// empty, so it gives nothing. The disk is not consulted, so the file need not exist.
std::optional<QString> mapPath(const QString& siteFolder, const QString& pageVirtualPath, const QString& path)
{
    QString virtualPath = QString(path).replace(u'\\', u'/');
    if (!virtualPath.startsWith(u'/'))
        virtualPath = pageVirtualPath.left(pageVirtualPath.lastIndexOf(u'/') + 1) + virtualPath;
    // Resolved as text first, so ".." can never climb above the site's "/".
    const QStringList parts = virtualPath.split(u'/', Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString& part : parts) {
        if (part == u"..") {
            if (kept.isEmpty())
                return std::nullopt;
            kept.removeLast();
        } else if (part != u".") {
            kept.append(part);
        }
    }
    const QString root = QDir::cleanPath(siteFolder);
    return QDir::toNativeSeparators(kept.isEmpty() ? root : root + u'/' + kept.join(u'/'));
}

// The makers are tried in order and the first that knows the ProgID wins, so a language object or
// file component takes precedence over one the factory could make under the same name. Only the
// factory's objects need the bridge to act as script objects.
Result<std::shared_ptr<vbscript::Object>> ServerObject::createObject(const QString& progId) const
{
    if (auto own = vbscript::createLanguageObject(progId)) // "VBScript.RegExp"
        return own;
    if (auto files = createFileComponent(progId, m_context.files))
        return files;
    auto object = m_context.objects.create(progId, m_context.creation);
    if (!object)
        return vbscript::raise(vbscript::errors::CannotCreateObject,
                               QStringLiteral("ActiveX component can't create object: '%1'").arg(progId));
    return std::shared_ptr<vbscript::Object>(std::make_shared<AutomationBridge>(progId, std::move(*object)));
}

Result<Value> ServerObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    if (isMember(name, u"ScriptTimeout")) {
        if (!args.empty())
            return wrongArguments();
        if (kind != InvokeKind::Let)
            return Value(m_context.timeout());
        auto seconds = longOf(*assigned);
        if (!seconds)
            return vbscript::propagate(seconds);
        // A time-out below one second is refused before the callback runs, so the run keeps the
        // one it had.
        if (*seconds < 1)
            return vbscript::raise(vbscript::errors::InvalidCall);
        m_context.setTimeout(*seconds);
        return Value();
    }
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"CreateObject")) {
        auto progId = textArgument(args, 0);
        if (!progId)
            return vbscript::propagate(progId);
        // Checked after the text is read, so an argument that is not usable as text reports its
        // own error ahead of the count.
        if (args.size() != 1)
            return wrongArguments();
        auto object = createObject(*progId);
        if (!object)
            return vbscript::propagate(object);
        return Value(std::move(*object));
    }
    if (isMember(name, u"HTMLEncode") || isMember(name, u"URLEncode") || isMember(name, u"URLPathEncode")
        || isMember(name, u"MapPath")) {
        if (args.size() != 1)
            return wrongArguments();
        auto text = textArgument(args, 0);
        if (!text)
            return vbscript::propagate(text);
        if (isMember(name, u"HTMLEncode"))
            return Value(htmlEncode(*text));
        if (isMember(name, u"URLEncode"))
            return Value(urlEncode(*text, m_context.codePage));
        if (isMember(name, u"URLPathEncode")) {
            // Encoded piece by piece so that the slashes survive, and with "%20" for a space
            // because "+" means a space only in a query: "/my page/cart" gives "/my%20page/cart".
            QStringList parts = text->split(u'/');
            for (QString& part : parts)
                part = urlEncode(part, m_context.codePage).replace(u'+', QStringLiteral("%20"));
            const QString encoded = parts.join(u'/');
            return Value(encoded);
        }
        auto mapped = mapPath(m_context.siteFolder, m_context.virtualPath, *text);
        if (!mapped)
            return aspError(errors::DisallowedPathCharacters,
                            QStringLiteral("Disallowed Path Characters: the path “%1” leads outside the "
                                           "site's folder.")
                                .arg(*text));
        return Value(*mapped);
    }
    if (isMember(name, u"Execute") || isMember(name, u"Transfer"))
        return execute(name, args);
    if (isMember(name, u"GetLastError")) {
        if (!args.empty())
            return wrongArguments();
        return objectValue<AspErrorObject>(m_lastError);
    }
    return unsupported();
}

// Shared by Execute and Transfer, which differ only once the other page has run without error. A
// host that set no callback gets NotSupported, and that too is kept as the last error.
Result<Value> ServerObject::execute(const QString& name, std::span<Value> args)
{
    if (args.size() != 1)
        return wrongArguments();
    auto path = textArgument(args, 0);
    if (!path)
        return vbscript::propagate(path);
    vbscript::Status ran = m_context.execute ? m_context.execute(*path)
                                             : vbscript::Status(vbscript::raise(vbscript::errors::NotSupported));
    if (!ran) {
        // A Response.End in the page run ends this page too.
        if (ran.error().endOfPage)
            return std::unexpected(ran.error());
        // Copied before the position is wiped below, so GetLastError still tells the line in the
        // page that failed. A later run that succeeds leaves it as it is.
        m_lastError = ran.error();
        // Placed anew where this page called; the host reports it where it stood in the page run.
        vbscript::ScriptError error = ran.error();
        error.offset = -1;
        error.file.clear();
        error.line = 0;
        error.column = 0;
        return std::unexpected(std::move(error));
    }
    // Transfer does not return to its caller: the end-of-page signal travels as an error and stops
    // the calling page, though nothing failed.
    if (isMember(name, u"Transfer"))
        return std::unexpected(vbscript::ScriptError::endPage());
    return Value();
}

} // namespace kiv::asp
