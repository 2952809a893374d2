#include "refusals.h"

#include "output.h"

#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

int exitStatus(ErrorKind kind)
{
    switch (kind) {
    case ErrorKind::WrongUse:
        return kWrongUse;
    case ErrorKind::Failed:
    case ErrorKind::NotFound:
    case ErrorKind::Refused:
    case ErrorKind::Unreadable:
    case ErrorKind::Busy:
    case ErrorKind::NotWritten:
    case ErrorKind::LimitReached:
        break;
    }
    return kRefused;
}

QString shown(const CliIo& io, const QString& text)
{
    if (!io.plainCharacters)
        return text;
    QString plain = text;
    for (const QChar quote : {u'“', u'”', u'„'})
        plain.replace(quote, u'"');
    for (const QChar quote : {u'‘', u'’'})
        plain.replace(quote, u'\'');
    return plain.replace(u'…', u"..."_s).replace(u'×', u'x');
}

void tell(CliIo& io, const QString& message)
{
    QString text = message;
    if (!text.endsWith(u'\n'))
        text += u'\n';
    io.err << u"storevane: "_s << shown(io, text);
}

int failed(CliIo& io, const Error& error)
{
    tell(io, error.message);
    return exitStatus(error.kind);
}

int wrongUse(CliIo& io, const QString& sentence)
{
    return failed(io, Error {sentence, ErrorKind::WrongUse});
}

Error unlistedMarketError(const QString& market)
{
    return Error {u"There is no market “%1” in the registry; storevane markets lists them."_s.arg(market),
                  ErrorKind::Refused};
}

int refuseUnlistedMarket(CliIo& io, const QString& market)
{
    return failed(io, unlistedMarketError(market));
}

} // namespace kiv::app
