// Every text a window shows, in both interface languages, checked with all windows open
// while the language is switched: each window must set its texts anew at once.

#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/app/LicenceWindow.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quilo;
using namespace quilo::test;

namespace {

// The day handed to the fixture's constructor, so that what counts as expired or expiring is
// judged against this date.
const QDate Today(2025, 3, 10);

// One visible text: the window (object name; empty for the main window), the control in it
// (object name; empty for the window itself), the property that shows the text ("header 3"
// for a column caption of the list), and the German and English wording.
struct Text {
    // Object name of the window the main window owns; an empty string means the main window
    // itself.
    const char* window;
    // Object name of the control inside that window; an empty string means the window itself
    // carries the text.
    const char* control;
    // Name of the Qt property read for the text, or "header N" for the caption of column N of the
    // list's model.
    const char* property;
    // UTF-8 wording expected when the interface language flag is 0.
    const char* german;
    // UTF-8 wording expected when the interface language flag is 1.
    const char* english;
};

// Checked row by row after each language switch; one control may appear several times, once per
// property (text, toolTip, accessibleName, accessibleDescription and others), because each of them
// must be set anew by the switch.
const Text Texts[] = {
    // The main window: the labels of the sixteen fields, each with its Alt key ("&").
    {"", "", "windowTitle", "QUILO", "QUILO"},
    {"", "softwareLabel", "text", "&Software", "&Software"},
    {"", "startDateLabel", "text", "&Lizenzdatum", "&License date"},
    {"", "priceLabel", "text", "&Preis", "&Price"},
    {"", "endDateLabel", "text", "L&izenzende", "E&xpiration date"},
    {"", "usersLabel", "text", "&Nutzeranzahl", "&Number of users"},
    {"", "licenseeLabel", "text", "Lizenzneh&mer", "License &holder"},
    {"", "productKeyLabel", "text", "Product &Key", "Product &Key"},
    {"", "vendorLabel", "text", "&Hersteller/Vertrieb", "&Manufacturer/Vendor"},
    {"", "emailLabel", "text", "&Email", "&Email"},
    {"", "webLabel", "text", "&Webseite", "&Website"},
    {"", "streetLabel", "text", "St&rasse/Hausnummer", "&Address"},
    {"", "postcodeLabel", "text", "Pl&z", "&Zip"},
    {"", "countryLabel", "text", "L&and", "&Country"},
    {"", "cityLabel", "text", "Sta&dt", "C&ity"},
    {"", "phoneLabel", "text", "&Tel", "&Tel"},
    {"", "faxLabel", "text", "&Fax", "&Fax"},
    // Its buttons' hints, with the window's key for the command, and what they say to a screen
    // reader: the hint as the name and what the button does (with all its keys).
    {"", "firstButton", "toolTip", "Erster Datensatz (Strg+Pos1)", "First record (Ctrl+Home)"},
    {"", "previousButton", "toolTip", "Vorheriger Datensatz (Strg+Bild aufwärts)", "Previous record (Ctrl+PgUp)"},
    {"", "nextButton", "toolTip", "Nächster Datensatz (Strg+Bild abwärts)", "Next record (Ctrl+PgDown)"},
    {"", "lastButton", "toolTip", "Letzter Datensatz (Strg+Ende)", "Last record (Ctrl+End)"},
    {"", "saveButton", "toolTip", "Speichern (Strg+S)", "Save (Ctrl+S)"},
    {"", "newButton", "toolTip", "Neuer Datensatz (Strg+N)", "New record (Ctrl+N)"},
    {"", "deleteButton", "toolTip", "Datensatz löschen", "Delete record"},
    {"", "menuButton", "toolTip", "Menü", "Menu"},
    {"", "mailButton", "toolTip", "Mail senden (Strg+M)", "Send email (Ctrl+M)"},
    {"", "webButton", "toolTip", "Webseite öffnen (Strg+B)", "Open website (Ctrl+B)"},
    {"", "firstButton", "accessibleName", "Erster Datensatz", "First record"},
    {"", "previousButton", "accessibleName", "Vorheriger Datensatz", "Previous record"},
    {"", "nextButton", "accessibleName", "Nächster Datensatz", "Next record"},
    {"", "lastButton", "accessibleName", "Letzter Datensatz", "Last record"},
    {"", "saveButton", "accessibleName", "Speichern", "Save"},
    {"", "newButton", "accessibleName", "Neuer Datensatz", "New record"},
    {"", "deleteButton", "accessibleName", "Datensatz löschen", "Delete record"},
    {"", "menuButton", "accessibleName", "Menü", "Menu"},
    {"", "mailButton", "accessibleName", "Mail senden", "Send email"},
    {"", "webButton", "accessibleName", "Webseite öffnen", "Open website"},
    {"", "firstButton", "accessibleDescription", "Zeigt den ersten Datensatz (Strg+Pos1)",
     "Shows the first record (Ctrl+Home)"},
    {"", "previousButton", "accessibleDescription", "Zeigt den vorherigen Datensatz (Strg+Bild aufwärts, Alt+Links)",
     "Shows the previous record (Ctrl+PgUp, Alt+Left)"},
    {"", "nextButton", "accessibleDescription", "Zeigt den nächsten Datensatz (Strg+Bild abwärts, Alt+Rechts)",
     "Shows the next record (Ctrl+PgDown, Alt+Right)"},
    {"", "lastButton", "accessibleDescription", "Zeigt den letzten Datensatz (Strg+Ende)",
     "Shows the last record (Ctrl+End)"},
    {"", "saveButton", "accessibleDescription", "Speichert den angezeigten Datensatz (Strg+S)",
     "Saves the record on screen (Ctrl+S)"},
    {"", "newButton", "accessibleDescription", "Leert die Felder für einen neuen Datensatz (Strg+N)",
     "Empties the fields for a new record (Ctrl+N)"},
    {"", "deleteButton", "accessibleDescription", "Löscht den angezeigten Datensatz", "Deletes the record on screen"},
    {"", "menuButton", "accessibleDescription", "Öffnet das Befehlsmenü", "Opens the command menu"},
    {"", "mailButton", "accessibleDescription",
     "Startet das Mailprogramm mit einer Nachricht an diese E-Mail-Adresse (Strg+M)",
     "Starts the mail client with a message to this email address (Ctrl+M)"},
    {"", "webButton", "accessibleDescription", "Öffnet diese Webseite im Browser (Strg+B)",
     "Opens this website in the browser (Ctrl+B)"},
    // The partner banners, for screen readers.
    {"", "bannerStrip", "accessibleName", "Partnerbanner", "Partner banners"},
    {"", "bannerStrip", "accessibleDescription", "Ein Klick auf das Banner öffnet die Webseite des Partners",
     "A click on the banner opens the partner's website"},
    {"", "banner2", "accessibleName", "Partnerbanner 2", "Partner banner 2"},
    {"", "banner2", "accessibleDescription", "Ein Klick öffnet die Webseite des Partners",
     "A click opens the partner's website"},
    // The date fields name the format of the file's dates (a new file: the locale's).
    {"", "startDateEdit", "toolTip", "Datumsformat: dd.MM.yyyy", "Date format: dd.MM.yyyy"},
    {"", "endDateEdit", "toolTip", "Datumsformat: dd.MM.yyyy", "Date format: dd.MM.yyyy"},
    // The status bar and the command menu.
    {"", "recordCaptionLabel", "text", "Datensatz:", "Record:"},
    {"", "ofLabel", "text", "von", "of"},
    {"", "searchAction", "text", "Suchen", "Find"},
    {"", "findNextAction", "text", "Weitersuchen", "Find next"},
    {"", "settingsAction", "text", "Einstellungen", "Settings"},
    {"", "calculateCostsAction", "text", "Kosten kalkulieren", "Calculate costs"},
    {"", "listMenu", "title", "Lizenzliste", "License list"},
    {"", "listAllAction", "text", "Alle", "All"},
    {"", "listExpiredAction", "text", "Abgelaufene", "Expired"},
    {"", "listExpiringAction", "text", "Bald ablaufend", "Expiring soon"},
    {"", "sendMailAction", "text", "Mail senden", "Send email"},
    {"", "openWebSiteAction", "text", "Webseite öffnen", "Open website"},
    {"", "helpAction", "text", "Hilfe", "Help"},
    {"", "aboutAction", "text", "Info", "Info"},
    {"", "quitAction", "text", "Beenden", "Quit"},
    {"", "importAction", "text", "Importieren…", "Import…"},
    {"", "reloadAction", "text", "Neu laden", "Reload"},
    // The status bar's panel that names a shared register (hidden for the licence file).
    {"", "registerStatusLabel", "accessibleName", "Gemeinsames Register", "Shared register"},
    // The search dialog.
    {"searchDialog", "", "windowTitle", "Suchen", "Find"},
    {"searchDialog", "termLabel", "text", "&Suchbegriff", "&Search string"},
    {"searchDialog", "okButton", "text", "&OK", "&OK"},
    {"searchDialog", "cancelButton", "text", "&Abbrechen", "&Cancel"},
    // The cost calculator.
    {"costCalculatorDialog", "", "windowTitle", "Kalkulieren", "Calculate"},
    {"costCalculatorDialog", "priceLabel", "text", "Preis", "Price"},
    {"costCalculatorDialog", "usersLabel", "text", "Nutzeranzahl", "Number of users"},
    {"costCalculatorDialog", "pricePerUserLabel", "text", "Preis/User", "Price/User"},
    {"costCalculatorDialog", "totalLabel", "text", "Gesamtkosten", "Total costs"},
    {"costCalculatorDialog", "calculateButton", "text", "Berechnen", "Calc"},
    {"costCalculatorDialog", "closeButton", "text", "Schliessen", "Close"},
    // The settings dialog; its licensee label was German in both languages.
    {"settingsDialog", "", "windowTitle", "Einstellungen", "Settings"},
    {"settingsDialog", "dataFolderLabel", "text", "Daten&verzeichnis", "&Data directory"},
    {"settingsDialog", "licenseeLabel", "text", "&Unternehmen/Lizenznehmer", "Company/License &holder"},
    {"settingsDialog", "mailClientLabel", "text", "&Mail-Programm", "&Mail client"},
    {"settingsDialog", "mailClientChoice", "currentText", "Desktop-Standard", "Desktop default"},
    {"settingsDialog", "mailClientBrowseButton", "toolTip", "Mail-Programm wählen", "Choose the mail program"},
    {"settingsDialog", "mailClientBrowseButton", "accessibleName", "Mail-Programm wählen", "Choose the mail program"},
    {"settingsDialog", "warnDaysLabel", "text", "Tage vor Ablauf &warnen (0 bis 3650)",
     "&Warn days before expiry (0 to 3650)"},
    {"settingsDialog", "sharedRegisterLabel", "text", "Gemeinsames &Register (PostgreSQL)",
     "Shared &register (PostgreSQL)"},
    {"settingsDialog", "sharedRegisterEdit", "placeholderText", "postgresql://name@server/lizenzen?sslmode=require",
     "postgresql://user@host/licenses?sslmode=require"},
    {"settingsDialog", "sharedRegisterEdit", "toolTip", "Leer lassen, um die Datensätze in der Lizenzdatei zu führen",
     "Leave empty to keep the records in the license file"},
    {"settingsDialog", "testRegisterButton", "text", "&Testen", "&Test"},
    {"settingsDialog", "testRegisterButton", "accessibleDescription",
     "Stellt eine Probeverbindung zum gemeinsamen Register unter der eingegebenen Adresse her",
     "Connects to the shared register at the address typed"},
    {"settingsDialog", "languageGroup", "title", "S&prache", "&Language"},
    {"settingsDialog", "germanRadio", "text", "&Deutsch", "&German"},
    {"settingsDialog", "englishRadio", "text", "&Englisch", "&English"},
    {"settingsDialog", "saveButton", "text", "&Speichern", "&Save"},
    {"settingsDialog", "closeButton", "text", "Sch&liessen", "&Close"},
    {"settingsDialog", "backupButton", "toolTip", "Datenverzeichnis öffnen/Daten sichern",
     "Open data directory/Backup files"},
    {"settingsDialog", "backupButton", "accessibleName", "Datenverzeichnis öffnen/Daten sichern",
     "Open data directory/Backup files"},
    {"settingsDialog", "backupButton", "accessibleDescription",
     "Öffnet das Fenster, das das Datenverzeichnis sichert und wiederherstellt",
     "Opens the window that backs up and restores the data directory"},
    // The backup window.
    {"backupDialog", "", "windowTitle", "Datensicherung", "Backup and restore"},
    {"backupDialog", "dataFolderLabel", "text", "&Datenverzeichnis", "&Data directory"},
    {"backupDialog", "openFolderButton", "text", "&Ordner öffnen", "&Open folder"},
    {"backupDialog", "backupFolderLabel", "text", "Sic&herungsordner", "Backup &folder"},
    {"backupDialog", "browseButton", "toolTip", "Sicherungsordner wählen", "Choose the backup folder"},
    {"backupDialog", "browseButton", "accessibleName", "Sicherungsordner wählen", "Choose the backup folder"},
    {"backupDialog", "browseButton", "accessibleDescription", "Öffnet eine Ordnerauswahl für den Ort der Sicherungen",
     "Opens a folder dialog to choose where the backups are kept"},
    {"backupDialog", "backUpButton", "text", "&Sichern", "Back &up"},
    {"backupDialog", "backupsLabel", "text", "&Vorhandene Sicherungen", "&Backups"},
    {"backupDialog", "restoreButton", "text", "&Wiederherstellen", "&Restore"},
    {"backupDialog", "closeButton", "text", "Sch&liessen", "&Close"},
    {"backupDialog", "lastRestoreLabel", "text", "Letzte Wiederherstellung: keine", "Last restore: none"},
    // The About box; with no version block in the test program the version is not available.
    {"aboutDialog", "", "windowTitle", "Über...", "About..."},
    {"aboutDialog", "rightsLabel", "text", "Alle Rechte vorbehalten", "All rights reserved"},
    {"aboutDialog", "okButton", "text", "&OK", "&OK"},
    {"aboutDialog", "versionLabel", "text", "Nicht verfügbar", "Not available"},
    {"aboutDialog", "logo", "accessibleName", "Quilo-Logo", "Quilo logo"},
    // The list window: its caption was German in both languages.
    {"licenceListWindow", "", "windowTitle", "Softwareliste", "Software list"},
    {"licenceListWindow", "takeOverButton", "toolTip", "Ausgewählten Datensatz übernehmen", "Assume selected record"},
    {"licenceListWindow", "printButton", "toolTip", "Liste drucken", "Print list"},
    {"licenceListWindow", "searchButton", "toolTip", "Liste durchsuchen", "Search list"},
    {"licenceListWindow", "resetSortButton", "toolTip", "Sortierung zurücksetzen", "Reset sorting"},
    {"licenceListWindow", "takeOverButton", "accessibleName", "Ausgewählten Datensatz übernehmen",
     "Assume selected record"},
    {"licenceListWindow", "takeOverButton", "accessibleDescription",
     "Zeigt den ausgewählten Datensatz im Hauptfenster und schließt die Liste",
     "Shows the selected record in the main window and closes the list"},
    {"licenceListWindow", "printButton", "accessibleName", "Liste drucken", "Print list"},
    {"licenceListWindow", "printButton", "accessibleDescription", "Druckt die Liste als Tabelle",
     "Prints the list as a table"},
    {"licenceListWindow", "searchButton", "accessibleName", "Liste durchsuchen", "Search list"},
    {"licenceListWindow", "searchButton", "accessibleDescription",
     "Wählt die erste Zeile aus, die einen Suchbegriff enthält", "Selects the first row that holds a search term"},
    {"licenceListWindow", "resetSortButton", "accessibleName", "Sortierung zurücksetzen", "Reset sorting"},
    {"licenceListWindow", "resetSortButton", "accessibleDescription", "Sortiert die Zeilen nach ihrer Nummer",
     "Sorts the rows by their number"},
    {"licenceListWindow", "exportButton", "toolTip", "Liste exportieren", "Export list"},
    {"licenceListWindow", "exportButton", "accessibleName", "Liste exportieren", "Export list"},
    {"licenceListWindow", "exportButton", "accessibleDescription",
     "Schreibt die Zeilen wie angezeigt mit allen Feldern in eine Tabellendatei (CSV oder Excel-Arbeitsmappe)",
     "Writes the rows as shown, with every field, to a spreadsheet file (CSV or Excel workbook)"},
    {"licenceListWindow", "recordView", "accessibleName", "Lizenzliste", "License list"},
    // The import dialog (no file chosen yet).
    {"importDialog", "", "windowTitle", "Lizenzen importieren", "Import licenses"},
    {"importDialog", "headerCheck", "text", "&Erste Zeile enthält die Spaltennamen",
     "&First row holds the column names"},
    {"importDialog", "fieldLabel0", "text", "Hersteller/Vertrieb", "Manufacturer/Vendor"},
    {"importDialog", "columnBox4", "accessibleName", "Lizenzende", "Expiration date"},
    {"importDialog", "endDateFormatBox", "accessibleName", "Datumsformat von Lizenzende",
     "Date format of Expiration date"},
    {"importDialog", "summaryLabel", "text", "0 von 0 Datensätzen werden hinzugefügt.",
     "0 of 0 records will be added."},
    {"importDialog", "previewTable", "accessibleName", "Zu importierende Zeilen", "Rows to import"},
    {"importDialog", "importButton", "text", "&Importieren", "&Import"},
    {"importDialog", "cancelButton", "text", "&Abbrechen", "&Cancel"},
    {"licenceListWindow", "recordView", "accessibleDescription",
     "Eingabetaste oder Doppelklick zeigt den ausgewählten Datensatz im Hauptfenster",
     "Enter or a double click shows the selected record in the main window"},
    {"licenceListWindow", "recordsCaptionLabel", "text", "Datensätze", "Records"},
    {"licenceListWindow", "totalsLabel", "accessibleName", "Summen der aufgelisteten Datensätze",
     "Totals of the listed records"},
    {"licenceListWindow", "recordView", "header 1", "Nr.", "No."},
    {"licenceListWindow", "recordView", "header 2", "Software", "Software"},
    {"licenceListWindow", "recordView", "header 3", "Lizenzende", "Expiration date"},
    {"licenceListWindow", "recordView", "header 4", "Hersteller/Vertrieb", "Manufacturer/Vendor"},
    {"licenceListWindow", "recordView", "header 5", "Preis", "Price"},
    {"licenceListWindow", "recordView", "header 6", "Email", "Email"},
    // The help viewer (no help file shown yet).
    {"helpViewer", "", "windowTitle", "Hilfe", "Help"},
    {"helpViewer", "backAction", "text", "Zurück", "Back"},
    {"helpViewer", "forwardAction", "text", "Vorwärts", "Forward"},
    {"helpViewer", "homeAction", "text", "Startseite", "Home"},
    {"helpViewer", "browser", "accessibleName", "Hilfeseite", "Help page"},
};

// The windows the main window owns, opened side by side (not modally) for the check.
const char* const Windows[] = {"searchDialog", "costCalculatorDialog", "settingsDialog", "backupDialog",
                               "aboutDialog",  "licenceListWindow",    "helpViewer",     "importDialog"};

} // namespace

// Opens the main window on a fresh data folder, then checks the wording of every window and
// control in the table, and of the messages that commands show, for both interface language flags.
class TestWindowTexts : public LicenceWindowTest {
    Q_OBJECT
public:
    // Passes the fixed day to the fixture, which each test slot uses through openWindow.
    TestWindowTexts() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // The locale stays German for the whole run, whatever interface language the tests switch to,
    // so only the language setting decides the expected wording.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Each test starts from an empty folder; messagesFollowTheLanguage writes its own licence
    // file, while the text check runs with no licence file and no settings file.
    void init() { freshFolder(); }
    // Closes the window and removes the folder after each test, so no language setting or open
    // window carries over to the next one.
    void cleanup() { closeWindowAndFolder(); }
    // Shows every owned window at once and switches the language with all of them visible.
    void everyTextFollowsTheLanguageAtOnce();
    // Builds one data row per command and language flag.
    void messagesFollowTheLanguage_data();
    // Runs one command and compares the first message it shows.
    void messagesFollowTheLanguage();

private:
    // The text a table row names, as the window shows it now.
    QString shownText(const Text& text) const;
};

// Finds the object a table row names and returns its text; when the window or control cannot be
// found, a marker such as "<no control okButton>" is returned instead, so the failed comparison
// names what is missing.
QString TestWindowTexts::shownText(const Text& text) const {
    // Starts from the main window, which is also the answer when the row's window name is empty.
    QObject* window = m_window.get();
    // Testing the first character is enough: an empty name is the empty string "", so its first
    // character is the terminating zero.
    if (*text.window)
        window = m_window->findChild<QWidget*>(QString::fromLatin1(text.window));
    // findChild returns null when no child has that object name.
    if (!window)
        return QStringLiteral("<no window %1>").arg(QLatin1String(text.window));
    // With an empty control name the window's own property is read, as for the windowTitle rows.
    QObject* control = window;
    // Searches every descendant of the window, so the control need not be a direct child.
    if (*text.control)
        control = window->findChild<QObject*>(QString::fromLatin1(text.control));
    // Reached when no descendant has that name, for example after an object was renamed.
    if (!control)
        return QStringLiteral("<no control %1>").arg(QLatin1String(text.control));
    // Copied into a QByteArray so that startsWith and mid can be used on it.
    const QByteArray property(text.property);
    // Column captions are not properties of the view; they come from the view's model.
    if (property.startsWith("header ")) {
        // Rows that use "header" name the list's recordView, so the cast is made to an item view.
        auto* view = qobject_cast<QAbstractItemView*>(control);
        // "header " is seven characters long, so mid(7) leaves the number; "header 3" gives column
        // 3, whose horizontal caption is "Lizenzende" in German and "Expiration date" in English.
        return view->model()->headerData(property.mid(7).toInt(), Qt::Horizontal).toString();
    }
    // A property the object does not have yields an invalid QVariant, which turns into an empty
    // string and so fails the comparison.
    return control->property(property.constData()).toString();
}

// All owned windows are open while the language changes, so a window that set its texts only when
// it was built or shown would keep the old wording and fail here.
void TestWindowTexts::everyTextFollowsTheLanguageAtOnce() {
    // openWindow comes from the fixture and returns the main window that shownText then reads
    // through m_window.
    LicenceWindow& window = openWindow();
    // The starting language is checked before any switch, so the first switch to 0 really changes
    // the language.
    QCOMPARE(window.language(), 1); // no settings file: English
    // The Windows list has to match the window names used in the table; every name in it must be
    // found.
    for (const char* name : Windows) {
        // Each window is looked up as a child of the main window by its object name.
        auto* w = window.findChild<QWidget*>(QString::fromLatin1(name));
        // Fails with the window's name when it is not found, before show() could be called on
        // null.
        QVERIFY2(w, name);
        // Shown without exec, so several windows stay open at once and none of them blocks the
        // test.
        w->show();
    }
    // Switched with every window open, back and forth: each switch is seen at once.
    for (int flag : {0, 1, 0, 1}) {
        // The sequence 0, 1, 0, 1 switches in both directions twice, so every wording must also
        // come back after it was replaced.
        window.setLanguage(flag);
        // The global language setting must follow the window's switch at once.
        QCOMPARE(currentInterfaceLanguage(), flag);
        // Every row is checked after each switch; one failing row stops the test with its
        // location.
        for (const Text& text : Texts) {
            // The table holds UTF-8, which fromUtf8 decodes; for flag 0 the German column is
            // expected, otherwise the English one.
            const QString expected = QString::fromUtf8(flag == 0 ? text.german : text.english);
            // The location names window, control, property and flag, for example
            // "searchDialog/termLabel text (language 0)"; for the main window the part before the
            // slash stays empty.
            const QString where =
                QStringLiteral("%1/%2 %3 (language %4)")
                    .arg(QLatin1String(text.window), QLatin1String(text.control), QLatin1String(text.property))
                    .arg(flag);
            // shownText is called a second time for the failure message, so the message shows the
            // text that was actually found.
            QVERIFY2(shownText(text) == expected,
                     qPrintable(where + QStringLiteral(": \"") + shownText(text) + QStringLiteral("\"")));
        }
        // The help file follows the language too: it ends in "/quilo.chm" for flag 0 and in
        // "/quiloe.chm" for flag 1.
        QVERIFY(window.helpFile().endsWith(flag == 0 ? QStringLiteral("/quilo.chm") : QStringLiteral("/quiloe.chm")));
    }
    for (const char* name : Windows)
        window.findChild<QWidget*>(QString::fromLatin1(name))->hide();
}

// Each command is paired with the wording of the first message it must show in each of the two
// languages.
void TestWindowTexts::messagesFollowTheLanguage_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("message");
    // A local table: command name, German wording and English wording.
    const struct {
        // The command name; messagesFollowTheLanguage compares it against fixed strings to pick
        // the steps it runs.
        const char* command;
        // Text in the German column may hold "%1", which the test replaces with the path of the
        // licence file.
        const char* german;
        const char* english;
    } rows[] = {
        {"incomplete save", "Datensatz unvollständig!", "Incomplete data!"},
        {"previous on the first", "Erster Datensatz", "First record"},
        {"next on the last", "Letzter Datensatz", "Last record"},
        {"delete", "Datensatz löschen?", "Delete record?"},
        {"move away from an edit", "Änderungen speichern?", "Save changes?"},
        {"nothing expired", "Keine Daten gefunden.", "No data found"},
        {"nothing expiring", "Keine Daten gefunden.", "No data found"},
        {"find next without a hit", "Suchbegriff nicht gefunden.", "Search string not found"},
        {"invalid end date",
         "Lizenzende: „32.13.2025“ ist kein gültiges Datum.\nBitte das Datum als dd.MM.yyyy eingeben (zum Beispiel "
         "31.12.2025).",
         "Expiration date: \"32.13.2025\" is not a valid date.\nPlease enter the date as dd.MM.yyyy (for example "
         "31.12.2025)."},
        {"file error", "Auf die Datei „%1“ kann nicht zugegriffen werden. Wo die Datei sein sollte, steht ein Ordner.",
         "Cannot access file \"%1\". A folder stands where the file should be."},
    };
    // Each of the ten commands gives two data rows, for flag 0 and for flag 1, named for example
    // "delete, German"; that makes twenty rows in all.
    for (const auto& row : rows)
        for (int flag : {0, 1})
            QTest::addRow("%s, %s", row.command, flag == 0 ? "German" : "English")
                << QString::fromLatin1(row.command) << flag << QString::fromUtf8(flag == 0 ? row.german : row.english);
}

// Runs the command named by the data row against a file that holds exactly one valid record, then
// checks the wording of the first message it shows.
void TestWindowTexts::messagesFollowTheLanguage() {
    QFETCH(QString, command);
    QFETCH(int, flag);
    // Not const, because the file error row fills the path into the message.
    QFETCH(QString, message);
    // One valid record that has not expired.
    WriteBytes(m_paths->licenceFile(), "Vendor;;v@example.com;01.01.2024;31.12.2030;Tool\r\n");
    // With a single record, both "previous" and "next" run into an end, and a record that ends in
    // 2030 is neither expired nor expiring as of the test day, so both lists find nothing.
    LicenceWindow& window = openWindow();
    // The language is set before clearing, so that only messages shown by the command itself are
    // counted.
    window.setLanguage(flag);
    // Discards any messages shown while the window opened, so first() below is the command's own
    // message.
    m_messages.clear();
    // Clicks the main window's tool button with this object name.
    const auto click = [&](const char* name) { window.findChild<QToolButton*>(QString::fromLatin1(name))->click(); };
    // Triggers the main window's menu action with this object name.
    const auto trigger = [&](const char* name) { window.findChild<QAction*>(QString::fromLatin1(name))->trigger(); };
    // Fills a field's editor as a user would, so that the window sees the record as edited.
    const auto edit = [&](int field, const QString& text) {
        // The editor's object name is derived from the field number by
        // LicenceWindow::fieldEditName.
        auto* e = window.findChild<QLineEdit*>(LicenceWindow::fieldEditName(field));
        e->setText(text);
        // QLineEdit::setText emits textChanged but not textEdited, so the signal a user's typing
        // would give is emitted by hand.
        Q_EMIT e->textEdited(text);
    };
    // Emptying the vendor field and saving makes the record incomplete.
    if (command == QLatin1String("incomplete save")) {
        edit(FieldVendor, QString());
        click("saveButton");
    } else if (command == QLatin1String("previous on the first")) {
        // The window opens on its only record, so "previous" is already at the first record.
        click("previousButton");
    } else if (command == QLatin1String("next on the last")) {
        // The only record is also the last one.
        click("nextButton");
    } else if (command == QLatin1String("delete")) {
        // The answer No is set before the click, so the delete question is answered without
        // deleting; the question itself is the message checked.
        m_messages.answer(false);
        click("deleteButton");
    } else if (command == QLatin1String("move away from an edit")) {
        // An edited field makes leaving the record ask whether to save; the answer No is set
        // before the click that leaves it.
        edit(FieldPhone, QStringLiteral("123"));
        m_messages.answer(false);
        click("nextButton");
    } else if (command == QLatin1String("nothing expired")) {
        // The only record ends in 2030, so the list of expired records is empty.
        trigger("listExpiredAction");
    } else if (command == QLatin1String("nothing expiring")) {
        // The end date in 2030 lies outside the warning days counted from the test day, so the
        // list of expiring records is empty too.
        trigger("listExpiringAction");
    } else if (command == QLatin1String("find next without a hit")) {
        // Finding next is expected to show the not-found message; the check below compares that
        // message.
        trigger("findNextAction");
    } else if (command == QLatin1String("invalid end date")) {
        // Day 32 and month 13 make the text no date in dd.MM.yyyy, so the save stops at the end
        // date.
        edit(FieldEndDate, QStringLiteral("32.13.2025"));
        click("saveButton");
    } else if (command == QLatin1String("file error")) {
        // A folder where the licence file should be written: the error is worded when shown.
        QFile::remove(m_paths->licenceFile());
        // A folder made at the file's own path keeps the save from writing the file.
        QVERIFY(QDir().mkpath(m_paths->licenceFile()));
        // The path is known only at run time, so it is filled into the expected text here.
        message = message.arg(m_paths->licenceFile());
        // An edit is needed so there is a record to save.
        edit(FieldPhone, QStringLiteral("123"));
        // The save fails on the folder, and its error is the first message shown.
        click("saveButton");
        // Set after the save, so the error message above is not affected; it answers the question
        // asked when cleanup closes the window with the record still unsaved.
        m_messages.answer(false); // the close question, for the record left unsaved
    }
    // Guards first() below, which would be undefined on an empty list.
    QVERIFY2(!m_messages.shown().isEmpty(), "no message shown");
    // Only the first message is compared; any later question, such as the one answered No, is not
    // checked here.
    QCOMPARE(m_messages.shown().first().text, message);
}

// QTEST_MAIN makes the application object and runs every private slot, with init before and
// cleanup after each test function and each data row.
QTEST_MAIN(TestWindowTexts)
#include "tst_windowtexts.moc"
