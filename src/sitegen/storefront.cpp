#include "storefront.h"

#include "generation.h"
#include "templates.h"

namespace kiv::sitegen {

namespace {

struct StorefrontFile
{
    const char16_t* name; // nullptr: the default page, named by the merchant
    const PageTemplate& page;
    const char16_t* returnPage = nullptr; // where a page that adds or removes items redirects to
};

const StorefrontFile kFiles[] = {
    {nullptr, templates::defaultPage},
    {u"index.asp", templates::indexAsp},
    {u"entrname.asp", templates::entrname},
    {u"newuser.asp", templates::newuser},
    {u"store.htm", templates::storeHtm},
    {u"title.asp", templates::title},
    {u"storefront.asp", templates::storefront},
    {u"basket.asp", templates::basket},
    {u"emptybasket.asp", templates::emptybasket},
    {u"addtobask.asp", templates::addItems, u"storefront.asp"},
    {u"remove.asp", templates::removeItems, u"basket.asp"},
    {u"place.asp", templates::place},
    {u"finish.asp", templates::finish},
};

} // namespace

QStringList storefrontFileNames(const QString& defaultPage)
{
    QStringList names;
    for (const StorefrontFile& file : kFiles)
        names << (file.name ? QString::fromUtf16(file.name) : defaultPage);
    return names;
}

GenerationReport writeStorefront(const StorefrontRequest& request, const platform::Services& services)
{
    Placeholders values;
    values.set(Placeholder::Market, request.market);
    values.set(Placeholder::Folder, request.folder);
    values.set(Placeholder::DefaultPage, request.defaultPage);
    values.set(Placeholder::Background, request.background);
    values.set(Placeholder::Logo, request.logo);

    Generation generation(request.folder, services);
    generation.begin(values, storefrontFileNames(request.defaultPage));
    for (const StorefrontFile& file : kFiles) {
        values.set(Placeholder::ReturnPage, file.returnPage ? QString::fromUtf16(file.returnPage) : QString());
        if (!generation.write(file.page, values))
            break;
    }
    return generation.finish();
}

} // namespace kiv::sitegen
