// The date and time functions: Now, Year, Weekday, DateAdd, DateDiff, FormatDateTime and the rest.
#include "builtinlibrary.h"
#include "convert.h"
#include "localeformat.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

using namespace Qt::StringLiterals;

namespace kiv::vbscript::builtins {

namespace {

double nowOle()
{
    const QDateTime now = QDateTime::currentDateTime();
    return convert::fromDateTime(now.date(), now.time().msecsSinceStartOfDay() / 1000 * 1000);
}
Result<Value> fNow(Frame&, Args)
{
    return Value::date(nowOle());
}
Result<Value> fDate(Frame&, Args)
{
    return Value::date(std::trunc(nowOle()));
}
Result<Value> fTime(Frame&, Args)
{
    const double now = nowOle();
    return Value::date(now - std::trunc(now));
}
Result<Value> fTimer(Frame&, Args)
{
    const QTime now = QTime::currentTime();
    return Value::single(static_cast<float>(now.msecsSinceStartOfDay() / 1000.0));
}
template<int Part> Result<Value> fDatePart(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto d = dateArg(a, 0);
    if (!d)
        return propagate(d);
    const QDate date = convert::datePart(*d);
    const int seconds = convert::secondsOfDay(*d);
    int r = 0;
    switch (Part) {
    case 0:
        r = date.year();
        break;
    case 1:
        r = date.month();
        break;
    case 2:
        r = date.day();
        break;
    case 3:
        r = seconds / 3600;
        break;
    case 4:
        r = seconds / 60 % 60;
        break;
    default:
        r = seconds % 60;
        break;
    }
    return Value::integer(static_cast<qint16>(r));
}
int weekday(double ole, int firstDay)
{
    const int sundayBased = convert::datePart(ole).dayOfWeek() % 7 + 1; // Sunday 1 ... Saturday 7
    return (sundayBased - firstDay + 7) % 7 + 1;
}
// The optional firstdayofweek argument: vbSunday (1) to vbSaturday (7); vbUseSystemDayOfWeek (0) and a left
// out one are Sunday.
Result<qint32> firstDayOfWeek(Args a, std::size_t i)
{
    if (!has(a, i))
        return 1;
    auto f = whole(a, i);
    if (!f)
        return propagate(f);
    if (*f < 0 || *f > 7)
        return raise(errors::InvalidCall);
    return *f == 0 ? 1 : *f;
}
Result<Value> fWeekday(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto d = dateArg(a, 0);
    if (!d)
        return propagate(d);
    auto first = firstDayOfWeek(a, 1);
    if (!first)
        return propagate(first);
    return Value::integer(static_cast<qint16>(weekday(*d, *first)));
}
Result<Value> fDateSerial(Frame&, Args a)
{
    auto y = whole(a, 0);
    if (!y)
        return propagate(y);
    auto m = whole(a, 1);
    if (!m)
        return propagate(m);
    auto d = whole(a, 2);
    if (!d)
        return propagate(d);
    if (*y < -10000 || *y > 10000 || std::abs(*m) > 120000 || std::abs(*d) > 3650000)
        return raise(errors::InvalidCall);
    const double r = convert::dateSerial(*y, *m, *d);
    if (!convert::validOleDate(r))
        return raise(errors::InvalidCall);
    return Value::date(r);
}
Result<Value> fTimeSerial(Frame&, Args a)
{
    auto h = whole(a, 0);
    if (!h)
        return propagate(h);
    auto m = whole(a, 1);
    if (!m)
        return propagate(m);
    auto s = whole(a, 2);
    if (!s)
        return propagate(s);
    const double r = (static_cast<double>(*h) * 3600 + *m * 60.0 + *s) / 86400.0;
    return Value::date(r);
}
Result<std::pair<int, double>> interval(const QString& name)
{
    const QString i = name.toLower();
    if (i == u"yyyy"_s)
        return std::pair {12, 0.0};
    if (i == u"q"_s)
        return std::pair {3, 0.0};
    if (i == u"m"_s)
        return std::pair {1, 0.0};
    if (i == u"y"_s || i == u"d"_s || i == u"w"_s)
        return std::pair {0, 1.0};
    if (i == u"ww"_s)
        return std::pair {0, 7.0};
    if (i == u"h"_s)
        return std::pair {0, 1.0 / 24};
    if (i == u"n"_s)
        return std::pair {0, 1.0 / 1440};
    if (i == u"s"_s)
        return std::pair {0, 1.0 / 86400};
    return raise(errors::InvalidCall);
}
Result<Value> fDateAdd(Frame&, Args a)
{
    auto name = text(a, 0);
    if (!name)
        return propagate(name);
    auto kind = interval(*name);
    if (!kind)
        return propagate(kind);
    auto n = number(a, 1);
    if (!n)
        return propagate(n);
    auto d = dateArg(a, 2);
    if (!d)
        return propagate(d);
    double r = 0;
    if (kind->first > 0) {
        const QDate date = convert::datePart(*d);
        const double months = std::trunc(*n) * kind->first;
        if (std::fabs(months) > 120000)
            return raise(errors::InvalidCall);
        QDate moved = date.addMonths(static_cast<int>(months));
        r = convert::fromDateTime(moved, convert::secondsOfDay(*d) * 1000);
    } else {
        const double days = std::trunc(*d) + std::copysign(convert::secondsOfDay(*d) / 86400.0, *d < 0 ? -1 : 1);
        r = days + std::trunc(*n) * kind->second;
    }
    if (!convert::validOleDate(r))
        return raise(errors::InvalidCall);
    return Value::date(r);
}
Result<Value> fDateDiff(Frame&, Args a)
{
    auto name = text(a, 0);
    if (!name)
        return propagate(name);
    if (auto known = interval(*name); !known)
        return propagate(known);
    auto d1 = dateArg(a, 1);
    if (!d1)
        return propagate(d1);
    auto d2 = dateArg(a, 2);
    if (!d2)
        return propagate(d2);
    const QDate a1 = convert::datePart(*d1), a2 = convert::datePart(*d2);
    const QString i = name->toLower();
    double r = 0;
    if (i == u"yyyy"_s)
        r = a2.year() - a1.year();
    else if (i == u"q"_s) {
        const int quarters = (a2.year() * 4 + (a2.month() - 1) / 3) - (a1.year() * 4 + (a1.month() - 1) / 3);
        r = quarters;
    } else if (i == u"m"_s)
        r = (a2.year() * 12 + a2.month()) - (a1.year() * 12 + a1.month());
    else if (i == u"ww"_s) {
        // the first days of the week (firstdayofweek, Sunday unless told) between the two dates
        auto first = firstDayOfWeek(a, 3);
        if (!first)
            return propagate(first);
        r = std::floor((static_cast<double>(a1.daysTo(a2)) + weekday(*d1, *first) - 1) / 7.0);
    } else if (i == u"w"_s)
        r = std::trunc(static_cast<double>(a1.daysTo(a2)) / 7.0);
    else if (i == u"y"_s || i == u"d"_s)
        r = static_cast<double>(a1.daysTo(a2));
    else {
        const double s1
            = static_cast<double>(a1.daysTo(a2)) * 86400 + convert::secondsOfDay(*d2) - convert::secondsOfDay(*d1);
        const double unit = i == u"h"_s ? 3600 : i == u"n"_s ? 60 : 1;
        // hours and minutes count the boundaries crossed
        const double t1 = convert::secondsOfDay(*d1), t2 = t1 + s1;
        r = std::floor(t2 / unit) - std::floor(t1 / unit);
    }
    return Value(static_cast<int>(r));
}
Result<Value> fFormatDateTime(Frame&, Args a)
{
    auto d = dateArg(a, 0);
    if (!d)
        return propagate(d);
    qint32 format = 0;
    if (has(a, 1)) {
        auto f = whole(a, 1);
        if (!f)
            return propagate(f);
        format = *f;
    }
    const QDate date = convert::datePart(*d);
    const int seconds = convert::secondsOfDay(*d);
    const LocaleFormat& locale = currentLocale();
    switch (format) {
    case 0:
        return Value(convert::formatDate(*d));
    case 1:
        return Value(locale.names.toString(date, locale.longDate));
    case 2:
        return Value(locale.shortDate(date.year(), date.month(), date.day()));
    case 3:
        return Value(locale.longTime(seconds));
    case 4:
        return Value(QString::number(seconds / 3600).rightJustified(2, u'0') + u':'
                     + QString::number(seconds / 60 % 60).rightJustified(2, u'0'));
    default:
        return raise(errors::InvalidCall);
    }
}

// Whether the optional argument at i is true; false when left out.
Result<bool> flag(Args a, std::size_t i)
{
    if (!has(a, i))
        return false;
    return givenAs(a, i, &Value::toBool);
}
Result<Value> fMonthName(Frame&, Args a)
{
    auto month = whole(a, 0);
    if (!month)
        return propagate(month);
    auto abbreviate = flag(a, 1);
    if (!abbreviate)
        return propagate(abbreviate);
    if (*month < 1 || *month > 12)
        return raise(errors::InvalidCall);
    const QLocale& names = currentLocale().names;
    return Value(names.monthName(*month, *abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}
// WeekdayName(weekday, abbreviate, firstdayofweek): weekday counts from the first day given (Sunday unless
// told otherwise; vbUseSystemDayOfWeek is Sunday here).
Result<Value> fWeekdayName(Frame&, Args a)
{
    auto day = whole(a, 0);
    if (!day)
        return propagate(day);
    auto abbreviate = flag(a, 1);
    if (!abbreviate)
        return propagate(abbreviate);
    auto first = firstDayOfWeek(a, 2);
    if (!first)
        return propagate(first);
    if (*day < 1 || *day > 7)
        return raise(errors::InvalidCall);
    const int sundayBased = (*day - 1 + *first - 1) % 7; // 0 is Sunday
    const QLocale& names = currentLocale().names;
    return Value(
        names.dayName(sundayBased == 0 ? 7 : sundayBased, *abbreviate ? QLocale::ShortFormat : QLocale::LongFormat));
}

// The week of the year `date` falls in, counted from the first week firstweekofyear names: the one with
// 1 January (vbFirstJan1), the first with four days of the year (vbFirstFourDays), the first whole one
// (vbFirstFullWeek). A date before that week is in the last week of the year before.
int weekOfYear(double ole, int firstDay, int firstWeek)
{
    const QDate date = convert::datePart(ole);
    auto weekOneStart = [&](int year) {
        const QDate jan1(year, 1, 1);
        const double jan1Ole = convert::fromDateTime(jan1, 0);
        const int intoWeek = weekday(jan1Ole, firstDay) - 1; // days of the week before 1 January
        QDate start = jan1.addDays(-intoWeek);
        if ((firstWeek == 2 && intoWeek > 3) || (firstWeek == 3 && intoWeek > 0))
            start = start.addDays(7);
        return start;
    };
    QDate start = weekOneStart(date.year());
    if (date < start)
        start = weekOneStart(date.year() - 1);
    return static_cast<int>(start.daysTo(date) / 7) + 1;
}
// DatePart(interval, date, firstdayofweek, firstweekofyear).
Result<Value> fDatePartOf(Frame&, Args a)
{
    auto name = text(a, 0);
    if (!name)
        return propagate(name);
    if (auto known = interval(*name); !known)
        return propagate(known);
    if (a[1].isNull())
        return Value::null();
    auto d = dateArg(a, 1);
    if (!d)
        return propagate(d);
    auto first = firstDayOfWeek(a, 2);
    if (!first)
        return propagate(first);
    qint32 firstWeek = 1;
    if (has(a, 3)) {
        auto w = whole(a, 3);
        if (!w)
            return propagate(w);
        if (*w < 0 || *w > 3)
            return raise(errors::InvalidCall);
        firstWeek = *w == 0 ? 1 : *w;
    }
    const QDate date = convert::datePart(*d);
    const int seconds = convert::secondsOfDay(*d);
    const QString i = name->toLower();
    int r = 0;
    if (i == u"yyyy"_s)
        r = date.year();
    else if (i == u"q"_s)
        r = (date.month() - 1) / 3 + 1;
    else if (i == u"m"_s)
        r = date.month();
    else if (i == u"y"_s)
        r = date.dayOfYear();
    else if (i == u"d"_s)
        r = date.day();
    else if (i == u"w"_s)
        r = weekday(*d, *first);
    else if (i == u"ww"_s)
        r = weekOfYear(*d, *first, firstWeek);
    else if (i == u"h"_s)
        r = seconds / 3600;
    else if (i == u"n"_s)
        r = seconds / 60 % 60;
    else
        r = seconds % 60;
    return Value::integer(static_cast<qint16>(r));
}
// DateValue and TimeValue: the date or the time of a date or a text that reads as one; Null stays Null.
template<bool DatePart> Result<Value> fDateOrTimeValue(Frame&, Args a)
{
    if (a[0].isNull())
        return Value::null();
    auto d = dateArg(a, 0);
    if (!d)
        return propagate(d);
    const double day = std::trunc(*d);
    if (DatePart)
        return Value::date(day);
    return Value::date(convert::secondsOfDay(*d) / 86400.0);
}

const Builtin dateLibrary[] = {
    {"datepart", 2, 4, fDatePartOf},
    {"datevalue", 1, 1, fDateOrTimeValue<true>},
    {"timevalue", 1, 1, fDateOrTimeValue<false>},
    {"monthname", 1, 2, fMonthName},
    {"weekdayname", 1, 3, fWeekdayName},
    {"formatdatetime", 1, 2, fFormatDateTime},
    {"now", 0, 0, fNow},
    {"date", 0, 0, fDate},
    {"time", 0, 0, fTime},
    {"timer", 0, 0, fTimer},
    {"year", 1, 1, fDatePart<0>},
    {"month", 1, 1, fDatePart<1>},
    {"day", 1, 1, fDatePart<2>},
    {"hour", 1, 1, fDatePart<3>},
    {"minute", 1, 1, fDatePart<4>},
    {"second", 1, 1, fDatePart<5>},
    {"weekday", 1, 2, fWeekday},
    {"dateadd", 3, 3, fDateAdd},
    {"datediff", 3, 5, fDateDiff},
    {"dateserial", 3, 3, fDateSerial},
    {"timeserial", 3, 3, fTimeSerial},
};

} // namespace

std::span<const Builtin> datesAndTimes()
{
    return dateLibrary;
}

} // namespace kiv::vbscript::builtins
