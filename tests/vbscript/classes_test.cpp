// Classes: members public and private, properties, Me, New, the default member, Class_Initialize and
// Class_Terminate.
#include "scriptcases.h"

using namespace scriptcases;

namespace {

// A class that says when it is made and when it goes, used by the lifetime cases.
#define NOISY                                                                                                          \
    "Class Noisy\n"                                                                                                    \
    "  Public Name\n"                                                                                                  \
    "  Private Sub Class_Initialize\n    Response.Write \"[init]\"\n  End Sub\n"                                       \
    "  Private Sub Class_Terminate\n    Response.Write \"[end \" & Name & \"]\"\n  End Sub\n"                          \
    "End Class\n"

#define COUNTER                                                                                                        \
    "Class Counter\n"                                                                                                  \
    "  Public Count\n"                                                                                                 \
    "  Private stepSize\n"                                                                                             \
    "  Private Sub Class_Initialize()\n    Count = 0\n    stepSize = 2\n  End Sub\n"                                   \
    "  Public Sub Add()\n    Count = Count + stepSize\n  End Sub\n"                                                    \
    "  Public Function Twice(n)\n    Twice = n * stepSize\n  End Function\n"                                           \
    "  Function Fact(n)\n    If n <= 1 Then Fact = 1 Else Fact = n * Fact(n - 1)\n  End Function\n"                    \
    "End Class\n"

class Classes : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(Classes, WriteTheirOutput)
{
    expectOutput(GetParam());
}

const OutputCase classCases[] = {
    {"FieldsAndMethods",
     COUNTER "Set c = New Counter\nc.Add: c.Add\nCall c.Add()\nc.Add()\nResponse.Write c.Count & \" \" & c.Twice(5)",
     "8 10"},
    {"MethodsCallEachOtherAndRecurse", COUNTER "Set c = New Counter\nResponse.Write c.Fact(5)", "120"},
    {"PublicByDefault", COUNTER "Set c = New Counter\nc.Count = 7\nResponse.Write c.Count + 1", "8"},
    {"PropertyGetAndLetAsDefault",
     "Class Price\n  Private m_amount\n  Public Default Property Get Amount\n    Amount = m_amount\n  End Property\n"
     "  Public Property Let Amount(v)\n    m_amount = CDbl(v)\n  End Property\nEnd Class\n"
     "Set p = New Price\np.Amount = \"2.5\"\nResponse.Write p & \"|\" & p.Amount * 2 & \"|\" & TypeName(p)",
     "2.5|5|Price"},
    {"PropertySetHoldsAnObject",
     "Class Holder\n  Private m_item\n  Public Property Set Item(o)\n    Set m_item = o\n  End Property\n"
     "  Public Property Get Item\n    Set Item = m_item\n  End Property\nEnd Class\n"
     "Set h = New Holder\nSet h.Item = New Holder\nResponse.Write TypeName(h.Item) & (h.Item Is h)",
     "HolderFalse"},
    {"PropertyWithArguments",
     "Class Grid\n  Private cells(2)\n  Property Get Cell(i)\n    Cell = cells(i)\n  End Property\n"
     "  Property Let Cell(i, v)\n    cells(i) = v\n  End Property\nEnd Class\n"
     "Set g = New Grid\ng.Cell(1) = \"b\"\ng.Cell(2) = \"c\"\nResponse.Write g.Cell(0) & g.Cell(1) & g.Cell(2)",
     "bc"},
    {"DefaultFunctionWithArguments",
     "Class Doubler\n  Public Default Function Item(n)\n    Item = n * 2\n  End Function\nEnd Class\n"
     "Set d = New Doubler\nResponse.Write d(21) & d.Item(1)",
     "422"},
    {"MeIsTheInstance",
     "Class Node\n  Public Label\n  Public Function Self()\n    Set Self = Me\n  End Function\n"
     "  Public Sub Rename(s)\n    Me.Label = s\n    Me.Hidden\n  End Sub\n  Private Sub Hidden\n    Label = Label & "
     "\"!\"\n"
     "  End Sub\nEnd Class\nSet n = New Node\nn.Rename \"x\"\nResponse.Write (n.Self Is n) & n.Label",
     "Truex!"},
    {"ExitProperty",
     "Class Gate\n  Property Get Open\n    Open = \"shut\"\n    Exit Property\n    Open = \"open\"\n  End Property\n"
     "End Class\nSet g = New Gate\nResponse.Write g.Open",
     "shut"},
    {"TwoClassesEachWithRun",
     "Class A\n  Sub Run\n    Response.Write \"a\"\n  End Sub\nEnd Class\nClass B\n  Sub Run()\n"
     "    Response.Write \"b\"\n  End Sub\nEnd Class\nSet x = New A: Set y = New B\nx.Run: y.Run\nCall x.Run()",
     "aba"},
    {"ClassUsedBeforeItsDefinition",
     "Set c = New Later\nResponse.Write c.Ok\nClass Later\n  Public Ok\n"
     "  Sub Class_Initialize\n    Ok = \"yes\"\n  End Sub\nEnd Class",
     "yes"},
    {"InstancesAreShared", COUNTER "Set a = New Counter\nSet b = a\nb.Add\nResponse.Write a.Count", "2"},
    {"EachNewIsItsOwn", COUNTER "Set a = New Counter\nSet b = New Counter\nb.Add\nResponse.Write a.Count & b.Count",
     "02"},
    {"FieldArrays",
     "Class Bag\n  Private items(2), count\n  Sub Put(x)\n    items(count) = x\n    count = count + 1\n  End Sub\n"
     "  Function All()\n    All = Join(items, \",\")\n  End Function\nEnd Class\n"
     "Set b = New Bag\nb.Put \"a\": b.Put \"b\"\nResponse.Write b.All()",
     "a,b,"},
    {"DynamicFieldArray",
     "Class L\n  Private items()\n  Sub Class_Initialize\n    ReDim items(-1)\n  End Sub\n  Sub Add(x)\n"
     "    ReDim Preserve items(UBound(items) + 1)\n    items(UBound(items)) = x\n  End Sub\n"
     "  Property Get Count\n    Count = UBound(items) + 1\n  End Property\nEnd Class\n"
     "Set l = New L\nl.Add 1: l.Add 2\nResponse.Write l.Count",
     "2"},
    {"ByRefThroughAMethod",
     "Class T\n  Sub Bump(ByRef n)\n    n = n + 1\n  End Sub\nEnd Class\nSet t = New T\nx = 1\nt.Bump "
     "x\nResponse.Write x",
     "2"},
    {"ClassConstant",
     "Class K\n  Private Const Rate = 3\n  Function Of(n)\n    Of = n * Rate\n  End Function\n"
     "End Class\nSet k = New K\nResponse.Write k.Of(2)",
     "6"},
    {"GlobalsFromMethods",
     "total = 5\nClass G\n  Sub Add(n)\n    total = total + n\n  End Sub\nEnd Class\nSet g = New G\ng.Add 2\n"
     "Response.Write total",
     "7"},
    {"TerminateAtTheLastReference",
     NOISY "Set a = New Noisy\na.Name = \"a\"\nSet b = a\nSet a = Nothing\nResponse.Write \"x\"\nSet b = Nothing\n"
           "Response.Write \"y\"",
     "[init]x[end a]y"},
    {"TerminateWhenReplaced", NOISY "Set a = New Noisy\na.Name = \"1\"\nSet a = New Noisy\nResponse.Write \"|\"",
     "[init][init][end 1]|[end ]"},
    {"TerminateAtScopeEnd",
     NOISY "Sub Work\n  Dim n\n  Set n = New Noisy\n  n.Name = \"local\"\n  Response.Write \"w\"\nEnd Sub\nWork\n"
           "Response.Write \"after\"",
     "[init]w[end local]after"},
    {"TerminateAtPageEnd", NOISY "Set g = New Noisy\ng.Name = \"g\"\nResponse.Write \"end\"", "[init]end[end g]"},
    {"TerminateOfATemporary", NOISY "Response.Write TypeName(New Noisy)", "[init][end ]Noisy"},
    {"ArrayFunctionsTakeTheDefaultMembersArray",
     "Class Items\n  Public Default Property Get All\n    All = Array(\"a\", \"b\")\n  End Property\nEnd Class\n"
     "Set c = New Items\nResponse.Write Join(c, \"-\") & UBound(c) & LBound(c) & Join(Filter(c, \"b\"))",
     "a-b10b"},
    {"TerminateOfInstancesInACycleAtPageEnd",
     "Class Link\n  Public Other, Tag\n  Private Sub Class_Terminate\n    Response.Write \"[end \" & Tag & \"]\"\n"
     "  End Sub\nEnd Class\nSet a = New Link : a.Tag = \"a\"\nSet b = New Link : b.Tag = \"b\"\n"
     "Set a.Other = b : Set b.Other = a\nSet a = Nothing : Set b = Nothing\nResponse.Write \"page\"",
     "page[end a][end b]"},
    {"TerminateOfAnInstanceTheHostKeeps",
     NOISY "Set Session(\"k\") = New Noisy\nSession(\"k\").Name = \"kept\"\nResponse.Write \"page\"",
     "[init]page[end kept]"},
};

INSTANTIATE_TEST_SUITE_P(Language, Classes, ::testing::ValuesIn(classCases),
                         [](const auto& info) { return std::string(info.param.name); });

class ClassErrors : public ::testing::TestWithParam<ErrorCase>
{
};

TEST_P(ClassErrors, StopWithTheirError)
{
    expectError(GetParam());
}

const ErrorCase classErrorCases[] = {
    {"PrivateFromOutside", COUNTER "Set c = New Counter\nx = c.stepSize", 438,
     "Object doesn't support this property or method: 'c.stepSize'"},
    {"UnknownMember", COUNTER "Set c = New Counter\nc.Nothere", 438, nullptr},
    {"NoDefaultMember", COUNTER "Set c = New Counter\nx = c & \"\"", 438, nullptr},
    {"ClassNotDefined", "Set c = New Missing", 506, "Class not defined: 'Missing'"},
    {"ReadOnlyProperty", "Class R\n  Property Get V\n    V = 1\n  End Property\nEnd Class\nSet r = New R\nr.V = 2", 450,
     nullptr},
    {"WrongArgumentCount", COUNTER "Set c = New Counter\nx = c.Twice(1, 2)", 450, nullptr},
    {"ErrorInInitializeStopsNew", "Class E\n  Sub Class_Initialize\n    x = 1 / 0\n  End Sub\nEnd Class\nSet e = New E",
     11, nullptr, 3},
    {"ClassInsideAProcedure", "Sub S\nClass C\nEnd Class\nEnd Sub", 1002, nullptr},
    {"ClassNamedTwice", "Class C\nEnd Class\nClass C\nEnd Class", 1041, nullptr},
    {"MemberNamedTwice", "Class C\n  Public x\n  Sub x\n  End Sub\nEnd Class", 1041, nullptr},
    {"ExitFunctionInAProperty", "Class C\n  Property Get P\n    Exit Function\n  End Property\nEnd Class", 1039,
     nullptr},
    {"PropertyOutsideAClass", "Public Property Get P\nEnd Property", 1002, nullptr},
    {"MeOutsideAClass", "Set x = Me", 424, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Language, ClassErrors, ::testing::ValuesIn(classErrorCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
