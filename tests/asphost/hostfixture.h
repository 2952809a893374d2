#pragma once

#include "asphost/formparser.h"
#include "asphost/pagehost.h"
#include "platform/services.h"
#include "tempfolder.h"

#include <QMap>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

// Cookies kept between requests, as a browser keeps them: each Set-Cookie's name=value replaces the
// cookie of that name.
struct Browser
{
    QMap<QByteArray, QByteArray> cookies;

    QByteArray cookieHeader() const;
    void take(const kiv::asp::HttpResponse& response);
};

// A Windows directory of its own with the store component registered over it, a site folder, and the
// page host of that folder.
class HostFixture : public ::testing::Test
{
public:
    HostFixture();

    // The host made anew, over services made anew with the settings changed (the host reads its limits from
    // them).
    void makeHost(const std::function<void(kiv::platform::Settings&)>& change = {});
    // Writes a page (text in the ANSI code page) into the site folder.
    QString page(const QString& name, const QString& text) const;

    kiv::asp::HttpRequest request(const QString& page, const QByteArray& query = {}, Browser* browser = nullptr) const;
    kiv::asp::HttpResponse get(const QString& page, const QByteArray& query = {}, Browser* browser = nullptr);
    kiv::asp::HttpResponse post(const QString& page, const kiv::asp::NamedValues& form, Browser* browser = nullptr);
    kiv::asp::PageOutcome execute(const kiv::asp::HttpRequest& request);

    TempFolder windows;
    TempFolder site;
    std::unique_ptr<kiv::platform::Services> services;
    std::unique_ptr<kiv::asp::PageHost> host;
};

// The demo market of data/demo-shop.sh, made through the store component: Toys with Widget 9.99,
// Gadget 24.50, Yoyo 3.25 and Kite 15.00, taxes CA and NY, shipping Ground and Air.
void makeDemoMarket(const kiv::platform::ObjectFactory& objects);

// A GET of a page of the site folder, with the browser's cookies.
kiv::asp::HttpRequest pageRequest(const QString& siteFolder, const QString& page, const QByteArray& query = {},
                                  const Browser* browser = nullptr);
// The request made a POST of the urlencoded form.
kiv::asp::HttpRequest formPost(kiv::asp::HttpRequest request, const kiv::asp::NamedValues& form);
// Runs the request; the browser keeps the cookies the answer sets.
kiv::asp::HttpResponse runPage(kiv::asp::PageHost& host, const kiv::asp::HttpRequest& request, Browser* browser);

// The values of every header of that name, in order.
QList<QByteArray> headerValues(const kiv::asp::HttpResponse& response, QByteArrayView name);
QByteArray headerValue(const kiv::asp::HttpResponse& response, QByteArrayView name);
// The body as text (the pages here are ASCII or the ANSI code page).
std::string bodyOf(const kiv::asp::HttpResponse& response);
// A urlencoded form body.
QByteArray formBody(const kiv::asp::NamedValues& form);

// A table row's name as its test's name: every row type of these tables has a `name`.
template<typename Row> std::string rowName(const ::testing::TestParamInfo<Row>& info)
{
    return info.param.name;
}
