#pragma once

#include "scripterror.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace kiv::vbscript {

class Object;
struct ArrayData;

// The subtypes of a variant, numbered as VarType answers them.
enum class VarType : quint16
{
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,
    Boolean = 11,
    Variant = 12,
    Byte = 17,
    Array = 8192,
};

// The one value type of the language: a variant. Numbers, dates and booleans are held inline (copying one
// allocates nothing); strings share Qt's implicit sharing; objects are shared; arrays are shared and copied
// before a change, so an assignment copies an array as the language wants. The subtype and one payload
// share 32 bytes, so the evaluator's copies of numbers are a few words.
class Value
{
public:
    Value() noexcept
        : m_scalar {.i64 = 0}
    {
    } // Empty
    Value(const Value& other) noexcept
        : m_type(other.m_type)
    {
        if (other.inline_())
            m_scalar = other.m_scalar;
        else
            copyPayload(other);
    }
    // The moved-from value is Empty.
    Value(Value&& other) noexcept
        : m_type(other.m_type)
    {
        if (other.inline_())
            m_scalar = other.m_scalar;
        else
            takePayload(other);
    }
    Value& operator=(const Value& other) noexcept
    {
        if (inline_() && other.inline_()) {
            m_type = other.m_type;
            m_scalar = other.m_scalar;
            return *this;
        }
        Value copy(other);
        return *this = std::move(copy);
    }
    Value& operator=(Value&& other) noexcept
    {
        if (inline_() && other.inline_()) {
            m_type = other.m_type;
            m_scalar = other.m_scalar;
            return *this;
        }
        // taken first: the other value may live inside this one (an item of its array)
        Value taken(std::move(other));
        dropPayload();
        m_type = taken.m_type;
        if (taken.inline_())
            m_scalar = taken.m_scalar;
        else
            takePayload(taken);
        return *this;
    }
    ~Value()
    {
        if (!inline_())
            dropPayload();
    }
    Value(bool b) noexcept;
    Value(int v) noexcept; // Long
    Value(double d) noexcept; // Double
    Value(const QString& s);
    Value(QString&& s) noexcept;
    Value(std::shared_ptr<Object> object) noexcept; // Nothing when null
    Value(const char*) = delete;

    static Value integer(qint16 v) noexcept;
    static Value byte(quint8 v) noexcept;
    static Value single(float v) noexcept;
    static Value currencyUnits(qint64 tenThousandths) noexcept; // 1.5 is currencyUnits(15000)
    static Value date(double oleDays) noexcept; // days since 30 December 1899, time as the fraction
    static Value dateTime(const QDateTime& when);
    static Value null() noexcept;
    static Value nothing() noexcept;
    // What a call passes for an argument left out (`f(1, , 3)`, or one left off a built-in's end): an Error
    // value (VarType 10) that each built-in reads as "not given" and takes its default for.
    static Value missing() noexcept;
    static Value array(std::shared_ptr<ArrayData> data) noexcept;
    // A one-dimensional array 0 to size-1 holding the values.
    static Value array(std::vector<Value> items);
    // A string of bytes as ChrB, MidB and their kind make one: the bytes two to a UTF-16 unit, low byte
    // first. oddByte: the last unit holds one byte only (its low one), as in ChrB(65).
    static Value byteString(QString units, bool oddByte) noexcept;

    VarType type() const noexcept { return m_type; }
    int varType() const noexcept; // 8204 for an array of variants
    QString typeName() const; // "Integer", "String", "Nothing", "Variant()", or the object's own name

    bool isEmpty() const noexcept { return m_type == VarType::Empty; }
    bool isNull() const noexcept { return m_type == VarType::Null; }
    bool isString() const noexcept { return m_type == VarType::String; }
    bool isObject() const noexcept { return m_type == VarType::Object; } // Nothing included
    bool isNothing() const noexcept { return m_type == VarType::Object && !m_object; }
    bool isArray() const noexcept { return m_type == VarType::Array; }
    bool isMissing() const noexcept { return m_type == VarType::Error && m_scalar.i32 == missingCode; }
    bool isNumeric() const noexcept; // Integer, Long, Single, Double, Currency, Byte, Boolean, Date (not String)
    // A string of an odd number of bytes (see byteString): its length in bytes is one less than its units'.
    bool oddByte() const noexcept { return m_type == VarType::String && m_oddByte; }

    // Raw access; each is meaningful only for its own subtype.
    bool boolean() const noexcept { return m_scalar.b; }
    qint16 integerValue() const noexcept { return m_scalar.i16; }
    qint32 longInt() const noexcept { return m_scalar.i32; }
    quint8 byteValue() const noexcept { return m_scalar.u8; }
    float singleValue() const noexcept { return m_scalar.f; }
    double doubleValue() const noexcept { return m_scalar.d; }
    qint64 currency() const noexcept { return m_scalar.i64; }
    double dateValue() const noexcept { return m_scalar.d; }
    // An empty string, a null object or null data for a value of another subtype.
    const QString& string() const noexcept { return m_type == VarType::String ? m_string : noString(); }
    const std::shared_ptr<Object>& object() const noexcept { return m_type == VarType::Object ? m_object : noObject(); }
    const std::shared_ptr<ArrayData>& arrayData() const noexcept
    {
        return m_type == VarType::Array ? m_array : noArray();
    }
    // The array's data for a change, copied first when another value shares it.
    ArrayData& mutableArray();
    // Adds text to the end of a String value; its buffer grows in place when no other value shares it.
    void appendText(QStringView text);

    // The conversions of the language (CStr, CDbl, CBool, CLng, CInt, CCur, CDate), errors as values:
    // "Type mismatch" for text that is no number, "Overflow" out of range, "Invalid use of Null" for Null.
    // An object converts through its default member.
    Result<QString> toString() const;
    Result<double> toDouble() const;
    Result<bool> toBool() const;
    Result<qint32> toLong() const;
    Result<qint16> toInteger() const;
    Result<qint64> toCurrency() const; // ten-thousandths
    Result<double> toDate() const; // OLE days
    QDateTime toDateTime() const; // for a Date value

    // The value itself, or the default member of an object (for a value that must not be an object).
    Result<Value> resolved() const;

private:
    static constexpr qint32 missingCode = static_cast<qint32>(0x80020004); // "parameter not found"

    union Scalar {
        bool b;
        qint16 i16;
        qint32 i32;
        quint8 u8;
        float f;
        double d;
        qint64 i64;
    };
    // Numbers, dates, booleans, Empty and Null need no destructor and copy as bits.
    bool inline_() const noexcept
    {
        return m_type != VarType::String && m_type != VarType::Object && m_type != VarType::Array;
    }
    void copyPayload(const Value& other) noexcept; // constructs this one's payload (of other's subtype)
    void takePayload(Value& other) noexcept; // moves it, leaving other Empty
    void dropPayload() noexcept; // destroys it; the subtype is left as it was
    static const QString& noString() noexcept;
    static const std::shared_ptr<Object>& noObject() noexcept;
    static const std::shared_ptr<ArrayData>& noArray() noexcept;

    VarType m_type = VarType::Empty;
    bool m_oddByte = false; // a String's; kept with its payload
    union {
        Scalar m_scalar;
        QString m_string;
        std::shared_ptr<Object> m_object;
        std::shared_ptr<ArrayData> m_array;
    };
};

// The payload's copy and release, here so that copying a value inlines into the evaluator.
inline void Value::copyPayload(const Value& other) noexcept
{
    m_oddByte = other.m_oddByte;
    switch (other.m_type) {
    case VarType::String:
        new (&m_string) QString(other.m_string);
        break;
    case VarType::Object:
        new (&m_object) std::shared_ptr<Object>(other.m_object);
        break;
    case VarType::Array:
        new (&m_array) std::shared_ptr<ArrayData>(other.m_array);
        break;
    default:
        m_scalar = other.m_scalar;
    }
}

inline void Value::dropPayload() noexcept
{
    switch (m_type) {
    case VarType::String:
        m_string.~QString();
        break;
    case VarType::Object:
        m_object.~shared_ptr<Object>();
        break;
    case VarType::Array:
        m_array.~shared_ptr<ArrayData>();
        break;
    default:
        break;
    }
}

// An array's bounds (lower bound 0 in every dimension, as in the language) and its items, row-major with
// the last index varying fastest.
struct ArrayData
{
    std::vector<qint32> upper; // upper bound of each dimension; -1 for an empty dimension
    std::vector<Value> items;
    bool fixed = false; // declared with a size by Dim: ReDim refuses it
    int locks = 0; // items passed ByRef to a running procedure: ReDim and Erase refuse it meanwhile
    // Byte for binary data a component hands over (ADODB.Stream's Read): every item a Byte; VarType 8209.
    VarType element = VarType::Variant;

    // The item's place, or "Subscript out of range".
    Result<std::size_t> offset(const std::vector<qint32>& indexes) const;
};

} // namespace kiv::vbscript
