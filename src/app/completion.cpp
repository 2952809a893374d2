#include "admin/vocabulary.h"
#include "commandline.h"
#include "orderbook/orderbookfile.h"
#include "orderbook/orderstate.h"
#include "orders/orderviewer.h"
#include "platform/services.h"
#include "registry/marketregistry.h"
#include "registry/storeprotocol.h"

#include <limits>

namespace kiv::app {

using namespace Qt::Literals::StringLiterals;

namespace {

namespace protocol = registry::protocol;

// What the shell offers for the word being completed.
struct Offer
{
    enum class Kind
    {
        Words,
        Files,
        Folders,
    };
    Kind kind = Kind::Words;
    QStringList words;
};

Offer files()
{
    return {Offer::Kind::Files, {}};
}

Offer folders()
{
    return {Offer::Kind::Folders, {}};
}

QStringList markets(const platform::Services& services)
{
    return registry::MarketRegistry(services.reader()).markets();
}

// The basket names of the orders in market's archive.
QStringList archivedBaskets(const platform::Services& services, const QString& market)
{
    QStringList names;
    const QString file = orderbook::archiveFileName(market);
    if (file.isEmpty())
        return names;
    for (const platform::ProfileSection& section : services.reader().snapshot(file)->sections()) {
        const qsizetype at = section.name().lastIndexOf(u'@');
        if (section.hasHeader() && at > 0)
            names.append(section.name().first(at).toString());
    }
    names.removeDuplicates();
    return names;
}

// "--format", "--help": the options that are shown in the help, as they are written.
QStringList optionWords(std::span<const Option> options)
{
    QStringList words;
    for (const Option& option : options) {
        if (!option.hidden)
            words.append(u"--"_s + option.name);
    }
    return words;
}

// The values an option takes, by what it is for.
Offer valuesOf(const Option& option, const platform::Services& services)
{
    const QStringView name = option.name;
    if (name == u"format")
        return {Offer::Kind::Words, {u"tsv"_s, u"json"_s, u"csv"_s}};
    if (name == u"state")
        return {Offer::Kind::Words, orderbook::stateNames().split(u", "_s)};
    if (name == u"market")
        return {Offer::Kind::Words, markets(services)};
    if (name == u"setting") {
        QStringList keys;
        for (const QString& key : platform::Settings::keys())
            keys.append(key + u'=');
        return {Offer::Kind::Words, keys};
    }
    if (name == u"folder" || name == u"from" || name == u"to")
        return folders();
    if (option.valueName == u"F" || option.valueName == u"FILE" || option.valueName == u"NAME")
        return files();
    // A name, an address, a day or a text: nothing to offer, and no file names either.
    return {};
}

// The words of one store component operation after its name: the market where a market is asked.
Offer operationArgument(const QString& operationName, qsizetype at, const platform::Services& services)
{
    for (const protocol::Operation* operation : protocol::kOperations) {
        if (operation->name != operationName || at >= qsizetype(operation->parameters.size()))
            continue;
        if (operation->parameters[size_t(at)].name == protocol::detail::kMarket.name)
            return {Offer::Kind::Words, markets(services)};
    }
    return {};
}

// The positional word at (0 the first after the command's name), given those before it.
Offer argumentOf(const Command& command, const QStringList& before, const platform::Services& services)
{
    const qsizetype at = before.size();
    const QStringView name = command.name;
    // The order book's commands: a market, then its orders.
    const bool ofOrders = name == u"order-state" || name == u"archive" || name == u"restore" || name == u"invoice";
    if ((name == u"catalogue" || name == u"order" || ofOrders) && at == 0)
        return {Offer::Kind::Words, markets(services)};
    if (name == u"restore" && at == 1)
        return {Offer::Kind::Words, archivedBaskets(services, before[0])};
    if (name == u"order-state" && at == 2)
        return {Offer::Kind::Words, {u"new"_s, u"paid"_s, u"shipped"_s, u"cancelled"_s}};
    if ((name == u"order" && at == 1) || (name == u"order-state" && at == 1)
        || ((name == u"archive" || name == u"invoice") && at >= 1))
        return {Offer::Kind::Words, orders::OrderViewer(services.reader(), services.objects()).basketNames(before[0])};
    if (name == u"page" && at == 0)
        return {Offer::Kind::Words, {u"add"_s, u"remove"_s}};
    if (name == u"asp" && at == 0)
        return files();
    if (name == u"call") {
        if (at > 0)
            return operationArgument(before[0], at - 1, services);
        QStringList operations;
        for (const protocol::Operation* operation : protocol::kOperations) {
            // An admin command goes through storevane admin.
            if (operation != &protocol::kAdmin)
                operations.append(operation->name.toString());
        }
        return {Offer::Kind::Words, operations};
    }
    if (name == u"admin" && at == 0) {
        QStringList verbs;
        for (const admin::VocabularyEntry& entry : admin::vocabulary())
            verbs.append(entry.form.verb());
        verbs.removeDuplicates();
        return {Offer::Kind::Words, verbs};
    }
    // No more arguments: the options are what may still follow.
    qsizetype most = 0;
    for (const Argument& argument : command.arguments)
        most = argument.presence == Presence::Repeated ? std::numeric_limits<qsizetype>::max() : most + 1;
    if (at >= most)
        return {Offer::Kind::Words, optionWords(command.options) << u"--help"_s};
    return {};
}

const Option* optionNamed(std::span<const Option> options, QStringView word)
{
    for (const Option& option : options) {
        if ((word.startsWith(u"--") && word.sliced(2) == option.name)
            || (!option.letter.isEmpty() && word.size() == 2 && word.front() == u'-'
                && word.sliced(1) == option.letter))
            return &option;
    }
    return nullptr;
}

// The words of a command so far: the option whose value is being typed, or the positional words.
Offer commandOffer(const Command& command, const QStringList& words, const QString& current,
                   const platform::Services& services)
{
    QStringList positional;
    bool optionsEnded = false;
    for (qsizetype at = 0; at < words.size(); ++at) {
        const QString& word = words[at];
        if (optionsEnded) {
            positional.append(word);
        } else if (word == u"--") {
            optionsEnded = true;
        } else if (const Option* option = optionNamed(command.options, word)) {
            if (option->valueName.isEmpty())
                continue;
            if (at + 1 == words.size())
                return valuesOf(*option, services);
            ++at;
        } else if (!word.startsWith(u"--")) {
            positional.append(word);
        }
    }
    if (!optionsEnded && current.startsWith(u'-')) {
        // "--format=j": the option's values, written after its "=".
        if (const qsizetype equals = current.indexOf(u'='); equals > 0) {
            const Option* option = optionNamed(command.options, QStringView(current).first(equals));
            Offer values = option ? valuesOf(*option, services) : Offer {};
            for (QString& value : values.words)
                value.prepend(current.first(equals + 1));
            return values;
        }
        return {Offer::Kind::Words, optionWords(command.options) << u"--help"_s};
    }
    return argumentOf(command, positional, services);
}

Offer offer(const QStringList& words, const QString& current, const platform::Services& services)
{
    // The program's own options come first; the first other word names the command.
    for (qsizetype at = 0; at < words.size(); ++at) {
        const QString& word = words[at];
        if (const Option* option = optionNamed(launchOptions(), word)) {
            if (option->valueName.isEmpty())
                continue;
            if (at + 1 == words.size())
                return valuesOf(*option, services);
            ++at;
            continue;
        }
        if (word == u"help")
            return at + 1 == words.size() ? offer({}, current, services) : Offer {};
        if (const Command* command = commandNamed(word))
            return commandOffer(*command, words.mid(at + 1), current, services);
        return {};
    }
    if (current.startsWith(u'-'))
        return {Offer::Kind::Words, optionWords(launchOptions())};
    QStringList names;
    for (const Command* command : commands())
        names.append(command->name.toString());
    return {Offer::Kind::Words, names << u"help"_s};
}

} // namespace

QString completions(const QStringList& words, const platform::Services& services)
{
    const QString current = words.isEmpty() ? QString() : words.back();
    const Offer found = offer(words.mid(0, words.size() - 1), current, services);
    switch (found.kind) {
    case Offer::Kind::Files:
        return u"files\n"_s;
    case Offer::Kind::Folders:
        return u"folders\n"_s;
    case Offer::Kind::Words:
        break;
    }
    QString text = u"words\n"_s;
    for (const QString& word : found.words) {
        if (word.startsWith(current))
            text += word + u'\n';
    }
    return text;
}

} // namespace kiv::app
