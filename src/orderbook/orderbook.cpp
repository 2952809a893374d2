#include "orderbook.h"

#include "orderbookfile.h"
#include "platform/profileline.h"
#include "registry/numberedlist.h"
#include "registry/registrylayout.h"

#include <QSet>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <thread>

namespace kiv::orderbook {

namespace layout = registry::layout;

namespace {

// Markets are read side by side, each with a store component of its own; a few threads are enough
// to hide the file reads and leave the rest of the machine to the shop.
constexpr int kMaxReadThreads = 8;

// Runs work(0) … work(count - 1) on up to kMaxReadThreads threads, this one among them.
template<typename Work> void inParallel(qsizetype count, const Work& work)
{
    const qsizetype threads
        = std::min<qsizetype>({count, qsizetype(std::max(1, QThread::idealThreadCount())), qsizetype(kMaxReadThreads)});
    std::atomic<qsizetype> next {0};
    const auto drain = [&] {
        for (qsizetype i = next++; i < count; i = next++)
            work(i);
    };
    std::vector<std::jthread> helpers;
    for (qsizetype t = 1; t < threads; ++t)
        helpers.emplace_back(drain);
    drain();
}

// The markets of the registry's list, each once (names match without case, the first spelling wins).
QStringList listedMarkets(const platform::ProfileData& registry)
{
    QStringList markets;
    for (const QString& market : registry::readNumberedList(registry, layout::kMarketsSection)) {
        const bool twice = std::ranges::any_of(
            markets, [&market](const QString& listed) { return platform::sameProfileName(listed, market); });
        if (!twice)
            markets.append(market);
    }
    return markets;
}

} // namespace

OrderBook::OrderBook(const platform::ProfileReader& reader, const platform::ObjectFactory& objects, QLocale locale)
    : m_reader(reader)
    , m_objects(objects)
    , m_locale(std::move(locale))
{
}

QStringList OrderBook::markets() const
{
    QStringList names;
    for (const Market& market : m_markets)
        names.append(market.name);
    return names;
}

QStringList OrderBook::files() const
{
    QStringList paths {m_reader.resolve(layout::kRegistryFile)};
    for (const Market& market : m_markets) {
        for (const QString& file :
             {orderFileName(market.name), orderBookFileName(market.name), archiveFileName(market.name)}) {
            if (!file.isEmpty())
                paths.append(m_reader.resolve(file));
        }
    }
    return paths;
}

QStringList OrderBook::refresh()
{
    const auto registry = m_reader.snapshot(layout::kRegistryFile);
    const QStringList names = listedMarkets(*registry);

    // Each market keeps its rows when its list of basket names and its order file are the versions
    // read before; the others are read afresh. Both are found out side by side, since looking at an
    // order file that changed parses it.
    struct Step
    {
        Market market;
        const Market* before = nullptr;
        bool kept = false;
        MarketOrders fresh;
    };
    std::vector<Step> steps(size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i) {
        Step& step = steps[size_t(i)];
        step.market.name = names[i];
        step.market.baskets = registry::readNumberedList(*registry, names[i], names[i]);
        const auto before = std::ranges::find(m_markets, names[i], &Market::name);
        step.before = before == m_markets.end() ? nullptr : &*before;
    }
    const MarketRead read {m_reader, m_objects, m_locale};
    inParallel(qsizetype(steps.size()), [&](qsizetype i) {
        Step& step = steps[size_t(i)];
        if (step.before && step.before->baskets == step.market.baskets
            && step.before->file == m_reader.snapshot(orderFileName(step.market.name))
            && step.before->book == m_reader.snapshot(orderBookFileName(step.market.name))
            && step.before->archive == m_reader.snapshot(archiveFileName(step.market.name))) {
            step.kept = true;
            return;
        }
        std::span<const OrderRow> previous;
        if (step.before)
            previous
                = std::span<const OrderRow>(m_rows).subspan(size_t(step.before->first), size_t(step.before->count));
        step.fresh = readMarketOrders(read, step.market.name, step.market.baskets, previous);
    });

    QStringList changed;
    for (const Step& step : steps) {
        if (!step.kept)
            changed.append(step.market.name);
    }
    for (const Market& before : m_markets) {
        if (!names.contains(before.name))
            changed.append(before.name);
    }
    const bool reordered = names != markets();
    if (changed.isEmpty() && !reordered)
        return {};

    size_t count = 0;
    for (const Step& step : steps)
        count += step.kept ? size_t(step.before->count) : step.fresh.rows.size();
    std::vector<OrderRow> rows;
    rows.reserve(count);
    std::vector<Market> markets;
    markets.reserve(steps.size());
    for (Step& step : steps) {
        Market market = std::move(step.market);
        market.first = qsizetype(rows.size());
        if (step.kept) {
            market.file = step.before->file;
            market.book = step.before->book;
            market.archive = step.before->archive;
            const auto from = m_rows.begin() + step.before->first;
            rows.insert(rows.end(), std::make_move_iterator(from), std::make_move_iterator(from + step.before->count));
        } else {
            market.file = std::move(step.fresh.file);
            market.book = std::move(step.fresh.book);
            market.archive = std::move(step.fresh.archive);
            rows.insert(rows.end(), std::make_move_iterator(step.fresh.rows.begin()),
                        std::make_move_iterator(step.fresh.rows.end()));
        }
        market.count = qsizetype(rows.size()) - market.first;
        markets.push_back(std::move(market));
    }
    m_rows = std::move(rows);
    m_markets = std::move(markets);
    return changed.isEmpty() ? names : changed;
}

} // namespace kiv::orderbook
