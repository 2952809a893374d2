// Code compiled as the page runs: Execute in the current scope, ExecuteGlobal in the global one, Eval of an
// expression, and GetRef's procedure as a call target.
#include "scriptcases.h"

using namespace scriptcases;

namespace {

class RunTimeCode : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(RunTimeCode, WritesItsOutput)
{
    expectOutput(GetParam());
}

const OutputCase runTimeCodeCases[] = {
    {"ExecuteGlobalDefinesAFunction",
     "ExecuteGlobal \"Function Sq(n): Sq = n * n: End Function\"\nResponse.Write Sq(4)", "16"},
    {"ExecuteGlobalDefinesAClass",
     "ExecuteGlobal \"Class P: Public N: End Class\"\nSet p = New P\np.N = 3\nResponse.Write p.N & TypeName(p)", "3P"},
    {"ExecuteSeesTheLocals", "Sub S\n  Dim x\n  x = 2\n  Execute \"x = x * 5\"\n  Response.Write x\nEnd Sub\nS", "10"},
    {"ExecuteGlobalSeesTheGlobals",
     "y = 1\nSub S\n  Dim y\n  y = 7\n  ExecuteGlobal \"y = y + 1\"\n  Response.Write y\nEnd Sub\nS\nResponse.Write y",
     "72"},
    {"ExecuteSeesTheInstance",
     "Class C\n  Private v\n  Sub Go\n    Execute \"v = 4\"\n    Response.Write v\n  End Sub\nEnd Class\n"
     "Set c = New C\nc.Go",
     "4"},
    {"VariablesMadeByExecuteInAProcedureAreItsOwn",
     "Sub S\n  Execute \"made = 7\"\n  Execute \"made = made + 1\"\n  Response.Write Eval(\"made\")\nEnd Sub\nS\n"
     "Response.Write \"|\" & IsEmpty(made)",
     "8|True"},
    {"EachCallHasItsOwnExecutedVariables",
     "Sub S(n)\n  Execute \"v = \" & n\n  If n < 2 Then S n + 1\n  Response.Write Eval(\"v\")\nEnd Sub\nS 0", "210"},
    {"ExecuteInAProcedureStillAssignsAGlobal", "g = 1\nSub S\n  Execute \"g = 2\"\nEnd Sub\nS\nResponse.Write g", "2"},
    {"ExecuteManyLines", "Execute \"For i = 1 To 3\" & vbCrLf & \"Response.Write i\" & vbCrLf & \"Next\"", "123"},
    {"VariablesMadeByExecuteGlobalLast", "ExecuteGlobal \"Dim z: z = 5\"\nExecute \"Response.Write z\"", "5"},
    {"EvalReadsEqualsAsAComparison", "x = 3\nResponse.Write Eval(\"x = 3\") & Eval(\"x * 2\")", "True6"},
    {"EvalInAProcedure", "Function F(a)\n  F = Eval(\"a & a\")\nEnd Function\nResponse.Write F(\"ab\")", "abab"},
    {"GetRefAsAFunction",
     "Function Add(a, b)\n  Add = a + b\nEnd Function\nSet f = GetRef(\"Add\")\nResponse.Write f(2, 3)", "5"},
    {"GetRefAsASub", "Sub Hi(n)\n  Response.Write \"hi\" & n\nEnd Sub\nSet g = GetRef(\"hi\")\ng 1\nCall g(2)",
     "hi1hi2"},
    {"ErrorsInsideAreCaught", "On Error Resume Next\nExecute \"x = 1 / 0\"\nResponse.Write Err.Number", "11"},
};

INSTANTIATE_TEST_SUITE_P(Language, RunTimeCode, ::testing::ValuesIn(runTimeCodeCases),
                         [](const auto& info) { return std::string(info.param.name); });

class RunTimeCodeErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(RunTimeCodeErrors, StopWithTheirError)
{
    expectError(GetParam());
}

const ErrorCase runTimeCodeErrorCases[] = {
    {"SyntaxErrorInTheText", "x = 1\nExecute \"x = \"", 1023, "Expected expression", 2},
    {"EvalOfStatements", "x = Eval(\"Dim y\")", 1002, nullptr, 1},
    {"ErrorInAProcedureMadeByExecuteGlobal", "ExecuteGlobal \"Sub Bad : x = 1 / 0 : End Sub\"\n\n\nBad", 11, nullptr,
     4},
    {"GetRefOfNoProcedure", "Set f = GetRef(\"Nothere\")", 5, nullptr, 1},
};

INSTANTIATE_TEST_SUITE_P(Language, RunTimeCodeErrors, ::testing::ValuesIn(runTimeCodeErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
