// Small programs and their output, the statements of the generated pages, errors with their place, limits.
#include "testhost.h"

#include <gtest/gtest.h>
#include <thread>

using namespace kiv::vbscript;

namespace {

struct ProgramCase
{
    const char* name;
    const char* source;
    const char* output;
};

class Program : public ::testing::TestWithParam<ProgramCase>
{
};

TEST_P(Program, WritesItsOutput)
{
    const ProgramCase& c = GetParam();
    testhost::Host host;
    const auto error = host.run(QString::fromUtf8(c.source));
    ASSERT_FALSE(error.has_value()) << c.name << ": " << error->message().toStdString();
    EXPECT_EQ(host.response->out, QString::fromUtf8(c.output)) << c.name;
}

const ProgramCase programCases[] = {
    {"IfBlock",
     "x = 5\nIf x > 3 Then\nResponse.Write \"big\"\nElseIf x > 1 Then\nResponse.Write \"mid\"\nElse\n"
     "Response.Write \"small\"\nEnd If",
     "big"},
    {"IfOneLine", "x = 1\nIf x = 2 Then Response.Write \"a\" Else Response.Write \"b\" : Response.Write \"c\"", "bc"},
    {"ForStep", "For i = 10 To 1 Step -3: Response.Write i & \" \": Next", "10 7 4 1 "},
    {"ForExit", "For i = 1 To 10\nIf i = 3 Then Exit For\nNext\nResponse.Write i", "3"},
    {"ForCounterAfter", "For i = 1 To 3: Next: Response.Write i", "4"},
    {"ForEachArray", "For Each x In Array(1, \"a\", 2.5): Response.Write x & \";\": Next", "1;a;2.5;"},
    {"DoWhile", "i = 0\nDo While i < 3\ni = i + 1\nLoop\nResponse.Write i", "3"},
    {"DoUntilAfter", "i = 5\nDo\ni = i + 1\nLoop Until i > 2\nResponse.Write i", "6"},
    {"DoExit", "Do\nn = n + 1\nIf n = 4 Then Exit Do\nLoop\nResponse.Write n", "4"},
    {"WhileWend", "While n < 2\nn = n + 1\nWend\nResponse.Write n", "2"},
    {"SelectForms",
     "For Each v In Array(1, 4, 7, 12, \"x\")\nSelect Case v\nCase 1, 2\nResponse.Write \"a\"\nCase 3 To 5\n"
     "Response.Write \"b\"\nCase Is >= 10\nResponse.Write \"c\"\nCase \"x\"\nResponse.Write \"d\"\nCase Else\n"
     "Response.Write \"e\"\nEnd Select\nNext",
     "abecc"}, // "x" >= 10: a string is greater than any number
    {"ByRefByVal",
     "Sub Change(ByRef a, ByVal b)\na = a + 1\nb = b + 1\nEnd Sub\nx = 1: y = 1\nChange x, y\nResponse.Write x & y\n"
     "Change (x), y\nResponse.Write x",
     "212"},
    {"FunctionResult", "Function Twice(n)\nTwice = n * 2\nEnd Function\nResponse.Write Twice(21)", "42"},
    {"Recursion",
     "Function F(n)\nIf n <= 1 Then\nF = 1\nElse\nF = n * F(n - 1)\nEnd If\nEnd Function\nResponse.Write F(10)",
     "3628800"},
    {"ExitSub", "Sub S()\nResponse.Write \"a\"\nExit Sub\nResponse.Write \"b\"\nEnd Sub\nCall S()\nS", "aa"},
    {"CallBeforeDefinition", "Hello\nSub Hello: Response.Write \"hi\": End Sub", "hi"},
    {"LocalsAreLocal", "x = 1\nSub S()\nDim x\nx = 5\nEnd Sub\nS\nResponse.Write x", "1"},
    {"GlobalsFromProcedures", "Sub S()\ncount = count + 1\nEnd Sub\ncount = 0\nS: S\nResponse.Write count", "2"},
    {"Arrays",
     "Dim a()\nReDim a(2)\na(0) = \"x\": a(2) = \"z\"\nResponse.Write UBound(a) & a(0) & a(1) & a(2)\nReDim Preserve "
     "b(1)\n"
     "ReDim Preserve a(3)\nResponse.Write UBound(a) & a(2)",
     "2xz3z"},
    {"ArrayCopiedOnAssign", "a = Array(1, 2)\nb = a\nb(0) = 9\nResponse.Write a(0) & b(0)", "19"},
    {"TwoDimensions", "Dim m(1, 2)\nm(1, 2) = 5\nResponse.Write m(1, 2) & UBound(m, 2)", "52"},
    {"Erase", "Dim a(1)\na(0) = 3\nErase a\nResponse.Write IsEmpty(a(0))", "True"},
    {"ConstAndContinuation", "Const Greeting = \"hi\"\nResponse.Write Greeting & _\n  \"!\"", "hi!"},
    {"CommentsAndRem", "' a comment\nRem another\nx = 1 ' trailing\nResponse.Write x: Rem end", "1"},
    {"NamesWithoutCase", "MyVar = 3\nRESPONSE.WRITE myvar", "3"},
    {"OnErrorResumeNext",
     "On Error Resume Next\nx = 1 / 0\nResponse.Write Err.Number & \" \" & Err.Description\nErr.Clear\n"
     "Response.Write \"|\" & Err.Number",
     "11 Division by zero|0"},
    {"OnErrorGoToZero", "On Error Resume Next\nx = CInt(\"a\")\nOn Error GoTo 0\nResponse.Write Err.Number", "0"},
    {"ErrorInCalleeCaughtByCaller",
     "Sub Bad()\nSet o = Nothing\nx = o.Foo\nResponse.Write \"not here\"\nEnd Sub\nOn Error Resume Next\nBad\n"
     "Response.Write Err.Number",
     "424"},
    // an error in a block's test goes on with the next statement: the first one inside the block
    {"ResumeInIfCondition",
     "On Error Resume Next\nIf 1 / 0 = 1 Then\nResponse.Write \"in \" & Err.Number\nElse\nResponse.Write \"else\"\n"
     "End If\nResponse.Write \"|after\"",
     "in 11|after"},
    {"ResumeInElseIfCondition",
     "On Error Resume Next\nx = 1\nIf x = 2 Then\nResponse.Write \"a\"\nElseIf CInt(\"z\") = 1 Then\n"
     "Response.Write \"b\" & Err.Number\nElse\nResponse.Write \"c\"\nEnd If",
     "b13"},
    {"ResumeInWhileCondition",
     "On Error Resume Next\nWhile 10 / n > 4\nn = n + 1\nResponse.Write n\nWend\nResponse.Write \" \" & Err.Number",
     "123 11"},
    {"ResumeInDoCondition",
     "On Error Resume Next\nDo While 1 / n\nn = n + 1\nResponse.Write Err.Number & \";\"\nErr.Clear\n"
     "If n > 2 Then Exit Do\nLoop",
     "11;0;0;"},
    {"ResumeInLoopUntilLeaves",
     "On Error Resume Next\nDo\nn = n + 1\nLoop Until 1 / 0\nResponse.Write n & \" \" & Err.Number", "1 11"},
    {"ResumeInSelectSubject",
     "On Error Resume Next\nSelect Case 1 / 0\nCase 1\nResponse.Write \"first\"\nCase 2\nResponse.Write \"second\"\n"
     "End Select\nResponse.Write Err.Number",
     "first11"},
    {"ResumeInSelectCase",
     "On Error Resume Next\nSelect Case 5\nCase 1\nResponse.Write \"one\"\nCase CInt(\"z\")\n"
     "Response.Write \"bad\"\nCase Else\nResponse.Write \"else\"\nEnd Select\nResponse.Write Err.Number",
     "bad13"},
    // leaving a procedure that has its own On Error Resume Next clears Err (End Sub, Exit Sub, End Function)
    {"ErrClearedAfterHandlingSub",
     "Sub S()\nOn Error Resume Next\nx = 1 / 0\nResponse.Write Err.Number\nEnd Sub\nOn Error Resume Next\nS\n"
     "Response.Write \"|\" & Err.Number",
     "11|0"},
    {"ErrClearedAfterExitFunction",
     "Function F()\nOn Error Resume Next\nx = CInt(\"z\")\nF = Err.Number\nExit Function\nEnd Function\n"
     "On Error Resume Next\nResponse.Write F() & \"|\" & Err.Number",
     "13|0"},
    {"ErrKeptAfterSubWithoutHandler",
     "Sub S()\nx = 1\nEnd Sub\nOn Error Resume Next\nx = 1 / 0\nS\nResponse.Write Err.Number", "11"},
    // an item of an array passed to a ByRef parameter is the item itself
    {"ByRefArrayItem",
     "Sub Bump(n)\nn = n + 1\nEnd Sub\nSub Keep(ByVal n)\nn = 0\nEnd Sub\nDim a(2)\na(1) = 5\nBump a(1)\n"
     "Call Bump(a(1))\nKeep a(1)\nb = a\nBump b(1)\nResponse.Write a(1) & \" \" & b(1)",
     "7 8"},
    {"ByRefItemOfLocalArray",
     "Sub Fill(x, v)\nx = v\nEnd Sub\nFunction Make()\nDim m(1, 1)\nFill m(1, 0), \"z\"\nMake = m(1, 0)\n"
     "End Function\nResponse.Write Make()",
     "z"},
    {"ByRefItemLocksTheArray",
     "Dim a()\nReDim a(1)\nSub Grow(x)\nOn Error Resume Next\nReDim a(5)\nResponse.Write Err.Number\nx = 3\n"
     "End Sub\nGrow a(0)\nResponse.Write \" \" & a(0)\nReDim a(2)\nResponse.Write UBound(a)",
     "10 32"},
    {"ErrRaise",
     "On Error Resume Next\nErr.Raise 1000, \"me\", \"custom\"\nResponse.Write Err.Number & Err.Description",
     "1000custom"},
    {"DefaultMembers",
     "Request.Form(\"a\") = \"1\"\nResponse.Write Request(\"a\") & Request.Form(\"a\") & Request.Form.Count", "111"},
    {"CookieSubKeys",
     "Response.Cookies(\"m\")(\"name\") = \"Zoe\"\nResponse.Cookies(\"m\").Expires = #1/1/2000# + 365\n"
     "Response.Write Response.Cookies(\"m\")(\"name\") & \" \" & Response.Cookies(\"m\").Expires",
     "Zoe 12/31/2000"},
    {"SessionValues", "Session(\"x\") = 5\nResponse.Write Session(\"x\") + 1", "6"},
    {"ObjectCalls",
     "Set d = Server.CreateObject(\"Kiv.Storevane\")\nd.addto \"a\", \"b\", 3\nx = d.TOTALER(1, 2)\n"
     "Call d.billing(\"n\", \"\")\nResponse.Write x & \" \" & Join(Array(d Is Nothing, IsObject(d)))",
     "ok False True"},
    {"ByRefToHost", "Set d = Server.CreateObject(\"Kiv.Storevane\")\nn = 1\nd.bump n\nResponse.Write n", "2"},
    {"EndStopsPage", "Response.Write \"a\"\nOn Error Resume Next\nResponse.End\nResponse.Write \"b\"", "a"},
    {"OptionExplicitDeclared", "Option Explicit\nDim x\nx = 2\nResponse.Write x", "2"},
    {"StorefrontLoop",
     "Set d = Server.CreateObject(\"KIV.STOREVANE\")\nName = session(\"name\")\nfor x = 1 to 20\n"
     "e = d.listsale(X, \"Toys\")\nIf e = \"NONE\" Then Exit For\nResponse.Write e\nnext",
     "<tr>row</tr><tr>row</tr>"},
    {"AddToBasketBlock",
     "Set d = server.CreateObject(\"KIV.STOREVANE\")\nname = session(\"name\")\n\nrequest.form(\"Widget\") = \"2\"\n"
     "request.form(\"buyWidget\") = \"ON\"\nWidgetquan = request.form(\"Widget\")\nWidget = "
     "request.form(\"buyWidget\")\n"
     "if Widget = \"ON\" then \nCall d.addto(name, \"Widget\", Widgetquan, \"Toys\")\nend if\nGadget = "
     "request.form(\"buyGadget\")\nif Gadget = \"ON\" then \nResponse.Write \"wrong\"\nend if\n"
     "response.redirect \"storefront.asp\"",
     "[redirect storefront.asp]"},
    {"IndexRedirect",
     "name = request.cookies(\"Toys\")(\"name\")\nsession(\"name\") = name\nif name = \"\" then\n"
     "response.redirect \"entrname.asp\"\nelse\nresponse.redirect \"store.htm\"\nend if\nResponse.Write \"never\"",
     "[redirect entrname.asp]"},
    {"BasketEmptyTest",
     "c = \"none\"\nIf c = \"none\" Then Response.Write \"<hr> Your Cart is empty.<hr>\"\nSet d = Nothing",
     "<hr> Your Cart is empty.<hr>"},
};

INSTANTIATE_TEST_SUITE_P(Language, Program, ::testing::ValuesIn(programCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

TEST(GeneratedPage, FinishCallsTheStoreInOrder)
{
    testhost::Host host;
    host.request->form->items.insert(QStringLiteral("paytype"), Value(QStringLiteral("check")));
    host.session->items.insert(QStringLiteral("name"), Value(QStringLiteral("Bob")));
    const auto error
        = host.run(QStringLiteral("paytype = request.form(\"paytype\")\ncc = request.Form(\"cc\")\nSet d = "
                                  "server.CreateObject(\"Kiv.Storevane\")\n"
                                  "Name = session(\"name\")\nCall d.billing(Name, paytype, cc, \"\", \"Toys\")\n"
                                  "Call d.ordering(Name, \"Toys\")\nResponse.Write UCase(\"Toys\") & \".\""));
    ASSERT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(host.server->store->calls,
              QStringList({QStringLiteral("billing!(Bob,check,,,Toys)"), QStringLiteral("ordering!(Bob,Toys)")}));
    EXPECT_EQ(host.response->out, QStringLiteral("TOYS."));
}

// A page of many thousands of item blocks, as a large market's addtobask.asp is, compiles and runs the one
// branch whose test holds.
TEST(LargePage, RunsTheOneBranchThatHolds)
{
    QString source;
    for (int n = 0; n < 20000; ++n) {
        const QString item = QStringLiteral("Item") + QString::number(n);
        source += item + QStringLiteral("quan = ") + QString::number(n % 7) + QStringLiteral("\n") + item
            + QStringLiteral(" = \"") + (n == 12345 ? QStringLiteral("ON") : QString()) + QStringLiteral("\"\n")
            + QStringLiteral("if ") + item + QStringLiteral(" = \"ON\" then \nResponse.Write \"") + item
            + QStringLiteral(":\" & ") + item + QStringLiteral("quan\nend if\n");
    }
    source += QStringLiteral("Response.Write \"|\" & Item19999quan");
    testhost::Host host;
    const auto error = host.run(source);
    ASSERT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(host.response->out, QStringLiteral("Item12345:4|0"));
}

// Arguments past the few a call keeps in place, passed by reference to a Sub and to a host object.
TEST(Calls, ManyArgumentsByReferenceComeBack)
{
    testhost::Host host;
    const auto error = host.run(QStringLiteral(
        "Sub Bump(a, b, c, d, e, f, g)\na = a + 1: b = b + 2: c = c + 3: d = d + 4: e = e + 5: f = f + 6: g = g + 7\n"
        "End Sub\n"
        "Dim x(6)\nFor i = 0 To 6: x(i) = i * 10: Next\n"
        "p = 0: q = 0: r = 0: s = 0: t = 0: u = 0: v = 0\n"
        "Bump p, q, r, s, t, u, v\nResponse.Write p & q & r & s & t & u & v & \"|\"\n"
        "Bump x(0), x(1), x(2), x(3), x(4), x(5), x(6)\n"
        "Response.Write Join(x, \",\") & \"|\" & Replace(\"aXbXcX\", \"X\", \"-\", 1, 2, 0)"));
    ASSERT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(host.response->out, QStringLiteral("1234567|1,12,23,34,45,56,67|a-b-cX"));
}

// A call goes to the object its variable held when the call began, whatever its arguments do to the variable.
TEST(Calls, ObjectTakenBeforeItsArguments)
{
    testhost::Host host;
    const auto error = host.run(
        QStringLiteral("Class Box\nPublic Tag\nPublic Function Name(x)\nName = Tag & x\nEnd Function\nEnd Class\n"
                       "Set a = New Box: a.Tag = \"first\"\n"
                       "Function Swap()\nSet b = New Box: b.Tag = \"second\"\nSet a = b\nSwap = \"!\"\nEnd Function\n"
                       "Response.Write a.Name(Swap()) & \" \" & a.Name(\"?\")"));
    ASSERT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(host.response->out, QStringLiteral("first! second?"));
}

struct ErrorCase
{
    const char* name;
    const char* source;
    int line;
    int column;
    int number;
    const char* description;
};

class ScriptErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ScriptErrors, NameLineColumnNumberAndText)
{
    const ErrorCase& c = GetParam();
    testhost::Host host;
    SourceMap map;
    map.file = QStringLiteral("page.asp");
    const auto error = host.run(QString::fromUtf8(c.source), map);
    ASSERT_TRUE(error.has_value()) << c.name;
    EXPECT_EQ(error->file, QStringLiteral("page.asp")) << c.name;
    EXPECT_EQ(error->line, c.line) << c.name;
    EXPECT_EQ(error->column, c.column) << c.name;
    EXPECT_EQ(error->number, c.number) << c.name;
    EXPECT_EQ(error->description, QString::fromUtf8(c.description)) << c.name;
}

const ErrorCase errorCases[] = {
    {"TypeMismatch", "x = 1\ny = \"a\" * 2", 2, 9, 13, "Type mismatch"},
    {"DivisionByZero", "x = 0\n  y = 1 / x", 2, 9, 11, "Division by zero"},
    {"Overflow", "x = CInt(40000)", 1, 5, 6, "Overflow"},
    {"Subscript", "Dim a(2)\na(3) = 1", 2, 1, 9, "Subscript out of range: 'a'"},
    {"ObjectRequired", "x = 5\ny = x.Name", 2, 7, 424, "Object required: 'x.Name'"},
    {"UnknownMember", "Set d = Server.CreateObject(\"Kiv.Storevane\")\nd.addtoo 1", 2, 3, 438,
     "Object doesn't support this property or method: 'd.addtoo'"},
    {"HostError", "Set d = Server.CreateObject(\"Kiv.Storevane\")\nx = d.fail()", 2, 7, 5, "The store said no"},
    {"WrongArguments", "Sub S(a)\nEnd Sub\nS 1, 2", 3, 1, 450,
     "Wrong number of arguments or invalid property assignment: 'S'"},
    {"Undefined", "Option Explicit\nDim a\nb = 1", 3, 1, 500, "Variable is undefined: 'b'"},
    {"UndefinedFunction", "x = Foo(1)", 1, 5, 13, "Type mismatch: 'Foo'"},
    {"InvalidNull", "x = CStr(Null)", 1, 5, 94, "Invalid use of Null"},
    {"SyntaxError", "x = 1\nIf x Then\nx = 2\n", 4, 1, 1014, "Expected 'End'"},
    {"MissingExpression", "x = ", 1, 5, 1023, "Expected expression"},
    {"Unterminated", "x = \"abc\ny = 1", 1, 5, 1033, "Unterminated string constant"},
    {"InvalidCharacter", "x = 1 ? 2", 1, 7, 1032, "Invalid character"},
    {"ParenthesesOnSub", "Sub S(a, b)\nEnd Sub\nS(1, 2)", 3, 1, 1044, "Cannot use parentheses when calling a Sub"},
    {"ExitOutsideLoop", "Exit For", 1, 1, 1039, "Invalid 'exit' statement"},
    {"Redefined", "Dim a\nDim a", 2, 5, 1041, "Name redefined"},
    {"ClassWithoutEnd", "Class C\nPublic x\n", 3, 1, 1014, "Expected 'End'"},
    {"PropertyOutsideAClass", "Public Property Get P\nEnd Property", 1, 1, 1002, "Syntax error"},
    {"PropertyStatementOutsideAClass", "Property = 1", 1, 1, 1002, "Syntax error"},
    {"StepWithoutValue", "For i = 1 To 3 Step\nNext", 1, 20, 1023, "Expected expression"},
    {"FixedArray", "Dim a(2)\nReDim a(3)", 2, 1, 10, "This array is fixed or temporarily locked"},
    {"WithWithoutEnd", "With x\nx = 1\n", 3, 1, 1014, "Expected 'End'"},
    {"SubAfterThen", "x = 1\nIf x > 1 Then Sub x\nEnd Sub", 2, 15, 1002, "Syntax error"},
};

INSTANTIATE_TEST_SUITE_P(Language, ScriptErrors, ::testing::ValuesIn(errorCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SourceMap, ErrorsPointIntoTheIncludedFile)
{
    testhost::Host host;
    const QString source = QStringLiteral("Response.Write \"text\"\nx = 1\ny = x / 0\n");
    SourceMap map;
    map.file = QStringLiteral("page.asp");
    map.spans.push_back({0, 22, QStringLiteral("page.asp"), 1, 1, false});
    map.spans.push_back({23, 16, QStringLiteral("inc/lib.inc"), 10, 3, true});
    const auto error = host.run(source, map);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->file, QStringLiteral("inc/lib.inc"));
    EXPECT_EQ(error->line, 11);
    EXPECT_EQ(error->column, 7);
    EXPECT_TRUE(error->message().contains(QStringLiteral("inc/lib.inc, line 11, column 7")));
}

TEST(Limits, StepBudgetStopsARunawayLoop)
{
    testhost::Host host;
    host.context.limits.steps = 100000;
    const auto error = host.run(QStringLiteral("On Error Resume Next\nDo\nLoop"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, errors::StepBudgetExceeded);
}

TEST(Limits, NestingDepthStopsRunawayRecursion)
{
    testhost::Host host;
    host.context.limits.depth = 50;
    const auto error = host.run(QStringLiteral("Sub R()\nR\nEnd Sub\nOn Error Resume Next\nR"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, errors::OutOfStackSpace);
    EXPECT_EQ(error->line, 2);
}

TEST(Limits, MemoryBoundStopsAGrowingString)
{
    testhost::Host host;
    host.context.limits.memoryBytes = 1 << 20;
    const auto error = host.run(QStringLiteral("s = \"x\"\nDo\ns = s & s\nLoop"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, errors::OutOfMemory);
}

TEST(Limits, MemoryBoundCountsWhatVariablesHold)
{
    testhost::Host host;
    host.context.limits.memoryBytes = 1 << 20;
    const auto error = host.run(QStringLiteral("Dim a(1000)\nFor i = 0 To 1000\na(i) = Space(10000)\nNext"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, errors::OutOfMemory);
}

TEST(Limits, CancelFlagStopsTheRun)
{
    testhost::Host host;
    std::atomic<bool> cancel {true};
    host.context.cancel = &cancel;
    const auto error = host.run(QStringLiteral("Do\nLoop"));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->number, errors::Cancelled);
}

TEST(Program, OneProgramRunsInSeveralThreadsWithOwnGlobals)
{
    auto program = compile(QStringLiteral("For i = 1 To 1000: s = s + 1: Next\nResponse.Write s"));
    ASSERT_TRUE(program.has_value());
    std::vector<std::thread> threads;
    std::vector<QString> outputs(4);
    for (std::size_t t = 0; t < outputs.size(); ++t) {
        threads.emplace_back([&, t] {
            testhost::Host host;
            if (run(*program, host.context))
                outputs[t] = host.response->out;
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (const QString& out : outputs)
        EXPECT_EQ(out, QStringLiteral("1000"));
}

// Source nested thousands deep would recurse past the thread's stack in the parser or the evaluator.
TEST(Limits, DeepNestingIsACompileErrorNotACrash)
{
    const QString sources[] = {
        QStringLiteral("x = ") + QString(20000, u'(') + u'1' + QString(20000, u')'),
        QStringLiteral("x = ") + QString(20000, u'-') + u'1',
        QStringLiteral("x = ") + QStringLiteral("Not ").repeated(20000) + u'1',
        QStringLiteral("x = 1") + QStringLiteral(" + 1").repeated(20000),
        QStringLiteral("x = \"\"") + QStringLiteral(" & \"a\" & _\n\"b\"").repeated(20000),
        QStringLiteral("If 1 Then\n").repeated(5000) + QStringLiteral("End If\n").repeated(5000),
        QStringLiteral("Dim a\nx = a") + QStringLiteral("(1)").repeated(20000),
        QStringLiteral("x = Request") + QStringLiteral(".Form").repeated(20000),
    };
    for (const QString& source : sources) {
        const auto program = compile(source);
        ASSERT_FALSE(program.has_value()) << source.left(40).toStdString();
        EXPECT_EQ(program.error().number, errors::OutOfStackSpace) << source.left(40).toStdString();
        EXPECT_TRUE(program.error().compile);
    }
}

TEST(Limits, NestingAPageWritesStillCompiles)
{
    const QString source = QStringLiteral("x = ") + QString(100, u'(') + u'1' + QString(100, u')')
        + QStringLiteral("\ny = 1") + QStringLiteral(" + 1").repeated(500) + QStringLiteral("\n")
        + QStringLiteral("If 1 Then\n").repeated(100) + QStringLiteral("End If\n").repeated(100)
        + QStringLiteral("Response.Write x & y");
    testhost::Host host;
    const auto error = host.run(source);
    ASSERT_FALSE(error.has_value()) << error->message().toStdString();
    EXPECT_EQ(host.response->out, QStringLiteral("1501"));
}
