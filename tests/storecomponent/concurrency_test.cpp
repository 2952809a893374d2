#include "platform/fileoperations.h"
#include "platform/profiledata.h"
#include "storecomponent/profilewriter.h"
#include "storefixture.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <csignal>

using namespace kiv;

namespace {

class Writers : public StoreFixture
{
protected:
    void SetUp() override
    {
        makeShop();
        for (int k = 0; k < 20; ++k)
            ASSERT_TRUE(admin(QStringLiteral("sellitem:Part%1:1.00:A part:::Toys").arg(k)).startsWith(u"Part"));
    }

    std::unique_ptr<QProcess> start(const QStringList& arguments)
    {
        auto child = std::make_unique<QProcess>();
        child->setProgram(QStringLiteral(STORECOMPONENT_CHILD));
        child->setArguments(arguments);
        child->start();
        EXPECT_TRUE(child->waitForStarted()) << child->errorString().toStdString();
        return child;
    }

    // Runs count children at once, child i with the words mode, i, then rest, and waits for all of
    // them to end well.
    void runAtOnce(int count, const QString& mode, const QStringList& rest)
    {
        std::vector<std::unique_ptr<QProcess>> children;
        for (int i = 0; i < count; ++i)
            children.push_back(start(QStringList {mode, QString::number(i)} + rest));
        for (auto& child : children) {
            ASSERT_TRUE(child->waitForFinished(110'000));
            EXPECT_EQ(child->exitCode(), 0) << child->readAllStandardError().toStdString();
        }
    }
};

} // namespace

TEST_F(Writers, EightProcessesAddingAtOnce_LoseNoLine)
{
    ASSERT_NO_FATAL_FAILURE(runAtOnce(8, "addto", {"200"}));
    const auto orders = platform::ProfileData::parse(orderBytes(), services->codePage());
    EXPECT_EQ(orders.value(u"Bob", u"1"), "Widget:800:9.99");
    EXPECT_EQ(orders.value(u"Bob", u"2"), "");
    QStringList names {"Bob"};
    for (int i = 0; i < 8; ++i) {
        const QString shopper = QStringLiteral("Shopper%1").arg(i);
        names << shopper;
        QStringList parts;
        for (int n = 1; n <= 21; ++n)
            parts << orders.value(shopper, QString::number(n));
        EXPECT_EQ(parts.count(u""), 1) << shopper.toStdString();
        for (int k = 0; k < 20; ++k)
            EXPECT_TRUE(parts.contains(QStringLiteral("Part%1:5:1.00").arg(k))) << shopper.toStdString();
    }
    QStringList listed;
    for (int n = 1; n <= 10; ++n)
        listed << registryValue("Toys", QStringLiteral("Toys%1").arg(n));
    EXPECT_EQ(listed.last(), "");
    listed.removeLast();
    std::sort(names.begin(), names.end());
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, names);
}

TEST_F(Writers, FileChangedByAnotherProcessBetweenTwoWritesHere_IsReadAfresh)
{
    // This process keeps the document it wrote for its next change; the other's change is not lost.
    ASSERT_TRUE(client().addto("Bob", "Widget", "1", "Toys"));
    ASSERT_NO_FATAL_FAILURE(runAtOnce(1, "addto", {"2"}));
    ASSERT_TRUE(client().addto("Bob", "Widget", "1", "Toys"));
    const auto orders = platform::ProfileData::parse(orderBytes(), services->codePage());
    EXPECT_EQ(orders.value(u"Bob", u"1"), "Widget:3:9.99");
    EXPECT_EQ(orders.value(u"Shopper0", u"1"), "Part0:1:1.00");
}

namespace {

// The basket names listed in the registry, and the placed orders (sections with an address) and the
// baskets with lines in the order file.
struct ShopState
{
    QStringList listed;
    QStringList placed;
    QStringList filled;
};

ShopState stateOf(const QByteArray& registryBytes, const QByteArray& orderBytes, const platform::CodePage& codePage)
{
    ShopState state;
    const auto registry = platform::ProfileData::parse(registryBytes, codePage);
    for (int n = 1; !registry.value(u"Toys", QStringLiteral("Toys%1").arg(n)).isEmpty(); ++n)
        state.listed << registry.value(u"Toys", QStringLiteral("Toys%1").arg(n)).toLower();
    const auto orders = platform::ProfileData::parse(orderBytes, codePage);
    for (const auto& section : orders.sections()) {
        if (section.find(u"address") >= 0)
            state.placed << section.name().toString().toLower();
        if (!section.value(u"1").isEmpty())
            state.filled << section.name().toString().toLower();
    }
    return state;
}

} // namespace

TEST_F(Writers, ShoppersOfTheSameNamesRacing_EveryPlacedOrderIsListed)
{
    ASSERT_NO_FATAL_FAILURE(runAtOnce(8, "race", {"60"}));
    const ShopState state = stateOf(registryBytes(), orderBytes(), services->codePage());
    for (const QString& order : state.placed)
        EXPECT_TRUE(state.listed.contains(order)) << order.toStdString() << " is placed but not listed";
    for (const QString& basket : state.filled)
        EXPECT_TRUE(state.listed.contains(basket)) << basket.toStdString() << " has lines but is not listed";
    QStringList once = state.listed;
    EXPECT_EQ(once.removeDuplicates(), 0);
}

TEST_F(Writers, FloodOfNewBaskets_KeepsTheLimitAndEveryOrder)
{
    auto store = client();
    for (const QString& name : QStringList {"Placed1", "Placed2"}) {
        ASSERT_TRUE(store.addto(name, "Widget", "1", "Toys"));
        ASSERT_TRUE(store.billing(name, "check", "", "9.99", "", "", "", "", "Toys"));
        ASSERT_TRUE(store.ordering(name, "a", "b", "c", "d", "e", "f", "g", "Toys"));
    }
    ASSERT_TRUE(store.addto("Filled", "Widget", "1", "Toys"));
    constexpr int kLimit = 12;
    ASSERT_NO_FATAL_FAILURE(runAtOnce(6, "flood", {"40", QString::number(kLimit)}));
    const ShopState state = stateOf(registryBytes(), orderBytes(), services->codePage());
    EXPECT_EQ(state.listed.size(), kLimit + 2) << state.listed.join(u' ').toStdString();
    for (const QString& kept : QStringList {"placed1", "placed2", "filled"})
        EXPECT_TRUE(state.listed.contains(kept)) << kept.toStdString();
    EXPECT_EQ(state.placed, (QStringList {"placed1", "placed2"}));
}

namespace {

struct LeftLock : casetable::Row
{
    bool killedHolder; // a process that held the lock was killed; otherwise the lock file lies empty
};

class LockLeftBehind : public Writers, public ::testing::WithParamInterface<LeftLock>
{
};

} // namespace

TEST_P(LockLeftBehind, NextWriterTakesItOverAtOnce)
{
    const QString path = folder.file("Toys");
    if (GetParam().killedHolder) {
        auto holder = start({"hold-lock", path});
        ASSERT_TRUE(holder->waitForReadyRead(10'000));
        ::kill(pid_t(holder->processId()), SIGKILL);
        ASSERT_TRUE(holder->waitForFinished(10'000));
    } else {
        folder.write("Toys.lock", {});
    }
    ASSERT_TRUE(QFile::exists(path + u".lock"));
    const store::ProfileWriter writer(services->codePage(), 300);
    EXPECT_TRUE(writer.update(
        path, [](store::ProfileDocument& document) { return document.setValue("Bob", "1", "Widget:1:9.99"); }));
    EXPECT_EQ(orderBytes(), "[Bob]\r\n1=Widget:1:9.99\r\n");
    EXPECT_FALSE(QFile::exists(path + u".lock"));
}

INSTANTIATE_TEST_SUITE_P(Writers, LockLeftBehind,
                         ::testing::Values(LeftLock {"EmptyLock", false}, LeftLock {"LockOfAKilledHolder", true}),
                         casetable::byName);

TEST_F(Writers, WriterKilledAtAnyPoint_LeavesTheOldFileOrTheNew)
{
    // A large file, so that a rewrite takes long enough to be cut off in the middle. It is in the
    // writer's own layout, so a rewrite changes nothing but Bob's quantity.
    const QByteArray head = "[Bob]\r\n1=Widget:";
    QByteArray tail = ":9.99\r\n";
    for (int k = 0; k < 3000; ++k)
        tail += "[Filler" + QByteArray::number(k) + "]\r\n1=Gadget:1:2.50\r\naddress=" + QByteArray(40, 'a') + "\r\n";
    folder.write("Toys", head + "1" + tail);
    const auto quantityIn = [&head](const QByteArray& file) {
        return file.mid(head.size(), file.indexOf(':', head.size()) - head.size()).toLongLong();
    };
    // Each change also writes its time into Bob's section; the rest of the file is what counts here.
    const auto withoutTime = [](QByteArray file) {
        return QString::fromLatin1(file)
            .remove(QRegularExpression(QStringLiteral("changed=[0-9T:Z-]+\r\n")))
            .toLatin1();
    };
    qint64 last = 1;
    for (int round = 0; round < 25; ++round) {
        auto child = start({"rewrite"});
        ASSERT_TRUE(child->waitForReadyRead(10'000));
        // Every fifth writer is first let through once, so that the writers are seen to go on after
        // each killed one.
        if (round % 5 == 4) {
            QDeadlineTimer patience(90'000);
            while (quantityIn(orderBytes()) <= last && !patience.hasExpired())
                QThread::msleep(5);
        }
        QThread::msleep(QRandomGenerator::global()->bounded(1, 80));
        ::kill(pid_t(child->processId()), SIGKILL);
        ASSERT_TRUE(child->waitForFinished(10'000));
        const QByteArray file = orderBytes();
        ASSERT_TRUE(file.startsWith(head));
        const qint64 quantity = quantityIn(file);
        EXPECT_EQ(withoutTime(file), head + QByteArray::number(quantity) + tail) << "round " << round;
        EXPECT_GE(quantity, last);
        if (round % 5 == 4) {
            EXPECT_GT(quantity, last) << "round " << round;
        }
        last = quantity;
    }
    EXPECT_TRUE(client().addto("Bob", "Widget", "1", "Toys").value().text.startsWith(u"The basket of"));
    // A writer killed while it held the registry's lock leaves that lock behind until the registry's
    // next change takes it over; a new basket name is such a change.
    EXPECT_TRUE(client().newbasket("Zed", "Toys").value().text.startsWith(u"Zed has a basket"));
    // Nor is anything else left lying about once the next writers have been: no half-written file,
    // and no complete copy a writer killed between naming its file and renaming it left behind.
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    EXPECT_EQ(files, (QStringList {"Toys", "kivadmin.ini"}));
}

namespace {

struct KilledStep : casetable::Row
{
    platform::ReplaceStep step;
    bool replaced; // the file holds the new bytes once the writer is killed there
};

class WriterKilledAt : public Writers, public ::testing::WithParamInterface<KilledStep>
{
};

} // namespace

TEST_P(WriterKilledAt, Step_LeavesOneWholeFileAndTheNextWriterRemovesWhatWasLeft)
{
    const QString path = folder.file("Toys");
    ASSERT_TRUE(client().addto("Alice", "Widget", "2", "Toys").has_value());
    ASSERT_TRUE(
        client().billing("Alice", "creditcard", "4111111111111111", "9.99", "12/29", "", "", "", "Toys").has_value());
    const QByteArray before = orderBytes();
    ASSERT_TRUE(before.contains("4111111111111111"));
    auto changed = store::ProfileDocument::parse(before, services->codePage());
    ASSERT_TRUE(changed.setValue("Bob", "1", "Widget:7:9.99"));
    const QByteArray after = changed.serialize().value();

    auto child = start({"stop-at", QString::number(int(GetParam().step)), path, "Widget:7:9.99"});
    ASSERT_TRUE(child->waitForReadyRead(20'000)) << child->readAllStandardError().toStdString();
    ASSERT_EQ(child->readAllStandardOutput().trimmed(), "stopped");
    if (GetParam().step == platform::ReplaceStep::Named) {
        EXPECT_EQ(folder.read(".Toys.kivtmp"), after);
    }
    // Whatever the writer has made by now is its owner's only (the lock file is empty).
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& name : QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.endsWith(u".lock"))
            continue;
        EXPECT_EQ(QFile::permissions(folder.file(name)) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly)
            << name.toStdString();
    }
    ::kill(pid_t(child->processId()), SIGKILL);
    ASSERT_TRUE(child->waitForFinished(10'000));

    EXPECT_EQ(orderBytes(), GetParam().replaced ? after : before);
    // The next writer goes ahead at once: it waits for no lock, and nothing stands in its way.
    const store::ProfileWriter writer(services->codePage(), 300);
    const auto next = writer.update(
        path, [](store::ProfileDocument& document) { return document.setValue("Carol", "1", "Gadget:1:2.50"); });
    ASSERT_TRUE(next) << next.error().message.toStdString();
    const QByteArray now = orderBytes();
    EXPECT_TRUE(now.contains("[Carol]\r\n1=Gadget:1:2.50\r\n"));
    EXPECT_EQ(now.contains("Widget:7:9.99"), GetParam().replaced);
    QStringList files = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    files.sort();
    EXPECT_EQ(files, (QStringList {"Toys", "kivadmin.ini"}));
    EXPECT_EQ(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), ownerOnly);
}

INSTANTIATE_TEST_SUITE_P(Writers, WriterKilledAt,
                         ::testing::Values(KilledStep {"BeforeAnythingIsMade", platform::ReplaceStep::Begin, false},
                                           KilledStep {"NewFileMade", platform::ReplaceStep::Made, false},
                                           KilledStep {"NewFileWritten", platform::ReplaceStep::Written, false},
                                           KilledStep {"NewFileNamed", platform::ReplaceStep::Named, false},
                                           KilledStep {"RenamedBeforeTheFolderIsSynced", platform::ReplaceStep::Renamed,
                                                       true},
                                           KilledStep {"FolderSynced", platform::ReplaceStep::FolderSynced, true}),
                         casetable::byName);

TEST_F(Writers, LockHeldByAnotherProcess_WriterWaitsThenGivesUp)
{
    const QString path = folder.file("Toys");
    auto holder = start({"hold-lock", path});
    ASSERT_TRUE(holder->waitForReadyRead(10'000));
    const store::ProfileWriter writer(services->codePage(), 300);
    const auto status = writer.update(
        path, [](store::ProfileDocument& document) { return document.setValue("Bob", "1", "Widget:1:9.99"); });
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().message, "“Toys” is being changed by someone else; nothing was written. Try again.");
    EXPECT_FALSE(QFile::exists(path));

    // The system lets go of the lock of a process that died: the next writer takes it over.
    ::kill(pid_t(holder->processId()), SIGKILL);
    ASSERT_TRUE(holder->waitForFinished(10'000));
    EXPECT_TRUE(writer.update(
        path, [](store::ProfileDocument& document) { return document.setValue("Bob", "1", "Widget:1:9.99"); }));
    EXPECT_EQ(orderBytes(), "[Bob]\r\n1=Widget:1:9.99\r\n");
}
