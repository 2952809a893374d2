// The request collections: a name is found without case and gathers every value sent under any spelling of
// it; Count, Key(i), (i) and For Each keep the order in which the names first came.
#include "asphost/collections.h"
#include "asphost/requestobject.h"

#include <gtest/gtest.h>

using namespace kiv;
using namespace Qt::StringLiterals;
using asp::NamedValues;
using vbscript::InvokeKind;
using vbscript::Value;

namespace {

Value member(vbscript::Object& object, const QString& name, std::vector<Value> args = {})
{
    auto answer = object.invoke(name, InvokeKind::Get, std::span<Value>(args), nullptr);
    EXPECT_TRUE(answer.has_value()) << name.toStdString();
    return answer ? *answer : Value();
}

// What the page reads as the item's text: the default member of the answer.
QString text(const Value& value)
{
    auto resolved = value.toString();
    EXPECT_TRUE(resolved.has_value());
    return resolved ? *resolved : QString();
}

const NamedValues kForm = {
    {u"Item1"_s, u"3"_s},  {u"buyItem1"_s, u"ON"_s}, {u"ITEM1"_s, u"4"_s},
    {u"name"_s, u"Zoe"_s}, {u"Ärger"_s, u"a"_s},     {u"item1"_s, u"5"_s},
};

struct LookupCase
{
    const char* name;
    const char* key;
    const char* joined; // null: the name is missing
    int count;
};

class FormLookup : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(FormLookup, FindsEveryValueOfTheNameWithoutCase)
{
    asp::RequestDictionary form(u"IRequestDictionary"_s, kForm, QString());
    const Value item = member(form, QString(), {Value(QString::fromUtf8(GetParam().key))});
    ASSERT_TRUE(item.isObject());
    if (GetParam().joined)
        EXPECT_EQ(text(item), QString::fromUtf8(GetParam().joined));
    else
        EXPECT_TRUE(member(*item.object(), QString()).isEmpty());
    EXPECT_EQ(member(*item.object(), u"Count"_s).longInt(), GetParam().count);
}

INSTANTIATE_TEST_SUITE_P(Request, FormLookup,
                         ::testing::Values(LookupCase {"AsFirstSpelt", "Item1", "3, 4, 5", 3},
                                           LookupCase {"InCapitals", "ITEM1", "3, 4, 5", 3},
                                           LookupCase {"MixedCase", "iTeM1", "3, 4, 5", 3},
                                           LookupCase {"ALongerName", "BUYITEM1", "ON", 1},
                                           LookupCase {"BeyondAscii", "äRGER", "a", 1},
                                           LookupCase {"APrefixIsNotTheName", "Item", nullptr, 0},
                                           LookupCase {"OneLetterOff", "Itam1", nullptr, 0},
                                           LookupCase {"NotFoldedAway", "buyItem1 ", nullptr, 0},
                                           LookupCase {"Missing", "quan", nullptr, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RequestDictionary, KeepsTheOrderInWhichNamesFirstCame)
{
    asp::RequestDictionary form(u"IRequestDictionary"_s, kForm, QString());
    EXPECT_EQ(member(form, u"Count"_s).longInt(), 4);
    const QStringList expected = {u"Item1"_s, u"buyItem1"_s, u"name"_s, u"Ärger"_s};
    auto names = form.enumerate();
    ASSERT_TRUE(names.has_value());
    ASSERT_EQ(names->size(), 4u);
    for (int i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(names->at(std::size_t(i)).string(), expected[i]);
        EXPECT_EQ(member(form, u"Key"_s, {Value(i + 1)}).string(), expected[i]);
    }
    EXPECT_EQ(text(member(form, QString(), {Value(2)})), u"ON"_s);
    EXPECT_EQ(text(member(form, QString(), {Value(1)})), u"3, 4, 5"_s);
    const Value second = member(*member(form, QString(), {Value(u"item1"_s)}).object(), QString(), {Value(2)});
    EXPECT_EQ(second.string(), u"4"_s);
}

TEST(RequestDictionary, AnswersEveryLookUpAlikeAndReadsAKeyAsThePageGaveIt)
{
    NamedValues values = kForm;
    values.push_back({u"which"_s, u"ITEM1"_s});
    values.push_back({u"2"_s, u"two"_s});
    asp::RequestDictionary form(u"IRequestDictionary"_s, values, QString());
    for (int round = 0; round < 2; ++round) {
        const Value item = member(form, QString(), {Value(u"item1"_s)});
        EXPECT_EQ(text(item), u"3, 4, 5"_s);
        EXPECT_EQ(member(*item.object(), u"Count"_s).longInt(), 3);
        const Value missing = member(form, QString(), {Value(u"nothere"_s)});
        ASSERT_TRUE(missing.isObject());
        EXPECT_TRUE(member(*missing.object(), QString()).isEmpty());
        EXPECT_EQ(member(*missing.object(), u"Count"_s).longInt(), 0);
    }
    // a key that is an object is read through its default member: Request.Form(Request.Form("which"))
    const Value which = member(form, QString(), {Value(u"which"_s)});
    EXPECT_EQ(text(member(form, QString(), {which})), u"3, 4, 5"_s);
    // a number given as text is a name, a number an index
    EXPECT_EQ(text(member(form, QString(), {Value(u"2"_s)})), u"two"_s);
    EXPECT_EQ(text(member(form, QString(), {Value(2)})), u"ON"_s);
}

TEST(RequestDictionary, FindsEachOfManyNames)
{
    NamedValues values;
    for (int n = 0; n < 20000; ++n)
        values.push_back({u"Item"_s + QString::number(n), QString::number(n * 7)});
    asp::RequestDictionary form(u"IRequestDictionary"_s, values, QString());
    EXPECT_EQ(member(form, u"Count"_s).longInt(), 20000);
    for (int n = 0; n < 20000; n += 997) {
        const QStringList* found = form.find(QString(u"ITEM"_s + QString::number(n)));
        ASSERT_NE(found, nullptr) << n;
        EXPECT_EQ(*found, QStringList {QString::number(n * 7)});
    }
    EXPECT_EQ(member(form, u"Key"_s, {Value(19999)}).string(), u"Item19998"_s);
    EXPECT_EQ(form.find(u"Item20000"_s), nullptr);
}

TEST(RequestCookies, AnswerTheFirstOfANameSentTwiceAndKeepTheirOrder)
{
    asp::RequestCookies cookies({{u"user"_s, u"a"_s, {}}, {u"USER"_s, u"b"_s, {}}, {u"Other"_s, u"c"_s, {}}});
    EXPECT_EQ(text(member(cookies, QString(), {Value(u"User"_s)})), u"a"_s);
    EXPECT_EQ(text(member(cookies, QString(), {Value(u"oTHER"_s)})), u"c"_s);
    EXPECT_EQ(text(member(cookies, QString(), {Value(u"none"_s)})), QString());
    EXPECT_EQ(member(cookies, u"Count"_s).longInt(), 3);
    EXPECT_EQ(member(cookies, u"Key"_s, {Value(2)}).string(), u"USER"_s);
    ASSERT_NE(cookies.find(u"OTHER"_s), nullptr);
    EXPECT_EQ(cookies.find(u"OTHER"_s)->value, u"c"_s);
}

} // namespace
