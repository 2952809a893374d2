#include "asphost/formparser.h"
#include "checks.h"
#include "platform/codepage.h"
#include "webserver/formfields.h"

#include <QElapsedTimer>

namespace kiv::fuzz {

using namespace Qt::StringLiterals;

Finding checkForm(QByteArrayView input)
{
    constexpr qint64 kMaxMs = 3000;
    FuzzInput in(input);
    const platform::CodePage codePage(fuzzCodePages().at(in.choice(4)));
    const QByteArrayView raw = in.rest();

    // Whatever comes: never more fields than the server counts, no text longer than its bytes.
    QElapsedTimer timer;
    timer.start();
    const asp::NamedValues fields = asp::parseUrlEncoded(raw, codePage);
    const QList<asp::RequestCookie> cookies = asp::parseCookieHeader(raw, codePage);
    static_cast<void>(asp::urlDecode(raw, codePage));
    static_cast<void>(asp::isUrlEncodedForm(raw));
    KIV_PROPERTY(timer.elapsed() < kMaxMs, u"parsing took %1 ms"_s.arg(timer.elapsed()));
    KIV_PROPERTY(fields.size() == webserver::formFieldCount(raw),
                 u"%1 fields where the server counts %2"_s.arg(fields.size()).arg(webserver::formFieldCount(raw)));
    for (const asp::NamedValue& field : fields)
        KIV_PROPERTY(field.name.size() + field.value.size() <= raw.size(), u"a field longer than the form"_s);
    for (const asp::RequestCookie& cookie : cookies)
        KIV_PROPERTY(cookie.name.size() + cookie.value.size() <= raw.size(), u"a cookie longer than the header"_s);

    // Names and values made of the same bytes, sent encoded, come back as they were.
    FuzzInput pieces(raw);
    asp::NamedValues sent;
    QByteArray form;
    QByteArray header;
    while (!pieces.atEnd() && sent.size() < 16) {
        const QByteArray name = pieces.bytes(64);
        const QByteArray value = pieces.bytes(256);
        if (name.isEmpty())
            continue;
        sent.append({codePage.decode(name), codePage.decode(value)});
        // Every byte but letters, digits and "-._~" as %xx: what a browser could send for these bytes.
        const QByteArray pair = name.toPercentEncoding() + '=' + value.toPercentEncoding();
        form += (form.isEmpty() ? "" : "&") + pair;
        header += (header.isEmpty() ? "" : "; ") + pair;
    }
    KIV_PROPERTY(asp::parseUrlEncoded(form, codePage) == sent,
                 u"an encoded form came back otherwise: "_s + QString::fromLatin1(form));
    const QList<asp::RequestCookie> back = asp::parseCookieHeader(header, codePage);
    KIV_PROPERTY(back.size() == sent.size(), u"%1 cookies sent, %2 read"_s.arg(sent.size()).arg(back.size()));
    for (qsizetype i = 0; i < back.size(); ++i) {
        KIV_PROPERTY(back[i].name == sent[i].name && back[i].value == sent[i].value,
                     u"a cookie came back otherwise: "_s + QString::fromLatin1(header));
    }
    return {};
}

} // namespace kiv::fuzz
