#include "expectedpages.h"

#include <QHash>

namespace {

// One raw text per table, one line of the page per line of the text. Kept apart from the program's
// own templates on purpose: a fault in those must show here as a difference.

const char* const kDefaultPage = R"~(<body onload="re()">
<script language="javascript">
function re()
{
parent.location.href = "index.asp";
}
</script>
</body>
)~";

const char* const kIndexAsp = R"~(<%@ language="vbscript"%>
<% name = request.cookies("{market}")("name")
session("name") = name
if name = "" then
response.redirect "entrname.asp"
else
response.redirect "store.htm"
end if
%>
)~";

const char* const kEntrname = R"~(<html>
<head>
<meta name="GENERATOR" content="Kiv Storevane">
<title>Enter your name</title>
</head>
<body background="{background}">
<center>
Please enter your name:
<form action="newuser.asp" method="post">
<p><input type="text" size="20" name="name"> <br>
<input type="submit" name="submit" value="Enter the store">
<br>
</form>
</center>
</body>
</html>
)~";

// Line 5 keeps the cookie a year (a fixed past date would delete it on arrival).
const char* const kNewuser = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<%name = request.form("name")
session("name") = name
response.cookies("{market}")("name") = Name
response.cookies("{market}").Expires = Date + 365
Set d = server.CreateObject("Kiv.Storevane")
e = d.newbasket(Name, "{market}")
response.redirect "store.htm"
%>
)~";

const char* const kStoreHtm = R"~(<html>
<head>
<title>Kiv</title>
</head>
<frameset rows="10%,60%,30%">
<frame src="title.asp" name="title" scrolling="no" noresize>
<frame src="storefront.asp" name="body" noresize>
<frame src="basket.asp" name="basket" noresize>
</frameset>
</html>
)~";

const char* const kTitle = R"~(<html>
<head>
</head>
<body leftmargin='0' topmargin='0' background="{background}">
<form name="t">
<center><p align="center"><input type="button" name="B2"
value="Change Name" language="javascript" onclick="parent.location.href = &quot;entrname.asp&quot;"><input
type="button" name="B5" value="Empty Basket"
language = "javascript"
onclick="parent.basket.location.href = &quot;emptybasket.asp&quot;">
<input type="button" name="B3" value="Place Your Order"
language = "javascript"
onclick="parent.body.location.href = &quot;place.asp&quot;"> </p>
</center>
</form>
</body>
</html>
)~";

const char* const kStorefront = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<%
Set d = server.CreateObject("KIV.STOREVANE")
Name = session("name")
%>
<HTML>
<HEAD>
<TITLE>{market}</TITLE>
</HEAD>
<body leftmargin='0' topmargin='0' background="{background}">
<img src={logo} align='left'>
<center><form action="addtobask.asp" method="post"><table><caption>Products for sale
</caption><tr><td align="Center">Item</td><td align="Center">Quanity</td><td align="Center">Price</td><td align="center">Picture</td><td align="center">Description</td><td align="center">Buy</td>
</tr>
<% for x = 1 to 20
e = d.listsale(X, "{market}")
If e = "NONE" Then Exit For
%>
<%=e%>
<%next%>
</table>
<input type="submit" value="Apply Changes">
</form>
</center>
</BODY>
</HTML>
)~";

const char* const kBasket = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<%
Name = session("name")
set d = server.createobject("Kiv.Storevane")
%>
<html><head>
<META HTTP-EQUIV=REFRESH CONTENT=10 >
</HEAD>
<BODY leftmargin='0' topmargin='0' background="{background}">
<a href='{homepage}' target='_top'><img src='{bannerpicture}' align='right' valign='bottom'></a>
<form action="remove.asp" method="post">
<br>
<center>
<table align="center">
<td align="Center">Item</td><td align="Center">Quanity</td><td align="Center">Price</td><td align="center">Total for Item</td><td align="center">Remove</td>
<% for y = 1 to 20
b = d.listbask(Name, y, "{market}")
If b = "none" Then Exit For
%>
<%=b%>
<%next%>
<%
c = d.listbask(Name, 1, "{market}")
If c = "none" Then Response.Write "<hr> Your Cart is empty.<hr>"
%></table>
<input type="submit" value="Apply Changes"></center></form>
<center>Your total is:
<%
t = d.total(Name, "{market}")
Set d = Nothing%><%=t%></center></BODY></HTML>
)~";

const char* const kEmptybasket = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<%
Set d = server.CreateObject("KIV.STOREVANE")
Name = session("name")
Call d.rembask(Name, "{market}")
Response.Redirect "basket.asp"
Set d = Nothing
%>
)~";

const char* const kItemHead = R"~(<%@ language="vbscript"%>
<% Set d = server.CreateObject("KIV.STOREVANE")
name = session("name")

)~";

const char* const kAddBlock = R"~({item}quan = request.form("{item}")
{item} = request.form("buy{item}")
if {item} = "ON" then 
Call d.addto(name, "{item}", {item}quan, "{market}")
end if
)~";

const char* const kAddtobaskTail = R"~(response.redirect "storefront.asp"
%>
)~";

const char* const kRemoveBlock = R"~({item} = request.form("rem{item}")
if {item} = "ON" then 
Call d.remove(name, "{item}", "{market}")
end if
)~";

const char* const kRemoveTail = R"~(response.redirect "basket.asp"
%>
)~";

const char* const kPlace = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<%
Name = session("name")
set d = server.createobject("KIV.STOREVANE")%>
<%t = d.total(name, "{market}") %>
<html><head>
<title>PLACE YOUR ORDER</title>
</head>
<BODY background="{background}">
<p align="center">PLACE YOUR ORDER</p>
<center><form action="finish.asp" method="POST">
<p align="center">
ADDRESS: <input type="text" size="28" name="address"> <br>
CITY: <input type="text" size="14" name="city"> <br>
STATE: <input type="text" size="4" name="state">ZIP : <input
type="text" size="8" name="zip"> COUNTRY:<input type="text"
size="7" name="country"><br>
PHONE: <input type="text" size="20" name="phone"><br>
EMAIL: <input type="text" size="20" name="email"></p>
<p align="center"><p align="center">PAYMENT TYPE: <select name="paytype"
size="1">
<option selected value="creditcard">credit card</option><option value="check">check</option><option value="moneyorder">money order</option>
</select> PAYMENT: <input type="text" size="20"
name="payment" value="<%=t%>"></p>
<p align="center">CREDIT CARD#: <input type="text" size="20"
name="cc"> EXPIRATION DATE: <input type="text" size="20"
name="expiration"></p>
<div align="center"><center><table border="1" align="right" valign="top">
<tr>
<td>State or Type</td>
<td>Tax Amount</td>
</tr>
<%
r = d.statetaxes("{market}")%>
<%=r%>
</table>
</center></div><div align="center"><center><table border="1" align="left" valign="top">
<tr>
<td>Shipping Type </td>
<td>Shipment Cost</td>
</tr>
<%t = d.shipping("{market}")%>
<%=t%>
</table>
<input type="submit" value="Finish">
</center></div></p></form></center></body></html>
)~";

const char* const kFinish = R"~(<%@ LANGUAGE="VBSCRIPT" %>
<% paytype = request.form("paytype")
cc = request.Form("cc")
payment = request.Form("payment")
expiration = request.Form("expiration")
shipping = request.Form("shipping")
tax = request.Form("tax")
ADDRESS = request.Form("address")
CITY = request.Form("city")
STATE = request.Form("state")
zip = request.Form("zip")
country = request.Form("country")
PHONE = request.Form("phone")
EMAIL = request.Form("email")
Set d = server.CreateObject("Kiv.Storevane")
Name = session("name")
Call d.billing(Name, paytype, cc, payment, expiration, "", shipping, tax, "{market}")
Call d.ordering(Name, ADDRESS, CITY, STATE, zip, country, PHONE, EMAIL, "{market}")
%>
<HTML><HEAD></HEAD>
<BODY background="{background}">THANK YOU FOR BUYING FROM {market-upper}.
</BODY></HTML>
)~";

const char* const kReturnTail = R"~(response.redirect "{returnpage}"
%>
)~";

QByteArray fill(QString text, const PageValues& values, const QString& item = {})
{
    text.replace(QStringLiteral("{market-upper}"), values.market.toUpper());
    text.replace(QStringLiteral("{market}"), values.market);
    text.replace(QStringLiteral("{background}"), values.background);
    text.replace(QStringLiteral("{logo}"), values.logo);
    text.replace(QStringLiteral("{homepage}"), values.homePage);
    text.replace(QStringLiteral("{bannerpicture}"), values.bannerPicture);
    text.replace(QStringLiteral("{returnpage}"), values.returnPage);
    text.replace(QStringLiteral("{item}"), item);
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text.toLatin1();
}

QByteArray itemPage(const char* block, const char* tail, const PageValues& values)
{
    QByteArray bytes = fill(QString::fromUtf8(kItemHead), values);
    for (const QString& item : values.items)
        bytes += fill(QString::fromUtf8(block), values, item);
    return bytes + fill(QString::fromUtf8(tail), values);
}

} // namespace

QByteArray expectedStorefrontFile(const QString& fileName, const PageValues& values)
{
    if (fileName == u"addtobask.asp")
        return itemPage(kAddBlock, kAddtobaskTail, values);
    if (fileName == u"remove.asp")
        return itemPage(kRemoveBlock, kRemoveTail, values);
    static const QHash<QString, const char*> fixed = {
        {QStringLiteral("default page"), kDefaultPage},    {QStringLiteral("index.asp"), kIndexAsp},
        {QStringLiteral("entrname.asp"), kEntrname},       {QStringLiteral("newuser.asp"), kNewuser},
        {QStringLiteral("store.htm"), kStoreHtm},          {QStringLiteral("title.asp"), kTitle},
        {QStringLiteral("storefront.asp"), kStorefront},   {QStringLiteral("basket.asp"), kBasket},
        {QStringLiteral("emptybasket.asp"), kEmptybasket}, {QStringLiteral("place.asp"), kPlace},
        {QStringLiteral("finish.asp"), kFinish},
    };
    return fill(QString::fromUtf8(fixed.value(fileName)), values);
}

QByteArray expectedWizardPage(bool add, const PageValues& values)
{
    return add ? itemPage(kAddBlock, kReturnTail, values) : itemPage(kRemoveBlock, kReturnTail, values);
}
