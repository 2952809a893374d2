// A second process for the order book's tests: several writers of one market's order book at once.
//   states INDEX COUNT   COUNT changes of Alice's state, each with the note "INDEX-n", then COUNT invoice
//                        numbers of orders Order<INDEX>_<n> it places first, printed one a line
// The Windows directory is the environment variable WinDir.
#include "storeclient/storeclient.h"
#include "storecomponent/storecomponent.h"

#include <QCoreApplication>
#include <cstdio>

using namespace kiv;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 || args[0] != u"states")
        return 2;
    platform::Services services {platform::Settings()};
    store::registerStoreComponent(services.objects(), services);
    auto client = storeclient::StoreClient::create(services.objects());
    if (!client)
        return 2;
    const QString index = args[1];
    const int count = args[2].toInt();
    const QStringList states {"new", "paid", "shipped", "cancelled"};
    for (int n = 0; n < count; ++n) {
        const auto changed = client->orderstate("Alice", states[n % 4], index + u'-' + QString::number(n), "Toys");
        if (!changed || changed->refused)
            return 1;
    }
    for (int n = 0; n < count; ++n) {
        const QString name = QStringLiteral("Order%1_%2").arg(index).arg(n);
        (void)client->addto(name, "Widget", "1", "Toys");
        (void)client->billing(name, "check", "", "9.99", "", "", "Ground", "CA", "Toys");
        (void)client->ordering(name, "1 Main St", "Springfield", "CA", "90210", "USA", "555", "a@x", "Toys");
        const auto number = client->invoicenumber(name, "Toys");
        if (!number)
            return 1;
        std::printf("%lld\n", static_cast<long long>(*number));
    }
    return 0;
}
