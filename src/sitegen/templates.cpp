#include "templates.h"

// Every line of every generated file. The lines are written exactly as they stand here, followed by
// CR LF; only the placeholders in braces are filled. Raw strings keep the quotes of the pages as
// they are.

namespace kiv::sitegen {

namespace {

constexpr QStringView kDefaultPage[] = {
    uR"~(<body onload="re()">)~",
    uR"~(<script language="javascript">)~",
    uR"~(function re())~",
    uR"~({)~",
    uR"~(parent.location.href = "index.asp";)~",
    uR"~(})~",
    uR"~(</script>)~",
    uR"~(</body>)~",
};

constexpr QStringView kIndexAsp[] = {
    uR"~(<%@ language="vbscript"%>)~",
    uR"~(<% name = request.cookies("{market}")("name"))~",
    uR"~(session("name") = name)~",
    uR"~(if name = "" then)~",
    uR"~(response.redirect "entrname.asp")~",
    uR"~(else)~",
    uR"~(response.redirect "store.htm")~",
    uR"~(end if)~",
    uR"~(%>)~",
};

constexpr QStringView kEntrname[] = {
    uR"~(<html>)~",
    uR"~(<head>)~",
    uR"~(<meta name="GENERATOR" content="Kiv Storevane">)~",
    uR"~(<title>Enter your name</title>)~",
    uR"~(</head>)~",
    uR"~(<body background="{background}">)~",
    uR"~(<center>)~",
    uR"~(Please enter your name:)~",
    uR"~(<form action="newuser.asp" method="post">)~",
    uR"~(<p><input type="text" size="20" name="name"> <br>)~",
    uR"~(<input type="submit" name="submit" value="Enter the store">)~",
    uR"~(<br>)~",
    uR"~(</form>)~",
    uR"~(</center>)~",
    uR"~(</body>)~",
    uR"~(</html>)~",
};

// Line 5 keeps the shopper's cookie for a year: a fixed date in the past would delete it on arrival,
// and index.asp would never find the name again.
constexpr QStringView kNewuser[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<%name = request.form("name"))~",
    uR"~(session("name") = name)~",
    uR"~(response.cookies("{market}")("name") = Name)~",
    uR"~(response.cookies("{market}").Expires = Date + 365)~",
    uR"~(Set d = server.CreateObject("Kiv.Storevane"))~",
    uR"~(e = d.newbasket(Name, "{market}"))~",
    uR"~(response.redirect "store.htm")~",
    uR"~(%>)~",
};

constexpr QStringView kStoreHtm[] = {
    uR"~(<html>)~",
    uR"~(<head>)~",
    uR"~(<title>Kiv</title>)~",
    uR"~(</head>)~",
    uR"~(<frameset rows="10%,60%,30%">)~",
    uR"~(<frame src="title.asp" name="title" scrolling="no" noresize>)~",
    uR"~(<frame src="storefront.asp" name="body" noresize>)~",
    uR"~(<frame src="basket.asp" name="basket" noresize>)~",
    uR"~(</frameset>)~",
    uR"~(</html>)~",
};

constexpr QStringView kTitle[] = {
    uR"~(<html>)~",
    uR"~(<head>)~",
    uR"~(</head>)~",
    uR"~(<body leftmargin='0' topmargin='0' background="{background}">)~",
    uR"~(<form name="t">)~",
    uR"~(<center><p align="center"><input type="button" name="B2")~",
    uR"~(value="Change Name" language="javascript" onclick="parent.location.href = &quot;entrname.asp&quot;"><input)~",
    uR"~(type="button" name="B5" value="Empty Basket")~",
    uR"~(language = "javascript")~",
    uR"~(onclick="parent.basket.location.href = &quot;emptybasket.asp&quot;">)~",
    uR"~(<input type="button" name="B3" value="Place Your Order")~",
    uR"~(language = "javascript")~",
    uR"~(onclick="parent.body.location.href = &quot;place.asp&quot;"> </p>)~",
    uR"~(</center>)~",
    uR"~(</form>)~",
    uR"~(</body>)~",
    uR"~(</html>)~",
};

constexpr QStringView kStorefront[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<%)~",
    uR"~(Set d = server.CreateObject("KIV.STOREVANE"))~",
    uR"~(Name = session("name"))~",
    uR"~(%>)~",
    uR"~(<HTML>)~",
    uR"~(<HEAD>)~",
    uR"~(<TITLE>{market}</TITLE>)~",
    uR"~(</HEAD>)~",
    uR"~(<body leftmargin='0' topmargin='0' background="{background}">)~",
    uR"~(<img src={logo} align='left'>)~",
    uR"~(<center><form action="addtobask.asp" method="post"><table><caption>Products for sale)~",
    uR"~(</caption><tr><td align="Center">Item</td><td align="Center">Quanity</td><td align="Center">Price</td><td align="center">Picture</td><td align="center">Description</td><td align="center">Buy</td>)~",
    uR"~(</tr>)~",
    uR"~(<% for x = 1 to 20)~",
    uR"~(e = d.listsale(X, "{market}"))~",
    uR"~(If e = "NONE" Then Exit For)~",
    uR"~(%>)~",
    uR"~(<%=e%>)~",
    uR"~(<%next%>)~",
    uR"~(</table>)~",
    uR"~(<input type="submit" value="Apply Changes">)~",
    uR"~(</form>)~",
    uR"~(</center>)~",
    uR"~(</BODY>)~",
    uR"~(</HTML>)~",
};

constexpr QStringView kBasket[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<%)~",
    uR"~(Name = session("name"))~",
    uR"~(set d = server.createobject("Kiv.Storevane"))~",
    uR"~(%>)~",
    uR"~(<html><head>)~",
    uR"~(<META HTTP-EQUIV=REFRESH CONTENT=10 >)~",
    uR"~(</HEAD>)~",
    uR"~(<BODY leftmargin='0' topmargin='0' background="{background}">)~",
    uR"~(<a href='{homepage}' target='_top'><img src='{bannerpicture}' align='right' valign='bottom'></a>)~",
    uR"~(<form action="remove.asp" method="post">)~",
    uR"~(<br>)~",
    uR"~(<center>)~",
    uR"~(<table align="center">)~",
    uR"~(<td align="Center">Item</td><td align="Center">Quanity</td><td align="Center">Price</td><td align="center">Total for Item</td><td align="center">Remove</td>)~",
    uR"~(<% for y = 1 to 20)~",
    uR"~(b = d.listbask(Name, y, "{market}"))~",
    uR"~(If b = "none" Then Exit For)~",
    uR"~(%>)~",
    uR"~(<%=b%>)~",
    uR"~(<%next%>)~",
    uR"~(<%)~",
    uR"~(c = d.listbask(Name, 1, "{market}"))~",
    uR"~(If c = "none" Then Response.Write "<hr> Your Cart is empty.<hr>")~",
    uR"~(%></table>)~",
    uR"~(<input type="submit" value="Apply Changes"></center></form>)~",
    uR"~(<center>Your total is:)~",
    uR"~(<%)~",
    uR"~(t = d.total(Name, "{market}"))~",
    uR"~(Set d = Nothing%><%=t%></center></BODY></HTML>)~",
};

constexpr QStringView kEmptybasket[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<%)~",
    uR"~(Set d = server.CreateObject("KIV.STOREVANE"))~",
    uR"~(Name = session("name"))~",
    uR"~(Call d.rembask(Name, "{market}"))~",
    uR"~(Response.Redirect "basket.asp")~",
    uR"~(Set d = Nothing)~",
    uR"~(%>)~",
};

// The head of every page that adds or removes items; its empty last line always separates it from
// the first item block, or from the tail when there is no item.
constexpr QStringView kItemPageHead[] = {
    uR"~(<%@ language="vbscript"%>)~",
    uR"~(<% Set d = server.CreateObject("KIV.STOREVANE"))~",
    uR"~(name = session("name"))~",
    uR"~()~",
};

constexpr QStringView kAddItemBlock[] = {
    uR"~({item}quan = request.form("{item}"))~",
    uR"~({item} = request.form("buy{item}"))~",
    uR"~(if {item} = "ON" then )~",
    uR"~(Call d.addto(name, "{item}", {item}quan, "{market}"))~",
    uR"~(end if)~",
};

constexpr QStringView kRemoveItemBlock[] = {
    uR"~({item} = request.form("rem{item}"))~",
    uR"~(if {item} = "ON" then )~",
    uR"~(Call d.remove(name, "{item}", "{market}"))~",
    uR"~(end if)~",
};

constexpr QStringView kReturnTail[] = {
    uR"~(response.redirect "{returnpage}")~",
    uR"~(%>)~",
};

constexpr QStringView kPlace[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<%)~",
    uR"~(Name = session("name"))~",
    uR"~(set d = server.createobject("KIV.STOREVANE")%>)~",
    uR"~(<%t = d.total(name, "{market}") %>)~",
    uR"~(<html><head>)~",
    uR"~(<title>PLACE YOUR ORDER</title>)~",
    uR"~(</head>)~",
    uR"~(<BODY background="{background}">)~",
    uR"~(<p align="center">PLACE YOUR ORDER</p>)~",
    uR"~(<center><form action="finish.asp" method="POST">)~",
    uR"~(<p align="center">)~",
    uR"~(ADDRESS: <input type="text" size="28" name="address"> <br>)~",
    uR"~(CITY: <input type="text" size="14" name="city"> <br>)~",
    uR"~(STATE: <input type="text" size="4" name="state">ZIP : <input)~",
    uR"~(type="text" size="8" name="zip"> COUNTRY:<input type="text")~",
    uR"~(size="7" name="country"><br>)~",
    uR"~(PHONE: <input type="text" size="20" name="phone"><br>)~",
    uR"~(EMAIL: <input type="text" size="20" name="email"></p>)~",
    uR"~(<p align="center"><p align="center">PAYMENT TYPE: <select name="paytype")~",
    uR"~(size="1">)~",
    uR"~(<option selected value="creditcard">credit card</option><option value="check">check</option><option value="moneyorder">money order</option>)~",
    uR"~(</select> PAYMENT: <input type="text" size="20")~",
    uR"~(name="payment" value="<%=t%>"></p>)~",
    uR"~(<p align="center">CREDIT CARD#: <input type="text" size="20")~",
    uR"~(name="cc"> EXPIRATION DATE: <input type="text" size="20")~",
    uR"~(name="expiration"></p>)~",
    uR"~(<div align="center"><center><table border="1" align="right" valign="top">)~",
    uR"~(<tr>)~",
    uR"~(<td>State or Type</td>)~",
    uR"~(<td>Tax Amount</td>)~",
    uR"~(</tr>)~",
    uR"~(<%)~",
    uR"~(r = d.statetaxes("{market}")%>)~",
    uR"~(<%=r%>)~",
    uR"~(</table>)~",
    uR"~(</center></div><div align="center"><center><table border="1" align="left" valign="top">)~",
    uR"~(<tr>)~",
    uR"~(<td>Shipping Type </td>)~",
    uR"~(<td>Shipment Cost</td>)~",
    uR"~(</tr>)~",
    uR"~(<%t = d.shipping("{market}")%>)~",
    uR"~(<%=t%>)~",
    uR"~(</table>)~",
    uR"~(<input type="submit" value="Finish">)~",
    uR"~(</center></div></p></form></center></body></html>)~",
};

constexpr QStringView kFinish[] = {
    uR"~(<%@ LANGUAGE="VBSCRIPT" %>)~",
    uR"~(<% paytype = request.form("paytype"))~",
    uR"~(cc = request.Form("cc"))~",
    uR"~(payment = request.Form("payment"))~",
    uR"~(expiration = request.Form("expiration"))~",
    uR"~(shipping = request.Form("shipping"))~",
    uR"~(tax = request.Form("tax"))~",
    uR"~(ADDRESS = request.Form("address"))~",
    uR"~(CITY = request.Form("city"))~",
    uR"~(STATE = request.Form("state"))~",
    uR"~(zip = request.Form("zip"))~",
    uR"~(country = request.Form("country"))~",
    uR"~(PHONE = request.Form("phone"))~",
    uR"~(EMAIL = request.Form("email"))~",
    uR"~(Set d = server.CreateObject("Kiv.Storevane"))~",
    uR"~(Name = session("name"))~",
    uR"~(Call d.billing(Name, paytype, cc, payment, expiration, "", shipping, tax, "{market}"))~",
    uR"~(Call d.ordering(Name, ADDRESS, CITY, STATE, zip, country, PHONE, EMAIL, "{market}"))~",
    uR"~(%>)~",
    uR"~(<HTML><HEAD></HEAD>)~",
    uR"~(<BODY background="{background}">THANK YOU FOR BUYING FROM {market-upper}.)~",
    uR"~(</BODY></HTML>)~",
};

} // namespace

namespace templates {

const PageTemplate defaultPage {kDefaultPage};
const PageTemplate indexAsp {kIndexAsp};
const PageTemplate entrname {kEntrname};
const PageTemplate newuser {kNewuser};
const PageTemplate storeHtm {kStoreHtm};
const PageTemplate title {kTitle};
const PageTemplate storefront {kStorefront};
const PageTemplate basket {kBasket};
const PageTemplate emptybasket {kEmptybasket};
const PageTemplate place {kPlace};
const PageTemplate finish {kFinish};
const PageTemplate addItems {kItemPageHead, kAddItemBlock, kReturnTail};
const PageTemplate removeItems {kItemPageHead, kRemoveItemBlock, kReturnTail};

} // namespace templates

} // namespace kiv::sitegen
