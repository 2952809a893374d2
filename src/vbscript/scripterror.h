#pragma once

#include <QString>
#include <expected>

namespace kiv::vbscript {

// The language's run-time and compile-time error numbers (the low word of the HRESULT 0x800Axxxx), each
// named after its description.
namespace errors {
// run time
inline constexpr int InvalidCall = 5;
inline constexpr int Overflow = 6;
inline constexpr int OutOfMemory = 7;
inline constexpr int SubscriptOutOfRange = 9;
inline constexpr int ArrayFixedOrLocked = 10;
inline constexpr int DivisionByZero = 11;
inline constexpr int TypeMismatch = 13;
inline constexpr int OutOfStringSpace = 14;
inline constexpr int OutOfStackSpace = 28;
inline constexpr int SubOrFunctionNotDefined = 35;
inline constexpr int BadFileNameOrNumber = 52;
inline constexpr int FileNotFound = 53;
inline constexpr int BadFileMode = 54;
inline constexpr int FileAlreadyExists = 58;
inline constexpr int InputPastEndOfFile = 62;
inline constexpr int DeviceUnavailable = 68;
inline constexpr int PermissionDenied = 70;
inline constexpr int PathFileAccessError = 75;
inline constexpr int PathNotFound = 76;
inline constexpr int ObjectVariableNotSet = 91;
inline constexpr int ForLoopNotInitialized = 92;
inline constexpr int InvalidUseOfNull = 94;
inline constexpr int ObjectRequired = 424;
inline constexpr int CannotCreateObject = 429;
inline constexpr int ObjectDoesNotSupport = 438;
inline constexpr int WrongArguments = 450;
inline constexpr int ObjectNotACollection = 451;
inline constexpr int KeyAlreadyAssociated = 457;
inline constexpr int VariableUndefined = 500;
inline constexpr int IllegalAssignment = 501;
inline constexpr int ClassNotDefined = 506;
inline constexpr int RegExpSyntax = 5017;
inline constexpr int ElementNotFound = 32811; // a Dictionary's missing key
// compile time
inline constexpr int SyntaxError = 1002;
inline constexpr int ExpectedColon = 1003;
inline constexpr int ExpectedOpenParen = 1005;
inline constexpr int ExpectedCloseParen = 1006;
inline constexpr int ExpectedIdentifier = 1010;
inline constexpr int ExpectedEquals = 1011;
inline constexpr int ExpectedIf = 1012;
inline constexpr int ExpectedTo = 1013;
inline constexpr int ExpectedEnd = 1014;
inline constexpr int ExpectedFunction = 1015;
inline constexpr int ExpectedSub = 1016;
inline constexpr int ExpectedThen = 1017;
inline constexpr int ExpectedWend = 1018;
inline constexpr int ExpectedLoop = 1019;
inline constexpr int ExpectedNext = 1020;
inline constexpr int ExpectedCase = 1021;
inline constexpr int ExpectedSelect = 1022;
inline constexpr int ExpectedExpression = 1023;
inline constexpr int ExpectedStatement = 1024;
inline constexpr int ExpectedEndOfStatement = 1025;
inline constexpr int ExpectedIntegerConstant = 1026;
inline constexpr int ExpectedWhileUntilOrEnd = 1027;
inline constexpr int InvalidNumber = 1031;
inline constexpr int InvalidCharacter = 1032;
inline constexpr int UnterminatedString = 1033;
inline constexpr int InvalidExit = 1039;
inline constexpr int InvalidForControl = 1040;
inline constexpr int NameRedefined = 1041;
inline constexpr int ParenthesesCallingSub = 1044;
inline constexpr int ExpectedLiteralConstant = 1045;
inline constexpr int ExpectedIn = 1046;
// this engine's own
inline constexpr int NotSupported = 32811; // a construct it does not run
inline constexpr int StepBudgetExceeded = 32812; // the page ran out of its steps
inline constexpr int Cancelled = 32813; // the host stopped the page (time-out)
} // namespace errors

// The language's own description of an error number ("Type mismatch"); empty for an unknown one.
QString standardDescription(int number);

// A script error: the language's number and description and where it happened in the page it came from.
// A host call that fails returns one without a position; the engine fills in where the call stood.
struct ScriptError
{
    int number = 0;
    QString description;
    QString file;
    int line = 0; // 1-based; 0 when not known
    int column = 0; // 1-based; 0 when not known
    bool compile = false; // found while compiling ("compilation error") rather than while running
    // What Err.Raise was given beyond the number and description; an empty source means the language's own.
    QString source;
    QString helpFile;
    qint32 helpContext = 0;
    bool endOfPage = false; // not an error: the host ended the page (Response.End, Response.Redirect)
    qsizetype offset = -1; // where in the compiled source; the engine turns it into file, line and column

    // An error with the standard description of its number, or the given one.
    static ScriptError make(int number, QString description = {});
    // What a host returns to stop the page at once as a normal end; On Error Resume Next does not catch it.
    static ScriptError endPage();

    bool hasPosition() const { return line > 0; }
    // "Microsoft VBScript runtime error", or the source Err.Raise named.
    QString sourceName() const;
    // "page.asp, line 3, column 5: Microsoft VBScript runtime error 800a000d: Type mismatch"
    QString message() const;
};

template<typename T> using Result = std::expected<T, ScriptError>;
using Status = std::expected<void, ScriptError>;

inline std::unexpected<ScriptError> raise(int number, QString description = {})
{
    return std::unexpected<ScriptError>(ScriptError::make(number, std::move(description)));
}

// Passes a failed result's error up to a caller of any result type: `if (!v) return propagate(v);`. With an
// offset, the error is placed there unless it already has a place of its own.
template<typename T>
std::unexpected<ScriptError> propagate(std::expected<T, ScriptError>& failed, qsizetype offset = -1)
{
    ScriptError& error = failed.error();
    if (error.offset < 0)
        error.offset = offset;
    return std::unexpected<ScriptError>(std::move(error));
}

} // namespace kiv::vbscript
