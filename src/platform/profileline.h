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
ProfileLine classifyProfileLine(QStringView line);

// Calls visit(const ProfileLine&) for each line; CR LF, LF and CR each end a line.
template<typename Visitor> void forEachProfileLine(QStringView text, Visitor&& visit)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        visit(classifyProfileLine(text.sliced(start, end - start)));
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

// ASCII letters folded to lower case; other characters stay, as the profile functions compare them.
QString foldProfileName(QStringView name);
bool sameProfileName(QStringView a, QStringView b);

} // namespace kiv::platform
