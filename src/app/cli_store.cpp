#include "admin/vocabulary.h"
#include "commands.h"
#include "output.h"
#include "platform/profileline.h"
#include "refusals.h"
#include "registry/storeprotocol.h"
#include "storeclient/storeclient.h"
#include "suggestion.h"

#include <QTextStream>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

namespace protocol = registry::protocol;
using storeclient::Answer;
using storeclient::StoreClient;

// A word the command line passes to the component as a whole number; one that is no number is
// refused, as the component refuses a quantity that is none.
Result<int> wholeNumber(const QString& text)
{
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok)
        return fail(QStringLiteral("“%1” is not a whole number.").arg(text), ErrorKind::Refused);
    return number;
}

// A read's answer, which is data and never a refusal.
Result<Answer> data(const Result<QString>& answer)
{
    if (!answer)
        return std::unexpected(answer.error());
    return Answer {*answer};
}

Result<Answer> number(const Result<double>& answer)
{
    if (!answer)
        return std::unexpected(answer.error());
    return Answer {QString::number(*answer, 'g', 15)};
}

// Each operation through its typed call, with its arguments as the command line gives them.
using Run = Result<Answer> (*)(StoreClient&, const QStringList&);

struct Operation
{
    const protocol::Operation& protocol;
    Run run;
};

template<Result<QString> (StoreClient::*call)(const QString&, int&, const QString&)>
Result<Answer> lineCall(StoreClient& store, const QStringList& a)
{
    auto n = wholeNumber(a[1]);
    if (!n)
        return std::unexpected(n.error());
    return data((store.*call)(a[0], *n, a[2]));
}

// Every operation but admin, whose password would stand on the command line: storevane admin
// sends it.
const Operation kOperations[] = {
    {protocol::kItemsale,
     [](StoreClient& store, const QStringList& a) -> Result<Answer> {
         auto n = wholeNumber(a[0]);
         if (!n)
             return std::unexpected(n.error());
         if (*n < -32768 || *n > 32767)
             return fail(QStringLiteral("The item number %1 is beyond 32767.").arg(*n));
         qint16 item = qint16(*n);
         return data(store.itemsale(item, a[1]));
     }},
    {protocol::kNewbasket, [](StoreClient& store, const QStringList& a) { return store.newbasket(a[0], a[1]); }},
    {protocol::kListsale,
     [](StoreClient& store, const QStringList& a) -> Result<Answer> {
         auto x = wholeNumber(a[0]);
         if (!x)
             return std::unexpected(x.error());
         return data(store.listsale(*x, a[1]));
     }},
    {protocol::kAddto, [](StoreClient& store, const QStringList& a) { return store.addto(a[0], a[1], a[2], a[3]); }},
    {protocol::kListbask,
     [](StoreClient& store, const QStringList& a) -> Result<Answer> {
         auto y = wholeNumber(a[1]);
         if (!y)
             return std::unexpected(y.error());
         return data(store.listbask(a[0], *y, a[2]));
     }},
    {protocol::kTotal, [](StoreClient& store, const QStringList& a) { return data(store.total(a[0], a[1])); }},
    {protocol::kRembask, [](StoreClient& store, const QStringList& a) { return store.rembask(a[0], a[1]); }},
    {protocol::kRemove, [](StoreClient& store, const QStringList& a) { return store.remove(a[0], a[1], a[2]); }},
    {protocol::kStatetaxes, [](StoreClient& store, const QStringList& a) { return data(store.statetaxes(a[0])); }},
    {protocol::kShipping, [](StoreClient& store, const QStringList& a) { return data(store.shipping(a[0])); }},
    {protocol::kBilling,
     [](StoreClient& store, const QStringList& a) {
         return store.billing(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
     }},
    {protocol::kOrdering,
     [](StoreClient& store, const QStringList& a) {
         return store.ordering(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8]);
     }},
    {protocol::kTotaler, [](StoreClient& store, const QStringList& a) { return number(store.TOTALER(a[0], a[1])); }},
    {protocol::kListtax, [](StoreClient& store, const QStringList& a) { return number(store.listtax(a[0], a[1])); }},
    {protocol::kListItem, &lineCall<&StoreClient::ListItem>},
    {protocol::kListquan, &lineCall<&StoreClient::listquan>},
    {protocol::kListpric, &lineCall<&StoreClient::listpric>},
    {protocol::kListtot, &lineCall<&StoreClient::listtot>},
    {protocol::kOrderstate,
     [](StoreClient& store, const QStringList& a) { return store.orderstate(a[0], a[1], a[2], a[3]); }},
    {protocol::kInvoicenumber,
     [](StoreClient& store, const QStringList& a) -> Result<Answer> {
         auto number = store.invoicenumber(a[0], a[1]);
         if (!number)
             return std::unexpected(number.error());
         return Answer {QString::number(*number)};
     }},
    {protocol::kArchive, [](StoreClient& store, const QStringList& a) { return store.archive(a[0], a[1], a[2]); }},
    {protocol::kRestore, [](StoreClient& store, const QStringList& a) { return store.restore(a[0], a[1]); }},
    {protocol::kOrdersums, [](StoreClient& store, const QStringList& a) { return data(store.ordersums(a[0])); }},
    {protocol::kMergebook, [](StoreClient& store, const QStringList& a) { return store.mergebook(a[0], a[1]); }},
};
static_assert(std::size(kOperations) + 1 == std::size(protocol::kOperations), "every operation but admin");

// "NAME ITEM QUANTITY MARKET": the operation's arguments by name, as a usage line writes them.
QString argumentWords(const protocol::Operation& operation)
{
    QStringList words;
    for (const protocol::Parameter& parameter : operation.parameters)
        words.append(parameter.name.toString().toUpper());
    return words.join(u' ');
}

QString usageOf(const protocol::Operation& operation)
{
    return u"storevane call %1 %2"_s.arg(operation.name, argumentWords(operation));
}

QString operationList()
{
    QString text = u"Operations:\n"_s;
    for (const Operation& operation : kOperations)
        text += wrapped(u"  "_s + usageOf(operation.protocol), 6) + u'\n';
    text += wrapped(u"  "_s + synopsis(kAdminCommand), 6) + u'\n';
    return text + wrapped(u"UNUSED, the sixth argument of billing, is read by nothing; the pages pass \"\" there."_s, 0)
        + u'\n';
}

// The answer on standard output as data; a refusal, which the component tells beside the answer,
// and a failure (the component missing among them) on standard error.
int print(const Result<Answer>& answer, const CliArguments& arguments, const QJsonObject& about, CliIo& io)
{
    if (!answer)
        return failed(io, answer.error());
    if (answer->refused)
        return refuse(io, answer->text);
    QJsonObject json = about;
    json.insert(u"answer"_s, answer->text);
    printData(io, *formatOf(arguments), {{answer->text}}, json);
    return 0;
}

int runCall(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const QString& name = arguments.positional().front();
    if (platform::sameProfileName(name, protocol::kAdmin.name)) {
        // Its password would stand on the command line, for anyone to see in the process list.
        return usageError(Error {u"An admin command goes through storevane admin, which never takes the password "
                                 u"on the command line."_s},
                          kAdminCommand, io);
    }
    for (const Operation& operation : kOperations) {
        const protocol::Operation& called = operation.protocol;
        if (!platform::sameProfileName(called.name, name))
            continue;
        const QStringList values = arguments.positional().mid(1);
        if (std::size_t(values.size()) != called.parameters.size())
            return wrongUse(io,
                            u"The operation %1 takes %2 arguments.\nUsage: %3"_s.arg(called.name)
                                .arg(called.parameters.size())
                                .arg(usageOf(called)));
        auto store = StoreClient::create(services.objects());
        if (!store)
            return failed(io, store.error());
        const QJsonObject about {{u"operation"_s, called.name.toString()}};
        return print(operation.run(*store, values), arguments, about, io);
    }
    QStringList names;
    for (const Operation& operation : kOperations)
        names.append(operation.protocol.name.toString());
    return usageError(Error {u"The store component has no operation “%1”."_s.arg(name) + didYouMean(name, names)},
                      kCallCommand, io);
}

constexpr Option kCallOptions[] = {kFormatOption};

constexpr Argument kCallArguments[] = {
    {u"OPERATION", u"the store component's operation, by name"},
    {u"ARG", u"its arguments, as written (a quantity of -1 stays -1; one that begins with \"--\" goes after \"--\")",
     Presence::Repeated},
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

// "admin:NAME:", the form the command line takes for a new administrator: the verb and the new name
// alone, since the new password never stands on the command line, where anyone could read it in the
// process list.
QString newAdministratorForm()
{
    const auto& verb = protocol::verbs::kAdmin;
    return verb.verb() + protocol::placeholdersOf(verb).front() + u':';
}

// The admin commands as the window offers and composes them, each with its arguments by name; the
// new administrator as the command line takes it.
QString adminVocabulary()
{
    QString text = u"Admin commands:\n"_s;
    for (const admin::VocabularyEntry& entry : admin::vocabulary()) {
        if (entry.command == admin::Command::Admin)
            text += wrapped(u"  %1 asks for the new password twice without echo, or reads the first line of "
                            u"--new-password-file FILE"_s.arg(newAdministratorForm()),
                            6)
                + u'\n';
        else
            text += u"  "_s + admin::synopsis(entry.command) + u'\n';
    }
    return text;
}

// The new administrator password for "admin:NAME:": from --new-password-file, else asked twice
// without echo. Wrong use when there is neither; a refusal when the two answers differ.
Result<QString> newPassword(const CliArguments& arguments, CliIo& io)
{
    if (arguments.has(u"new-password-file"_s))
        return readPasswordFile(arguments.value(u"new-password-file"_s));
    const auto first = io.readSecret ? io.readSecret(u"New administrator password: "_s) : std::nullopt;
    if (!first)
        return fail(u"No new password was given: type it at the prompt or use --new-password-file."_s,
                    ErrorKind::WrongUse);
    const auto second = io.readSecret(u"The new password again: "_s);
    if (!second || *second != *first)
        return fail(u"The two new passwords differ; the administrator was left as it was."_s, ErrorKind::Refused);
    return *first;
}

int runAdmin(const CliArguments& arguments, platform::Services& services, CliIo& io)
{
    const auto password = adminPassword(arguments, io);
    if (!password)
        return failed(io, password.error());
    QString command = arguments.positional().front();
    const QStringView adminVerb = protocol::verbs::kAdmin.verb();
    if (command.startsWith(adminVerb, Qt::CaseInsensitive)) {
        QStringView rest = QStringView(command).sliced(adminVerb.size());
        if (rest.endsWith(u':'))
            rest.chop(1);
        if (rest.contains(u':'))
            return usageError(
                Error {u"The new password is never taken from the command line: write %1 "
                       u"and type it at the prompt, or use --new-password-file."_s.arg(newAdministratorForm())},
                kAdminCommand, io);
        const auto chosen = newPassword(arguments, io);
        if (!chosen)
            return failed(io, chosen.error());
        command = adminVerb + rest + u':' + *chosen + u':';
    }
    auto store = StoreClient::create(services.objects());
    if (!store)
        return failed(io, store.error());
    return print(store->admin(arguments.value(u"name"_s), *password, command), arguments, {}, io);
}

} // namespace

const Command kCallCommand {
    .name = u"call",
    .summary = u"one store component operation, its answer printed",
    .options = kCallOptions,
    .arguments = kCallArguments,
    .example = u"storevane call addto Alice Widget 2 Toys",
    .run = &runCall,
    .details = &operationList,
};

const Command kAdminCommand {
    .name = u"admin",
    .summary = u"one admin command; the password from the file, KIV_ADMIN_PASSWORD or a prompt",
    .options = kAdminOptions,
    .arguments = kAdminArguments,
    .example = u"storevane admin --name boss --password-file ~/.kivpw tax:CA:0.0725:Toys:",
    .run = &runAdmin,
    .details = &adminVocabulary,
};

} // namespace kiv::app
