// The import dialog: which field each column fills, the preview, the ticks and the count.

#include "records/CsvTable.h"
#include "records/ImportDialog.h"
#include "records/LicenceLine.h"
#include "support/Controls.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

using namespace quilo;
using quilo::test::control;

namespace {

const QDate Today(2025, 3, 10);

QString Line(const QString& vendor, const QString& key) {
    QStringList f(FieldCount);
    f[FieldVendor] = vendor;
    f[FieldEmail] = QStringLiteral("a@x.de");
    f[FieldEndDate] = QStringLiteral("31.12.2027");
    f[FieldProductKey] = key;
    return joinFields(f);
}

} // namespace

class TestImportDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mapsHeadersInBothLanguages_data();
    void mapsHeadersInBothLanguages();
    void changingAMappingChangesThePreview();
    void duplicatesAndRefusedRows();
    void cleanup();

private:
    static QTableWidget* table(ImportDialog& d) { return control<QTableWidget>(d, "previewTable"); }
    static QComboBox* box(ImportDialog& d, int column) {
        return control<QComboBox>(d, QStringLiteral("mappingBox%1").arg(column).toLatin1().constData());
    }
    static QString summary(ImportDialog& d) { return control<QLabel>(d, "summaryLabel")->text(); }
};

void TestImportDialog::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestImportDialog::mapsHeadersInBothLanguages_data() {
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QList<int>>("fields");
    QTest::newRow("German") << QByteArray("Nr.;Hersteller/Vertrieb;Email;Lizenzende;Product Key;Notiz\r\n"
                                          "1;ACME;a@x.de;31.12.2027;K-1;x\r\n")
                            << QList<int>{-1, FieldVendor, FieldEmail, FieldEndDate, FieldProductKey, -1};
    QTest::newRow("English, other order") << QByteArray("expiration date,MANUFACTURER/VENDOR, License holder ,Email\r\n"
                                                        "31.12.2027,ACME,Me,a@x.de\r\n")
                                          << QList<int>{FieldEndDate, FieldVendor, FieldLicensee, FieldEmail};
}

void TestImportDialog::mapsHeadersInBothLanguages() {
    QFETCH(QByteArray, csv);
    QFETCH(QList<int>, fields);
    ImportDialog dialog;
    dialog.setImport(CsvImport(readCsv(csv).rows, {}, DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy")), Today));
    QList<int> chosen;
    for (int column = 1; column <= fields.size(); ++column) {
        chosen.append(box(dialog, column)->currentData().toInt());
        QCOMPARE(box(dialog, column)->accessibleName(), QStringLiteral("Column %1").arg(column));
    }
    QCOMPARE(chosen, fields);
    QCOMPARE(box(dialog, 1)->itemText(0), QStringLiteral("(ignore)"));
    QCOMPARE(box(dialog, 1)->count(), FieldCount + 1);
    QCOMPARE(dialog.linesToAppend().size(), 1);
    QCOMPARE(summary(dialog), QStringLiteral("1 of 1 records will be added."));
}

void TestImportDialog::changingAMappingChangesThePreview() {
    ImportDialog dialog;
    dialog.setImport(CsvImport(readCsv("Hersteller/Vertrieb;Email;Lizenzende;Datum\r\n"
                                       "  ACME ;a@x.de;1.2.27;2.3.24\r\n")
                                   .rows,
                               {}, DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy")), Today));
    dialog.show();
    QTableWidget* preview = table(dialog);
    const int data = ImportDialog::FirstDataColumn;
    // Mapped columns show the values as they will be stored; the unmapped one its cell, greyed.
    QCOMPARE(preview->item(0, data)->text(), QStringLiteral("ACME"));
    QCOMPARE(preview->item(0, data + 2)->text(), QStringLiteral("01.02.2027"));
    QCOMPARE(preview->item(0, data + 3)->text(), QStringLiteral("2.3.24"));
    QCOMPARE(preview->item(0, ImportDialog::IncludeColumn)->checkState(), Qt::Checked);

    // The fourth column becomes the licence date: shown as stored.
    QComboBox* fourth = box(dialog, 4);
    fourth->setCurrentIndex(fourth->findData(int(FieldStartDate)));
    Q_EMIT fourth->activated(fourth->currentIndex());
    QCOMPARE(preview->item(0, data + 3)->text(), QStringLiteral("02.03.2024"));
    QVERIFY(dialog.linesToAppend().value(0).contains(QStringLiteral(";02.03.2024;01.02.2027;")));

    // The vendor column ignored: the row would be refused and cannot be ticked.
    QComboBox* first = box(dialog, 1);
    first->setCurrentIndex(0);
    Q_EMIT first->activated(0);
    QCOMPARE(preview->item(0, data)->text(), QStringLiteral("ACME")); // the cell as it stands, trimmed on screen
    QCOMPARE(preview->item(0, ImportDialog::IncludeColumn)->checkState(), Qt::Unchecked);
    QVERIFY(!(preview->item(0, ImportDialog::IncludeColumn)->flags() & Qt::ItemIsEnabled));
    preview->item(0, ImportDialog::IncludeColumn)->setCheckState(Qt::Checked);
    QCOMPARE(preview->item(0, ImportDialog::IncludeColumn)->checkState(), Qt::Unchecked);
    QVERIFY(dialog.linesToAppend().isEmpty());
    QCOMPARE(summary(dialog), QStringLiteral("0 of 1 records will be added."));
    QVERIFY(!control<QPushButton>(dialog, "importButton")->isEnabled());

    // A field chosen for a second column leaves the first one.
    first->setCurrentIndex(first->findData(int(FieldEmail)));
    Q_EMIT first->activated(first->currentIndex());
    QCOMPARE(box(dialog, 2)->currentData().toInt(), CsvImport::NoField);
    QCOMPARE(dialog.import()->mapping().value(0), int(FieldEmail));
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
    dialog.setImport(CsvImport(readCsv(csv).rows, {Line("Have", "K-1")}, DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy")), Today));
    dialog.show();
    QTableWidget* preview = table(dialog);
    QCOMPARE(preview->rowCount(), 5);
    QList<Qt::CheckState> ticks;
    QStringList notes;
    for (int row = 0; row < 5; ++row) {
        ticks.append(preview->item(row, ImportDialog::IncludeColumn)->checkState());
        notes.append(preview->item(row, ImportDialog::NoteColumn)->text());
    }
    QCOMPARE(ticks, (QList<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked}));
    QCOMPARE(notes, (QStringList{"Product key already present", "", "Product key already present", "",
                                 "Vendor or email missing"}));
    QCOMPARE(dialog.linesToAppend().size(), 2);
    QCOMPARE(summary(dialog), QStringLiteral("2 of 5 records will be added."));
    // A duplicate goes in only when ticked.
    preview->item(2, ImportDialog::IncludeColumn)->setCheckState(Qt::Checked);
    QCOMPARE(dialog.linesToAppend().size(), 3);
    QVERIFY(dialog.linesToAppend().at(1).startsWith(QLatin1String("Again;")));
    QCOMPARE(summary(dialog), QStringLiteral("3 of 5 records will be added."));
    preview->item(1, ImportDialog::IncludeColumn)->setCheckState(Qt::Unchecked);
    QCOMPARE(dialog.linesToAppend().size(), 2);
    dialog.close();
}

QTEST_MAIN(TestImportDialog)
#include "tst_importdialog.moc"
