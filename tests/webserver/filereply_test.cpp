#include "tempfolder.h"
#include "webserver/filereply.h"
#include "webserver/httpdate.h"
#include "writtenreply.h"

#include <QDateTime>
#include <QFile>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/string_body.hpp>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <zlib.h>

namespace beast = boost::beast;
namespace http = beast::http;
using kiv::webserver::FileAnswer;
using kiv::webserver::Framing;
using kiv::webserver::StaticFiles;

namespace {

using Reply = http::response<http::string_body>;

Reply readBack(kiv::webserver::FileReply reply, bool head = false)
{
    return written(std::move(reply), head).reply;
}

std::string gunzipped(const std::string& bytes)
{
    z_stream stream {};
    EXPECT_EQ(inflateInit2(&stream, 15 + 16), Z_OK);
    std::string out;
    std::string part(64 * 1024, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(part.data());
        stream.avail_out = static_cast<uInt>(part.size());
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(part.data(), part.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    EXPECT_EQ(result, Z_STREAM_END);
    return out;
}

// Markup that compresses well, of about the size of a generated page.
QByteArray markup(int rows)
{
    QByteArray page = "<html><body><table>\n";
    for (int i = 0; i < rows; ++i)
        page += "<tr><td>Item " + QByteArray::number(i) + "</td><td>$" + QByteArray::number(i * 3 + 1)
            + ".00</td></tr>\n";
    return page + "</table></body></html>\n";
}

// Bytes no two parts of which are alike, so a body put together wrongly shows.
QByteArray numbered(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size + 16);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(i) + ',';
    bytes.truncate(size);
    return bytes;
}

class FileReplyFixture : public ::testing::Test
{
protected:
    FileReplyFixture()
    {
        folder.write(QStringLiteral("page.htm"), markup(30));
        folder.write(QStringLiteral("logo.png"), numbered(19 * 1024));
        folder.write(QStringLiteral("big.txt"), numbered(700 * 1024)); // compressed in memory, else read as sent
        folder.write(QStringLiteral("big.zip"), numbered(2 * 1024 * 1024 + 3)); // read as it is sent
    }

    FileAnswer answer(const char* name, bool compressible) const
    {
        return FileAnswer {.file = folder.file(QString::fromLatin1(name)),
                           .path = u'/' + QString::fromLatin1(name),
                           .contentType = "text/html",
                           .compressible = compressible};
    }

    Reply get(const FileAnswer& file, std::string_view cacheControl = "no-cache", bool head = false)
    {
        auto reply = fileReply(files, file, Framing {.head = head, .keepAlive = true}, cacheControl);
        EXPECT_TRUE(reply);
        return reply ? readBack(std::move(*reply), head) : Reply();
    }

    TempFolder folder;
    StaticFiles files;
};

// A request for page.htm with these fields, and what it gets. In the fields, $ETAG, $GZETAG and $DATE
// stand for the file's ETag, that of its gzip form and its Last-Modified; $EARLIER for a day before.
struct ConditionalCase
{
    const char* name;
    const char* ifNoneMatch;
    const char* ifModifiedSince;
    const char* acceptEncoding;
    int status;
    bool gzip;
};

void PrintTo(const ConditionalCase& row, std::ostream* out)
{
    *out << row.name;
}

class ConditionalRequests : public FileReplyFixture, public ::testing::WithParamInterface<ConditionalCase>
{
};

TEST_P(ConditionalRequests, NotModifiedOrTheFileInTheFormAccepted)
{
    const ConditionalCase& row = GetParam();
    const Reply plain = get(answer("page.htm", true));
    const Reply packed = [&] {
        FileAnswer gzip = answer("page.htm", true);
        gzip.acceptEncoding = "gzip";
        return get(gzip);
    }();
    const QByteArray lastModified = QByteArray::fromStdString(std::string(plain[http::field::last_modified]));
    const auto since = kiv::webserver::parseHttpDate(lastModified);
    ASSERT_TRUE(since) << lastModified.toStdString();
    const auto fill = [&](QByteArray text) {
        return text.replace("$GZETAG", QByteArray::fromStdString(std::string(packed[http::field::etag])))
            .replace("$ETAG", QByteArray::fromStdString(std::string(plain[http::field::etag])))
            .replace("$DATE", lastModified)
            .replace(
                "$EARLIER",
                kiv::webserver::httpDate(std::chrono::system_clock::time_point(std::chrono::seconds(*since - 86400))));
    };
    FileAnswer file = answer("page.htm", true);
    file.ifNoneMatch = fill(row.ifNoneMatch);
    file.ifModifiedSince = fill(row.ifModifiedSince);
    file.acceptEncoding = row.acceptEncoding;

    const Reply reply = get(file);
    EXPECT_EQ(reply.result_int(), row.status);
    EXPECT_EQ(reply[http::field::etag], row.gzip ? packed[http::field::etag] : plain[http::field::etag]);
    EXPECT_EQ(reply[http::field::cache_control], "no-cache");
    EXPECT_EQ(reply[http::field::vary], "Accept-Encoding");
    if (row.status == 304) {
        EXPECT_TRUE(reply.body().empty());
        EXPECT_EQ(reply.count(http::field::content_length), 0U);
        return;
    }
    EXPECT_EQ(reply[http::field::last_modified], lastModified.toStdString());
    EXPECT_EQ(reply[http::field::content_encoding], row.gzip ? "gzip" : "");
    const QByteArray original = folder.read(QStringLiteral("page.htm"));
    EXPECT_EQ(row.gzip ? gunzipped(reply.body()) : reply.body(), original.toStdString());
    if (row.gzip) {
        EXPECT_LT(reply.body().size(), static_cast<std::size_t>(original.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ConditionalRequests,
    ::testing::Values(ConditionalCase {"NoCondition_200", "", "", "", 200, false},
                      ConditionalCase {"IfNoneMatchItsTag_304", "$ETAG", "", "", 304, false},
                      ConditionalCase {"IfNoneMatchWeakTag_304", "W/$ETAG", "", "", 304, false},
                      ConditionalCase {"IfNoneMatchAmongOthers_304", "\"0-0\", $ETAG", "", "", 304, false},
                      ConditionalCase {"IfNoneMatchStar_304", "*", "", "", 304, false},
                      ConditionalCase {"IfNoneMatchGzipTag_304InGzip", "$GZETAG", "", "gzip", 304, true},
                      ConditionalCase {"IfNoneMatchAnotherTag_200", "\"1-2\"", "", "", 200, false},
                      ConditionalCase {"IfNoneMatchUnquoted_200", "0-0", "", "", 200, false},
                      ConditionalCase {"IfNoneMatchWinsOverIfModifiedSince_200", "\"1-2\"", "$DATE", "", 200, false},
                      ConditionalCase {"IfModifiedSinceItsDate_304", "", "$DATE", "", 304, false},
                      ConditionalCase {"IfModifiedSinceADayBefore_200", "", "$EARLIER", "", 200, false},
                      ConditionalCase {"IfModifiedSinceNoDate_200", "", "yesterday", "", 200, false},
                      ConditionalCase {"AcceptsGzip_Gzip", "", "", "gzip, deflate, br", 200, true},
                      ConditionalCase {"AcceptsXGzip_Gzip", "", "", "x-gzip", 200, true},
                      ConditionalCase {"AcceptsAny_Gzip", "", "", "*", 200, true},
                      ConditionalCase {"GzipWeightZero_AsItIs", "", "", "gzip;q=0, identity", 200, false},
                      ConditionalCase {"AnyButGzip_AsItIs", "", "", "gzip;q=0, *", 200, false},
                      ConditionalCase {"OnlyDeflate_AsItIs", "", "", "deflate", 200, false},
                      ConditionalCase {"GzipWeighted_Gzip", "", "", "br;q=1.0, gzip;q=0.8", 200, true}),
    [](const ::testing::TestParamInfo<ConditionalCase>& info) { return std::string(info.param.name); });

using FileReplies = FileReplyFixture;

TEST_F(FileReplies, Image_NeverGzipNorVaried)
{
    FileAnswer logo = answer("logo.png", false);
    logo.acceptEncoding = "gzip";
    const Reply reply = get(logo);
    EXPECT_EQ(reply.result_int(), 200);
    EXPECT_EQ(reply.count(http::field::content_encoding), 0U);
    EXPECT_EQ(reply.count(http::field::vary), 0U);
    EXPECT_EQ(reply.body(), folder.read(QStringLiteral("logo.png")).toStdString());
}

TEST_F(FileReplies, ChangedFile_200WithItsNewVersion)
{
    const Reply before = get(answer("page.htm", true));
    const QByteArray tag = QByteArray::fromStdString(std::string(before[http::field::etag]));
    folder.write(QStringLiteral("page.htm"), markup(31));
    QFile file(folder.file(QStringLiteral("page.htm")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime));
    file.close();

    FileAnswer again = answer("page.htm", true);
    again.ifNoneMatch = tag;
    again.ifModifiedSince = QByteArray::fromStdString(std::string(before[http::field::last_modified]));
    const Reply after = get(again);
    EXPECT_EQ(after.result_int(), 200);
    EXPECT_NE(after[http::field::etag], tag.toStdString());
    EXPECT_EQ(after.body(), markup(31).toStdString());
    // And gzip'ed, the new bytes too.
    again.ifNoneMatch.clear();
    again.ifModifiedSince.clear();
    again.acceptEncoding = "gzip";
    EXPECT_EQ(gunzipped(get(again).body()), markup(31).toStdString());
}

// Copied over with its old modification time kept (cp -p, an unpacked archive), written in place within the
// clock's resolution: the size, time and file are those of the version already sent.
TEST_F(FileReplies, RewrittenWithItsOldSizeAndTime_200WithTheNewBytes)
{
    const QString name = folder.file(QStringLiteral("page.htm"));
    const Reply before = get(answer("page.htm", true));
    struct stat status
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &status), 0);
    QByteArray changed = markup(30);
    changed.replace("Item", "Ware");
    ASSERT_EQ(changed.size(), markup(30).size());
    const struct timespec times[2] = {status.st_atim, status.st_mtim};
    // Until the write lands in a later tick of the file system's clock than the first one.
    for (struct stat now = status;
         now.st_ctim.tv_sec == status.st_ctim.tv_sec && now.st_ctim.tv_nsec == status.st_ctim.tv_nsec;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        folder.write(QStringLiteral("page.htm"), changed);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(name).constData(), times, 0), 0);
        ASSERT_EQ(::stat(QFile::encodeName(name).constData(), &now), 0);
        ASSERT_EQ(now.st_mtim.tv_nsec, status.st_mtim.tv_nsec);
        ASSERT_EQ(now.st_size, status.st_size);
    }

    FileAnswer again = answer("page.htm", true);
    again.ifNoneMatch = QByteArray::fromStdString(std::string(before[http::field::etag]));
    const Reply after = get(again);
    EXPECT_EQ(after.result_int(), 200);
    EXPECT_EQ(after.body(), changed.toStdString());
    EXPECT_NE(after[http::field::etag], before[http::field::etag]);
}

TEST_F(FileReplies, LargeFiles_BodyWholeInEveryForm)
{
    const Reply zip = get(answer("big.zip", false));
    EXPECT_EQ(zip[http::field::content_length], std::to_string(2 * 1024 * 1024 + 3));
    EXPECT_EQ(zip.body(), folder.read(QStringLiteral("big.zip")).toStdString());

    const QByteArray text = folder.read(QStringLiteral("big.txt"));
    EXPECT_EQ(get(answer("big.txt", true)).body(), text.toStdString());
    FileAnswer packed = answer("big.txt", true);
    packed.acceptEncoding = "gzip";
    const Reply gzip = get(packed);
    EXPECT_EQ(gzip[http::field::content_encoding], "gzip");
    EXPECT_EQ(gunzipped(gzip.body()), text.toStdString());

    const Reply head = get(answer("big.zip", false), "no-cache", true);
    EXPECT_EQ(head.result_int(), 200);
    EXPECT_EQ(head[http::field::content_length], std::to_string(2 * 1024 * 1024 + 3));
    EXPECT_TRUE(head.body().empty());
}

TEST_F(FileReplies, CacheControl_AsGiven_NoneWhenEmpty)
{
    EXPECT_EQ(get(answer("logo.png", false), "max-age=3600")[http::field::cache_control], "max-age=3600");
    EXPECT_EQ(get(answer("logo.png", false), "").count(http::field::cache_control), 0U);
}

TEST_F(FileReplies, Head_HeadersOfTheFormChosen_NoBody)
{
    FileAnswer page = answer("page.htm", true);
    page.acceptEncoding = "gzip";
    const Reply get = this->get(page);
    const Reply head = this->get(page, "no-cache", true);
    EXPECT_EQ(head.result_int(), 200);
    EXPECT_EQ(head[http::field::content_length], std::to_string(get.body().size()));
    EXPECT_EQ(head[http::field::content_encoding], "gzip");
    EXPECT_EQ(head[http::field::etag], get[http::field::etag]);
    EXPECT_TRUE(head.body().empty());
}

TEST(StaticFiles, Memory_WithinTheBudget_RecentKept)
{
    TempFolder folder;
    StaticFiles files(StaticFiles::Limits {.budgetBytes = 16 * 64 * 1024});
    for (int i = 0; i < 200; ++i)
        folder.write(QStringLiteral("f%1.htm").arg(i), numbered(20 * 1024 + i));
    for (int i = 0; i < 200; ++i) {
        const auto version = files.current(folder.file(QStringLiteral("f%1.htm").arg(i)), false);
        ASSERT_TRUE(version);
        ASSERT_TRUE(version->bytes);
        EXPECT_EQ(version->bytes->size(), static_cast<std::size_t>(20 * 1024 + i));
        EXPECT_LE(files.memory(), std::size_t(16) * 64 * 1024);
    }
    EXPECT_GT(files.memory(), std::size_t(8) * 64 * 1024);
    // A version in use outlives its place in the table.
    const auto first = files.current(folder.file(QStringLiteral("f0.htm")), false);
    for (int i = 1; i < 200; ++i)
        files.current(folder.file(QStringLiteral("f%1.htm").arg(i)), false);
    EXPECT_EQ(first->bytes->size(), 20U * 1024);
}

TEST(StaticFiles, Gone_Nothing)
{
    TempFolder folder;
    StaticFiles files;
    folder.write(QStringLiteral("a.htm"), "a");
    ASSERT_TRUE(files.current(folder.file(QStringLiteral("a.htm")), true));
    QFile::remove(folder.file(QStringLiteral("a.htm")));
    EXPECT_FALSE(files.current(folder.file(QStringLiteral("a.htm")), true));
}

} // namespace
