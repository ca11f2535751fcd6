// Spreadsheet exchange through the windows: the list window's export, the main menu's import,
// and what a cancelled or failed import leaves behind.

#include "FaultShim.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/records/ImportDialog.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cerrno>
#include <functional>

using namespace quilo;
using namespace quilo::test;
namespace fault = quilo::fault;

namespace {

// A fixed "today" handed to the test base, so date-dependent results do not move with the clock.
const QDate Today(2025, 3, 10);

// One complete record line with the given vendor and key and fixed email and dates. The tests use
// it as the register's existing record.
QString Record(const QString& vendor, const QString& key, const QString& software = QStringLiteral("Tool")) {
    return RecordBuilder()
        .vendor(vendor)
        .email(QStringLiteral("info@example.com"))
        .start(QStringLiteral("01.01.2024"))
        .end(QStringLiteral("31.12.2027"))
        .software(software)
        .productKey(key)
        .line();
}

// Records with what a spreadsheet file must carry faithfully: quotes, ";", umlauts, the euro
// sign, a value that begins with a quote.
QStringList HostileLines() {
    // One record packs in ";", doubled quotes, umlauts, the euro sign and a quoted licensee, all
    // of which the spreadsheet format must escape and read back unchanged.
    const QString first = RecordBuilder()
                              .vendor(QStringLiteral("ACME; \"Q\" Inc"))
                              .street(QStringLiteral("Müllerstraße 5"))
                              .email(QStringLiteral("info@acme.example"))
                              .start(QStringLiteral("01.02.2024"))
                              .end(QStringLiteral("31.01.2026"))
                              .software(QStringLiteral("Büro \"Pro\", Ausgabe 2"))
                              .country(QStringLiteral("Österreich"))
                              .price(QStringLiteral("1.000,50 €"))
                              .licensee(QStringLiteral("\"Quoted\" Owner"))
                              .productKey(QStringLiteral("K-1;2"))
                              .line();
    // A sparse record whose fax begins with an apostrophe, which must come back as typed.
    const QString second = RecordBuilder()
                               .vendor(QStringLiteral("Ölwerk"))
                               .email(QStringLiteral("o@example.com"))
                               .end(QStringLiteral("01.01.2020"))
                               .fax(QStringLiteral("'0049"))
                               .line();
    return {first, second};
}

} // namespace

// Drives the main window and its list window with dialogs answered from timers. It checks what the
// register file and the window show afterwards.
class TestExchange : public LicenceWindowTest {
    Q_OBJECT
public:
    TestExchange() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { freshFolder(); }
    void cleanup() {
        // Disarmed first, so that an injected fault cannot hit the writes made while the window
        // closes.
        fault::Disarm();
        closeWindowAndFolder();
    }
    void exportThenImportGivesTheSameRecords_data();
    void exportThenImportGivesTheSameRecords();
    void importAddsTheTickedRowsInOneSave();
    void cancelWritesNothing();
    void failedWriteLeavesTheFileAsItWas();
    void unsavedChangesAreAskedAboutFirst();
    void datesAreWrittenInTheRegistersFormat_data();
    void datesAreWrittenInTheRegistersFormat();
    void licenceFileImportedWhole();
    void unreadableFilesAreRefused_data();
    void unreadableFilesAreRefused();

private:
    // Runs `act` once on the first modal dialog of class T that opens while `command` runs.
    template <typename T> void whileOpen(const std::function<void(T&)>& act, const std::function<void()>& command);
    // Imports the spreadsheet bytes through the main menu; `act` handles the import dialog.
    void import(const QByteArray& csv, const std::function<void(ImportDialog&)>& act);
    // Holds the spreadsheet files. The round trip reads its export back after the register folder
    // has been closed and a fresh one made.
    QTemporaryDir m_files;
};

// The command blocks in a modal exec, so this timer fires inside that nested loop and catches the
// dialog. The test fails if no dialog of class T opened at all.
template <typename T>
void TestExchange::whileOpen(const std::function<void(T&)>& act, const std::function<void()>& command) {
    bool done = false;
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        // Other modal widgets, such as a message box, fail the cast and are waited past.
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || done)
            return;
        // Set before act runs, so the next tick cannot call act a second time.
        done = true;
        act(*dialog);
        // Closes a dialog that act left open, so that command() can return.
        if (dialog->isVisible())
            dialog->reject();
    });
    watch.start();
    command();
    watch.stop();
    QVERIFY2(done, T::staticMetaObject.className());
}

// Writes the bytes to in.csv and makes the file chooser return that path. The import action then
// opens the dialog that act handles.
void TestExchange::import(const QByteArray& csv, const std::function<void(ImportDialog&)>& act) {
    const QString path = m_files.filePath(QStringLiteral("in.csv"));
    WriteBytes(path, csv);
    m_window->setChooseImportFile([path] { return path; });
    whileOpen<ImportDialog>(act, [this] { control<QAction>(*m_window, "importAction")->trigger(); });
}

void TestExchange::exportThenImportGivesTheSameRecords_data() {
    QTest::addColumn<QChar>("separator");
    QTest::newRow("semicolon") << CsvSemicolon;
    QTest::newRow("comma") << CsvComma;
}

void TestExchange::exportThenImportGivesTheSameRecords() {
    QFETCH(QChar, separator);
    const QStringList lines = HostileLines();
    // The register file is the records joined with CRLF, plus a trailing CRLF. The end of the test
    // checks the imported register byte for byte against this form.
    WriteBytes(m_paths->licenceFile(), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
    LicenceWindow& window = openWindow();
    const QString exported = m_files.filePath(QStringLiteral("licences.csv"));
    // The export chooser is bypassed: it returns the target path and the row's separator.
    control<LicenceListWindow>(window, "licenceListWindow")->setChooseExportFile([&] {
        return LicenceListWindow::ExportChoice{exported, separator};
    });
    // The list window opens modally from the list-all action, and its export button is clicked
    // while it is shown.
    whileOpen<LicenceListWindow>([](LicenceListWindow& list) { control<QToolButton>(list, "exportButton")->click(); },
                                 [&] { control<QAction>(window, "listAllAction")->trigger(); });
    QVERIFY(QFileInfo::exists(exported));
    // The first half ends here: the export has been written, and the register is closed.
    closeWindowAndFolder();

    // Into an empty register.
    freshFolder();
    openWindow();
    const QByteArray csv = ReadBytes(exported);
    // The answer is queued for the question about the blank record on screen. The check below that
    // pendingAnswers is 0 proves the question was asked.
    m_messages.answer(false); // the new, empty record on screen is not kept
    import(csv, [](ImportDialog& dialog) { control<QPushButton>(dialog, "importButton")->click();
});
QCOMPARE(m_messages.texts(ScriptedMessages::Stop), QStringList());
QCOMPARE(m_messages.pendingAnswers(), 0);
// The store and the file must equal the original lines exactly, escapes and umlauts included.
QCOMPARE(m_window->store().lines(), lines);
QCOMPARE(ReadBytes(m_paths->licenceFile()), lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
// The first imported record is on screen, with the count.
QCOMPARE(m_window->index(), 0);
QCOMPARE(control<QLineEdit>(*m_window, "vendorEdit")->text(), QStringLiteral("ACME; \"Q\" Inc"));
// Two records were imported into an empty register, so the count reads 2.
QCOMPARE(control<QLabel>(*m_window, "recordCountLabel")->text(), QStringLiteral("2"));
}

void TestExchange::importAddsTheTickedRowsInOneSave() {
    WriteBytes(m_paths->licenceFile(), Record("Have", "K-1").toUtf8() + "\r\n");
    openWindow();
    // K-1 is in the register, K-2 comes twice; a cell holds a line break.
    const QByteArray csv = "Hersteller/Vertrieb;Email;Lizenzende;Product Key;Software\r\n"
                           "Dup;d@x.de;31.12.2027;k-1;A\r\n"
                           "\"Two\r\nLines\";t@x.de;31.12.2027;K-2;B\r\n"
                           "Again;a@x.de;31.12.2027;K-2;C\r\n";
    import(csv, [](ImportDialog& dialog) {
        // The second duplicate is ticked by hand; the first stays out.
        QAbstractItemModel* preview = control<QTableView>(dialog, "previewTable")->model();
    // Preview row 2 is "Again", the second row with K-2. Row 0 ("Dup", k-1) stays unticked against
    // the register's K-1, as the stored count of 3 shows.
    QVERIFY(preview->setData(preview->index(2, ImportDialog::IncludeColumn), Qt::Checked, Qt::CheckStateRole));
    control<QPushButton>(dialog, "importButton")->click();
});
QVERIFY(m_messages.shown().isEmpty());
const QStringList stored = m_window->store().lines().toStringList();
QCOMPARE(stored.size(), 3);
// The line break inside the quoted cell is stored as a single space.
QCOMPARE(fieldAt(stored.at(1), FieldVendor), QStringLiteral("Two Lines"));
QCOMPARE(fieldAt(stored.at(2), FieldVendor), QStringLiteral("Again"));
// The first added record is shown: index 1, number label "2" (counted from 1), out of 3 records.
QCOMPARE(m_window->index(), 1);
QCOMPARE(control<QLineEdit>(*m_window, "vendorEdit")->text(), QStringLiteral("Two Lines"));
QCOMPARE(control<QLabel>(*m_window, "recordNumberLabel")->text(), QStringLiteral("2"));
QCOMPARE(control<QLabel>(*m_window, "recordCountLabel")->text(), QStringLiteral("3"));
}

void TestExchange::cancelWritesNothing() {
    const QByteArray old = Record("Have", "K-1").toUtf8() + "\r\n";
    WriteBytes(m_paths->licenceFile(), old);
    openWindow();
    import("Manufacturer/Vendor;Email;Expiration date\r\nNew;n@x.de;31.12.2027\r\n",
           [](ImportDialog& dialog) { control<QPushButton>(dialog, "cancelButton")->click();
});
// Cancelling leaves the file's bytes and the store's one line as they were, and shows no message.
QCOMPARE(ReadBytes(m_paths->licenceFile()), old);
QCOMPARE(m_window->store().lines().size(), 1);
QVERIFY(m_messages.shown().isEmpty());
}

void TestExchange::failedWriteLeavesTheFileAsItWas() {
    const QByteArray old = Record("Have", "K-1").toUtf8() + "\r\n";
    WriteBytes(m_paths->licenceFile(), old);
    openWindow();
    const QByteArray folder = QFile::encodeName(m_paths->dataFolder());
    import("Manufacturer/Vendor;Email;Expiration date\r\nNew;n@x.de;31.12.2027\r\n", [&](ImportDialog& dialog) {
        // Armed inside the dialog, so only the import's save meets the failing file creation
        // (EACCES) in the data folder, not the window's opening.
        fault::Arm(folder.constData(), {fault::Step::Create, 1, true, EACCES});
    control<QPushButton>(dialog, "importButton")->click();
});
// The count is read so that a fault that was never hit cannot let the test pass without the error
// path.
const int failures = fault::Failures();
fault::Disarm();
QVERIFY2(failures >= 1, "the fault was not injected");
// Exactly one Stop message. The file, the store, the shown record and the count are all unchanged.
QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
QCOMPARE(ReadBytes(m_paths->licenceFile()), old);
QCOMPARE(m_window->store().lines().size(), 1);
QCOMPARE(m_window->index(), 0);
QCOMPARE(control<QLabel>(*m_window, "recordCountLabel")->text(), QStringLiteral("1"));
}

void TestExchange::unsavedChangesAreAskedAboutFirst() {
    WriteBytes(m_paths->licenceFile(), Record("Have", "K-1").toUtf8() + "\r\n");
    openWindow();
    auto* vendor = control<QLineEdit>(*m_window, "vendorEdit");
    vendor->setFocus();
    // Typing X at the cursor edits the vendor into "HaveX", leaving an unsaved change before the
    // import starts.
    QTest::keyClicks(vendor, QStringLiteral("X"));
    m_messages.answer(true); // save the edit
    int askedBeforeChoosing = -1;
    // Records how many questions were asked before the file choice. Returning an empty path then
    // cancels the import.
    m_window->setChooseImportFile([&] {
        askedBeforeChoosing = int(m_messages.texts(ScriptedMessages::Ask).size());
        return QString(); // cancelled
    });
    control<QAction>(*m_window, "importAction")->trigger();
    // 1 means the save question came before the choice, and the edit was saved even though the
    // import was cancelled.
    QCOMPARE(askedBeforeChoosing, 1);
    QCOMPARE(fieldAt(m_window->store().lines().value(0), FieldVendor), QStringLiteral("HaveX"));
}

void TestExchange::datesAreWrittenInTheRegistersFormat_data() {
    // The format of this date is the format the imported dates must be written in.
    QTest::addColumn<QString>("registerEnd"); // the end date of the register's one record
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("monthFirst");     // the choice made in the end date's format box, -1 none
    QTest::addColumn<QStringList>("stored"); // the end dates added
    const QByteArray header = "Hersteller/Vertrieb;Email;Lizenzende;Lizenzdatum\r\n";
    // Dates as an English-locale spreadsheet saves them: the 13th settles the order.
    const QByteArray us = header + "A;a@x.de;05/01/2028;01/13/2024\r\nB;b@x.de;12/31/2027;2/3/2024\r\n";
    const QByteArray iso = header + "A;a@x.de;2028-05-01;2024-01-13\r\nB;b@x.de;2027-12-31;2024-02-03\r\n";
    // 05/01 and 06/02 read either way, so the end column is ambiguous. The start column is empty.
    const QByteArray either = header + "A;a@x.de;05/01/2028;\r\nB;b@x.de;06/02/2027;\r\n";
    QTest::newRow("US dates, German register")
        << "31.12.2030" << us << -1 << QStringList{"01.05.2028;13.01.2024", "31.12.2027;03.02.2024"};
    // In a month-first register, 2/3/2024 is written back padded as 02/03/2024.
    QTest::newRow("US dates, US register")
        << "12/31/2030" << us << -1 << QStringList{"05/01/2028;01/13/2024", "12/31/2027;02/03/2024"};
    QTest::newRow("ISO dates, German register")
        << "31.12.2030" << iso << -1 << QStringList{"01.05.2028;13.01.2024", "31.12.2027;03.02.2024"};
    QTest::newRow("ISO dates, US register")
        << "12/31/2030" << iso << -1 << QStringList{"05/01/2028;01/13/2024", "12/31/2027;02/03/2024"};
    // Left alone, the ambiguous column is read day first (05/01/2028 gives 05.01.2028). Choosing
    // index 1 reads it month first and gives 01.05.2028.
    QTest::newRow("ambiguous, as guessed") << "31.12.2030" << either << -1 << QStringList{"05.01.2028;", "06.02.2027;"};
    QTest::newRow("ambiguous, month first chosen")
        << "31.12.2030" << either << 1 << QStringList{"01.05.2028;", "02.06.2027;"};
}

void TestExchange::datesAreWrittenInTheRegistersFormat() {
    QFETCH(QString, registerEnd);
    QFETCH(QByteArray, csv);
    QFETCH(int, monthFirst);
    QFETCH(QStringList, stored);
    // The register's one record carries only a vendor, an email and the end date whose format the
    // rows vary.
    QStringList have(FieldCount);
    have[FieldVendor] = QStringLiteral("Have");
    have[FieldEmail] = QStringLiteral("h@x.de");
    have[FieldEndDate] = registerEnd;
    WriteBytes(m_paths->licenceFile(), joinFields(have).toUtf8() + "\r\n");
    openWindow();
    bool warned = false;
    import(csv, [&](ImportDialog& dialog) {
        auto* format = control<QComboBox>(dialog, "endDateFormatBox");
    // An ambiguous column says so; one its dates settle offers no choice.
    warned = !control<QLabel>(dialog, "notesLabel")->text().isEmpty();
    QCOMPARE(format->isEnabled(), warned);
    if (monthFirst >= 0) {
        format->setCurrentIndex(monthFirst);
        // setCurrentIndex alone does not emit activated, so the signal is sent by hand, as a
        // user's pick would send it.
        Q_EMIT format->activated(monthFirst);
    }
    control<QPushButton>(dialog, "importButton")->click();
});
// Only the ambiguous data holds 06/02/2027, so only those rows may warn.
QCOMPARE(warned, csv.contains("06/02/2027"));
QCOMPARE(m_messages.shown().size(), 0);
const QStringList lines = m_window->store().lines().toStringList();
QCOMPARE(lines.size(), 3);
QStringList dates;
for (const QString& line : lines.mid(1))
    dates.append(fieldAt(line, FieldEndDate) + ";" + fieldAt(line, FieldStartDate));
QCOMPARE(dates, stored);
// Importing must not rewrite the register's existing record into another format.
QCOMPARE(lines.first(), joinFields(have)); // the register's own record as it was
}

// A header-less licence file: the dialog must leave the header box unticked, so that the first
// record is imported too.
void TestExchange::licenceFileImportedWhole() {
    WriteBytes(m_paths->licenceFile(), Record("Have", "K-1").toUtf8() + "\r\n");
    openWindow();
    // Another register's licence file: no header row, the first record is a record.
    const QStringList other = HostileLines();
    bool headerTicked = true;
    import(other.join(QStringLiteral("\r\n")).toUtf8() + "\r\n", [&](ImportDialog& dialog) {
        headerTicked = control<QCheckBox>(dialog, "headerCheck")->isChecked();
    control<QPushButton>(dialog, "importButton")->click();
});
QVERIFY(!headerTicked);
QCOMPARE(m_window->store().lines(), QStringList{Record("Have", "K-1")} + other);
}

void TestExchange::unreadableFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("warning");
    // 1 MiB filled from a fixed seed, so the noise is the same on every run. fillRange counts
    // quint32 values, hence size / 4.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(17);
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QTest::newRow("1 MB of noise")
        << noise
        << "in.csv ist keine Texttabelle: Die Datei enthält Binärdaten (ab Zeile 1). Es wurde nichts importiert.";
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n")
                                      << "in.csv enthält keine Zeilen. Es wurde nichts importiert.";
}

void TestExchange::unreadableFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, warning);
    const QByteArray old = Record("Have", "K-1").toUtf8() + "\r\n";
    WriteBytes(m_paths->licenceFile(), old);
    openWindow();
    // The import runs in language 0, so the warning is compared in German. The language is
    // switched back to 1 afterwards.
    m_window->setLanguage(0);
    const QString path = m_files.filePath(QStringLiteral("in.csv"));
    WriteBytes(path, bytes);
    m_window->setChooseImportFile([path] { return path; });
    // The file is refused before any dialog opens, so whileOpen is not used.
    control<QAction>(*m_window, "importAction")->trigger(); // no dialog opens
    m_window->setLanguage(1);
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{warning});
    // A refused file leaves the register's bytes untouched.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), old);
}

QTEST_MAIN(TestExchange)
#include "tst_exchange.moc"
