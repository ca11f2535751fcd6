#include "records/LicenceLine.h"
#include "settings/MainTexts.h"

#include <QTest>

using namespace quilo;

namespace {

using Getter = QString (*)(const MainWindowTexts&);

// Every text of the main window with its German and its English wording.
struct Entry {
    const char* control;
    Getter get;
    const char* german;
    const char* english;
};

#define TEXT(member) [](const MainWindowTexts& t) { return t.member; }

const Entry kEntries[] = {
    {"caption", TEXT(caption), "QUILO", "QUILO"},
    // Labels of the labelled edits.
    {"startDate", TEXT(labels.startDate), "Lizenzdatum", "License date"},
    {"endDate", TEXT(labels.endDate), "Lizenzende", "Expiration date"},
    {"vendor", TEXT(labels.vendor), "Hersteller/Vertrieb", "Manufacturer/Vendor"},
    {"price", TEXT(labels.price), "Preis", "Price"},
    {"users", TEXT(labels.users), "Nutzeranzahl", "Number of users"},
    {"web", TEXT(labels.web), "Webseite", "Website"},
    {"street", TEXT(labels.street), "Strasse/Hausnummer", "Address"},
    {"postcode", TEXT(labels.postcode), "Plz", "Zip"},
    {"city", TEXT(labels.city), "Stadt", "City"},
    {"country", TEXT(labels.country), "Land", "Country"},
    {"licensee", TEXT(labels.licensee), "Lizenznehmer", "License holder"},
    {"email", TEXT(labels.email), "Email", "Email"},
    {"software", TEXT(labels.software), "Software", "Software"},
    {"phone", TEXT(labels.phone), "Tel", "Tel"},
    {"fax", TEXT(labels.fax), "Fax", "Fax"},
    {"productKey", TEXT(labels.productKey), "Product Key", "Product Key"},
    // Tool bar hints.
    {"first", TEXT(hints.first), "Erster Datensatz", "First record"},
    {"previous", TEXT(hints.previous), "Vorheriger Datensatz", "Previous record"},
    {"next", TEXT(hints.next), "Nächster Datensatz", "Next record"},
    {"last", TEXT(hints.last), "Letzter Datensatz", "Last record"},
    {"save", TEXT(hints.save), "Speichern", "Save"},
    {"newRecord", TEXT(hints.newRecord), "Neuer Datensatz", "New record"},
    {"deleteRecord", TEXT(hints.deleteRecord), "Datensatz löschen", "Delete record"},
    {"menu", TEXT(hints.menu), "Menü", "Menu"},
    {"sendMail", TEXT(hints.sendMail), "Mail senden", "Mail senden"},
    {"openWebSite", TEXT(hints.openWebSite), "Webseite öffnen", "Webseite öffnen"},
    // Status bar.
    {"panel 0", TEXT(status.recordCaption), "Datensatz:", "Record:"},
    {"panel 2", TEXT(status.of), "von", "of"},
    // Menu.
    {"search", TEXT(menu.search), "Suchen", "Find"},
    {"findNext", TEXT(menu.findNext), "Weitersuchen", "Find next"},
    {"listExpired", TEXT(menu.listExpired), "Abgelaufene", "Expired"},
    {"settings", TEXT(menu.settings), "Einstellungen", "Settings"},
    {"list", TEXT(menu.list), "Lizenzliste", "License list"},
    {"sendMail", TEXT(menu.sendMail), "Mail senden", "Send email"},
    {"openWebSite", TEXT(menu.openWebSite), "Webseite öffnen", "Open website"},
    {"quit", TEXT(menu.quit), "Beenden", "Quit"},
    {"calculateCosts", TEXT(menu.calculateCosts), "Kosten kalkulieren", "Calculate costs"},
    {"help", TEXT(menu.help), "Hilfe", "Help"},
    {"listAll", TEXT(menu.listAll), "Alle", "All"},
    {"about", TEXT(menu.about), "Info", "Info"},
    // Messages.
    {"incomplete", TEXT(messages.incomplete), "Datensatz unvollständig!", "Incomplete data!"},
    {"nothing expired", TEXT(messages.nothingExpired), "Keine Daten gefunden.", "No data found"},
    {"not found", TEXT(messages.notFound), "Suchbegriff nicht gefunden.", "Search string not found"},
    {"save question", TEXT(messages.saveChanges), "Änderungen speichern?", "Save changes?"},
    {"first record", TEXT(messages.firstRecord), "Erster Datensatz", "First record"},
    {"last record", TEXT(messages.lastRecord), "Letzter Datensatz", "Last record"},
    {"delete question", TEXT(messages.deleteRecord), "Datensatz löschen?", "Delete record?"},
    // Help file.
    {"help file", TEXT(helpFile), "quilo.chm", "quiloe.chm"},
};

#undef TEXT

} // namespace

class TestMainTexts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyEntry_data();
    void everyEntry();
    void labelsByFieldIndex();
};

void TestMainTexts::everyEntry_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("german");
    for (int i = 0; i < int(std::size(kEntries)); ++i) {
        for (int flag : {0, 1, 2, -1}) {
            const QByteArray name = QByteArray(kEntries[i].control) + " flag " + QByteArray::number(flag);
            QTest::newRow(name.constData()) << i << flag << (flag == 0);
        }
    }
}

void TestMainTexts::everyEntry() {
    QFETCH(int, entry);
    QFETCH(int, flag);
    QFETCH(bool, german);
    const Entry& e = kEntries[entry];
    QCOMPARE(e.get(mainTexts(flag)), QString::fromUtf8(german ? e.german : e.english));
}

void TestMainTexts::labelsByFieldIndex() {
    // The field order of a licence line and the label of the edit showing each field.
    const char* const english[FieldCount] = {"Manufacturer/Vendor",
                                             "Address",
                                             "Email",
                                             "License date",
                                             "Expiration date",
                                             "Software",
                                             "Country",
                                             "Website",
                                             "Zip",
                                             "City",
                                             "Tel",
                                             "Fax",
                                             "Price",
                                             "Number of users",
                                             "License holder",
                                             "Product Key"};
    const char* const german[FieldCount] = {"Hersteller/Vertrieb",
                                            "Strasse/Hausnummer",
                                            "Email",
                                            "Lizenzdatum",
                                            "Lizenzende",
                                            "Software",
                                            "Land",
                                            "Webseite",
                                            "Plz",
                                            "Stadt",
                                            "Tel",
                                            "Fax",
                                            "Preis",
                                            "Nutzeranzahl",
                                            "Lizenznehmer",
                                            "Product Key"};
    for (int field = 0; field < FieldCount; ++field) {
        QCOMPARE(mainTexts(1).labels.forField(field), QString::fromUtf8(english[field]));
        QCOMPARE(mainTexts(0).labels.forField(field), QString::fromUtf8(german[field]));
    }
    QVERIFY(mainTexts(0).labels.forField(FieldCount).isEmpty());
    QVERIFY(mainTexts(0).labels.forField(-1).isEmpty());
}

QTEST_GUILESS_MAIN(TestMainTexts)
#include "tst_maintexts.moc"
