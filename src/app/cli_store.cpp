#include "admin/vocabulary.h"
#include "commands.h"
#include "output.h"
#include "platform/profileline.h"
#include "refusals.h"
#include "registry/colonprefix.h"
#include "storeclient/storeclient.h"

#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

using storeclient::StoreClient;

Result<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("“%1” is not a whole number.").arg(text));
    return number;
}

Result<QString> number(const Result<double>& answer)
{
    if (!answer)
        return std::unexpected(answer.error());
    return QString::number(*answer, 'g', 15);
}

// Each operation through its typed call, with its arguments as the command line gives them.
using Run = Result<QString> (*)(StoreClient&, const QStringList&);

struct Operation
{
    const char* name;
    const char* arguments;
    Run run;
};

template<Result<QString> (StoreClient::*call)(const QString&, int&, const QString&)>
Result<QString> lineCall(StoreClient& store, const QStringList& a)
{
    auto n = wholeNumber(a[1]);
    if (!n)
        return std::unexpected(n.error());
    return (store.*call)(a[0], *n, a[2]);
}

const Operation kOperations[] = {
    {"itemsale", "N MARKET",
     [](StoreClient& store, const QStringList& a) -> Result<QString> {
         auto n = wholeNumber(a[0]);
         if (!n)
             return std::unexpected(n.error());
         if (*n < -32768 || *n > 32767)
             return fail(QStringLiteral("The item number %1 is beyond 32767.").arg(*n));
         qint16 item = qint16(*n);
         return store.itemsale(item, a[1]);
     }},
    {"newbasket", "NAME MARKET", [](StoreClient& store, const QStringList& a) { return store.newbasket(a[0], a[1]); }},
    {"listsale", "X MARKET",
     [](StoreClient& store, const QStringList& a) -> Result<QString> {
         auto x = wholeNumber(a[0]);
         if (!x)
             return std::unexpected(x.error());
         return store.listsale(*x, a[1]);
     }},
    {"addto", "NAME ITEM QUANTITY MARKET",
     [](StoreClient& store, const QStringList& a) { return store.addto(a[0], a[1], a[2], a[3]); }},
    {"listbask", "NAME Y MARKET",
     [](StoreClient& store, const QStringList& a) -> Result<QString> {
         auto y = wholeNumber(a[1]);
         if (!y)
             return std::unexpected(y.error());
         return store.listbask(a[0], *y, a[2]);
     }},
    {"total", "NAME MARKET", [](StoreClient& store, const QStringList& a) { return store.total(a[0], a[1]); }},
    {"rembask", "NAME MARKET", [](StoreClient& store, const QStringList& a) { return store.rembask(a[0], a[1]); }},
    {"remove", "NAME ITEM MARKET",
     [](StoreClient& store, const QStringList& a) { return store.remove(a[0], a[1], a[2]); }},
    {"statetaxes", "MARKET", [](StoreClient& store, const QStringList& a) { return store.statetaxes(a[0]); }},
    {"shipping", "MARKET", [](StoreClient& store, const QStringList& a) { return store.shipping(a[0]); }},
    {"billing", "NAME PAYTYPE CC PAYMENT EXPIRATION \"\" SHIPPING TAX MARKET",
     [](StoreClient& store, const QStringList& a) {
         return store.billing(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
     }},
    {"ordering", "NAME ADDRESS CITY STATE ZIP COUNTRY PHONE EMAIL MARKET",
     [](StoreClient& store, const QStringList& a) {
         return store.ordering(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
     }},
    {"TOTALER", "NAME MARKET",
     [](StoreClient& store, const QStringList& a) { return number(store.TOTALER(a[0], a[1])); }},
    {"listtax", "NAME MARKET",
     [](StoreClient& store, const QStringList& a) { return number(store.listtax(a[0], a[1])); }},
    {"ListItem", "NAME N MARKET", &lineCall<&StoreClient::ListItem>},
    {"listquan", "NAME N MARKET", &lineCall<&StoreClient::listquan>},
    {"listpric", "NAME N MARKET", &lineCall<&StoreClient::listpric>},
    {"listtot", "NAME N MARKET", &lineCall<&StoreClient::listtot>},
};

qsizetype countOf(const char* arguments)
{
    return QString::fromLatin1(arguments).split(u' ', Qt::SkipEmptyParts).size();
}

QString operationList()
{
    QString text = u"Operations:\n"_s;
    for (const Operation& operation : kOperations)
        text += wrapped(u"  storevane call %1 %2"_s.arg(QString::fromLatin1(operation.name),
                                                        QString::fromLatin1(operation.arguments)),
                        6)
            + u'\n';
    return text + wrapped(u"  "_s + synopsis(kAdminCommand), 6) + u'\n';
}

// The answer on standard output as data; a refusal, which the component reports beside the answer,
// and a failure (the component missing among them) on standard error.
int print(StoreClient& store, const Result<QString>& answer, const CliArguments& arguments, const QJsonObject& about,
          CliIo& io)
{
    if (!answer)
        return refuse(io, answer.error().message);
    if (store.lastAnswerRefused())
        return refuse(io, *answer);
    QJsonObject json = about;
    json.insert(u"answer"_s, *answer);
    printData(io, *formatOf(arguments), {{*answer}}, json);
    return 0;
}

int runCall(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QString& name = arguments.positional().front();
    if (platform::sameProfileName(name, u"admin")) {
        // Its password would stand on the command line, for anyone to see in the process list.
        return usageError(Error {u"An admin command goes through storevane admin, which never takes the password "
                                 u"on the command line."_s},
                          kAdminCommand, io);
    }
    for (const Operation& operation : kOperations) {
        if (!platform::sameProfileName(QString::fromLatin1(operation.name), name))
            continue;
        const QStringList values = arguments.positional().mid(1);
        if (values.size() != countOf(operation.arguments)) {
            io.err << "The operation " << operation.name << " takes " << countOf(operation.arguments)
                   << " arguments.\nUsage: storevane call " << operation.name << ' ' << operation.arguments << '\n';
            return kWrongUse;
        }
        auto store = StoreClient::create(services.objects());
        if (!store)
            return refuse(io, store.error().message);
        const QJsonObject about {{u"operation"_s, QString::fromLatin1(operation.name)}};
        return print(*store, operation.run(*store, values), arguments, about, io);
    }
    io.err << "The store component has no operation “" << name << "”.\n" << operationList();
    return kWrongUse;
}

constexpr Option kCallOptions[] = {kFormatOption};

constexpr Argument kCallArguments[] = {
    {u"OPERATION", u"the store component's operation, by name"},
    {u"ARG", u"its arguments, as written (a quantity of -1 stays -1)", Presence::Repeated},
};

constexpr Option kAdminOptions[] = {
    {u"name", u"N", u"the administrator's name (none when not given)"},
    kPasswordFileOption,
    {u"new-password-file", u"F", u"for admin:NAME: a file whose first line is the new password"},
    kFormatOption,
};

constexpr Argument kAdminArguments[] = {
    {u"COMMAND", u"one admin command, such as newmarket:NAME: (see the list below)"},
};

constexpr QStringView kAdminVerb = u"admin:";

// The admin commands as the window offers and composes them, each with its arguments by name.
QString adminVocabulary()
{
    QString text = u"Admin commands:\n"_s;
    for (const admin::VocabularyEntry& entry : admin::vocabulary())
        text += u"  "_s + admin::synopsis(entry.command) + u'\n';
    return text + u"  admin:NAME: asks for the new password (or give --new-password-file).\n"_s;
}

// The new administrator password for "admin:NAME:": from --new-password-file, else asked twice
// without echo. Wrong use when there is neither; a refusal when the two answers differ.
Result<QString> newPassword(const CliArguments& arguments, CliIo& io, int& code)
{
    code = kWrongUse;
    if (arguments.has(u"new-password-file"_s))
        return readPasswordFile(arguments.value(u"new-password-file"_s));
    const auto first = io.readSecret ? io.readSecret(u"New administrator password: "_s) : std::nullopt;
    if (!first)
        return fail(u"No new password was given: type it at the prompt or use --new-password-file."_s);
    const auto second = io.readSecret(u"The new password again: "_s);
    code = kRefused;
    if (!second || *second != *first)
        return fail(u"The two new passwords differ; the administrator was left as it was."_s);
    return *first;
}

int runAdmin(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const auto password = adminPassword(arguments, io);
    if (!password)
        return wrongUse(io, password.error().message);
    QString command = arguments.positional().front();
    if (command.startsWith(kAdminVerb, Qt::CaseInsensitive)) {
        // "admin:NAME:" names the new administrator; the new password never stands on the command
        // line, where anyone could read it in the process list.
        QStringView rest = QStringView(command).sliced(kAdminVerb.size());
        if (rest.endsWith(u':'))
            rest.chop(1);
        if (rest.contains(u':'))
            return usageError(Error {u"The new password is never taken from the command line: write admin:NAME: "
                                     u"and type it at the prompt, or use --new-password-file."_s},
                              kAdminCommand, io);
        int code = 0;
        const auto chosen = newPassword(arguments, io, code);
        if (!chosen) {
            io.err << chosen.error().message << '\n';
            return code;
        }
        command = kAdminVerb + rest + u':' + *chosen + u':';
    }
    auto store = StoreClient::create(services.objects());
    if (!store)
        return refuse(io, store.error().message);
    return print(*store, store->admin(arguments.value(u"name"_s), *password, command), arguments, {}, io);
}

} // namespace

const Command kCallCommand {
    .name = u"call",
    .summary = u"one store component operation, its answer printed",
    .options = kCallOptions,
    .arguments = kCallArguments,
    .words = Words::Raw,
    .example = u"storevane call addto Alice Widget 2 Toys",
    .run = &runCall,
    .details = &operationList,
};

const Command kAdminCommand {
    .name = u"admin",
    .summary = u"one admin command; the password from the file, KIV_ADMIN_PASSWORD or a prompt",
    .options = kAdminOptions,
    .arguments = kAdminArguments,
    .words = Words::Raw,
    .example = u"storevane admin --name boss --password-file ~/.kivpw tax:CA:0.0725:Toys:",
    .run = &runAdmin,
    .details = &adminVocabulary,
};

} // namespace kiv::app
