// What the locale changes: CStr of decimals and dates, the Format functions, the names of months and days and
// the reading of numbers and dates from text, for the United States (1033), Germany (1031), the United
// Kingdom (2057) and France (1036), as Windows writes each; date literals keep the United States order.
#include "librarycase.h"

namespace {

using testhost::LibraryCase;
using testhost::LibraryTest;

#define DAY "d = #12/31/1999 1:02:03 PM# : "

const LibraryCase localeCases[] = {
    {"UnitedStatesNumber", "FormatNumber(1234.5)", "String|1,234.50"},
    {"UnitedStatesNegativeMoneyInParentheses", "FormatCurrency(-1234.5)", "String|($1,234.50)"},
    {"UnitedStatesDate", "CStr(d)", "String|12/31/1999 1:02:03 PM", DAY ""},
    {"GermanDecimal", "1.5", "Double|1,5", "SetLocale 1031"},
    {"GermanNumber", "FormatNumber(1234.5)", "String|1.234,50", "SetLocale 1031"},
    {"GermanMoneyAfterTheNumber", "FormatCurrency(-1234.5)", "String|-1.234,50 \u20AC", "SetLocale 1031"},
    {"GermanPercent", "FormatPercent(0.125)", "String|12,50%", "SetLocale 1031"},
    {"GermanTextToNumber", "CDbl(\"1.234,5\") * 2", "Double|2469", "SetLocale \"de-de\""},
    {"GermanCurrencyText", "CStr(CCur(2.25))", "String|2,25", "SetLocale 1031"},
    {"GermanGeneralDate", "FormatDateTime(d, 0)", "String|31.12.1999 13:02:03", "SetLocale 1031 : " DAY},
    {"GermanLongDate", "FormatDateTime(d, 1)", "String|Freitag, 31. Dezember 1999", "SetLocale 1031 : " DAY},
    {"GermanShortDate", "FormatDateTime(d, 2)", "String|31.12.1999", "SetLocale 1031 : " DAY},
    {"GermanLongTime", "FormatDateTime(d, 3)", "String|13:02:03", "SetLocale 1031 : " DAY},
    {"GermanDateText", "Month(CDate(\"01.02.2003\"))", "Integer|2", "SetLocale 1031"},
    {"GermanMonthName", "MonthName(3)", "String|M\u00E4rz", "SetLocale 1031"},
    {"DateLiteralKeepsItsOrder", "Eval(\"Month(#12/31/1999#)\")", "Integer|12", "SetLocale 1031"},
    {"BritishMoney", "FormatCurrency(-1234.5)", "String|-\u00A31,234.50", "SetLocale 2057"},
    {"BritishDate", "CStr(d)", "String|31/12/1999 13:02:03", "SetLocale 2057 : " DAY},
    {"BritishDayFirst", "Month(CDate(\"01/02/2003\"))", "Integer|2", "SetLocale 2057"},
    {"BritishLongDate", "FormatDateTime(d, 1)", "String|31 December 1999", "SetLocale 2057 : " DAY},
    {"FrenchNumberGroupsWithASpace", "FormatNumber(1234567.891)", "String|1\u00A0234\u00A0567,89", "SetLocale 1036"},
    {"FrenchMoney", "FormatCurrency(1234.5)", "String|1\u00A0234,50 \u20AC", "SetLocale 1036"},
    {"FrenchLongDate", "FormatDateTime(d, 1)", "String|vendredi 31 d\u00E9cembre 1999", "SetLocale 1036 : " DAY},
    {"FrenchWeekdayName", "WeekdayName(2)", "String|lundi", "SetLocale 1036"},
    {"SetLocaleAnswersTheOneItReplaces", "SetLocale(1033) & \" \" & GetLocale()", "String|1031 1033", "SetLocale 1031"},
};

INSTANTIATE_TEST_SUITE_P(Locales, LibraryTest, ::testing::ValuesIn(localeCases), testhost::rowName);

// A host that shares the run's locale cell sets the locale before the page runs (as Response.LCID does) and
// sees what SetLocale made of it.
TEST(LocaleCell, HostAndScriptShareTheLocale)
{
    testhost::Host host;
    host.context.locale = std::make_shared<qint32>(1031);
    ASSERT_FALSE(host.run(QStringLiteral("Response.Write FormatNumber(0.5) & \" \" & GetLocale()\nSetLocale 2057")));
    EXPECT_EQ(host.response->out, QStringLiteral("0,50 1031"));
    EXPECT_EQ(*host.context.locale, 2057);
}

} // namespace
