#pragma once

#include "formparser.h"
#include "httpexchange.h"
#include "members.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// A cookie the page sets (Response.Cookies("m")): either a value or sub-keys, and its attributes.
// Every one is sent HttpOnly and SameSite=Lax: no page of the shop reads a cookie in the browser, and a
// form another site posts to the shop comes without them.
struct ResponseCookie
{
    QString name;
    QString value;
    NamedValues keys;
    std::optional<double> expires; // a Date value (local time)
    QString domain;
    QString path = QStringLiteral("/");
    bool secure = false;

    // Browsers keep a cookie's name and value up to this many bytes together and drop a longer one.
    static constexpr qsizetype kMaxBytes = 4096;

    // "m=k=v&k2=v2", names and values URL-encoded as Server.URLEncode does.
    QString nameAndValue(const platform::CodePage& codePage) const;
    // The Set-Cookie header value: "m=k=v&k2=v2; expires=…; domain=…; path=/; secure; HttpOnly;
    // SameSite=Lax".
    QByteArray headerValue(const platform::CodePage& codePage) const;
};

// Response.Cookies(name): makes the cookie on first mention; `Response.Cookies("m") = v` sets its value.
class ResponseCookies final : public vbscript::Object
{
public:
    // codePage: the one names and values are encoded in.
    explicit ResponseCookies(const platform::CodePage& codePage)
        : m_codePage(codePage)
    {
    }

    QString typeName() const override { return QStringLiteral("IRequestDictionary"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    std::shared_ptr<ResponseCookie> cookie(const QString& name);
    const std::vector<std::shared_ptr<ResponseCookie>>& all() const { return m_cookies; }
    const platform::CodePage& codePage() const { return m_codePage; }
    // Set by the Response once its headers are sent: from then on no header or cookie can change.
    bool locked = false;

private:
    const platform::CodePage& m_codePage;
    std::vector<std::shared_ptr<ResponseCookie>> m_cookies;
};

// The Response object of one page run. Output is buffered whole: the host sends it when the page ends.
class ResponseObject final : public vbscript::Object
{
public:
    // blocks: the page's text between its script blocks, written by WriteBlock(n). locale: the run's LCID
    // cell (vbscript::RunContext::locale), which Response.LCID reads and sets; null: a cell of its own at
    // the server's locale.
    ResponseObject(const QStringList& blocks, const platform::CodePage& codePage, std::shared_ptr<qint32> locale = {});

    // The locale of a server that names none: the system default.
    static constexpr int kServerLcid = 2048;

    QString typeName() const override { return QStringLiteral("IResponse"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

    // The response as the page left it, the body encoded in outputCodePage.
    HttpResponse toHttp(const platform::CodePage& outputCodePage) const;
    // A code page the page chose with Response.CodePage, by number; 0 when none.
    int chosenCodePage() const { return m_codePage; }
    const QString& body() const { return m_body; }
    // Whether the page called End or Redirect.
    bool ended() const { return m_ended; }
    // The text WriteBlock(n) writes: another page's while Server.Execute runs it. Answers the ones it had.
    const QStringList* useBlocks(const QStringList* blocks) { return std::exchange(m_blocks, blocks); }

private:
    Result<Value> write(std::span<Value> args);
    vbscript::Status append(QStringView text);
    Result<Value> redirect(std::span<Value> args);
    Result<Value> addHeader(std::span<Value> args);
    Result<Value> property(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned);

    const QStringList* m_blocks;
    const platform::CodePage& m_cookieCodePage;
    QString m_body;
    int m_status = 200;
    QByteArray m_reason = QByteArrayLiteral("OK");
    QString m_contentType = QStringLiteral("text/html");
    QString m_charset;
    QString m_cacheControl = QStringLiteral("private");
    std::optional<QByteArray> m_expires;
    Value m_expiresAsSet; // Expires' minutes or ExpiresAbsolute's date, as the page last set either
    HeaderList m_headers;
    std::shared_ptr<ResponseCookies> m_cookies;
    bool m_buffer = true;
    int m_codePage = 0;
    std::shared_ptr<qint32> m_locale;
    // How much of the body Flush (or a write with buffering off) has sent: Clear erases only what came after.
    qsizetype m_sent = 0;
    bool m_ended = false;
};

// The body of a redirect, as a browser that does not follow Location shows it.
QByteArray objectMovedBody(const QString& location);

} // namespace kiv::asp
