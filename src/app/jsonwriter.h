#pragma once

#include "textbuffer.h"

#include <QList>
#include <span>

namespace kiv::app {

// One JSON document, written to the output as a command reads its data (the rest when it is
// destroyed), in the layout of QJsonDocument's indented
// form: four spaces a level, one member or element a line, and the members of an object in ascending
// order of their keys, as a QJsonObject keeps them. A long list is thus printed exactly as the
// commands that build a QJsonObject print theirs, without a QJsonValue made and copied for every
// field of every record.
class JsonWriter final
{
public:
    explicit JsonWriter(QTextStream& out)
        : m_text(out)
    {
    }

    // The document's own object or array takes no key; one inside an object takes its key, which
    // comes after the keys of the members before it.
    void beginObject(QStringView key = {});
    void beginArray(QStringView key = {});
    // Ends the innermost object or array; the document ends with a line end.
    void end();

    // A string member of the current object.
    void member(QStringView key, QStringView value);
    // A string element of the current array.
    void element(QStringView value);
    // An object of string members as an element of the current array: keys[i] names values[i], in any
    // order.
    void element(std::span<const QStringView> keys, std::span<const QStringView> values);

private:
    struct Level
    {
        bool isObject = false;
        bool isEmpty = true;
        // Keys are names the program spells, so a view outlives the object's writing.
        QStringView lastKey;
    };

    // Starts a member (with its key) or an element of the current level, with room for valueRoom
    // bytes after it; answers where the value goes.
    char* beginValue(QStringView key, qsizetype valueRoom);
    void begin(QStringView key, bool isObject);

    TextBuffer m_text;
    QList<Level> m_levels;
};

} // namespace kiv::app
