#include "platform/codepage.h"
#include "sitegen/templatewriter.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace kiv;
using sitegen::Placeholder;

namespace {

constexpr QStringView kLines[] = {
    u"<title>{market}</title>", u"{", u"if {item} = \"ON\" then ", u"{unknown}{market-upper}{", u"",
};

Result<QByteArray> written(const sitegen::Placeholders& values,
                           const platform::CodePage& codePage = platform::CodePage())
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    sitegen::TemplateWriter writer(buffer, codePage, values);
    if (auto status = writer.write(kLines); !status)
        return std::unexpected(status.error());
    return buffer.data();
}

} // namespace

TEST(TemplateWriter, FillsKnownPlaceholdersVerbatimAndEndsEveryLineWithCrLf)
{
    sitegen::Placeholders values;
    values.set(Placeholder::Market, QStringLiteral(" B\u00fccher \"{item}\" "));
    values.set(Placeholder::Item, QStringLiteral("Widget"));
    values.set(Placeholder::MarketUpper, QStringLiteral("UP"));
    EXPECT_EQ(written(values).value(),
              QByteArray("<title> B\xFC"
                         "cher \"{item}\" </title>\r\n"
                         "{\r\n"
                         "if Widget = \"ON\" then \r\n"
                         "{unknown}UP{\r\n"
                         "\r\n"));
}

TEST(TemplateWriter, UnsetPlaceholder_WritesNothing)
{
    EXPECT_EQ(written(sitegen::Placeholders()).value(),
              QByteArray("<title></title>\r\n{\r\nif  = \"ON\" then \r\n{unknown}{\r\n\r\n"));
}

TEST(TemplateWriter, CharacterOutsideCodePage_FailsNamingIt)
{
    sitegen::Placeholders values;
    values.set(Placeholder::Market, QStringLiteral("Toys\u4e00"));
    const auto bytes = written(values);
    ASSERT_FALSE(bytes.has_value());
    EXPECT_TRUE(bytes.error().message.contains(QStringLiteral("\u4e00"))) << bytes.error().message.toStdString();
}

TEST(TemplateWriter, OtherCodePage_WritesItsBytes)
{
    sitegen::Placeholders values;
    values.set(Placeholder::Market, QStringLiteral("\u041c\u0438\u0440"));
    EXPECT_TRUE(written(values, platform::CodePage(QStringLiteral("windows-1251")))
                    .value()
                    .startsWith("<title>\xCC\xE8\xF0</title>\r\n"));
}

TEST(TemplateWriter, DeviceThatRefusesBytes_Fails)
{
    QBuffer buffer;
    buffer.open(QIODevice::ReadOnly);
    const platform::CodePage codePage;
    sitegen::TemplateWriter writer(buffer, codePage, {});
    EXPECT_FALSE(writer.write(kLines).has_value());
}

TEST(MarketInCapitals, UpperCasesWhatTheCodePageCanWrite)
{
    const platform::CodePage codePage;
    EXPECT_EQ(sitegen::marketInCapitals(QStringLiteral("Toys \u00e9t\u00e9 \u00b5 \u00df 1"), codePage),
              QStringLiteral("TOYS \u00c9T\u00c9 \u00b5 \u00df 1"));
}
