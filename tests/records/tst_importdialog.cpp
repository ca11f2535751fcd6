// The import dialog: which column fills each field, the date formats, the header tick, the
// preview, the ticks, the notes and the count.

#include "core/records/CsvTable.h"
#include "core/records/FieldCaptions.h"
#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/records/ImportDialog.h"
#include "support/Controls.h"
#include "support/RecordBuilder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace quilo;
using quilo::test::control;

using quilo::test::RecordBuilder;

namespace {

// Passed to every CsvImport as the day of the import.
const QDate Today(2025, 3, 10);
// The register's date format: every date the preview shows as stored comes out as dd.MM.yyyy.
const DateFormat German = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));

// A register line with vendor, e-mail, end date and product key set. It serves as an existing
// record, and the headerless test also imports it.
QString Line(const QString& vendor, const QString& key) {
    return RecordBuilder()
        .vendor(vendor)
        .email(QStringLiteral("a@x.de"))
        .end(QStringLiteral("31.12.2027"))
        .productKey(key)
        .line();
}

// Parses the bytes with readCsv and builds the import against the register's existing lines, its
// date format, Today and a German locale.
CsvImport Import(const QByteArray& csv, const QStringList& existing = {}, const DateFormat& dates = German) {
    return CsvImport(readCsv(csv), existing, dates, Today, QLocale(QLocale::German, QLocale::Germany));
}

} // namespace

class TestImportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapsHeadersInBothLanguages_data();
    void mapsHeadersInBothLanguages();
    void changingAMappingChangesThePreview();
    void duplicatesAndRefusedRows();
    void ambiguousDatesAreShownAndCanBeChanged();
    void licenceFileWithoutHeader();
    void fileProblemsAreNamed();
    void manyColumnsNeedNoControlEach_data();
    void manyColumnsNeedNoControlEach();
    void tickColumnFitsItsCaption();
    void startFolderExists();
    void cleanup();

private:
    static QTableView* table(ImportDialog& d) { return control<QTableView>(d, "previewTable"); }
    // Field choosers are found by name as columnBox plus the field number, so the field constants
    // double as widget indices.
    static QComboBox* box(ImportDialog& d, int field) {
        return control<QComboBox>(d, QStringLiteral("columnBox%1").arg(field));
    }
    static QString summary(ImportDialog& d) { return control<QLabel>(d, "summaryLabel")->text(); }
    static QString notes(ImportDialog& d) { return control<QLabel>(d, "notesLabel")->text(); }
    static QString cell(ImportDialog& d, int row, int column) {
        return table(d)->model()->index(row, column).data().toString();
    }
    // The include tick lives in the CheckStateRole of IncludeColumn.
    static Qt::CheckState tick(ImportDialog& d, int row) {
        return Qt::CheckState(
            table(d)->model()->index(row, ImportDialog::IncludeColumn).data(Qt::CheckStateRole).toInt());
    }
    // Returns whether the model took the change, so a refused row can be shown to reject ticking.
    static bool setTick(ImportDialog& d, int row, Qt::CheckState state) {
        return table(d)->model()->setData(table(d)->model()->index(row, ImportDialog::IncludeColumn), state,
                                          Qt::CheckStateRole);
    }
    // Chooses the column (1 is the first, 0 none) for a field, as a user does.
    static void choose(ImportDialog& d, int field, int column) {
        QComboBox* b = box(d, field);
        b->setCurrentIndex(column);
        // setCurrentIndex alone does not emit activated, which QComboBox sends only for a user's
        // choice. The dialog reacts to activated, so it is emitted here by hand.
        Q_EMIT b->activated(column);
    }
};

void TestImportDialog::cleanup() {
    // Every test must close what it showed. A window still visible fails here and is named by its
    // object name.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestImportDialog::mapsHeadersInBothLanguages_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<int>>("columns"); // for each field, the column that fills it (0: none)
    // Indexed by field constant; the value is the 1-based column in the file, or 0 for none.
    QList<int> german(FieldCount, 0);
    german[FieldVendor] = 2;
    german[FieldEmail] = 3;
    german[FieldEndDate] = 4;
    german[FieldProductKey] = 5;
    // Nr. and Notiz match no field and stay unmapped.
    QTest::newRow("German") << QByteArray("Nr.;Hersteller/Vertrieb;Email;Lizenzende;Product Key;Notiz\r\n"
                                          "1;ACME;a@x.de;31.12.2027;K-1;x\r\n")
                            << german;
    QList<int> english(FieldCount, 0);
    english[FieldEndDate] = 1;
    english[FieldVendor] = 2;
    english[FieldLicensee] = 3;
    english[FieldEmail] = 4;
    // Header matching ignores case and surrounding spaces (" License holder "), and it does not
    // depend on the order of the columns.
    QTest::newRow("English, other order") << QByteArray("expiration date,MANUFACTURER/VENDOR, License holder ,Email\r\n"
                                                        "31.12.2027,ACME,Me,a@x.de\r\n")
                                          << english;
}

void TestImportDialog::mapsHeadersInBothLanguages() {
    QFETCH(QByteArray, csv);
    QFETCH(QList<int>, columns);
    ImportDialog dialog;
    dialog.setImport(Import(csv));
    QList<int> chosen;
    for (int field = 0; field < FieldCount; ++field) {
        chosen.append(box(dialog, field)->currentIndex());
        // Each chooser carries its field's caption as its accessible name, so a screen reader can
        // tell the boxes apart.
        QCOMPARE(box(dialog, field)->accessibleName(), fieldCaption(field));
    }
    QCOMPARE(chosen, columns);
    QCOMPARE(box(dialog, FieldVendor)->itemText(0), QStringLiteral("(none)"));
    // One "(none)" entry plus one entry per column of the file.
    QCOMPARE(box(dialog, FieldVendor)->count(), dialog.import()->columnCount() + 1);
    QVERIFY(control<QCheckBox>(dialog, "headerCheck")->isChecked());
    // Only the data row is appended; the header row is not a record.
    QCOMPARE(dialog.linesToAppend().size(), 1);
    QCOMPARE(summary(dialog), QStringLiteral("1 of 1 records will be added."));
}

void TestImportDialog::changingAMappingChangesThePreview() {
    ImportDialog dialog;
    dialog.setImport(Import("Hersteller/Vertrieb;Email;Lizenzende;Datum\r\n"
                            "  ACME ;a@x.de;1.2.27;2.3.24\r\n"));
    dialog.show();
    const int data = ImportDialog::FirstDataColumn;
    QCOMPARE(box(dialog, FieldVendor)->currentText(), QStringLiteral("Column 1: Hersteller/Vertrieb"));
    // Mapped columns show the values as they will be stored; the unmapped one its cell, greyed.
    QCOMPARE(cell(dialog, 0, data), QStringLiteral("ACME"));
    // The end date 1.2.27 is read and shown in the register format, with its two-digit year as
    // 2027.
    QCOMPARE(cell(dialog, 0, data + 2), QStringLiteral("01.02.2027"));
    QCOMPARE(cell(dialog, 0, data + 3), QStringLiteral("2.3.24"));
    // The unmapped column keeps its raw cell and sets a foreground colour, which greys it out.
    QVERIFY(table(dialog)->model()->index(0, data + 3).data(Qt::ForegroundRole).isValid());
    QCOMPARE(tick(dialog, 0), Qt::Checked);
    const auto heading = [&](int column) {
        return table(dialog)->model()->headerData(data + column, Qt::Horizontal).toString();
    };
    QCOMPARE(heading(3), QStringLiteral("Datum\n(not imported)"));

    // The fourth column becomes the licence date: shown as stored, its heading says so.
    choose(dialog, FieldStartDate, 4);
    // Once the column is mapped to the licence date, 2.3.24 is read and shown as stored.
    QCOMPARE(cell(dialog, 0, data + 3), QStringLiteral("02.03.2024"));
    QCOMPARE(heading(3), QStringLiteral("Datum\n→ License date"));
    // In the stored line the licence date sits directly before the end date.
    QVERIFY(dialog.linesToAppend().value(0).contains(QStringLiteral(";02.03.2024;01.02.2027;")));

    // The vendor column ignored: the row would be refused and cannot be ticked.
    choose(dialog, FieldVendor, 0);
    QCOMPARE(cell(dialog, 0, data), QStringLiteral("ACME")); // the cell as it stands, trimmed on screen
    QCOMPARE(tick(dialog, 0), Qt::Unchecked);
    // The refused row's first column is not enabled, so it cannot be ticked by mouse or keyboard.
    QVERIFY(!(table(dialog)->model()->flags(table(dialog)->model()->index(0, 0)) & Qt::ItemIsEnabled));
    // setData on the tick is refused, so a refused row cannot be let in through the model either.
    QVERIFY(!setTick(dialog, 0, Qt::Checked));
    QCOMPARE(tick(dialog, 0), Qt::Unchecked);
    QVERIFY(dialog.linesToAppend().isEmpty());
    QCOMPARE(summary(dialog), QStringLiteral("0 of 1 records will be added."));
    // With nothing to add, the import button is disabled.
    QVERIFY(!control<QPushButton>(dialog, "importButton")->isEnabled());

    // A column chosen for a second field leaves the first one.
    choose(dialog, FieldVendor, 2);
    // E-mail had column 2. Choosing that column for the vendor clears the e-mail chooser back to
    // none.
    QCOMPARE(box(dialog, FieldEmail)->currentIndex(), 0);
    // The mapping is keyed by the 0-based column, so the box's column 2 is key 1 here.
    QCOMPARE(dialog.import()->mapping().value(1), int(FieldVendor));
    dialog.close();
}

void TestImportDialog::duplicatesAndRefusedRows() {
    // K-1 is in the register; K-2 comes twice; the last row has no e-mail address.
    const QByteArray csv = "Manufacturer/Vendor;Email;Expiration date;Product Key\r\n"
                           "Old;a@x.de;31.12.2027;k-1\r\n"
                           "New;a@x.de;31.12.2027;K-2\r\n"
                           "Again;a@x.de;31.12.2027; K-2 \r\n"
                           "Fresh;a@x.de;31.12.2027;K-3\r\n"
                           "NoMail;;31.12.2027;K-4\r\n";
    ImportDialog dialog;
    dialog.setImport(Import(csv, {Line("Have", "K-1")}));
    dialog.show();
    // Five data rows: the header line is not a row.
    QCOMPARE(table(dialog)->model()->rowCount(), 5);
    QList<Qt::CheckState> ticks;
    QStringList notes;
    for (int row = 0; row < 5; ++row) {
        ticks.append(tick(dialog, row));
        notes.append(cell(dialog, row, ImportDialog::NoteColumn));
    }
    // k-1 matches the register's K-1 despite the case. The second K-2, with spaces around it,
    // matches the first within the file, and only the later one is unticked. Rows with a note
    // start unticked.
    QCOMPARE(ticks, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    QCOMPARE(notes, (QStringList{"Product key already present", "", "Product key already present", "",
                                 "Vendor or email missing"}));
    // The rows are named by the lines of the file.
    QCOMPARE(table(dialog)->model()->headerData(0, Qt::Vertical).toInt(), 2);
    QCOMPARE(table(dialog)->model()->headerData(4, Qt::Vertical).toInt(), 6);
    QCOMPARE(dialog.linesToAppend().size(), 2);
    QCOMPARE(summary(dialog), QStringLiteral("2 of 5 records will be added."));
    // A duplicate goes in only when ticked. From the keyboard: the row in hand is selected
    // whole, its tick is the current cell (no empty current cell beside it), Space ticks it.
    table(dialog)->setFocus();
    // Making a data cell current moves the current cell to the row's tick and selects the whole
    // row, so Space acts on the tick.
    table(dialog)->setCurrentIndex(table(dialog)->model()->index(2, ImportDialog::FirstDataColumn + 1));
    QCOMPARE(table(dialog)->currentIndex().column(), ImportDialog::IncludeColumn);
    QCOMPARE(table(dialog)->selectionModel()->selectedRows().value(0).row(), 2);
    QTest::keyClick(table(dialog), Qt::Key_Space);
    QCOMPARE(tick(dialog, 2), Qt::Checked);
    QCOMPARE(dialog.linesToAppend().size(), 3);
    // A ticked duplicate goes in at its place in the file, between New and Fresh.
    QVERIFY(dialog.linesToAppend().at(1).startsWith(QLatin1String("Again;")));
    QCOMPARE(summary(dialog), QStringLiteral("3 of 5 records will be added."));
    // A row without a note can be unticked, and the count falls back to two.
    QVERIFY(setTick(dialog, 1, Qt::Unchecked));
    QCOMPARE(dialog.linesToAppend().size(), 2);
    dialog.close();
}

void TestImportDialog::ambiguousDatesAreShownAndCanBeChanged() {
    // ISO licence dates; end dates that read day first and month first alike.
    ImportDialog dialog;
    dialog.setImport(Import("Hersteller/Vertrieb;Email;Lizenzdatum;Lizenzende\r\n"
                            "A;a@x.de;2024-01-02;05/01/2028\r\n"
                            "B;b@x.de;2024-03-04;06/02/2027\r\n"));
    dialog.show();
    auto* start = control<QComboBox>(dialog, "startDateFormatBox");
    auto* end = control<QComboBox>(dialog, "endDateFormatBox");
    QCOMPARE(start->currentText(), QStringLiteral("yyyy-MM-dd (year first)"));
    // ISO dates are year first and leave no doubt, so the start date chooser offers nothing.
    QVERIFY(!start->isEnabled()); // nothing to choose
    // 05/01/2028 and 06/02/2027 have both parts no larger than 12, so both orders are possible and
    // the dialog offers both, defaulting to day first.
    QCOMPARE(end->count(), 2);
    QCOMPARE(end->currentText(), QStringLiteral("dd/MM/yyyy (day first)"));
    QCOMPARE(end->itemText(1), QStringLiteral("MM/dd/yyyy (month first)"));
    QVERIFY(end->isEnabled());
    // The guess is said in words, not only shown.
    QVERIFY2(notes(dialog).contains(QStringLiteral("Expiration date: the dates of column 4 do not tell day and month "
                                                   "apart. They are read as dd/MM/yyyy (day first)")),
             qPrintable(notes(dialog)));
    QVERIFY(control<QLabel>(dialog, "notesLabel")->isVisible());
    const int endColumn = ImportDialog::FirstDataColumn + 3;
    // Day first reads 05/01/2028 as 5 January, stored as 05.01.2028. The ISO 2024-01-02 becomes
    // 02.01.2024.
    QCOMPARE(cell(dialog, 0, endColumn), QStringLiteral("05.01.2028"));
    QCOMPARE(cell(dialog, 0, ImportDialog::FirstDataColumn + 2), QStringLiteral("02.01.2024"));

    end->setCurrentIndex(1);
    Q_EMIT end->activated(1);
    // Month first reads 05/01/2028 as 1 May 2028 and 06/02/2027 as 2 June 2027.
    QCOMPARE(cell(dialog, 0, endColumn), QStringLiteral("01.05.2028"));
    QCOMPARE(cell(dialog, 1, endColumn), QStringLiteral("02.06.2027"));
    QCOMPARE(end->currentText(), QStringLiteral("MM/dd/yyyy (month first)"));
    QVERIFY(dialog.linesToAppend().value(0).contains(QStringLiteral(";02.01.2024;01.05.2028;")));
    dialog.close();

    // A column whose dates settle the order offers no choice and says nothing.
    dialog.setImport(Import("Hersteller/Vertrieb;Email;Lizenzende\r\nA;a@x.de;05/01/2028\r\nB;b@x.de;01/13/2027\r\n"));
    // The same dialog takes a new import, and the chooser widget it already had follows the new
    // file.
    QCOMPARE(end->currentText(), QStringLiteral("MM/dd/yyyy (month first)"));
    QVERIFY(!end->isEnabled());
    QVERIFY(notes(dialog).isEmpty());
}

void TestImportDialog::licenceFileWithoutHeader() {
    const QString first = Line("First", "K-1");
    const QString second = Line("Second", "K-2");
    ImportDialog dialog;
    // Without a header the rows are the register's own lines, joined as CRLF text.
    dialog.setImport(Import((first + "\r\n" + second + "\r\n").toUtf8()));
    dialog.show();
    auto* header = control<QCheckBox>(dialog, "headerCheck");
    QVERIFY(!header->isChecked());
    // With no header row the choices are named only by number.
    QCOMPARE(box(dialog, FieldVendor)->currentText(), QStringLiteral("Column 1"));
    // The columns are in register order, so field n is filled from column n + 1.
    QCOMPARE(box(dialog, FieldProductKey)->currentIndex(), FieldProductKey + 1);
    QCOMPARE(dialog.linesToAppend(), (QStringList{first, second}));
    QCOMPARE(table(dialog)->model()->headerData(0, Qt::Vertical).toInt(), 1);
    QCOMPARE(summary(dialog), QStringLiteral("2 of 2 records will be added."));

    header->click(); // the first row taken as the header: its values name no field
    QVERIFY(dialog.import()->firstRowIsHeader());
    // "First" names no field, so the vendor chooser falls to none.
    QCOMPARE(box(dialog, FieldVendor)->currentIndex(), 0);
    QCOMPARE(box(dialog, FieldVendor)->itemText(1), QStringLiteral("Column 1: First"));
    // One row is left, and with no vendor column it is refused.
    QCOMPARE(summary(dialog), QStringLiteral("0 of 1 records will be added."));
    // Unticking the header brings back both lines unchanged.
    header->click();
    QCOMPARE(dialog.linesToAppend(), (QStringList{first, second}));
    dialog.close();
}

void TestImportDialog::fileProblemsAreNamed() {
    QByteArray csv = "Hersteller/Vertrieb;Email;Lizenzende\r\n"
                     "Good;g@x.de;31.12.2027\r\n";
    // The explicit length of 27 keeps the embedded NUL, which the C string would otherwise end at.
    csv += QByteArray("Ven\0dor;n@x.de;31.12.2027\r\n", 27);
    csv += "\"Open;o@x.de;31.12.2027\r\n";
    for (int i = 0; i < 1000; ++i)
        csv += "Swallowed;s@x.de;31.12.2027\r\n";
    ImportDialog dialog;
    dialog.setImport(Import(csv));
    // The rows are Good, the NUL line and the line with the open quote.
    QCOMPARE(dialog.import()->rows().size(), 3);
    QCOMPARE(cell(dialog, 1, ImportDialog::NoteColumn), QStringLiteral("Holds a control character"));
    QCOMPARE(notes(dialog),
             QStringLiteral("Line 4: a quote opens a cell that is never closed and takes in the rest of the file "
                            "(1000 lines); they are not read as rows. Check the quotes in the file.\n"
                            "Rows with control characters (a NUL, say) are not imported. Lines: 3."));
    // Only Good is appended.
    QCOMPARE(dialog.linesToAppend().size(), 1);

    // A file made entirely of control bytes is reported as binary, from its first line on.
    QCOMPARE(ImportDialog::unreadableText(readCsv(QByteArray(4096, '\x01')), "x.bin"),
             QStringLiteral("x.bin is not a text table: it holds binary data (from line 1 on). Nothing was imported."));
    // Lines holding only whitespace give no rows.
    QCOMPARE(ImportDialog::unreadableText(readCsv("\r\n \r\n"), "empty.csv"),
             QStringLiteral("empty.csv holds no rows. Nothing was imported."));
    // An empty text means the file can be read; the problems of the table above are notes, not a
    // refusal.
    QCOMPARE(ImportDialog::unreadableText(readCsv(csv), "x.csv"), QString());
}

void TestImportDialog::manyColumnsNeedNoControlEach_data() {
    QTest::addColumn<int>("columns");
    QTest::newRow("10,000") << 10000;
    QTest::newRow("40,000") << 40000;
}

void TestImportDialog::manyColumnsNeedNoControlEach() {
    QFETCH(int, columns);
    // Three known columns, then a great many of no field.
    QByteArray header = "Hersteller/Vertrieb;Email;Lizenzende";
    QByteArray row = "ACME;a@x.de;31.12.2027";
    // Counting starts at 3 after the three known columns, so the file has exactly `columns`
    // columns.
    for (int column = 3; column < columns; ++column) {
        header += ";Extra " + QByteArray::number(column);
        row += ";x";
    }
    ImportDialog dialog;
    // The widget count before the import is the baseline that must not grow.
    const int controls = int(dialog.findChildren<QWidget*>().size());
    dialog.setImport(Import(header + "\r\n" + row + "\r\n"));
    dialog.show();
    // Waiting for exposure lets the dialog lay out and paint, so any widgets created on showing
    // exist before the count.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    // Scrolled to the far right, the last column is there.
    table(dialog)->scrollTo(table(dialog)->model()->index(0, ImportDialog::FirstDataColumn + columns - 1));
    QCoreApplication::processEvents();
    // No control per column (one chooser per column took minutes); make bench times the opening.
    QCOMPARE(int(dialog.findChildren<QWidget*>().size()), controls);
    QCOMPARE(table(dialog)->model()->columnCount(), ImportDialog::FirstDataColumn + columns);
    // The end date is the third column, so its chooser stands at index 3.
    QCOMPARE(box(dialog, FieldEndDate)->currentIndex(), 3);
    QCOMPARE(dialog.linesToAppend().size(), 1);
    // The last column can be chosen for a field.
    choose(dialog, FieldSoftware, columns);
    QCOMPARE(dialog.import()->mapping().value(columns - 1), int(FieldSoftware));
    QCOMPARE(int(dialog.findChildren<QWidget*>().size()), controls);
    dialog.close();
}

void TestImportDialog::tickColumnFitsItsCaption() {
    ImportDialog dialog;
    dialog.setImport(Import("Hersteller/Vertrieb;Email;Lizenzende\r\nA;a@x.de;31.12.2027\r\n"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QHeaderView* header = table(dialog)->horizontalHeader();
    // In both languages the caption, with the header's margins, fits the column's width.
    for (const int language : {0, 1}) {
        // Language 0 gives the German caption and 1 the English one, as the comparison below
        // expects.
        QVERIFY(setInterfaceLanguage(language));
        const QString caption = header->model()->headerData(ImportDialog::IncludeColumn, Qt::Horizontal).toString();
        QCOMPARE(caption, language == 0 ? QStringLiteral("Importieren") : QStringLiteral("Import"));
        // The 8 pixels stand for the header section's margins around the text.
        const int needed = header->fontMetrics().horizontalAdvance(caption) + 8;
        QVERIFY2(
            header->sectionSize(ImportDialog::IncludeColumn) >= needed,
            qPrintable(QStringLiteral("%1 < %2").arg(header->sectionSize(ImportDialog::IncludeColumn)).arg(needed)));
    }
    dialog.close();
}

void TestImportDialog::startFolderExists() {
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    // HOME is pointed at an empty temporary folder, and startFolder is expected to follow it.
    qputenv("HOME", QFile::encodeName(home.path()));
    // No documents folder: the home folder, never a folder that is not there.
    QCOMPARE(ImportDialog::startFolder(), QDir(home.path()).absolutePath());
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    // Once Documents exists under the home folder, it becomes the start folder.
    QCOMPARE(ImportDialog::startFolder(), QDir(home.path()).absoluteFilePath(QStringLiteral("Documents")));
    // Puts back the HOME that the other tests run with.
    qputenv("HOME", oldHome);
}

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
