#include "asphost/sessionstore.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

using namespace kiv;

namespace {

constexpr qint64 kMinute = 60'000;
const QString kClient = QStringLiteral("203.0.113.7");

struct FakeClock
{
    qint64 now = 1'000'000;
    asp::SessionStore::Clock clock()
    {
        return [this] { return now; };
    }
};

asp::SessionLimits capOf(int cap)
{
    return {.cap = cap, .perClientPerMinute = 0};
}

QString made(asp::SessionStore& store, const QString& client = kClient)
{
    auto created = store.create(client);
    EXPECT_TRUE(created.has_value());
    return created ? created->first : QString();
}

TEST(SessionStore, IdsAre128RandomBits)
{
    QSet<QString> seen;
    static const QRegularExpression hex(QStringLiteral("^[0-9A-F]{32}$"));
    for (int i = 0; i < 1000; ++i) {
        const QString id = asp::newSessionId();
        EXPECT_TRUE(hex.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(SessionStore, BeyondTheCap_TheLongestIdleIsDroppedOnceIdleAMinute)
{
    FakeClock time;
    asp::SessionStore store(capOf(3), time.clock());
    const QString first = made(store);
    time.now += kMinute;
    const QString second = made(store);
    time.now += 1000;
    const QString third = made(store);
    time.now += kMinute;
    ASSERT_TRUE(store.find(first)); // now the second is the longest idle, a minute and a second
    const QString fourth = made(store);
    EXPECT_EQ(store.size(), 3);
    EXPECT_TRUE(store.find(first));
    EXPECT_FALSE(store.find(second));
    EXPECT_TRUE(store.find(third));
    EXPECT_TRUE(store.find(fourth));
}

TEST(SessionStore, BeyondTheCap_ANewOneIsRefusedWhileEveryoneWasHereWithinAMinute)
{
    FakeClock time;
    asp::SessionStore store(capOf(2), time.clock());
    const QString shopper = made(store);
    const QString other = made(store);
    time.now += kMinute - 1;
    ASSERT_TRUE(store.find(shopper));
    for (int i = 0; i < 50; ++i) {
        const auto refused = store.create(QStringLiteral("198.51.100.%1").arg(i));
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().reason, asp::SessionRefusal::Reason::Full);
        EXPECT_FALSE(refused.error().sentence.isEmpty());
    }
    EXPECT_TRUE(store.find(shopper));
    EXPECT_TRUE(store.find(other));
    time.now += kMinute + 1;
    EXPECT_TRUE(store.create(QStringLiteral("198.51.100.1")));
    EXPECT_EQ(store.size(), 2);
}

TEST(SessionStore, OneClientStartsAtMostItsNumberAMinute)
{
    FakeClock time;
    asp::SessionStore store({.cap = 1000, .perClientPerMinute = 3}, time.clock());
    for (int i = 0; i < 3; ++i) {
        made(store);
        time.now += 1000;
    }
    const auto fourth = store.create(kClient);
    ASSERT_FALSE(fourth);
    EXPECT_EQ(fourth.error().reason, asp::SessionRefusal::Reason::TooManyFromClient);
    EXPECT_TRUE(store.create(QStringLiteral("203.0.113.8"))); // another address is counted on its own
    EXPECT_TRUE(store.create({})); // the command line is never counted
    time.now += kMinute - 3000; // the first start is a minute old
    EXPECT_TRUE(store.create(kClient));
    EXPECT_FALSE(store.create(kClient));
}

TEST(SessionStore, IdleLongerThanItsTimeout_IsGone)
{
    FakeClock time;
    asp::SessionStore store(capOf(10), time.clock());
    auto [id, state] = store.create(kClient).value();
    ASSERT_TRUE(state->setValue(QStringLiteral("name"), vbscript::Value(QStringLiteral("Zoe"))));
    time.now += 19 * kMinute;
    ASSERT_TRUE(store.find(id));
    EXPECT_EQ(store.find(id)->value(u"NAME").string(), u"Zoe");
    time.now += 20 * kMinute + 1;
    EXPECT_FALSE(store.find(id));
    EXPECT_EQ(store.size(), 0);

    auto [shortId, shortState] = store.create(kClient).value();
    shortState->setTimeoutMinutes(1);
    time.now += 61'000;
    EXPECT_FALSE(store.find(shortId));
}

// Expired sessions go, and give back their bytes, without anyone asking for them.
TEST(SessionStore, ExpiryDropsEveryExpiredSessionAndItsBytes)
{
    FakeClock time;
    asp::SessionStore store(capOf(100), time.clock());
    for (int i = 0; i < 10; ++i) {
        auto created = store.create(kClient);
        ASSERT_TRUE(created);
        ASSERT_TRUE(created->second->setValue(QStringLiteral("name"), vbscript::Value(QString(1000, u'x'))));
    }
    EXPECT_EQ(store.bytes(), 10 * (8 + 2000));
    time.now += 21 * kMinute;
    store.expire();
    EXPECT_EQ(store.size(), 0);
    EXPECT_EQ(store.bytes(), 0);
}

// Every way a session ends hands it over for its end event, with its values, once.
TEST(SessionStore, EndedSessionsAreKeptForTheirEndEvent)
{
    FakeClock time;
    asp::SessionStore store(capOf(2), time.clock());
    store.keepEndedSessions(true);
    const auto named = [&store](const char* name) {
        auto [id, state] = store.create(kClient).value();
        EXPECT_TRUE(state->setValue(QStringLiteral("name"), vbscript::Value(QString::fromLatin1(name))));
        return id;
    };
    const QString expiring = named("expired");
    time.now += 21 * kMinute;
    store.expire();
    const QString abandoned = named("abandoned");
    store.remove(abandoned);
    named("pushed out");
    time.now += 2 * kMinute;
    named("second");
    named("third"); // the cap of two pushes out the longest idle
    store.endAll();
    QStringList ended;
    for (const auto& state : store.takeEnded())
        ended.append(state->value(u"name").string());
    EXPECT_EQ(ended, (QStringList {"expired", "abandoned", "pushed out", "second", "third"}));
    EXPECT_TRUE(store.takeEnded().empty());
    EXPECT_EQ(store.size(), 0);
    EXPECT_FALSE(store.find(expiring));

    store.keepEndedSessions(false);
    named("unkept");
    store.endAll();
    EXPECT_TRUE(store.takeEnded().empty());
}

TEST(SessionStore, ValuesByNameWithoutCase)
{
    asp::SessionState state(1, 20);
    ASSERT_TRUE(state.setValue(QStringLiteral("Name"), vbscript::Value(QStringLiteral("a"))));
    ASSERT_TRUE(state.setValue(QStringLiteral("NAME"), vbscript::Value(QStringLiteral("b"))));
    EXPECT_EQ(state.names(), QStringList {"Name"});
    EXPECT_EQ(state.value(u"name").string(), u"b");
    EXPECT_TRUE(state.value(u"other").isEmpty());
}

TEST(SessionStore, OneSessionHoldsItsBytesOfTextAsUtf16)
{
    asp::SessionStore store({.cap = 10, .perClientPerMinute = 0, .sessionBytes = 1024});
    auto state = store.create(kClient).value().second;
    // "name" takes 8 bytes, so 508 characters fill the session exactly.
    ASSERT_TRUE(state->setValue(QStringLiteral("name"), vbscript::Value(QString(508, u'x'))));
    const auto over = state->setValue(QStringLiteral("n"), vbscript::Value(1));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().number, vbscript::errors::OutOfMemory);
    EXPECT_TRUE(state->value(u"n").isEmpty());
    // A smaller value in its place makes room.
    ASSERT_TRUE(state->setValue(QStringLiteral("NAME"), vbscript::Value(QString(100, u'x'))));
    EXPECT_TRUE(state->setValue(QStringLiteral("n"), vbscript::Value(1)));
    EXPECT_FALSE(state->setValue(QStringLiteral("list"),
                                 vbscript::Value::array({vbscript::Value(QString(500, u'y')), vbscript::Value(2)})));
    state->removeAll();
    EXPECT_EQ(state->bytes(), 0);
    EXPECT_EQ(store.bytes(), 0);
}

TEST(SessionStore, AllSessionsTogetherHoldTheirBytes)
{
    asp::SessionStore store({.cap = 100, .perClientPerMinute = 0, .sessionBytes = 4096, .allSessionsBytes = 10'000});
    std::vector<std::pair<QString, std::shared_ptr<asp::SessionState>>> sessions;
    for (int i = 0; i < 3; ++i) {
        sessions.push_back(store.create(kClient).value());
        ASSERT_TRUE(sessions.back().second->setValue(QStringLiteral("v"), vbscript::Value(QString(1500, u'x')))) << i;
    }
    sessions.push_back(store.create(kClient).value());
    const auto over = sessions.back().second->setValue(QStringLiteral("v"), vbscript::Value(QString(1500, u'x')));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().number, vbscript::errors::OutOfMemory);
    EXPECT_EQ(store.bytes(), 3 * 3002);

    // A removed session a page still holds gives its bytes back when the page lets go of it.
    store.remove(sessions[0].first);
    EXPECT_EQ(store.bytes(), 3 * 3002);
    sessions.erase(sessions.begin());
    EXPECT_EQ(store.bytes(), 2 * 3002);
    sessions[0].second->remove(u"V");
    EXPECT_EQ(store.bytes(), 3002);
    EXPECT_TRUE(sessions.back().second->setValue(QStringLiteral("v"), vbscript::Value(QString(1500, u'x'))));
}

} // namespace
