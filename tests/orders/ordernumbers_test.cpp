#include "orders/ordernumbers.h"

#include <gtest/gtest.h>

using namespace kiv;

namespace {

struct ReadCase
{
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    const char* text;
    std::optional<double> number;
};

void PrintTo(const ReadCase& row, std::ostream* out)
{
    *out << row.name;
}

class ReadOrderNumber : public ::testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadOrderNumber, ReadsInLocaleThenWithDecimalPoint)
{
    const ReadCase& row = GetParam();
    EXPECT_EQ(orders::readOrderNumber(QString::fromLatin1(row.text), QLocale(row.language, row.country)), row.number);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, ReadOrderNumber,
    ::testing::Values(ReadCase {"PointInEnglish", QLocale::English, QLocale::UnitedStates, "0.075", 0.075},
                      ReadCase {"PointWhereCommaIsDecimal", QLocale::German, QLocale::Germany, "0.075", 0.075},
                      ReadCase {"PointThatLooksLikeGrouping", QLocale::German, QLocale::Germany, "1.000", 1.0},
                      ReadCase {"CommaInGerman", QLocale::German, QLocale::Germany, "0,075", 0.075},
                      ReadCase {"PointInFrench", QLocale::French, QLocale::France, "5.00", 5.0},
                      ReadCase {"WholeNumberWithBlanks", QLocale::English, QLocale::UnitedStates, " 5 ", 5.0},
                      ReadCase {"Negative", QLocale::English, QLocale::UnitedStates, "-2.5", -2.5},
                      ReadCase {"GroupedIsNoNumber", QLocale::English, QLocale::UnitedStates, "1,000", std::nullopt},
                      ReadCase {"Empty", QLocale::English, QLocale::UnitedStates, "", std::nullopt},
                      ReadCase {"Word", QLocale::English, QLocale::UnitedStates, "five", std::nullopt},
                      ReadCase {"Infinite", QLocale::English, QLocale::UnitedStates, "1e999", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct FormatCase
{
    const char* name;
    QLocale::Language language;
    QLocale::Country country;
    double number;
    const char* text;
};

void PrintTo(const FormatCase& row, std::ostream* out)
{
    *out << row.name;
}

class FormatOrderNumber : public ::testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatOrderNumber, GeneralFormatOfLocale)
{
    const FormatCase& row = GetParam();
    EXPECT_EQ(orders::formatOrderNumber(row.number, QLocale(row.language, row.country)), QString::fromLatin1(row.text));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, FormatOrderNumber,
    ::testing::Values(FormatCase {"NoTrailingZeros", QLocale::English, QLocale::UnitedStates, 0.05 * 40, "2"},
                      FormatCase {"DecimalCommaInGerman", QLocale::German, QLocale::Germany, 0.1 * 25, "2,5"},
                      FormatCase {"NoGrouping", QLocale::English, QLocale::UnitedStates, 1234567.891, "1234567.891"},
                      FormatCase {"FifteenDigitsHideBinaryError", QLocale::English, QLocale::UnitedStates, 0.1 * 3,
                                  "0.3"},
                      FormatCase {"FifteenSignificantDigits", QLocale::English, QLocale::UnitedStates, 2.0 / 3.0,
                                  "0.666666666666667"},
                      FormatCase {"LargeInExponentForm", QLocale::English, QLocale::UnitedStates, 1e15, "1E+15"},
                      FormatCase {"NegativeZeroIsZero", QLocale::English, QLocale::UnitedStates, -0.0, "0"},
                      FormatCase {"Negative", QLocale::English, QLocale::UnitedStates, -47.25, "-47.25"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
