#include "commands.h"
#include "output.h"
#include "refusals.h"
#include "webserver/listenaddress.h"
#include "webserver/serve.h"
#include "webserver/siteserver.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr Option kServeOptions[] = {
    {u"folder", u"F", u"the site folder to serve (a generated storefront)", Presence::Needed},
    {u"listen", u"ADDRESS:PORT", u"one address to listen on, [V6]:PORT for IPv6; port 0 or none: a free one"},
    {u"default-page", u"FILE", u"the page for a folder's address, before index.htm, index.asp, default.htm"},
    {u"log", u"FILE", u"one line per request to this file instead of standard error"},
    {u"behind-proxy", {}, u"take the client's address and scheme from X-Forwarded-For and X-Forwarded-Proto"},
    {u"open", {}, u"open the address in the default web browser"},
};

// The settings of the server and of its page host, from the table of settings.
QString serverSettings()
{
    QString text = wrapped(u"The limits of the server and of its page host are settings (storevane --setting "
                           u"KEY=VALUE serve …, or the settings file):"_s,
                           0)
        + u'\n';
    for (const platform::SettingKey& key : platform::settingKeys()) {
        if (!key.name.startsWith(u"server/") && !key.name.startsWith(u"asp/"))
            continue;
        const QString meaning = key.meaning.toString().remove(u'`');
        QString fallback = key.defaultValue.toString();
        if (!key.defaultMeans.isEmpty())
            fallback += u": "_s + key.defaultMeans;
        text += wrapped(u"  "_s + key.name + u"  "_s + meaning + u" (default "_s + fallback + u')', 4) + u'\n';
    }
    return text;
}

// The browser gets the address as its one argument, never through a shell.
void openInBrowser(const QString& address, CliIo& io)
{
#if defined(Q_OS_WIN)
    const bool started = QProcess::startDetached(u"explorer.exe"_s, {address});
#elif defined(Q_OS_MACOS)
    const bool started = QProcess::startDetached(u"open"_s, {address});
#else
    const bool started = QProcess::startDetached(u"xdg-open"_s, {address});
#endif
    if (!started) {
        tell(io, u"No web browser could be started; open %1 in one yourself."_s.arg(address));
        io.err.flush();
    }
}

int runServe(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    // An address that is none is wrong use, said before anything starts.
    if (const QString listen = arguments.value(u"listen"_s); !listen.isEmpty()) {
        if (const auto address = webserver::parseListenAddress(listen); !address)
            return wrongUse(io, address.error());
    }
    const QFileInfo folder(arguments.value(u"folder"_s));
    if (!folder.isDir())
        return refuse(io, u"There is no folder “%1” to serve."_s.arg(folder.filePath()));
    webserver::ServerOptions options = webserver::siteOptions(services, QDir::cleanPath(folder.absoluteFilePath()));
    options.listen = arguments.value(u"listen"_s);
    options.defaultPage = arguments.value(u"default-page"_s);
    options.logFile = arguments.value(u"log"_s);
    options.behindProxy = arguments.has(u"behind-proxy"_s);
    const bool open = arguments.has(u"open"_s);

    webserver::SiteServer site(services, std::move(options));
    // The server writes its address line straight to standard output; nothing of ours may follow it.
    io.out.flush();
    io.err.flush();
    webserver::ServeStreams streams;
    streams.say = [&io](const QString& sentence) {
        tell(io, sentence);
        io.err.flush();
    };
    return webserver::runUntilSignal(
        site.server(),
        [&](const QString& address) {
            if (open)
                openInBrowser(address, io);
        },
        streams);
}

} // namespace

const Command kServeCommand {
    .name = u"serve",
    .summary = u"serves a site folder over HTTP, its pages through the page host, until Ctrl-C",
    .options = kServeOptions,
    .example = u"storevane serve --folder /srv/www/toys --listen 127.0.0.1:8080 --behind-proxy",
    .run = &runServe,
    .details = &serverSettings,
};

} // namespace kiv::app
