// Expressions with the value and subtype the language gives them.
#include "testhost.h"

#include <gtest/gtest.h>

namespace {

struct ExpressionCase
{
    const char* expression;
    const char* value; // as CStr writes it
    const char* type; // TypeName
};

class Expression : public ::testing::TestWithParam<ExpressionCase>
{
};

TEST_P(Expression, HasValueAndType)
{
    const ExpressionCase& c = GetParam();
    testhost::Host host;
    const QString source = QStringLiteral("r = ") + QString::fromUtf8(c.expression)
        + QStringLiteral("\nResponse.Write TypeName(r) & \"|\"\nIf Not IsNull(r) Then Response.Write CStr(r)\n");
    const auto error = host.run(source);
    ASSERT_FALSE(error.has_value()) << c.expression << ": " << error->message().toStdString();
    EXPECT_EQ(host.response->out, QString::fromUtf8(c.type) + u'|' + QString::fromUtf8(c.value)) << c.expression;
}

const ExpressionCase expressionCases[] = {
    // literals and their subtypes
    {"1", "1", "Integer"},
    {"32767", "32767", "Integer"},
    {"32768", "32768", "Long"},
    {"-32768", "-32768", "Long"}, // the literal 32768 is a Long, and so is its negative
    {"-32767", "-32767", "Integer"},
    {"2147483648", "2147483648", "Double"},
    {"1.5", "1.5", "Double"},
    {"&HFF", "255", "Integer"},
    {"&HFFFF", "-1", "Integer"},
    {"\"a\"\"b\"", "a\"b", "String"},
    {"True", "True", "Boolean"},
    {"Empty", "", "Empty"},
    {"Null", "", "Null"},
    {"#12/31/1999#", "12/31/1999", "Date"},
    // arithmetic and its overflow to wider subtypes
    {"32767 + 1", "32768", "Long"},
    {"2147483647 + 1", "2147483648", "Double"},
    {"200 * 200", "40000", "Long"},
    {"7 / 2", "3.5", "Double"},
    {"6 / 3", "2", "Double"},
    {"7 \\ 2", "3", "Integer"},
    {"-7 \\ 2", "-3", "Integer"},
    {"7 Mod 3", "1", "Integer"},
    {"-7 Mod 3", "-1", "Integer"},
    {"7.5 Mod 2", "0", "Long"},
    {"2 ^ 10", "1024", "Double"},
    {"-2 ^ 2", "4", "Double"}, // the sign binds more tightly than "^"
    {"2 + 3 * 4", "14", "Integer"},
    {"(2 + 3) * 4", "20", "Integer"},
    {"10 - 2 - 3", "5", "Integer"},
    {"0.1 + 0.2", "0.3", "Double"},
    {"1 / 3", "0.333333333333333", "Double"},
    {"1E+20 * 10", "1E+21", "Double"},
    {"True + True", "-2", "Integer"},
    // "+" on strings and numbers
    {"\"1\" + \"2\"", "12", "String"},
    {"\"1\" + 2", "3", "Double"},
    {"1 & 2", "12", "String"},
    {"\"a\" & Null", "a", "String"},
    {"Null & Null", "", "Null"},
    {"Empty + Empty", "0", "Integer"},
    {"Empty + \"x\"", "x", "String"},
    {"Empty + 5", "5", "Integer"},
    {"Null + 1", "", "Null"},
    {"Null * 0", "", "Null"},
    // comparisons
    {"\"a\" = \"A\"", "False", "Boolean"},
    {"\"a\" < \"b\"", "True", "Boolean"},
    {"\"B\" < \"a\"", "True", "Boolean"},
    {"\"abc\" > \"ab\"", "True", "Boolean"},
    {"1 < \"0\"", "True", "Boolean"},
    {"\"100\" > 1000", "True", "Boolean"},
    {"Empty = 0", "True", "Boolean"},
    {"Empty = \"\"", "True", "Boolean"},
    {"1 = 1.0", "True", "Boolean"},
    {"Null = Null", "", "Null"},
    {"Nothing Is Nothing", "True", "Boolean"},
    // logic
    {"True And False", "False", "Boolean"},
    {"Not True", "False", "Boolean"},
    {"Not 0", "-1", "Integer"},
    {"6 And 3", "2", "Integer"},
    {"6 Or 3", "7", "Integer"},
    {"6 Xor 3", "5", "Integer"},
    {"True Eqv False", "False", "Boolean"},
    {"False Imp False", "True", "Boolean"},
    {"Null And False", "False", "Boolean"},
    {"Null Or True", "True", "Boolean"},
    {"Null And True", "", "Null"},
    {"1 = 1 And 2 > 1", "True", "Boolean"},
    {"Not 1 = 2", "True", "Boolean"},
    // precedence: each level binds its operands before the looser ones, left to right within a level
    {"1 + 2 * 3", "7", "Integer"},
    {"10 - 4 - 3", "3", "Integer"},
    {"2 ^ 3 ^ 2", "64", "Double"},
    {"-2 ^ 2", "4", "Double"},
    {"7 \\ 2 * 2", "1", "Integer"},
    {"7 Mod 4 \\ 2", "1", "Integer"},
    {"1 + 7 Mod 4", "4", "Integer"},
    {"\"a\" & 1 + 2", "a3", "String"},
    {"1 + 1 = 2 And 3 > 2", "True", "Boolean"},
    {"Not 1 = 2 And 1 = 1", "True", "Boolean"},
    {"Not 1 = 1 Or 1 = 1", "True", "Boolean"},
    {"True Or False And False", "True", "Boolean"},
    {"True Xor True Or True", "False", "Boolean"},
    {"False Imp True Eqv False", "True", "Boolean"},
    {"1 < 2 = True", "True", "Boolean"},
    {"Nothing Is Nothing = True", "True", "Boolean"},
    // dates
    {"#12/31/1999# + 1", "1/1/2000", "Date"},
    {"#1/1/2000# - #12/31/1999#", "1", "Double"},
    {"DateSerial(1999, 12, 31) + 365", "12/30/2000", "Date"},
    {"DateSerial(2000, 14, 1)", "2/1/2001", "Date"},
    {"DateAdd(\"m\", 1, #1/31/2000#)", "2/29/2000", "Date"},
    {"DateDiff(\"d\", #1/1/2000#, #3/1/2000#)", "60", "Long"},
    {"Year(#12/31/1999#)", "1999", "Integer"},
    {"Weekday(#12/31/1999#)", "6", "Integer"},
    {"CDate(\"December 31, 1999\")", "12/31/1999", "Date"},
    {"#12/31/1999 1:02:03 PM#", "12/31/1999 1:02:03 PM", "Date"},
    {"FormatDateTime(#12/31/1999#, 1)", "Friday, December 31, 1999", "String"},
    {"IsDate(\"12/31/1999\")", "True", "Boolean"},
    // conversions
    {"CInt(2.5)", "2", "Integer"},
    {"CInt(3.5)", "4", "Integer"},
    {"CInt(\"12\")", "12", "Integer"},
    {"CLng(\"1,000\")", "1000", "Long"},
    {"CDbl(\"1.5E3\")", "1500", "Double"},
    {"CBool(\"True\")", "True", "Boolean"},
    {"CBool(0)", "False", "Boolean"},
    {"CCur(1.23456)", "1.2346", "Currency"},
    {"CCur(9.99) * 2", "19.98", "Currency"},
    {"CCur(10) * 0.0725", "0.725", "Currency"},
    {"CByte(255)", "255", "Byte"},
    {"CSng(1.5)", "1.5", "Single"},
    {"CStr(1.5)", "1.5", "String"},
    {"IsNumeric(\"12.5\")", "True", "Boolean"},
    {"IsNumeric(\"abc\")", "False", "Boolean"},
    {"IsNumeric(Empty)", "True", "Boolean"},
    {"IsEmpty(x)", "True", "Boolean"},
    {"IsNull(Null)", "True", "Boolean"},
    {"IsObject(Nothing)", "True", "Boolean"},
    {"IsArray(Array(1))", "True", "Boolean"},
    {"VarType(\"a\")", "8", "Integer"},
    {"VarType(Array(1, 2))", "8204", "Integer"},
    {"VarType(CCur(1))", "6", "Integer"},
    {"vbString", "8", "Integer"},
    {"TypeName(Nothing)", "Nothing", "String"},
    {"TypeName(Array())", "Variant()", "String"},
    // numbers
    {"Int(-2.5)", "-3", "Double"},
    {"Fix(-2.5)", "-2", "Double"},
    {"Abs(-3)", "3", "Integer"},
    {"Round(2.5)", "2", "Double"},
    {"Round(3.5)", "4", "Double"},
    {"Round(2.675, 2)", "2.68", "Double"},
    {"Sgn(-7)", "-1", "Integer"},
    {"Sqr(16)", "4", "Double"},
    {"Hex(255)", "FF", "String"},
    {"Hex(-1)", "FFFF", "String"},
    {"Oct(8)", "10", "String"},
    {"FormatNumber(1234.5)", "1,234.50", "String"},
    {"FormatNumber(0.5, 0)", "1", "String"},
    {"FormatCurrency(-1234.5)", "($1,234.50)", "String"},
    {"FormatPercent(0.125)", "12.50%", "String"},
    // strings
    {"Len(\"abc\")", "3", "Long"},
    {"Len(Null)", "", "Null"},
    {"Left(\"abcdef\", 2)", "ab", "String"},
    {"Right(\"abcdef\", 2)", "ef", "String"},
    {"Mid(\"abcdef\", 2, 3)", "bcd", "String"},
    {"Mid(\"abcdef\", 5)", "ef", "String"},
    {"InStr(\"abcabc\", \"c\")", "3", "Long"},
    {"InStr(4, \"abcabc\", \"c\")", "6", "Long"},
    {"InStr(\"abc\", \"C\")", "0", "Long"},
    {"InStr(1, \"abc\", \"C\", vbTextCompare)", "3", "Long"},
    {"InStrRev(\"abcabc\", \"b\")", "5", "Long"},
    {"Replace(\"a-b-c\", \"-\", \"+\")", "a+b+c", "String"},
    {"Replace(\"a-b-c\", \"-\", \"+\", 3)", "b+c", "String"},
    {"Replace(\"a-b-c\", \"-\", \"\", 1, 1)", "ab-c", "String"},
    {"Trim(\"  a b  \")", "a b", "String"},
    {"LTrim(\"  a \")", "a ", "String"},
    {"UCase(\"abc\")", "ABC", "String"},
    {"Space(3) & \"|\"", "   |", "String"},
    {"String(3, \"x\")", "xxx", "String"},
    {"StrComp(\"a\", \"b\")", "-1", "Integer"},
    {"StrComp(\"a\", \"A\", 1)", "0", "Integer"},
    {"Join(Split(\"a,b,c\", \",\"), \"-\")", "a-b-c", "String"},
    {"UBound(Split(\"a b c\"))", "2", "Long"},
    {"UBound(Split(\"\"))", "-1", "Long"},
    {"Join(Filter(Array(\"ab\", \"cd\", \"ax\"), \"a\"))", "ab ax", "String"},
    {"StrReverse(\"abc\")", "cba", "String"},
    {"Chr(65) & Asc(\"a\")", "A97", "String"},
    {"Asc(Chr(128))", "128", "Integer"},
    {"Escape(\"a b&c\")", "a%20b%26c", "String"},
    {"Unescape(\"a%20b%26c\")", "a b&c", "String"},
    {"vbCrLf = Chr(13) & Chr(10)", "True", "Boolean"},
    {"Len(vbTab)", "1", "Long"},
};

INSTANTIATE_TEST_SUITE_P(Language, Expression, ::testing::ValuesIn(expressionCases));

} // namespace
