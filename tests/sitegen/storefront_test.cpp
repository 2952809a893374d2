#include "expectedpages.h"
#include "fakeitemstore.h"
#include "platform/services.h"
#include "sitegen/pagefile.h"
#include "sitegen/storefront.h"
#include "tempfolder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

const QStringList kFixedFiles {"index.asp",     "entrname.asp",   "newuser.asp", "store.htm",
                               "title.asp",     "storefront.asp", "basket.asp",  "emptybasket.asp",
                               "addtobask.asp", "remove.asp",     "place.asp",   "finish.asp"};

class StorefrontRun : public ::testing::Test
{
protected:
    TempFolder folder;
    platform::Settings settings;
    std::unique_ptr<platform::Services> services;
    std::shared_ptr<FakeItems> store;

    StorefrontRun() { makeServices(); }

    void makeServices(bool withStore = true)
    {
        services = std::make_unique<platform::Services>(settings);
        if (withStore)
            store = registerFakeItemStore(services->objects());
    }

    sitegen::GenerationReport run(sitegen::StorefrontRequest request)
    {
        if (request.folder.isNull())
            request.folder = folder.path();
        return sitegen::writeStorefront(request, *services);
    }

    void expectAllFiles(const PageValues& values, const QString& defaultPage = QStringLiteral("index.htm"))
    {
        EXPECT_EQ(folder.read(defaultPage).toStdString(),
                  expectedStorefrontFile(QStringLiteral("default page"), values).toStdString());
        for (const QString& name : kFixedFiles)
            EXPECT_EQ(folder.read(name).toStdString(), expectedStorefrontFile(name, values).toStdString())
                << name.toStdString();
    }
};

struct StorefrontCase
{
    const char* name;
    QString market {};
    QStringList items {};
    QString background {};
    QString logo {};

    friend void PrintTo(const StorefrontCase& row, std::ostream* out) { *out << row.name; }
};

class StorefrontPages : public StorefrontRun, public ::testing::WithParamInterface<StorefrontCase>
{
};

} // namespace

TEST_P(StorefrontPages, EveryFileHoldsItsLinesInOrder)
{
    const StorefrontCase& row = GetParam();
    store->items = row.items;
    const auto report = run({.market = row.market, .background = row.background, .logo = row.logo});
    EXPECT_TRUE(report.clean()) << report.message().toStdString();
    EXPECT_EQ(report.written, QStringList {"index.htm"} + kFixedFiles);
    expectAllFiles({.market = row.market, .background = row.background, .logo = row.logo, .items = row.items});
    // Both item pages ask from item 1 up to the first "NONE".
    QList<int> once;
    for (int n = 1; n <= row.items.size() + 1; ++n)
        once << n;
    EXPECT_EQ(store->asked, once + once);
    EXPECT_EQ(store->markets, QStringList(store->asked.size(), row.market));
}

INSTANTIATE_TEST_SUITE_P(
    Markets, StorefrontPages,
    ::testing::Values(
        StorefrontCase {"NoItemNoAddresses", "Toys", {}, "", ""},
        StorefrontCase {
            "OneItemWithAddresses", "Toys", {"Widget"}, "http://shop.example/bg.gif", "http://shop.example/logo.gif"},
        StorefrontCase {
            "SeveralItemsLowerCaseMarket", "b\u00fccher am see", {"Widget", "Gadget", "Gizmo_2"}, "bg.jpg", ""},
        StorefrontCase {"EmptyMarket", "", {"Widget"}, "", "logo.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StorefrontRun, SettingsGiveTheBannerOfTheBasket)
{
    settings.homePage = QStringLiteral("https://home.example/");
    settings.bannerPicture = QStringLiteral("https://home.example/b.png");
    makeServices();
    ASSERT_TRUE(run({.market = QStringLiteral("Toys")}).clean());
    PageValues values {.market = QStringLiteral("Toys")};
    values.homePage = settings.homePage;
    values.bannerPicture = settings.bannerPicture;
    EXPECT_EQ(folder.read(QStringLiteral("basket.asp")), expectedStorefrontFile(QStringLiteral("basket.asp"), values));
}

TEST_F(StorefrontRun, DefaultPageNamedIndexAsp_HoldsDefaultPageThenIndexAsp)
{
    for (int pass = 0; pass < 2; ++pass) {
        const auto report = run({.market = QStringLiteral("Toys"), .defaultPage = QStringLiteral("index.asp")});
        EXPECT_TRUE(report.clean()) << report.message().toStdString();
        const PageValues values {.market = QStringLiteral("Toys")};
        EXPECT_EQ(folder.read(QStringLiteral("index.asp")),
                  expectedStorefrontFile(QStringLiteral("default page"), values)
                      + expectedStorefrontFile(QStringLiteral("index.asp"), values))
            << "pass " << pass;
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 12);
}

TEST_F(StorefrontRun, SecondRun_ReplacesEveryFile)
{
    folder.write(QStringLiteral("index.htm"), "old page\r\n");
    for (const QString& name : kFixedFiles)
        folder.write(name, "old page\r\n");
    store->items = {"Widget"};
    ASSERT_TRUE(run({.market = QStringLiteral("Toys")}).clean());
    store->items = {"Widget", "Gadget"};
    ASSERT_TRUE(run({.market = QStringLiteral("Toys")}).clean());
    expectAllFiles({.market = QStringLiteral("Toys"), .items = {"Widget", "Gadget"}});
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 13);
}

TEST_F(StorefrontRun, RootFolder_PathKeepsDoubledSeparatorAndStillNamesTheFile)
{
    const QString root = QDir::rootPath();
    const QString path = sitegen::pagePath(root, QStringLiteral("index.htm")).value();
    EXPECT_EQ(path, root + QDir::separator() + QStringLiteral("index.htm"));
    EXPECT_EQ(QDir::cleanPath(QDir::fromNativeSeparators(path)), QDir::cleanPath(root + QStringLiteral("/index.htm")));
    // A folder that ends in a separator, as a root does, still puts the pages in that folder.
    const auto report = run({.market = QStringLiteral("Toys"), .folder = folder.path() + QDir::separator()});
    EXPECT_TRUE(report.clean()) << report.message().toStdString();
    expectAllFiles({.market = QStringLiteral("Toys")});
}

TEST_F(StorefrontRun, ReadOnlyFolder_WritesNothingAndSaysWhy)
{
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    ASSERT_TRUE(QFile::setPermissions(folder.path(), readOnly));
    QFile probe(folder.file(QStringLiteral("probe")));
    const bool writable = probe.open(QIODevice::WriteOnly);
    if (writable)
        probe.remove();
    const auto report = writable ? sitegen::GenerationReport {} : run({.market = QStringLiteral("Toys")});
    QFile::setPermissions(folder.path(), readOnly | QFileDevice::WriteOwner);
    if (writable)
        GTEST_SKIP() << "running with rights that write into any folder";
    ASSERT_FALSE(report.complete());
    EXPECT_TRUE(report.written.isEmpty());
    EXPECT_TRUE(report.failure.contains(QStringLiteral("could not be opened for writing")))
        << report.failure.toStdString();
    EXPECT_TRUE(QDir(folder.path()).isEmpty());
}

TEST_F(StorefrontRun, BadNames_AreReportedOnceAndThePagesWrittenAsGiven)
{
    store->items = {"Widget", "big box", "Name", "end"};
    const QString market = QStringLiteral("Jo\"s");
    const auto report = run({.market = market});
    EXPECT_TRUE(report.complete());
    expectAllFiles({.market = market, .items = store->items});
    ASSERT_EQ(report.warnings.size(), 4) << report.message().toStdString();
    EXPECT_TRUE(report.warnings[0].contains(market));
    EXPECT_TRUE(report.warnings[1].contains(QStringLiteral("big box")));
    EXPECT_TRUE(report.warnings[2].contains(QStringLiteral("Name")));
    EXPECT_TRUE(report.warnings[3].contains(QStringLiteral("end")));
    const QString message = report.message();
    for (const QString& warning : report.warnings)
        EXPECT_TRUE(message.contains(warning));
}

namespace {

enum class Fault
{
    ComponentMissing,
    ItemsaleFails,
    NoNoneBy32767,
    FolderMissing,
    EmptyFolder,
    EmptyDefaultPage,
    MarketOutsideCodePage,
};

struct FaultCase
{
    const char* name;
    Fault fault;
    qsizetype written;
    const char* reason;

    friend void PrintTo(const FaultCase& row, std::ostream* out) { *out << row.name; }
};

class StorefrontFaults : public StorefrontRun, public ::testing::WithParamInterface<FaultCase>
{
};

} // namespace

TEST_P(StorefrontFaults, StopsAtTheFailingFile_KeepsWhatWasWrittenAndTellsBoth)
{
    const FaultCase& row = GetParam();
    for (const QString& name : kFixedFiles)
        folder.write(name, "old page\r\n");
    sitegen::StorefrontRequest request {.market = QStringLiteral("Toys")};
    switch (row.fault) {
    case Fault::ComponentMissing:
        makeServices(false);
        break;
    case Fault::ItemsaleFails:
        store->items = {"Widget", "Gadget"};
        store->failAt = 2;
        break;
    case Fault::NoNoneBy32767:
        store->endless = true;
        break;
    case Fault::FolderMissing:
        request.folder = folder.file(QStringLiteral("no such folder"));
        break;
    case Fault::EmptyFolder:
        request.folder = QStringLiteral("");
        break;
    case Fault::EmptyDefaultPage:
        request.defaultPage.clear();
        break;
    case Fault::MarketOutsideCodePage:
        request.market = QStringLiteral("Toys\u4e00");
        break;
    }
    const auto report = run(request);
    ASSERT_FALSE(report.complete());
    EXPECT_TRUE(report.failure.contains(QString::fromUtf8(row.reason))) << report.failure.toStdString();
    const QStringList all = QStringList {request.defaultPage} + kFixedFiles;
    EXPECT_EQ(report.written, all.first(row.written));
    EXPECT_EQ(report.notWritten, all.sliced(row.written));
    const PageValues values {.market = QStringLiteral("Toys")};
    for (qsizetype i = 1; i < all.size(); ++i) {
        const QByteArray expected = i < row.written ? expectedStorefrontFile(all[i], values) : "old page\r\n";
        EXPECT_EQ(folder.read(all[i]), expected) << all[i].toStdString();
    }
    const QString message = report.message();
    EXPECT_TRUE(message.contains(report.failure));
    EXPECT_TRUE(message.contains(QStringLiteral("“finish.asp”")));
    if (row.written > 0) {
        EXPECT_TRUE(message.contains(QStringLiteral("“emptybasket.asp”")));
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, StorefrontFaults,
                         ::testing::Values(FaultCase {"ComponentMissing", Fault::ComponentMissing, 9, "not installed"},
                                           FaultCase {"ItemsaleFails", Fault::ItemsaleFails, 9, "locked"},
                                           FaultCase {"NoNoneBy32767", Fault::NoNoneBy32767, 9, "32767"},
                                           FaultCase {"FolderMissing", Fault::FolderMissing, 0, "does not exist"},
                                           FaultCase {"EmptyFolder", Fault::EmptyFolder, 0, "No destination folder"},
                                           FaultCase {"EmptyDefaultPage", Fault::EmptyDefaultPage, 0, "no file name"},
                                           FaultCase {"MarketOutsideCodePage", Fault::MarketOutsideCodePage, 0,
                                                      "\u4e00"}),
                         [](const auto& info) { return std::string(info.param.name); });
