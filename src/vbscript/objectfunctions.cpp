// The functions about objects and the engine: CreateObject (through the host's hook) and GetObject, the
// desktop's MsgBox and InputBox, ScriptEngine and its version, GetLocale and SetLocale.
#include "builtinlibrary.h"
#include "engine.h"
#include "interpreter.h"

using namespace Qt::StringLiterals;

namespace kiv::vbscript::builtins {

namespace {

Result<Value> fCreateObject(Frame& f, Args a)
{
    auto progId = text(a, 0);
    if (!progId)
        return propagate(progId);
    if (auto own = createLanguageObject(*progId))
        return Value(std::move(own));
    if (!f.run.context.createObject)
        return raise(errors::CannotCreateObject);
    auto object = f.run.context.createObject(*progId);
    if (!object)
        return propagate(object);
    return Value(std::move(*object));
}

// GetObject reaches objects of the machine's own, which a page may not.
Result<Value> fGetObject(Frame&, Args)
{
    return raise(errors::CannotCreateObject);
}
// MsgBox, InputBox and LoadPicture belong to a desktop; a page runs on a server with no one to show them to.
Result<Value> fDesktopOnly(Frame&, Args)
{
    return raise(errors::PermissionDenied);
}

Result<Value> fScriptEngine(Frame&, Args)
{
    return Value(u"VBScript"_s);
}
template<int Version> Result<Value> fEngineVersion(Frame&, Args)
{
    return Value(Version);
}

// The locales SetLocale knows, by LCID and by name.
struct Locale
{
    qint32 lcid;
    const char16_t* name;
};
constexpr Locale locales[] = {
    {1033, u"en-us"}, {2057, u"en-gb"}, {3081, u"en-au"}, {4105, u"en-ca"}, {1031, u"de-de"}, {2055, u"de-ch"},
    {3079, u"de-at"}, {1036, u"fr-fr"}, {3084, u"fr-ca"}, {2060, u"fr-be"}, {1040, u"it-it"}, {3082, u"es-es"},
    {2058, u"es-mx"}, {1043, u"nl-nl"}, {2067, u"nl-be"}, {1046, u"pt-br"}, {2070, u"pt-pt"}, {1053, u"sv-se"},
    {1030, u"da-dk"}, {1044, u"nb-no"}, {1035, u"fi-fi"}, {1045, u"pl-pl"}, {1029, u"cs-cz"}, {1038, u"hu-hu"},
    {1049, u"ru-ru"}, {1055, u"tr-tr"}, {1032, u"el-gr"}, {1041, u"ja-jp"}, {1042, u"ko-kr"}, {2052, u"zh-cn"},
    {1028, u"zh-tw"}, {1037, u"he-il"}, {1025, u"ar-sa"},
};

Result<Value> fGetLocale(Frame& f, Args)
{
    return Value(static_cast<int>(*f.run.locale));
}
// SetLocale(lcid or name): answers the locale it replaces; 0, or no argument, is the default one.
Result<Value> fSetLocale(Frame& f, Args a)
{
    const qint32 previous = *f.run.locale;
    qint32 wanted = 1033;
    if (has(a, 0)) {
        auto v = given(a, 0);
        if (!v)
            return propagate(v);
        const Locale* found = nullptr;
        if (v->isString()) {
            for (const Locale& locale : locales)
                if (v->string().compare(QStringView(locale.name), Qt::CaseInsensitive) == 0)
                    found = &locale;
        } else {
            auto n = wholeNumber(*v);
            if (!n)
                return propagate(n);
            for (const Locale& locale : locales)
                if (locale.lcid == *n || (*n == 0 && locale.lcid == 1033))
                    found = &locale;
        }
        if (!found)
            return raise(errors::InvalidCall);
        wanted = found->lcid;
    }
    *f.run.locale = wanted;
    return Value(static_cast<int>(previous));
}

const Builtin objectLibrary[] = {
    {"createobject", 1, 2, fCreateObject},
    {"getobject", 0, 2, fGetObject},
    {"msgbox", 1, 5, fDesktopOnly},
    {"inputbox", 1, 7, fDesktopOnly},
    {"loadpicture", 1, 1, fDesktopOnly},
    {"scriptengine", 0, 0, fScriptEngine},
    {"scriptenginemajorversion", 0, 0, fEngineVersion<5>},
    {"scriptengineminorversion", 0, 0, fEngineVersion<8>},
    {"scriptenginebuildversion", 0, 0, fEngineVersion<16384>},
    {"getlocale", 0, 0, fGetLocale},
    {"setlocale", 0, 1, fSetLocale},
};

} // namespace

std::span<const Builtin> objects()
{
    return objectLibrary;
}

} // namespace kiv::vbscript::builtins
