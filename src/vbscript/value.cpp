#include "value.h"

#include "convert.h"
#include "object.h"

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace kiv::vbscript {

static_assert(sizeof(Value) == 32, "a variant is its subtype and one payload");

void Value::takePayload(Value& other) noexcept
{
    m_oddByte = other.m_oddByte;
    switch (other.m_type) {
    case VarType::String:
        new (&m_string) QString(std::move(other.m_string));
        break;
    case VarType::Object:
        new (&m_object) std::shared_ptr<Object>(std::move(other.m_object));
        break;
    case VarType::Array:
        new (&m_array) std::shared_ptr<ArrayData>(std::move(other.m_array));
        break;
    default:
        m_scalar = other.m_scalar;
        return;
    }
    other.dropPayload();
    other.m_type = VarType::Empty;
    other.m_scalar.i64 = 0;
}

const QString& Value::noString() noexcept
{
    static const QString none;
    return none;
}

const std::shared_ptr<Object>& Value::noObject() noexcept
{
    static const std::shared_ptr<Object> none;
    return none;
}

const std::shared_ptr<ArrayData>& Value::noArray() noexcept
{
    static const std::shared_ptr<ArrayData> none;
    return none;
}

Value::Value(bool b) noexcept
    : m_type(VarType::Boolean)
    , m_scalar {.i64 = 0}
{
    m_scalar.b = b;
}

Value::Value(int v) noexcept
    : m_type(VarType::Long)
    , m_scalar {.i64 = 0}
{
    m_scalar.i32 = v;
}

Value::Value(double d) noexcept
    : m_type(VarType::Double)
    , m_scalar {.i64 = 0}
{
    m_scalar.d = d;
}

Value::Value(const QString& s)
    : m_type(VarType::String)
    , m_string(s)
{
}

Value::Value(QString&& s) noexcept
    : m_type(VarType::String)
    , m_string(std::move(s))
{
}

Value Value::byteString(QString units, bool oddByte) noexcept
{
    Value value(std::move(units));
    value.m_oddByte = oddByte;
    return value;
}

void Value::appendText(QStringView text)
{
    Q_ASSERT(m_type == VarType::String);
    m_string.append(text);
}

Value::Value(std::shared_ptr<Object> object) noexcept
    : m_type(VarType::Object)
    , m_object(std::move(object))
{
}

Value Value::integer(qint16 v) noexcept
{
    Value value;
    value.m_type = VarType::Integer;
    value.m_scalar.i16 = v;
    return value;
}

Value Value::byte(quint8 v) noexcept
{
    Value value;
    value.m_type = VarType::Byte;
    value.m_scalar.u8 = v;
    return value;
}

Value Value::single(float v) noexcept
{
    Value value;
    value.m_type = VarType::Single;
    value.m_scalar.f = v;
    return value;
}

Value Value::currencyUnits(qint64 tenThousandths) noexcept
{
    Value value;
    value.m_type = VarType::Currency;
    value.m_scalar.i64 = tenThousandths;
    return value;
}

Value Value::date(double oleDays) noexcept
{
    Value value;
    value.m_type = VarType::Date;
    value.m_scalar.d = oleDays;
    return value;
}

Value Value::dateTime(const QDateTime& when)
{
    return date(convert::fromDateTime(when.date(), when.time().msecsSinceStartOfDay()));
}

Value Value::null() noexcept
{
    Value value;
    value.m_type = VarType::Null;
    return value;
}

Value Value::nothing() noexcept
{
    return Value(std::shared_ptr<Object>());
}

Value Value::missing() noexcept
{
    Value value;
    value.m_type = VarType::Error;
    value.m_scalar.i32 = missingCode;
    return value;
}

Value Value::array(std::shared_ptr<ArrayData> data) noexcept
{
    Value value;
    value.m_type = VarType::Array;
    new (&value.m_array) std::shared_ptr<ArrayData>(std::move(data));
    return value;
}

Value Value::array(std::vector<Value> items)
{
    auto data = std::make_shared<ArrayData>();
    data->upper = {static_cast<qint32>(items.size()) - 1};
    data->items = std::move(items);
    return array(std::move(data));
}

int Value::varType() const noexcept
{
    if (m_type == VarType::Array)
        return static_cast<int>(VarType::Array) + static_cast<int>(m_array ? m_array->element : VarType::Variant);
    return static_cast<int>(m_type);
}

QString Value::typeName() const
{
    switch (m_type) {
    case VarType::Empty:
        return u"Empty"_s;
    case VarType::Null:
        return u"Null"_s;
    case VarType::Integer:
        return u"Integer"_s;
    case VarType::Long:
        return u"Long"_s;
    case VarType::Single:
        return u"Single"_s;
    case VarType::Double:
        return u"Double"_s;
    case VarType::Currency:
        return u"Currency"_s;
    case VarType::Date:
        return u"Date"_s;
    case VarType::String:
        return u"String"_s;
    case VarType::Object:
        return m_object ? m_object->typeName() : u"Nothing"_s;
    case VarType::Error:
        return u"Error"_s;
    case VarType::Boolean:
        return u"Boolean"_s;
    case VarType::Byte:
        return u"Byte"_s;
    case VarType::Array:
        return m_array && m_array->element == VarType::Byte ? u"Byte()"_s : u"Variant()"_s;
    case VarType::Variant:
        break;
    }
    return u"Variant"_s;
}

bool Value::isNumeric() const noexcept
{
    switch (m_type) {
    case VarType::Integer:
    case VarType::Long:
    case VarType::Single:
    case VarType::Double:
    case VarType::Currency:
    case VarType::Byte:
    case VarType::Boolean:
    case VarType::Date:
        return true;
    default:
        return false;
    }
}

ArrayData& Value::mutableArray()
{
    // a lock's holder is no second owner: the items it points at must stay these ones
    if (m_array.use_count() > 1 + m_array->locks) {
        auto copy = std::make_shared<ArrayData>(*m_array);
        copy->locks = 0;
        m_array = std::move(copy);
    }
    return *m_array;
}

Result<Value> Value::resolved() const
{
    if (m_type != VarType::Object)
        return *this;
    if (!m_object)
        return raise(errors::ObjectRequired);
    auto answer = m_object->invoke(QString(), InvokeKind::Get, {});
    if (!answer)
        return answer;
    if (answer->isObject())
        return raise(errors::TypeMismatch); // one level only: a default member that is again an object
    return answer;
}

Result<QString> Value::toString() const
{
    switch (m_type) {
    case VarType::Empty:
        return QString();
    case VarType::Null:
        return raise(errors::InvalidUseOfNull);
    case VarType::Boolean:
        return m_scalar.b ? u"True"_s : u"False"_s;
    case VarType::Integer:
        return QString::number(m_scalar.i16);
    case VarType::Long:
        return QString::number(m_scalar.i32);
    case VarType::Byte:
        return QString::number(m_scalar.u8);
    case VarType::Single: {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.7G", static_cast<double>(m_scalar.f));
        return convert::withDecimal(QString::fromLatin1(buffer));
    }
    case VarType::Double:
        return convert::formatDouble(m_scalar.d);
    case VarType::Currency:
        return convert::formatCurrency(m_scalar.i64);
    case VarType::Date:
        return convert::formatDate(m_scalar.d);
    case VarType::String:
        return m_string;
    case VarType::Object: {
        auto value = resolved();
        if (!value)
            return propagate(value);
        return value->toString();
    }
    default:
        return raise(errors::TypeMismatch);
    }
}

Result<double> Value::toDouble() const
{
    switch (m_type) {
    case VarType::Empty:
        return 0.0;
    case VarType::Null:
        return raise(errors::InvalidUseOfNull);
    case VarType::Boolean:
        return m_scalar.b ? -1.0 : 0.0;
    case VarType::Integer:
        return static_cast<double>(m_scalar.i16);
    case VarType::Long:
        return static_cast<double>(m_scalar.i32);
    case VarType::Byte:
        return static_cast<double>(m_scalar.u8);
    case VarType::Single:
        return static_cast<double>(m_scalar.f);
    case VarType::Double:
    case VarType::Date:
        return m_scalar.d;
    case VarType::Currency:
        return static_cast<double>(m_scalar.i64) / 10000.0;
    case VarType::String: {
        if (auto number = convert::parseNumber(m_string))
            return *number;
        if (auto date = convert::parseDate(m_string))
            return *date;
        return raise(errors::TypeMismatch);
    }
    case VarType::Object: {
        auto value = resolved();
        if (!value)
            return propagate(value);
        return value->toDouble();
    }
    default:
        return raise(errors::TypeMismatch);
    }
}

Result<bool> Value::toBool() const
{
    switch (m_type) {
    case VarType::Boolean:
        return m_scalar.b;
    case VarType::String: {
        const QString trimmed = m_string.trimmed();
        if (trimmed.compare(u"True"_s, Qt::CaseInsensitive) == 0 || trimmed == u"#TRUE#"_s)
            return true;
        if (trimmed.compare(u"False"_s, Qt::CaseInsensitive) == 0 || trimmed == u"#FALSE#"_s)
            return false;
        if (auto number = convert::parseNumber(m_string))
            return *number != 0;
        return raise(errors::TypeMismatch);
    }
    default: {
        auto d = toDouble();
        if (!d)
            return propagate(d);
        return *d != 0;
    }
    }
}

Result<qint32> Value::toLong() const
{
    if (m_type == VarType::Long)
        return m_scalar.i32;
    if (m_type == VarType::Integer)
        return m_scalar.i16;
    auto d = toDouble();
    if (!d)
        return propagate(d);
    const double rounded = convert::roundEven(*d);
    if (!(rounded >= -2147483648.0 && rounded <= 2147483647.0))
        return raise(errors::Overflow);
    return static_cast<qint32>(rounded);
}

Result<qint16> Value::toInteger() const
{
    auto v = toLong();
    if (!v)
        return propagate(v);
    if (*v < -32768 || *v > 32767)
        return raise(errors::Overflow);
    return static_cast<qint16>(*v);
}

Result<qint64> Value::toCurrency() const
{
    if (m_type == VarType::Currency)
        return m_scalar.i64;
    auto d = toDouble();
    if (!d)
        return propagate(d);
    const double units = convert::roundEven(*d * 10000.0);
    if (!(units >= -9.2233720368547758e18 && units < 9.2233720368547758e18))
        return raise(errors::Overflow);
    return static_cast<qint64>(units);
}

Result<double> Value::toDate() const
{
    if (m_type == VarType::String) {
        if (auto date = convert::parseDate(m_string))
            return *date;
        if (auto number = convert::parseNumber(m_string); number && convert::validOleDate(*number))
            return *number;
        return raise(errors::TypeMismatch);
    }
    auto d = toDouble();
    if (!d)
        return propagate(d);
    if (!convert::validOleDate(*d))
        return raise(errors::Overflow);
    return *d;
}

QDateTime Value::toDateTime() const
{
    const double ole = m_type == VarType::Date ? m_scalar.d : toDate().value_or(0.0);
    return QDateTime(convert::datePart(ole), QTime(0, 0).addSecs(convert::secondsOfDay(ole)));
}

Result<std::size_t> ArrayData::offset(const std::vector<qint32>& indexes) const
{
    if (indexes.size() != upper.size())
        return raise(errors::SubscriptOutOfRange);
    std::size_t place = 0;
    for (std::size_t d = 0; d < upper.size(); ++d) {
        if (indexes[d] < 0 || indexes[d] > upper[d])
            return raise(errors::SubscriptOutOfRange);
        place = place * static_cast<std::size_t>(upper[d] + 1) + static_cast<std::size_t>(indexes[d]);
    }
    return place;
}

} // namespace kiv::vbscript
