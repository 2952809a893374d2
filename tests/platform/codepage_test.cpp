#include "platform/codepage.h"

#include <gtest/gtest.h>

using kiv::platform::CodePage;

TEST(CodePage, Windows1252_RoundTripsEveryByte)
{
    const CodePage codePage;
    ASSERT_TRUE(codePage.isValid());
    ASSERT_TRUE(codePage.isSingleByte());
    QByteArray all;
    for (int code = 0; code < 256; ++code)
        all.append(char(code));
    const QString text = codePage.decode(all);
    EXPECT_EQ(text.size(), 256);
    EXPECT_EQ(text.at(0x80), QChar(0x20AC));
    EXPECT_EQ(codePage.encode(text).value(), all);
}

TEST(CodePage, CharacterOutsideCodePage_IsAnErrorNotAReplacement)
{
    const CodePage codePage;
    const auto encoded = codePage.encode(QString::fromUtf8("caf\u00e9 \u4e2d"));
    ASSERT_FALSE(encoded.has_value());
    EXPECT_TRUE(encoded.error().message.contains(QString::fromUtf8("\u4e2d")));
}

TEST(CodePage, OtherSingleByteCodePage_UsesItsOwnCodes)
{
    const CodePage cyrillic(QStringLiteral("windows-1251"));
    ASSERT_TRUE(cyrillic.isValid());
    EXPECT_EQ(cyrillic.encode(QString::fromUtf8("\u0416")).value(), QByteArray("\xC6"));
}

TEST(CodePage, CutToBytes_CutsLongText)
{
    const CodePage codePage;
    EXPECT_EQ(codePage.cutToBytes(QString(300, u'x'), 254).size(), 254);
    EXPECT_EQ(codePage.cutToBytes(QStringLiteral("short"), 254), QStringLiteral("short"));
}
