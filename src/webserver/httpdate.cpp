#include "httpdate.h"

#include <QStringBuilder>
#include <ctime>

namespace kiv::webserver {

namespace {

std::tm utc(std::chrono::system_clock::time_point time)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm parts {};
    gmtime_r(&seconds, &parts);
    return parts;
}

constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The number written in text's digits from `at` on, all of them digits; nothing otherwise.
std::optional<int> digitsAt(QByteArrayView text, qsizetype at, qsizetype count)
{
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

QByteArray httpDate(std::chrono::system_clock::time_point time)
{
    const std::tm parts = utc(time);
    return QByteArray(kDays[parts.tm_wday]) + ", " + twoDigits(parts.tm_mday) + ' ' + kMonths[parts.tm_mon] + ' '
        + QByteArray::number(parts.tm_year + 1900) + ' ' + twoDigits(parts.tm_hour) + ':' + twoDigits(parts.tm_min)
        + ':' + twoDigits(parts.tm_sec) + " GMT";
}

std::optional<std::int64_t> parseHttpDate(QByteArrayView text)
{
    // "Sun, 06 Nov 1994 08:49:37 GMT"
    if (text.size() != 29 || text.sliced(3, 2) != ", " || text[7] != ' ' || text[11] != ' ' || text[16] != ' '
        || text[19] != ':' || text[22] != ':' || text.sliced(25) != " GMT")
        return std::nullopt;
    int month = -1;
    for (int i = 0; i < 12; ++i) {
        if (text.sliced(8, 3) == kMonths[i])
            month = i;
    }
    const auto day = digitsAt(text, 5, 2);
    const auto year = digitsAt(text, 12, 4);
    const auto hour = digitsAt(text, 17, 2);
    const auto minute = digitsAt(text, 20, 2);
    const auto second = digitsAt(text, 23, 2);
    if (month < 0 || !day || !year || !hour || !minute || !second || *day < 1 || *day > 31 || *hour > 23 || *minute > 59
        || *second > 60)
        return std::nullopt;
    std::tm parts {};
    parts.tm_year = *year - 1900;
    parts.tm_mon = month;
    parts.tm_mday = *day;
    parts.tm_hour = *hour;
    parts.tm_min = *minute;
    parts.tm_sec = *second;
    return static_cast<std::int64_t>(timegm(&parts));
}

QByteArray currentHttpDate()
{
    thread_local std::time_t cachedSecond = 0;
    thread_local QByteArray cached;
    const auto now = std::chrono::system_clock::now();
    const std::time_t second = std::chrono::system_clock::to_time_t(now);
    if (second != cachedSecond) {
        cachedSecond = second;
        cached = httpDate(now);
    }
    return cached;
}

QByteArray logTimestamp(std::chrono::system_clock::time_point time)
{
    const std::tm parts = utc(time);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count() % 1000;
    return QByteArray::number(parts.tm_year + 1900) + '-' + twoDigits(parts.tm_mon + 1) + '-' + twoDigits(parts.tm_mday)
        + 'T' + twoDigits(parts.tm_hour) + ':' + twoDigits(parts.tm_min) + ':' + twoDigits(parts.tm_sec) + '.'
        + QByteArray::number(millis).rightJustified(3, '0') + 'Z';
}

} // namespace kiv::webserver
