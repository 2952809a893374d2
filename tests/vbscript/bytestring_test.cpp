// Strings of bytes: ChrB makes a one-byte string, two of them joined read as one character, and the B
// functions count, cut and search by bytes, a string's bytes being its UTF-16 units low byte first.
#include "librarycase.h"

namespace {

using testhost::LibraryCase;
using testhost::LibraryTest;

#define LOOP(n) "s = \"\" : For i = 65 To " #n " : s = s & ChrB(i) : Next"

const LibraryCase byteCases[] = {
    {"ChrBIsOneByte", "LenB(ChrB(65))", "Long|1"},
    {"ACharacterIsTwoBytes", "LenB(\"A\")", "Long|2"},
    {"OneByteIsNoWholeCharacter", "Len(ChrB(65))", "Long|0"},
    {"TwoChrBReadAsOneCharacter", "ChrB(65) & ChrB(66)", "String|\u4241"},
    {"TwoChrBAreOneCharacterLong", "Len(ChrB(65) & ChrB(66)) & LenB(ChrB(65) & ChrB(66))", "String|12"},
    {"ThreeChrBAreThreeBytes", "LenB(ChrB(65) & ChrB(66) & ChrB(67))", "Long|3"},
    {"ChrBAbove255IsInvalid", "ChrB(256)", "error 5"},
    {"ChrBOfNegativeIsInvalid", "ChrB(-1)", "error 5"},
    {"AscBOfChrB", "AscB(ChrB(200))", "Integer|200"},
    {"AscBOfEmptyIsInvalid", "AscB(\"\")", "error 5"},
    {"AscBOfNullIsInvalidUseOfNull", "AscB(Null)", "error 94"},
    {"SecondByteOfACharacterIsItsHighByte", "AscB(MidB(ChrW(&h4241), 2, 1))", "Integer|66"},
    {"TheHighByteOfALatinLetterIsZero", "AscB(MidB(\"A\", 2))", "Integer|0"},
    {"LeftBOfAnOddCountKeepsTheHalf", "LenB(LeftB(\"abc\", 3))", "Long|3"},
    {"LeftBOfMoreThanThereIsTakesAll", "LeftB(\"ab\", 10)", "String|ab"},
    {"LeftBOfNegativeIsInvalid", "LeftB(\"ab\", -1)", "error 5"},
    {"RightBOfOneByteIsTheLastHighByte", "AscB(RightB(\"ab\", 1))", "Integer|0"},
    {"MidBFromZeroIsInvalid", "MidB(\"ab\", 0)", "error 5"},
    {"MidBBeyondTheEndIsEmpty", "MidB(\"ab\", 9)", "String|"},
    {"MidBOfNullIsNull", "MidB(Null, 1)", "Null|"},
    {"InStrBIsABytePosition", "InStrB(\"abc\", \"b\")", "Long|3"},
    {"InStrBFindsAByte", "InStrB(\"abc\", ChrB(99))", "Long|5"},
    {"InStrBFromAStart", "InStrB(4, \"abab\", \"a\")", "Long|5"},
    {"InStrBWithoutAMatch", "InStrB(\"abc\", \"z\")", "Long|0"},
    {"InStrBOfNullIsNull", "InStrB(Null, \"a\")", "Null|"},
    {"InStrBOfNothingToFindIsTheStart", "InStrB(3, \"abc\", \"\")", "Long|3"},
    {"BytesJoinedInALoop", "s", "String|\u4241\u4443", LOOP(68)},
    {"OddBytesJoinedInALoop", "LenB(s) & \"|\" & AscB(RightB(s, 1))", "String|3|67", LOOP(67)},
    {"TextAfterAnOddByteShiftsByOne", "LenB(s) & \"|\" & AscB(MidB(s, 2, 1))", "String|3|66",
     "s = ChrB(65) : s = s & \"B\""},
    {"ANumberAfterAnOddByte", "LenB(ChrB(65) & 1) & \"|\" & AscB(MidB(ChrB(65) & 1, 2))", "String|3|49"},
    {"AByteStringIsAString", "TypeName(ChrB(65)) & VarType(ChrB(65))", "String|String8"},
};

INSTANTIATE_TEST_SUITE_P(ByteStrings, LibraryTest, ::testing::ValuesIn(byteCases), testhost::rowName);

#undef LOOP

} // namespace
