// Syntax the language allows: the other spellings of comparisons, colons and `End If` in one-line Ifs, block
// ends after a statement, keywords as member names, names in brackets, omitted arguments, a procedure
// defined twice, the sign before "^", Long hex literals; and the run-time rules of calls, Nothing and arrays.
#include "scriptcases.h"

using namespace scriptcases;

namespace {

class Syntax : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(Syntax, WritesItsOutput)
{
    expectOutput(GetParam());
}

const OutputCase syntaxCases[] = {
    {"OtherComparisonSpellings", "Response.Write (3 => 2) & (2 =< 2) & (1 >< 2) & (2 >< 2)", "TrueTrueTrueFalse"},
    {"ColonAfterThenOnOneLine",
     "If True Then : Response.Write \"a\"\nIf False Then : Response.Write \"b\"\n"
     "Response.Write \"c\"",
     "ac"},
    {"ColonAfterThenBeginsABlock", "If True Then :\n  Response.Write \"a\"\nEnd If", "a"},
    {"OneLineIfEndingInEndIf",
     "If True Then Response.Write \"a\" End If\nIf False Then Response.Write \"b\" : End If\n"
     "If False Then Response.Write \"c\" Else Response.Write \"d\" End If",
     "ad"},
    {"EndSubAfterCode", "Sub S: Response.Write \"s\" End Sub\nFunction F(): F = 2 End Function\nS\nResponse.Write F()",
     "s2"},
    {"KeywordsAsMemberNames",
     "Set s = Server.CreateObject(\"Kiv.Storevane\")\nx = s.default(1) & s.end & s.class(2)\nErr.Clear()\n"
     "Dim default\ndefault = 3\nResponse.Write default & x",
     "3okokok"},
    {"CallWithBracketedName", "Sub S(x)\n  Response.Write x\nEnd Sub\nCall (((S))) ((7))\nCall (S)(8)", "78"},
    {"BracketedIdentifiers", "[my total] = 2\n[Dim] = 3\nResponse.Write [my total] * [Dim] & [my TOTAL]", "62"},
    {"OmittedArgumentsToAProcedure",
     "Sub Show(a, b, c)\n  Response.Write a & VarType(b) & c\nEnd Sub\nShow 1, , 3\nCall Show(4, , 6)", "11034106"},
    {"ProcedureDefinedTwice",
     "Function F()\n  F = 1\nEnd Function\nResponse.Write F()\nFunction F()\n  F = 2\nEnd Function\n"
     "Sub S\n  Response.Write \"a\"\nEnd Sub\nSub S\n  Response.Write \"b\"\nEnd Sub\nS",
     "2b"},
    {"SignBindsTighterThanPower", "Response.Write -3 ^ 2 & \" \" & 2 ^ -1 & \" \" & -2 ^ 3 & \" \" & 2 * -3 ^ 2",
     "9 0.5 -8 18"},
    {"HexWithTrailingAmpersandIsLong",
     "Response.Write &hffff& & \" \" & &hffff & \" \" & TypeName(&hff&) & \" \" & &hffffffff& & \" \" & &o17&",
     "65535 -1 Long -1 15"},
    {"BracketedCallTarget",
     "Function Twice(n)\n  Twice = n * 2\nEnd Function\na = Array(5, 6)\nResponse.Write (Twice)(4) & ((a))(1)", "86"},
    {"CallOnTheResultOfACall",
     "Set d = CreateObject(\"Scripting.Dictionary\")\nd.Add \"k\", CreateObject(\"Scripting.Dictionary\")\n"
     "d.Item(\"k\").Add \"a\", 1\nd(\"k\").Add \"b\", 2\nResponse.Write d(\"k\").Count & Join(d.Item(\"k\").Keys)",
     "2a b"},
    {"ReDimDeclaresUnderOptionExplicit",
     "Option Explicit\nSub S\n  ReDim a(2)\n  a(2) = 5\n  Response.Write UBound(a) & a(2)\nEnd Sub\nS\n"
     "ReDim b(1)\nb(1) = 3\nResponse.Write b(1)",
     "253"},
    {"ReDimInAProcedureResizesTheGlobal", "Dim g()\nSub S\n  ReDim g(3)\nEnd Sub\nS\nResponse.Write UBound(g)", "3"},
    {"ConversionAsAStatement", "Call CInt(1)\nCInt 2\nCall Len(\"x\")\nResponse.Write \"ok\"", "ok"},
    {"ForEachGoesColumnByColumn",
     "Dim m(1, 2)\nFor i = 0 To 1\n  For j = 0 To 2\n    m(i, j) = i & j\n  Next\nNext\n"
     "For Each v In m\n  Response.Write v & \" \"\nNext",
     "00 10 01 11 02 12 "},
    {"ForEachOverThreeDimensions",
     "Dim c(1, 1, 1)\nFor i = 0 To 1: For j = 0 To 1: For k = 0 To 1: c(i, j, k) = i & j & k: Next: Next: Next\n"
     "For Each v In c: Response.Write v & \" \": Next",
     "000 100 010 110 001 101 011 111 "},
    {"MemberCallOnACallsResult",
     "CreateObject(\"Scripting.Dictionary\").Add \"a\", 1\nSet d = CreateObject(\"Scripting.Dictionary\")\n"
     "Function F(x)\n  Set F = x\nEnd Function\nF(d).Add \"k\", 1\nF(d).Add \"m\", 2\nResponse.Write d.Count & "
     "d(\"m\")",
     "22"},
};

INSTANTIATE_TEST_SUITE_P(Language, Syntax, ::testing::ValuesIn(syntaxCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RunTimeErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(RunTimeErrors, StopWithTheirError)
{
    expectError(GetParam());
}

const ErrorCase runTimeErrorCases[] = {
    {"AssigningNothingWithoutSet", "x = Nothing", 91, "Object variable not set", 1},
    {"AssigningNothingToALocal", "Sub S\n  Dim y\n  y = Nothing\nEnd Sub\nS", 91, nullptr, 3},
    {"ReDimOfAFixedArray", "Dim a(2)\nReDim a(3)", 10, "This array is fixed or temporarily locked", 2},
    {"ReDimOfAFixedArrayInAProcedure", "Sub S\n  Dim a(2)\n  ReDim Preserve a(3)\nEnd Sub\nS", 10, nullptr, 3},
    {"UndefinedFunction", "x = Foo(1)", 13, "Type mismatch: 'Foo'", 1},
    {"UndefinedFunctionUnderOptionExplicit", "Option Explicit\nDim x\nx = Foo(1)", 13, "Type mismatch: 'Foo'", 3},
    {"UndefinedSubUnderOptionExplicit", "Option Explicit\nFoo 1, 2", 13, "Type mismatch: 'Foo'", 2},
    {"UndefinedVariableStillUndefined", "Option Explicit\nx = y", 500, "Variable is undefined: 'y'", 2},
};

INSTANTIATE_TEST_SUITE_P(Language, RunTimeErrors, ::testing::ValuesIn(runTimeErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
