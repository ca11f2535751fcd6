/*
 * Tests the import of spreadsheet tables into the licence file. CsvImport maps columns to the
 * sixteen fields either by header captions in two languages or by position. It finds a format for
 * each date column and rewrites the dates in the register's format. It marks rows that are
 * refused, that repeat a key or that hold control characters, and it yields the lines to append.
 * exportLicences followed by readCsv is checked as a round trip. The last test makes one file step
 * fail during RecordEditor::appendLines and checks that nothing changed, then that the same lines
 * go out once the fault is lifted.
 */
#include "FaultShim.h"

#include "core/platform/Errors.h"
#include "core/records/ChangeHistory.h"
#include "core/records/CsvImport.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceExport.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "support/RecordBuilder.h"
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

// Lets fault::Step values serve as a column in the data-driven tests.
Q_DECLARE_METATYPE(quilo::fault::Step)

namespace {

// A fixed today passed to every import and load, so results do not depend on the clock.
const QDate Today(2025, 3, 10);
// The register's date format in these tests: two-digit day and month and a four-digit year,
// separated by dots.
const DateFormat Dates = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));
// The mapping value for a column that fills no field.
constexpr int No = CsvImport::NoField;

// German captions in field order: entry i names field i, which mappingByHeader relies on when it
// expects the mapping 0 to 15.
const QStringList German = {"Hersteller/Vertrieb",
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
// English captions, also in field order.
const QStringList English = {"Manufacturer/Vendor",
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

// A complete record as it stands in the licence file.
QStringList Record(const QString& vendor, const QString& key) {
    return RecordBuilder()
        .vendor(vendor)
        .street(QStringLiteral("Hauptstraße 1"))
        .email(QStringLiteral("info@example.com"))
        .start(QStringLiteral("01.01.2025"))
        .end(QStringLiteral("31.12.2027"))
        .software(QStringLiteral("Office"))
        .country(QStringLiteral("Deutschland"))
        .price(QStringLiteral("99,00"))
        .productKey(key)
        .values();
}

// Records whose values the licence file quotes, and the spreadsheet too.
Rows HostileRecords() {
    QStringList a = Record(QStringLiteral("Müller; Söhne"), QStringLiteral("K-1"));
    // Quotes and the separator inside values, a tab and an empty users field test both quoting
    // schemes in the round trip.
    a[FieldStreet] = QStringLiteral("\"Alte\" Mühle 3");
    a[FieldSoftware] = QStringLiteral("Say \"hi\", ok");
    a[FieldPrice] = QStringLiteral("1.234,50 €");
    a[FieldWeb] = QStringLiteral("https://a.example/?x=1;y=2");
    a[FieldLicensee] = QStringLiteral("tab\tinside");
    a[FieldUsers] = QString();
    // Without a key this record can never be a duplicate, and its missing start date is allowed.
    QStringList b = Record(QStringLiteral("\"Quoted\" GmbH"), QString());
    b[FieldCountry] = QStringLiteral("Österreich");
    b[FieldStartDate] = QString();
    QStringList c = Record(QStringLiteral("Plain"), QStringLiteral("K-3"));
    // A fax field that is only the separator must be quoted.
    c[FieldFax] = QStringLiteral(";");
    return {a, b, c};
}

// Turns each record into a licence-file line with joinFields.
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

// Lists every name in the folder, hidden and system ones too, so a leftover temporary file would
// show.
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
    void dateColumns_data();
    void dateColumns();
    void eachDateColumnHasItsOwnFormat();
    void licenceFileWithoutHeader();
    void firstRowTakenAsData();
    void controlCharactersNeverReachTheFile();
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
    // The list view's captions: the empty caption and the number caption map to nothing, and the
    // rest map by name in whatever order they come.
    QTest::newRow("list captions, German")
        << QStringList{"", "Nr.", "Software", "Lizenzende", "Hersteller/Vertrieb", "Preis", "Email"} << 7
        << Mapping{No, No, FieldSoftware, FieldEndDate, FieldVendor, FieldPrice, FieldEmail};
    QTest::newRow("list captions, English")
        << QStringList{"", "No.", "Software", "Expiration date", "Manufacturer/Vendor", "Price", "Email"} << 7
        << Mapping{No, No, FieldSoftware, FieldEndDate, FieldVendor, FieldPrice, FieldEmail};
    // Matching ignores case and the blanks or tabs around a caption.
    QTest::newRow("case and blanks") << QStringList{"  hersteller/VERTRIEB ", "\tEMAIL", "product key ", "LICENSE DATE"}
                                     << 4 << Mapping{FieldVendor, FieldEmail, FieldProductKey, FieldStartDate};
    // Near misses such as Vendor, E-Mail or a caption split in two are unknown; only the exact
    // caption Plz maps.
    QTest::newRow("unknown columns") << QStringList{"Notes", "Vendor", "E-Mail", "Plz", "Lizenz ende"} << 5
                                     << Mapping{No, No, No, FieldPostcode, No};
    // German and English captions may be mixed; City maps to nothing because Stadt has already
    // taken the city field.
    QTest::newRow("languages mixed") << QStringList{"Stadt", "City", "Zip"} << 3
                                     << Mapping{FieldCity, No, FieldPostcode};
    QTest::newRow("same field twice: the leftmost")
        << QStringList{"Tel", "Email", "email"} << 3 << Mapping{FieldPhone, FieldEmail, No};
    // The extra columns have no caption and map to nothing.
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
    // The fields come in a scrambled order, so the import must map by caption and not by position.
    for (int field : {5, 4, 0, 12, 2, 15, 1, 3, 6, 7, 8, 9, 10, 11, 13, 14})
        columns.append({field, captions.at(field)});
    Rows exported = HostileRecords();
    // The appended index fills the number column, whose field index is FieldCount, one past the
    // sixteen fields.
    for (int i = 0; i < exported.size(); ++i)
        exported[i].append(QString::number(i));

    // readCsv works out the separator itself, and it must match the one exported.
    const CsvTable table = readCsv(exportLicences(exported, columns, separator));
    QCOMPARE(table.separator, separator);
    // The header plus three records.
    QCOMPARE(table.rows.size(), 4);
    // The register holds only K-0, so none of the rows is a duplicate.
    const CsvImport import(table.rows, Lines({Record(QStringLiteral("Old"), QStringLiteral("K-0"))}), Dates, Today);
    QCOMPARE(import.rows().size(), 3);
    for (int i = 0; i < 3; ++i) {
        const CsvImport::Row& row = import.rows().at(i);
        // tableRow counts the header as row 0, so the records are rows 1 to 3.
        QCOMPARE(row.tableRow, i + 1);
        QCOMPARE(row.values, HostileRecords().at(i));
        QVERIFY(!row.duplicateKey && row.refusal == Refusal::None && row.include);
    }
    // The lines to append equal the licence-file lines of the original records: the number column
    // is dropped and the difficult values survive both formats.
    QCOMPARE(import.linesToAppend(), Lines(HostileRecords()));
}

void TestCsvImport::exportOfListColumns() {
    QStringList record = Record(QStringLiteral("ACME, Inc."), QString());
    record.append(QStringLiteral("7"));
    const QList<ExportColumn> columns = {
        {FieldCount, QStringLiteral("Nr.")},          {FieldSoftware, QStringLiteral("Software")},
        {FieldEndDate, QStringLiteral("Lizenzende")}, {FieldVendor, QStringLiteral("Hersteller/Vertrieb")},
        {FieldPrice, QStringLiteral("Preis")},        {FieldEmail, QStringLiteral("Email")}};
    // A record too short for a column gives an empty cell.
    const Rows records = {record, {QStringLiteral("Short")}};
    // With commas as separator, values that hold a comma are quoted, each line ends in CR LF, and
    // the output starts with three fixed bytes.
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
    // The long row's surplus fifth cell adds a column without caption that maps to nothing.
    QCOMPARE(import.mapping(), (Mapping{No, FieldEmail, FieldVendor, FieldEndDate, No}));
    QStringList a(FieldCount);
    a[FieldVendor] = "A";
    a[FieldEmail] = "a@example.com";
    a[FieldEndDate] = "31.12.2027";
    // Fields without a column stay empty.
    QCOMPARE(import.rows().at(0).values, a);
    QCOMPARE(import.rows().at(1).refusal, Refusal::InvalidEndDate); // its end date is missing
    // A short day-first date is rewritten in full, with two-digit day and month.
    QCOMPARE(import.rows().at(2).values.at(FieldEndDate), QStringLiteral("01.01.2028"));
    // The refused row is left out of the lines to append.
    QCOMPARE(import.linesToAppend(), (QStringList{joinFields(a), joinFields(import.rows().at(2).values)}));
}

void TestCsvImport::changedMapping() {
    const Rows table =
        Table({"Vendor", "Mail", "Ende", "Email"}, {{"A", "a@example.com", "31.12.2027", "other@example.com"}});
    CsvImport import(table, {}, Dates, Today);
    // Only the exact caption Email maps; Vendor, Mail and Ende do not, so the row has neither
    // vendor nor end date.
    QCOMPARE(import.mapping(), (Mapping{No, No, No, FieldEmail}));
    QCOMPARE(import.rows().at(0).refusal, Refusal::Incomplete);
    // setIncluded returns false for a refused row and leaves it out.
    QVERIFY(!import.setIncluded(0, true));
    QVERIFY(import.linesToAppend().isEmpty());

    // The dialog maps the columns by hand; two columns for the e-mail: the leftmost fills it;
    // a value that is no field and a missing entry fill none.
    import.setMapping({FieldVendor, FieldEmail, FieldEndDate, FieldEmail, 99});
    // The second e-mail column and the out-of-range 99 become No, and the mapping is cut to the
    // table's four columns, dropping the fifth entry.
    QCOMPARE(import.mapping(), (Mapping{FieldVendor, FieldEmail, FieldEndDate, No}));
    const CsvImport::Row& row = import.rows().at(0);
    QCOMPARE(row.values.at(FieldEmail), QStringLiteral("a@example.com"));
    // With vendor, e-mail and end date mapped, the refusal is worked out again and the row is
    // included once more.
    QCOMPARE(row.refusal, Refusal::None);
    QVERIFY(row.include);
    QCOMPARE(import.linesToAppend().size(), 1);
    import.setMapping({FieldVendor, No, FieldEndDate, FieldEmail, No, -5});
    QCOMPARE(import.mapping(), (Mapping{FieldVendor, No, FieldEndDate, FieldEmail}));
    QCOMPARE(import.rows().at(0).values.at(FieldEmail), QStringLiteral("other@example.com"));
}

void TestCsvImport::duplicateKeysAreSkippedUnlessIncluded() {
    const QStringList existing =
        Lines({Record(QStringLiteral("Old"), QStringLiteral("ABC-1")), Record(QStringLiteral("Keyless"), QString())});
    const QStringList header = {"Hersteller/Vertrieb", "Email", "Lizenzende", "Product Key"};
    const auto row = [](const char* vendor, const char* key, const char* end = "31.12.2027") {
        return QStringList{vendor, "x@example.com", end, key};
    };
    const Rows table = Table(header, {row("R1", " abc-1 "),    // in the register (blanks, case)
                                      row("R2", "K2"),         //
                                      row("R3", "k2"),         // earlier in the file
                                      row("R4", ""),           // no key: never a duplicate
                                      row("R5", "  "),         //
                                      row("R6", "K6", "soon"), // refused
                                      row("R7", "K6"),         // the refused row's key counts too
                                      row("R8", "K2-")});
    // Keys are compared trimmed and without regard to case. A key found in the register or in an
    // earlier table row, refused or not, marks a duplicate, and an empty or blank key never does.
    CsvImport import(table, existing, Dates, Today);
    QList<bool> duplicates, included;
    for (const CsvImport::Row& r : import.rows()) {
        duplicates.append(r.duplicateKey);
        included.append(r.include);
    }
    QCOMPARE(duplicates, (QList<bool>{true, false, true, false, false, false, true, false}));
    // Duplicates and refused rows start excluded; every other row starts included.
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
    // The appended key is trimmed but keeps its case: " abc-1 " becomes "abc-1".
    QCOMPARE(fieldAt(import.linesToAppend().at(0), FieldProductKey), QStringLiteral("abc-1"));
}

void TestCsvImport::rowsTheEditorWouldRefuse_data() {
    QTest::addColumn<QStringList>("cells"); // vendor, e-mail, start date, end date
    QTest::addColumn<int>("refusal");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::newRow("complete") << QStringList{"A", "a@x", "01.01.2025", "31.12.2027"} << int(Refusal::None)
                              << "01.01.2025"
                              << "31.12.2027";
    // Short day-first dates with a two-digit year and blanks around them are written in full.
    QTest::newRow("short dates written in full")
        << QStringList{"A", "a@x", " 2.1.25", "1.2.27 "} << int(Refusal::None) << "02.01.2025"
        << "01.02.2027";
    QTest::newRow("no start date") << QStringList{"A", "a@x", "", "31.12.2027"} << int(Refusal::None) << ""
                                   << "31.12.2027";
    QTest::newRow("no vendor") << QStringList{" ", "a@x", "", "31.12.2027"} << int(Refusal::Incomplete) << ""
                               << "31.12.2027";
    QTest::newRow("no e-mail") << QStringList{"A", "", "", "31.12.2027"} << int(Refusal::Incomplete) << ""
                               << "31.12.2027";
    // An ISO end date is accepted and rewritten in the register's format.
    QTest::newRow("ISO end date") << QStringList{"A", "a@x", "", "2027-12-31"} << int(Refusal::None) << ""
                                  << "31.12.2027";
    // An end date that reads as no date refuses the row and stays as typed. A blank end date
    // refuses it as well, while a blank start date does not.
    QTest::newRow("end date no date") << QStringList{"A", "a@x", "", "someday"} << int(Refusal::InvalidEndDate) << ""
                                      << "someday";
    QTest::newRow("end date blank") << QStringList{"A", "a@x", "", ""} << int(Refusal::InvalidEndDate) << ""
                                    << "";
    QTest::newRow("start date no date") << QStringList{"A", "a@x", "soon", "31.12.2027"}
                                        << int(Refusal::InvalidStartDate) << "soon"
                                        << "31.12.2027";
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
    // Only rows without a refusal start included.
    QCOMPARE(row.include, refusal == int(Refusal::None));
    QCOMPARE(row.values.at(FieldStartDate), start);
    QCOMPARE(row.values.at(FieldEndDate), end);
    QCOMPARE(import.linesToAppend().size(), refusal == int(Refusal::None) ? 1 : 0);
}

void TestCsvImport::cellsAreStoredAsTheLicenceFileHoldsThem() {
    const Rows table = Table({"Hersteller/Vertrieb", "Email", "Lizenzende", "Strasse/Hausnummer", "Software"},
                             {{"", " ", "", "", ""}, // blank: no record
                              {"  ACME; Inc ", "a@x", "31.12.2027", "\"Alte\" Mühle\r\n3", "Line\none\rtwo"},
                              {"\t", "", "\r\n"}}); // blank
    const CsvImport import(table, {}, Dates, Today);
    // The two blank rows make no record; the remaining one keeps its table row number, 2.
    QCOMPARE(import.rows().size(), 1);
    QCOMPARE(import.rows().at(0).tableRow, 2);
    const QString line = import.linesToAppend().value(0);
    // Blanks around values are trimmed, every kind of line break becomes one space, and values
    // that hold the separator or quotes are quoted, with inner quotes doubled.
    QCOMPARE(line, QStringLiteral("\"ACME; Inc\";\"\"\"Alte\"\" Mühle 3\";a@x;;31.12.2027;Line one two;;;;;;;;;;"));
    // Splitting the line again gives back exactly the row's values.
    QCOMPARE(splitFields(line), import.rows().at(0).values);
    QCOMPARE(import.rows().at(0).values.at(FieldVendor), QStringLiteral("ACME; Inc"));
}

void TestCsvImport::dateColumns_data() {
    QTest::addColumn<QStringList>("ends");       // the end dates of the column, one row each
    QTest::addColumn<QString>("registerFormat"); // the register's date format
    QTest::addColumn<QString>("locale");         // the locale whose format the detection tries first
    QTest::addColumn<QStringList>("choices");    // the formats offered, the chosen one first
    QTest::addColumn<QStringList>("stored");     // the end dates as appended ("" for a refused row)
    const QString german = QStringLiteral("dd.MM.yyyy");
    const QString us = QStringLiteral("MM/dd/yyyy");
    const QStringList usDates = {"05/01/2028", "01/13/2024", "12/31/2027"};
    // The 13 in the second date can only be a day, so the column is month first: one format is
    // offered and the dates are rewritten day first.
    QTest::newRow("US dates, German register")
        << usDates << german << "de_DE" << QStringList{us} << QStringList{"01.05.2028", "13.01.2024", "31.12.2027"};
    // With the en_US locale the pattern found is M/d/yyyy; the register's own format then writes
    // the dates unchanged.
    QTest::newRow("US dates, US register") << usDates << us << "en_US" << QStringList{"M/d/yyyy"} << usDates;
    QTest::newRow("US dates, US register, German locale") << usDates << us << "de_DE" << QStringList{us} << usDates;
    const QStringList iso = {"2027-05-01", "2028-12-31"};
    // ISO dates are read as yyyy-MM-dd whatever the locale.
    QTest::newRow("ISO, German register")
        << iso << german << "de_DE" << QStringList{"yyyy-MM-dd"} << QStringList{"01.05.2027", "31.12.2028"};
    QTest::newRow("ISO, US register") << iso << us << "en_US" << QStringList{"yyyy-MM-dd"}
                                      << QStringList{"05/01/2027", "12/31/2028"};
    QTest::newRow("German dates, US register") << QStringList{"1.5.2028", "31.12.2027"} << us << "en_US"
                                               << QStringList{german} << QStringList{"05/01/2028", "12/31/2027"};
    // Nothing in the column tells day and month apart: the locale's order first, the other
    // offered.
    const QStringList either = {"05/01/2028", "06/02/2027", " "};
    QTest::newRow("ambiguous, German locale")
        << either << german << "de_DE" << QStringList{"dd/MM/yyyy", us} << QStringList{"05.01.2028", "06.02.2027", ""};
    // The en_US locale tries month first, so 05/01 is read as month 5, day 1; the blank date is
    // stored empty.
    QTest::newRow("ambiguous, US locale") << either << german << "en_US" << QStringList{"M/d/yyyy", "dd/MM/yyyy"}
                                          << QStringList{"01.05.2028", "02.06.2027", ""};
    // When day and month are always equal, both orders read the same, so only one format is
    // offered.
    QTest::newRow("day equals month: one reading")
        << QStringList{"05/05/2028", "01/01/2027"} << german << "de_DE" << QStringList{"dd/MM/yyyy"}
        << QStringList{"05.05.2028", "01.01.2027"};
    // Day-first and month-first dates mixed: the format that reads most first, the
    // dates it does not read refused; a text no format reads does not count.
    QTest::newRow("mixed orders") << QStringList{"13/01/2024", "01/14/2024", "15/01/2024", "soon"} << german << "en_US"
                                  << QStringList{"dd/MM/yyyy", "M/d/yyyy"}
                                  << QStringList{"13.01.2024", "", "15.01.2024", ""};
}

void TestCsvImport::dateColumns() {
    QFETCH(QStringList, ends);
    QFETCH(QString, registerFormat);
    QFETCH(QString, locale);
    QFETCH(QStringList, choices);
    QFETCH(QStringList, stored);
    Rows rows;
    for (const QString& end : ends)
        rows.append({"V", "v@example.com", end});
    const CsvImport import(Table({"Hersteller/Vertrieb", "Email", "Lizenzende"}, rows), {},
                           DateFormat::ofPattern(registerFormat), Today, QLocale(locale));
    const CsvImport::DateColumn dates = import.dateColumn(FieldEndDate);
    // Column 2 is the Lizenzende column.
    QCOMPARE(dates.column, 2);
    QStringList offered;
    for (const DateFormat& format : dates.choices)
        offered.append(format.pattern());
    QCOMPARE(offered, choices);
    QCOMPARE(dates.format.pattern(), choices.first());
    // A column is ambiguous exactly when more than one format is offered.
    QCOMPARE(dates.ambiguous(), choices.size() > 1);
    QStringList appended;
    for (const CsvImport::Row& row : import.rows())
        appended.append(row.canBeIncluded() ? row.values.at(FieldEndDate) : QString());
    QCOMPARE(appended, stored);
}

void TestCsvImport::eachDateColumnHasItsOwnFormat() {
    // ISO licence dates, ambiguous end dates; the user says the end dates are month first.
    const Rows table = Table({"Manufacturer/Vendor", "Email", "License date", "Expiration date"},
                             {{"A", "a@x", "2024-01-02", "05/01/2028"}, {"B", "b@x", "", "06/02/2027"}});
    CsvImport import(table, {}, Dates, Today, QLocale(QLocale::German, QLocale::Germany));
    // Each column finds its own format: the licence dates are ISO, while the end dates could be
    // read either way and the German locale picks day first.
    QCOMPARE(import.dateColumn(FieldStartDate).format.pattern(), QStringLiteral("yyyy-MM-dd"));
    QVERIFY(!import.dateColumn(FieldStartDate).ambiguous());
    QVERIFY(import.dateColumn(FieldEndDate).ambiguous());
    QVERIFY(!import.dateColumn(FieldVendor).ambiguous());
    // A field that is not a date field reports column -1 and is never ambiguous, even when it is
    // mapped.
    QCOMPARE(import.dateColumn(FieldVendor).column, -1);
    QCOMPARE(import.rows().at(0).values.at(FieldEndDate), QStringLiteral("05.01.2028"));

    // Only a format the column offers is taken.
    QVERIFY(!import.setDateFormat(FieldEndDate, DateFormat::ofPattern(QStringLiteral("yyyy-MM-dd"))));
    QVERIFY(!import.setDateFormat(FieldStartDate, DateFormat::ofPattern(QStringLiteral("MM/dd/yyyy"))));
    // Switching the end dates to month first rewrites every row, so 05/01 now becomes 01.05.
    QVERIFY(import.setDateFormat(FieldEndDate, DateFormat::ofPattern(QStringLiteral("MM/dd/yyyy"))));
    QCOMPARE(import.linesToAppend().value(0), QStringLiteral("A;;a@x;02.01.2024;01.05.2028;;;;;;;;;;;"));
    QCOMPARE(import.rows().at(1).values.at(FieldEndDate), QStringLiteral("02.06.2027"));
    // A mapping that keeps the column keeps the choice; a column chosen anew is looked at anew.
    import.setMapping({FieldVendor, FieldEmail, No, FieldEndDate});
    QCOMPARE(import.dateColumn(FieldEndDate).format.pattern(), QStringLiteral("MM/dd/yyyy"));
    // The start date is no longer mapped, so its column is -1.
    QCOMPARE(import.dateColumn(FieldStartDate).column, -1);
    import.setMapping({FieldVendor, FieldEmail, FieldEndDate, FieldStartDate});
    // The end date now comes from the former licence column, which is read afresh as ISO. The
    // start date comes from the former end column, whose ambiguous dates the German locale reads
    // day first.
    QCOMPARE(import.dateColumn(FieldEndDate).format.pattern(), QStringLiteral("yyyy-MM-dd"));
    QCOMPARE(import.dateColumn(FieldStartDate).format.pattern(), QStringLiteral("dd/MM/yyyy"));
    // Row B has nothing in the ISO column, so its end date is missing.
    QCOMPARE(import.rows().at(1).refusal, Refusal::InvalidEndDate); // no end date
}

void TestCsvImport::licenceFileWithoutHeader() {
    // The licence file itself: no header, sixteen fields, a value quoted for its ";".
    const Rows records = HostileRecords();
    const QByteArray file = Lines(records).join(QStringLiteral("\r\n")).toUtf8() + "\r\n";
    const CsvTable table = readCsv(file);
    // The separator is worked out from the content as a semicolon.
    QCOMPARE(table.separator, CsvSemicolon);
    CsvImport import(table, {}, Dates, Today);
    // Taken as a headerless licence file, its columns map by position and every row is data.
    QVERIFY(import.hasLicenceFileShape());
    QVERIFY(!import.firstRowIsHeader());
    QVERIFY(import.header().isEmpty());
    Mapping byPosition;
    for (int field = 0; field < FieldCount; ++field)
        byPosition.append(field);
    QCOMPARE(import.mapping(), byPosition);
    QCOMPARE(import.rows().size(), 3);
    // Without a header the first record is table row 0.
    QCOMPARE(import.rows().at(0).tableRow, 0);
    QCOMPARE(import.linesToAppend(), Lines(records));

    // Taken as a header, its first record names no field: nothing is mapped.
    import.setFirstRowIsHeader(true);
    QCOMPARE(import.mapping(), Mapping(FieldCount, No));
    // One record fewer once the first is taken as the header.
    QCOMPARE(import.rows().size(), 2);
    import.setFirstRowIsHeader(false);
    // Switching back brings the positional mapping and all three records back.
    QCOMPARE(import.mapping(), byPosition);
    QCOMPARE(import.linesToAppend(), Lines(records));
}

void TestCsvImport::firstRowTakenAsData() {
    // Sixteen columns with a header the program knows: a header, mapped by it.
    QStringList header = English;
    std::reverse(header.begin(), header.end());
    QStringList record = Record(QStringLiteral("A"), QStringLiteral("K"));
    std::reverse(record.begin(), record.end());
    CsvImport import(Table(header, {record}), {}, Dates, Today);
    QVERIFY(import.firstRowIsHeader());
    QVERIFY(!import.hasLicenceFileShape());
    const Mapping mapped = import.mapping();
    // The reversed captions map in reverse, so the first column is the product key.
    QCOMPARE(mapped.first(), int(FieldProductKey));
    // Sixteen columns of no known caption whose fifth is no date: a header too.
    QStringList unknown;
    for (int i = 0; i < FieldCount; ++i)
        unknown.append(QStringLiteral("c%1").arg(i));
    QVERIFY(CsvImport(Table(unknown, {Record("A", "K")}), {}, Dates, Today).firstRowIsHeader());

    // A header that is data after all: its row becomes a record, the mapping stays.
    const Rows noHeader = {{"First", "f@example.com", "31.12.2027"}, {"Second", "s@example.com", "1.1.2028"}};
    CsvImport data(noHeader, {}, Dates, Today);
    // Even with no caption it knows, the first row of this three-column table is taken as a
    // header.
    QVERIFY(data.firstRowIsHeader());
    data.setMapping({FieldVendor, FieldEmail, FieldEndDate});
    // With the first row as header, only the second row is data.
    QCOMPARE(data.rows().size(), 1);
    data.setFirstRowIsHeader(false);
    QCOMPARE(data.mapping(), (Mapping{FieldVendor, FieldEmail, FieldEndDate}));
    QCOMPARE(data.rows().size(), 2);
    QCOMPARE(fieldAt(data.linesToAppend().value(0), FieldVendor), QStringLiteral("First"));
    // Without a header there are no captions to show.
    QVERIFY(data.header().isEmpty());
}

void TestCsvImport::controlCharactersNeverReachTheFile() {
    const QString nul = QString(QChar(0));
    const Rows table = Table({"Hersteller/Vertrieb", "Email", "Lizenzende", "Notiz"},
                             {{"Ven" + nul + "dor", "a@x", "31.12.2027", ""},
                              {"Bell", "b@x", "31.12.2027\x07", ""},
                              {"Fine", "c@x", "31.12.2027", "n" + nul + "ot imported"},
                              {"Tab\tok", "d@x", "31.12.2027", ""}});
    CsvImport import(table, {}, Dates, Today);
    QList<bool> marked;
    for (const CsvImport::Row& row : import.rows())
        marked.append(row.controlCharacter);
    // A NUL or a bell in a mapped cell marks the row. A NUL in the unmapped Notiz column does not,
    // and neither does a tab.
    QCOMPARE(marked, (QList<bool>{true, true, false, false}));
    QVERIFY(!import.rows().at(0).include);
    // A marked row cannot be included by hand either.
    QVERIFY(!import.setIncluded(0, true));
    QVERIFY(!import.rows().at(0).include);
    const QStringList lines = import.linesToAppend();
    QCOMPARE(lines.size(), 2);
    for (const QString& line : lines)
        QVERIFY(!line.contains(QChar(0)));
}

void TestCsvImport::failedAppendLeavesTheFileAsItWas_data() {
    // Each row names the file step the shim fails and the errno it reports.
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
    // The store's lines before the failed append, to compare against afterwards.
    const QStringList before = editor.store().lines().toStringList();

    const QByteArray spreadsheet = exportLicences(HostileRecords(),
                                                  {{FieldVendor, "Hersteller/Vertrieb"},
                                                   {FieldEmail, "Email"},
                                                   {FieldEndDate, "Lizenzende"},
                                                   {FieldProductKey, "Product Key"}},
                                                  CsvSemicolon);
    // The register is the editor's lines and the date format is the editor's, so the appended
    // dates match the loaded file.
    const CsvImport import(readCsv(spreadsheet).rows, editor.store().lines(), editor.dateFormat(), Today);
    const QStringList lines = import.linesToAppend();
    QCOMPARE(lines.size(), 2); // K-1 is in the register

    const QByteArray folder = QFile::encodeName(dir.path());
    // Arms the shim on this folder so that the chosen step fails with the row's errno.
    fault::Arm(folder.constData(), {step, 1, true, error});
    QVERIFY_THROWS_EXCEPTION(FileError, editor.appendLines(lines));
    // The failure count shows the fault was really injected, not merely that appendLines threw for
    // some other reason.
    const int failures = fault::Failures();
    fault::Disarm();
    QVERIFY2(failures >= 1, "the fault was not injected");
    // The file bytes, the folder listing with no leftover file, the lines, index 2 and the
    // new-record state must all be as they were before the call.
    QCOMPARE(ReadBytes(path), old);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("license.csv")});
    QCOMPARE(editor.store().lines(), before);
    QCOMPARE(editor.index(), 2);
    QVERIFY(editor.isNew());

    // Once the fault is gone the same lines go out in one save (and one append to the history
    // of changes beside the licence file).
    fault::Watch(folder.constData());
    editor.appendLines(lines);
    // Watch only counts calls and fails none; the create count is read before disarming.
    const int saves = fault::Calls(fault::Step::Create);
    fault::Disarm();
    QCOMPARE(saves, 2);
    QVERIFY(QFile::exists(historyFilePath(path)));
    // The old last line, which had no line break, gets one before the new lines, and the old
    // bytes, the Windows-1252 line included, stay as they were.
    QVERIFY(ReadBytes(path).startsWith(old + "\r\n"));
    QCOMPARE(editor.store().lines(), before + lines);
    // The index grows by the two appended lines, from 2 to 4.
    QCOMPARE(editor.index(), 4);
    LineStore reread;
    reread.loadFromFile(path);
    // Reading the file afresh gives the same lines the store holds in memory.
    QCOMPARE(reread.lines(), before + lines);
}

QTEST_GUILESS_MAIN(TestCsvImport)
#include "tst_csvimport.moc"
