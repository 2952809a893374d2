#pragma once

#include <QString>
#include <QStringView>
#include <span>

// What the store component and its callers (the window, the command line, the generated pages)
// agree on: the ProgID it is created by, every operation with its arguments in call order, the
// answers that end its enumerations, and the admin commands that its operation admin takes. The
// component's dispatch, the typed calls of storeclient, storevane call and storevane admin, and
// the fuzz target all read these tables.
namespace kiv::registry::protocol {

inline const QString kStoreProgId = QStringLiteral("Kiv.Storevane");

// The answers that end an enumeration. The pages compare them exactly, case included.
inline constexpr QStringView kNoMoreItems = u"NONE"; // itemsale and listsale past the last item
inline constexpr QStringView kNoMoreLines = u"none"; // listbask past the last line of a basket
inline constexpr QStringView kNoOrderLine = u""; // ListItem, listquan, listpric, listtot past the last line

// What an argument carries.
enum class Type
{
    Text,
    Whole, // a whole number
    Short, // a 16-bit whole number
};

struct Parameter
{
    QStringView name; // its word in a usage line: "name", "cc"
    QStringView what; // what a sentence calls it: "basket name", "card number"
    Type type = Type::Text;
    bool byReference = false; // the caller's own variable is passed, and may come back changed
    bool secret = false; // a password or a card number: never repeated in an answer or a message
};

// What an operation answers.
enum class Answer
{
    Line, // a change: a line that says what was done, or why nothing was (a refusal)
    Text, // data: an HTML row, a name, a sum as text, or a sentinel
    Number,
};

struct Operation
{
    QStringView name; // as the pages write it; callers match it without case
    std::span<const Parameter> parameters;
    Answer answer;
    std::span<const QStringView> sentinels = {};
};

namespace detail {

inline constexpr Parameter kBasket {u"name", u"basket name"};
inline constexpr Parameter kMarket {u"market", u"market name"};
inline constexpr Parameter kItem {u"item", u"item"};
inline constexpr Parameter kLine {u"n", u"line number", Type::Whole, true};

inline constexpr Parameter kAdmin[] = {
    {u"name", u"administrator name"},
    {u"password", u"password", Type::Text, false, true},
    {u"command", u"command"},
};
inline constexpr Parameter kItemsale[] = {{u"n", u"item number", Type::Short, true}, kMarket};
inline constexpr Parameter kListsale[] = {{u"x", u"item number", Type::Whole}, kMarket};
inline constexpr Parameter kBasketMarket[] = {kBasket, kMarket};
inline constexpr Parameter kAddto[] = {kBasket, kItem, {u"quantity", u"quantity"}, kMarket};
inline constexpr Parameter kListbask[] = {kBasket, {u"y", u"line number", Type::Whole}, kMarket};
inline constexpr Parameter kRemove[] = {kBasket, kItem, kMarket};
inline constexpr Parameter kMarketOnly[] = {kMarket};
// The sixth argument is unused: the pages always pass "" there.
inline constexpr Parameter kBilling[] = {
    kBasket,
    {u"paytype", u"payment type"},
    {u"cc", u"card number", Type::Text, false, true},
    {u"payment", u"payment"},
    {u"expiration", u"expiration date"},
    {u"unused", u"unused sixth argument"},
    {u"shipping", u"shipping choice"},
    {u"tax", u"tax choice"},
    kMarket,
};
inline constexpr Parameter kOrdering[] = {
    kBasket,
    {u"address", u"address"},
    {u"city", u"city"},
    {u"state", u"state"},
    {u"zip", u"zip code"},
    {u"country", u"country"},
    {u"phone", u"phone number"},
    {u"email", u"e-mail address"},
    kMarket,
};
inline constexpr Parameter kOrderLine[] = {kBasket, kLine, kMarket};
// The order book's operations, the merchant's alone.
inline constexpr Parameter kOrderstate[] = {kBasket, {u"state", u"order state"}, {u"note", u"note"}, kMarket};
inline constexpr Parameter kArchive[] = {kBasket, {u"before", u"shipped-before day"}, kMarket};
inline constexpr Parameter kMergebook[] = {{u"file", u"order book file"}, kMarket};

inline constexpr QStringView kItemEnd[] = {kNoMoreItems};
inline constexpr QStringView kBasketEnd[] = {kNoMoreLines};
inline constexpr QStringView kOrderEnd[] = {kNoOrderLine};

} // namespace detail

inline constexpr Operation kAdmin {u"admin", detail::kAdmin, Answer::Line};
inline constexpr Operation kItemsale {u"itemsale", detail::kItemsale, Answer::Text, detail::kItemEnd};
inline constexpr Operation kNewbasket {u"newbasket", detail::kBasketMarket, Answer::Line};
inline constexpr Operation kListsale {u"listsale", detail::kListsale, Answer::Text, detail::kItemEnd};
inline constexpr Operation kAddto {u"addto", detail::kAddto, Answer::Line};
inline constexpr Operation kListbask {u"listbask", detail::kListbask, Answer::Text, detail::kBasketEnd};
inline constexpr Operation kTotal {u"total", detail::kBasketMarket, Answer::Text};
inline constexpr Operation kRembask {u"rembask", detail::kBasketMarket, Answer::Line};
inline constexpr Operation kRemove {u"remove", detail::kRemove, Answer::Line};
inline constexpr Operation kStatetaxes {u"statetaxes", detail::kMarketOnly, Answer::Text};
inline constexpr Operation kShipping {u"shipping", detail::kMarketOnly, Answer::Text};
inline constexpr Operation kBilling {u"billing", detail::kBilling, Answer::Line};
inline constexpr Operation kOrdering {u"ordering", detail::kOrdering, Answer::Line};
inline constexpr Operation kTotaler {u"TOTALER", detail::kBasketMarket, Answer::Number};
inline constexpr Operation kListtax {u"listtax", detail::kBasketMarket, Answer::Number};
inline constexpr Operation kListItem {u"ListItem", detail::kOrderLine, Answer::Text, detail::kOrderEnd};
inline constexpr Operation kListquan {u"listquan", detail::kOrderLine, Answer::Text, detail::kOrderEnd};
inline constexpr Operation kListpric {u"listpric", detail::kOrderLine, Answer::Text, detail::kOrderEnd};
inline constexpr Operation kListtot {u"listtot", detail::kOrderLine, Answer::Text, detail::kOrderEnd};
// The order book's operations, taken only from the merchant's own tools. orderstate records a placed
// order's state with who and when; invoicenumber gives the order its invoice number once (the same one
// after that; 0 for a name that names no placed or archived order); archive moves one placed order (name), or every order shipped before a day (name empty,
// before YYYY-MM-DD), to the market's archive; restore moves it back; ordersums answers a line
// "name<TAB>sum with tax" for every basket of the market's order file, read once; mergebook takes another
// copy of the market's order book file (an import's) into this one: the larger invoice counter, and every
// order's history the union of both.
inline constexpr Operation kOrderstate {u"orderstate", detail::kOrderstate, Answer::Line};
inline constexpr Operation kInvoicenumber {u"invoicenumber", detail::kBasketMarket, Answer::Number};
inline constexpr Operation kArchive {u"archive", detail::kArchive, Answer::Line};
inline constexpr Operation kRestore {u"restore", detail::kBasketMarket, Answer::Line};
inline constexpr Operation kOrdersums {u"ordersums", detail::kMarketOnly, Answer::Text};
inline constexpr Operation kMergebook {u"mergebook", detail::kMergebook, Answer::Line};

// Every operation, in the order the help lists them.
inline constexpr const Operation* kOperations[] = {
    &kAdmin,   &kItemsale, &kNewbasket,  &kListsale,  &kAddto,   &kListbask,   &kTotal,
    &kRembask, &kRemove,   &kStatetaxes, &kShipping,  &kBilling, &kOrdering,   &kTotaler,
    &kListtax, &kListItem, &kListquan,   &kListpric,  &kListtot, &kOrderstate, &kInvoicenumber,
    &kArchive, &kRestore,  &kOrdersums,  &kMergebook,
};

// The operation called name (matched without case), or null.
const Operation* findOperation(QStringView name);

// One admin command: its form, the verb (a lower-case word ending in ":") followed by literal text
// and {NAME} placeholders, one per argument, in the order the arguments are given.
struct AdminVerb
{
    QStringView form;

    // The form up to its first ":", that included ("newmarket:").
    QStringView verb() const { return form.first(form.indexOf(u':') + 1); }
};

namespace verbs {

// The font commands and sellitem: end with their last argument; every other one with ":".
inline constexpr AdminVerb kSellItem {u"sellitem:{ITEM}:{PRICE}:{DESCRIPTION}:{PICTURE}:{MARKET}"};
inline constexpr AdminVerb kRemoveItem {u"removeitem:{ITEM}:{MARKET}:"};
inline constexpr AdminVerb kTax {u"tax:{NAME}:{AMOUNT}:{MARKET}:"};
// The new administrator's name and password; the only command with a secret inside it.
inline constexpr AdminVerb kAdmin {u"admin:{NAME}:{PASS}:"};
inline constexpr AdminVerb kItemFont {u"itemfont:{FONT}"};
inline constexpr AdminVerb kQuantityFont {u"quantfont:{FONT}"};
inline constexpr AdminVerb kTotalFont {u"totalfont:{FONT}"};
// Two verbs set the subtotal font: the command box offers the first, the SubTotal Font button
// sends the second.
inline constexpr AdminVerb kSubtotFont {u"subtotfont:{FONT}"};
inline constexpr AdminVerb kRemoveMarket {u"remmarket:{MARKET}:"};
inline constexpr AdminVerb kNewMarket {u"newmarket:{MARKET}:"};
inline constexpr AdminVerb kShipping {u"shipping:{NAME}:{AMOUNT}:{MARKET}:"};
inline constexpr AdminVerb kSubtotalFont {u"subtotalfont:{FONT}"};
inline constexpr AdminVerb kRemoveTax {u"remtax:{NAME}:{MARKET}:"};
inline constexpr AdminVerb kRemoveShipping {u"remshipping:{NAME}:{MARKET}:"};

} // namespace verbs

// Every admin command the system offers or composes: first the eleven of the window's command box
// in its order, then the three only buttons send.
inline constexpr const AdminVerb* kAdminVerbs[] = {
    &verbs::kSellItem,     &verbs::kRemoveItem,   &verbs::kTax,        &verbs::kAdmin,          &verbs::kItemFont,
    &verbs::kQuantityFont, &verbs::kTotalFont,    &verbs::kSubtotFont, &verbs::kRemoveMarket,   &verbs::kNewMarket,
    &verbs::kShipping,     &verbs::kSubtotalFont, &verbs::kRemoveTax,  &verbs::kRemoveShipping,
};

// The names of the form's placeholders, in order: {"ITEM", "MARKET"} for "removeitem:{ITEM}:{MARKET}:".
QStringList placeholdersOf(const AdminVerb& verb);

} // namespace kiv::registry::protocol
