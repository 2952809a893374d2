#include "placeholders.h"

#include "platform/codepage.h"

namespace kiv::sitegen {

namespace {

struct Name
{
    QStringView text;
    Placeholder placeholder;
};

constexpr Name kNames[] = {
    {u"market", Placeholder::Market},
    {u"folder", Placeholder::Folder},
    {u"defaultpage", Placeholder::DefaultPage},
    {u"background", Placeholder::Background},
    {u"logo", Placeholder::Logo},
    {u"item", Placeholder::Item},
    {u"homepage", Placeholder::HomePage},
    {u"bannerpicture", Placeholder::BannerPicture},
    {u"market-upper", Placeholder::MarketUpper},
    {u"returnpage", Placeholder::ReturnPage},
};

} // namespace

void Placeholders::appendFilled(QString& out, QStringView line) const
{
    qsizetype done = 0;
    qsizetype open = line.indexOf(u'{');
    while (open >= 0) {
        const qsizetype close = line.indexOf(u'}', open + 1);
        if (close < 0)
            break;
        const QStringView name = line.sliced(open + 1, close - open - 1);
        const Name* known = nullptr;
        for (const Name& candidate : kNames) {
            if (candidate.text == name) {
                known = &candidate;
                break;
            }
        }
        if (known) {
            out.append(line.sliced(done, open - done));
            out.append(value(known->placeholder));
            done = close + 1;
            open = line.indexOf(u'{', done);
        } else {
            open = line.indexOf(u'{', open + 1);
        }
    }
    out.append(line.sliced(done));
}

QString marketInCapitals(const QString& market, const platform::CodePage& codePage)
{
    QString capitals = market;
    for (QChar& character : capitals) {
        const QChar upper = character.toUpper();
        if (upper != character && codePage.codeOf(upper) >= 0)
            character = upper;
    }
    return capitals;
}

} // namespace kiv::sitegen
