// Names bound to their places once, arguments kept in place by the call, and the values a call leaves
// behind: recursion, ByRef items of arrays, procedures and globals made by ExecuteGlobal after the code
// that uses them, and class members beside globals of the same name.
#include "scriptcases.h"

using namespace scriptcases;

namespace {

class CallPaths : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(CallPaths, WritesItsOutput)
{
    expectOutput(GetParam());
}

const OutputCase callPathCases[] = {
    {"RecursionKeepsEachCallsLocals",
     "Function Fib(n)\n  Dim a, b\n  If n < 2 Then\n    Fib = n\n  Else\n    a = Fib(n - 1)\n    b = Fib(n - 2)\n"
     "    Fib = a + b\n  End If\nEnd Function\nResponse.Write Fib(15)",
     "610"},
    {"RecursionWithManyArguments",
     "Function S8(a, b, c, d, e, f, g, h)\n  If a <= 0 Then\n    S8 = b + c + d + e + f + g + h\n  Else\n"
     "    S8 = S8(a - 1, b + 1, c, d, e, f, g, h)\n  End If\nEnd Function\nResponse.Write S8(50, 0, 1, 1, 1, 1, 1, 1)",
     "56"},
    {"ByRefItemsOfArraysThroughRecursion",
     "Sub Fill(a, n)\n  If n > 0 Then\n    a = a & n\n    Dim arr(0)\n    arr(0) = a\n    Fill arr(0), n - 1\n"
     "    a = arr(0)\n  End If\nEnd Sub\nDim top(0)\nFill top(0), 3\nResponse.Write top(0)",
     "321"},
    {"ArrayOfAByRefItemCannotBeResizedByTheCall",
     "Dim d()\nReDim d(2)\nSub Grow(v)\n  On Error Resume Next\n  ReDim Preserve d(100)\n"
     "  Response.Write Err.Number & \"|\"\n  v = 9\nEnd Sub\nGrow d(1)\nResponse.Write d(1) & UBound(d)",
     "10|92"},
    {"GlobalMadeByExecuteGlobalAfterItsReaderRan",
     "Function ReadG\n  ReadG = TypeName(G) & G\nEnd Function\nResponse.Write ReadG() & \"|\"\n"
     "ExecuteGlobal \"G = 7\"\nResponse.Write ReadG()",
     "Empty|Integer7"},
    {"ProcedureMadeAndRemadeByExecuteGlobalAfterItsCaller",
     "Function CallLater\n  CallLater = Later(2)\nEnd Function\n"
     "ExecuteGlobal \"Function Later(n): Later = n * 3: End Function\"\nResponse.Write CallLater() & \"|\"\n"
     "ExecuteGlobal \"Function Later(n): Later = n * 5: End Function\"\nResponse.Write CallLater()",
     "6|10"},
    {"LoopOfExecuteGlobalsReadByOneProcedure",
     "Function Total\n  Total = v1 + v2 + v3\nEnd Function\nFor i = 1 To 3\n  ExecuteGlobal \"v\" & i & \" = \" & i * "
     "10\n"
     "  Response.Write Total() & \",\"\nNext",
     "10,30,60,"},
    {"MemberBesideAGlobalOfTheSameName",
     "x = \"global\"\nClass K\n  Public x\n  Sub Class_Initialize\n    x = \"member\"\n  End Sub\n"
     "  Function Show\n    Show = x & \"/\" & Me.x\n  End Function\nEnd Class\nSet k = New K\n"
     "Response.Write k.Show() & \"/\" & x",
     "member/member/global"},
    {"MethodRecursionThroughMembers",
     "Class Node\n  Public Value, NextNode\n  Function Sum\n    If IsObject(NextNode) Then\n"
     "      Sum = Value + NextNode.Sum()\n    Else\n      Sum = Value\n    End If\n  End Function\nEnd Class\n"
     "Set first = Nothing\nFor i = 1 To 4\n  Set n = New Node\n  n.Value = i\n  If i > 1 Then Set n.NextNode = first\n"
     "  Set first = n\nNext\nResponse.Write first.Sum()",
     "10"},
    {"MemberPassedByRefToAMethodOfAnother",
     "Class Counter\n  Public Count\n  Sub Bump(ByRef c)\n    c = c + 1\n  End Sub\nEnd Class\n"
     "Set a = New Counter\nSet b = New Counter\na.Count = 1\nb.Bump a.Count\nb.Bump a.Count\nResponse.Write a.Count",
     "1"},
};

INSTANTIATE_TEST_SUITE_P(Language, CallPaths, ::testing::ValuesIn(callPathCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
