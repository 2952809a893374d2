#include "errobject.h"

#include "scripterror.h"

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

namespace {

// An argument of Err.Raise that was passed and not left out.
bool given(std::span<Value> args, std::size_t i)
{
    return i < args.size() && !args[i].isMissing();
}

// What Err.Description holds after a caught error: the page's message names the item that failed
// ("Type mismatch: 'UBound'"), Err.Description does not.
QString unnamed(const ScriptError& error)
{
    const QString standard = standardDescription(error.number);
    if (!standard.isEmpty() && error.description.startsWith(standard + u": '"_s) && error.description.endsWith(u'\''))
        return standard;
    return error.description;
}

} // namespace

QString ErrObject::typeName() const
{
    return u"ErrObject"_s;
}

void ErrObject::set(const ScriptError& error)
{
    number = error.number;
    description = unnamed(error);
    source = error.sourceName();
    helpFile = error.helpFile;
    helpContext = error.helpContext;
}

void ErrObject::clear()
{
    number = 0;
    description.clear();
    source.clear();
    helpFile.clear();
    helpContext = 0;
}

Result<Value> ErrObject::raiseError(std::span<Value> args) const
{
    if (args.empty() || args.size() > 5 || !given(args, 0))
        return raise(errors::WrongArguments);
    auto resolved = args[0].resolved();
    if (!resolved)
        return propagate(resolved);
    auto n = resolved->toLong();
    if (!n)
        return propagate(n);
    // 0 is no error, and a positive number above a word is neither a language error nor an HRESULT
    if (*n == 0 || *n > 0xFFFF)
        return raise(errors::InvalidCall);
    ScriptError error = ScriptError::make(*n);
    auto textAt = [&](std::size_t i) -> Result<std::optional<QString>> {
        if (!given(args, i))
            return std::optional<QString>();
        auto text = args[i].toString();
        if (!text)
            return propagate(text);
        return std::optional<QString>(*text);
    };
    auto source = textAt(1);
    if (!source)
        return propagate(source);
    auto description = textAt(2);
    if (!description)
        return propagate(description);
    auto helpFile = textAt(3);
    if (!helpFile)
        return propagate(helpFile);
    // what is left out comes from the properties Err still holds (nothing once cleared)
    error.source = source->value_or(this->source);
    if (*description)
        error.description = **description;
    else if (!this->description.isEmpty())
        error.description = this->description;
    error.helpFile = helpFile->value_or(this->helpFile);
    error.helpContext = helpContext;
    if (given(args, 4)) {
        auto context = args[4].toLong();
        if (!context)
            return propagate(context);
        error.helpContext = *context;
    }
    return std::unexpected(error);
}

Result<Value> ErrObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    const QString member = name.toLower();
    const bool let = kind == InvokeKind::Let && assigned;
    auto textProperty = [&](QString& field) -> Result<Value> {
        if (!let)
            return Value(field);
        auto text = assigned->toString();
        if (!text)
            return propagate(text);
        field = *text;
        return Value();
    };
    auto numberProperty = [&](qint32& field) -> Result<Value> {
        if (!let)
            return Value(static_cast<int>(field));
        auto n = assigned->toLong();
        if (!n)
            return propagate(n);
        field = *n;
        return Value();
    };
    if (member.isEmpty() || member == u"number"_s)
        return numberProperty(number);
    if (member == u"description"_s)
        return textProperty(description);
    if (member == u"source"_s)
        return textProperty(source);
    if (member == u"helpfile"_s)
        return textProperty(helpFile);
    if (member == u"helpcontext"_s)
        return numberProperty(helpContext);
    if (member == u"clear"_s) {
        clear();
        return Value();
    }
    if (member == u"raise"_s)
        return raiseError(args);
    return raise(errors::ObjectDoesNotSupport);
}

} // namespace kiv::vbscript
