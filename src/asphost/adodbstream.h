#pragma once

#include "filefolderrule.h"

#include <QByteArray>

namespace kiv::asp {

// ADODB.Stream as pages use it to read and write files: a buffer of bytes with a position, read and written as
// binary (Read, Write: byte arrays) or as text in its Charset (ReadText, WriteText, SkipLine by its
// LineSeparator), filled from a file (LoadFromFile) and saved to one (SaveToFile) through the rule.
class AdodbStream final : public vbscript::Object
{
public:
    // The numbers of ADO's enumerations the stream takes.
    enum
    {
        adTypeBinary = 1,
        adTypeText = 2,
        adReadAll = -1,
        adReadLine = -2,
        adWriteChar = 0,
        adWriteLine = 1,
        adSaveCreateNotExist = 1,
        adSaveCreateOverWrite = 2,
        adCR = 13,
        adLF = 10,
        adCRLF = -1,
        adStateClosed = 0,
        adStateOpen = 1,
    };
    // ADO's error numbers.
    enum
    {
        adErrInvalidArgument = 3001,
        adErrOpeningFile = 3002,
        adErrWriteFile = 3004,
        adErrIllegalOperation = 3219,
        adErrObjectClosed = 3704,
        adErrObjectOpen = 3705,
    };

    explicit AdodbStream(FileContext context);

    QString typeName() const override { return QStringLiteral("Stream"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

    // The bytes from the position on, and the writing of bytes at it (CopyTo between two streams).
    QByteArray take(qint64 count);
    // Writes at the position, or "Out of memory" when the stream would grow beyond what a page may hold.
    vbscript::Status put(QByteArrayView bytes);

private:
    Result<Value> property(const QString& name, InvokeKind kind, const Value* assigned);
    Result<Value> readText(std::span<Value> args);
    vbscript::Status writeText(std::span<Value> args);
    Result<Value> loadOrSave(const QString& name, std::span<Value> args);
    Result<Value> copyTo(std::span<Value> args);
    QByteArray encoded(const QString& text) const; // in the Charset
    QString decoded(QByteArrayView bytes) const;
    QByteArray byteOrderMark() const; // what text in the Charset begins with, if anything
    QString separator() const;

    FileContext m_context;
    QByteArray m_bytes;
    qint64 m_position = 0;
    bool m_open = false;
    int m_type = adTypeText;
    QString m_charset = QStringLiteral("Unicode");
    int m_lineSeparator = adCRLF;
    int m_mode = 0;
};

// An ADO error of the stream: its number, its description and "ADODB.Stream" as its source.
std::unexpected<vbscript::ScriptError> adoError(int number);

// The bytes a byte array, a byte string or text (as Latin-1 per character) holds, or "Type mismatch".
Result<QByteArray> bytesOf(const Value& value);
// Bytes as a byte array (VarType 8209).
Value byteArray(QByteArrayView bytes);

} // namespace kiv::asp
