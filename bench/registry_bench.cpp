// The profile read and the registry's list readers, against the file sizes a busy shop reaches.
#include "platform/profilereader.h"
#include "registry/marketregistry.h"
#include "registry/numberedlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

// A registry of about 1 MB: a market with `items` items, taxes and shipping rates, and filler markets.
QString writeRegistry(const QTemporaryDir& dir, int items)
{
    QByteArray text = "[markets]\r\n1=Toys\r\n[Toys]\r\n";
    for (int n = 1; n <= items; ++n) {
        text += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":9.99:A fine thing:http://x/p.png\r\n";
        text += "tax" + QByteArray::number(n) + "=Tax" + QByteArray::number(n) + ":0.05\r\n";
        text += "shipping" + QByteArray::number(n) + "=Ship" + QByteArray::number(n) + ":5.00\r\n";
    }
    for (int m = 0; text.size() < 1024 * 1024; ++m)
        text += "[Filler" + QByteArray::number(m) + "]\r\n1=Thing:1:filler text of a catalogue line\r\n";
    const QString path = dir.filePath(QStringLiteral("kivadmin.ini"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(text);
    return path;
}

void NumberedListAfterParse(benchmark::State& state)
{
    QTemporaryDir dir;
    const int keys = int(state.range(0));
    const QString path = writeRegistry(dir, keys);
    platform::ProfileReader reader(platform::CodePage(), [&dir] { return dir.path(); });
    reader.snapshot(path);
    for (auto _ : state) {
        const QStringList items = registry::readNumberedList(*reader.snapshot(path), u"Toys");
        benchmark::DoNotOptimize(items);
    }
    state.counters["per_key_us"] = benchmark::Counter(
        double(keys) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(NumberedListAfterParse)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void FreshReadOfOneKey(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeRegistry(dir, 10000);
    platform::ProfileReader reader(platform::CodePage(), [&dir] { return dir.path(); });
    reader.read(u"Toys", u"1", path);
    for (auto _ : state)
        benchmark::DoNotOptimize(reader.read(u"Toys", u"5000", path));
}
BENCHMARK(FreshReadOfOneKey)->Unit(benchmark::kMicrosecond);

void ParseOneMegabyte(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = writeRegistry(dir, 10000);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    const QByteArray bytes = file.readAll();
    const platform::CodePage codePage;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::ProfileData::parse(bytes, codePage));
    state.SetBytesProcessed(state.iterations() * bytes.size());
}
BENCHMARK(ParseOneMegabyte)->Unit(benchmark::kMillisecond);

} // namespace
