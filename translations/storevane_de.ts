<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>Controls</name>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Pass:</source>
        <translation>Passwort:</translation>
    </message>
    <message>
        <source>Item Name:</source>
        <translation>Artikelname:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Beschreibung:</translation>
    </message>
    <message>
        <source>Pic URL:</source>
        <translation>Bild-URL:</translation>
    </message>
    <message>
        <source>Price:</source>
        <translation>Preis:</translation>
    </message>
    <message>
        <source>Market:</source>
        <translation>Markt:</translation>
    </message>
    <message>
        <source>Add it</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <source>Results:</source>
        <translation>Ergebnisse:</translation>
    </message>
    <message>
        <source>Enter tax name </source>
        <translation>Name der Steuer eingeben </translation>
    </message>
    <message>
        <source>Enter tax amount</source>
        <translation>Steuersatz eingeben</translation>
    </message>
    <message>
        <source>Enter market here</source>
        <translation>Markt hier eingeben</translation>
    </message>
    <message>
        <source>Enter name here</source>
        <translation>Name hier eingeben</translation>
    </message>
    <message>
        <source>Enter pass here</source>
        <translation>Passwort hier eingeben</translation>
    </message>
    <message>
        <source>Enter shipping name </source>
        <translation>Name der Versandart eingeben </translation>
    </message>
    <message>
        <source>Enter shipping amount</source>
        <translation>Versandkosten eingeben</translation>
    </message>
    <message>
        <source>NAME:</source>
        <translation>NAME:</translation>
    </message>
    <message>
        <source>PASSWORD:</source>
        <translation>PASSWORT:</translation>
    </message>
    <message>
        <source>COMMAND:</source>
        <translation>BEFEHL:</translation>
    </message>
    <message>
        <source>Send The Command</source>
        <translation>Befehl senden</translation>
    </message>
    <message>
        <source>Item Font</source>
        <translation>Schrift der Artikel</translation>
    </message>
    <message>
        <source>Quantity Font</source>
        <translation>Schrift der Mengen</translation>
    </message>
    <message>
        <source>Total Font</source>
        <translation>Schrift der Summen</translation>
    </message>
    <message>
        <source>SubTotal Font</source>
        <translation>Schrift der Zwischensumme</translation>
    </message>
    <message>
        <source>Easy Commands ( enter your name and pass in the above boxes )</source>
        <translation>Einfache Befehle (Name und Passwort oben eingeben)</translation>
    </message>
    <message>
        <source>New Market</source>
        <translation>Neuer Markt</translation>
    </message>
    <message>
        <source>Delete Market</source>
        <translation>Markt löschen</translation>
    </message>
    <message>
        <source>Remove An Item</source>
        <translation>Artikel entfernen</translation>
    </message>
    <message>
        <source>New Shipping</source>
        <translation>Neue Versandart</translation>
    </message>
    <message>
        <source>New Tax</source>
        <translation>Neue Steuer</translation>
    </message>
    <message>
        <source>Remove a tax</source>
        <translation>Steuer entfernen</translation>
    </message>
    <message>
        <source>Administrator</source>
        <translation>Administrator</translation>
    </message>
    <message>
        <source>Shipping Remove</source>
        <translation>Versandart entfernen</translation>
    </message>
    <message>
        <source>Items</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Taxes</source>
        <translation>Steuern</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>Versand</translation>
    </message>
    <message>
        <source>RESULTS:</source>
        <translation>ERGEBNISSE:</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>Laufwerk</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Hilfe</translation>
    </message>
    <message>
        <source>IMPORT DATAFILES</source>
        <translation>DATENDATEIEN IMPORTIEREN</translation>
    </message>
    <message>
        <source>Data file copying wizard</source>
        <translation>Assistent zum Kopieren der Datendateien</translation>
    </message>
    <message>
        <source>EXPORT DATAFILES</source>
        <translation>DATENDATEIEN EXPORTIEREN</translation>
    </message>
    <message>
        <source>Use to export data files to a server</source>
        <translation>Exportiert die Datendateien auf einen Server</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>ÖFFNEN</translation>
    </message>
    <message>
        <source>Opens with notepad</source>
        <translation>Öffnet die Datei im Editor</translation>
    </message>
    <message>
        <source>DELETE</source>
        <translation>LÖSCHEN</translation>
    </message>
    <message>
        <source>delete the file</source>
        <translation>Datei löschen</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Nach</translation>
    </message>
    <message>
        <source>Warning: This will overwite server datafiles. All information for the market on the server will be wiped out including orders.</source>
        <translation>Warnung: Dies überschreibt die Datendateien auf dem Server. Alle Angaben zu diesem Markt auf dem Server werden gelöscht, auch die Bestellungen.</translation>
    </message>
    <message>
        <source>Market Name:</source>
        <translation>Name des Markts:</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportieren</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Von</translation>
    </message>
    <message>
        <source>Enter Market:</source>
        <translation>Markt eingeben:</translation>
    </message>
    <message>
        <source>Copy The Files</source>
        <translation>Dateien kopieren</translation>
    </message>
    <message>
        <source>Warning: This will overwrite the current market files on your computer. You should click the backup button first to make a backup copy of your market files.</source>
        <translation>Warnung: Dies überschreibt die Marktdateien auf diesem Computer. Klicken Sie zuerst auf „Sichern“, um eine Sicherungskopie Ihrer Marktdateien anzulegen.</translation>
    </message>
    <message>
        <source>Backup</source>
        <translation>Sichern</translation>
    </message>
    <message>
        <source>Merchant Viewing</source>
        <translation>Händleransicht</translation>
    </message>
    <message>
        <source>Used to view and process market baskets</source>
        <translation>Warenkörbe der Märkte ansehen und bearbeiten</translation>
    </message>
    <message>
        <source>Administration</source>
        <translation>Verwaltung</translation>
    </message>
    <message>
        <source>Used for adminstration on the server machine</source>
        <translation>Verwaltung auf dem Server-Rechner</translation>
    </message>
    <message>
        <source>Add Item Page Wizard</source>
        <translation>Assistent: Seite zum Hinzufügen</translation>
    </message>
    <message>
        <source>Makes the asp page that adds items to a basket, you can use this wizard if you have the data files on the local computer</source>
        <translation>Erstellt die ASP-Seite, die Artikel in einen Warenkorb legt; nutzbar, wenn die Datendateien auf diesem Computer liegen</translation>
    </message>
    <message>
        <source>Remove Item Page Wizard</source>
        <translation>Assistent: Seite zum Entfernen</translation>
    </message>
    <message>
        <source>Makes the asp page that removes items from a basket, you can use this wizard if you have the data files on the local computer</source>
        <translation>Erstellt die ASP-Seite, die Artikel aus einem Warenkorb entfernt; nutzbar, wenn die Datendateien auf diesem Computer liegen</translation>
    </message>
    <message>
        <source>Add Item to sell Wizard</source>
        <translation>Assistent: Neuer Artikel</translation>
    </message>
    <message>
        <source>Add an item for sale to the market, only used on the server machine</source>
        <translation>Nimmt einen Artikel zum Verkauf in den Markt auf; nur auf dem Server-Rechner</translation>
    </message>
    <message>
        <source>Drive Access</source>
        <translation>Laufwerkszugriff</translation>
    </message>
    <message>
        <source>Copy server files, open files with notepad, delete files</source>
        <translation>Server-Dateien kopieren, Dateien im Editor öffnen, Dateien löschen</translation>
    </message>
    <message>
        <source>General help</source>
        <translation>Allgemeine Hilfe</translation>
    </message>
    <message>
        <source>Complete Market Wizard</source>
        <translation>Assistent: Kompletter Markt</translation>
    </message>
    <message>
        <source>Select Market:</source>
        <translation>Markt wählen:</translation>
    </message>
    <message>
        <source>Destination Path</source>
        <translation>Zielordner</translation>
    </message>
    <message>
        <source>Default Page</source>
        <translation>Startseite</translation>
    </message>
    <message>
        <source>Url to Background Picture</source>
        <translation>URL des Hintergrundbilds</translation>
    </message>
    <message>
        <source>Url to Company Logo</source>
        <translation>URL des Firmenlogos</translation>
    </message>
    <message>
        <source>MAKE THE FRAME BASED MARKET</source>
        <translation>MARKT MIT FRAMES ERSTELLEN</translation>
    </message>
    <message>
        <source>MAKE A NON FRAMES BASED MARKET</source>
        <translation>MARKT OHNE FRAMES ERSTELLEN</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Serve the folder on this computer and open it in the web browser</source>
        <translation>Den Ordner auf diesem Computer bereitstellen und im Webbrowser öffnen</translation>
    </message>
    <message>
        <source>Preview address</source>
        <translation>Adresse der Vorschau</translation>
    </message>
    <message>
        <source>MARKET:</source>
        <translation>MARKT:</translation>
    </message>
    <message>
        <source>Select the market</source>
        <translation>Markt wählen</translation>
    </message>
    <message>
        <source>Select the name</source>
        <translation>Namen wählen</translation>
    </message>
    <message>
        <source>ADDRESS:</source>
        <translation>ADRESSE:</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Bundesland</translation>
    </message>
    <message>
        <source>Zip</source>
        <translation>PLZ</translation>
    </message>
    <message>
        <source>Country</source>
        <translation>Land</translation>
    </message>
    <message>
        <source>Phone</source>
        <translation>Telefon</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>EMAIL</source>
        <translation>E-MAIL</translation>
    </message>
    <message>
        <source>Payment type</source>
        <translation>Zahlungsart</translation>
    </message>
    <message>
        <source>CC NUMBER:</source>
        <translation>KARTENNUMMER:</translation>
    </message>
    <message>
        <source>Expiration</source>
        <translation>Gültig bis</translation>
    </message>
    <message>
        <source>ITEM</source>
        <translation>ARTIKEL</translation>
    </message>
    <message>
        <source>QUANTITY</source>
        <translation>MENGE</translation>
    </message>
    <message>
        <source>IND. $</source>
        <translation>EINZEL $</translation>
    </message>
    <message>
        <source>TOTAL $</source>
        <translation>GESAMT $</translation>
    </message>
    <message>
        <source>SUBTOTAL:</source>
        <translation>ZWISCHENSUMME:</translation>
    </message>
    <message>
        <source>SHIPPING:</source>
        <translation>VERSAND:</translation>
    </message>
    <message>
        <source>Shipping cost</source>
        <translation>Versandkosten</translation>
    </message>
    <message>
        <source>TAX:</source>
        <translation>STEUER:</translation>
    </message>
    <message>
        <source>TOTAL:</source>
        <translation>GESAMT:</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Print the order</source>
        <translation>Bestellung drucken</translation>
    </message>
    <message>
        <source>Delete </source>
        <translation>Löschen </translation>
    </message>
    <message>
        <source>Delete the order</source>
        <translation>Bestellung löschen</translation>
    </message>
    <message>
        <source>Order Book</source>
        <translation>Bestellbuch</translation>
    </message>
    <message>
        <source>Every order of every market in one list</source>
        <translation>Alle Bestellungen aller Märkte in einer Liste</translation>
    </message>
    <message>
        <source>Market</source>
        <translation>Markt</translation>
    </message>
    <message>
        <source>Page to make:</source>
        <translation>Zu erstellende Seite:</translation>
    </message>
    <message>
        <source>Return page:</source>
        <translation>Rücksprungseite:</translation>
    </message>
    <message>
        <source>Generate</source>
        <translation>Erstellen</translation>
    </message>
</context>
<context>
    <name>kiv::desktop</name>
    <message>
        <source>Invoice %1</source>
        <translation>Rechnung %1</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Artikel</translation>
    </message>
    <message>
        <source>Quantity</source>
        <translation>Menge</translation>
    </message>
    <message>
        <source>Unit price</source>
        <translation>Einzelpreis</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Gesamt</translation>
    </message>
    <message>
        <source>Shipping</source>
        <translation>Versand</translation>
    </message>
    <message>
        <source>Shipping (%1)</source>
        <translation>Versand (%1)</translation>
    </message>
    <message>
        <source>Subtotal</source>
        <translation>Zwischensumme</translation>
    </message>
    <message>
        <source>Tax</source>
        <translation>Steuer</translation>
    </message>
    <message>
        <source>Order %1 of %2, placed %3</source>
        <translation>Bestellung %1 aus %2, aufgegeben %3</translation>
    </message>
    <message>
        <source>Paid by %1</source>
        <translation>Bezahlt mit %1</translation>
    </message>
    <message>
        <source>Paid by %1, card ending %2</source>
        <translation>Bezahlt mit %1, Karte endet auf %2</translation>
    </message>
</context>
<context>
    <name>kiv::desktop::Printer</name>
    <message>
        <source>The folder “%1” for print-outs could not be made, so nothing was printed.</source>
        <translation>Der Ordner „%1“ für Ausdrucke konnte nicht angelegt werden, daher wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The print-out could not be written to “%1”: %2</source>
        <translation>Der Ausdruck konnte nicht nach „%1“ geschrieben werden: %2</translation>
    </message>
    <message>
        <source>No free file name for the print-out was found in “%1”, so nothing was printed.</source>
        <translation>In „%1“ fand sich kein freier Dateiname für den Ausdruck, daher wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The print-out could not be started on %1, so nothing was printed.</source>
        <translation>Der Ausdruck konnte auf %1 nicht begonnen werden, daher wurde nichts gedruckt.</translation>
    </message>
    <message>
        <source>The print-out could not be finished on %1.</source>
        <translation>Der Ausdruck konnte auf %1 nicht abgeschlossen werden.</translation>
    </message>
    <message>
        <source>The print-out could not be written to %1.</source>
        <translation>Der Ausdruck konnte nicht auf %1 ausgegeben werden.</translation>
    </message>
    <message>
        <source>The printer “%1” reported an error; the order may not have been printed.</source>
        <translation>Der Drucker „%1“ meldete einen Fehler; die Bestellung wurde womöglich nicht gedruckt.</translation>
    </message>
    <message>
        <source>the printer “%1”</source>
        <translation>dem Drucker „%1“</translation>
    </message>
</context>
<context>
    <name>kiv::desktop::Shell</name>
    <message>
        <source>The editor “%1” could not be started, so “%2” was not opened.</source>
        <translation>Der Editor „%1“ konnte nicht gestartet werden, daher wurde „%2“ nicht geöffnet.</translation>
    </message>
    <message>
        <source>No editor program is set, so “%1” was not opened.</source>
        <translation>Es ist kein Editor eingestellt, daher wurde „%1“ nicht geöffnet.</translation>
    </message>
</context>
<context>
    <name>kiv::sitegen::Generation</name>
    <message>
        <source>“%1” was not written. %2</source>
        <translation>„%1“ wurde nicht geschrieben. %2</translation>
    </message>
</context>
<context>
    <name>kiv::sitegen::GenerationReport</name>
    <message>
        <source>Nothing was written to “%1”.</source>
        <translation>Nach „%1“ wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>Written to “%1”: %2.</source>
        <translation>Nach „%1“ geschrieben: %2.</translation>
    </message>
    <message>
        <source>Not written, and left as they were: %1.</source>
        <translation>Nicht geschrieben und unverändert gelassen: %1.</translation>
    </message>
    <message>
        <source>The pages were written as given, but they will not work:</source>
        <translation>Die Seiten wurden wie angegeben geschrieben, werden aber nicht funktionieren:</translation>
    </message>
    <message>
        <source>These names would not work in the pages either:</source>
        <translation>Auch diese Namen würden in den Seiten nicht funktionieren:</translation>
    </message>
    <message>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <source>%1; nothing was written.</source>
        <translation>%1; es wurde nichts geschrieben.</translation>
    </message>
    <message>
        <source>%1; %2 written to “%3” before that.</source>
        <translation>%1; zuvor %2 nach „%3“ geschrieben.</translation>
    </message>
    <message>
        <source>%1 written to “%2”, but some names in them will not work.</source>
        <translation>%1 nach „%2“ geschrieben, aber einige Namen darin werden nicht funktionieren.</translation>
    </message>
    <message>
        <source>%1 written to “%2”.</source>
        <translation>%1 nach „%2“ geschrieben.</translation>
    </message>
    <message>
        <source>The market name “%1” holds a double quote, which ends the pages&apos; quoted texts early.</source>
        <translation>Der Marktname „%1“ enthält ein doppeltes Anführungszeichen, das die Texte in Anführungszeichen auf den Seiten zu früh beendet.</translation>
    </message>
</context>
<context>
    <name>kiv::sitegen::ItemEnumeration</name>
    <message>
        <source>The store component named %1 items of the market “%2” without ending the list, and no more can be asked for.</source>
        <translation>Die Shop-Komponente nannte %1 Artikel des Markts „%2“, ohne die Liste zu beenden; mehr lassen sich nicht abfragen.</translation>
    </message>
</context>
<context>
    <name>kiv::sitegen::PageFile</name>
    <message>
        <source>It could not be read: %1.</source>
        <translation>Sie konnte nicht gelesen werden: %1.</translation>
    </message>
    <message>
        <source>Writing failed: %1.</source>
        <translation>Das Schreiben schlug fehl: %1.</translation>
    </message>
    <message>
        <source>No destination folder was chosen.</source>
        <translation>Es wurde kein Zielordner gewählt.</translation>
    </message>
    <message>
        <source>The page has no file name.</source>
        <translation>Die Seite hat keinen Dateinamen.</translation>
    </message>
    <message>
        <source>“%1” is a folder, not a page.</source>
        <translation>„%1“ ist ein Ordner, keine Seite.</translation>
    </message>
    <message>
        <source>The folder “%1” does not exist.</source>
        <translation>Der Ordner „%1“ existiert nicht.</translation>
    </message>
</context>
<context>
    <name>kiv::sitegen::TemplateWriter</name>
    <message>
        <source>Writing failed: %1.</source>
        <translation>Das Schreiben schlug fehl: %1.</translation>
    </message>
</context>
<context>
    <name>kiv::ui</name>
    <message>
        <source>Changes of state</source>
        <translation>Statusänderungen</translation>
    </message>
    <message>
        <source>Who</source>
        <translation>Wer</translation>
    </message>
    <message>
        <source>When</source>
        <translation>Wann</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Notiz</translation>
    </message>
    <message>
        <source>No state given yet</source>
        <translation>Noch kein Status vergeben</translation>
    </message>
    <message>
        <source>History of %1 in %2</source>
        <translation>Verlauf von %1 in %2</translation>
    </message>
    <message>
        <source>Order %1 of %2, placed %3</source>
        <translation>Bestellung %1 aus %2, aufgegeben %3</translation>
    </message>
    <message>
        <source>Invoice %1</source>
        <translation>Rechnung %1</translation>
    </message>
    <message>
        <source>No invoice yet</source>
        <translation>Noch keine Rechnung</translation>
    </message>
    <message>
        <source>Ship to:</source>
        <translation>Lieferung an:</translation>
    </message>
    <message>
        <source>Paid by %1</source>
        <translation>Bezahlt mit %1</translation>
    </message>
    <message>
        <source>Paid by %1, card ending %2</source>
        <translation>Bezahlt mit %1, Karte endet auf %2</translation>
    </message>
    <message>
        <source>%1: %2 × %3 = %4</source>
        <translation>%1: %2 × %3 = %4</translation>
    </message>
    <message>
        <source>Subtotal: %1</source>
        <translation>Zwischensumme: %1</translation>
    </message>
    <message>
        <source>Shipping: %1</source>
        <translation>Versand: %1</translation>
    </message>
    <message>
        <source>Shipping (%1): %2</source>
        <translation>Versand (%1): %2</translation>
    </message>
    <message>
        <source>Tax: %1</source>
        <translation>Steuer: %1</translation>
    </message>
    <message>
        <source>Total: %1</source>
        <translation>Summe: %1</translation>
    </message>
    <message>
        <source>Order</source>
        <translation>Bestellung</translation>
    </message>
    <message>
        <source>Archived order of %1 in %2</source>
        <translation>Archivierte Bestellung von %1 in %2</translation>
    </message>
</context>
<context>
    <name>kiv::ui::AdminControls</name>
    <message>
        <source>%1 The page was left as it was.</source>
        <translation>%1 Die Seite blieb unverändert.</translation>
    </message>
    <message>
        <source>Sent; the store component gave no answer.</source>
        <translation>Gesendet; die Shop-Komponente hat nicht geantwortet.</translation>
    </message>
    <message>
        <source>Sent; the store component answered “%1”.</source>
        <translation>Gesendet; die Shop-Komponente antwortete „%1“.</translation>
    </message>
</context>
<context>
    <name>kiv::ui::DesktopActions</name>
    <message>
        <source>No printer is installed, so the order was saved as “%1”.</source>
        <translation>Es ist kein Drucker eingerichtet, daher wurde die Bestellung als „%1“ gespeichert.</translation>
    </message>
    <message>
        <source>No mail program took the address, so no message was started. Write to the shopper at:

%1</source>
        <translation>Kein E-Mail-Programm hat die Adresse angenommen, daher wurde keine Nachricht begonnen. Schreiben Sie dem Kunden an:

%1</translation>
    </message>
</context>
<context>
    <name>kiv::ui::Dialogs</name>
    <message>
        <source>Kiv Storevane</source>
        <translation>Kiv Storevane</translation>
    </message>
</context>
<context>
    <name>kiv::ui::DriveAccessPage</name>
    <message>
        <source>Move “%1” to the trash?</source>
        <translation>„%1“ in den Papierkorb verschieben?</translation>
    </message>
    <message>
        <source>Delete “%1” for good?</source>
        <translation>„%1“ endgültig löschen?</translation>
    </message>
</context>
<context>
    <name>kiv::ui::ExportDialog</name>
    <message>
        <source>Export your datafiles</source>
        <translation>Datendateien exportieren</translation>
    </message>
</context>
<context>
    <name>kiv::ui::HelpPage</name>
    <message>
        <source>The help document help.rtf was not found beside the program.</source>
        <translation>Das Hilfedokument help.rtf liegt nicht neben dem Programm.</translation>
    </message>
</context>
<context>
    <name>kiv::ui::ImportDialog</name>
    <message>
        <source>Enter the name of the market here</source>
        <translation>Namen des Markts hier eingeben</translation>
    </message>
</context>
<context>
    <name>kiv::ui::MainWindow</name>
    <message>
        <source>Pages</source>
        <translation>Seiten</translation>
    </message>
</context>
<context>
    <name>kiv::ui::MerchantViewingPage</name>
    <message>
        <source>Delete the order of “%1” in “%2”?</source>
        <translation>Die Bestellung von „%1“ in „%2“ löschen?</translation>
    </message>
</context>
<context>
    <name>kiv::ui::OrderBookFilterBar</name>
    <message>
        <source>Any</source>
        <translation>Beliebig</translation>
    </message>
    <message>
        <source>All markets</source>
        <translation>Alle Märkte</translation>
    </message>
    <message>
        <source>All states</source>
        <translation>Alle Status</translation>
    </message>
    <message>
        <source>Basket name, e-mail or town</source>
        <translation>Warenkorb, E-Mail oder Ort</translation>
    </message>
    <message>
        <source>&amp;Market:</source>
        <translation>&amp;Markt:</translation>
    </message>
    <message>
        <source>S&amp;tate:</source>
        <translation>S&amp;tatus:</translation>
    </message>
    <message>
        <source>&amp;Search:</source>
        <translation>&amp;Suche:</translation>
    </message>
    <message>
        <source>&amp;Date from:</source>
        <translation>&amp;Datum von:</translation>
    </message>
    <message>
        <source>&amp;until:</source>
        <translation>b&amp;is:</translation>
    </message>
    <message>
        <source>Total f&amp;rom:</source>
        <translation>Summe &amp;von:</translation>
    </message>
    <message>
        <source>t&amp;o:</source>
        <translation>&amp;bis:</translation>
    </message>
</context>
<context>
    <name>kiv::ui::OrderBookModel</name>
    <message>
        <source>Market</source>
        <translation>Markt</translation>
    </message>
    <message>
        <source>Basket</source>
        <translation>Warenkorb</translation>
    </message>
    <message>
        <source>State</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>Placed</source>
        <translation>Bestellt am</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>Positionen</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Summe</translation>
    </message>
    <message>
        <source>Town</source>
        <translation>Ort</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-Mail</translation>
    </message>
    <message>
        <source>First seen</source>
        <translation>Zuerst gesehen</translation>
    </message>
    <message>
        <source>Last seen</source>
        <translation>Zuletzt gesehen</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>ja</translation>
    </message>
    <message>
        <source>no</source>
        <translation>nein</translation>
    </message>
</context>
<context>
    <name>kiv::ui::OrderBookWindow</name>
    <message>
        <source>Export &amp;CSV…</source>
        <translation>Als &amp;CSV exportieren…</translation>
    </message>
    <message>
        <source>Write the orders listed to a CSV file</source>
        <translation>Die aufgeführten Bestellungen in eine CSV-Datei schreiben</translation>
    </message>
    <message>
        <source>Export the orders listed as CSV</source>
        <translation>Aufgeführte Bestellungen als CSV exportieren</translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation>CSV-Dateien (*.csv)</translation>
    </message>
    <message>
        <source>Export &amp;JSON…</source>
        <translation>Als &amp;JSON exportieren…</translation>
    </message>
    <message>
        <source>Write the orders listed to a JSON file</source>
        <translation>Die aufgeführten Bestellungen in eine JSON-Datei schreiben</translation>
    </message>
    <message>
        <source>Export the orders listed as JSON</source>
        <translation>Aufgeführte Bestellungen als JSON exportieren</translation>
    </message>
    <message>
        <source>JSON files (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
    <message>
        <source>Order Book</source>
        <translation>Bestellbuch</translation>
    </message>
    <message>
        <source>Orders</source>
        <translation>Bestellungen</translation>
    </message>
    <message>
        <source>1 order written to “%1”.</source>
        <translation>1 Bestellung nach „%1“ geschrieben.</translation>
    </message>
    <message>
        <source>%1 orders written to “%2”.</source>
        <translation>%1 Bestellungen nach „%2“ geschrieben.</translation>
    </message>
    <message>
        <source>%1 of %2 orders listed</source>
        <translation>%1 von %2 Bestellungen aufgeführt</translation>
    </message>
    <message>
        <source>New state</source>
        <translation>Neuer Status</translation>
    </message>
    <message>
        <source>The state “Set State” gives the orders selected</source>
        <translation>Der Status, den „Status setzen“ den ausgewählten Bestellungen gibt</translation>
    </message>
    <message>
        <source>Set St&amp;ate…</source>
        <translation>Status set&amp;zen…</translation>
    </message>
    <message>
        <source>Give the orders selected the state chosen, with a note</source>
        <translation>Gibt den ausgewählten Bestellungen den gewählten Status, mit einer Notiz</translation>
    </message>
    <message>
        <source>&amp;History…</source>
        <translation>Ver&amp;lauf…</translation>
    </message>
    <message>
        <source>Show who changed the order&apos;s state, when and why</source>
        <translation>Zeigt, wer den Status der Bestellung wann und warum geändert hat</translation>
    </message>
    <message>
        <source>&amp;Invoice PDF…</source>
        <translation>Rechnungs-&amp;PDF…</translation>
    </message>
    <message>
        <source>Write the invoices of the orders selected to a PDF file</source>
        <translation>Schreibt die Rechnungen der ausgewählten Bestellungen in eine PDF-Datei</translation>
    </message>
    <message>
        <source>&amp;Print Invoices</source>
        <translation>Rechnungen dr&amp;ucken</translation>
    </message>
    <message>
        <source>Print the invoices of the orders selected</source>
        <translation>Druckt die Rechnungen der ausgewählten Bestellungen</translation>
    </message>
    <message>
        <source>Archi&amp;ve</source>
        <translation>A&amp;rchivieren</translation>
    </message>
    <message>
        <source>Move the orders selected to their market&apos;s archive</source>
        <translation>Verschiebt die ausgewählten Bestellungen in das Archiv ihres Marktes</translation>
    </message>
    <message>
        <source>R&amp;estore</source>
        <translation>Wieder&amp;herstellen</translation>
    </message>
    <message>
        <source>Move the archived orders selected back into the live order file</source>
        <translation>Verschiebt die ausgewählten archivierten Bestellungen zurück in die laufende Bestelldatei</translation>
    </message>
    <message>
        <source>The archive of %1 holds no order of %2.</source>
        <translation>Das Archiv von %1 enthält keine Bestellung von %2.</translation>
    </message>
    <message>
        <source>A note kept with the new state “%1” (may be left empty):</source>
        <translation>Eine Notiz zum neuen Status „%1“ (darf leer bleiben):</translation>
    </message>
    <message>
        <source>%1 orders have their new state.</source>
        <translation>%1 Bestellungen haben ihren neuen Status.</translation>
    </message>
    <message>
        <source>Save the invoices as PDF</source>
        <translation>Rechnungen als PDF speichern</translation>
    </message>
    <message>
        <source>PDF files (*.pdf)</source>
        <translation>PDF-Dateien (*.pdf)</translation>
    </message>
    <message>
        <source>Invoice %1 written to “%2”.</source>
        <translation>Rechnung %1 nach „%2“ geschrieben.</translation>
    </message>
    <message>
        <source>%1 invoices written to “%2”.</source>
        <translation>%1 Rechnungen nach „%2“ geschrieben.</translation>
    </message>
    <message>
        <source>No printer is installed, so the invoices were saved as “%1”.</source>
        <translation>Es ist kein Drucker eingerichtet, daher wurden die Rechnungen als „%1“ gespeichert.</translation>
    </message>
    <message>
        <source>%1 invoices sent to %2.</source>
        <translation>%1 Rechnungen an %2 gesendet.</translation>
    </message>
    <message>
        <source>Archive the order of “%1” in “%2”?</source>
        <translation>Die Bestellung von „%1“ in „%2“ archivieren?</translation>
    </message>
    <message>
        <source>Archive the %1 orders selected?</source>
        <translation>Die %1 ausgewählten Bestellungen archivieren?</translation>
    </message>
    <message>
        <source>%1 orders were archived.</source>
        <translation>%1 Bestellungen wurden archiviert.</translation>
    </message>
    <message>
        <source>%1 orders were restored.</source>
        <translation>%1 Bestellungen wurden wiederhergestellt.</translation>
    </message>
</context>
<context>
    <name>kiv::ui::StatusLine</name>
    <message>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>What the last action did</source>
        <translation>Was die letzte Aktion bewirkt hat</translation>
    </message>
</context>
</TS>
