/*
 * Builds the main window's text table once for each language and hands out a reference by flag.
 * setCommonTexts fills the language-independent members, then germanTexts or englishTexts fills
 * the rest. forField maps a licence field index to its label, so the window can label its edits by
 * index.
 */
#include "settings/MainTexts.h"

#include "records/LicenceLine.h"

namespace quilo {

namespace {

// Texts that do not follow the language.
void setCommonTexts(MainWindowTexts& t) {
    // Each language function calls this first, so these values are identical in both tables and
    // need not be repeated.
    t.caption = QStringLiteral("QUILO");
    t.labels.email = QStringLiteral("Email");
    t.labels.software = QStringLiteral("Software");
    t.labels.phone = QStringLiteral("Tel");
    t.labels.fax = QStringLiteral("Fax");
    t.labels.productKey = QStringLiteral("Product Key");
    t.hints.sendMail = QStringLiteral("Mail senden");
    t.hints.openWebSite = QStringLiteral("Webseite öffnen");
    t.menu.about = QStringLiteral("Info");
}

MainWindowTexts germanTexts() {
    MainWindowTexts t;
    // The common texts come first; the assignments below touch none of the members set there, so
    // nothing is overwritten.
    setCommonTexts(t);

    // Labels of the licence fields, which forField hands out by index.
    t.labels.startDate = QStringLiteral("Lizenzdatum");
    t.labels.endDate = QStringLiteral("Lizenzende");
    t.labels.vendor = QStringLiteral("Hersteller/Vertrieb");
    t.labels.price = QStringLiteral("Preis");
    t.labels.users = QStringLiteral("Nutzeranzahl");
    t.labels.web = QStringLiteral("Webseite");
    t.labels.street = QStringLiteral("Strasse/Hausnummer");
    t.labels.postcode = QStringLiteral("Plz");
    t.labels.city = QStringLiteral("Stadt");
    t.labels.country = QStringLiteral("Land");
    t.labels.licensee = QStringLiteral("Lizenznehmer");

    // Tool bar hints; the sendMail and openWebSite hints come from setCommonTexts.
    t.hints.first = QStringLiteral("Erster Datensatz");
    t.hints.previous = QStringLiteral("Vorheriger Datensatz");
    t.hints.next = QStringLiteral("Nächster Datensatz");
    t.hints.last = QStringLiteral("Letzter Datensatz");
    t.hints.save = QStringLiteral("Speichern");
    t.hints.newRecord = QStringLiteral("Neuer Datensatz");
    t.hints.deleteRecord = QStringLiteral("Datensatz löschen");
    t.hints.menu = QStringLiteral("Menü");

    // Captions of status panels 0 and 2, giving for example "Datensatz: 3 von 10" once panels 1
    // and 3 show the numbers.
    t.status.recordCaption = QStringLiteral("Datensatz:");
    t.status.of = QStringLiteral("von");

    // menu.sendMail and menu.openWebSite are set per language here, apart from the hint members of
    // the same name.
    t.menu.search = QStringLiteral("Suchen");
    t.menu.findNext = QStringLiteral("Weitersuchen");
    t.menu.listExpired = QStringLiteral("Abgelaufene");
    t.menu.settings = QStringLiteral("Einstellungen");
    t.menu.list = QStringLiteral("Lizenzliste");
    t.menu.sendMail = QStringLiteral("Mail senden");
    t.menu.openWebSite = QStringLiteral("Webseite öffnen");
    t.menu.quit = QStringLiteral("Beenden");
    t.menu.calculateCosts = QStringLiteral("Kosten kalkulieren");
    t.menu.help = QStringLiteral("Hilfe");
    t.menu.listAll = QStringLiteral("Alle");

    // Message texts of the main window; the caller fills those with %n placeholders in number
    // order.
    t.messages.incomplete = QStringLiteral("Datensatz unvollständig!");
    t.messages.nothingExpired = QStringLiteral("Keine Daten gefunden.");
    t.messages.notFound = QStringLiteral("Suchbegriff nicht gefunden.");
    t.messages.saveChanges = QStringLiteral("Änderungen speichern?");
    t.messages.firstRecord = QStringLiteral("Erster Datensatz");
    t.messages.lastRecord = QStringLiteral("Letzter Datensatz");
    t.messages.deleteRecord = QStringLiteral("Datensatz löschen?");
    // German typographic quotes frame %2 here; the English text uses escaped plain double quotes.
    t.messages.invalidDate =
        QStringLiteral("%1: „%2“ ist kein gültiges Datum.\nBitte das Datum als %3 eingeben (zum Beispiel %4).");
    // The two adjacent literals join into one string at compile time.
    t.messages.longValue = QStringLiteral("Dieser Wert ist %1 Zeichen lang: Nur sein Anfang wird gezeigt, und er "
                                          "kann hier nicht bearbeitet werden. Beim Speichern bleibt er unverändert.");
    t.messages.webRefused = QStringLiteral("Nur Webadressen (http oder https) können geöffnet werden: %1");

    // The German help file; englishTexts names a different file.
    t.helpFile = QStringLiteral("quilo.chm");
    return t;
}

// Same member order as germanTexts, so it is easy to check that each member is set in both tables;
// a member missed in one table stays empty for that language.
MainWindowTexts englishTexts() {
    MainWindowTexts t;
    setCommonTexts(t);

    t.labels.startDate = QStringLiteral("License date");
    t.labels.endDate = QStringLiteral("Expiration date");
    t.labels.vendor = QStringLiteral("Manufacturer/Vendor");
    t.labels.price = QStringLiteral("Price");
    t.labels.users = QStringLiteral("Number of users");
    t.labels.web = QStringLiteral("Website");
    t.labels.street = QStringLiteral("Address");
    t.labels.postcode = QStringLiteral("Zip");
    t.labels.city = QStringLiteral("City");
    t.labels.country = QStringLiteral("Country");
    t.labels.licensee = QStringLiteral("License holder");

    t.hints.first = QStringLiteral("First record");
    t.hints.previous = QStringLiteral("Previous record");
    t.hints.next = QStringLiteral("Next record");
    t.hints.last = QStringLiteral("Last record");
    t.hints.save = QStringLiteral("Save");
    t.hints.newRecord = QStringLiteral("New record");
    t.hints.deleteRecord = QStringLiteral("Delete record");
    t.hints.menu = QStringLiteral("Menu");

    t.status.recordCaption = QStringLiteral("Record:");
    t.status.of = QStringLiteral("of");

    t.menu.search = QStringLiteral("Find");
    t.menu.findNext = QStringLiteral("Find next");
    t.menu.listExpired = QStringLiteral("Expired");
    t.menu.settings = QStringLiteral("Settings");
    t.menu.list = QStringLiteral("License list");
    t.menu.sendMail = QStringLiteral("Send email");
    t.menu.openWebSite = QStringLiteral("Open website");
    t.menu.quit = QStringLiteral("Quit");
    t.menu.calculateCosts = QStringLiteral("Calculate costs");
    t.menu.help = QStringLiteral("Help");
    t.menu.listAll = QStringLiteral("All");

    t.messages.incomplete = QStringLiteral("Incomplete data!");
    t.messages.nothingExpired = QStringLiteral("No data found");
    t.messages.notFound = QStringLiteral("Search string not found");
    t.messages.saveChanges = QStringLiteral("Save changes?");
    t.messages.firstRecord = QStringLiteral("First record");
    t.messages.lastRecord = QStringLiteral("Last record");
    t.messages.deleteRecord = QStringLiteral("Delete record?");
    t.messages.invalidDate =
        QStringLiteral("%1: \"%2\" is not a valid date.\nPlease enter the date as %3 (for example %4).");
    t.messages.longValue = QStringLiteral("This value is %1 characters long: only its beginning is shown, and it "
                                          "cannot be edited here. It is kept unchanged when the record is saved.");
    t.messages.webRefused = QStringLiteral("Only web addresses (http or https) can be opened: %1");

    t.helpFile = QStringLiteral("quiloe.chm");
    return t;
}

} // namespace

// Unknown indices return an empty string, not a fallback label, so a caller can recognise an
// unlabelled index with isEmpty().
QString MainWindowTexts::Labels::forField(int fieldIndex) const {
    switch (fieldIndex) {
    case FieldVendor:
        return vendor;
    case FieldStreet:
        return street;
    case FieldEmail:
        return email;
    case FieldStartDate:
        return startDate;
    case FieldEndDate:
        return endDate;
    case FieldSoftware:
        return software;
    case FieldCountry:
        return country;
    case FieldWeb:
        return web;
    case FieldPostcode:
        return postcode;
    case FieldCity:
        return city;
    case FieldPhone:
        return phone;
    case FieldFax:
        return fax;
    case FieldPrice:
        return price;
    case FieldUsers:
        return users;
    case FieldLicensee:
        return licensee;
    case FieldProductKey:
        return productKey;
    default:
        return {};
    }
}

const MainWindowTexts& mainTexts(int languageFlag) {
    // Both tables are built on the first call, whatever the flag, and kept for the program's life.
    // C++ makes this first initialisation thread-safe, and the returned references stay valid.
    static const MainWindowTexts german = germanTexts();
    static const MainWindowTexts english = englishTexts();
    // Only 0 selects German; 1 and every other value, negative ones included, select English.
    return languageFlag == 0 ? german : english;
}

} // namespace quilo
