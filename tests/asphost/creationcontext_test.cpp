// Every way a page can make a component makes it in the shopper's role, with the address of the
// client the request came from; nothing a page passes makes it the merchant's. Session and
// Application cannot hold a component, so no object made for one request is used by another.
#include "hostfixture.h"

using namespace kiv;

namespace {

// Answers "role" and "client" with what it was made with.
class Probe final : public platform::AutomationObject
{
public:
    explicit Probe(platform::CreationContext context)
        : m_context(std::move(context))
    {
    }

    Result<platform::Reply> invoke(QStringView operation, QVariantList&) override
    {
        if (operation.compare(u"role", Qt::CaseInsensitive) == 0)
            return QVariant(m_context.role == platform::Role::Shopper ? QStringLiteral("shopper")
                                                                      : QStringLiteral("merchant"));
        return QVariant(m_context.clientAddress);
    }

private:
    platform::CreationContext m_context;
};

// A page that makes the probe one way; the name names the row.
struct CreationPath
{
    const char* name;
    const char* page;
};

const auto byName = [](const auto& info) { return std::string(info.param.name); };

void PrintTo(const CreationPath& row, std::ostream* out)
{
    *out << row.name;
}

// The page host with the probe installed as "Kiv.Probe".
class ProbeHost : public HostFixture
{
protected:
    void SetUp() override
    {
        services->objects().registerClass(QStringLiteral("Kiv.Probe"), [](const platform::CreationContext& context) {
            return std::make_unique<Probe>(context);
        });
    }
};

class CreationContexts : public ProbeHost, public ::testing::WithParamInterface<CreationPath>
{
};

} // namespace

TEST_P(CreationContexts, PageGetsTheShoppersRoleAndTheClientsAddress)
{
    page(QStringLiteral("make.asp"), QString::fromLatin1(GetParam().page));
    asp::HttpRequest made = request(QStringLiteral("make.asp"));
    made.remoteAddress = QStringLiteral("203.0.113.7"); // behind a proxy, the forwarded address the server found
    const auto outcome = execute(made);
    ASSERT_FALSE(outcome.failure) << outcome.failure->logLine().toStdString();
    EXPECT_EQ(bodyOf(outcome.response), "shopper 203.0.113.7");
}

INSTANTIATE_TEST_SUITE_P(
    Pages, CreationContexts,
    ::testing::Values(
        CreationPath {"ServerCreateObject",
                      "<% Set o = Server.CreateObject(\"Kiv.Probe\") %><%= o.role %> <%= o.client %>"},
        CreationPath {"LanguageCreateObject", "<% Set o = CreateObject(\"KIV.PROBE\") %><%= o.role %> <%= o.client %>"},
        CreationPath {"CreateObjectWithAServerName",
                      "<% Set o = CreateObject(\"Kiv.Probe\", \"localhost\") %><%= o.role %> <%= o.client %>"},
        CreationPath {"InsideAProcedure",
                      "<% Function Made()\r\nSet Made = Server.CreateObject(\"Kiv.Probe\")\r\n"
                      "End Function\r\nSet o = Made() %><%= o.role %> <%= o.client %>"}),
    byName);

namespace {

struct SharedScope
{
    const char* name;
    const char* page;
};

void PrintTo(const SharedScope& row, std::ostream* out)
{
    *out << row.name;
}

class NoSharedObject : public ProbeHost, public ::testing::WithParamInterface<SharedScope>
{
};

} // namespace

TEST_P(NoSharedObject, SessionAndApplicationCannotHoldAComponent)
{
    page(QStringLiteral("keep.asp"), QString::fromLatin1(GetParam().page));
    const auto outcome = execute(request(QStringLiteral("keep.asp")));
    ASSERT_TRUE(outcome.failure);
    EXPECT_EQ(outcome.response.status, 500);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, NoSharedObject,
    ::testing::Values(SharedScope {"Session", "<% Set Session(\"d\") = Server.CreateObject(\"Kiv.Probe\") %>"},
                      SharedScope {"Application", "<% Set Application(\"d\") = CreateObject(\"Kiv.Probe\") %>"},
                      SharedScope {"SessionArrayOfAComponent",
                                   "<% Session(\"d\") = Array(1, Server.CreateObject(\"Kiv.Probe\")) %>"},
                      SharedScope {"ApplicationArrayOfItself", "<% Application(\"d\") = Array(Application) %>"},
                      SharedScope {"ApplicationNestedArrayOfTheRequest",
                                   "<% Dim a(1)\r\na(1) = Array(\"x\", Request)\r\nApplication(\"d\") = a %>"}),
    byName);
