/*
 * Pins down, byte for byte, what a profile document writes after a change and how it reads back,
 * on small INI texts held in tables. The usual path is to parse bytes, change a value, key,
 * section or numbered list, serialise, and compare with expected bytes or with a fresh parse of
 * the same text. The same tables are run through different routes (the document itself, a copy of
 * its model, a partial serialisation, replayed edits), since all of these must give the same
 * bytes. Refusals are tested as strictly as changes: a refused one has to leave the document as it
 * was. The tests share no mutable state, but within one test the order of serialising, taking
 * edits and letting go of a model matters.
 */
#include "casetable.h"
#include "platform/profiledata.h"
#include "profilereadcases.h"
#include "storecomponent/profiledocument.h"

#include <gtest/gtest.h>
#include <memory>

using kiv::platform::CodePage;
using kiv::platform::ProfileData;
using kiv::store::ProfileDocument;

namespace {

// A whole serialisation, which the tests use as the yardstick for serializeChanges. It takes the
// document as const, so calling it between two partial serialisations does not use up their
// pending changes.
QByteArray written(const ProfileDocument& document)
{
    return document.serialize().value();
}

// Selects the call that apply makes. Set needs section, key and value, RemoveKey ignores the
// value, and RemoveSection looks at the section alone, so those rows leave the rest empty.
enum class Change
{
    Set,
    RemoveKey,
    RemoveSection,
};

// An aggregate with a base: the first string of a row fills casetable::Row, which gives the test
// its name, and the others fill the fields below in order. Moving a field silently shifts the
// meaning of rows whose neighbouring fields have the same type.
struct LayoutCase : casetable::Row
{
    QByteArray before;
    Change change;
    QString section;
    QString key;
    QString value;
    // The whole expected file, not just the changed line. Any change rewrites the text in normal
    // form, so this also shows blank lines dropped and "\n" turned into "\r\n" in sections the
    // change never touched.
    QByteArray after;
};

// The rows of the Windows profile writer's behaviour, and where its layout leaves a choice, ours.
const LayoutCase kLayoutCases[] = {
    {"NewFile", "", Change::Set, "Section", "Key", "Value", "[Section]\r\nKey=Value\r\n"},
    {"NewKeyAfterLastKeyBeforeBlankLines", "[S]\r\nA=1\r\n\r\n[T]\r\nB=2\r\n", Change::Set, "S", "C", "3",
     "[S]\r\nA=1\r\nC=3\r\n[T]\r\nB=2\r\n"},
    {"NewSectionAtEnd", "[S]\r\nA=1\r\n", Change::Set, "T", "B", "2", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n"},
    {"ReplaceKeepsPlaceAndSpelling", "[S]\r\na=1\r\nB=2\r\n", Change::Set, "S", "A", "x", "[S]\r\na=x\r\nB=2\r\n"},
    {"FirstDuplicateKeyChanged", "[S]\r\nA=1\r\nA=2", Change::Set, "S", "A", "x", "[S]\r\nA=x\r\nA=2\r\n"},
    {"FirstDuplicateSectionChanged", "[S]\r\nA=1\r\n[T]\r\nX=1\r\n[S]\r\nA=2\r\n", Change::Set, "s", "A", "x",
     "[S]\r\nA=x\r\n[T]\r\nX=1\r\n[S]\r\nA=2\r\n"},
    {"RemoveKey", "[S]\r\nA=1\r\nB=2\r\n", Change::RemoveKey, "S", "A", "", "[S]\r\nB=2\r\n"},
    {"RemoveKeyLeavesNoDuplicateBehind", "[S]\r\nA=1\r\na=2\r\nB=3\r\n", Change::RemoveKey, "S", "A", "",
     "[S]\r\nB=3\r\n"},
    {"RemoveSectionWithItsKeys", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n", Change::RemoveSection, "S", "", "", "[T]\r\nB=2\r\n"},
    {"RemoveSectionLeavesNoDuplicateBehind", "[S]\r\nA=1\r\n[T]\r\nB=2\r\n[s]\r\nA=3\r\n", Change::RemoveSection, "S",
     "", "", "[T]\r\nB=2\r\n"},
    {"RewriteNormalisesLineEnds", "[S]\nA=1\n[T]\nX=1\n", Change::Set, "S", "B", "2",
     "[S]\r\nA=1\r\nB=2\r\n[T]\r\nX=1\r\n"},
    {"RewriteNormalisesBlanks", "  [ S ] trailing\r\n\r\n  A  =  1  \r\n\t\r\n", Change::Set, "S", "B", "2",
     "[S]\r\nA=1\r\nB=2\r\n"},
    {"CommentLinesKept", "; c1\r\nA=1", Change::Set, "S", "K", "v", "; c1\r\nA=1\r\n[S]\r\nK=v\r\n"},
    {"CommentAfterLastKeyStaysInPlace", "[S]\r\nA=1\r\n  ; about T\r\n[T]\r\n", Change::Set, "S", "B", "2",
     "[S]\r\nA=1\r\nB=2\r\n; about T\r\n[T]\r\n"},
    {"LineWithoutEqualsKept", "[S]\r\nNoEquals\r\nA=1\r\n", Change::Set, "S", "A", "2", "[S]\r\nNoEquals\r\nA=2\r\n"},
    {"KeyIntoSectionWithoutKeys", "[S]\r\n; only a comment\r\n", Change::Set, "S", "A", "1",
     "[S]\r\n; only a comment\r\nA=1\r\n"},
    {"QuotesOfStoredValueKept", "[S]\r\nA=\" x \"\r\n", Change::Set, "S", "B", "2", "[S]\r\nA=\" x \"\r\nB=2\r\n"},
    {"ValueWithBlanksQuoted", "", Change::Set, "S", "K", "  v  ", "[S]\r\nK=\"  v  \"\r\n"},
    {"ValueInDoubleQuotesQuotedAgain", "", Change::Set, "S", "K", "\"q\"", "[S]\r\nK=\"\"q\"\"\r\n"},
    {"ValueInSingleQuotesQuoted", "", Change::Set, "S", "K", "'q'", "[S]\r\nK=\"'q'\"\r\n"},
    {"UnbalancedQuoteWrittenAsIs", "", Change::Set, "S", "K", "\"q", "[S]\r\nK=\"q\r\n"},
    {"EqualsAndSemicolonInValueAsIs", "", Change::Set, "S", "K", "a=b;c", "[S]\r\nK=a=b;c\r\n"},
};

// One table feeds three tests, so a new row is checked on the document itself, on a copy of its
// model, and through partial serialisation and replay.
class WriterLayout : public ::testing::TestWithParam<LayoutCase>
{
};

} // namespace

namespace {

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function; the
// calling test runs on and then also fails its comparison of bytes.
void apply(ProfileDocument& document, const LayoutCase& c)
{
    switch (c.change) {
    case Change::Set:
        ASSERT_TRUE(document.setValue(c.section, c.key, c.value));
        break;
    case Change::RemoveKey:
        document.removeKey(c.section, c.key);
        break;
    case Change::RemoveSection:
        document.removeSection(c.section);
        break;
    }
}

} // namespace

TEST_P(WriterLayout, LeavesTheFileAsTheWindowsWriterWould)
{
    const LayoutCase& c = GetParam();
    ProfileDocument document = ProfileDocument::parse(c.before, CodePage());
    apply(document, c);
    // For NewKeyAfterLastKeyBeforeBlankLines, C=3 has to land directly under A=1 and not below the
    // blank line, which itself disappears: "[S] A=1 C=3 [T] B=2", one item a line.
    EXPECT_EQ(written(document), c.after);
}

TEST_P(WriterLayout, CopyOfTheModel_ChangesAsTheFileDoesOnceTheOriginalIsGone)
{
    const LayoutCase& c = GetParam();
    // Held by pointer so that it can be destroyed before the copy is changed. With a plain local
    // it would live to the end of the test, and a view left pointing into it would go unnoticed.
    auto original = std::make_unique<ProfileDocument>(ProfileDocument::parse(c.before, CodePage()));
    ProfileDocument copy = ProfileDocument::copyOf(original->data());
    // Nothing of the copy may point into the original.
    original.reset();
    apply(copy, c);
    EXPECT_EQ(written(copy), c.after);
}

TEST_P(WriterLayout, ChangeAfterAWholeSerialisation_WritesOnlyItsSectionsAndTheSameBytes)
{
    // The first serialisation lays out every section; the change's is then made afresh and the rest
    // copied, which must give the bytes of a whole serialisation. Replayed on a model of the bytes
    // before, the change gives them too.
    const LayoutCase& c = GetParam();
    ProfileDocument document = ProfileDocument::parse(c.before, CodePage());
    // The normalised text of the unchanged file, which may differ from c.before: for
    // RewriteNormalisesLineEnds it already has "\r\n" everywhere. That is why the flag below is
    // compared with first and not with c.before.
    const QByteArray first = document.serializeChanges().value().bytes;
    EXPECT_EQ(first, written(document));
    // Empties the list of edits here, so that the takeEdits further down hands over what the row's
    // change did and nothing from before it.
    static_cast<void>(document.takeEdits());
    apply(document, c);
    const auto partial = document.serializeChanges().value();
    EXPECT_EQ(partial.bytes, c.after);
    // The flag tells a caller that the new bytes equal those of the previous serialisation. It
    // must follow the bytes themselves, not whether a change was called for.
    EXPECT_EQ(partial.same, c.after == first);
    EXPECT_EQ(written(document), c.after);

    // Starts from the raw bytes, without the normalising that the document has been through. The
    // results still agree, because serialising the replayed model normalises it in the same way.
    ProfileData model = ProfileData::parse(c.before, CodePage());
    ProfileDocument::replay(model, document.takeEdits());
    EXPECT_EQ(written(ProfileDocument::copyOf(model)), c.after);
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, WriterLayout, ::testing::ValuesIn(kLayoutCases), casetable::byName);

namespace {

// A file of several sections, a line before the first header, a duplicate section and key, a
// comment and blank lines, changed round after round where it begins, where it ends and between.
struct PartialCase : casetable::Row
{
    // A plain function pointer, so the lambdas in the table may capture nothing. They return void,
    // which the ASSERT macros inside them require.
    void (*change)(ProfileDocument&);
};

// The cases below address this text by name (First/A, B/1, Last/Z and Loose), so renaming an entry
// here would quietly turn a change or removal into an addition or into nothing.
const QByteArray kPartialFile = "; note\r\nLoose=1\r\n\r\n[First]\r\nA=1\r\nA=dup\r\n; about B\r\n[B]\r\n1=p\r\n"
                                "[First]\r\nA=hidden\r\n\r\n[Last]\r\nZ=26\r\n";

// The order of the rows counts, because the test applies them one after another to a single
// document. KeyRemovedBetween empties the list of B before ListRewritten fills it again, and
// LastSectionRemoved comes before SameValueAgain, which then has to create [Last] anew instead of
// finding Z=26 in place.
const PartialCase kPartialCases[] = {
    {"KeyOfTheFirstSectionChanged", [](ProfileDocument& d) { ASSERT_TRUE(d.setValue("First", "A", "x")); }},
    {"KeyAddedToTheLastSection", [](ProfileDocument& d) { ASSERT_TRUE(d.setValue("Last", "Y", "25")); }},
    {"KeyRemovedBetween", [](ProfileDocument& d) { d.removeKey(u"B", u"1"); }},
    {"SectionAddedAtTheEnd", [](ProfileDocument& d) { ASSERT_TRUE(d.setValue("New", "K", "v")); }},
    {"FirstSectionRemovedWithItsDuplicate", [](ProfileDocument& d) { d.removeSection(u"first"); }},
    {"LastSectionRemoved", [](ProfileDocument& d) { d.removeSection(u"Last"); }},
    {"ListRewritten",
     [](ProfileDocument& d) {
         ASSERT_TRUE(d.setNumberedList("B", "", {"q", "r", "s"}));
     }},
    {"SameValueAgain", [](ProfileDocument& d) { ASSERT_TRUE(d.setValue("Last", "Z", "26")); }},
    {"LooseLineChanged", [](ProfileDocument& d) { d.removeKey(u"", u"Loose"); }},
    {"EverythingRemoved",
     [](ProfileDocument& d) {
         // "New" is not in the file at the start, so when this row goes first it also removes a
         // section that does not exist. The lines before the first header belong to none of these
         // sections and stay.
         for (const char* name : {"First", "B", "Last", "New"})
             d.removeSection(QString::fromLatin1(name));
     }},
};

class PartialSerialisation : public ::testing::TestWithParam<PartialCase>
{
};

} // namespace

TEST_P(PartialSerialisation, EachRound_WritesWhatAWholeSerialisationWould)
{
    // Every row's change and then every other row's in turn, on one document kept from round to
    // round as the writer keeps it, in a single-byte, a multi-byte and a UTF-8 file.
    for (const auto& [codePage, bytes] :
         {std::pair {"windows-1252", kPartialFile}, std::pair {"Shift_JIS", kPartialFile},
          std::pair {"windows-1252", QByteArray(QByteArray("\xEF\xBB\xBF") + kPartialFile)}}) {
        SCOPED_TRACE(codePage);
        ProfileDocument document = ProfileDocument::parse(bytes, CodePage(QString::fromLatin1(codePage)));
        // Without this first call there would be no earlier layout to copy from, and the next call
        // would lay out the whole file instead of testing the partial path.
        ASSERT_TRUE(document.serializeChanges());
        GetParam().change(document);
        EXPECT_EQ(document.serializeChanges().value().bytes, written(document));
        // The row's own change comes round again here, so repeating a change that is already made
        // is covered too. For LastSectionRemoved, [Last] goes first, comes back with Y=25 through
        // KeyAddedToTheLastSection, and is then removed a second time.
        for (const PartialCase& other : kPartialCases) {
            SCOPED_TRACE(other.name);
            other.change(document);
            EXPECT_EQ(document.serializeChanges().value().bytes, written(document));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, PartialSerialisation, ::testing::ValuesIn(kPartialCases), casetable::byName);

TEST(ProfileDocument, CopyOfAChangedModel_ChangesAsItsFileParsedAfreshAndLeavesTheModelAlone)
{
    // Lines before any header, a comment, a section that comes twice, and changes that leave some
    // sections as parsed, give others entries of their own and keep new texts.
    ProfileDocument document = ProfileDocument::parse(
        "; note\r\nLoose=1\r\n[A]\r\nX=1\r\nY=2\r\n[B]\r\n1=p\r\n[A]\r\nX=hidden\r\n[D]\r\nW=4\r\n", CodePage());
    // After these three changes A and B hold changed entries, C is wholly new and D is still as
    // parsed, so the copy is taken from a model in which all these kinds occur together.
    ASSERT_TRUE(document.setValue("A", "Y", "two"));
    ASSERT_TRUE(document.setValue("C", "N", "new"));
    ASSERT_TRUE(document.setNumberedList("B", "", {"p", "q"}));
    const QByteArray first = written(document);
    auto model = std::make_shared<const ProfileData>(std::move(document).takeData());

    ProfileDocument copy = ProfileDocument::copyOf(*model);
    ProfileDocument fresh = ProfileDocument::parse(first, CodePage());
    // Both documents get the same changes in the same order, so any difference at the end comes
    // from copying the model and not from the changes.
    for (ProfileDocument* changed : {&copy, &fresh}) {
        ASSERT_TRUE(changed->setValue("A", "X", "changed"));
        ASSERT_TRUE(changed->setValue("D", "V", "5"));
        ASSERT_TRUE(changed->setNumberedList("B", "", {"r"}));
        changed->removeSection(u"C");
        changed->removeKey(u"A", u"Y");
    }
    // Checked while the model is still alive and after the copy has changed: an entry shared
    // between the two and altered in place would show up here as different bytes.
    EXPECT_EQ(ProfileDocument::copyOf(*model).serialize().value(), first);
    // Let go of before the copy is written, so the copy has to stand on its own texts from here
    // on.
    model.reset();
    EXPECT_EQ(written(copy), written(fresh));
    EXPECT_EQ(copy.value(u"A", u"X"), "changed");
    EXPECT_EQ(copy.numberedList(u"B"), QStringList {"r"});
}

namespace {

struct EncodingCase : casetable::Row
{
    // The code page handed to the parser. A file that begins with the UTF-8 mark is read and
    // written as UTF-8 whatever stands here, which is why the Utf8Mark row can name a single-byte
    // page.
    const char* codePage;
    QByteArray before;
    QString letter; // one the code page holds, beyond ASCII
};

// Single-byte files write unchanged lines from the bytes as read, found by address; the others
// encode the whole text.
const EncodingCase kEncodingCases[] = {
    {"Windows1252", "windows-1252", "[A]\r\nX=\xE9\r\n[B]\r\n1=p\r\n", QString(QChar(0xE9))},
    {"Windows1251", "windows-1251", "[A]\r\nX=\xE6\r\n[B]\r\n1=p\r\n", QString(QChar(0x436))},
    {"ShiftJis", "Shift_JIS", "[A]\r\nX=\x93\xFA\r\n[B]\r\n1=p\r\n", QString(QChar(0x65E5))},
    {"Utf8Mark", "windows-1252", "\xEF\xBB\xBF[A]\r\nX=\xE6\x97\xA5\r\n[B]\r\n1=p\r\n", QString(QChar(0xE9))},
};

class CopyChain : public ::testing::TestWithParam<EncodingCase>
{
};

} // namespace

TEST_P(CopyChain, CopyOfACopy_WritesWhatTheFileParsedAfreshWould)
{
    // Each round's model is copied from the one before, which is then let go of, as a writer does
    // from change to change.
    const EncodingCase& c = GetParam();
    const CodePage codePage {QString::fromLatin1(c.codePage)};
    ProfileDocument copy = ProfileDocument::parse(c.before, codePage);
    QByteArray bytes = c.before;
    // Each round adds one key and one section, lengthens the list and removes what earlier rounds
    // added. In round 2 that is Y2 and S2 added, a list of three, and S1 and Y0 removed. In round
    // 0 the names are S-1 and Y-2, which do not exist, so removing nothing is covered as well.
    for (int round = 0; round < 4; ++round) {
        ProfileDocument fresh = ProfileDocument::parse(bytes, codePage);
        const QString n = QString::number(round);
        const QString sectionBefore = "S" + QString::number(round - 1);
        const QString keyTwoBefore = "Y" + QString::number(round - 2);
        for (ProfileDocument* changed : {&copy, &fresh}) {
            ASSERT_TRUE(changed->setValue("A", "Y" + n, c.letter + n));
            ASSERT_TRUE(changed->setValue("S" + n, "K", c.letter));
            ASSERT_TRUE(changed->setNumberedList("B", "", QStringList(round + 1, c.letter)));
            changed->removeSection(sectionBefore);
            changed->removeKey(u"A", keyTwoBefore);
        }
        bytes = written(fresh);
        // Fatal on purpose: bytes feeds the next round's fresh parse, so after a first difference
        // the later rounds would only repeat it.
        ASSERT_EQ(written(copy), bytes);
        auto model = std::make_unique<ProfileData>(std::move(copy).takeData());
        // The model dies at the end of this round, so whatever the copy still borrowed from it
        // would be read after its end in the next one.
        copy = ProfileDocument::copyOf(*model);
    }
    // X is never changed in any round, so its text has been carried through four copies and must
    // still decode to the letter that was read at the start.
    EXPECT_EQ(copy.value(u"A", u"X"), ProfileDocument::parse(bytes, codePage).value(u"A", u"X"));
    EXPECT_EQ(copy.numberedList(u"B"), QStringList(4, GetParam().letter));
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, CopyChain, ::testing::ValuesIn(kEncodingCases), casetable::byName);

namespace {

class ReadsBackUnchanged : public ::testing::TestWithParam<QString>
{
};

} // namespace

TEST_P(ReadsBackUnchanged, WrittenValueGivesTheSameTextToTheReader)
{
    // Starts empty, so the value goes through the writer's quoting and then the reader's
    // unquoting. The text "q" with its own quotes is written as K=""q"", and the reader takes off
    // just the outer pair.
    ProfileDocument document;
    ASSERT_TRUE(document.setValue("S", "K", GetParam()));
    EXPECT_EQ(document.value(u"S", u"K"), GetParam());
    EXPECT_EQ(ProfileData::parse(written(document), CodePage()).value(u"S", u"K"), GetParam());
}

// The last value has 254 characters, the longest the reader gives back. The table of refusals has
// the same text with 255, so the two rows hold the limit from both sides.
INSTANTIATE_TEST_SUITE_P(ProfileDocument, ReadsBackUnchanged,
                         ::testing::Values(QString(" lead"), QString("trail "), QString("\ttab\t"), QString("\"q\""),
                                           QString("'s'"), QString("\""), QString("\"\""), QString("' '"),
                                           QString("\"open"), QString("a=b"), QString(";x"), QString("[x]"),
                                           QString("#h"), QString(), QString(QChar(0x20AC)) + u"uro",
                                           QString(254, u'x')));

namespace {

struct RefusalCase : casetable::Row
{
    QString section;
    QString key;
    QString value;
};

// The NUL row gives its length of 3 explicitly, as a plain literal would end at the NUL and leave
// a harmless "a". The character 0x4E2D stands for text the default code page cannot hold; it is
// tried as a key and as a value.
const RefusalCase kRefusals[] = {
    {"SectionWithBracket", "a]b", "K", "v"},
    {"SectionBeginningWithBracket", "[S", "K", "v"},
    {"SectionBeginningWithSemicolon", ";S", "K", "v"},
    {"SectionWithLeadingBlank", " S", "K", "v"},
    {"SectionWithTrailingTab", "S\t", "K", "v"},
    {"EmptySection", "", "K", "v"},
    {"SectionWithLineFeed", "S\nT", "K", "v"},
    {"KeyWithEquals", "S", "a=b", "v"},
    {"KeyBeginningWithBracket", "S", "[K]", "v"},
    {"KeyBeginningWithSemicolon", "S", ";K", "v"},
    {"KeyWithTrailingBlank", "S", "K ", "v"},
    {"EmptyKey", "S", "", "v"},
    {"ValueWithCrLf", "S", "K", "a\r\nb"},
    {"ValueWithCr", "S", "K", "a\rb"},
    {"ValueWithLf", "S", "K", "a\nb"},
    {"ValueWithNul", "S", "K", QString::fromLatin1("a\0b", 3)},
    {"ValueOutsideCodePage", "S", "K", QString(QChar(0x4E2D))},
    {"KeyOutsideCodePage", "S", QString(QChar(0x4E2D)), "v"},
    {"ValueLongerThanTheReaderGives", "S", "K", QString(255, u'x')},
};

class RefusedChange : public ::testing::TestWithParam<RefusalCase>
{
};

} // namespace

TEST_P(RefusedChange, SaysWhyAndLeavesDocumentAsItWas)
{
    const RefusalCase& c = GetParam();
    // Already in normal form. Were it not, serialising would rewrite it and the comparison at the
    // end would fail although nothing had been changed.
    const QByteArray before = "[S]\r\nA=1\r\n";
    ProfileDocument document = ProfileDocument::parse(before, CodePage());
    const auto status = document.setValue(c.section, c.key, c.value);
    ASSERT_FALSE(status);
    EXPECT_TRUE(status.error().message.endsWith(u"Nothing was written.")) << status.error().message.toStdString();
    EXPECT_EQ(written(document), before);
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, RefusedChange, ::testing::ValuesIn(kRefusals), casetable::byName);

TEST(ProfileDocument, RefusedSecretValue_MessageNeverHoldsTheValue)
{
    ProfileDocument document;
    // The last character lies outside the code page, which is what gets the value refused. The
    // message may say where the trouble is but must not quote the text, since it can be a
    // password.
    const auto status = document.setValue("name", "adminp", QStringLiteral("secret") + QChar(0x4E2D));
    ASSERT_FALSE(status);
    EXPECT_FALSE(status.error().message.contains(u"secret"));
}

TEST(ProfileDocument, NumberedListShrunk_RemovesEntriesBeyondAndKeepsOthers)
{
    ProfileDocument document = ProfileDocument::parse("[S]\r\n1=a\r\n2=b\r\n3=c\r\nx=keep\r\n", CodePage());
    // Entries 1 and 2 are overwritten in place with b and c, and 3 is removed because the list now
    // ends at 2. The key x is no number and so is not part of the list.
    ASSERT_TRUE(document.setNumberedList("S", "", {"b", "c"}));
    EXPECT_EQ(written(document), "[S]\r\n1=b\r\n2=c\r\nx=keep\r\n");
}

TEST(ProfileDocument, NumberedListGrown_BringsNothingHiddenBehindAGapToLight)
{
    ProfileDocument document = ProfileDocument::parse("[S]\r\nToys1=a\r\nToys3=hidden\r\n", CodePage());
    ASSERT_EQ(document.numberedList(u"S", u"Toys"), QStringList {"a"});
    // Reading stops at the missing Toys2, so Toys3 is not part of the list. Writing Toys2=b closes
    // the gap, and "hidden" would become the third entry if the writer did not remove it in the
    // same step.
    ASSERT_TRUE(document.setNumberedList("S", "Toys", {"a", "b"}));
    EXPECT_EQ(document.numberedList(u"S", u"Toys"), (QStringList {"a", "b"}));
    EXPECT_EQ(written(document), "[S]\r\nToys1=a\r\nToys2=b\r\n");
}

TEST(ProfileDocument, NumberedListWithEmptyEntry_IsRefusedWhole)
{
    ProfileDocument document = ProfileDocument::parse("[S]\r\n1=a\r\n", CodePage());
    // An empty entry ends a list for the reader, so one in the middle would cut off what follows.
    // The check covers the whole list before anything is written: 1 is still a afterwards, not b.
    EXPECT_FALSE(document.setNumberedList("S", "", {"b", ""}));
    EXPECT_EQ(written(document), "[S]\r\n1=a\r\n");
}

TEST(ProfileDocument, ReadsAsTheReaderDoes)
{
    const QByteArray file = "[S]\r\nA=first\r\na=second\r\nQ=' q '\r\n[T]\r\n[s]\r\nB=later\r\n";
    const ProfileDocument document = ProfileDocument::parse(file, CodePage());
    const ProfileData data = ProfileData::parse(file, CodePage());
    // The pairs take in a key that comes twice, a quoted value, a key found only in the second
    // [s], a section without keys and a section that is missing. Document and reader must agree on
    // each, also where there is nothing to find.
    for (const auto& [section, key] : {std::pair {u"S", u"A"}, std::pair {u"s", u"Q"}, std::pair {u"S", u"B"},
                                       std::pair {u"T", u"A"}, std::pair {u"X", u"A"}})
        EXPECT_EQ(document.value(section, key), data.value(section, key));
}

TEST(ProfileDocument, Utf8FileWithMark_StaysUtf8)
{
    ProfileDocument document = ProfileDocument::parse("\xEF\xBB\xBF[S]\r\nK=\xC3\xA9t\xC3\xA9\r\n", CodePage());
    // The new letter has to be written as the two bytes C3 A9, like those already in the file. A
    // single byte of the code page would make the text invalid as UTF-8.
    ASSERT_TRUE(document.setValue("S", "L", QString(QChar(0xE9))));
    EXPECT_EQ(written(document), "\xEF\xBB\xBF[S]\r\nK=\xC3\xA9t\xC3\xA9\r\nL=\xC3\xA9\r\n");
}

TEST(ProfileDocument, AnsiFile_WrittenInTheCodePage)
{
    ProfileDocument document;
    ASSERT_TRUE(document.setValue("S", "K", QString(QChar(0x20AC))));
    EXPECT_EQ(written(document), "[S]\r\nK=\x80\r\n");
}

namespace {

class ReadTableRow : public ::testing::TestWithParam<profilereadcases::ReadCase>
{
};

} // namespace

// Every row of the reading table, read through the document, and again after an unrelated change
// both from the document itself (which the reader's cache takes after a write) and from its bytes.
TEST_P(ReadTableRow, DocumentReadsAsTheReader)
{
    const profilereadcases::ReadCase& c = GetParam();
    ProfileDocument document = ProfileDocument::parse(c.file, CodePage());
    EXPECT_EQ(document.value(c.section, c.key), c.expected);
    EXPECT_EQ(ProfileData::parse(c.file, CodePage()).value(c.section, c.key), c.expected);
    // This only works as an unrelated change while the table of reads has no row that looks up key
    // K in section Unrelated.
    ASSERT_TRUE(document.setValue("Unrelated", "K", "v"));
    EXPECT_EQ(document.value(c.section, c.key), c.expected);
    EXPECT_EQ(ProfileData::parse(written(document), CodePage()).value(c.section, c.key), c.expected);
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, ReadTableRow, ::testing::ValuesIn(profilereadcases::kCases),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

struct ListCase : casetable::Row
{
    QByteArray file;
    QString section;
    QString prefix;
    QStringList expected;
};

// In PrefixEndingInDigit the prefix is "Toys2", so Toys21 is entry 1 and Toys22 is entry 2. Toys2
// itself has no number left after the prefix, and Toys1 does not begin with it.
const ListCase kListCases[] = {
    {"EndsAtTheFirstGap", "[markets]\r\n1=Toys\r\n2=Books\r\n4=Late\r\n", "markets", "", {"Toys", "Books"}},
    {"EmptyValueEnds", "[S]\r\n1=a\r\n2=\r\n3=c\r\n", "S", "", {"a"}},
    {"BlankValueEnds", "[S]\r\n1=a\r\n2=  \t\r\n3=c\r\n", "S", "", {"a"}},
    {"EmptyQuotesEnd", "[S]\r\n1=\"a \"\r\n2=''\r\n3=c\r\n", "S", "", {"a "}},
    {"DuplicateKeyFirstWins", "[S]\r\n1=a\r\n1=b\r\n2=c\r\n", "S", "", {"a", "c"}},
    {"DuplicateSectionFirstWins", "[S]\r\n1=a\r\n[T]\r\n[s]\r\n2=b\r\n", "S", "", {"a"}},
    {"PrefixWithoutCase", "[S]\r\nTAX1=x\r\ntax2=y\r\nTax3=z\r\n", "s", "tax", {"x", "y", "z"}},
    {"PrefixEndingInDigit", "[S]\r\nToys2=c\r\nToys21=a\r\nToys22=b\r\nToys1=d\r\n", "S", "Toys2", {"a", "b"}},
    {"LeadingZeroIsAnotherKey", "[S]\r\n01=a\r\n1=b\r\n02=c\r\n", "S", "", {"b"}},
    {"CommentIsNoEntry", "[S]\r\n;1=a\r\n1=b\r\n", "S", "", {"b"}},
    {"OtherPrefixesIgnored", "[S]\r\ntax1=t\r\n1=a\r\nshipping1=s\r\n2=b\r\n", "S", "", {"a", "b"}},
    {"BlanksBetweenPrefixAndNumberKept", "[S]\r\nToys 1=a\r\nToys1=b\r\n", "S", "Toys ", {"a"}},
    {"BlanksBeforePrefixDropped", "[S]\r\ntax1=x\r\n", "S", "  tax", {"x"}},
    {"LongValueCut", "[S]\r\n1=" + QByteArray(300, 'x') + "\r\n", "S", "", {QString(254, u'x')}},
    {"KeysBeforeFirstHeader", "1=a\r\n2=b\r\n[S]\r\n1=c\r\n", "", "", {"a", "b"}},
    {"MissingSection", "[S]\r\n1=a\r\n", "T", "", {}},
    {"OutOfOrderInTheFile", "[S]\r\n3=c\r\n1=a\r\n2=b\r\n", "S", "", {"a", "b", "c"}},
};

class ListAgreement : public ::testing::TestWithParam<ListCase>
{
};

// The values that reading prefix + 1, prefix + 2 … one key at a time gives, up to the first empty one.
QStringList keyByKey(const ProfileData& data, const QString& section, const QString& prefix)
{
    QStringList values;
    // Needs no upper bound: a key that is absent reads as empty, so the loop ends at the first gap
    // at the latest.
    for (int n = 1;; ++n) {
        const QString value = data.value(section, QString(prefix + QString::number(n)));
        if (value.isEmpty())
            return values;
        values.append(value);
    }
}

} // namespace

TEST_P(ListAgreement, ListReadsAsKeysReadOneByOne)
{
    const ListCase& c = GetParam();
    const ProfileData data = ProfileData::parse(c.file, CodePage());
    const auto* section = data.section(c.section);
    // A section that is not in the file comes back as a null pointer, which counts as an empty
    // list here, as MissingSection expects.
    EXPECT_EQ(section ? section->numberedList(c.prefix) : QStringList(), c.expected);
    EXPECT_EQ(keyByKey(data, c.section, c.prefix), c.expected);
    const ProfileDocument document = ProfileDocument::parse(c.file, CodePage());
    EXPECT_EQ(document.numberedList(c.section, c.prefix), c.expected);
}

TEST_P(ListAgreement, RewrittenListReadsBackFromDocumentAndFile)
{
    const ListCase& c = GetParam();
    if (c.section.isEmpty())
        GTEST_SKIP() << "the section before the first header cannot be written";
    // Blanks before a prefix are dropped by every reader; the writer refuses keys that begin with one.
    QString stem = c.prefix;
    while (!stem.isEmpty() && (stem.front() == u' ' || stem.front() == u'\t'))
        stem.remove(0, 1);
    ProfileDocument document = ProfileDocument::parse(c.file, CodePage());
    QStringList grown = c.expected;
    // The added entry takes the first free number, which is where a gap may be. In
    // EndsAtTheFirstGap it becomes 3, and the old 4=Late must vanish, or the list would read on
    // into it.
    grown.append(QStringLiteral("added"));
    ASSERT_TRUE(document.setNumberedList(c.section, stem, grown));
    EXPECT_EQ(document.numberedList(c.section, c.prefix), grown);
    const ProfileData reread = ProfileData::parse(written(document), CodePage());
    // The section can be used without a null check because the list just written holds at least
    // "added", so even MissingSection has its [T] by now.
    EXPECT_EQ(reread.section(c.section)->numberedList(c.prefix), grown);
    EXPECT_EQ(keyByKey(reread, c.section, c.prefix), grown);
}

INSTANTIATE_TEST_SUITE_P(ProfileDocument, ListAgreement, ::testing::ValuesIn(kListCases), casetable::byName);

// Normalising drops blank lines; a line beginning with the bytes of a byte-order mark keeps the blank
// line before it, so the file is never taken for UTF-8 afterwards and "Café" stays itself.
TEST(ProfileDocument, LineBeginningWithMarkBytes_NeverBecomesFirst)
{
    const QByteArray file
        = "\r\n\xEF\xBB\xBF; registry\r\n[markets]\r\n1=Toys\r\n[Toys]\r\n1=Widget:9.99:Caf\xE9::\r\n";
    ProfileDocument document = ProfileDocument::parse(file, CodePage());
    // Makes the serializeChanges further down a partial one, so the kept blank line is checked on
    // that path as well as in the whole text.
    ASSERT_TRUE(document.serializeChanges());
    ASSERT_TRUE(document.setValue("Toys", "tax1", "CA:0.05"));
    const QByteArray after = written(document);
    EXPECT_EQ(document.serializeChanges().value().bytes, after);
    EXPECT_TRUE(after.startsWith("\r\n\xEF\xBB\xBF; registry\r\n")) << after.toStdString();
    const ProfileDocument reread = ProfileDocument::parse(after, CodePage());
    EXPECT_EQ(reread.value(u"Toys", u"1"), QString::fromUtf8("Widget:9.99:Caf\u00e9::"));
    // Writing what was just read must change nothing. If a second pass dropped the blank line, the
    // file would begin with the mark and the lone byte E9 would no longer be read as é.
    EXPECT_EQ(written(reread), after);
}

// A value longer than a profile value can hold is refused before it is encoded or cut.
TEST(ProfileDocument, OverLongValue_IsRefusedInAMultiByteCodePage)
{
    ProfileDocument document = ProfileDocument::parse({}, CodePage(QStringLiteral("Shift_JIS")));
    const auto refused = document.setValue("S", "K", QString(65536, u'a'));
    ASSERT_FALSE(refused.has_value());
    EXPECT_TRUE(refused.error().message.contains(u"longer than")) << refused.error().message.toStdString();
    // The limit counts encoded bytes, not characters. This letter takes two bytes in Shift_JIS, so
    // 127 of them make 254 and fit, while 128 make 256 and are refused.
    EXPECT_TRUE(document.setValue("S", "K", QString(127, QChar(0x65E5))).has_value());
    EXPECT_FALSE(document.setValue("S", "K", QString(128, QChar(0x65E5))).has_value());
}
