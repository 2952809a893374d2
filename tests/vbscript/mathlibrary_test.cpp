// The number functions: the trigonometric and exponential ones, RGB, Hex and Oct of negative numbers, Round's
// subtype, Windows' random sequence, and a Single compared with a Double.
#include "librarycase.h"

namespace {

using testhost::LibraryCase;
using testhost::LibraryTest;

const LibraryCase mathCases[] = {
    {"SinOfZero", "Sin(0)", "Double|0"},
    {"CosOfZero", "Cos(0)", "Double|1"},
    {"TanOfQuarterTurn", "Round(Tan(Atn(1)), 10)", "Double|1"},
    {"AtnGivesPi", "4 * Atn(1)", "Double|3.14159265358979"},
    {"ExpOfOne", "Exp(1)", "Double|2.71828182845905"},
    {"LogUndoesExp", "Log(Exp(3))", "Double|3"},
    {"LogOfZeroIsInvalid", "Log(0)", "error 5"},
    {"ExpTooLargeOverflows", "Exp(710)", "error 6"},
    {"SqrOfNegativeIsInvalid", "Sqr(-1)", "error 5"},
    {"SinOfNullIsInvalidUseOfNull", "Sin(Null)", "error 94"},
    {"SgnOfNullIsInvalidUseOfNull", "Sgn(Null)", "error 94"},
    {"SgnIsAnInteger", "Sgn(-2.5)", "Integer|-1"},
    {"RgbPutsRedLow", "RGB(255, 30, 30)", "Long|1974015"},
    {"RgbTakesAbove255As255", "RGB(0, 0, 300)", "Long|16711680"},
    {"RgbRefusesNegative", "RGB(-1, 0, 0)", "error 5"},
    {"HexOfNegativeInteger", "Hex(CInt(-32768))", "String|8000"},
    {"HexOfMinus32768IsALong", "Hex(-32768)", "String|FFFF8000"},
    {"OctOfMinus32768IsALong", "Oct(-32768)", "String|37777700000"},
    {"OctOfLowestInteger", "Oct(CInt(-32768))", "String|100000"},
    {"OctOfNegativeIntegerVariable", "Oct(i)", "String|177770", "i = CInt(-8)"},
    {"HexOfMinusOneInteger", "Hex(-1)", "String|FFFF"},
    {"HexOfNegativeLong", "Hex(CLng(-1))", "String|FFFFFFFF"},
    {"HexOfTrueIsSixteenBits", "Hex(True)", "String|FFFF"},
    {"OctOfNegativeInteger", "Oct(-1)", "String|177777"},
    {"OctOfNegativeLong", "Oct(CLng(-8))", "String|37777777770"},
    {"RoundOfTrueIsAnInteger", "Round(True)", "Integer|-1"},
    {"RoundOfEmptyIsAnInteger", "Round(Empty)", "Integer|0"},
    {"RoundHalfToEven", "Round(2.5)", "Double|2"},
    {"FirstRndZeroIsTheStartingSeed", "Rnd(0)", "Single|0.01953125"},
    {"FirstRndIsWindowsFirst", "Rnd", "Single|0.7055475"},
    {"RndZeroRepeatsTheLast", "Rnd(0)", "Single|0.7055475", "x = Rnd"},
    {"RndOfMinusOneRestarts", "Rnd(-1)", "Single|0.224007", "x = Rnd : x = Rnd"},
    {"RandomizeAfterRndMinusOneRepeats", "(a = b) And (a <> c)", "Boolean|True",
     "x = Rnd(-1) : Randomize 42 : a = Rnd : x = Rnd(-1) : Randomize 42 : b = Rnd : x = Rnd(-1) : c = Rnd"},
    {"SingleEqualsDoubleAtItsPrecision", "CSng(0.001 * 0.001) = 0.000001", "Boolean|True"},
    {"SingleTenthEqualsDoubleTenth", "CSng(0.1) = 0.1", "Boolean|True"},
    {"SingleAgainstIntegerIsExact", "CSng(0.5) < 1", "Boolean|True"},
    {"DoublesStillCompareExactly", "0.1 + 0.2 = 0.3", "Boolean|False"},
};

INSTANTIATE_TEST_SUITE_P(Numbers, LibraryTest, ::testing::ValuesIn(mathCases), testhost::rowName);

} // namespace
