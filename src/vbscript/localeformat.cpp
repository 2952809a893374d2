#include "localeformat.h"

#include <mutex>
#include <unordered_map>

namespace kiv::vbscript {

namespace {

using Money = LocaleFormat::Money;
using Order = LocaleFormat::DateOrder;

thread_local const qint32* t_locale = nullptr;

// The locales pages are most often written for, as Windows writes them.
const LocaleFormat kKnown[] = {
    {},
    {.lcid = 2057,
     .currency = QStringLiteral("\u00A3"),
     .parenthesesForNegativeMoney = false,
     .order = Order::DayMonthYear,
     .padDayAndMonth = true,
     .twelveHour = false,
     .longDate = QStringLiteral("dd MMMM yyyy"),
     .names = QLocale(QLocale::English, QLocale::UnitedKingdom)},
    {.lcid = 1031,
     .decimal = u',',
     .group = u'.',
     .currency = QStringLiteral("\u20AC"),
     .money = Money::AfterSpace,
     .parenthesesForNegativeMoney = false,
     .order = Order::DayMonthYear,
     .dateSeparator = u'.',
     .padDayAndMonth = true,
     .twelveHour = false,
     .longDate = QStringLiteral("dddd, d. MMMM yyyy"),
     .names = QLocale(QLocale::German, QLocale::Germany)},
    {.lcid = 1036,
     .decimal = u',',
     .group = u'\u00A0',
     .currency = QStringLiteral("\u20AC"),
     .money = Money::AfterSpace,
     .parenthesesForNegativeMoney = false,
     .order = Order::DayMonthYear,
     .padDayAndMonth = true,
     .twelveHour = false,
     .longDate = QStringLiteral("dddd d MMMM yyyy"),
     .names = QLocale(QLocale::French, QLocale::France)},
    {.lcid = 1046,
     .decimal = u',',
     .group = u'.',
     .currency = QStringLiteral("R$"),
     .money = Money::BeforeSpace,
     .parenthesesForNegativeMoney = false,
     .order = Order::DayMonthYear,
     .padDayAndMonth = true,
     .twelveHour = false,
     .longDate = QStringLiteral("dddd, d' de 'MMMM' de 'yyyy"),
     .names = QLocale(QLocale::Portuguese, QLocale::Brazil)},
};

// A locale of another LCID, from the system's locale data of its language and country.
LocaleFormat fromSystem(qint32 lcid, const QString& name)
{
    const QLocale locale(name);
    LocaleFormat format;
    format.lcid = lcid;
    format.decimal = locale.decimalPoint().at(0);
    format.group = locale.groupSeparator().isEmpty() ? QChar(u',') : locale.groupSeparator().at(0);
    format.currency = locale.currencySymbol();
    const QString money = locale.toCurrencyString(1.0);
    format.money = money.startsWith(format.currency)
        ? (money.mid(format.currency.size()).startsWith(u' ') || money.mid(format.currency.size()).startsWith(u'\u00A0')
               ? Money::BeforeSpace
               : Money::Before)
        : Money::AfterSpace;
    format.parenthesesForNegativeMoney = false;
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype d = pattern.indexOf(u'd'), m = pattern.indexOf(u'M'), y = pattern.indexOf(u'y');
    format.order = y < d && y < m ? Order::YearMonthDay : d < m ? Order::DayMonthYear : Order::MonthDayYear;
    for (QChar c : pattern)
        if (c != u'd' && c != u'M' && c != u'y') {
            format.dateSeparator = c;
            break;
        }
    format.padDayAndMonth = pattern.contains(u"dd") || pattern.contains(u"MM");
    format.twelveHour = locale.timeFormat(QLocale::LongFormat).contains(u'a', Qt::CaseInsensitive);
    format.longDate = locale.dateFormat(QLocale::LongFormat);
    format.names = locale;
    return format;
}

// The LCIDs SetLocale knows beyond the rows above, with the locale names the system knows them by.
const std::pair<qint32, const char*> kSystemNames[] = {
    {3081, "en_AU"}, {4105, "en_CA"}, {2055, "de_CH"}, {3079, "de_AT"}, {3084, "fr_CA"}, {2060, "fr_BE"},
    {1040, "it_IT"}, {3082, "es_ES"}, {2058, "es_MX"}, {1043, "nl_NL"}, {2067, "nl_BE"}, {2070, "pt_PT"},
    {1053, "sv_SE"}, {1030, "da_DK"}, {1044, "nb_NO"}, {1035, "fi_FI"}, {1045, "pl_PL"}, {1029, "cs_CZ"},
    {1038, "hu_HU"}, {1049, "ru_RU"}, {1055, "tr_TR"}, {1032, "el_GR"}, {1041, "ja_JP"}, {1042, "ko_KR"},
    {2052, "zh_CN"}, {1028, "zh_TW"}, {1037, "he_IL"}, {1025, "ar_SA"},
};

} // namespace

QString LocaleFormat::shortDate(int year, int month, int day) const
{
    const auto two
        = [this](int n) { return padDayAndMonth ? QString::number(n).rightJustified(2, u'0') : QString::number(n); };
    const QString y = QString::number(year);
    switch (order) {
    case DateOrder::DayMonthYear:
        return two(day) + dateSeparator + two(month) + dateSeparator + y;
    case DateOrder::YearMonthDay:
        return y + dateSeparator + two(month) + dateSeparator + two(day);
    case DateOrder::MonthDayYear:
        break;
    }
    return two(month) + dateSeparator + two(day) + dateSeparator + y;
}

QString LocaleFormat::longTime(int seconds) const
{
    const int hour = seconds / 3600;
    const QString rest = u':' + QString::number(seconds / 60 % 60).rightJustified(2, u'0') + u':'
        + QString::number(seconds % 60).rightJustified(2, u'0');
    if (!twelveHour)
        return QString::number(hour).rightJustified(2, u'0') + rest;
    return QString::number(hour % 12 == 0 ? 12 : hour % 12) + rest
        + (hour < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

const LocaleFormat& localeFormat(qint32 lcid)
{
    for (const LocaleFormat& known : kKnown)
        if (known.lcid == lcid)
            return known;
    static std::mutex mutex;
    static std::unordered_map<qint32, LocaleFormat> others; // node-based: a format stays where it is
    const std::lock_guard lock(mutex);
    if (auto found = others.find(lcid); found != others.end())
        return found->second;
    for (const auto& [known, name] : kSystemNames)
        if (known == lcid)
            return others.emplace(lcid, fromSystem(lcid, QString::fromLatin1(name))).first->second;
    return kKnown[0];
}

const LocaleFormat& currentLocale()
{
    if (!t_locale || *t_locale == 1033)
        return kKnown[0];
    return localeFormat(*t_locale);
}

LocaleScope::LocaleScope(const qint32* cell)
    : m_previous(t_locale)
{
    t_locale = cell;
}

LocaleScope::~LocaleScope()
{
    t_locale = m_previous;
}

} // namespace kiv::vbscript
