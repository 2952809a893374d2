#include "asperrorobject.h"

namespace kiv::asp {

std::pair<QString, QString> errorKind(const vbscript::ScriptError& error)
{
    // a page the host stopped for its time-out is the server's "Script timed out"
    const int number = error.number == vbscript::errors::Cancelled ? errors::ScriptTimedOut : error.number;
    if (number >= kAspErrorBase && number < 2 * kAspErrorBase)
        return {QStringLiteral("Active Server Pages error"),
                QStringLiteral("ASP %1").arg(number - kAspErrorBase, 4, 10, QLatin1Char('0'))};
    return {error.compile ? QStringLiteral("Microsoft VBScript compilation error")
                          : QStringLiteral("Microsoft VBScript runtime error"),
            QStringLiteral("800a%1").arg(error.number & 0xFFFF, 4, 16, QLatin1Char('0'))};
}

Result<Value> AspErrorObject::invoke(const QString& name, InvokeKind kind, std::span<Value> args, const Value*)
{
    if (isAssigning(kind))
        return unsupported();
    if (!args.empty())
        return wrongArguments();
    const bool known = isMember(name, u"ASPCode") || isMember(name, u"ASPDescription") || isMember(name, u"Category")
        || isMember(name, u"Column") || isMember(name, u"Description") || isMember(name, u"File")
        || isMember(name, u"Line") || isMember(name, u"Number") || isMember(name, u"Source");
    if (!known)
        return unsupported();
    if (!m_error) {
        if (isMember(name, u"Column") || isMember(name, u"Line") || isMember(name, u"Number"))
            return Value(0);
        return Value(QString());
    }
    const vbscript::ScriptError& error = *m_error;
    const auto [category, code] = errorKind(error);
    const bool host = code.startsWith(u"ASP ");
    if (isMember(name, u"ASPCode"))
        return Value(host ? code : QString());
    if (isMember(name, u"ASPDescription"))
        return Value(host ? error.description : QString());
    if (isMember(name, u"Category"))
        return Value(category);
    if (isMember(name, u"Column"))
        return Value(error.hasPosition() ? error.column : -1);
    if (isMember(name, u"Description"))
        return Value(error.description);
    if (isMember(name, u"File"))
        return Value(error.file);
    if (isMember(name, u"Line"))
        return Value(error.hasPosition() ? error.line : 0);
    if (isMember(name, u"Number")) {
        // As the HRESULT of the error: 800A000D for the language's 13, 80004005 for the server's own.
        const quint32 hresult = host ? 0x80004005U : 0x800A0000U | quint32(error.number & 0xFFFF);
        return Value(qint32(hresult));
    }
    return Value(QString()); // Source: the line's text, which the page host does not keep
}

} // namespace kiv::asp
