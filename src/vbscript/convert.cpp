#include "convert.h"

#include "localeformat.h"

#include <QTime>
#include <cmath>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace kiv::vbscript::convert {

namespace {

const QDate oleEpoch(1899, 12, 30);

bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

} // namespace

double roundEven(double d)
{
    return std::nearbyint(d); // the default rounding mode rounds half to even
}

std::optional<double> parseNumber(QStringView text)
{
    qsizetype i = 0, n = text.size();
    while (i < n && isSpace(text[i]))
        ++i;
    while (n > i && isSpace(text[n - 1]))
        --n;
    if (i == n)
        return std::nullopt;
    if (n - i > 2 && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
        if (base == 0)
            return std::nullopt;
        bool ok = false;
        const qint64 v = text.mid(i + 2, n - i - 2).toString().toLongLong(&ok, base);
        if (!ok || v > 0xFFFFFFFFll)
            return std::nullopt;
        // hexadecimal text is a 16- or 32-bit pattern: &HFFFF is -1
        if (v <= 0xFFFF)
            return static_cast<double>(static_cast<qint16>(v));
        return static_cast<double>(static_cast<qint32>(static_cast<quint32>(v)));
    }
    // The locale's decimal separator is the point; its thousands separator may stand between digits.
    const LocaleFormat& locale = currentLocale();
    const QChar decimal = locale.decimal;
    const QChar group = locale.group;
    QString plain;
    plain.reserve(n - i);
    bool digits = false, point = false, exponent = false;
    qsizetype k = i;
    if (text[k] == u'+' || text[k] == u'-')
        plain += text[k++];
    for (; k < n; ++k) {
        const QChar c = text[k];
        if (c.isDigit() && c.unicode() < 128) {
            digits = true;
            plain += c;
        } else if ((c == group || (group == u'\u00A0' && c == u' ')) && !point && !exponent && digits) {
            continue;
        } else if (c == decimal && !point && !exponent) {
            point = true;
            plain += u'.';
        } else if ((c == u'e' || c == u'E' || c == u'd' || c == u'D') && digits && !exponent) {
            exponent = true;
            plain += u'e';
            if (k + 1 < n && (text[k + 1] == u'+' || text[k + 1] == u'-'))
                plain += text[++k];
            if (k + 1 >= n || !text[k + 1].isDigit())
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    if (!digits)
        return std::nullopt;
    bool ok = false;
    const double d = plain.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

QString formatDouble(double d)
{
    if (d == 0)
        return u"0"_s;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.15G", d);
    return withDecimal(QString::fromLatin1(buffer));
}

QString withDecimal(QString number)
{
    const QChar decimal = currentLocale().decimal;
    if (decimal != u'.')
        number.replace(u'.', decimal);
    return number;
}

QString formatCurrency(qint64 units)
{
    const bool negative = units < 0;
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(units) : static_cast<quint64>(units);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        QString digits = QString::number(fraction).rightJustified(4, u'0');
        while (digits.endsWith(u'0'))
            digits.chop(1);
        text += currentLocale().decimal + digits;
    }
    return negative ? u'-' + text : text;
}

double fromDateTime(const QDate& date, int msecsOfDay)
{
    const double days = static_cast<double>(oleEpoch.daysTo(date));
    const double fraction = msecsOfDay / 86400000.0;
    return days >= 0 ? days + fraction : days - fraction;
}

QDate datePart(double ole)
{
    return oleEpoch.addDays(static_cast<qint64>(std::trunc(ole)));
}

int secondsOfDay(double ole)
{
    const double fraction = std::fabs(ole - std::trunc(ole));
    return std::min(86399, static_cast<int>(std::lround(fraction * 86400.0)));
}

double dateSerial(int year, int month, int day)
{
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    const int monthIndex = month - 1;
    year += monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int m = ((monthIndex % 12) + 12) % 12 + 1;
    const QDate first(year, m, 1);
    return static_cast<double>(oleEpoch.daysTo(first.addDays(day - 1)));
}

bool validOleDate(double ole)
{
    return std::isfinite(ole) && ole >= -657434.0 && ole < 2958466.0;
}

QString formatDate(double ole)
{
    const QDate date = datePart(ole);
    const int seconds = secondsOfDay(ole);
    const LocaleFormat& locale = currentLocale();
    const QString dateText = locale.shortDate(date.year(), date.month(), date.day());
    const QString timeText = locale.longTime(seconds);
    if (std::trunc(ole) == 0) // day zero has no date part: CDate(0) is "12:00:00 AM"
        return timeText;
    if (seconds == 0)
        return dateText;
    return dateText + u' ' + timeText;
}

namespace {

int monthFromName(QStringView word)
{
    static const char* const names[] = {"january", "february", "march",     "april",   "may",      "june",
                                        "july",    "august",   "september", "october", "november", "december"};
    if (word.size() < 3)
        return 0;
    const QString lower = word.toString().toLower();
    for (int m = 0; m < 12; ++m) {
        const QString name = QString::fromLatin1(names[m]);
        if (name.startsWith(lower) || (lower.size() == 4 && lower.endsWith(u'.') && name.startsWith(lower.left(3))))
            return m + 1;
    }
    return 0;
}

} // namespace

std::optional<double> parseDate(QStringView text)
{
    // Split into numbers, words and the separators that matter (":" marks a time).
    struct Token
    {
        enum Kind
        {
            Number,
            Word,
            Colon
        } kind;
        QString text;
    };
    const LocaleFormat& locale = currentLocale();
    const QChar dateSeparator = locale.dateSeparator;
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        if (c.isDigit()) {
            qsizetype j = i;
            while (j < text.size() && text[j].isDigit())
                ++j;
            tokens.push_back({Token::Number, text.mid(i, j - i).toString()});
            i = j;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < text.size() && (text[j].isLetter() || text[j] == u'.'))
                ++j;
            tokens.push_back({Token::Word, text.mid(i, j - i).toString()});
            i = j;
        } else if (c == u':') {
            tokens.push_back({Token::Colon, {}});
            ++i;
        } else if (c == u' ' || c == u',' || c == u'/' || c == u'-' || c == u'\t'
                   || (c == u'.' && dateSeparator == u'.')) {
            ++i;
        } else {
            return std::nullopt;
        }
    }
    std::vector<int> dateNumbers;
    int month = 0;
    int timeParts[3] = {-1, -1, -1};
    int pm = -1; // -1 none, 0 AM, 1 PM
    for (std::size_t t = 0; t < tokens.size(); ++t) {
        const Token& token = tokens[t];
        if (token.kind == Token::Number && t + 1 < tokens.size() && tokens[t + 1].kind == Token::Colon) {
            if (timeParts[0] >= 0)
                return std::nullopt;
            int part = 0;
            timeParts[part++] = token.text.toInt();
            while (t + 2 < tokens.size() && tokens[t + 1].kind == Token::Colon && tokens[t + 2].kind == Token::Number
                   && part < 3) {
                timeParts[part++] = tokens[t + 2].text.toInt();
                t += 2;
            }
        } else if (token.kind == Token::Number) {
            if (token.text.size() > 4)
                return std::nullopt;
            dateNumbers.push_back(token.text.toInt());
        } else if (token.kind == Token::Word) {
            const QString upper = token.text.toUpper();
            if (upper == u"AM"_s || upper == u"A"_s) {
                pm = 0;
            } else if (upper == u"PM"_s || upper == u"P"_s) {
                pm = 1;
            } else if (const int m = monthFromName(token.text); m > 0 && month == 0) {
                month = m;
            } else {
                return std::nullopt;
            }
        } else {
            return std::nullopt;
        }
    }
    int year = 0, day = 0;
    bool haveDate = true;
    if (month > 0) {
        if (dateNumbers.size() != 2 && dateNumbers.size() != 1)
            return std::nullopt;
        if (dateNumbers.size() == 1) {
            day = dateNumbers[0];
            year = QDate::currentDate().year();
        } else if (dateNumbers[0] > 31) {
            year = dateNumbers[0];
            day = dateNumbers[1];
        } else {
            day = dateNumbers[0];
            year = dateNumbers[1];
        }
    } else if (dateNumbers.size() == 3) {
        if (dateNumbers[0] > 31) { // year first: 1999-12-31
            year = dateNumbers[0];
            month = dateNumbers[1];
            day = dateNumbers[2];
        } else if (locale.order == LocaleFormat::DateOrder::DayMonthYear) {
            day = dateNumbers[0];
            month = dateNumbers[1];
            year = dateNumbers[2];
        } else { // the United States order: month, day, year
            month = dateNumbers[0];
            day = dateNumbers[1];
            year = dateNumbers[2];
        }
    } else if (dateNumbers.size() == 2) {
        const bool dayFirst = locale.order == LocaleFormat::DateOrder::DayMonthYear;
        month = dateNumbers[dayFirst ? 1 : 0];
        day = dateNumbers[dayFirst ? 0 : 1];
        year = QDate::currentDate().year();
    } else if (dateNumbers.empty()) {
        haveDate = false;
    } else {
        return std::nullopt;
    }
    if (!haveDate && timeParts[0] < 0)
        return std::nullopt;
    if (year < 100 && haveDate)
        year += year < 30 ? 2000 : 1900;
    double days = 0;
    if (haveDate) {
        const QDate date(year, month, day);
        if (!date.isValid() || year > 9999)
            return std::nullopt;
        days = static_cast<double>(oleEpoch.daysTo(date));
    }
    int seconds = 0;
    if (timeParts[0] >= 0) {
        int hour = timeParts[0];
        const int minute = std::max(0, timeParts[1]), second = std::max(0, timeParts[2]);
        if (pm >= 0) {
            if (hour < 1 || hour > 12)
                return std::nullopt;
            hour = hour % 12 + (pm == 1 ? 12 : 0);
        }
        if (hour > 23 || minute > 59 || second > 59)
            return std::nullopt;
        seconds = hour * 3600 + minute * 60 + second;
    } else if (pm >= 0) {
        return std::nullopt;
    }
    const double fraction = seconds / 86400.0;
    return days >= 0 ? days + fraction : days - fraction;
}

} // namespace kiv::vbscript::convert
