#include "adodbstream.h"

#include "platform/fileoperations.h"
#include "vbscript/bytestring.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace kiv::asp {

namespace {

using vbscript::VarType;

bool isUnicode(const QString& charset)
{
    return charset.compare(u"Unicode", Qt::CaseInsensitive) == 0
        || charset.compare(u"utf-16", Qt::CaseInsensitive) == 0;
}

bool isUtf8(const QString& charset)
{
    return charset.compare(u"utf-8", Qt::CaseInsensitive) == 0;
}

// A charset the stream knows by name: Unicode (UTF-16 little-endian), UTF-8, or a code page.
bool knownCharset(const QString& charset)
{
    return isUnicode(charset) || isUtf8(charset) || platform::CodePage(charset).isValid();
}

} // namespace

std::unexpected<vbscript::ScriptError> adoError(int number)
{
    static const std::pair<int, const char16_t*> descriptions[] = {
        {AdodbStream::adErrInvalidArgument,
         u"Arguments are of the wrong type, are out of acceptable range, or are in conflict with one another."},
        {AdodbStream::adErrOpeningFile, u"File could not be opened."},
        {AdodbStream::adErrWriteFile, u"Write to file failed."},
        {AdodbStream::adErrIllegalOperation, u"Operation is not allowed in this context."},
        {AdodbStream::adErrObjectClosed, u"Operation is not allowed when the object is closed."},
        {AdodbStream::adErrObjectOpen, u"Operation is not allowed when the object is open."},
    };
    QString description;
    for (const auto& [known, text] : descriptions)
        if (known == number)
            description = QString::fromUtf16(text);
    auto error = vbscript::raise(number, description);
    error.error().source = QStringLiteral("ADODB.Stream");
    return error;
}

Result<QByteArray> bytesOf(const Value& value)
{
    if (value.isArray()) {
        const auto& data = value.arrayData();
        if (data->upper.size() != 1)
            return vbscript::raise(vbscript::errors::TypeMismatch);
        QByteArray bytes;
        bytes.reserve(static_cast<qsizetype>(data->items.size()));
        for (const Value& item : data->items) {
            auto number = item.toLong();
            if (!number || *number < 0 || *number > 255)
                return vbscript::raise(vbscript::errors::TypeMismatch);
            bytes.append(static_cast<char>(*number));
        }
        return bytes;
    }
    auto text = value.resolved();
    if (!text)
        return vbscript::propagate(text);
    if (text->isNull() || text->isEmpty())
        return QByteArray();
    auto string = text->toString();
    if (!string)
        return vbscript::propagate(string);
    // A string handed to Write is taken as it is held: two bytes per character, low byte first (one byte
    // for the last of a string of an odd number of bytes, as ChrB makes).
    return vbscript::stringBytes(*string, text->oddByte());
}

Value byteArray(QByteArrayView bytes)
{
    auto data = std::make_shared<vbscript::ArrayData>();
    data->upper = {static_cast<qint32>(bytes.size()) - 1};
    data->element = VarType::Byte;
    data->items.reserve(static_cast<std::size_t>(bytes.size()));
    for (const char byte : bytes)
        data->items.push_back(Value::byte(static_cast<quint8>(byte)));
    return Value::array(std::move(data));
}

AdodbStream::AdodbStream(FileContext context)
    : m_context(std::move(context))
{
}

QByteArray AdodbStream::byteOrderMark() const
{
    if (isUnicode(m_charset))
        return QByteArrayLiteral("\xFF\xFE");
    if (isUtf8(m_charset))
        return QByteArrayLiteral("\xEF\xBB\xBF");
    return {};
}

QByteArray AdodbStream::encoded(const QString& text) const
{
    if (isUnicode(m_charset))
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if (isUtf8(m_charset))
        return text.toUtf8();
    // A character the code page cannot hold becomes "?", as a conversion to a code page does.
    const platform::CodePage codePage(m_charset);
    QByteArray bytes;
    for (const QChar c : text) {
        auto one = codePage.encode(QStringView(&c, 1));
        bytes += one ? *one : QByteArrayLiteral("?");
    }
    return bytes;
}

QString AdodbStream::decoded(QByteArrayView bytes) const
{
    if (isUnicode(m_charset))
        return QString(reinterpret_cast<const QChar*>(bytes.data()), bytes.size() / 2);
    if (isUtf8(m_charset))
        return QString::fromUtf8(bytes);
    return platform::CodePage(m_charset).decode(bytes);
}

QString AdodbStream::separator() const
{
    return m_lineSeparator == adCR ? QStringLiteral("\r")
        : m_lineSeparator == adLF  ? QStringLiteral("\n")
                                   : QStringLiteral("\r\n");
}

QByteArray AdodbStream::take(qint64 count)
{
    const qint64 left = m_bytes.size() - m_position;
    const qint64 taken = count < 0 ? left : std::min(count, left);
    QByteArray bytes = m_bytes.mid(m_position, taken);
    m_position += taken;
    return bytes;
}

vbscript::Status AdodbStream::put(QByteArrayView bytes)
{
    const qint64 end = m_position + bytes.size();
    if (end > m_context.largestRead)
        return vbscript::raise(vbscript::errors::OutOfMemory);
    if (end > m_bytes.size())
        m_bytes.resize(end);
    std::copy(bytes.begin(), bytes.end(), m_bytes.begin() + m_position);
    m_position = end;
    return {};
}

Result<Value> AdodbStream::readText(std::span<Value> args)
{
    auto count = optionalLong(args, 0, adReadAll);
    if (!count)
        return vbscript::propagate(count);
    if (*count < adReadLine)
        return adoError(adErrInvalidArgument);
    // Text begins after the charset's byte-order mark.
    const QByteArray mark = byteOrderMark();
    if (m_position == 0 && !mark.isEmpty() && m_bytes.startsWith(mark))
        m_position = mark.size();
    if (m_position >= m_bytes.size())
        return Value::null();
    const QString rest = decoded(QByteArrayView(m_bytes).sliced(m_position));
    QString text;
    qsizetype consumed = 0;
    if (*count == adReadAll) {
        text = rest;
        consumed = rest.size();
    } else if (*count == adReadLine) {
        const QString end = separator();
        const qsizetype at = rest.indexOf(end);
        text = at < 0 ? rest : rest.left(at);
        consumed = at < 0 ? rest.size() : at + end.size();
    } else {
        text = rest.left(*count);
        consumed = text.size();
    }
    m_position = consumed == rest.size() ? m_bytes.size() : m_position + encoded(rest.left(consumed)).size();
    return Value(text);
}

vbscript::Status AdodbStream::writeText(std::span<Value> args)
{
    if (args.empty() || args.size() > 2)
        return wrongArguments();
    auto text = textOf(args[0]);
    if (!text)
        return vbscript::propagate(text);
    auto option = optionalLong(args, 1, adWriteChar);
    if (!option)
        return vbscript::propagate(option);
    if (*option != adWriteChar && *option != adWriteLine)
        return adoError(adErrInvalidArgument);
    if (m_bytes.isEmpty())
        if (auto marked = put(byteOrderMark()); !marked)
            return marked;
    return put(encoded(*option == adWriteLine ? *text + separator() : *text));
}

Result<Value> AdodbStream::loadOrSave(const QString& name, std::span<Value> args)
{
    if (args.empty() || args.size() > 2 || (isMember(name, u"LoadFromFile") && args.size() != 1))
        return wrongArguments();
    auto path = textOf(args[0]);
    if (!path)
        return vbscript::propagate(path);
    if (isMember(name, u"LoadFromFile")) {
        auto file = m_context.rule->resolve(*path, FolderRule::Access::Read);
        if (!file)
            return vbscript::propagate(file);
        QFile reading(*file);
        if (QFileInfo(*file).isDir() || !reading.open(QIODevice::ReadOnly))
            return adoError(adErrOpeningFile);
        auto whole = m_context.readWhole(reading);
        if (!whole)
            return vbscript::propagate(whole);
        m_bytes = std::move(*whole);
        m_position = 0;
        return Value();
    }
    auto options = optionalLong(args, 1, adSaveCreateNotExist);
    if (!options)
        return vbscript::propagate(options);
    auto file = m_context.rule->resolve(*path, FolderRule::Access::Write);
    if (!file)
        return vbscript::propagate(file);
    const QFileInfo info(*file);
    if (info.isDir() || !QFileInfo(info.absolutePath()).isDir()
        || (info.exists() && !(*options & adSaveCreateOverWrite)))
        return adoError(adErrWriteFile);
    const QByteArray bytes = m_bytes;
    auto written = platform::replaceFile(
        *file,
        [&bytes](QIODevice& device) -> kiv::Status {
            if (device.write(bytes) != bytes.size())
                return kiv::fail(device.errorString());
            return {};
        },
        platform::Durability::NoWait);
    if (!written)
        return adoError(adErrWriteFile);
    m_position = 0;
    return Value();
}

Result<Value> AdodbStream::copyTo(std::span<Value> args)
{
    if (args.empty() || args.size() > 2)
        return wrongArguments();
    auto* destination = args[0].isObject() ? dynamic_cast<AdodbStream*>(args[0].object().get()) : nullptr;
    if (!destination)
        return vbscript::raise(vbscript::errors::TypeMismatch);
    if (!destination->m_open)
        return adoError(adErrObjectClosed);
    auto count = optionalLong(args, 1, -1);
    if (!count)
        return vbscript::propagate(count);
    QByteArray bytes;
    if (m_type == adTypeText && *count >= 0) {
        // Counted in characters of this stream's charset.
        const QString text = decoded(QByteArrayView(m_bytes).sliced(m_position)).left(*count);
        bytes = take(encoded(text).size());
    } else {
        bytes = take(*count);
    }
    if (destination == this)
        return Value();
    if (auto copied = destination->put(bytes); !copied)
        return vbscript::propagate(copied);
    return Value();
}

Result<Value> AdodbStream::property(const QString& name, InvokeKind kind, const Value* assigned)
{
    const bool assigning = isAssigning(kind);
    if (isMember(name, u"State"))
        return assigning ? unsupported() : Result<Value>(Value(m_open ? adStateOpen : adStateClosed));
    if (isMember(name, u"Type") || isMember(name, u"Charset") || isMember(name, u"LineSeparator")
        || isMember(name, u"Mode")) {
        if (!assigning) {
            if (isMember(name, u"Type"))
                return Value(m_type);
            if (isMember(name, u"Charset"))
                return Value(m_charset);
            return Value(isMember(name, u"Mode") ? m_mode : m_lineSeparator);
        }
        if (isMember(name, u"Charset")) {
            auto charset = textOf(*assigned);
            if (!charset)
                return vbscript::propagate(charset);
            // The charset says how the bytes are read as text; it can change only before any is read.
            if (m_position != 0 || m_type != adTypeText)
                return adoError(adErrIllegalOperation);
            if (!knownCharset(*charset))
                return adoError(adErrInvalidArgument);
            m_charset = *charset;
            return Value();
        }
        auto number = longOf(*assigned);
        if (!number)
            return vbscript::propagate(number);
        if (isMember(name, u"Type")) {
            if (*number != adTypeBinary && *number != adTypeText)
                return adoError(adErrInvalidArgument);
            if (m_open && m_position != 0)
                return adoError(adErrIllegalOperation);
            m_type = *number;
        } else if (isMember(name, u"Mode")) {
            if (m_open)
                return adoError(adErrObjectOpen);
            m_mode = *number;
        } else {
            if (*number != adCR && *number != adLF && *number != adCRLF)
                return adoError(adErrInvalidArgument);
            m_lineSeparator = *number;
        }
        return Value();
    }
    if (!m_open)
        return adoError(adErrObjectClosed);
    if (isMember(name, u"Position")) {
        if (!assigning)
            return Value(static_cast<double>(m_position));
        auto number = doubleOf(*assigned);
        if (!number)
            return vbscript::propagate(number);
        if (*number < 0 || *number > m_bytes.size())
            return adoError(adErrInvalidArgument);
        m_position = static_cast<qint64>(*number);
        return Value();
    }
    if (assigning)
        return unsupported();
    if (isMember(name, u"Size"))
        return Value(static_cast<double>(m_bytes.size()));
    if (isMember(name, u"EOS"))
        return Value(m_position >= m_bytes.size());
    return unsupported();
}

Result<Value> AdodbStream::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned)
{
    static constexpr QStringView properties[]
        = {u"State", u"Type", u"Charset", u"LineSeparator", u"Mode", u"Position", u"Size", u"EOS"};
    for (QStringView property : properties) {
        if (isMember(name, property)) {
            if (!args.empty())
                return wrongArguments();
            return this->property(name, kind, assigned);
        }
    }
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"Open")) {
        // Open with no source: an empty stream in memory. A source (a URL or a record) is not for pages here.
        if (!args.empty() && !args[0].isMissing() && !args[0].isEmpty())
            return adoError(adErrIllegalOperation);
        if (m_open)
            return adoError(adErrObjectOpen);
        m_open = true;
        m_bytes.clear();
        m_position = 0;
        return Value();
    }
    if (isMember(name, u"Close") || isMember(name, u"Cancel")) {
        if (isMember(name, u"Close") && !m_open)
            return adoError(adErrObjectClosed);
        m_open = false;
        m_bytes.clear();
        m_position = 0;
        return Value();
    }
    if (!m_open)
        return adoError(adErrObjectClosed);
    if (isMember(name, u"Flush"))
        return Value();
    if (isMember(name, u"SetEOS")) {
        m_bytes.truncate(m_position);
        return Value();
    }
    if (isMember(name, u"LoadFromFile") || isMember(name, u"SaveToFile"))
        return loadOrSave(name, args);
    if (isMember(name, u"CopyTo"))
        return copyTo(args);
    const bool text = m_type == adTypeText;
    if (isMember(name, u"Read")) {
        if (text)
            return adoError(adErrIllegalOperation);
        auto count = optionalLong(args, 0, adReadAll);
        if (!count)
            return vbscript::propagate(count);
        if (*count < adReadAll)
            return adoError(adErrInvalidArgument);
        if (m_position >= m_bytes.size())
            return Value::null();
        return byteArray(take(*count));
    }
    if (isMember(name, u"Write")) {
        if (text)
            return adoError(adErrIllegalOperation);
        if (args.size() != 1)
            return wrongArguments();
        auto bytes = bytesOf(args[0]);
        if (!bytes)
            return vbscript::propagate(bytes);
        if (auto written = put(*bytes); !written)
            return vbscript::propagate(written);
        return Value();
    }
    if (isMember(name, u"ReadText") || isMember(name, u"WriteText") || isMember(name, u"SkipLine")) {
        if (!text)
            return adoError(adErrIllegalOperation);
        if (isMember(name, u"WriteText")) {
            auto written = writeText(args);
            if (!written)
                return vbscript::propagate(written);
            return Value();
        }
        if (isMember(name, u"SkipLine")) {
            Value line(static_cast<int>(adReadLine));
            auto skipped = readText(std::span(&line, 1));
            if (!skipped)
                return vbscript::propagate(skipped);
            return Value();
        }
        if (args.size() > 1)
            return wrongArguments();
        return readText(args);
    }
    return unsupported();
}

} // namespace kiv::asp
