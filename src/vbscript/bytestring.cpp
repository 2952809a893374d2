#include "bytestring.h"

#include <QtEndian>

namespace kiv::vbscript {

QByteArray stringBytes(QStringView units, bool oddByte)
{
    QByteArray bytes(units.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i)
        qToLittleEndian<quint16>(units[i].unicode(), bytes.data() + i * 2);
    if (oddByte && !bytes.isEmpty())
        bytes.chop(1);
    return bytes;
}

Result<QByteArray> valueBytes(const Value& value)
{
    auto resolved = value.resolved();
    if (!resolved)
        return propagate(resolved);
    if (resolved->isArray() && resolved->arrayData()->element == VarType::Byte) {
        const auto& items = resolved->arrayData()->items;
        QByteArray bytes(qsizetype(items.size()), Qt::Uninitialized);
        for (std::size_t i = 0; i < items.size(); ++i)
            bytes[qsizetype(i)] = char(items[i].byteValue());
        return bytes;
    }
    if (resolved->isString())
        return stringBytes(resolved->string(), resolved->oddByte());
    auto text = resolved->toString();
    if (!text)
        return propagate(text);
    return stringBytes(*text, false);
}

Value byteString(QByteArrayView bytes)
{
    QString units((bytes.size() + 1) / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < units.size(); ++i) {
        const auto low = quint8(bytes[i * 2]);
        const auto high = i * 2 + 1 < bytes.size() ? quint8(bytes[i * 2 + 1]) : quint8(0);
        units[i] = QChar(char16_t(low | high << 8));
    }
    return Value::byteString(std::move(units), bytes.size() % 2 != 0);
}

Value joinedStrings(const QString& x, bool xOdd, const QString& y, bool yOdd)
{
    if (!xOdd && !yOdd)
        return Value(x + y);
    return byteString(QByteArray(stringBytes(x, xOdd) + stringBytes(y, yOdd)));
}

} // namespace kiv::vbscript
