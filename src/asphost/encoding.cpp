/*
 * Turns text and dates into the forms a page sends out: HTML entities, URL escapes, code page
 * bytes, printable header bytes and cookie dates. The functions keep no state. urlEncode first
 * puts its text through encodeLossy, so what it escapes are bytes of the code page, while
 * htmlEncode works on the text itself and needs no code page.
 */
#include "encoding.h"

#include "platform/codepage.h"

#include <QDateTime>
#include <QLocale>
#include <QStringView>
#include <QTimeZone>
#include <cmath>

namespace kiv::asp {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

} // namespace

QString htmlEncode(QStringView text)
{
    QString result;
    result.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            result += u"&lt;";
            break;
        case u'>':
            result += u"&gt;";
            break;
        case u'&':
            result += u"&amp;";
            break;
        case u'"':
            result += u"&quot;";
            break;
        default:
            if (c.unicode() >= 0x80)
                result += u"&#" + QString::number(c.unicode()) + u';';
            else
                result += c;
        }
    }
    return result;
}

QByteArray encodeLossy(QStringView text, const platform::CodePage& codePage)
{
    // Most of a page is ASCII, which every code page offered here writes as itself: Qt's vectorised
    // conversion is several times faster than a lookup per character.
    if (codePage.codeOf(u'A') == 'A' && codePage.codeOf(u'~') == '~' && QtPrivate::isAscii(text))
        return text.toLatin1();
    // One call settles text the code page holds in full; the loop below runs only when something
    // does not fit.
    if (auto whole = codePage.encode(text))
        return *whole;
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype length = 1;
        // A surrogate pair is one character and is tried whole, so it costs one "?" and not two.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            length = 2;
        if (auto one = codePage.encode(text.sliced(i, length)))
            bytes += *one;
        else
            bytes += '?';
        i += length - 1;
    }
    return bytes;
}

QString urlEncode(QStringView text, const platform::CodePage& codePage)
{
    // "é" is thus one escape, %E9, in Windows-1252 but two, %C3%A9, in UTF-8.
    const QByteArray bytes = encodeLossy(text, codePage);
    QString result;
    result.reserve(bytes.size() * 3);
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) {
            result += QLatin1Char(char(code));
        } else if (code == ' ') {
            result += u'+';
        } else {
            result += u'%';
            result += QLatin1Char(kHex[code >> 4]);
            result += QLatin1Char(kHex[code & 15]);
        }
    }
    return result;
}

// "%" itself passes unchanged, so an escape already in the input stays as written; CR and LF
// become %0D%0A.
void appendPrintable(QByteArray& out, QByteArrayView bytes)
{
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        if (code <= 0x20 || code >= 0x7F) {
            out += '%';
            out += kHex[code >> 4];
            out += kHex[code & 15];
        } else {
            out += byte;
        }
    }
}

QByteArray cookieDate(double oleDays)
{
    const double whole = std::floor(oleDays);
    // Rounding can reach a full day: 0.999999 of one is 86399.91 seconds, which rounds to 86400.
    // QTime would wrap that to the start of the same day, hence the limit of 86399 below.
    const qint64 seconds = std::llround((oleDays - whole) * 86400.0);
    const QDate day = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    const QDateTime local(day, QTime(0, 0).addSecs(static_cast<int>(std::min<qint64>(seconds, 86399))));
    // The C locale keeps day and month names English whatever the server's language.
    return QLocale::c().toString(local.toUTC(), u"ddd, dd-MMM-yyyy hh:mm:ss 'GMT'").toLatin1();
}

} // namespace kiv::asp
