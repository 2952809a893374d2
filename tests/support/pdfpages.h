#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>

// The pages of a PDF file, as its page tree counts them; -1 when it has none.
inline int pdfPageCount(const QByteArray& pdf)
{
    const auto match
        = QRegularExpression(QStringLiteral("/Type\\s*/Pages\\b[^>]*/Count\\s+(\\d+)")).match(QString::fromLatin1(pdf));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}
