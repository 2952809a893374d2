#pragma once

#include <QStringView>
#include <span>

namespace kiv::sitegen {

// The lines of a generated file, in order; placeholders in braces are filled when a line is written.
using Template = std::span<const QStringView>;

// A page as it is written: its head, one item block per item the store component names (none for a
// fixed page), and its tail.
struct PageTemplate
{
    Template head;
    Template itemBlock {};
    Template tail {};

    bool listsItems() const { return !itemBlock.empty(); }
};

namespace templates {

extern const PageTemplate defaultPage;
extern const PageTemplate indexAsp;
extern const PageTemplate entrname;
extern const PageTemplate newuser;
extern const PageTemplate storeHtm;
extern const PageTemplate title;
extern const PageTemplate storefront;
extern const PageTemplate basket;
extern const PageTemplate emptybasket;
extern const PageTemplate place;
extern const PageTemplate finish;

// The pages that add chosen items to a basket or remove them, then redirect to {returnpage}:
// addtobask.asp and remove.asp of the storefront, and the pages of the two wizards.
extern const PageTemplate addItems;
extern const PageTemplate removeItems;

} // namespace templates

} // namespace kiv::sitegen
