#include "textstream.h"

#include <QFileInfo>

namespace kiv::asp {

namespace {

using vbscript::errors::BadFileMode;
using vbscript::errors::FileAlreadyExists;
using vbscript::errors::FileNotFound;
using vbscript::errors::InputPastEndOfFile;
using vbscript::errors::InvalidCall;
using vbscript::errors::PathNotFound;

Result<qint32> countArgument(std::span<Value> args, std::size_t index)
{
    if (index >= args.size())
        return wrongArguments();
    auto count = longOf(args[index]);
    if (count && *count < 0)
        return vbscript::raise(InvalidCall);
    return count;
}

} // namespace

Result<std::shared_ptr<TextStream>> TextStream::open(const FileContext& context, const QString& path,
                                                     const Opening& opening)
{
    if (opening.mode != ForReading && opening.mode != ForWriting && opening.mode != ForAppending)
        return vbscript::raise(InvalidCall);
    if (opening.format != TristateFalse && opening.format != TristateTrue && opening.format != TristateUseDefault)
        return vbscript::raise(InvalidCall);
    const bool writes = opening.mode != ForReading;
    const QString& given = path;
    auto file = context.rule->resolve(given, FolderRule::Access::Read);
    if (!file)
        return vbscript::propagate(file);
    const QFileInfo info(*file);
    if (info.isDir())
        return vbscript::raise(vbscript::errors::PermissionDenied);
    const bool exists = info.exists();
    if (!QFileInfo(info.absolutePath()).isDir())
        return vbscript::raise(PathNotFound);
    if (!exists && !opening.create)
        return vbscript::raise(FileNotFound);
    if (exists && writes && opening.mode == ForWriting && !opening.replace)
        return vbscript::raise(FileAlreadyExists);
    if (writes || !exists) {
        file = context.rule->resolve(given, FolderRule::Access::Write);
        if (!file)
            return vbscript::propagate(file);
    }

    if (!writes) {
        QByteArray bytes;
        if (exists) {
            QFile reading(*file);
            if (!reading.open(QIODevice::ReadOnly))
                return vbscript::raise(vbscript::errors::PermissionDenied);
            auto whole = context.readWhole(reading);
            if (!whole)
                return vbscript::propagate(whole);
            bytes = std::move(*whole);
        } else {
            QFile made(*file);
            if (!made.open(QIODevice::WriteOnly))
                return vbscript::raise(vbscript::errors::PermissionDenied);
        }
        const bool marked = bytes.startsWith("\xFF\xFE");
        const bool unicode = opening.format == TristateTrue || (opening.format == TristateUseDefault && marked);
        auto stream = std::make_shared<TextStream>(context, unicode);
        stream->m_reading = true;
        if (unicode) {
            const QByteArrayView body = QByteArrayView(bytes).sliced(marked ? 2 : 0);
            stream->m_text = QString(reinterpret_cast<const QChar*>(body.data()), body.size() / 2);
        } else {
            stream->m_text = context.ansi.decode(bytes);
        }
        return stream;
    }

    const bool appends = opening.mode == ForAppending && exists;
    auto stream = std::make_shared<TextStream>(context, opening.format == TristateTrue);
    stream->m_file.setFileName(*file);
    if (!stream->m_file.open(appends ? QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate))
        return vbscript::raise(vbscript::errors::PermissionDenied);
    // A Unicode file begins with its byte-order mark; one appended to has it already.
    if (stream->m_unicode && stream->m_file.size() == 0)
        stream->m_file.write("\xFF\xFE", 2);
    return stream;
}

Result<Value> TextStream::openValue(const FileContext& context, const QString& path, const Opening& opening)
{
    auto stream = open(context, path, opening);
    if (!stream)
        return vbscript::propagate(stream);
    return Value(std::shared_ptr<vbscript::Object>(std::move(*stream)));
}

Result<TextStream::Opening> TextStream::creating(std::span<Value> rest)
{
    if (rest.size() > 2)
        return wrongArguments();
    auto overwrite = optionalBool(rest, 0, false);
    if (!overwrite)
        return vbscript::propagate(overwrite);
    auto unicode = optionalBool(rest, 1, false);
    if (!unicode)
        return vbscript::propagate(unicode);
    return Opening {
        .mode = ForWriting, .create = true, .replace = *overwrite, .format = *unicode ? TristateTrue : TristateFalse};
}

Result<TextStream::Opening> TextStream::opening(std::span<Value> rest, bool withCreate)
{
    if (rest.size() > (withCreate ? 3u : 2u))
        return wrongArguments();
    auto mode = optionalLong(rest, 0, ForReading);
    if (!mode)
        return vbscript::propagate(mode);
    auto create = withCreate ? optionalBool(rest, 1, false) : Result<bool>(false);
    if (!create)
        return vbscript::propagate(create);
    auto format = optionalLong(rest, withCreate ? 2 : 1, TristateFalse);
    if (!format)
        return vbscript::propagate(format);
    return Opening {.mode = *mode, .create = *create, .replace = true, .format = *format};
}

TextStream::TextStream(const FileContext& context, bool unicode)
    : m_context(context)
    , m_unicode(unicode)
{
}

TextStream::~TextStream() = default;

void TextStream::advance(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        const QChar c = m_text.at(m_at + i);
        if (c == u'\n') {
            ++m_line;
            m_column = 1;
        } else {
            ++m_column;
        }
    }
    m_at += count;
}

qsizetype TextStream::lineEnd() const
{
    qsizetype end = m_at;
    while (end < m_text.size() && m_text.at(end) != u'\n' && m_text.at(end) != u'\r')
        ++end;
    return end;
}

vbscript::Status TextStream::write(const QString& text)
{
    QByteArray bytes;
    if (m_unicode) {
        bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    } else {
        auto encoded = m_context.ansi.encode(text);
        if (!encoded)
            return vbscript::raise(InvalidCall);
        bytes = std::move(*encoded);
    }
    if (m_file.write(bytes) != bytes.size())
        return vbscript::raise(vbscript::errors::PermissionDenied);
    for (const QChar c : text) {
        if (c == u'\n') {
            ++m_line;
            m_column = 1;
        } else {
            ++m_column;
        }
    }
    return {};
}

Result<Value> TextStream::read(const QString& name, std::span<Value> args)
{
    const qsizetype left = m_text.size() - m_at;
    if (isMember(name, u"AtEndOfStream") || isMember(name, u"AtEndOfLine")) {
        if (!args.empty())
            return wrongArguments();
        if (isMember(name, u"AtEndOfStream"))
            return Value(left == 0);
        return Value(left == 0 || lineEnd() == m_at);
    }
    if (isMember(name, u"Read") || isMember(name, u"Skip")) {
        if (args.size() != 1)
            return wrongArguments();
        auto count = countArgument(args, 0);
        if (!count)
            return vbscript::propagate(count);
        if (left == 0 && *count > 0)
            return vbscript::raise(InputPastEndOfFile);
        const qsizetype taken = std::min<qsizetype>(*count, left);
        const QString text = m_text.mid(m_at, taken);
        advance(taken);
        return isMember(name, u"Read") ? Value(text) : Value();
    }
    if (isMember(name, u"ReadLine") || isMember(name, u"SkipLine") || isMember(name, u"ReadAll")) {
        if (!args.empty())
            return wrongArguments();
        if (left == 0)
            return vbscript::raise(InputPastEndOfFile);
        if (isMember(name, u"ReadAll")) {
            const QString text = m_text.mid(m_at);
            advance(left);
            return Value(text);
        }
        // A line ends at a line feed, a carriage return, or both together.
        const qsizetype end = lineEnd();
        const QString text = m_text.mid(m_at, end - m_at);
        qsizetype past = end;
        if (past < m_text.size() && m_text.at(past) == u'\r')
            ++past;
        if (past < m_text.size() && m_text.at(past) == u'\n')
            ++past;
        advance(past - m_at);
        if (past > end && m_text.at(past - 1) == u'\r') {
            ++m_line;
            m_column = 1;
        }
        return isMember(name, u"ReadLine") ? Value(text) : Value();
    }
    return unsupported();
}

Result<Value> TextStream::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (isMember(name, u"Line") || isMember(name, u"Column")) {
        if (!args.empty())
            return wrongArguments();
        return Value(isMember(name, u"Line") ? m_line : m_column);
    }
    if (isMember(name, u"Close")) {
        if (!args.empty())
            return wrongArguments();
        m_file.close();
        m_text.clear();
        m_at = 0;
        m_closed = true;
        return Value();
    }
    static constexpr QStringView readers[]
        = {u"AtEndOfStream", u"AtEndOfLine", u"Read", u"ReadLine", u"ReadAll", u"Skip", u"SkipLine"};
    for (QStringView reader : readers) {
        if (isMember(name, reader)) {
            if (!m_reading || m_closed)
                return vbscript::raise(BadFileMode);
            return read(name, args);
        }
    }
    if (isMember(name, u"Write") || isMember(name, u"WriteLine") || isMember(name, u"WriteBlankLines")) {
        if (m_reading || m_closed)
            return vbscript::raise(BadFileMode);
        QString text;
        if (isMember(name, u"WriteBlankLines")) {
            auto count = countArgument(args, 0);
            if (!count)
                return vbscript::propagate(count);
            if (args.size() != 1)
                return wrongArguments();
            text = QStringLiteral("\r\n").repeated(*count);
        } else {
            if (args.size() > 1 || (isMember(name, u"Write") && args.size() != 1))
                return wrongArguments();
            if (!args.empty() && !args[0].isMissing()) {
                auto given = args[0].resolved();
                if (!given)
                    return vbscript::propagate(given);
                auto converted = given->toString();
                if (!converted)
                    return vbscript::propagate(converted);
                text = *converted;
            }
            if (isMember(name, u"WriteLine"))
                text += u"\r\n";
        }
        auto written = write(text);
        if (!written)
            return vbscript::propagate(written);
        return Value();
    }
    return unsupported();
}

} // namespace kiv::asp
