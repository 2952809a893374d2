// The catalogue view of the Administration page for a market of 10,000 items, taxes and shipping
// rates, with the three lists and the font boxes filled.
#include "mainwindow/controlfactory.h"
#include "mainwindow/mainwindow.h"
#include "platform/services.h"
#include "windowbench.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace kiv;

namespace {

void CatalogueViewTenThousand(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("WinDir", QFile::encodeName(dir.path()));
    QByteArray text = "[markets]\r\n1=Toys\r\n[Toys]\r\n";
    for (int n = 1; n <= 10000; ++n) {
        text += QByteArray::number(n) + "=Item" + QByteArray::number(n) + ":9.99:A fine thing:http://x/p.png\r\n";
        text += "tax" + QByteArray::number(n) + "=Tax" + QByteArray::number(n) + ":0.05\r\n";
        text += "shipping" + QByteArray::number(n) + "=Ship" + QByteArray::number(n) + ":5.00\r\n";
    }
    text += "[market]\r\nitemfont=Arial\r\n";
    QFile file(dir.filePath(QStringLiteral("kivadmin.ini")));
    file.open(QIODevice::WriteOnly);
    file.write(text);
    file.close();

    platform::Services services {platform::Settings()};
    NoDialogs dialogs;
    ui::MainWindow window(services, dialogs);
    auto* market = ui::control<QComboBox>(&window, "Combo6");
    market->setCurrentIndex(0);
    for (auto _ : state) {
        Q_EMIT market->activated(0);
        benchmark::DoNotOptimize(ui::control<QListWidget>(&window, "List4")->count());
    }
}
BENCHMARK(CatalogueViewTenThousand)->Unit(benchmark::kMillisecond);

} // namespace
