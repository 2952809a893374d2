#include "orderbookfile.h"

#include "marketorders.h"
#include "registry/orderbooklayout.h"
#include "registry/orderfilelayout.h"

namespace kiv::orderbook {

namespace book = registry::orderbooklayout;

QString orderBookFileName(const QString& market)
{
    const QString file = orderFileName(market);
    return file.isEmpty() ? file : file + book::kOrderBookSuffix;
}

QString archiveFileName(const QString& market)
{
    const QString file = orderFileName(market);
    return file.isEmpty() ? file : file + book::kArchiveSuffix;
}

QString placedText(const QDateTime& placed)
{
    return placed.isValid() ? placed.toUTC().toString(Qt::ISODate) : QString();
}

QDateTime placedTime(const QString& text)
{
    QDateTime time = QDateTime::fromString(text, Qt::ISODate);
    return time.isValid() ? time.toUTC() : QDateTime();
}

QString identitySection(const OrderIdentity& identity)
{
    return book::orderSection(identity.basket, placedText(identity.placed));
}

QDateTime placedOf(const platform::ProfileSection& section)
{
    return placedTime(book::placedTimeOf(section.value(registry::orderlayout::kPlacedKey),
                                         section.value(registry::orderlayout::kChangedKey)));
}

std::optional<KeptState> keptState(const platform::ProfileData& file, const OrderIdentity& identity)
{
    const platform::ProfileSection* section = file.section(identitySection(identity));
    if (!section)
        return std::nullopt;
    KeptState kept;
    kept.state = stateNamed(section->value(book::kStateKey)).value_or(OrderState::Placed);
    kept.since = placedTime(section->value(book::kSinceKey));
    kept.invoice = section->value(book::kInvoiceKey).toLongLong();
    for (const QString& entry : section->numberedList(QString())) {
        const QStringList fields = entry.split(book::kHistorySeparator);
        if (fields.size() < 3)
            continue;
        StateChange change;
        change.state = stateNamed(fields[0]).value_or(OrderState::Placed);
        change.when = placedTime(fields[1]);
        change.who = fields[2];
        change.note = fields.mid(3).join(book::kHistorySeparator);
        kept.history.append(std::move(change));
    }
    return kept;
}

} // namespace kiv::orderbook
