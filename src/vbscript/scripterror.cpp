#include "scripterror.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

QString standardDescription(int number)
{
    static const std::pair<int, QString> descriptions[] = {
        {errors::InvalidCall, u"Invalid procedure call or argument"_s},
        {errors::Overflow, u"Overflow"_s},
        {errors::OutOfMemory, u"Out of memory"_s},
        {errors::SubscriptOutOfRange, u"Subscript out of range"_s},
        {errors::ArrayFixedOrLocked, u"This array is fixed or temporarily locked"_s},
        {errors::DivisionByZero, u"Division by zero"_s},
        {errors::TypeMismatch, u"Type mismatch"_s},
        {errors::OutOfStringSpace, u"Out of string space"_s},
        {errors::OutOfStackSpace, u"Out of stack space"_s},
        {errors::SubOrFunctionNotDefined, u"Sub or Function not defined"_s},
        {errors::BadFileNameOrNumber, u"Bad file name or number"_s},
        {errors::FileNotFound, u"File not found"_s},
        {errors::BadFileMode, u"Bad file mode"_s},
        {errors::FileAlreadyExists, u"File already exists"_s},
        {errors::InputPastEndOfFile, u"Input past end of file"_s},
        {errors::DeviceUnavailable, u"Device unavailable"_s},
        {errors::PermissionDenied, u"Permission denied"_s},
        {errors::PathFileAccessError, u"Path/File access error"_s},
        {errors::PathNotFound, u"Path not found"_s},
        {errors::InvalidUseOfNull, u"Invalid use of Null"_s},
        {errors::ObjectVariableNotSet, u"Object variable not set"_s},
        {errors::ForLoopNotInitialized, u"For loop not initialized"_s},
        {errors::ObjectRequired, u"Object required"_s},
        {errors::CannotCreateObject, u"ActiveX component can't create object"_s},
        {errors::ObjectDoesNotSupport, u"Object doesn't support this property or method"_s},
        {errors::WrongArguments, u"Wrong number of arguments or invalid property assignment"_s},
        {errors::ObjectNotACollection, u"Object not a collection"_s},
        {errors::KeyAlreadyAssociated, u"This key is already associated with an element of this collection"_s},
        {errors::VariableUndefined, u"Variable is undefined"_s},
        {errors::IllegalAssignment, u"Illegal assignment"_s},
        {errors::ClassNotDefined, u"Class not defined"_s},
        {errors::RegExpSyntax, u"Syntax error in regular expression"_s},
        {errors::ElementNotFound, u"Element not found"_s},
        {errors::SyntaxError, u"Syntax error"_s},
        {errors::ExpectedColon, u"Expected ':'"_s},
        {errors::ExpectedOpenParen, u"Expected '('"_s},
        {errors::ExpectedCloseParen, u"Expected ')'"_s},
        {errors::ExpectedIdentifier, u"Expected identifier"_s},
        {errors::ExpectedEquals, u"Expected '='"_s},
        {errors::ExpectedIf, u"Expected 'If'"_s},
        {errors::ExpectedTo, u"Expected 'To'"_s},
        {errors::ExpectedEnd, u"Expected 'End'"_s},
        {errors::ExpectedFunction, u"Expected 'Function'"_s},
        {errors::ExpectedSub, u"Expected 'Sub'"_s},
        {errors::ExpectedThen, u"Expected 'Then'"_s},
        {errors::ExpectedWend, u"Expected 'Wend'"_s},
        {errors::ExpectedLoop, u"Expected 'Loop'"_s},
        {errors::ExpectedNext, u"Expected 'Next'"_s},
        {errors::ExpectedCase, u"Expected 'Case'"_s},
        {errors::ExpectedSelect, u"Expected 'Select'"_s},
        {errors::ExpectedExpression, u"Expected expression"_s},
        {errors::ExpectedStatement, u"Expected statement"_s},
        {errors::ExpectedEndOfStatement, u"Expected end of statement"_s},
        {errors::ExpectedIntegerConstant, u"Expected integer constant"_s},
        {errors::ExpectedWhileUntilOrEnd, u"Expected 'While', 'Until' or end of statement"_s},
        {errors::InvalidNumber, u"Invalid number"_s},
        {errors::InvalidCharacter, u"Invalid character"_s},
        {errors::UnterminatedString, u"Unterminated string constant"_s},
        {errors::InvalidExit, u"Invalid 'exit' statement"_s},
        {errors::InvalidForControl, u"Invalid 'for' loop control variable"_s},
        {errors::ParenthesesCallingSub, u"Cannot use parentheses when calling a Sub"_s},
        {errors::ExpectedLiteralConstant, u"Expected literal constant"_s},
        {errors::ExpectedIn, u"Expected 'In'"_s},
        {errors::NameRedefined, u"Name redefined"_s},
        {errors::StepBudgetExceeded, u"The script ran longer than its step budget allows"_s},
        {errors::Cancelled, u"The script was stopped: its time ran out"_s},
    };
    for (const auto& [known, text] : descriptions)
        if (known == number)
            return text;
    return {};
}

ScriptError ScriptError::make(int number, QString description)
{
    ScriptError error;
    error.number = number;
    error.description = description.isEmpty() ? standardDescription(number) : std::move(description);
    if (error.description.isEmpty())
        error.description = u"Unknown runtime error"_s;
    return error;
}

ScriptError ScriptError::endPage()
{
    ScriptError error;
    error.endOfPage = true;
    return error;
}

QString ScriptError::sourceName() const
{
    if (!source.isEmpty())
        return source;
    return compile ? u"Microsoft VBScript compilation error"_s : u"Microsoft VBScript runtime error"_s;
}

QString ScriptError::message() const
{
    // a language error is 800Axxxx; a raised HRESULT (vbObjectError + n) keeps its own facility
    const auto code = number < 0 ? static_cast<quint32>(number) : 0x800A0000u | static_cast<quint32>(number & 0xFFFF);
    QString where = file;
    if (line > 0)
        where += u", line "_s + QString::number(line) + u", column "_s + QString::number(column);
    if (!where.isEmpty())
        where += u": "_s;
    return where + sourceName() + u" '"_s + QString::number(code, 16) + u"': "_s + description;
}

} // namespace kiv::vbscript
