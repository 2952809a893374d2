#pragma once

#include "formparser.h"
#include "httpexchange.h"

namespace kiv::platform {
class CodePage;
}

namespace kiv::asp {

// What the server variables need to know besides the request itself.
struct RequestSite
{
    QString siteFolder; // the folder the site's "/" names
    QString pageFile; // the page being run
    QString virtualPath; // "/storefront.asp"
};

// The request's fields of that name joined into one value ("; " between cookies, ", " otherwise);
// empty when there is none.
QByteArray joinedHeader(const HttpRequest& request, QByteArrayView name);

// Request.ServerVariables: the names a Windows server gives (REQUEST_METHOD, QUERY_STRING, SCRIPT_NAME,
// PATH_INFO, SERVER_NAME, SERVER_PORT, HTTPS, REMOTE_ADDR, URL, CONTENT_TYPE, CONTENT_LENGTH, ALL_HTTP,
// ALL_RAW, LOCAL_ADDR, SERVER_PROTOCOL, SERVER_SOFTWARE, …), then HTTP_NAME for each header the request
// sent (its name upper-cased, "-" as "_"; a header sent twice has two values).
NamedValues serverVariablesOf(const HttpRequest& request, const RequestSite& site, const platform::CodePage& codePage);

} // namespace kiv::asp
