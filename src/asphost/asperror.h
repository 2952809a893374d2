#pragma once

#include "vbscript/scripterror.h"

#include <QString>

// The errors of the ASP objects and of the page format themselves ("ASP 0156"), as against the script's own.
namespace kiv::asp {

// Numbered above the language's own numbers, so that a report can name one as the server's error rather
// than the script's: ASP 0156 is kAspErrorBase + 156.
inline constexpr int kAspErrorBase = 0x10000;

namespace errors {
inline constexpr int UnexpectedError = kAspErrorBase + 101;
inline constexpr int ScriptTimedOut = kAspErrorBase + 113;
inline constexpr int MissingCloseOfScriptDelimiter = kAspErrorBase + 116;
inline constexpr int IncludeFileNotFound = kAspErrorBase + 126;
inline constexpr int UnknownScriptingLanguage = kAspErrorBase + 129;
inline constexpr int DisallowedParentPath = kAspErrorBase + 131;
inline constexpr int CyclicInclude = kAspErrorBase + 135;
inline constexpr int PageCommandOutOfOrder = kAspErrorBase + 140;
inline constexpr int HeaderError = kAspErrorBase + 156;
inline constexpr int BufferingOn = kAspErrorBase + 157;
inline constexpr int BufferingOff = kAspErrorBase + 159;
inline constexpr int SessionStateDisabled = kAspErrorBase + 168;
inline constexpr int DisallowedPathCharacters = kAspErrorBase + 175;
inline constexpr int MissingDefaultProperty = kAspErrorBase + 185;
inline constexpr int InvalidCodePage = kAspErrorBase + 203;
inline constexpr int InvalidAtCommandDirective = kAspErrorBase + 221;
inline constexpr int ServerExecuteFailed = kAspErrorBase + 228;
inline constexpr int ResponseBufferLimitExceeded = kAspErrorBase + 251;
} // namespace errors

// An error of the ASP objects, by one of the numbers above.
inline std::unexpected<vbscript::ScriptError> aspError(int number, QString description)
{
    return vbscript::raise(number, std::move(description));
}

} // namespace kiv::asp
