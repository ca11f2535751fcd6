#include "settings/MainTexts.h"

#include "records/LicenceLine.h"

namespace quilo {

namespace {

// Texts that do not follow the language.
void SetCommonTexts(MainWindowTexts& t) {
    t.Caption = QStringLiteral("QUILO");
    t.labels.EditEmail = QStringLiteral("Email");
    t.labels.EditProg = QStringLiteral("Software");
    t.labels.EditTel = QStringLiteral("Tel");
    t.labels.EditFax = QStringLiteral("Fax");
    t.labels.EditCode = QStringLiteral("Product Key");
    t.hints.ButtonSend = QStringLiteral("Mail senden");
    t.hints.SpeedButton1 = QStringLiteral("Webseite öffnen");
    t.menu.Info1 = QStringLiteral("Info");
}

MainWindowTexts GermanTexts() {
    MainWindowTexts t;
    SetCommonTexts(t);

    t.labels.EditStart = QStringLiteral("Lizenzdatum");
    t.labels.EditEnde = QStringLiteral("Lizenzende");
    t.labels.EditName = QStringLiteral("Hersteller/Vertrieb");
    t.labels.EditPreis = QStringLiteral("Preis");
    t.labels.EditUser = QStringLiteral("Nutzeranzahl");
    t.labels.EditWeb = QStringLiteral("Webseite");
    t.labels.EditStrasse = QStringLiteral("Strasse/Hausnummer");
    t.labels.EditPlz = QStringLiteral("Plz");
    t.labels.EditCity = QStringLiteral("Stadt");
    t.labels.EditLand = QStringLiteral("Land");
    t.labels.EditOwner = QStringLiteral("Lizenznehmer");

    t.hints.ButtonFirst = QStringLiteral("Erster Datensatz");
    t.hints.ButtonBack = QStringLiteral("Vorheriger Datensatz");
    t.hints.ButtonNext = QStringLiteral("Nächster Datensatz");
    t.hints.ButtonLast = QStringLiteral("Letzter Datensatz");
    t.hints.ButtonSave = QStringLiteral("Speichern");
    t.hints.ButtonClear = QStringLiteral("Neuer Datensatz");
    t.hints.ToolButtonDel = QStringLiteral("Datensatz löschen");
    t.hints.ToolButton1 = QStringLiteral("Menü");

    t.status.Panel0 = QStringLiteral("Datensatz:");
    t.status.Panel2 = QStringLiteral("von");

    t.menu.Suchen1 = QStringLiteral("Suchen");
    t.menu.Weitersuchen1 = QStringLiteral("Weitersuchen");
    t.menu.Abgelaufene1 = QStringLiteral("Abgelaufene");
    t.menu.Einstellungen1 = QStringLiteral("Einstellungen");
    t.menu.Liste1 = QStringLiteral("Lizenzliste");
    t.menu.Mailsenden1 = QStringLiteral("Mail senden");
    t.menu.Webseiteffnen1 = QStringLiteral("Webseite öffnen");
    t.menu.Beenden1 = QStringLiteral("Beenden");
    t.menu.Kalkulieren1 = QStringLiteral("Kosten kalkulieren");
    t.menu.Help1 = QStringLiteral("Hilfe");
    t.menu.Alle1 = QStringLiteral("Alle");

    t.messages.Incomplete = QStringLiteral("Datensatz unvollständig!");
    t.messages.NothingExpired = QStringLiteral("Keine Daten gefunden.");
    t.messages.NotFound = QStringLiteral("Suchbegriff nicht gefunden.");
    t.messages.SaveChanges = QStringLiteral("Änderungen speichern?");
    t.messages.FirstRecord = QStringLiteral("Erster Datensatz");
    t.messages.LastRecord = QStringLiteral("Letzter Datensatz");
    t.messages.DeleteRecord = QStringLiteral("Datensatz löschen?");
    t.messages.InvalidDate =
        QStringLiteral("%1: „%2“ ist kein gültiges Datum.\nBitte das Datum als %3 eingeben (zum Beispiel %4).");
    t.messages.LongValue = QStringLiteral("Dieser Wert ist %1 Zeichen lang: Nur sein Anfang wird gezeigt, und er "
                                          "kann hier nicht bearbeitet werden. Beim Speichern bleibt er unverändert.");
    t.messages.WebRefused =
        QStringLiteral("Nur Webadressen (http oder https) können geöffnet werden: %1");

    t.HelpFile = QStringLiteral("quilo.chm");
    return t;
}

MainWindowTexts EnglishTexts() {
    MainWindowTexts t;
    SetCommonTexts(t);

    t.labels.EditStart = QStringLiteral("License date");
    t.labels.EditEnde = QStringLiteral("Expiration date");
    t.labels.EditName = QStringLiteral("Manufacturer/Vendor");
    t.labels.EditPreis = QStringLiteral("Price");
    t.labels.EditUser = QStringLiteral("Number of users");
    t.labels.EditWeb = QStringLiteral("Website");
    t.labels.EditStrasse = QStringLiteral("Address");
    t.labels.EditPlz = QStringLiteral("Zip");
    t.labels.EditCity = QStringLiteral("City");
    t.labels.EditLand = QStringLiteral("Country");
    t.labels.EditOwner = QStringLiteral("License holder");

    t.hints.ButtonFirst = QStringLiteral("First record");
    t.hints.ButtonBack = QStringLiteral("Previous record");
    t.hints.ButtonNext = QStringLiteral("Next record");
    t.hints.ButtonLast = QStringLiteral("Last record");
    t.hints.ButtonSave = QStringLiteral("Save");
    t.hints.ButtonClear = QStringLiteral("New record");
    t.hints.ToolButtonDel = QStringLiteral("Delete record");
    t.hints.ToolButton1 = QStringLiteral("Menu");

    t.status.Panel0 = QStringLiteral("Record:");
    t.status.Panel2 = QStringLiteral("of");

    t.menu.Suchen1 = QStringLiteral("Find");
    t.menu.Weitersuchen1 = QStringLiteral("Find next");
    t.menu.Abgelaufene1 = QStringLiteral("Expired");
    t.menu.Einstellungen1 = QStringLiteral("Settings");
    t.menu.Liste1 = QStringLiteral("License list");
    t.menu.Mailsenden1 = QStringLiteral("Send email");
    t.menu.Webseiteffnen1 = QStringLiteral("Open website");
    t.menu.Beenden1 = QStringLiteral("Quit");
    t.menu.Kalkulieren1 = QStringLiteral("Calculate costs");
    t.menu.Help1 = QStringLiteral("Help");
    t.menu.Alle1 = QStringLiteral("All");

    t.messages.Incomplete = QStringLiteral("Incomplete data!");
    t.messages.NothingExpired = QStringLiteral("No data found");
    t.messages.NotFound = QStringLiteral("Search string not found");
    t.messages.SaveChanges = QStringLiteral("Save changes?");
    t.messages.FirstRecord = QStringLiteral("First record");
    t.messages.LastRecord = QStringLiteral("Last record");
    t.messages.DeleteRecord = QStringLiteral("Delete record?");
    t.messages.InvalidDate =
        QStringLiteral("%1: \"%2\" is not a valid date.\nPlease enter the date as %3 (for example %4).");
    t.messages.LongValue = QStringLiteral("This value is %1 characters long: only its beginning is shown, and it "
                                          "cannot be edited here. It is kept unchanged when the record is saved.");
    t.messages.WebRefused = QStringLiteral("Only web addresses (http or https) can be opened: %1");

    t.HelpFile = QStringLiteral("quiloe.chm");
    return t;
}

} // namespace

QString MainWindowTexts::Labels::ForField(int fieldIndex) const {
    switch (fieldIndex) {
    case FieldName:
        return EditName;
    case FieldStrasse:
        return EditStrasse;
    case FieldEmail:
        return EditEmail;
    case FieldStart:
        return EditStart;
    case FieldEnde:
        return EditEnde;
    case FieldProg:
        return EditProg;
    case FieldLand:
        return EditLand;
    case FieldWeb:
        return EditWeb;
    case FieldPlz:
        return EditPlz;
    case FieldCity:
        return EditCity;
    case FieldTel:
        return EditTel;
    case FieldFax:
        return EditFax;
    case FieldPreis:
        return EditPreis;
    case FieldUser:
        return EditUser;
    case FieldOwner:
        return EditOwner;
    case FieldCode:
        return EditCode;
    default:
        return {};
    }
}

const MainWindowTexts& MainTexts(int languageFlag) {
    static const MainWindowTexts german = GermanTexts();
    static const MainWindowTexts english = EnglishTexts();
    return languageFlag == 0 ? german : english;
}

} // namespace quilo
