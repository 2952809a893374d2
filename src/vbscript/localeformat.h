#pragma once

#include <QLocale>
#include <QString>

namespace kiv::vbscript {

// How one locale (by its Windows LCID) writes numbers, money and dates: what CStr, the Format functions and
// the conversions from text follow while a run has that locale (SetLocale, or the host's Response.LCID).
struct LocaleFormat
{
    enum class Money
    {
        Before, // $1.00
        BeforeSpace, // R$ 1,00
        AfterSpace, // 1,00 €
    };
    enum class DateOrder
    {
        MonthDayYear,
        DayMonthYear,
        YearMonthDay,
    };

    qint32 lcid = 1033;
    QChar decimal = u'.';
    QChar group = u',';
    QString currency = QStringLiteral("$");
    Money money = Money::Before;
    bool parenthesesForNegativeMoney = true; // ($1.00) rather than -$1.00
    DateOrder order = DateOrder::MonthDayYear;
    QChar dateSeparator = u'/';
    bool padDayAndMonth = false; // 01/02/2003 rather than 1/2/2003
    bool twelveHour = true; // 1:02:03 PM rather than 13:02:03
    QString longDate = QStringLiteral("dddd, MMMM d, yyyy"); // in QLocale's pattern letters
    QLocale names = QLocale(QLocale::English, QLocale::UnitedStates); // of months and days

    // "12/31/1999", "31.12.1999"
    QString shortDate(int year, int month, int day) const;
    // "1:02:03 PM", "13:02:03"
    QString longTime(int seconds) const;
};

// The format of a locale; a locale without its own row follows the system's account of it, and an unknown
// LCID the United States one.
const LocaleFormat& localeFormat(qint32 lcid);
// The format of the locale of the run on this thread (the United States one outside any run).
const LocaleFormat& currentLocale();

// While it lives, the thread's formatting follows the LCID held in *cell, however that changes meanwhile.
class LocaleScope final
{
public:
    explicit LocaleScope(const qint32* cell);
    ~LocaleScope();
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    const qint32* m_previous;
};

} // namespace kiv::vbscript
