#pragma once

#include <QStringView>

namespace kiv::platform {

// One line of a profile file as the Windows profile functions see it. The reader and the store
// component's writer both classify lines here, so they can never disagree on what a line is.
struct ProfileLine
{
    enum class Kind
    {
        Blank, // nothing but spaces and tabs
        Section, // "[" name "]", anything after the first "]" ignored
        Key, // name "=" value
        Comment, // begins with ";"
        Other, // no "=", or a "[" without "]"
    };

    Kind kind = Kind::Blank;
    QStringView name; // section or key name, trimmed of spaces and tabs
    QStringView value; // key value, trimmed, quotes still on
    QStringView text; // the line as it stands, without its line end and anything from a NUL on
};

QStringView trimBlanks(QStringView text);
// A value in matching double or single quotes loses them.
QStringView unquoteValue(QStringView value);
// What a line is, given where its first NUL and its first "=" are (-1: none).
ProfileLine classifyProfileLine(QStringView line, qsizetype nul, qsizetype equals);

// The position of the next CR, LF, "=" or NUL at or after from, or size when there is none.
qsizetype nextLineSpecial(const char16_t* data, qsizetype from, qsizetype size);

// Calls visit(const ProfileLine&) for each line; CR LF, LF and CR each end a line. The line's end,
// its first NUL and its first "=" are found in one pass over its characters.
template<typename Visitor> void forEachProfileLine(QStringView text, Visitor&& visit)
{
    const char16_t* data = text.utf16();
    const qsizetype size = text.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        qsizetype nul = -1;
        qsizetype equals = -1;
        for (;; ++end) {
            end = nextLineSpecial(data, end, size);
            if (end == size || data[end] == u'\r' || data[end] == u'\n')
                break;
            if (data[end] == u'=') {
                if (equals < 0)
                    equals = end - start;
            } else if (nul < 0) {
                nul = end - start;
            }
        }
        visit(classifyProfileLine(text.sliced(start, end - start), nul, equals));
        if (end < size && data[end] == u'\r' && end + 1 < size && data[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

// Names compared as the profile functions compare them: ASCII letters without case, others as they are.
bool sameProfileName(QStringView a, QStringView b);
// The name with its ASCII letters in lower case: two names are the same profile name when their keys are equal.
QString profileNameKey(QStringView name);

} // namespace kiv::platform
