#pragma once

#include "result.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>
#include <optional>

namespace kiv::platform {

// The "ANSI code page": the encoding of profile files and generated pages. Conversion goes through
// Qt's converters (ICU); for a single-byte code page the converter's answer for every byte is kept
// in a table, since profile files are decoded at every change and pages encoded line by line. The
// table of windows-1252 is built in, so that the usual command opens no converter at all.
class CodePage final
{
public:
    explicit CodePage(const QString& name = QStringLiteral("windows-1252"));

    bool isValid() const;
    QString name() const;
    bool isSingleByte() const;

    QString decode(QByteArrayView bytes) const;
    // Fails, naming the first such character, when the code page cannot hold a character.
    Result<QByteArray> encode(QStringView text) const;
    // The code of one character (0 to 255) in a single-byte code page, or -1 when it has none.
    int codeOf(QChar character) const;

    // The text cut so that it takes at most maxBytes bytes in this code page.
    QString cutToBytes(const QString& text, qsizetype maxBytes) const;
    // How many characters of text that cut keeps.
    qsizetype fittingLength(QStringView text, qsizetype maxBytes) const;

    // The character of each of the 256 bytes of a single-byte code page: as the system's converter
    // decodes them, or as this program has them built in (the common code page only).
    using ByteTable = std::array<char16_t, 256>;
    static std::optional<ByteTable> converterTable(const QString& name);
    static std::optional<ByteTable> builtInTable(const QString& name);

    struct Tables;

private:
    static std::shared_ptr<const Tables> makeTables(const QString& name);
    std::shared_ptr<const Tables> m_tables;
};

} // namespace kiv::platform
