#include "orderbookchanges.h"

#include "baskets.h"
#include "platform/profileline.h"
#include "registry/money.h"
#include "registry/orderbooklayout.h"
#include "registry/orderfilelayout.h"
#include "storenames.h"

#include <QDateTime>
#include <QSet>
#include <QTimeZone>
#include <array>
#include <mutex>

namespace kiv::store {

namespace book = registry::orderbooklayout;
namespace orderlayout = registry::orderlayout;

namespace {

// An archived order being restored: the mark it carries in the archive until it is in the order file.
const QString kRestoredKey = QStringLiteral("restored");

constexpr std::array<QStringView, 4> kGivenStates {u"new", u"paid", u"shipped", u"cancelled"};
constexpr QStringView kShipped = u"shipped";
constexpr QStringView kArchived = u"archived";

std::mutex& hookGuard()
{
    static std::mutex guard;
    return guard;
}

OrderBookChanges::StepHook& stepHook()
{
    static OrderBookChanges::StepHook hook;
    return hook;
}

// Whether a test asks the archive to stop after this write, as a killed writer would.
bool stopsAfter(int step)
{
    const std::lock_guard lock(hookGuard());
    return stepHook() && stepHook()(step);
}

std::unexpected<Error> stopped()
{
    return fail(QStringLiteral("The archive was stopped."), ErrorKind::NotWritten);
}

QString placedOf(const platform::ProfileSection& section)
{
    return book::placedTimeOf(section.value(orderlayout::kPlacedKey), section.value(orderlayout::kChangedKey));
}

bool isPlacedSection(const platform::ProfileSection& section)
{
    return section.hasHeader() && section.find(orderlayout::kAddressKey) >= 0;
}

// The basket name of an archive or order book section (named by orderSection).
QStringView basketOf(QStringView section)
{
    const qsizetype at = section.lastIndexOf(u'@');
    return at < 0 ? section : section.first(at);
}

// Copies every key of from (the first of each name, as readers see them) into to's section name.
Status copySection(const platform::ProfileSection& from, ProfileDocument& to, const QString& name)
{
    QSet<QString> done;
    for (const platform::ProfileEntry& entry : from.entries()) {
        if (!entry.isKey)
            continue;
        const QString key = entry.name.toString();
        const QString folded = platform::profileNameKey(key);
        if (done.contains(folded))
            continue;
        done.insert(folded);
        if (auto set = to.setValue(name, key, from.value(entry.name)); !set)
            return set;
    }
    return {};
}

// The history entry of a state given now: "state|time|who|note"; who holds no separator.
QString historyEntry(QStringView state, const QString& note)
{
    QString who = desktopUser();
    who.replace(book::kHistorySeparator, u'_');
    return QStringList {state.toString(), changedStamp(QDateTime::currentDateTimeUtc()), who, note}.join(
        book::kHistorySeparator);
}

// Records state in the order book's section of the order, with its history entry.
Status recordState(ProfileDocument& orderBook, const QString& basket, const QString& placed, QStringView state,
                   const QString& note)
{
    const QString section = book::orderSection(basket, placed);
    QStringList history = orderBook.numberedList(section);
    history.append(historyEntry(state, note));
    for (const auto& [key, value] : {std::pair {book::kBasketKey, basket}, std::pair {book::kPlacedKey, placed},
                                     std::pair {book::kStateKey, state.toString()},
                                     std::pair {book::kSinceKey, changedStamp(QDateTime::currentDateTimeUtc())}}) {
        if (auto set = orderBook.setValue(section, key, value); !set)
            return set;
    }
    return orderBook.setNumberedList(section, QString(), history);
}

// The market's list of basket names without names.
Status unlist(ProfileDocument& registry, const QString& market, const QSet<QString>& folded)
{
    const QString& prefix = market;
    QStringList names = registry.numberedList(market, prefix);
    if (names.removeIf([&folded](const QString& listed) { return folded.contains(platform::profileNameKey(listed)); })
        == 0)
        return {};
    return registry.setNumberedList(market, prefix, names);
}

// The held files of one market's order book change, taken in the one order.
struct Held
{
    std::unique_ptr<ProfileWriter::Held> registry;
    std::unique_ptr<ProfileWriter::Held> orders;
    std::unique_ptr<ProfileWriter::Held> archive;
    std::unique_ptr<ProfileWriter::Held> orderBook;
};

Result<Held> holdAll(const StoreFiles& files, const QString& market)
{
    Held held;
    const std::pair<std::unique_ptr<ProfileWriter::Held>*, QString> order[] = {
        {&held.registry, files.registryPath()},
        {&held.orders, files.orderPath(market)},
        {&held.archive, files.sidePath(market, book::kArchiveSuffix)},
        {&held.orderBook, files.sidePath(market, book::kOrderBookSuffix)},
    };
    for (const auto& [into, path] : order) {
        auto one = files.writer().hold(path);
        if (!one)
            return std::unexpected(one.error());
        *into = std::move(*one);
    }
    return held;
}

Result<ProfileDocument*> documentOf(ProfileWriter::Held& held)
{
    return held.document();
}

} // namespace

QString desktopUser()
{
    for (const char* name : {"USER", "USERNAME", "LOGNAME"}) {
        if (const QString user = qEnvironmentVariable(name); !user.isEmpty())
            return user;
    }
    return QStringLiteral("merchant");
}

void OrderBookChanges::setStepHook(StepHook hook)
{
    const std::lock_guard lock(hookGuard());
    stepHook() = std::move(hook);
}

OrderBookChanges::OrderBookChanges(const StoreFiles& files, const platform::CreationContext& context)
    : m_files(files)
    , m_context(context)
{
}

QString OrderBookChanges::problem(const QString& market) const
{
    if (m_context.role != platform::Role::Merchant)
        return QStringLiteral("Only the merchant's own tools change the order book; nothing was written.");
    if (const QString problem = marketProblem(market); !problem.isEmpty())
        return problem + u" Nothing was written.";
    if (!StoreFiles::isListed(*m_files.registry(), market))
        return QStringLiteral("There is no market “%1”. Nothing was written.").arg(market);
    return {};
}

Answer OrderBookChanges::setState(const QString& name, const QString& state, const QString& note,
                                  const QString& market) const
{
    if (const QString why = problem(market); !why.isEmpty())
        return why;
    const QString word = state.trimmed().toLower();
    if (std::ranges::find(kGivenStates, QStringView(word)) == kGivenStates.end())
        return QStringLiteral("An order's state is new, paid, shipped or cancelled, not “%1”; nothing was written.")
            .arg(state);
    const auto orders = m_files.orders(market);
    const platform::ProfileSection* section = orders->section(name);
    if (!section || !isPlacedSection(*section)) {
        return QStringLiteral("%1 holds no placed order of %2; nothing was written.").arg(market, name);
    }
    const QString basket = section->name().toString();
    const QString placed = placedOf(*section);
    const Status recorded
        = m_files.writer().update(m_files.sidePath(market, book::kOrderBookSuffix), [&](ProfileDocument& orderBook) {
              return recordState(orderBook, basket, placed, word, note);
          });
    if (!recorded)
        return recorded.error();
    return Answer::done(QStringLiteral("The order of %1 in %2 is %3 now.").arg(basket, market, word));
}

Result<qint64> OrderBookChanges::invoiceNumber(const QString& name, const QString& market) const
{
    if (const QString why = problem(market); !why.isEmpty())
        return fail(why, m_context.role != platform::Role::Merchant ? ErrorKind::Refused : ErrorKind::NotFound);
    // The order: the live one of that name, else the latest archived one.
    QString basket;
    QString placed;
    const auto orders = m_files.orders(market);
    if (const platform::ProfileSection* section = orders->section(name); section && isPlacedSection(*section)) {
        basket = section->name().toString();
        placed = placedOf(*section);
    } else {
        const auto archive = m_files.services().reader().snapshot(m_files.sidePath(market, book::kArchiveSuffix),
                                                                  platform::Links::Refuse);
        for (const platform::ProfileSection& archived : archive->sections()) {
            if (archived.hasHeader() && platform::sameProfileName(basketOf(archived.name()), name)
                && placedOf(archived) >= placed) {
                basket = basketOf(archived.name()).toString();
                placed = placedOf(archived);
            }
        }
    }
    if (basket.isEmpty())
        return 0;
    qint64 number = 0;
    const QString section = book::orderSection(basket, placed);
    const Status given = m_files.writer().update(
        m_files.sidePath(market, book::kOrderBookSuffix), [&](ProfileDocument& orderBook) -> Status {
            bool ok = false;
            number = orderBook.value(section, book::kInvoiceKey).toLongLong(&ok);
            if (ok && number > 0)
                return {};
            number = orderBook.value(book::kBookSection, book::kInvoicesKey).toLongLong() + 1;
            for (const auto& [at, key, value] :
                 {std::tuple {book::kBookSection, book::kInvoicesKey, QString::number(number)},
                  std::tuple {section, book::kBasketKey, basket}, std::tuple {section, book::kPlacedKey, placed},
                  std::tuple {section, book::kInvoiceKey, QString::number(number)}}) {
                if (auto set = orderBook.setValue(at, key, value); !set)
                    return set;
            }
            return {};
        });
    if (!given)
        return std::unexpected(given.error());
    return number;
}

Answer OrderBookChanges::archive(const QString& name, const QString& before, const QString& market) const
{
    if (const QString why = problem(market); !why.isEmpty())
        return why;
    QString oldest;
    if (name.isEmpty()) {
        const QDate day = QDate::fromString(before.trimmed(), Qt::ISODate);
        if (!day.isValid())
            return QStringLiteral("The day “%1” is not written YYYY-MM-DD; nothing was archived.").arg(before);
        oldest = changedStamp(QDateTime(day, QTime(0, 0), QTimeZone::utc()));
    } else if (!before.isEmpty()) {
        return QStringLiteral("Archive one order by its name or all shipped before a day, not both; nothing was "
                              "archived.");
    }
    auto held = holdAll(m_files, market);
    if (!held)
        return held.error();
    ProfileDocument* documents[4] = {};
    ProfileWriter::Held* holders[]
        = {held->registry.get(), held->orders.get(), held->archive.get(), held->orderBook.get()};
    for (int i = 0; i < 4; ++i) {
        auto document = documentOf(*holders[i]);
        if (!document)
            return document.error();
        documents[i] = *document;
    }
    auto& [registry, orders, archive, orderBook] = documents;

    // The orders that go, as basket name and placed time.
    QList<std::pair<QString, QString>> going;
    QSet<QString> names; // their profile name keys
    for (const platform::ProfileSection& section : orders->data().sections()) {
        if (!isPlacedSection(section))
            continue;
        const QString placed = placedOf(section);
        if (name.isEmpty()) {
            const QString kept = book::orderSection(section.name().toString(), placed);
            if (orderBook->value(kept, book::kStateKey) != kShipped)
                continue;
            if (const QString since = orderBook->value(kept, book::kSinceKey); since.isEmpty() || since >= oldest)
                continue;
        } else if (!platform::sameProfileName(section.name(), name)) {
            continue;
        }
        // A later section of the same name is hidden from every reader.
        if (const QString key = platform::profileNameKey(section.name()); !names.contains(key)) {
            names.insert(key);
            going.append({section.name().toString(), placed});
        }
    }
    if (going.isEmpty()) {
        if (!name.isEmpty()) {
            if (orders->hasSection(name))
                return QStringLiteral("The basket of %1 in %2 is no placed order; only placed orders are archived.")
                    .arg(name, market);
            // An archive stopped before the registry was written: the order is archived, its name still
            // listed.
            const bool archived = std::ranges::any_of(archive->data().sections(), [&name](const auto& section) {
                return section.hasHeader() && platform::sameProfileName(basketOf(section.name()), name);
            });
            const QString& prefix = market;
            if (archived && StoreFiles::holdsName(registry->numberedList(market, prefix), name)) {
                if (auto unlisted = unlist(*registry, market, {platform::profileNameKey(name)}); !unlisted)
                    return unlisted.error();
                if (auto written = m_files.writer().commit(*held->registry); !written)
                    return written.error();
                return Answer::done(QStringLiteral("The order of %1 in %2 was archived.").arg(name, market));
            }
            return QStringLiteral("%1 holds no order of %2; nothing was archived.").arg(market, name);
        }
        return Answer::done(QStringLiteral("No order of %1 was shipped before %2; nothing was archived.")
                                .arg(market, before.trimmed()));
    }

    for (const auto& [basket, placed] : going) {
        const QString section = book::orderSection(basket, placed);
        // An order already in the archive (an archive stopped before) keeps the copy there.
        if (!archive->hasSection(section)) {
            if (auto copied = copySection(*orders->data().section(basket), *archive, section); !copied)
                return copied.error();
            if (auto placedKey = archive->setValue(section, orderlayout::kPlacedKey, placed); !placedKey)
                return placedKey.error();
        }
        if (auto stated = recordState(*orderBook, basket, placed, kArchived, QString()); !stated)
            return stated.error();
    }
    orders->removeSections(names);
    if (auto unlisted = unlist(*registry, market, names); !unlisted)
        return unlisted.error();

    // The archive first, so that no order is ever in neither file.
    ProfileWriter::Held* writes[]
        = {held->archive.get(), held->orders.get(), held->registry.get(), held->orderBook.get()};
    for (int step = 0; step < 4; ++step) {
        if (auto written = m_files.writer().commit(*writes[step]); !written)
            return written.error();
        if (step < 3 && stopsAfter(step + 1))
            return stopped().error();
    }
    if (!name.isEmpty())
        return Answer::done(QStringLiteral("The order of %1 in %2 was archived.").arg(going.front().first, market));
    return Answer::done(QStringLiteral("%1 orders of %2 shipped before %3 were archived.")
                            .arg(going.size())
                            .arg(market, before.trimmed()));
}

Answer OrderBookChanges::restore(const QString& name, const QString& market) const
{
    if (const QString why = problem(market); !why.isEmpty())
        return why;
    if (const QString why = basketNameProblem(name); !why.isEmpty())
        return QString(why + u" Nothing was restored.");
    auto held = holdAll(m_files, market);
    if (!held)
        return held.error();
    auto archive = held->archive->document();
    if (!archive)
        return archive.error();
    // The latest archived order of the name.
    const platform::ProfileSection* found = nullptr;
    for (const platform::ProfileSection& section : (*archive)->data().sections()) {
        if (section.hasHeader() && platform::sameProfileName(basketOf(section.name()), name)
            && (!found || placedOf(section) > placedOf(*found)))
            found = &section;
    }
    if (!found)
        return QStringLiteral("The archive of %1 holds no order of %2; nothing was restored.").arg(market, name);
    const QString section = found->name().toString();
    const QString basket = basketOf(section).toString();
    const QString placed = placedOf(*found);
    auto orders = held->orders->document();
    if (!orders)
        return orders.error();
    if (const platform::ProfileSection* live = (*orders)->data().section(basket)) {
        if (!isPlacedSection(*live) || placedOf(*live) != placed)
            return QStringLiteral("The basket name %1 is in use in %2 again; nothing was restored.")
                .arg(basket, market);
    } else {
        // Marked first, so that a restore stopped halfway leaves the order where the marks say it is.
        if (auto marked = (*archive)->setValue(section, kRestoredKey, changedStamp(QDateTime::currentDateTimeUtc()));
            !marked)
            return marked.error();
        if (auto written = m_files.writer().commit(*held->archive); !written)
            return written.error();
        archive = held->archive->document();
        if (!archive)
            return archive.error();
        const platform::ProfileSection* copy = (*archive)->data().section(section);
        if (auto copied = copySection(*copy, **orders, basket); !copied)
            return copied.error();
        (*orders)->removeKey(basket, kRestoredKey);
    }
    auto registry = held->registry->document();
    if (!registry)
        return registry.error();
    const QString& prefix = market;
    QStringList names = (*registry)->numberedList(market, prefix);
    if (!StoreFiles::holdsName(names, basket)) {
        names.append(basket);
        if (auto listed = (*registry)->setNumberedList(market, prefix, names); !listed)
            return listed.error();
    }
    auto orderBook = held->orderBook->document();
    if (!orderBook)
        return orderBook.error();
    // Back in the state it had before it was archived.
    QStringList history = (*orderBook)->numberedList(book::orderSection(basket, placed));
    QString previous = QStringLiteral("placed"); // none given before it was archived
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const QString state = history[i].section(book::kHistorySeparator, 0, 0);
        if (state != kArchived) {
            previous = state;
            break;
        }
    }
    if (auto stated = recordState(**orderBook, basket, placed, previous, QStringLiteral("restored")); !stated)
        return stated.error();
    (*archive)->removeSection(section);
    for (ProfileWriter::Held* write :
         {held->registry.get(), held->orders.get(), held->archive.get(), held->orderBook.get()}) {
        if (auto written = m_files.writer().commit(*write); !written)
            return written.error();
    }
    return Answer::done(QStringLiteral("The order of %1 in %2 was restored.").arg(basket, market));
}

Answer OrderBookChanges::merge(const QString& path, const QString& market) const
{
    if (const QString why = problem(market); !why.isEmpty())
        return why;
    const auto other = m_files.services().reader().snapshot(path, platform::Links::Refuse);
    const QString bookPath = m_files.sidePath(market, book::kOrderBookSuffix);
    qsizetype orders = 0;
    const Status merged = m_files.writer().update(bookPath, [&](ProfileDocument& here) -> Status {
        qint64 counter = std::max(here.value(book::kBookSection, book::kInvoicesKey).toLongLong(),
                                  other->value(book::kBookSection, book::kInvoicesKey).toLongLong());
        // The numbers given here: a copy that gave numbers apart may have given one of them to another
        // order, which then takes the next number instead, so that no two orders ever share one.
        QSet<QString> given;
        for (const platform::ProfileSection& section : here.data().sections()) {
            if (const QString number = section.value(book::kInvoiceKey); section.hasHeader() && !number.isEmpty())
                given.insert(number);
        }
        for (const platform::ProfileSection& section : other->sections()) {
            if (!section.hasHeader() || platform::sameProfileName(section.name(), book::kBookSection))
                continue;
            const QString name = section.name().toString();
            QStringList history = here.numberedList(name);
            for (const QString& entry : section.numberedList(QString())) {
                if (!history.contains(entry))
                    history.append(entry);
            }
            // In the order of their times, which compare as texts.
            std::ranges::stable_sort(history, {},
                                     [](const QString& entry) { return entry.section(book::kHistorySeparator, 1, 1); });
            for (const QString& key : {book::kBasketKey, book::kPlacedKey, book::kInvoiceKey}) {
                if (here.value(name, key).isEmpty() && !section.value(key).isEmpty()) {
                    QString value = section.value(key);
                    if (key == book::kInvoiceKey) {
                        if (given.contains(value))
                            value = QString::number(++counter);
                        given.insert(value);
                    }
                    if (auto set = here.setValue(name, key, value); !set)
                        return set;
                }
            }
            if (!history.isEmpty()) {
                const QString& latest = history.back();
                for (const auto& [key, field] : {std::pair {book::kStateKey, 0}, std::pair {book::kSinceKey, 1}}) {
                    if (auto set = here.setValue(name, key, latest.section(book::kHistorySeparator, field, field));
                        !set)
                        return set;
                }
                if (auto set = here.setNumberedList(name, QString(), history); !set)
                    return set;
            }
            ++orders;
        }
        if (counter > 0)
            return here.setValue(book::kBookSection, book::kInvoicesKey, QString::number(counter));
        return {};
    });
    if (!merged)
        return merged.error();
    return Answer::done(QStringLiteral("The order book of %1 took in %2 orders' states.").arg(market).arg(orders));
}

Result<QString> OrderBookChanges::sums(const QString& market) const
{
    if (m_context.role != platform::Role::Merchant)
        return fail(QStringLiteral("Only the merchant's own tools read the sums of every order."), ErrorKind::Refused);
    if (const QString problem = marketProblem(market); !problem.isEmpty())
        return fail(problem);
    if (!StoreFiles::isListed(*m_files.registry(), market))
        return QString();
    const auto orders = m_files.orders(market);
    QString answer;
    QSet<QString> seen;
    for (const platform::ProfileSection& section : orders->sections()) {
        if (!section.hasHeader())
            continue;
        const QString basket = section.name().toString();
        const QString folded = platform::profileNameKey(basket);
        if (seen.contains(folded))
            continue;
        seen.insert(folded);
        // As listtax answers it: the subtotal multiplied by one and the order's tax rate.
        const double subtotal = Baskets::subtotal(Baskets::lines(*orders, basket));
        const double rate = registry::money::readAmount(section.value(orderlayout::kTaxKey)).value_or(0.0);
        answer
            += basket + u'\t' + QString::number(registry::money::roundToCents(subtotal * (1.0 + rate)), 'f', 2) + u'\n';
    }
    return answer;
}

Status OrderBookChanges::dropArchived(const StoreFiles& files, const QString& market, StoreFiles::Shop& shop)
{
    const auto archive
        = files.services().reader().snapshot(files.sidePath(market, book::kArchiveSuffix), platform::Links::Refuse);
    if (archive->sections().empty())
        return {};
    auto orders = shop.orders.document();
    if (!orders)
        return std::unexpected(orders.error());
    QStringList dropped;
    for (const platform::ProfileSection& section : (*orders)->data().sections()) {
        if (!isPlacedSection(section))
            continue;
        const platform::ProfileSection* archived
            = archive->section(book::orderSection(section.name().toString(), placedOf(section)));
        // One being restored is the order file's again.
        if (archived && archived->find(kRestoredKey) < 0)
            dropped.append(section.name().toString());
    }
    if (dropped.isEmpty())
        return {};
    QSet<QString> names;
    for (const QString& basket : dropped)
        names.insert(platform::profileNameKey(basket));
    (*orders)->removeSections(names);
    auto registry = shop.registry.document();
    if (!registry)
        return std::unexpected(registry.error());
    return unlist(**registry, market, names);
}

} // namespace kiv::store
