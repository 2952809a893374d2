/*
 * Answers a page's reads of the HTTP request through script objects that refuse every assignment.
 * RequestObject parses each collection on first use and keeps it, so a later read hands out the
 * same object. A read that names a collection goes straight to it, while a bare Request(name) goes
 * through search, which tries the collections one after another. Cookies come out as ReadCookie
 * objects, each with its own copy of the parsed cookie. The request and the code page are held by
 * reference and must outlive the RequestObject.
 */
#include "requestobject.h"

#include "platform/codepage.h"

namespace kiv::asp {

// With no argument the default member is the cookie's plain value; with one argument it is a
// sub-key. A cookie sent as plain text has no keys, so HasKeys is False and Count is 0.
Result<Value> ReadCookie::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (name.isEmpty() || isMember(name, u"Item")) {
        if (args.empty())
            return Value(m_cookie.value);
        if (args.size() != 1)
            return wrongArguments();
        auto key = textOf(args[0]);
        if (!key)
            return vbscript::propagate(key);
        return Value(subKeyValue(m_cookie.keys, *key));
    }
    if (isMember(name, u"HasKeys"))
        return Value(!m_cookie.keys.isEmpty());
    if (isMember(name, u"Count"))
        return Value(int(m_cookie.keys.size()));
    return unsupported();
}

Result<std::vector<Value>> ReadCookie::enumerate()
{
    std::vector<Value> keys;
    for (const NamedValue& item : m_cookie.keys)
        keys.emplace_back(item.name);
    return keys;
}

// The index holds positions in m_cookies, not copies, so the list must not change after
// construction.
RequestCookies::RequestCookies(QList<RequestCookie> cookies)
    : m_cookies(std::move(cookies))
{
    for (qsizetype place = 0; place < m_cookies.size(); ++place)
        m_index.add(m_cookies[place].name, place);
}

// The pointer points into m_cookies and is good only while this object lives; it is null for an
// unknown name. The test is on whether a place was found, so a cookie at position 0 counts as
// found.
const RequestCookie* RequestCookies::find(QStringView name) const
{
    const auto place = m_index.find(name);
    return place ? &m_cookies[*place] : nullptr;
}

Result<Value> RequestCookies::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (name.isEmpty() || isMember(name, u"Item")) {
        // The key comes back as either a position, used directly as the list index, or a name to
        // look up.
        auto key = itemKey(args, m_cookies.size());
        if (!key)
            return vbscript::propagate(key);
        if (const qsizetype* index = std::get_if<qsizetype>(&*key))
            return objectValue<ReadCookie>(m_cookies[*index]);
        const QString& cookieName = std::get<QString>(*key);
        const RequestCookie* cookie = find(cookieName);
        // An unknown name gives a cookie with an empty value and no keys, so a page can read its
        // value, HasKeys or a sub-key without an error.
        return objectValue<ReadCookie>(cookie ? *cookie : RequestCookie {cookieName, {}, {}});
    }
    if (auto answer
        = countOrKey(name, args, m_cookies.size(), [this](qsizetype index) { return m_cookies[index].name; }))
        return std::move(*answer);
    return unsupported();
}

// Walks the list rather than the index, so a name sent twice is listed twice.
Result<std::vector<Value>> RequestCookies::enumerate()
{
    std::vector<Value> names;
    for (const RequestCookie& cookie : m_cookies)
        names.emplace_back(cookie.name);
    return names;
}

RequestObject::RequestObject(const HttpRequest& request, RequestSite site, const platform::CodePage& codePage)
    : m_request(request)
    , m_site(std::move(site))
    , m_codePage(codePage)
{
}

const std::shared_ptr<RequestDictionary>& RequestObject::form()
{
    if (!m_form) {
        // Only a URL-encoded body is parsed. With another content type the collection exists but
        // is empty, and its raw text is empty too, so reading Form is no error.
        const bool isForm = isUrlEncodedForm(joinedHeader(m_request, "Content-Type"));
        m_form = std::make_shared<RequestDictionary>(
            QStringLiteral("IRequestDictionary"), isForm ? parseUrlEncoded(m_request.body, m_codePage) : NamedValues(),
            isForm ? m_codePage.decode(m_request.body) : QString());
    }
    return m_form;
}

const std::shared_ptr<RequestDictionary>& RequestObject::queryString()
{
    if (!m_queryString)
        m_queryString = std::make_shared<RequestDictionary>(QStringLiteral("IRequestDictionary"),
                                                            parseUrlEncoded(m_request.query, m_codePage),
                                                            m_codePage.decode(m_request.query));
    return m_queryString;
}

const std::shared_ptr<RequestCookies>& RequestObject::cookieCollection()
{
    if (!m_cookies)
        m_cookies = std::make_shared<RequestCookies>(parseCookieHeader(joinedHeader(m_request, "Cookie"), m_codePage));
    return m_cookies;
}

// Built without names, so search passes over it and goes on to the server variables.
const std::shared_ptr<RequestDictionary>& RequestObject::clientCertificate()
{
    if (!m_clientCertificate)
        m_clientCertificate
            = std::make_shared<RequestDictionary>(QStringLiteral("IRequestDictionary"), NamedValues(), QString());
    return m_clientCertificate;
}

const std::shared_ptr<RequestDictionary>& RequestObject::serverVariables()
{
    if (!m_serverVariables)
        m_serverVariables = std::make_shared<RequestDictionary>(
            QStringLiteral("IRequestDictionary"), serverVariablesOf(m_request, m_site, m_codePage), QString());
    return m_serverVariables;
}

// Each collection is built only when the ones before it lack the name. For a page called with
// ?id=5 and a form field id=7, Request("id") answers from the query string and the form is not
// parsed. A name found nowhere gives Empty, not an error.
Result<Value> RequestObject::search(const Value& key)
{
    auto resolved = key.resolved();
    if (!resolved)
        return vbscript::propagate(resolved);
    auto name = textOf(*resolved);
    if (!name)
        return vbscript::propagate(name);
    // The order in which Request(name) looks: QueryString, Form, Cookies, ClientCertificate, ServerVariables.
    if (queryString()->find(*name))
        return queryString()->item(*name);
    if (form()->find(*name))
        return form()->item(*name);
    if (const RequestCookie* cookie = cookieCollection()->find(*name))
        return objectValue<ReadCookie>(*cookie);
    if (clientCertificate()->find(*name))
        return clientCertificate()->item(*name);
    if (serverVariables()->find(*name))
        return serverVariables()->item(*name);
    return Value();
}

Result<Value> RequestObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    // Without arguments the page gets the collection itself. With arguments they go to its default
    // member, so Request.Form("a") becomes invoke("", Get, "a") on the form collection.
    const auto collection = [&](const auto& object) -> Result<Value> {
        if (args.empty())
            return Value(std::shared_ptr<vbscript::Object>(object));
        return object->invoke(QString(), InvokeKind::Get, args, nullptr);
    };
    if (name.isEmpty() || isMember(name, u"Item")) {
        if (args.size() != 1)
            return wrongArguments();
        return search(args[0]);
    }
    if (isMember(name, u"Form"))
        return collection(form());
    if (isMember(name, u"QueryString"))
        return collection(queryString());
    if (isMember(name, u"Cookies"))
        return collection(cookieCollection());
    if (isMember(name, u"ServerVariables"))
        return collection(serverVariables());
    if (isMember(name, u"ClientCertificate"))
        return collection(clientCertificate());
    // Counts the raw bytes of the body, whatever its content type, and does not cause the form to
    // be parsed.
    if (isMember(name, u"TotalBytes"))
        return Value(int(m_request.body.size()));
    return unsupported();
}

} // namespace kiv::asp
