#pragma once

#include "asphost/httpexchange.h"

#include <QString>
#include <expected>
#include <stop_token>

namespace kiv::webserver {

// Why a page produced no response: a script that does not parse, a runtime error without On Error Resume
// Next, or the host's run-time budget used up. The server turns it into a 500 page: with every field for a
// request from this machine, with only "an error occurred" for another one (the fields then go to the log).
struct PageError
{
    QString category; // "VBScript runtime error", "VBScript compilation error", "Active Server Pages error"
    QString file; // site-relative path of the file the error is in: "/storefront.asp" (or an include)
    int line = 0; // 1-based; 0 when the error has no place
    int column = 0; // 1-based; 0 when the error has no place
    qint64 number = 0; // the language's error number (13 for "Type mismatch"); the host's own for its errors
    QString description; // "Type mismatch", "Script timed out"
    QString notice = {}; // what the shopper is told of it (an order not recorded), shown to every client; or empty
    QString code = {}; // the page host's name of the error ("ASP 0126", "800a000d"); empty: from the number
};

using PageResult = std::expected<asp::HttpResponse, PageError>;

// Runs one .asp page. The server calls run() from several worker threads at once, so an implementation
// must be safe for concurrent calls. The request is already resolved: pageFile names an existing .asp file
// inside the site folder. run() returns soon after `stop` is requested (the server is stopping and the
// requests in flight had their grace period); a page stopped that way is a PageError like a used-up budget.
class PageRunner
{
public:
    virtual ~PageRunner();

    virtual PageResult run(const asp::HttpRequest& request, std::stop_token stop) = 0;
};

// What a page worker hands the connection, never an exception: the runner's result, or a PageError (one line
// of the log, a 500 page) for a runner that threw and for a response the server cannot send, such as one
// whose header fields take more than maxHeaderBytes.
PageResult sendablePageResult(PageRunner& runner, const asp::HttpRequest& request, std::stop_token stop,
                              int maxHeaderBytes);

} // namespace kiv::webserver
