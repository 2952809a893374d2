#pragma once

#include "formparser.h"
#include "members.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace kiv::asp {

// Names matched without case, each to the place of its first entry in a collection kept in its own order:
// a request collection finds a name in constant time, however many the request sent. The table is open
// addressed and keeps each name's hash, so a look-up compares text only where the hashes agree.
class NameIndex
{
public:
    // Records the name at that place unless it has one already; answers the name's place.
    qsizetype add(const QString& name, qsizetype place);
    std::optional<qsizetype> find(QStringView name) const;

    // The hash of a name's case-folded characters: names equal without case hash alike.
    static std::size_t foldedHash(QStringView name) noexcept;

private:
    struct Slot
    {
        std::size_t hash = 0;
        qsizetype place = -1; // -1: free
        QString name;
    };
    // The slot that holds the name, or the free one where it would go.
    std::size_t slotOf(QStringView name, std::size_t hash) const;

    std::vector<Slot> m_slots; // a power of two, at most half full
    qsizetype m_count = 0;
};

// The values of one name of a request collection (Request.Form("x")): its default member joins them with
// ", " and is Empty when there are none; (i) is the i-th value from 1; Count says how many.
class StringList final : public vbscript::Object
{
public:
    explicit StringList(QStringList values)
        : m_values(std::move(values))
    {
    }

    QString typeName() const override { return QStringLiteral("IStringList"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    Value joined() const;

private:
    QStringList m_values;
};

// A read-only request collection of names with one or more values each: Request.Form,
// Request.QueryString, Request.ServerVariables. Names are found without case; (name) answers the
// name's StringList, (i) the i-th name's; Count and Key(i) count and name them; For Each walks the names.
// With no argument it answers the whole text it was parsed from.
class RequestDictionary final : public vbscript::Object
{
public:
    RequestDictionary(QString typeName, const NamedValues& values, QString wholeText);

    QString typeName() const override { return m_typeName; }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;
    Result<std::vector<Value>> enumerate() override;

    // The values of a name, or nothing when it is missing.
    const QStringList* find(QStringView name) const;
    // The name's StringList; one with no values when it is missing.
    Value item(QStringView name) const;

private:
    struct Entry
    {
        QString name;
        QStringList values;
        // What every look-up of the name answers: a StringList is read-only, so one object serves every
        // read, and a look-up copies nothing.
        std::shared_ptr<vbscript::Object> list;
    };
    Result<Value> at(const Value& key) const;

    QString m_typeName;
    std::vector<Entry> m_entries; // in the order the names came
    NameIndex m_index;
    QString m_wholeText;
    std::shared_ptr<vbscript::Object> m_noValues; // the answer for every missing name
};

} // namespace kiv::asp
