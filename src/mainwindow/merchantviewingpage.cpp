#include "merchantviewingpage.h"

#include "controlfactory.h"
#include "desktopactions.h"
#include "orders/orderactions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kiv::ui {

namespace {

using K = ControlKind;

const ControlSpec kControls[] = {
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "MARKET:"), nullptr, 1560, 240, 0, 0},
    {"Market", K::ComboBox, nullptr, QT_TRANSLATE_NOOP("Controls", "Select the market"), 2640, 120, 2655, 315},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "NAME:"), nullptr, 240, 720, 0, 0},
    {"namer", K::ComboBox, nullptr, QT_TRANSLATE_NOOP("Controls", "Select the name"), 1200, 600, 5415, 315},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "ADDRESS:"), nullptr, 240, 1080, 0, 0},
    {"address", K::TextBox, nullptr, nullptr, 1200, 960, 5415, 285},
    {"town", K::TextBox, nullptr, nullptr, 1200, 1320, 1695, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "Town")},
    {"state", K::TextBox, nullptr, nullptr, 3000, 1320, 855, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "State")},
    {"zip", K::TextBox, nullptr, nullptr, 3960, 1320, 855, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "Zip")},
    {"country", K::TextBox, nullptr, nullptr, 4920, 1320, 1695, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "Country")},
    {"phone", K::TextBox, nullptr, nullptr, 1200, 1680, 2175, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "Phone")},
    {"email", K::TextBox, nullptr, nullptr, 3480, 1680, 2055, 285, nullptr, QT_TRANSLATE_NOOP("Controls", "Email")},
    {"Command4", K::Button, QT_TRANSLATE_NOOP("Controls", "EMAIL"), nullptr, 5640, 1680, 975, 255},
    {"paymenttype", K::TextBox, nullptr, nullptr, 1200, 2040, 5415, 285, nullptr,
     QT_TRANSLATE_NOOP("Controls", "Payment type")},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "CC NUMBER:"), nullptr, 240, 2520, 0, 0},
    {"ccnumber", K::TextBox, nullptr, nullptr, 1440, 2400, 3855, 285},
    {"expiration", K::TextBox, nullptr, nullptr, 5280, 2400, 1335, 285, nullptr,
     QT_TRANSLATE_NOOP("Controls", "Expiration")},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "ITEM"), nullptr, 1200, 2880, 0, 0},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "QUANTITY"), nullptr, 3120, 2880, 0, 0},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "IND. $"), nullptr, 4320, 2880, 0, 0},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "TOTAL $"), nullptr, 5400, 2880, 0, 0},
    {"items", K::ListBox, nullptr, nullptr, 480, 3120, 2535, 1425},
    {"List1", K::ListBox, nullptr, nullptr, 3000, 3120, 1215, 1425},
    {"List2", K::ListBox, nullptr, nullptr, 4200, 3120, 1095, 1425},
    {"List3", K::ListBox, nullptr, nullptr, 5280, 3120, 1335, 1425},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "SUBTOTAL:"), nullptr, 4200, 4560, 0, 0},
    {"Text5", K::TextBox, nullptr, nullptr, 5280, 4560, 1335, 285},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "SHIPPING:"), nullptr, 1560, 4920, 0, 0},
    {"Text4", K::TextBox, nullptr, nullptr, 2880, 4920, 2295, 285},
    {"Text3", K::TextBox, nullptr, nullptr, 5280, 4920, 1335, 285, nullptr,
     QT_TRANSLATE_NOOP("Controls", "Shipping cost")},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "TAX:"), nullptr, 4440, 5280, 0, 0},
    {"Text2", K::TextBox, nullptr, nullptr, 5280, 5280, 1335, 285},
    {nullptr, K::Label, QT_TRANSLATE_NOOP("Controls", "TOTAL:"), nullptr, 4440, 5640, 0, 0},
    {"Text1", K::TextBox, nullptr, nullptr, 5280, 5640, 1335, 285},
    {"Command7", K::Button, QT_TRANSLATE_NOOP("Controls", "Print"), QT_TRANSLATE_NOOP("Controls", "Print the order"),
     600, 5640, 1575, 255},
    {"Command6", K::Button, QT_TRANSLATE_NOOP("Controls", "Delete "), QT_TRANSLATE_NOOP("Controls", "Delete the order"),
     2400, 5640, 1695, 255},
    {"Command27", K::Button, QT_TRANSLATE_NOOP("Controls", "Order Book"),
     QT_TRANSLATE_NOOP("Controls", "Every order of every market in one list"), 600, 6000, 1575, 255},
};

// The item lists, which the full order view fills in step.
const char* const kItemLists[] = {"items", "List1", "List2", "List3"};

// Emptied by the market selection and the full order view, in the page's order of boxes; Text5 with them, so one
// shopper's subtotal never stands beside another shopper's order.
const char* const kEmptiedBoxes[]
    = {"Text2", "Text1",    "address",    "town",        "state", "zip",   "country", "email",
       "phone", "ccnumber", "expiration", "paymenttype", "Text3", "Text4", "Text5"};

// The boxes that the order file fills.
struct BoxControl
{
    const char* name;
    QString orders::OrderBoxes::*text;
};

const BoxControl kBoxControls[] = {
    {"address", &orders::OrderBoxes::address},       {"town", &orders::OrderBoxes::town},
    {"state", &orders::OrderBoxes::state},           {"zip", &orders::OrderBoxes::zip},
    {"country", &orders::OrderBoxes::country},       {"email", &orders::OrderBoxes::email},
    {"phone", &orders::OrderBoxes::phone},           {"ccnumber", &orders::OrderBoxes::ccnumber},
    {"expiration", &orders::OrderBoxes::expiration}, {"paymenttype", &orders::OrderBoxes::paymentType},
    {"Text3", &orders::OrderBoxes::shipping},        {"Text4", &orders::OrderBoxes::shipType},
};

// Picks the entry of that text from the box's list, or types the text when the list has none.
void pickOrType(QComboBox* box, const QString& text)
{
    if (const int listed = box->findText(text); listed >= 0)
        box->setCurrentIndex(listed);
    else
        box->setEditText(text);
}

QString selectedEntry(const QListWidget* list)
{
    const QList<QListWidgetItem*> selected = list->selectedItems();
    return selected.isEmpty() ? QString() : selected.front()->text();
}

} // namespace

MerchantViewingPage::MerchantViewingPage(QWidget* frame, WindowContext& context)
    : QObject(frame)
    , m_frame(frame)
    , m_context(context)
    , m_viewer(context.services.reader(), context.services.objects())
{
    buildControls(frame, kControls);
    // Picking from a list is the control's Click, typing its Change; a text set by a handler
    // raises neither signal, so the handlers raise Change themselves where the text changes.
    auto* market = control<QComboBox>(frame, "Market");
    connect(market, &QComboBox::activated, this, &MerchantViewingPage::selectMarket);
    auto* namer = control<QComboBox>(frame, "namer");
    connect(namer, &QComboBox::activated, this, &MerchantViewingPage::selectName);
    connect(namer->lineEdit(), &QLineEdit::textEdited, this, &MerchantViewingPage::nameChanged);
    connect(control<QPushButton>(frame, "Command7"), &QPushButton::clicked, this, &MerchantViewingPage::print);
    connect(control<QPushButton>(frame, "Command6"), &QPushButton::clicked, this, &MerchantViewingPage::deleteOrder);
    connect(control<QPushButton>(frame, "Command4"), &QPushButton::clicked, this, &MerchantViewingPage::email);
    connect(control<QPushButton>(frame, "Command27"), &QPushButton::clicked, this,
            &MerchantViewingPage::orderBookAsked);
}

QString MerchantViewingPage::text(const char* name) const
{
    return control<QLineEdit>(m_frame, name)->text();
}

void MerchantViewingPage::setText(const char* name, const QString& text)
{
    control<QLineEdit>(m_frame, name)->setText(text);
}

void MerchantViewingPage::emptyBoxesAndLists()
{
    for (const char* name : kItemLists)
        control<QListWidget>(m_frame, name)->clear();
    for (const char* name : kEmptiedBoxes)
        setText(name, QString());
}

void MerchantViewingPage::showBoxes(const orders::OrderBoxes& boxes)
{
    for (const BoxControl& box : kBoxControls)
        setText(box.name, boxes.*box.text);
}

void MerchantViewingPage::selectMarket()
{
    auto* namer = control<QComboBox>(m_frame, "namer");
    const bool nameChanges = !namer->currentText().isEmpty();
    emptyBoxesAndLists();
    namer->clear();
    namer->setEditText(QString());
    if (nameChanges)
        nameChanged();
    namer->addItems(m_viewer.basketNames(control<QComboBox>(m_frame, "Market")->currentText()));
    namer->setCurrentIndex(-1);
    namer->setEditText(QString());
}

void MerchantViewingPage::tellUnreadable(const Error& error)
{
    // An empty name leaves the page as it is, without a word.
    if (error.kind != ErrorKind::WrongUse)
        m_context.tell(error.message);
}

void MerchantViewingPage::selectName()
{
    const auto view = m_viewer.fullView(control<QComboBox>(m_frame, "Market")->currentText(),
                                        control<QComboBox>(m_frame, "namer")->currentText());
    if (!view) {
        tellUnreadable(view.error());
        return;
    }
    emptyBoxesAndLists();
    showBoxes(view->boxes);
    setText("Text5", view->subtotal);
    setText("Text1", view->total);
    setText("Text2", view->tax);
    QStringList columns[std::size(kItemLists)];
    for (QStringList& column : columns)
        column.reserve(qsizetype(view->rows.size()));
    for (const orders::OrderRow& row : view->rows) {
        columns[0] << row.item;
        columns[1] << row.quantity;
        columns[2] << row.unitPrice;
        columns[3] << row.lineTotal;
    }
    for (std::size_t i = 0; i < std::size(kItemLists); ++i)
        control<QListWidget>(m_frame, kItemLists[i])->addItems(columns[i]);
}

void MerchantViewingPage::showOrder(const QString& market, const QString& name)
{
    // As the merchant would pick them: the market, which lists its names, then the name.
    pickOrType(control<QComboBox>(m_frame, "Market"), market);
    selectMarket();
    pickOrType(control<QComboBox>(m_frame, "namer"), name);
    selectName();
}

void MerchantViewingPage::nameChanged()
{
    const auto view = m_viewer.typedNameView(control<QComboBox>(m_frame, "Market")->currentText(),
                                             control<QComboBox>(m_frame, "namer")->currentText());
    if (!view) {
        tellUnreadable(view.error());
        return;
    }
    showBoxes(view->boxes);
    auto* items = control<QListWidget>(m_frame, "items");
    items->clear();
    items->addItems(view->items);
}

void MerchantViewingPage::print()
{
    orders::PrintOutSource source;
    source.market = control<QComboBox>(m_frame, "Market")->currentText();
    source.name = control<QComboBox>(m_frame, "namer")->currentText();
    source.address = text("address");
    source.town = text("town");
    source.state = text("state");
    source.zip = text("zip");
    source.country = text("country");
    source.phone = text("phone");
    source.email = text("email");
    source.ccnumber = text("ccnumber");
    source.paymentType = text("paymenttype");
    source.expiration = text("expiration");
    source.selectedItem = selectedEntry(control<QListWidget>(m_frame, "items"));
    source.selectedQuantity = selectedEntry(control<QListWidget>(m_frame, "List1"));
    source.selectedPrice = selectedEntry(control<QListWidget>(m_frame, "List2"));
    source.subtotal = text("Text5");
    source.shipping = text("Text3");
    source.tax = text("Text2");
    source.total = text("Text1");
    const auto printed = printOrder(source, m_context.services.settings());
    if (!printed)
        m_context.dialogs.message(m_frame, printed.error().message);
    else if (!printed->isEmpty())
        m_context.dialogs.message(m_frame, *printed);
}

void MerchantViewingPage::deleteOrder()
{
    const QString market = control<QComboBox>(m_frame, "Market")->currentText();
    const QString name = control<QComboBox>(m_frame, "namer")->currentText();
    if (m_context.services.settings().confirmDeletes
        && !m_context.dialogs.confirm(m_frame, tr("Delete the order of “%1” in “%2”?").arg(name, market)))
        return;
    const auto deleted = orders::deleteBasket(m_context.services.objects(), market, name);
    m_context.tell(deleted ? *deleted : deleted.error().message);
    if (!deleted)
        m_context.dialogs.message(m_frame, deleted.error().message);
    selectMarket();
}

void MerchantViewingPage::email()
{
    const QString email = text("email");
    // The desktop answers false when no program is registered for "mailto:"; the address is shown so the
    // merchant can copy it into a mail program by hand.
    if (!emailShopper(email))
        m_context.dialogs.message(m_frame, noMailProgramMessage(email));
}

} // namespace kiv::ui
