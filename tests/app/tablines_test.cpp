#include "app/tablines.h"
#include "tabreader.h"

#include <QBuffer>
#include <QTextStream>
#include <gtest/gtest.h>

using kiv::app::TabLines;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tabs, line ends and backslashes inside values keep every record on one line and every value in
// one field, and read back as they were.
TEST(TabLines, AwkwardValues_OneLineEachAndReadBackUnchanged)
{
    const QList<QStringList> records = {
        {u"a\tb"_s, u"tab\there"_s, u"\\"_s},
        {u"line\nend\r\n"_s, u""_s, u"\u041a\u0443\u043a\u043b\u0430 \u4e2d"_s, u"trailing\\"_s},
        {u""_s},
        // Longer than the block put out at a time, even before escaping.
        {u"long"_s, u"x\\\t"_s.repeated(10000)},
    };
    QString text;
    QTextStream stream(&text);
    {
        TabLines lines(stream);
        for (const QStringList& record : records) {
            for (const QString& value : record)
                lines.field(value);
            lines.endLine();
        }
        lines.line({u"last", u"\t"});
    }
    stream.flush();

    QStringList written = text.split(u'\n');
    ASSERT_EQ(written.takeLast(), QString()) << "the text ends with a line end";
    ASSERT_EQ(written.size(), records.size() + 1);
    for (qsizetype i = 0; i < records.size(); ++i)
        EXPECT_EQ(readTabLine(written[i]), records[i]) << written[i].toStdString();
    EXPECT_EQ(written[0], u"a\\tb\ttab\\there\t\\\\"_s);
    EXPECT_EQ(readTabLine(written.back()), (QStringList {u"last"_s, u"\t"_s}));
}

// Written to a device, the lines are encoded by TabLines itself: the bytes must be exactly those of
// the escaped text encoded by Qt, for every kind of character (a surrogate pair, a lone surrogate of
// either half, characters of two and three bytes, runs of ASCII long and short around them).
TEST(TabLines, ToADevice_BytesAreTheEscapedTextInUtf8)
{
    const QStringList values = {
        u"plain ascii longer than sixteen characters"_s,
        u"caf\u00e9 \u041a\u0443\u043a\u043b\u0430 \u4e2d\u20ac"_s,
        u"pair \U0001F600 and more ascii after it"_s,
        QString(QChar(0xD800)) + u"lone high, then ascii"_s,
        u"lone low at the end "_s + QChar(0xDC00),
        QString(QChar(0xD83D)) + QChar(0xD83D) + QChar(0xDE00),
        u"tab\tin the middle of a long run of ascii\\"_s,
        u"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9 twelve\n"_s,
        u""_s,
    };
    QBuffer device;
    device.open(QIODevice::WriteOnly);
    QTextStream stream(&device);
    stream << "before\n";
    {
        TabLines lines(stream);
        for (const QString& value : values)
            lines.field(value);
        lines.endLine();
    }
    stream << "after\n";
    stream.flush();

    QStringList escaped;
    for (QString value : values)
        escaped.append(value.replace(u'\\', u"\\\\"_s).replace(u'\t', u"\\t"_s).replace(u'\n', u"\\n"_s));
    const QByteArray expected = "before\n" + (escaped.join(u'\t') + u'\n').toUtf8() + "after\n";
    EXPECT_EQ(device.data(), expected);
}

} // namespace
