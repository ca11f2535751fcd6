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
    {"caption", TEXT(Caption), "QUILO", "QUILO"},
    // Labels of the labelled edits.
    {"EditStart", TEXT(labels.EditStart), "Lizenzdatum", "License date"},
    {"EditEnde", TEXT(labels.EditEnde), "Lizenzende", "Expiration date"},
    {"EditName", TEXT(labels.EditName), "Hersteller/Vertrieb", "Manufacturer/Vendor"},
    {"EditPreis", TEXT(labels.EditPreis), "Preis", "Price"},
    {"EditUser", TEXT(labels.EditUser), "Nutzeranzahl", "Number of users"},
    {"EditWeb", TEXT(labels.EditWeb), "Webseite", "Website"},
    {"EditStrasse", TEXT(labels.EditStrasse), "Strasse/Hausnummer", "Address"},
    {"EditPlz", TEXT(labels.EditPlz), "Plz", "Zip"},
    {"EditCity", TEXT(labels.EditCity), "Stadt", "City"},
    {"EditLand", TEXT(labels.EditLand), "Land", "Country"},
    {"EditOwner", TEXT(labels.EditOwner), "Lizenznehmer", "License holder"},
    {"EditEmail", TEXT(labels.EditEmail), "Email", "Email"},
    {"EditProg", TEXT(labels.EditProg), "Software", "Software"},
    {"EditTel", TEXT(labels.EditTel), "Tel", "Tel"},
    {"EditFax", TEXT(labels.EditFax), "Fax", "Fax"},
    {"EditCode", TEXT(labels.EditCode), "Product Key", "Product Key"},
    // Tool bar hints.
    {"ButtonFirst", TEXT(hints.ButtonFirst), "Erster Datensatz", "First record"},
    {"ButtonBack", TEXT(hints.ButtonBack), "Vorheriger Datensatz", "Previous record"},
    {"ButtonNext", TEXT(hints.ButtonNext), "Nächster Datensatz", "Next record"},
    {"ButtonLast", TEXT(hints.ButtonLast), "Letzter Datensatz", "Last record"},
    {"ButtonSave", TEXT(hints.ButtonSave), "Speichern", "Save"},
    {"ButtonClear", TEXT(hints.ButtonClear), "Neuer Datensatz", "New record"},
    {"ToolButtonDel", TEXT(hints.ToolButtonDel), "Datensatz löschen", "Delete record"},
    {"ToolButton1", TEXT(hints.ToolButton1), "Menü", "Menu"},
    {"ButtonSend", TEXT(hints.ButtonSend), "Mail senden", "Mail senden"},
    {"SpeedButton1", TEXT(hints.SpeedButton1), "Webseite öffnen", "Webseite öffnen"},
    // Status bar.
    {"panel 0", TEXT(status.Panel0), "Datensatz:", "Record:"},
    {"panel 2", TEXT(status.Panel2), "von", "of"},
    // Menu.
    {"Suchen1", TEXT(menu.Suchen1), "Suchen", "Find"},
    {"Weitersuchen1", TEXT(menu.Weitersuchen1), "Weitersuchen", "Find next"},
    {"Abgelaufene1", TEXT(menu.Abgelaufene1), "Abgelaufene", "Expired"},
    {"Einstellungen1", TEXT(menu.Einstellungen1), "Einstellungen", "Settings"},
    {"Liste1", TEXT(menu.Liste1), "Lizenzliste", "License list"},
    {"Mailsenden1", TEXT(menu.Mailsenden1), "Mail senden", "Send email"},
    {"Webseiteffnen1", TEXT(menu.Webseiteffnen1), "Webseite öffnen", "Open website"},
    {"Beenden1", TEXT(menu.Beenden1), "Beenden", "Quit"},
    {"Kalkulieren1", TEXT(menu.Kalkulieren1), "Kosten kalkulieren", "Calculate costs"},
    {"Help1", TEXT(menu.Help1), "Hilfe", "Help"},
    {"Alle1", TEXT(menu.Alle1), "Alle", "All"},
    {"Info1", TEXT(menu.Info1), "Info", "Info"},
    // Messages.
    {"incomplete", TEXT(messages.Incomplete), "Datensatz unvollständig!", "Incomplete data!"},
    {"nothing expired", TEXT(messages.NothingExpired), "Keine Daten gefunden.", "No data found"},
    {"not found", TEXT(messages.NotFound), "Suchbegriff nicht gefunden.", "Search string not found"},
    {"save question", TEXT(messages.SaveChanges), "Änderungen speichern?", "Save changes?"},
    {"first record", TEXT(messages.FirstRecord), "Erster Datensatz", "First record"},
    {"last record", TEXT(messages.LastRecord), "Letzter Datensatz", "Last record"},
    {"delete question", TEXT(messages.DeleteRecord), "Datensatz löschen?", "Delete record?"},
    // Help file.
    {"help file", TEXT(HelpFile), "quilo.chm", "quiloe.chm"},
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
    QCOMPARE(e.get(MainTexts(flag)), QString::fromUtf8(german ? e.german : e.english));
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
        QCOMPARE(MainTexts(1).labels.ForField(field), QString::fromUtf8(english[field]));
        QCOMPARE(MainTexts(0).labels.ForField(field), QString::fromUtf8(german[field]));
    }
    QVERIFY(MainTexts(0).labels.ForField(FieldCount).isEmpty());
    QVERIFY(MainTexts(0).labels.ForField(-1).isEmpty());
}

QTEST_GUILESS_MAIN(TestMainTexts)
#include "tst_maintexts.moc"
