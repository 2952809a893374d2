#include "platform/codepage.h"

#include <QStringList>
#include <gtest/gtest.h>

using kiv::platform::CodePage;
using namespace Qt::StringLiterals;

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

// The built-in table stands in for the converter: every byte must decode as the converter has it.
TEST(CodePage, BuiltInWindows1252_DecodesEveryByteAsTheConverter)
{
    const auto builtIn = CodePage::builtInTable(u"windows-1252"_s);
    const auto converter = CodePage::converterTable(u"windows-1252"_s);
    ASSERT_TRUE(builtIn.has_value());
    ASSERT_TRUE(converter.has_value());
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(int((*builtIn)[std::size_t(code)]), int((*converter)[std::size_t(code)])) << "byte " << code;
    EXPECT_FALSE(CodePage::builtInTable(u"windows-1251"_s).has_value());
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

// A surrogate without its other half is no character of any code page: a converter that kept it
// as pending input would drop it silently ("B\uD800" encoded as "B").
TEST(CodePage, UnpairedSurrogate_IsAnEncodingError)
{
    const QChar high(char16_t(0xD800));
    const QChar low(char16_t(0xDC00));
    const QStringList texts = {u"B"_s + high, low + u"x"_s, u"a"_s + high + high + low};
    for (const char* name : {"windows-1252", "Shift_JIS"}) {
        const CodePage codePage(QString::fromLatin1(name));
        for (const QString& text : texts)
            EXPECT_FALSE(codePage.encode(text).has_value()) << name << " " << text.size();
    }
}

// The cut falls after the last whole character that fits, in a multi-byte code page too.
TEST(CodePage, CutToBytes_MultiByteCutsAtTheLastCharacterThatFits)
{
    const CodePage shiftJis(QStringLiteral("Shift_JIS"));
    const QString text = QString(100, u'a') + QString(200, QChar(0x65E5)); // 100 + 400 bytes
    const QString cut = shiftJis.cutToBytes(text, 254);
    EXPECT_EQ(cut, text.left(100 + 77));
    EXPECT_EQ(shiftJis.encode(cut).value().size(), 254);
    EXPECT_EQ(shiftJis.cutToBytes(text, 255), cut);
}

// An incomplete sequence at the end of the bytes becomes the converter's substitute, never nothing.
TEST(CodePage, TrailingLeadByte_IsNotDroppedSilently)
{
    const CodePage shiftJis(QStringLiteral("Shift_JIS"));
    const QString text = shiftJis.decode("A\x93");
    ASSERT_EQ(text.size(), 2);
    EXPECT_EQ(text.at(0), u'A');
}

TEST(CodePage, CharacterWrittenThroughAOneWayMapping_IsAnError)
{
    // The encoder writes U+F86F (private use) as the bytes of "№", which read back as U+2116: the
    // file would say something else than was written.
    const CodePage shiftJis(QStringLiteral("Shift_JIS"));
    const auto written = shiftJis.encode(u"No\uF86F 5");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().message, u"The character “\uF86F” cannot be written in the code page Shift_JIS.");
    EXPECT_EQ(shiftJis.decode(shiftJis.encode(u"No\u2116 5").value()), u"No\u2116 5");
}
