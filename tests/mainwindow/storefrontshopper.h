#pragma once

#include "../asphost/hostfixture.h"
#include "platform/services.h"
#include "sitegen/storefront.h"
#include "storecomponent/storecomponent.h"

#include <QString>
#include <gtest/gtest.h>

// The demo market Toys, and its storefront generated into site, as a merchant makes them before
// storevane serve serves the site.
inline void makeDemoStorefront(const kiv::platform::Settings& settings, const QString& site)
{
    kiv::platform::Services server(settings);
    kiv::store::registerStoreComponent(server.objects(), server);
    makeDemoMarket(server.objects());
    const auto report = kiv::sitegen::writeStorefront({.market = QStringLiteral("Toys"), .folder = site}, server);
    ASSERT_TRUE(report.complete()) << report.message().toStdString();
}

// A shopper's road through that storefront, run by the page host as storevane serve runs it: enters
// the store as name, buys 2 Widgets and a Gadget and places the order (9 Harbour Lane, Portsmouth,
// zoe@example.com, paid by credit card, shipped by Ground).
inline void shopTheStorefront(const kiv::platform::Settings& settings, const QString& site, const QString& name)
{
    kiv::platform::Services server(settings);
    kiv::store::registerStoreComponent(server.objects(), server);
    kiv::asp::PageHost host(server, site);
    Browser browser;
    const auto post = [&](const char* page, const kiv::asp::NamedValues& form) {
        const auto response
            = runPage(host, formPost(pageRequest(site, QString::fromLatin1(page), {}, &browser), form), &browser);
        EXPECT_LT(response.status, 400) << page << ": " << bodyOf(response);
        return response;
    };
    const auto get = [&](const char* page) {
        const auto response = runPage(host, pageRequest(site, QString::fromLatin1(page), {}, &browser), &browser);
        EXPECT_EQ(response.status, 200) << page << ": " << bodyOf(response);
        return response;
    };
    post("newuser.asp", {{"name", name}, {"submit", "Enter the store"}});
    get("storefront.asp");
    post("addtobask.asp", {{"Widget", "2"}, {"buyWidget", "ON"}, {"Gadget", "1"}, {"buyGadget", "ON"}});
    get("basket.asp");
    get("place.asp");
    const auto finish = post("finish.asp",
                             {{"address", "9 Harbour Lane"},
                              {"city", "Portsmouth"},
                              {"state", "CA"},
                              {"zip", "03801"},
                              {"country", "USA"},
                              {"phone", "555-0142"},
                              {"email", "zoe@example.com"},
                              {"paytype", "creditcard"},
                              {"payment", "44.48"},
                              {"cc", "4111111111111111"},
                              {"expiration", "11/30"},
                              {"tax", "CA"},
                              {"shipping", "Ground"}});
    ASSERT_TRUE(finish.body.contains("THANK YOU FOR BUYING FROM TOYS.")) << bodyOf(finish);
}
