#pragma once

#include "filefolderrule.h"

#include <QFile>

namespace kiv::asp {

// A TextStream of the scripting run-time: a text file opened for reading, writing or appending, as "ASCII"
// (the ANSI code page) or Unicode (UTF-16 little-endian after its byte-order mark). A file being read is read
// whole when it is opened; one being written is written as the page writes and closed with the stream.
class TextStream final : public vbscript::Object
{
public:
    // The iomode and format arguments as the scripting run-time numbers them.
    enum Mode
    {
        ForReading = 1,
        ForWriting = 2,
        ForAppending = 8
    };
    enum Format
    {
        TristateFalse = 0, // ASCII
        TristateTrue = -1, // Unicode
        TristateUseDefault = -2, // ASCII, or Unicode when the file begins with its byte-order mark
    };
    struct Opening
    {
        int mode = ForReading;
        bool create = false; // a missing file is made rather than "File not found"
        bool replace = true; // an existing file may be written over rather than "File already exists"
        int format = TristateFalse;
    };

    // OpenTextFile, CreateTextFile and OpenAsTextStream: the file at the page's path, through the rule.
    static Result<std::shared_ptr<TextStream>> open(const FileContext& context, const QString& path,
                                                    const Opening& opening);
    static Result<Value> openValue(const FileContext& context, const QString& path, const Opening& opening);
    // The openings the arguments after the file name ask for: CreateTextFile's [overwrite[, unicode]], and
    // OpenTextFile's [iomode[, create[, format]]] (OpenAsTextStream's [iomode[, format]] without create).
    static Result<Opening> creating(std::span<Value> rest);
    static Result<Opening> opening(std::span<Value> rest, bool withCreate = true);

    TextStream(const FileContext& context, bool unicode);
    ~TextStream() override;

    QString typeName() const override { return QStringLiteral("ITextStream"); }
    Result<Value> invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value* assigned) override;

private:
    Result<Value> read(const QString& name, std::span<Value> args);
    vbscript::Status write(const QString& text);
    void advance(qsizetype count); // past characters read or written, counting lines and columns
    qsizetype lineEnd() const; // where the current line's text ends

    FileContext m_context;
    bool m_unicode = false;
    bool m_reading = false;
    QString m_text; // what is left to read is m_text from m_at
    qsizetype m_at = 0;
    QFile m_file; // open while writing
    int m_line = 1;
    int m_column = 1;
    bool m_closed = false;
};

} // namespace kiv::asp
