#include "builtins.h"

#include "builtinlibrary.h"
#include "dictionary.h"
#include "engine.h"
#include "regexp.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

const Builtin* findBuiltin(const QString& lowerName)
{
    // each family keeps its own table; the compiler finds a function through all of them at once
    static const QHash<QString, const Builtin*> byName = [] {
        QHash<QString, const Builtin*> map;
        for (const auto family : {builtins::strings, builtins::conversions, builtins::maths, builtins::datesAndTimes,
                                  builtins::arrays, builtins::objects, builtins::scripting, builtins::byteStrings})
            for (const Builtin& builtin : family())
                map.insert(QString::fromLatin1(builtin.name), &builtin);
        return map;
    }();
    return byName.value(lowerName);
}

std::shared_ptr<Object> newBuiltinObject(const QString& lowerName)
{
    if (lowerName == u"regexp"_s)
        return std::make_shared<RegExpObject>();
    return nullptr;
}

std::shared_ptr<Object> createLanguageObject(const QString& progId)
{
    static const QString prefix = u"vbscript."_s;
    if (progId.startsWith(prefix, Qt::CaseInsensitive))
        return newBuiltinObject(progId.mid(prefix.size()).toLower());
    // the scripting run-time that comes with the language, which pages reach by ProgID only
    if (progId.compare(u"Scripting.Dictionary"_s, Qt::CaseInsensitive) == 0)
        return std::make_shared<DictionaryObject>();
    return nullptr;
}

std::optional<Value> findConstant(const QString& lowerName)
{
    // small numbers are Integers, colours and the larger flags Longs, as VarType answers them
    static const QHash<QString, Value> constants = [] {
        QHash<QString, Value> map;
        auto integers = [&map](std::initializer_list<std::pair<const char*, int>> rows) {
            for (const auto& [name, value] : rows)
                map.insert(QString::fromLatin1(name), Value::integer(static_cast<qint16>(value)));
        };
        auto longs = [&map](std::initializer_list<std::pair<const char*, qint64>> rows) {
            for (const auto& [name, value] : rows)
                map.insert(QString::fromLatin1(name), Value(static_cast<int>(value)));
        };
        auto texts = [&map](std::initializer_list<std::pair<const char*, QString>> rows) {
            for (const auto& [name, value] : rows)
                map.insert(QString::fromLatin1(name), Value(value));
        };
        texts({{"vbcrlf", u"\r\n"_s},
               {"vbnewline", u"\r\n"_s},
               {"vbcr", u"\r"_s},
               {"vblf", u"\n"_s},
               {"vbtab", u"\t"_s},
               {"vbformfeed", u"\f"_s},
               {"vbverticaltab", u"\v"_s},
               {"vbnullstring", QString()},
               {"vbnullchar", QString(QChar(0))}});
        // comparison, tristate, VarType
        integers({{"vbbinarycompare", 0}, {"vbtextcompare", 1}, {"vbusedefault", -2}, {"vbtrue", -1},
                  {"vbfalse", 0},         {"vbempty", 0},       {"vbnull", 1},        {"vbinteger", 2},
                  {"vblong", 3},          {"vbsingle", 4},      {"vbdouble", 5},      {"vbcurrency", 6},
                  {"vbdate", 7},          {"vbstring", 8},      {"vbobject", 9},      {"vberror", 10},
                  {"vbboolean", 11},      {"vbvariant", 12},    {"vbdataobject", 13}, {"vbdecimal", 14},
                  {"vbbyte", 17},         {"vbarray", 8192}});
        // dates: formats, days of the week, the first week of a year
        integers({{"vbgeneraldate", 0},
                  {"vblongdate", 1},
                  {"vbshortdate", 2},
                  {"vblongtime", 3},
                  {"vbshorttime", 4},
                  {"vbsunday", 1},
                  {"vbmonday", 2},
                  {"vbtuesday", 3},
                  {"vbwednesday", 4},
                  {"vbthursday", 5},
                  {"vbfriday", 6},
                  {"vbsaturday", 7},

                  {"vbfirstjan1", 1},
                  {"vbusesystemdayofweek", 0},
                  {"vbfirstfourdays", 2},
                  {"vbfirstfullweek", 3}});
        // MsgBox: buttons, icons, default button, modality, and the button chosen
        integers({{"vbokonly", 0},
                  {"vbokcancel", 1},
                  {"vbabortretryignore", 2},
                  {"vbyesnocancel", 3},
                  {"vbyesno", 4},
                  {"vbretrycancel", 5},
                  {"vbcritical", 16},
                  {"vbquestion", 32},
                  {"vbexclamation", 48},
                  {"vbinformation", 64},
                  {"vbdefaultbutton1", 0},
                  {"vbdefaultbutton2", 256},
                  {"vbdefaultbutton3", 512},
                  {"vbdefaultbutton4", 768},
                  {"vbapplicationmodal", 0},
                  {"vbsystemmodal", 4096},

                  {"vbok", 1},
                  {"vbcancel", 2},
                  {"vbabort", 3},
                  {"vbretry", 4},
                  {"vbignore", 5},
                  {"vbyes", 6},
                  {"vbno", 7}});
        // colours, as RGB makes them (red in the low byte)
        longs({{"vbblack", 0x000000},
               {"vbred", 0x0000FF},
               {"vbgreen", 0x00FF00},
               {"vbyellow", 0x00FFFF},
               {"vbblue", 0xFF0000},
               {"vbmagenta", 0xFF00FF},
               {"vbcyan", 0xFFFF00},
               {"vbwhite", 0xFFFFFF},
               {"vbobjecterror", static_cast<qint32>(0x80040000)}});
        return map;
    }();
    auto it = constants.find(lowerName);
    if (it == constants.end())
        return std::nullopt;
    return *it;
}

} // namespace kiv::vbscript
