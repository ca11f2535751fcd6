#include "FaultShim.h"

#include "platform/Errors.h"
#include "records/CsvImport.h"
#include "records/CsvTable.h"
#include "records/LicenceExport.h"
#include "records/LicenceLine.h"
#include "records/RecordEditor.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>

using namespace quilo;
using namespace quilo::test;
namespace fault = quilo::fault;

using Rows = QList<QStringList>;
using Mapping = CsvImport::Mapping;
using Refusal = RecordEditor::Refusal;

Q_DECLARE_METATYPE(quilo::fault::Step)

namespace {

const QDate Today(2025, 3, 10);
const DateFormat Dates = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));
constexpr int No = CsvImport::NoField;

const QStringList German = {"Hersteller/Vertrieb", "Strasse/Hausnummer", "Email", "Lizenzdatum", "Lizenzende",
                            "Software", "Land", "Webseite", "Plz", "Stadt", "Tel", "Fax", "Preis",
                            "Nutzeranzahl", "Lizenznehmer", "Product Key"};
const QStringList English = {"Manufacturer/Vendor", "Address", "Email", "License date", "Expiration date",
                             "Software", "Country", "Website", "Zip", "City", "Tel", "Fax", "Price",
                             "Number of users", "License holder", "Product Key"};

// A complete record as it stands in the licence file.
QStringList Record(const QString& vendor, const QString& key) {
    QStringList v(FieldCount);
    v[FieldVendor] = vendor;
    v[FieldStreet] = QStringLiteral("Hauptstraße 1");
    v[FieldEmail] = QStringLiteral("info@example.com");
    v[FieldStartDate] = QStringLiteral("01.01.2025");
    v[FieldEndDate] = QStringLiteral("31.12.2027");
    v[FieldSoftware] = QStringLiteral("Office");
    v[FieldCountry] = QStringLiteral("Deutschland");
    v[FieldPrice] = QStringLiteral("99,00");
    v[FieldProductKey] = key;
    return v;
}

// Records whose values the licence file quotes, and the spreadsheet too.
Rows HostileRecords() {
    QStringList a = Record(QStringLiteral("Müller; Söhne"), QStringLiteral("K-1"));
    a[FieldStreet] = QStringLiteral("\"Alte\" Mühle 3");
    a[FieldSoftware] = QStringLiteral("Say \"hi\", ok");
    a[FieldPrice] = QStringLiteral("1.234,50 €");
    a[FieldWeb] = QStringLiteral("https://a.example/?x=1;y=2");
    a[FieldLicensee] = QStringLiteral("tab\tinside");
    a[FieldUsers] = QString();
    QStringList b = Record(QStringLiteral("\"Quoted\" GmbH"), QString());
    b[FieldCountry] = QStringLiteral("Österreich");
    b[FieldStartDate] = QString();
    QStringList c = Record(QStringLiteral("Plain"), QStringLiteral("K-3"));
    c[FieldFax] = QStringLiteral(";");
    return {a, b, c};
}

QStringList Lines(const Rows& records) {
    QStringList lines;
    for (const QStringList& record : records)
        lines.append(joinFields(record));
    return lines;
}

// A table: the header, then the data rows.
Rows Table(const QStringList& header, const Rows& rows) {
    return Rows{header} + rows;
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mappingByHeader_data();
    void mappingByHeader();
    void exportThenImportGivesTheRecordsBack_data();
    void exportThenImportGivesTheRecordsBack();
    void exportOfListColumns();
    void missingAndUnknownColumns();
    void changedMapping();
    void duplicateKeysAreSkippedUnlessIncluded();
    void rowsTheEditorWouldRefuse_data();
    void rowsTheEditorWouldRefuse();
    void cellsAreStoredAsTheLicenceFileHoldsThem();
    void failedAppendLeavesTheFileAsItWas_data();
    void failedAppendLeavesTheFileAsItWas();
};

void TestCsvImport::mappingByHeader_data() {
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<int>("columns");
    QTest::addColumn<Mapping>("mapping");
    Mapping inOrder;
    for (int field = 0; field < FieldCount; ++field)
        inOrder.append(field);
    QTest::newRow("German") << German << FieldCount << inOrder;
    QStringList reversed = English;
    std::reverse(reversed.begin(), reversed.end());
    Mapping backwards = inOrder;
    std::reverse(backwards.begin(), backwards.end());
    QTest::newRow("English, reversed") << reversed << FieldCount << backwards;
    QTest::newRow("list captions, German")
        << QStringList{"", "Nr.", "Software", "Lizenzende", "Hersteller/Vertrieb", "Preis", "Email"} << 7
        << Mapping{No, No, FieldSoftware, FieldEndDate, FieldVendor, FieldPrice, FieldEmail};
    QTest::newRow("list captions, English")
        << QStringList{"", "No.", "Software", "Expiration date", "Manufacturer/Vendor", "Price", "Email"} << 7
        << Mapping{No, No, FieldSoftware, FieldEndDate, FieldVendor, FieldPrice, FieldEmail};
    QTest::newRow("case and blanks")
        << QStringList{"  hersteller/VERTRIEB ", "\tEMAIL", "product key ", "LICENSE DATE"} << 4
        << Mapping{FieldVendor, FieldEmail, FieldProductKey, FieldStartDate};
    QTest::newRow("unknown columns")
        << QStringList{"Notes", "Vendor", "E-Mail", "Plz", "Lizenz ende"} << 5
        << Mapping{No, No, No, FieldPostcode, No};
    QTest::newRow("languages mixed") << QStringList{"Stadt", "City", "Zip"} << 3 << Mapping{FieldCity, No, FieldPostcode};
    QTest::newRow("same field twice: the leftmost") << QStringList{"Tel", "Email", "email"} << 3
                                                    << Mapping{FieldPhone, FieldEmail, No};
    QTest::newRow("columns without caption") << QStringList{"Email"} << 3 << Mapping{FieldEmail, No, No};
}

void TestCsvImport::mappingByHeader() {
    QFETCH(QStringList, header);
    QFETCH(int, columns);
    QFETCH(Mapping, mapping);
    // A data row as long as the widest column decides the column count.
    const CsvImport import(Table(header, {QStringList(columns, QStringLiteral("x"))}), {}, Dates, Today);
    QCOMPARE(import.columnCount(), columns);
    QCOMPARE(import.mapping(), mapping);
}

void TestCsvImport::exportThenImportGivesTheRecordsBack_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("German, semicolon") << German << CsvSemicolon;
    QTest::newRow("German, comma") << German << CsvComma;
    QTest::newRow("English, semicolon") << English << CsvSemicolon;
    QTest::newRow("English, comma") << English << CsvComma;
}

void TestCsvImport::exportThenImportGivesTheRecordsBack() {
    QFETCH(QStringList, captions);
    QFETCH(QChar, separator);
    // The list's number column first, then every field in an order of its own.
    QList<ExportColumn> columns = {{FieldCount, captions == German ? QStringLiteral("Nr.") : QStringLiteral("No.")}};
    for (int field : {5, 4, 0, 12, 2, 15, 1, 3, 6, 7, 8, 9, 10, 11, 13, 14})
        columns.append({field, captions.at(field)});
    Rows exported = HostileRecords();
    for (int i = 0; i < exported.size(); ++i)
        exported[i].append(QString::number(i));

    const CsvTable table = readCsv(exportLicences(exported, columns, separator));
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.rows.size(), 4);
    const CsvImport import(table.rows, Lines({Record(QStringLiteral("Old"), QStringLiteral("K-0"))}), Dates, Today);
    QCOMPARE(import.rows().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const CsvImport::Row& row = import.rows().at(i);
        QCOMPARE(row.tableRow, i + 1);
        QCOMPARE(row.values, HostileRecords().at(i));
        QVERIFY(!row.duplicateKey && row.refusal == Refusal::None && row.include);
    }
    QCOMPARE(import.linesToAppend(), Lines(HostileRecords()));
}

void TestCsvImport::exportOfListColumns() {
    QStringList record = Record(QStringLiteral("ACME, Inc."), QString());
    record.append(QStringLiteral("7"));
    const QList<ExportColumn> columns = {
        {FieldCount, QStringLiteral("Nr.")},     {FieldSoftware, QStringLiteral("Software")},
        {FieldEndDate, QStringLiteral("Lizenzende")}, {FieldVendor, QStringLiteral("Hersteller/Vertrieb")},
        {FieldPrice, QStringLiteral("Preis")},     {FieldEmail, QStringLiteral("Email")}};
    // A record too short for a column gives an empty cell.
    const Rows records = {record, {QStringLiteral("Short")}};
    QCOMPARE(exportLicences(records, columns, CsvComma),
             QByteArray("\xEF\xBB\xBF"
                        "Nr.,Software,Lizenzende,Hersteller/Vertrieb,Preis,Email\r\n"
                        "7,Office,31.12.2027,\"ACME, Inc.\",\"99,00\",info@example.com\r\n"
                        ",,,Short,,\r\n"));
}

void TestCsvImport::missingAndUnknownColumns() {
    // Columns for three fields and one the program does not know; a short row and a long one.
    const Rows table = Table({"Notes", "Email", "Hersteller/Vertrieb", "Lizenzende"},
                             {{"n1", "a@example.com", "A", "31.12.2027"},
                              {"n2", "b@example.com", "B"},
                              {"n3", "c@example.com", "C", "1.1.2028", "surplus"}});
    const CsvImport import(table, {}, Dates, Today);
    QCOMPARE(import.mapping(), (Mapping{No, FieldEmail, FieldVendor, FieldEndDate, No}));
    QStringList a(FieldCount);
    a[FieldVendor] = "A";
    a[FieldEmail] = "a@example.com";
    a[FieldEndDate] = "31.12.2027";
    QCOMPARE(import.rows().at(0).values, a);
    QCOMPARE(import.rows().at(1).refusal, Refusal::InvalidEndDate); // its end date is missing
    QCOMPARE(import.rows().at(2).values.at(FieldEndDate), QStringLiteral("01.01.2028"));
    QCOMPARE(import.linesToAppend(), (QStringList{joinFields(a), joinFields(import.rows().at(2).values)}));
}

void TestCsvImport::changedMapping() {
    const Rows table = Table({"Vendor", "Mail", "Ende", "Email"},
                             {{"A", "a@example.com", "31.12.2027", "other@example.com"}});
    CsvImport import(table, {}, Dates, Today);
    QCOMPARE(import.mapping(), (Mapping{No, No, No, FieldEmail}));
    QCOMPARE(import.rows().at(0).refusal, Refusal::Incomplete);
    QVERIFY(!import.setIncluded(0, true));
    QVERIFY(import.linesToAppend().isEmpty());

    // The dialog maps the columns by hand; two columns for the e-mail: the leftmost fills it;
    // a value that is no field and a missing entry fill none.
    import.setMapping({FieldVendor, FieldEmail, FieldEndDate, FieldEmail, 99});
    QCOMPARE(import.mapping(), (Mapping{FieldVendor, FieldEmail, FieldEndDate, No}));
    const CsvImport::Row& row = import.rows().at(0);
    QCOMPARE(row.values.at(FieldEmail), QStringLiteral("a@example.com"));
    QCOMPARE(row.refusal, Refusal::None);
    QVERIFY(row.include);
    QCOMPARE(import.linesToAppend().size(), 1);
    import.setMapping({FieldVendor, No, FieldEndDate, FieldEmail, No, -5});
    QCOMPARE(import.mapping(), (Mapping{FieldVendor, No, FieldEndDate, FieldEmail}));
    QCOMPARE(import.rows().at(0).values.at(FieldEmail), QStringLiteral("other@example.com"));
}

void TestCsvImport::duplicateKeysAreSkippedUnlessIncluded() {
    const QStringList existing = Lines({Record(QStringLiteral("Old"), QStringLiteral("ABC-1")),
                                        Record(QStringLiteral("Keyless"), QString())});
    const QStringList header = {"Hersteller/Vertrieb", "Email", "Lizenzende", "Product Key"};
    const auto row = [](const char* vendor, const char* key, const char* end = "31.12.2027") {
        return QStringList{vendor, "x@example.com", end, key};
    };
    const Rows table = Table(header, {row("R1", " abc-1 "),       // in the register (blanks, case)
                                      row("R2", "K2"),            //
                                      row("R3", "k2"),            // earlier in the file
                                      row("R4", ""),              // no key: never a duplicate
                                      row("R5", "  "),            //
                                      row("R6", "K6", "soon"),    // refused
                                      row("R7", "K6"),            // the refused row's key counts too
                                      row("R8", "K2-")});
    CsvImport import(table, existing, Dates, Today);
    QList<bool> duplicates, included;
    for (const CsvImport::Row& r : import.rows()) {
        duplicates.append(r.duplicateKey);
        included.append(r.include);
    }
    QCOMPARE(duplicates, (QList<bool>{true, false, true, false, false, false, true, false}));
    QCOMPARE(included, (QList<bool>{false, true, false, true, true, false, false, true}));
    const auto vendors = [&import] {
        QStringList list;
        for (const QString& line : import.linesToAppend())
            list.append(fieldAt(line, FieldVendor));
        return list;
    };
    QCOMPARE(vendors(), (QStringList{"R2", "R4", "R5", "R8"}));
    // The user ticks two duplicates and unticks another row; a refused row stays out.
    QVERIFY(import.setIncluded(0, true));
    QVERIFY(import.setIncluded(6, true));
    QVERIFY(import.setIncluded(3, false));
    QVERIFY(!import.setIncluded(5, true));
    QVERIFY(!import.rows().at(5).include);
    QCOMPARE(vendors(), (QStringList{"R1", "R2", "R5", "R7", "R8"}));
    QCOMPARE(fieldAt(import.linesToAppend().at(0), FieldProductKey), QStringLiteral("abc-1"));
}

void TestCsvImport::rowsTheEditorWouldRefuse_data() {
    QTest::addColumn<QStringList>("cells"); // vendor, e-mail, start date, end date
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("complete") << QStringList{"A", "a@x", "01.01.2025", "31.12.2027"} << int(Refusal::None)
                              << "01.01.2025" << "31.12.2027";
    QTest::newRow("short dates written in full") << QStringList{"A", "a@x", " 2.1.25", "1.2.27 "}
                                                 << int(Refusal::None) << "02.01.2025" << "01.02.2027";
    QTest::newRow("no start date") << QStringList{"A", "a@x", "", "31.12.2027"} << int(Refusal::None) << ""
                                   << "31.12.2027";
    QTest::newRow("no vendor") << QStringList{" ", "a@x", "", "31.12.2027"} << int(Refusal::Incomplete) << ""
                               << "31.12.2027";
    QTest::newRow("no e-mail") << QStringList{"A", "", "", "31.12.2027"} << int(Refusal::Incomplete) << ""
                               << "31.12.2027";
    QTest::newRow("end date no date") << QStringList{"A", "a@x", "", "2027-12-31"} << int(Refusal::InvalidEndDate)
                                      << "" << "2027-12-31";
    QTest::newRow("end date blank") << QStringList{"A", "a@x", "", ""} << int(Refusal::InvalidEndDate) << "" << "";
    QTest::newRow("start date no date") << QStringList{"A", "a@x", "soon", "31.12.2027"}
                                        << int(Refusal::InvalidStartDate) << "soon" << "31.12.2027";
}

void TestCsvImport::rowsTheEditorWouldRefuse() {
    QFETCH(QStringList, cells);
    QFETCH(int, refusal);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const Rows table = Table({"Manufacturer/Vendor", "Email", "License date", "Expiration date"}, {cells});
    CsvImport import(table, {}, Dates, Today);
    const CsvImport::Row& row = import.rows().at(0);
    QCOMPARE(int(row.refusal), refusal);
    QCOMPARE(row.include, refusal == int(Refusal::None));
    QCOMPARE(row.values.at(FieldStartDate), start);
    QCOMPARE(row.values.at(FieldEndDate), end);
    QCOMPARE(import.linesToAppend().size(), refusal == int(Refusal::None) ? 1 : 0);
}

void TestCsvImport::cellsAreStoredAsTheLicenceFileHoldsThem() {
    const Rows table = Table({"Hersteller/Vertrieb", "Email", "Lizenzende", "Strasse/Hausnummer", "Software"},
                             {{"", " ", "", "", ""},  // blank: no record
                              {"  ACME; Inc ", "a@x", "31.12.2027", "\"Alte\" Mühle\r\n3", "Line\none\rtwo"},
                              {"\t", "", "\r\n"}});   // blank
    const CsvImport import(table, {}, Dates, Today);
    QCOMPARE(import.rows().size(), 1);
    QCOMPARE(import.rows().at(0).tableRow, 2);
    const QString line = import.linesToAppend().value(0);
    QCOMPARE(line, QStringLiteral("\"ACME; Inc\";\"\"\"Alte\"\" Mühle 3\";a@x;;31.12.2027;Line one two;;;;;;;;;;"));
    QCOMPARE(splitFields(line), import.rows().at(0).values);
    QCOMPARE(import.rows().at(0).values.at(FieldVendor), QStringLiteral("ACME; Inc"));
}

void TestCsvImport::failedAppendLeavesTheFileAsItWas_data() {
    QTest::addColumn<fault::Step>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("create") << fault::Step::Create << EACCES;
    QTest::newRow("write") << fault::Step::Write << ENOSPC;
    QTest::newRow("sync") << fault::Step::Sync << EIO;
    QTest::newRow("link") << fault::Step::Link << EIO;
}

void TestCsvImport::failedAppendLeavesTheFileAsItWas() {
    QFETCH(fault::Step, step);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    // A UTF-8 line and a Windows-1252 one, the last without a line break.
    const QByteArray old = joinFields(Record(QStringLiteral("Old"), QStringLiteral("K-1"))).toUtf8() +
                           "\r\nCaf\xE9;x@example.com;;31.12.2027";
    WriteBytes(path, old);
    RecordEditor editor(path);
    editor.load(Today);
    editor.startNew();
    const QStringList before = editor.store().lines();

    const QByteArray spreadsheet = exportLicences(HostileRecords(), {{FieldVendor, "Hersteller/Vertrieb"},
                                                                    {FieldEmail, "Email"},
                                                                    {FieldEndDate, "Lizenzende"},
                                                                    {FieldProductKey, "Product Key"}},
                                                  CsvSemicolon);
    const CsvImport import(readCsv(spreadsheet).rows, editor.store().lines(), editor.dateFormat(), Today);
    const QStringList lines = import.linesToAppend();
    QCOMPARE(lines.size(), 2); // K-1 is in the register

    const QByteArray folder = QFile::encodeName(dir.path());
    fault::Arm(folder.constData(), {step, 1, true, error});
    QVERIFY_THROWS_EXCEPTION(FileError, editor.appendLines(lines));
    const int failures = fault::Failures();
    fault::Disarm();
    QVERIFY2(failures >= 1, "the fault was not injected");
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("license.csv")});
    QCOMPARE(editor.store().lines(), before);
    QCOMPARE(editor.index(), 2);
    QVERIFY(editor.isNew());

    // Once the fault is gone the same lines go out in one save.
    fault::Watch(folder.constData());
    editor.appendLines(lines);
    const int saves = fault::Calls(fault::Step::Create);
    fault::Disarm();
    QCOMPARE(saves, 1);
    QVERIFY(ReadBytes(path).startsWith(old + "\r\n"));
    QCOMPARE(editor.store().lines(), before + lines);
    QCOMPARE(editor.index(), 4);
    LineStore reread;
    reread.loadFromFile(path);
    QCOMPARE(reread.lines(), before + lines);
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
