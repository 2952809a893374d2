/*
 * Collects what a page writes, its status, headers and cookies, and turns them into one
 * HttpResponse at the end. Script calls enter at ResponseObject::invoke, which handles the methods
 * and passes assignments and remaining names to property. The body is held in memory throughout;
 * m_sent marks how much of it counts as already sent. The locked flag, kept in ResponseCookies, is
 * shared by the response and its cookies: once it is set, changes to headers and cookies are
 * refused. Redirect and End stop the script by returning endPage through the error path. toHttp
 * builds the result.
 */
#include "responseobject.h"

#include "codepages.h"
#include "encoding.h"
#include "platform/codepage.h"

#include <QDateTime>

namespace kiv::asp {

namespace {

// A header name or value that would end the header or start another one is refused: a page's text
// must never add headers the page did not name.
bool breaksHeader(QStringView text)
{
    // NUL is refused along with CR and LF.
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == QChar(0))
            return true;
    }
    return false;
}

// Spaces, controls and characters beyond ASCII in a Location sent as %XX, so the header stays one line
// of ASCII whatever the page passed.
QByteArray locationBytes(const QString& url, const platform::CodePage& codePage)
{
    // The text is encoded first and its bytes are escaped afterwards, so the result depends on the
    // code page: é becomes %E9 in Windows-1252 but %C3%A9 in UTF-8.
    QByteArray result;
    appendPrintable(result, encodeLossy(url, codePage));
    return result;
}

// Once the headers are written to the browser, nothing may change them.
vbscript::Status headersStillOpen(bool sent)
{
    // Callers test this before they change anything, so a refused call leaves the response as it
    // was. A caller that also serves reads passes false for them.
    if (sent)
        return aspError(errors::HeaderError,
                        QStringLiteral("The HTTP headers are already written to the client browser. Any HTTP "
                                       "header modifications must be made before writing page content."));
    return {};
}

} // namespace

// Keys win over the plain value. A cookie m with the keys x=1 and y=2 gives "m=x=1&y=2"; without
// keys and with the value 5 it gives "m=5". Names and values are encoded one by one, so a "&" or
// "=" inside them is not taken for a separator.
QString ResponseCookie::nameAndValue(const platform::CodePage& codePage) const
{
    QString text = urlEncode(name, codePage) + u'=';
    if (keys.isEmpty()) {
        text += urlEncode(value, codePage);
    } else {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            if (i > 0)
                text += u'&';
            text += urlEncode(keys[i].name, codePage) + u'=' + urlEncode(keys[i].value, codePage);
        }
    }
    return text;
}

QByteArray ResponseCookie::headerValue(const platform::CodePage& codePage) const
{
    QByteArray bytes = nameAndValue(codePage).toLatin1();
    // Without an expiry date the attribute is left out, and the browser keeps the cookie for its
    // session only.
    if (expires)
        bytes += "; expires=" + cookieDate(*expires);
    if (!domain.isEmpty())
        bytes += "; domain=" + urlEncode(domain, codePage).toLatin1();
    if (!path.isEmpty())
        bytes += "; path=" + locationBytes(path, codePage);
    if (secure)
        bytes += "; secure";
    // Added to every cookie; WriteCookie has no member to turn them off. HttpOnly keeps the cookie
    // from scripts running in the browser.
    bytes += "; HttpOnly; SameSite=Lax";
    return bytes;
}

// Finds a cookie without regard to case, or adds it on first use. The spelling of the first use is
// the one sent: after "User", a lookup of "user" gives the same cookie. Cookies are held by shared
// pointer, so a WriteCookie made earlier still edits the right one after more are added.
std::shared_ptr<ResponseCookie> ResponseCookies::cookie(const QString& name)
{
    for (const auto& cookie : m_cookies) {
        if (cookie->name.compare(name, Qt::CaseInsensitive) == 0)
            return cookie;
    }
    m_cookies.push_back(std::make_shared<ResponseCookie>());
    m_cookies.back()->name = name;
    return m_cookies.back();
}

namespace {

// The script's handle on one cookie of the response. It shares the cookie with ResponseCookies, so
// a change made here is what toHttp sends, and it asks its owner for the code page and the lock.
class WriteCookie final : public vbscript::Object
{
public:
    WriteCookie(std::shared_ptr<ResponseCookie> cookie, const ResponseCookies& owner)
        : m_cookie(std::move(cookie))
        , m_owner(owner)
    {
    }

    QString typeName() const override { return QStringLiteral("IWriteCookie"); }

    // A value that would make the cookie longer than a browser keeps is refused, the cookie unchanged.
    Result<Value> assign(const std::optional<QString>& key, const QString& text)
    {
        // The change is made on a copy and moved back only after the length check, which is what
        // leaves the cookie untouched on refusal.
        ResponseCookie changed = *m_cookie;
        if (!key) {
            // A value without a key replaces every key, and a key replaces a plain value.
            changed.keys.clear();
            changed.value = text;
        } else {
            changed.value.clear();
            // Sub-keys match without regard to case. An existing one keeps its place and spelling
            // and only its value changes; a new one goes to the end.
            auto item = std::find_if(changed.keys.begin(), changed.keys.end(), [&key](const NamedValue& item) {
                return item.name.compare(*key, Qt::CaseInsensitive) == 0;
            });
            if (item != changed.keys.end())
                item->value = text;
            else
                changed.keys.append({*key, text});
        }
        // Measures the encoded name and value, not the text the page passed: a space or an
        // accented letter can take several bytes. Attributes such as path and expires are not
        // counted.
        const qsizetype bytes = changed.nameAndValue(m_owner.codePage()).size();
        if (bytes > ResponseCookie::kMaxBytes)
            return vbscript::raise(vbscript::errors::InvalidCall,
                                   QStringLiteral("Invalid procedure call or argument: the cookie “%1” would take %2 "
                                                  "bytes, and a browser keeps at most %3.")
                                       .arg(m_cookie->name)
                                       .arg(bytes)
                                       .arg(ResponseCookie::kMaxBytes));
        *m_cookie = std::move(changed);
        return Value();
    }

    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override
    {
        const bool assigning = isAssigning(kind);
        // Reads pass even after the headers are locked, because the condition is false unless the
        // call assigns.
        if (auto open = headersStillOpen(assigning && m_owner.locked); !open)
            return vbscript::propagate(open);
        if (name.isEmpty() || isMember(name, u"Item")) {
            if (!assigning) {
                if (args.empty())
                    return Value(m_cookie->value);
                auto key = textArgument(args, 0);
                if (!key)
                    return vbscript::propagate(key);
                return Value(subKeyValue(m_cookie->keys, *key));
            }
            auto text = textOf(*assigned);
            if (!text)
                return vbscript::propagate(text);
            if (args.empty())
                return assign(std::nullopt, *text);
            auto key = textArgument(args, 0);
            if (!key)
                return vbscript::propagate(key);
            return assign(*key, *text);
        }
        if (isMember(name, u"HasKeys"))
            return Value(!m_cookie->keys.isEmpty());
        // Expires, Domain, Path and Secure can only be assigned, and take no argument. Past this
        // point the call is an assignment, so assigned may be dereferenced.
        if (!assigning || !args.empty())
            return isMember(name, u"Expires") || isMember(name, u"Domain") || isMember(name, u"Path")
                    || isMember(name, u"Secure")
                ? wrongArguments()
                : unsupported();
        if (isMember(name, u"Expires")) {
            auto date = dateOf(*assigned);
            if (!date)
                return vbscript::propagate(date);
            m_cookie->expires = *date;
            return Value();
        }
        // The text is stored as given; headerValue encodes it when the header is built.
        if (isMember(name, u"Domain") || isMember(name, u"Path")) {
            auto text = textOf(*assigned);
            if (!text)
                return vbscript::propagate(text);
            (isMember(name, u"Domain") ? m_cookie->domain : m_cookie->path) = *text;
            return Value();
        }
        if (isMember(name, u"Secure")) {
            auto flag = boolOf(*assigned);
            if (!flag)
                return vbscript::propagate(flag);
            m_cookie->secure = *flag;
            return Value();
        }
        return unsupported();
    }

    Result<std::vector<Value>> enumerate() override
    {
        std::vector<Value> keys;
        for (const NamedValue& item : m_cookie->keys)
            keys.emplace_back(item.name);
        return keys;
    }

private:
    std::shared_ptr<ResponseCookie> m_cookie;
    const ResponseCookies& m_owner;
};

} // namespace

Result<Value> ResponseCookies::invoke(const QString& name, InvokeKind kind, std::span<Value> args,
                                      const Value* assigned)
{
    if (!name.isEmpty() && !isMember(name, u"Item")) {
        if (isMember(name, u"Count") && kind != InvokeKind::Let)
            return Value(int(m_cookies.size()));
        return unsupported();
    }
    // The collection has no default value of its own, so a cookie name is required even for an
    // assignment.
    if (args.empty())
        return wrongArguments();
    auto cookieName = textArgument(args, 0);
    if (!cookieName)
        return vbscript::propagate(cookieName);
    // The first argument names the cookie and the rest are passed on. For Response.Cookies("m") =
    // "x" the cookie m gets no further arguments and the value "x", which replaces its keys.
    auto cookie = objectValue<WriteCookie>(this->cookie(*cookieName), *this);
    // An assignment, or a sub-key named after the cookie, goes to the cookie itself.
    if (isAssigning(kind) || args.size() > 1)
        return cookie.object()->invoke(QString(), kind, args.subspan(1), assigned);
    return cookie;
}

Result<std::vector<Value>> ResponseCookies::enumerate()
{
    std::vector<Value> names;
    names.reserve(m_cookies.size());
    for (const auto& cookie : m_cookies)
        names.emplace_back(cookie->name);
    return names;
}

// Only the address of blocks is kept, so the list must outlive this object. A locale that is
// passed in stays shared with its other holders; with a null one the response makes its own,
// starting at the server's LCID.
ResponseObject::ResponseObject(const QStringList& blocks, const platform::CodePage& codePage,
                               std::shared_ptr<qint32> locale)
    : m_blocks(&blocks)
    , m_cookieCodePage(codePage)
    , m_cookies(std::make_shared<ResponseCookies>(codePage))
    , m_locale(locale ? std::move(locale) : std::make_shared<qint32>(kServerLcid))
{
    m_body.reserve(8192);
}

// The whole body is held until the page ends, so a page that writes without end stops at the buffer limit
// a Windows server has by default (4 MB) rather than filling the machine's memory.
vbscript::Status ResponseObject::append(QStringView text)
{
    constexpr qsizetype kBufferLimit = qsizetype(4) * 1024 * 1024;
    // The size is counted in UTF-16 units of the text, before encoding. Filling the buffer exactly
    // to 4 * 1024 * 1024 is allowed; text that would go past it is refused whole, with nothing of
    // it added.
    if (m_body.size() + text.size() > kBufferLimit)
        return aspError(errors::ResponseBufferLimitExceeded,
                        QStringLiteral("Response Buffer Limit Exceeded: Execution of the ASP page caused the "
                                       "Response Buffer to exceed its configured limit."));
    m_body += text;
    return {};
}

Result<Value> ResponseObject::write(std::span<Value> args)
{
    if (args.size() != 1)
        return wrongArguments();
    auto value = args[0].resolved();
    if (!value)
        return vbscript::propagate(value);
    // Strings are added directly and other values are converted first. Null and Empty add nothing
    // and are no error.
    if (value->isString()) {
        if (auto ok = append(value->string()); !ok)
            return vbscript::propagate(ok);
    } else if (!value->isNull() && !value->isEmpty()) {
        auto text = value->toString();
        if (!text)
            return vbscript::propagate(text);
        if (auto ok = append(*text); !ok)
            return vbscript::propagate(ok);
    }
    // With buffering off, each write counts as sent at once: the headers are locked and a later
    // Clear cannot take the text back. This also holds when the value was Null or Empty.
    if (!m_buffer) {
        m_cookies->locked = true;
        m_sent = m_body.size();
    }
    return Value();
}

Result<Value> ResponseObject::redirect(std::span<Value> args)
{
    auto url = textArgument(args, 0);
    if (!url)
        return vbscript::propagate(url);
    if (args.size() != 1)
        return wrongArguments();
    if (auto open = headersStillOpen(m_cookies->locked); !open)
        return vbscript::propagate(open);
    // Everything that can refuse the call has been checked by now, so a failed redirect leaves
    // status, headers and body as they were.
    const QByteArray location = locationBytes(*url, m_cookieCodePage);
    m_status = 302;
    m_reason = QByteArrayLiteral("Object moved");
    // A Location the page added earlier with AddHeader is dropped, whatever its case, so that just
    // one is sent.
    m_headers.erase(
        std::remove_if(m_headers.begin(), m_headers.end(),
                       [](const auto& header) { return header.first.compare("Location", Qt::CaseInsensitive) == 0; }),
        m_headers.end());
    m_headers.append({QByteArrayLiteral("Location"), location});
    // Replaces all text the page has written so far, so the browser gets only the short notice
    // with the link.
    m_body = QString::fromLatin1(objectMovedBody(QString::fromLatin1(location)));
    m_ended = true;
    // Travels as an error so that the script stops here and no statement after the redirect runs.
    return std::unexpected(vbscript::ScriptError::endPage());
}

Result<Value> ResponseObject::addHeader(std::span<Value> args)
{
    if (args.size() != 2)
        return wrongArguments();
    auto name = textOf(args[0]);
    if (!name)
        return vbscript::propagate(name);
    auto value = textOf(args[1]);
    if (!value)
        return vbscript::propagate(value);
    if (auto open = headersStillOpen(m_cookies->locked); !open)
        return vbscript::propagate(open);
    // The colon and the space are refused in the name only; a value such as "max-age=60, private"
    // may hold them. Line breaks and NUL are refused in both.
    if (name->isEmpty() || breaksHeader(*name) || breaksHeader(*value) || name->contains(u':') || name->contains(u' '))
        return vbscript::raise(vbscript::errors::InvalidCall,
                               QStringLiteral("Invalid procedure call or argument: a header name or value holds a "
                                              "line break, a colon or a space"));
    // Headers are appended, never merged, so adding the same name twice sends two headers.
    m_headers.append({encodeLossy(*name, m_cookieCodePage), encodeLossy(*value, m_cookieCodePage)});
    return Value();
}

Result<Value> ResponseObject::property(const QString& name, InvokeKind kind, std::span<Value> args,
                                       const Value* assigned)
{
    const bool assigning = isAssigning(kind);
    // None of the properties takes an argument, so this is checked once for reads and assignments
    // alike.
    if (!args.empty())
        return wrongArguments();
    if (assigning) {
        if (isMember(name, u"Buffer")) {
            auto flag = boolOf(*assigned);
            if (!flag)
                return vbscript::propagate(flag);
            // Once the headers are locked, only assigning the value it already has is accepted.
            // Before that, buffering can be switched either way.
            if (m_cookies->locked && *flag != m_buffer)
                return aspError(errors::BufferingOn,
                                QStringLiteral("Buffering cannot be turned off once it is already turned on."));
            m_buffer = *flag;
            return Value();
        }
        if (isMember(name, u"CodePage")) {
            auto number = longOf(*assigned);
            if (!number)
                return vbscript::propagate(number);
            // An unknown number is refused before it is stored, so m_codePage keeps its last
            // accepted value. Cookies and headers go on using m_cookieCodePage whatever is set
            // here.
            if (!codePageName(*number))
                return aspError(errors::InvalidCodePage,
                                QStringLiteral("Invalid Code Page: the code page %1 is not known.").arg(*number));
            m_codePage = *number;
            return Value();
        }
        if (isMember(name, u"LCID")) {
            auto number = longOf(*assigned);
            if (!number)
                return vbscript::propagate(number);
            // Zero and negative numbers are refused. The new value is written through the shared
            // pointer, so every holder of the locale sees it at once.
            if (*number <= 0)
                return vbscript::raise(vbscript::errors::InvalidCall);
            *m_locale = *number;
            return Value();
        }
        // Buffer, CodePage and LCID are handled above this check because they are not headers and
        // may change after the lock. Everything below ends up in the status line or a header.
        if (auto open = headersStillOpen(m_cookies->locked); !open)
            return vbscript::propagate(open);
        if (isMember(name, u"Expires")) {
            auto minutes = doubleOf(*assigned);
            if (!minutes)
                return vbscript::propagate(minutes);
            // Minutes may be fractional or negative: 1.5 gives 90 seconds from now, and -1 a
            // moment already past. The time is fixed when the property is set, not when the
            // response is sent.
            const QDateTime when = QDateTime::currentDateTime().addSecs(qint64(*minutes * 60));
            m_expires = cookieDate(Value::dateTime(when).dateValue());
            // Keeps the minutes as the page gave them, so that a read returns the number and not
            // the computed date. ExpiresAbsolute stores its date in the same field, so the last
            // one set decides what both return.
            m_expiresAsSet = Value(*minutes);
            return Value();
        }
        if (isMember(name, u"ExpiresAbsolute")) {
            auto date = dateOf(*assigned);
            if (!date)
                return vbscript::propagate(date);
            m_expires = cookieDate(*date);
            m_expiresAsSet = Value::date(*date);
            return Value();
        }
        auto text = textOf(*assigned);
        if (!text)
            return vbscript::propagate(text);
        // Checked once for all the text properties below, since each of them becomes part of a
        // header or of the status line.
        if (breaksHeader(*text))
            return vbscript::raise(vbscript::errors::InvalidCall,
                                   QStringLiteral("Invalid procedure call or argument: a header holds a line break"));
        if (isMember(name, u"ContentType")) {
            m_contentType = *text;
        } else if (isMember(name, u"Charset")) {
            m_charset = *text;
        } else if (isMember(name, u"CacheControl")) {
            m_cacheControl = *text;
        } else if (isMember(name, u"Status")) {
            bool ok = false;
            // The code is the first three characters, and a fourth must be a space. "404 Not
            // Found" gives 404 and the reason "Not Found"; "404" alone gives an empty reason;
            // "4040" is refused because its fourth character is a digit.
            const int code = text->left(3).toInt(&ok);
            if (!ok || code < 100 || code > 999 || (text->size() > 3 && text->at(3) != u' '))
                return aspError(
                    errors::UnexpectedError,
                    QStringLiteral("Unexpected error: the status “%1” is not an HTTP status line.").arg(*text));
            m_status = code;
            m_reason = encodeLossy(text->mid(4), m_cookieCodePage);
        } else {
            return unsupported();
        }
        return Value();
    }
    if (isMember(name, u"Buffer"))
        return Value(m_buffer);
    if (isMember(name, u"ContentType"))
        return Value(m_contentType);
    if (isMember(name, u"Charset"))
        return Value(m_charset);
    if (isMember(name, u"CacheControl"))
        return Value(m_cacheControl);
    if (isMember(name, u"Status"))
        return Value(QString::number(m_status) + u' ' + QString::fromLatin1(m_reason));
    if (isMember(name, u"IsClientConnected"))
        return Value(true);
    if (isMember(name, u"LCID"))
        return Value(int(*m_locale));
    if (isMember(name, u"Expires") || isMember(name, u"ExpiresAbsolute"))
        return m_expiresAsSet;
    // Zero means the page has not chosen a code page, so the number of the one given at
    // construction is returned.
    if (isMember(name, u"CodePage"))
        return Value(m_codePage ? m_codePage : codePageNumber(m_cookieCodePage.name()));
    return unsupported();
}

Result<Value> ResponseObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    const bool assigning = isAssigning(kind);
    if (isMember(name, u"WriteBlock") && !assigning) {
        if (args.size() != 1)
            return wrongArguments();
        auto index = args[0].toLong();
        // Valid numbers run from 0 to the count minus one: with two blocks, 0 and 1 are accepted
        // and 2 raises an error.
        if (!index || *index < 0 || *index >= m_blocks->size())
            return vbscript::raise(vbscript::errors::InvalidCall);
        if (auto ok = append((*m_blocks)[*index]); !ok)
            return vbscript::propagate(ok);
        if (!m_buffer)
            m_sent = m_body.size();
        return Value();
    }
    if (isMember(name, u"Write") && !assigning)
        return write(args);
    if (isMember(name, u"Cookies")) {
        if (args.empty() && !assigning)
            return Value(std::shared_ptr<vbscript::Object>(m_cookies));
        if (assigning) {
            // Must come before the call below, which creates a missing cookie before WriteCookie
            // makes its own check. Without this test a refused assignment would still leave a new,
            // empty cookie in the response.
            if (auto open = headersStillOpen(m_cookies->locked); !open)
                return vbscript::propagate(open);
        }
        return m_cookies->invoke(QString(), kind, args, assigned);
    }
    // All other assignments go to property, so the method names below are reached only by calls
    // and reads.
    if (assigning)
        return property(name, kind, args, assigned);
    if (isMember(name, u"Redirect"))
        return redirect(args);
    if (isMember(name, u"End")) {
        if (!args.empty())
            return wrongArguments();
        // Unlike Redirect, End keeps the text, status and headers gathered so far.
        m_ended = true;
        return std::unexpected(vbscript::ScriptError::endPage());
    }
    if (isMember(name, u"Clear")) {
        if (!args.empty())
            return wrongArguments();
        if (!m_buffer)
            return aspError(errors::BufferingOff,
                            QStringLiteral("Buffering Off: buffering must be on to clear the output."));
        // What a Flush sent is the browser's already.
        m_body.truncate(m_sent);
        return Value();
    }
    if (isMember(name, u"Flush")) {
        if (!args.empty())
            return wrongArguments();
        if (!m_buffer)
            return aspError(errors::BufferingOff,
                            QStringLiteral("Buffering Off: buffering must be on to flush the output."));
        // Nothing is written out here. Flush locks the headers and moves the mark that Clear
        // respects, while the text stays in m_body for toHttp and still counts towards the buffer
        // limit.
        m_cookies->locked = true;
        m_sent = m_body.size();
        return Value();
    }
    if (isMember(name, u"AddHeader"))
        return addHeader(args);
    if (isMember(name, u"AppendToLog")) {
        if (args.size() != 1)
            return wrongArguments();
        return Value();
    }
    return property(name, kind, args, assigned);
}

// Changes nothing in the response. Header text is encoded in the code page given at construction,
// and only the body uses outputCodePage, so the two may differ.
HttpResponse ResponseObject::toHttp(const platform::CodePage& outputCodePage) const
{
    HttpResponse response;
    response.status = m_status;
    response.reason = m_reason;
    QString contentType = m_contentType;
    // The charset is added as the page spelled it: "text/html" with "utf-8" gives "text/html;
    // Charset=utf-8". It only labels the body and does not choose its encoding.
    if (!m_charset.isEmpty())
        contentType += u"; Charset=" + m_charset;
    response.headers.append({QByteArrayLiteral("Content-Type"), encodeLossy(contentType, m_cookieCodePage)});
    if (!m_cacheControl.isEmpty())
        response.headers.append({QByteArrayLiteral("Cache-Control"), encodeLossy(m_cacheControl, m_cookieCodePage)});
    if (m_expires)
        response.headers.append({QByteArrayLiteral("Expires"), *m_expires});
    response.headers += m_headers;
    // Each cookie gets a Set-Cookie header of its own, in the order the page first used them.
    for (const auto& cookie : m_cookies->all())
        response.headers.append({QByteArrayLiteral("Set-Cookie"), cookie->headerValue(m_cookieCodePage)});
    response.body = encodeLossy(m_body, outputCodePage);
    return response;
}

// The location stands inside a quoted attribute and is therefore HTML-encoded: an "&" between
// query parameters becomes "&amp;".
QByteArray objectMovedBody(const QString& location)
{
    return "<head><title>Object moved</title></head>\r\n<body><h1>Object Moved</h1>This object may be found <a HREF=\""
        + htmlEncode(location).toLatin1() + "\">here</a>.</body>\r\n";
}

} // namespace kiv::asp
