#include "errorpage.h"

namespace kiv::webserver {

namespace {

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray hexNumber(qint64 number)
{
    // A language error number as the 32-bit HRESULT the browser page shows: 13 -> 800a000d.
    const quint32 code
        = number > 0 && number <= 0xffff ? 0x800a0000U | static_cast<quint32>(number) : static_cast<quint32>(number);
    return QByteArray::number(code, 16).rightJustified(8, '0');
}

// The page host's own errors go by their name ("ASP 0126"), as against a language error's number.
bool isHostCode(const PageError& error)
{
    return error.code.startsWith(u"ASP ");
}

QByteArray place(const PageError& error)
{
    QByteArray text = error.file.toUtf8();
    if (error.line > 0)
        text += ", line " + QByteArray::number(error.line);
    if (error.column > 0)
        text += ", column " + QByteArray::number(error.column);
    return text;
}

} // namespace

QByteArray scriptErrorPage(const PageError& error, bool localClient)
{
    QByteArray page = "<html><head><title>Server error</title></head><body>\r\n<font face=\"Arial\" size=\"2\">\r\n";
    if (!error.notice.isEmpty())
        page += "<p>" + escaped(error.notice) + "</p>\r\n";
    if (localClient) {
        if (isHostCode(error))
            page += "<p>" + escaped(error.category) + " '" + escaped(error.code) + "'</p>\r\n";
        else
            page += "<p>" + escaped(error.category) + " '" + hexNumber(error.number) + "' ("
                + QByteArray::number(error.number) + ")</p>\r\n";
        page += "<p>" + escaped(error.description) + "</p>\r\n";
        page += "<p>" + QString::fromUtf8(place(error)).toHtmlEscaped().toUtf8() + "</p>\r\n";
    } else if (error.notice.isEmpty()) {
        page += "<p>An error occurred on the server when processing the URL. Please contact the system "
                "administrator.</p>\r\n";
    }
    page += "</font>\r\n</body></html>\r\n";
    return page;
}

QByteArray scriptErrorLogText(const PageError& error)
{
    const QByteArray name = isHostCode(error) ? error.code.toUtf8()
                                              : QByteArray::number(error.number) + " (" + hexNumber(error.number) + ")";
    QByteArray text = error.category.toUtf8() + " " + name + " in " + place(error) + ": " + error.description.toUtf8();
    return text.replace('\r', ' ').replace('\n', ' ');
}

QByteArray statusPage(boost::beast::http::status status)
{
    const std::string_view reason = boost::beast::http::obsolete_reason(status);
    const QByteArray title = QByteArray::number(static_cast<unsigned>(status)) + ' '
        + QByteArrayView(reason.data(), static_cast<qsizetype>(reason.size()));
    return "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1></body></html>\r\n";
}

} // namespace kiv::webserver
