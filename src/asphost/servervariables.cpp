/*
 * Builds the list behind Request.ServerVariables from one request and the site it is for. The
 * request's headers are walked once to fill both the two ALL_ texts and the HTTP_ entries; the
 * fixed names follow from the request's fields, and the header entries are put after them.
 * joinedHeader() serves the one fixed entry that comes from a header, CONTENT_TYPE. Nothing is
 * kept between calls.
 */
#include "servervariables.h"

#include "platform/codepage.h"

#include <QDir>

namespace kiv::asp {

// Names match whatever their case, and values join in the order sent: two Cookie fields "a=1" and
// "b=2" give "a=1; b=2". The separator is added only once there is text before it, so an empty
// first field leaves no stray one in front.
QByteArray joinedHeader(const HttpRequest& request, QByteArrayView name)
{
    QByteArray joined;
    for (const auto& [key, value] : request.headers) {
        if (QByteArrayView(key).compare(name, Qt::CaseInsensitive) == 0) {
            if (!joined.isEmpty())
                joined += name.compare("Cookie", Qt::CaseInsensitive) == 0 ? "; " : ", ";
            joined += value;
        }
    }
    return joined;
}

NamedValues serverVariablesOf(const HttpRequest& request, const RequestSite& site, const platform::CodePage& codePage)
{
    // Latin-1 maps each byte to the character of the same number, so header bytes reach the page
    // unchanged whatever its code page. Only the query string is decoded with the code page.
    const auto latin = [](const QByteArray& bytes) { return QString::fromLatin1(bytes); };
    const QString https = request.https ? QStringLiteral("on") : QStringLiteral("off");
    QString allHttp;
    QString allRaw;
    NamedValues headerVariables;
    // A header "Accept: text/html" becomes "HTTP_ACCEPT:text/html" in ALL_HTTP, without a space,
    // and stays "Accept: text/html" in ALL_RAW. One sent twice is appended twice here, not joined.
    for (const auto& [key, value] : request.headers) {
        const QString name = u"HTTP_" + latin(key).toUpper().replace(u'-', u'_');
        headerVariables.append({name, latin(value)});
        allHttp += name + u':' + latin(value) + u"\r\n";
        allRaw += latin(key) + u": " + latin(value) + u"\r\n";
    }
    const QString port = QString::number(request.serverPort);
    const QString translated = QDir::toNativeSeparators(site.pageFile);
    // Names this server has no value for are listed as empty, so a page that walks the list still
    // meets them. CONTENT_LENGTH counts the body as received instead of quoting the header, and
    // REMOTE_HOST repeats the address because no name is looked up.
    NamedValues variables {
        {QStringLiteral("ALL_HTTP"), allHttp},
        {QStringLiteral("ALL_RAW"), allRaw},
        {QStringLiteral("APPL_MD_PATH"), QStringLiteral("/LM/W3SVC/1/ROOT")},
        {QStringLiteral("APPL_PHYSICAL_PATH"), QDir::toNativeSeparators(site.siteFolder + u'/')},
        {QStringLiteral("AUTH_PASSWORD"), QString()},
        {QStringLiteral("AUTH_TYPE"), QString()},
        {QStringLiteral("AUTH_USER"), QString()},
        {QStringLiteral("CERT_COOKIE"), QString()},
        {QStringLiteral("CERT_FLAGS"), QString()},
        {QStringLiteral("CERT_ISSUER"), QString()},
        {QStringLiteral("CERT_KEYSIZE"), QString()},
        {QStringLiteral("CERT_SECRETKEYSIZE"), QString()},
        {QStringLiteral("CERT_SERIALNUMBER"), QString()},
        {QStringLiteral("CERT_SERVER_ISSUER"), QString()},
        {QStringLiteral("CERT_SERVER_SUBJECT"), QString()},
        {QStringLiteral("CERT_SUBJECT"), QString()},
        {QStringLiteral("CONTENT_LENGTH"), QString::number(request.body.size())},
        {QStringLiteral("CONTENT_TYPE"), latin(joinedHeader(request, "Content-Type"))},
        {QStringLiteral("GATEWAY_INTERFACE"), QStringLiteral("CGI/1.1")},
        {QStringLiteral("HTTPS"), https},
        {QStringLiteral("HTTPS_KEYSIZE"), QString()},
        {QStringLiteral("HTTPS_SECRETKEYSIZE"), QString()},
        {QStringLiteral("HTTPS_SERVER_ISSUER"), QString()},
        {QStringLiteral("HTTPS_SERVER_SUBJECT"), QString()},
        {QStringLiteral("INSTANCE_ID"), QStringLiteral("1")},
        {QStringLiteral("INSTANCE_META_PATH"), QStringLiteral("/LM/W3SVC/1")},
        {QStringLiteral("LOCAL_ADDR"), request.localAddress},
        {QStringLiteral("LOGON_USER"), QString()},
        {QStringLiteral("PATH_INFO"), site.virtualPath},
        {QStringLiteral("PATH_TRANSLATED"), translated},
        {QStringLiteral("QUERY_STRING"), codePage.decode(request.query)},
        {QStringLiteral("REMOTE_ADDR"), request.remoteAddress},
        {QStringLiteral("REMOTE_HOST"), request.remoteAddress},
        {QStringLiteral("REMOTE_PORT"), QString::number(request.remotePort)},
        {QStringLiteral("REMOTE_USER"), QString()},
        {QStringLiteral("REQUEST_METHOD"), latin(request.method)},
        {QStringLiteral("SCRIPT_NAME"), site.virtualPath},
        {QStringLiteral("SERVER_NAME"), request.serverName},
        {QStringLiteral("SERVER_PORT"), port},
        {QStringLiteral("SERVER_PORT_SECURE"), request.https ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("SERVER_PROTOCOL"), latin(request.protocol)},
        {QStringLiteral("SERVER_SOFTWARE"), QStringLiteral("Kiv-Storevane/" STOREVANE_VERSION)},
        {QStringLiteral("URL"), site.virtualPath},
    };
    // The "HTTP_" prefix keeps these apart from the fixed names, none of which starts with it.
    variables += headerVariables;
    return variables;
}

} // namespace kiv::asp
