// The script engine against the targets of the page host: a page of 1 MB of script parses in 30 ms or less;
// the evaluator runs at least ten million loop turns a second; 100,000 appends onto one string take 50 ms or
// less.
#include "scriptrun.h"
#include "vbscript/engine.h"

#include <benchmark/benchmark.h>

using namespace kiv::vbscript;

namespace {

// About 1 MB of page script in the shape of the generated pages: item blocks, loops and calls.
QString megabyteOfScript()
{
    QString source;
    source += QStringLiteral("Set d = server.CreateObject(\"KIV.STOREVANE\")\r\nname = session(\"name\")\r\n");
    for (int n = 0; source.size() < 1024 * 1024; ++n) {
        const QString item = QStringLiteral("Item") + QString::number(n);
        source += item + QStringLiteral("quan = request.form(\"") + item + QStringLiteral("\")\r\n");
        source += item + QStringLiteral(" = request.form(\"buy") + item + QStringLiteral("\")\r\n");
        source += QStringLiteral("if ") + item + QStringLiteral(" = \"ON\" then \r\n");
        source += QStringLiteral("Call d.addto(name, \"") + item + QStringLiteral("\", ") + item
            + QStringLiteral("quan, \"Toys\")\r\nend if\r\n");
        source += QStringLiteral("for x = 1 to 20 : e = d.listsale(x, \"Toys\") : If e = \"NONE\" Then Exit For\r\n"
                                 "next\r\n");
    }
    return source;
}

void BM_ParseMegabytePage(benchmark::State& state)
{
    const QString source = megabyteOfScript();
    for (auto _ : state) {
        auto program = compile(source);
        if (!program)
            state.SkipWithError("the page did not compile");
        benchmark::DoNotOptimize(program);
    }
    state.SetBytesProcessed(state.iterations() * source.size());
}
BENCHMARK(BM_ParseMegabytePage)->Unit(benchmark::kMillisecond);

// Runs the script once per iteration; each run is `turns` items of work.
void runScript(benchmark::State& state, const QString& source, qint64 turns)
{
    ::runScript(state, source);
    state.SetItemsProcessed(state.iterations() * turns);
}

void BM_CountingLoop(benchmark::State& state)
{
    runScript(state, QStringLiteral("For i = 1 To 10000000: s = s + 1: Next"), 10'000'000);
}
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond);

// A page building its output in a variable: `s = s & x` grows the one string in place.
void BM_AppendToString(benchmark::State& state)
{
    runScript(state,
              QStringLiteral("s = \"\"\r\nFor i = 1 To 100000: s = s & \"x\": Next\r\n"
                             "If Len(s) <> 100000 Then Err.Raise 5"),
              100'000);
}
BENCHMARK(BM_AppendToString)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
