#pragma once

#include "collections.h"
#include "httpexchange.h"
#include "servervariables.h"

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// One cookie the browser sent (Request.Cookies("m")): its value as default member, ("k") a sub-key
// ("" when missing), HasKeys, Count; For Each walks the sub-keys.
class ReadCookie final : public vbscript::Object
{
public:
    explicit ReadCookie(RequestCookie cookie)
        : m_cookie(std::move(cookie))
    {
    }

    QString typeName() const override { return QStringLiteral("IReadCookie"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

private:
    RequestCookie m_cookie;
};

// Request.Cookies: (name) answers the cookie, an empty one when the browser sent none of that name.
class RequestCookies final : public vbscript::Object
{
public:
    explicit RequestCookies(QList<RequestCookie> cookies);

    QString typeName() const override { return QStringLiteral("IRequestDictionary"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    const RequestCookie* find(QStringView name) const;

private:
    QList<RequestCookie> m_cookies; // as the browser sent them
    NameIndex m_index; // a name the browser sent twice finds its first cookie
};

// The Request object of one page run. The collections are parsed when the page first reads them.
class RequestObject final : public vbscript::Object
{
public:
    RequestObject(const HttpRequest& request, RequestSite site, const platform::CodePage& codePage);

    QString typeName() const override { return QStringLiteral("IRequest"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

private:
    const std::shared_ptr<RequestDictionary>& form();
    const std::shared_ptr<RequestDictionary>& queryString();
    const std::shared_ptr<RequestDictionary>& serverVariables();
    const std::shared_ptr<RequestCookies>& cookieCollection();
    const std::shared_ptr<RequestDictionary>& clientCertificate();
    Result<Value> search(const Value& key);

    const HttpRequest& m_request;
    RequestSite m_site;
    const platform::CodePage& m_codePage;
    std::shared_ptr<RequestDictionary> m_form;
    std::shared_ptr<RequestDictionary> m_queryString;
    std::shared_ptr<RequestDictionary> m_serverVariables;
    std::shared_ptr<RequestDictionary> m_clientCertificate;
    std::shared_ptr<RequestCookies> m_cookies;
};

} // namespace kiv::asp
