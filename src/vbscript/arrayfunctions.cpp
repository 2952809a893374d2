// The array functions: Array, LBound, UBound, and Split, Join and Filter between strings and arrays.
#include "builtinlibrary.h"
#include "interpreter.h"

using namespace Qt::StringLiterals;

namespace kiv::vbscript::builtins {

namespace {

// The delimiter Split and Join take as argument i: a space where it is left out.
Result<QString> delimiterOf(Args a, std::size_t i)
{
    if (!has(a, i))
        return u" "_s;
    return text(a, i);
}
Result<Value> fSplit(Frame& f, Args a)
{
    auto s = text(a, 0);
    if (!s)
        return propagate(s);
    auto given = delimiterOf(a, 1);
    if (!given)
        return propagate(given);
    const QString& delimiter = *given;
    qint32 limit = -1;
    if (has(a, 2)) {
        auto l = whole(a, 2);
        if (!l)
            return propagate(l);
        limit = *l;
    }
    auto mode = compareMode(a, 3);
    if (!mode)
        return propagate(mode);
    if (limit < -1)
        return raise(errors::InvalidCall);
    std::vector<Value> parts;
    if (!s->isEmpty() && limit != 0) {
        if (delimiter.isEmpty()) {
            parts.emplace_back(*s);
        } else {
            qsizetype at = 0;
            for (;;) {
                if (limit > 0 && static_cast<qint32>(parts.size()) == limit - 1)
                    break;
                const qsizetype hit = s->indexOf(delimiter, at, *mode);
                if (hit < 0)
                    break;
                parts.emplace_back(s->mid(at, hit - at));
                at = hit + delimiter.size();
            }
            parts.emplace_back(s->mid(at));
        }
    }
    if (auto ok = f.run.checkSize(static_cast<qint64>(parts.size() * sizeof(Value) + s->size() * 2)); !ok)
        return propagate(ok);
    return Value::array(std::move(parts));
}
// The items of a one-dimensional array: Join and Filter take no other.
// An array argument: an object stands for the array its default member gives (a collection class whose
// default property answers its items).
Result<Value> arrayArgument(const Value& v)
{
    if (!v.isObject())
        return v;
    if (!v.object())
        return raise(errors::TypeMismatch);
    return v.object()->invoke(QString(), InvokeKind::Get, {});
}
Result<const std::vector<Value>*> oneDimension(const Value& v)
{
    if (!v.isArray())
        return raise(errors::TypeMismatch);
    if (v.arrayData()->upper.size() != 1)
        return raise(errors::SubscriptOutOfRange);
    return &v.arrayData()->items;
}
Result<Value> fJoin(Frame&, Args a)
{
    auto array = arrayArgument(a[0]);
    if (!array)
        return propagate(array);
    auto list = oneDimension(*array);
    if (!list)
        return propagate(list);
    auto given = delimiterOf(a, 1);
    if (!given)
        return propagate(given);
    const QString& delimiter = *given;
    QString out;
    const std::vector<Value>& items = **list;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            out += delimiter;
        auto s = items[i].isNull() ? Result<QString>(QString()) : items[i].toString();
        if (!s)
            return propagate(s);
        out += *s;
    }
    return Value(out);
}
Result<Value> fFilter(Frame&, Args a)
{
    auto array = arrayArgument(a[0]);
    if (!array)
        return propagate(array);
    auto list = oneDimension(*array);
    if (!list)
        return propagate(list);
    auto match = text(a, 1);
    if (!match)
        return propagate(match);
    bool include = true;
    if (has(a, 2)) {
        auto inc = arg(a, 2);
        if (!inc)
            return propagate(inc);
        auto b = inc->toBool();
        if (!b)
            return propagate(b);
        include = *b;
    }
    auto mode = compareMode(a, 3);
    if (!mode)
        return propagate(mode);
    std::vector<Value> kept;
    for (const Value& item : **list) {
        auto s = item.toString();
        if (!s)
            return propagate(s);
        if (s->contains(*match, *mode) == include)
            kept.emplace_back(*s);
    }
    return Value::array(std::move(kept));
}
Result<Value> fArray(Frame& f, Args a)
{
    if (auto ok = f.run.checkSize(static_cast<qint64>(a.size()) * static_cast<qint64>(sizeof(Value))); !ok)
        return propagate(ok);
    return Value::array(std::vector<Value>(a.begin(), a.end()));
}
template<bool Upper> Result<Value> fBound(Frame&, Args a)
{
    auto array = arrayArgument(a[0]);
    if (!array)
        return propagate(array);
    if (!array->isArray())
        return raise(errors::TypeMismatch);
    const auto upper = array->arrayData()->upper;
    qint32 dimension = 1;
    if (has(a, 1)) {
        auto d = whole(a, 1);
        if (!d)
            return propagate(d);
        dimension = *d;
    }
    if (dimension < 1 || static_cast<std::size_t>(dimension) > upper.size())
        return raise(errors::SubscriptOutOfRange);
    return Value(Upper ? upper[static_cast<std::size_t>(dimension - 1)] : 0);
}

const Builtin arrayLibrary[] = {
    {"split", 1, 4, fSplit},       {"join", 1, 2, fJoin},           {"filter", 2, 4, fFilter},
    {"array", 0, 1 << 20, fArray}, {"lbound", 1, 2, fBound<false>}, {"ubound", 1, 2, fBound<true>},
};

} // namespace

std::span<const Builtin> arrays()
{
    return arrayLibrary;
}

} // namespace kiv::vbscript::builtins
