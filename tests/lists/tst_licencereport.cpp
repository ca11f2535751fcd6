// The reports of quilo --list, built from licence lines: which records each kind lists and in
// which order, and the exact bytes of each format.

#include "core/lists/LicenceReport.h"
#include "core/lists/Workbook.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "support/Workbooks.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace quilo;

// Registering both enums with the meta-type system lets QTest use them as data columns in the
// _data functions below.
Q_DECLARE_METATYPE(quilo::ReportKind)
Q_DECLARE_METATYPE(quilo::ReportFormat)

namespace {

// The fixed day sets the expiry class of each record: 10.07.2025 is today plus 30 days and
// 11.07.2025 today plus 31, since June has 30 days.
const QDate Today(2025, 6, 10);
// Every end date in Lines is read with this pattern, and the reports print dates back in the same
// form.
const DateFormat Dates = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));

// Records 1 and 8 have expired; 3 and 7 end today, 2 in 30 days, 4 in 31; 5 ends on a date
// that does not exist; 6 has no end date field. Record 2 has blanks around its first two
// values, 7 a vendor quoted because it holds ";" (and the widest vendor, with letters of two bytes).
const QStringList Lines{
    QStringLiteral("Acme GmbH;Hauptstr. 1;sales@acme.example;01.01.2024;09.06.2025;Acme CAD;DE;acme.example;10115;"
                   "Berlin;030 1;030 2;1.234,50;5;Müller;AAAA-1"),
    QStringLiteral("Büro Soft ; Weg 2;info@buero.example;;10.07.2025;Office \"Pro\";DE;;;;;;99,00;1;Schmidt, Anna;"),
    QStringLiteral("Zeta;;z@zeta.example;;10.06.2025;Zeta Sync;;;;;;;10;;Ops;K3"),
    QStringLiteral("Late Ltd;;l@late.example;;11.07.2025;Late App;;;;;;;;;;"),
    QStringLiteral("Bad Date;;b@bad.example;;31.02.2025;Broken;;;;;;;;;;"),
    QStringLiteral("Short;;s@short.example"),
    QStringLiteral("\"Quötéd; Vendor\";;q@q.example;;10.06.2025;C:\\Tools;;;;;;;5;2;Ωmega;"),
    QStringLiteral("Old;;o@old.example;;01.01.2020;Old One;;;;;;;;;;"),
};

// The record number comes first, then the sixteen field names in line order. Every CSV line ends
// in CRLF, the header included.
const char* const CsvHeader = "record,vendor,street,email,startDate,endDate,software,country,web,postcode,city,phone,"
                              "fax,price,users,licensee,productKey\r\n";
// The CSV row of each record, by its number.
const char* const CsvRows[] = {
    nullptr,
    "1,Acme GmbH,Hauptstr. 1,sales@acme.example,01.01.2024,09.06.2025,Acme CAD,DE,acme.example,10115,Berlin,030 1,"
    "030 2,\"1.234,50\",5,Müller,AAAA-1\r\n",
    "2,Büro Soft,Weg 2,info@buero.example,,10.07.2025,\"Office \"\"Pro\"\"\",DE,,,,,,\"99,00\",1,\"Schmidt, "
    "Anna\",\r\n",
    "3,Zeta,,z@zeta.example,,10.06.2025,Zeta Sync,,,,,,,10,,Ops,K3\r\n",
    "4,Late Ltd,,l@late.example,,11.07.2025,Late App,,,,,,,,,,\r\n",
    "5,Bad Date,,b@bad.example,,31.02.2025,Broken,,,,,,,,,,\r\n",
    "6,Short,,s@short.example,,,,,,,,,,,,,\r\n",
    "7,Quötéd; Vendor,,q@q.example,,10.06.2025,C:\\Tools,,,,,,,5,2,Ωmega,\r\n",
    "8,Old,,o@old.example,,01.01.2020,Old One,,,,,,,,,,\r\n",
};

// Builds the expected CSV: the header, then the rows of the given records in the order given. The
// order matters because the expiring kind sorts by date, not by number. For example, csv({3, 7,
// 2}) is the header followed by rows 3, 7 and 2, and csv({}) is the header alone. Slot 0 of
// CsvRows is empty so that a record's number indexes its row directly.
QByteArray csv(std::initializer_list<int> records) {
    QByteArray bytes(CsvHeader);
    for (int r : records)
        bytes += CsvRows[r];
    return bytes;
}

} // namespace

// QTest runs each private slot as a test. A slot ending in _data supplies the rows for the slot of
// the same name without that suffix.
class TestLicenceReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void workbookRefusesACellTooLong();
    void workbookReadsPricesInTheRegistersMark_data();
    void workbookReadsPricesInTheRegistersMark();
    void exactBytes_data();
    void exactBytes();
    void jsonAgreesWithCsv_data();
    void jsonAgreesWithCsv();
    void expiringDays_data();
    void expiringDays();
    void noLines();
    void textColumnsAlignByDisplayWidth_data();
    void textColumnsAlignByDisplayWidth();
    void longValueIsCutInTextOnly();
};

// Each row pairs a kind and a format with the whole expected output. The text rows show how the
// table is laid out. Columns are two spaces apart, and each is as wide as its caption or its
// widest shown value. A line ends after its last non-empty value, with no padding after it.
void TestLicenceReport::exactBytes_data() {
    QTest::addColumn<ReportKind>("kind");
    QTest::addColumn<ReportFormat>("format");
    QTest::addColumn<QByteArray>("bytes");

    // The All kind keeps input order and lists every record. That includes 5, whose date does not
    // exist, and 6, whose Software and Expires cells stay blank. The Vendor column is 16 wide,
    // from the 14 characters of "Quötéd; Vendor" plus the gap, even though that value takes more
    // bytes.
    QTest::newRow("all, text") << ReportKind::All << ReportFormat::Text
                               << QByteArray(
                                      "Record  Software      Expires     Vendor          Price     Users  Licensee\n"
                                      "1       Acme CAD      09.06.2025  Acme GmbH       1.234,50  5      Müller\n"
                                      "2       Office \"Pro\"  10.07.2025  Büro Soft       99,00     1      "
                                      "Schmidt, Anna\n"
                                      "3       Zeta Sync     10.06.2025  Zeta            10               Ops\n"
                                      "4       Late App      11.07.2025  Late Ltd\n"
                                      "5       Broken        31.02.2025  Bad Date\n"
                                      "6                                 Short\n"
                                      "7       C:\\Tools      10.06.2025  Quötéd; Vendor  5         2      Ωmega\n"
                                      "8       Old One       01.01.2020  Old\n");
    // Only records 1 and 8 are listed, so the widths come from them alone. Software shrinks to its
    // caption's 8 cells plus 2, against 14 in the All table. Record 1 ended yesterday, so it
    // counts as expired. Record 5 and record 6 are in neither list.
    QTest::newRow("expired, text") << ReportKind::Expired << ReportFormat::Text
                                   << QByteArray("Record  Software  Expires     Vendor     Price     Users  Licensee\n"
                                                 "1       Acme CAD  09.06.2025  Acme GmbH  1.234,50  5      Müller\n"
                                                 "8       Old One   01.01.2020  Old\n");
    // Expiring records are sorted by end date. Record 2 (+30 days) comes after 3 and 7, which end
    // today, although it appears earlier in Lines. Ties keep record order. Record 3 has no users,
    // so its Licensee is reached through blank padding.
    QTest::newRow("expiring, text")
        << ReportKind::Expiring << ReportFormat::Text
        << QByteArray("Record  Software      Expires     Vendor          Price  Users  Licensee\n"
                      "3       Zeta Sync     10.06.2025  Zeta            10            Ops\n"
                      "7       C:\\Tools      10.06.2025  Quötéd; Vendor  5      2      Ωmega\n"
                      "2       Office \"Pro\"  10.07.2025  Büro Soft       99,00  1      Schmidt, Anna\n");

    // Each CSV kind lists the same records, in the same order, as its text form.
    QTest::newRow("all, csv") << ReportKind::All << ReportFormat::Csv << csv({1, 2, 3, 4, 5, 6, 7, 8});
    QTest::newRow("expired, csv") << ReportKind::Expired << ReportFormat::Csv << csv({1, 8});
    QTest::newRow("expiring, csv") << ReportKind::Expiring << ReportFormat::Csv << csv({3, 7, 2});

    // JSON is an array of objects indented by four spaces. The record is a number and every other
    // field is a string, empty when absent. The keys follow the CSV header's order rather than
    // alphabetical order, and the array is followed by a newline.
    QTest::newRow("expired, json") << ReportKind::Expired << ReportFormat::Json
                                   << QByteArray("[\n"
                                                 "    {\n"
                                                 "        \"record\": 1,\n"
                                                 "        \"vendor\": \"Acme GmbH\",\n"
                                                 "        \"street\": \"Hauptstr. 1\",\n"
                                                 "        \"email\": \"sales@acme.example\",\n"
                                                 "        \"startDate\": \"01.01.2024\",\n"
                                                 "        \"endDate\": \"09.06.2025\",\n"
                                                 "        \"software\": \"Acme CAD\",\n"
                                                 "        \"country\": \"DE\",\n"
                                                 "        \"web\": \"acme.example\",\n"
                                                 "        \"postcode\": \"10115\",\n"
                                                 "        \"city\": \"Berlin\",\n"
                                                 "        \"phone\": \"030 1\",\n"
                                                 "        \"fax\": \"030 2\",\n"
                                                 "        \"price\": \"1.234,50\",\n"
                                                 "        \"users\": \"5\",\n"
                                                 "        \"licensee\": \"Müller\",\n"
                                                 "        \"productKey\": \"AAAA-1\"\n"
                                                 "    },\n"
                                                 "    {\n"
                                                 "        \"record\": 8,\n"
                                                 "        \"vendor\": \"Old\",\n"
                                                 "        \"street\": \"\",\n"
                                                 "        \"email\": \"o@old.example\",\n"
                                                 "        \"startDate\": \"\",\n"
                                                 "        \"endDate\": \"01.01.2020\",\n"
                                                 "        \"software\": \"Old One\",\n"
                                                 "        \"country\": \"\",\n"
                                                 "        \"web\": \"\",\n"
                                                 "        \"postcode\": \"\",\n"
                                                 "        \"city\": \"\",\n"
                                                 "        \"phone\": \"\",\n"
                                                 "        \"fax\": \"\",\n"
                                                 "        \"price\": \"\",\n"
                                                 "        \"users\": \"\",\n"
                                                 "        \"licensee\": \"\",\n"
                                                 "        \"productKey\": \"\"\n"
                                                 "    }\n"
                                                 "]\n");
    // Quotes and backslashes escaped; the text itself stays UTF-8.
    QTest::newRow("expiring, json") << ReportKind::Expiring << ReportFormat::Json
                                    << QByteArray("[\n"
                                                  "    {\n"
                                                  "        \"record\": 3,\n"
                                                  "        \"vendor\": \"Zeta\",\n"
                                                  "        \"street\": \"\",\n"
                                                  "        \"email\": \"z@zeta.example\",\n"
                                                  "        \"startDate\": \"\",\n"
                                                  "        \"endDate\": \"10.06.2025\",\n"
                                                  "        \"software\": \"Zeta Sync\",\n"
                                                  "        \"country\": \"\",\n"
                                                  "        \"web\": \"\",\n"
                                                  "        \"postcode\": \"\",\n"
                                                  "        \"city\": \"\",\n"
                                                  "        \"phone\": \"\",\n"
                                                  "        \"fax\": \"\",\n"
                                                  "        \"price\": \"10\",\n"
                                                  "        \"users\": \"\",\n"
                                                  "        \"licensee\": \"Ops\",\n"
                                                  "        \"productKey\": \"K3\"\n"
                                                  "    },\n"
                                                  "    {\n"
                                                  "        \"record\": 7,\n"
                                                  "        \"vendor\": \"Quötéd; Vendor\",\n"
                                                  "        \"street\": \"\",\n"
                                                  "        \"email\": \"q@q.example\",\n"
                                                  "        \"startDate\": \"\",\n"
                                                  "        \"endDate\": \"10.06.2025\",\n"
                                                  "        \"software\": \"C:\\\\Tools\",\n"
                                                  "        \"country\": \"\",\n"
                                                  "        \"web\": \"\",\n"
                                                  "        \"postcode\": \"\",\n"
                                                  "        \"city\": \"\",\n"
                                                  "        \"phone\": \"\",\n"
                                                  "        \"fax\": \"\",\n"
                                                  "        \"price\": \"5\",\n"
                                                  "        \"users\": \"2\",\n"
                                                  "        \"licensee\": \"Ωmega\",\n"
                                                  "        \"productKey\": \"\"\n"
                                                  "    },\n"
                                                  "    {\n"
                                                  "        \"record\": 2,\n"
                                                  "        \"vendor\": \"Büro Soft\",\n"
                                                  "        \"street\": \"Weg 2\",\n"
                                                  "        \"email\": \"info@buero.example\",\n"
                                                  "        \"startDate\": \"\",\n"
                                                  "        \"endDate\": \"10.07.2025\",\n"
                                                  "        \"software\": \"Office \\\"Pro\\\"\",\n"
                                                  "        \"country\": \"DE\",\n"
                                                  "        \"web\": \"\",\n"
                                                  "        \"postcode\": \"\",\n"
                                                  "        \"city\": \"\",\n"
                                                  "        \"phone\": \"\",\n"
                                                  "        \"fax\": \"\",\n"
                                                  "        \"price\": \"99,00\",\n"
                                                  "        \"users\": \"1\",\n"
                                                  "        \"licensee\": \"Schmidt, Anna\",\n"
                                                  "        \"productKey\": \"\"\n"
                                                  "    }\n"
                                                  "]\n");
}

// Every kind and format is built with a warning period of 30 days. Both the bytes and the list of
// dates that could not be read are checked.
void TestLicenceReport::exactBytes() {
    QFETCH(ReportKind, kind);
    QFETCH(ReportFormat, format);
    QFETCH(QByteArray, bytes);
    // The arguments are the raw lines, the kind, the day taken as today, the warning days, the
    // date pattern and the output format.
    const LicenceReport report = buildLicenceReport(Lines, kind, Today, 30, Dates, format);
    QCOMPARE(report.bytes, bytes);
    // The date that does not exist is named, with its record, whenever dates are compared.
    if (kind == ReportKind::All) {
        QVERIFY(report.unreadable.isEmpty());
    } else {
        // There is exactly one entry. This shows that record 6, which has no end-date field at
        // all, is not treated as unreadable; only a present date that does not parse is.
        QCOMPARE(report.unreadable.size(), 1);
        QCOMPARE(report.unreadable.constFirst().record, 5);
        QCOMPARE(report.unreadable.constFirst().text, QStringLiteral("31.02.2025"));
    }
}

// Every kind as JSON: valid, and the same records and values as the CSV of the same kind.
void TestLicenceReport::jsonAgreesWithCsv_data() {
    QTest::addColumn<ReportKind>("kind");
    QTest::newRow("all") << ReportKind::All;
    QTest::newRow("expired") << ReportKind::Expired;
    QTest::newRow("expiring") << ReportKind::Expiring;
}

// The test builds both formats for the same kind and parses them independently. JSON goes through
// QJsonDocument and CSV through parseCsv, so the comparison does not depend on the exact layout of
// either format.
void TestLicenceReport::jsonAgreesWithCsv() {
    QFETCH(ReportKind, kind);
    const QByteArray json = buildLicenceReport(Lines, kind, Today, 30, Dates, ReportFormat::Json).bytes;
    const QByteArray csvBytes = buildLicenceReport(Lines, kind, Today, 30, Dates, ReportFormat::Csv).bytes;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    // On a parse failure, the parser's message becomes the failure text.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    // Every kind yields at least one record here (All 8, Expired 2, Expiring 3). So a correct file
    // ends with the last object's brace, the array's bracket and a newline.
    QVERIFY(json.endsWith("}\n]\n"));
    const QList<QStringList> rows = parseCsv(QString::fromUtf8(csvBytes), CsvComma);
    const QStringList keys = rows.constFirst();
    // The CSV header must equal the field names the library reports, record first. Those names are
    // then used as the JSON keys.
    QCOMPARE(keys, reportFieldNames());
    const QJsonArray array = document.array();
    // The JSON array holds one element per CSV data row, the header row being excluded.
    QCOMPARE(array.size(), rows.size() - 1);
    for (int r = 1; r < rows.size(); ++r) {
        const QJsonObject object = array.at(r - 1).toObject();
        // QJsonObject keys are unique, so an equal count means no JSON object has a key outside
        // the header.
        QCOMPARE(object.keys().size(), keys.size());
        // The record must be a JSON number, not a string. It is compared through QString::number
        // because the CSV holds it as text.
        QVERIFY(object.value(QStringLiteral("record")).isDouble());
        QCOMPARE(QString::number(object.value(QStringLiteral("record")).toInt()), rows.at(r).at(0));
        // The remaining fields are compared as strings. Here value(k) gives an empty string if a
        // parsed CSV row is shorter than the header.
        for (int k = 1; k < keys.size(); ++k)
            QCOMPARE(object.value(keys.at(k)).toString(), rows.at(r).value(k));
    }
}

// The warning period: from today up to today plus the days, both included; 0 lists none.
void TestLicenceReport::expiringDays_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QByteArray>("bytes");
    // Zero is a case of its own: nothing is listed, not even records 3 and 7 that end today. The
    // expected bytes are the header alone.
    QTest::newRow("0 days") << 0 << csv({});
    QTest::newRow("1 day: today only") << 1 << csv({3, 7});
    // 29 days stops one day short of record 2's 10.07.2025, so only the two records ending today
    // remain.
    QTest::newRow("29 days") << 29 << csv({3, 7});
    QTest::newRow("30 days: the last day included") << 30 << csv({3, 7, 2});
    // One more day reaches 11.07.2025, so record 4 joins at the end, as the latest date.
    QTest::newRow("31 days") << 31 << csv({3, 7, 2, 4});
}

void TestLicenceReport::expiringDays() {
    QFETCH(int, days);
    QFETCH(QByteArray, bytes);
    // Only CSV is checked here, since selection and order are the same in every format.
    QCOMPARE(buildLicenceReport(Lines, ReportKind::Expiring, Today, days, Dates, ReportFormat::Csv).bytes, bytes);
}

// No records: the header alone, an empty array.
void TestLicenceReport::noLines() {
    // With no rows, each text column is as wide as its caption plus two spaces, and the last
    // caption has no padding after it.
    QCOMPARE(buildLicenceReport({}, ReportKind::All, Today, 30, Dates, ReportFormat::Text).bytes,
             QByteArray("Record  Software  Expires  Vendor  Price  Users  Licensee\n"));
    QCOMPARE(buildLicenceReport({}, ReportKind::All, Today, 30, Dates, ReportFormat::Csv).bytes, QByteArray(CsvHeader));
    QCOMPARE(buildLicenceReport({}, ReportKind::Expired, Today, 30, Dates, ReportFormat::Json).bytes,
             QByteArray("[]\n"));
}

// A value longer than a spreadsheet cell holds stops the workbook rather than being cut:
// the error names the row and the column. One that fits is written.
void TestLicenceReport::workbookRefusesACellTooLong() {
    // The software field, sixth in the line, is exactly MaxCellCharacters long, so it still fits
    // in one cell.
    const QString fits =
        QStringLiteral("Acme;;a@x.example;;31.12.2030;") + QString(MaxCellCharacters, QLatin1Char('x'));
    const LicenceReport report = buildLicenceReport({fits}, ReportKind::All, Today, 30, Dates, ReportFormat::Xlsx);
    // An xlsx workbook is a zip archive, and zip data begins with the bytes "PK".
    QVERIFY(report.bytes.startsWith("PK"));
    const QString tooLong = fits + QLatin1Char('x');
    try {
        // The overlong line is the second of two. The error must therefore point to row 2 and not
        // to the first line, which fits.
        buildLicenceReport({fits, tooLong}, ReportKind::All, Today, 30, Dates, ReportFormat::Xlsx);
        // Reaching this line means no CellTooLongError was thrown.
        QFAIL("no error");
    } catch (const CellTooLongError& error) {
        QCOMPARE(error.row(), 2);
        QCOMPARE(error.caption(), QStringLiteral("software"));
        // The message must state the limit, either with a thousands separator or without one.
        QVERIFY(error.message().contains(QLatin1String("32,767")) || error.message().contains(QLatin1String("32767")));
    }
}

// Each row gives the software of the first record and the number of terminal cells it takes. The
// second record's software is always "S".
void TestLicenceReport::textColumnsAlignByDisplayWidth_data() {
    QTest::addColumn<QString>("software"); // of the first of two records
    QTest::addColumn<int>("cells");        // the cells it takes in a terminal
    QTest::newRow("ASCII") << QStringLiteral("Office") << 6;
    // Five CJK characters at two cells each make 10 cells.
    QTest::newRow("CJK: two cells each") << QStringLiteral("\u4F1A\u8A08\u30BD\u30D5\u30C8") << 10;
    // Two Hangul syllables (two cells each), a space and "CAD" make 4 + 1 + 3 = 8 cells.
    QTest::newRow("Hangul") << QStringLiteral("\uD55C\uAE00 CAD") << 8;
    QTest::newRow("fullwidth letters") << QStringLiteral("\uFF21\uFF22") << 4;
    // Five code points, but the combining acute accent adds no cell, so the width is 4.
    QTest::newRow("a combining accent takes none") << QStringLiteral("Cafe\u0301") << 4;
    // Two wide characters, each a surrogate pair, then a space and "x" make 2 + 2 + 1 + 1 = 6
    // cells. Counting each code point as one cell would give 4.
    QTest::newRow("outside the BMP") << QStringLiteral("\U00020BB7\U0001F600 x") << 6;
    // The precomposed Ü is one code point and one cell, so the nine characters take nine cells.
    QTest::newRow("umlauts: one each") << QStringLiteral("\u00DCbersicht") << 9;
}

void TestLicenceReport::textColumnsAlignByDisplayWidth() {
    // The column after Software starts in the same cell on every line, as a terminal shows it.
    QFETCH(QString, software);
    QFETCH(int, cells);
    // Both records end today and have only the fields up to software. Each line therefore ends
    // after Expires and Vendor, with no Price, Users or Licensee.
    const QStringList lines{QStringLiteral("V1;;a@b.example;;10.06.2025;") + software + QStringLiteral(";;;;;;;;;;"),
                            QStringLiteral("V2;;a@b.example;;10.06.2025;S;;;;;;;;;;")};
    // Row 0 of the split output is the header, and rows 1 and 2 are the two records.
    const QStringList rows =
        QString::fromUtf8(buildLicenceReport(lines, ReportKind::All, Today, 30, Dates, ReportFormat::Text).bytes)
            .split(QLatin1Char('\n'));
    // The Software column is as wide as its widest value or its caption, plus the two-space gap.
    // For the CJK row, max(10, 8) + 2 = 12, so 2 spaces follow; for "Office", max(6, 8) + 2 = 10,
    // so 4 spaces follow.
    const int column = std::max(cells, 8) + 2; // Software is 8 wide
    // The Record column is "Record" plus two spaces, 8 cells, so the number is followed by seven
    // spaces.
    QCOMPARE(rows.at(1), QStringLiteral("1       ") + software + QString(column - cells, QLatin1Char(' ')) +
                             QStringLiteral("10.06.2025  V1"));
    QCOMPARE(rows.at(2),
             QStringLiteral("2       S") + QString(column - 1, QLatin1Char(' ')) + QStringLiteral("10.06.2025  V2"));
}

void TestLicenceReport::longValueIsCutInTextOnly() {
    // One field of 1 MB: the text table cuts it to 40 cells, so no line grows with it; CSV and
    // JSON keep it whole.
    const QString huge(1 << 20, QLatin1Char('x'));
    // U+4E00 takes two cells, so the string is 30 code units but 60 cells wide.
    const QString wide = QString(30, QChar(0x4E00)); // 60 cells
    const QStringList lines{QStringLiteral("V1;;a@b.example;;10.06.2025;") + huge + QStringLiteral(";;;;;;;;;;"),
                            QStringLiteral("V2;;a@b.example;;10.06.2025;") + wide + QStringLiteral(";;;;;;;;;;")};
    const QByteArray text = buildLicenceReport(lines, ReportKind::All, Today, 30, Dates, ReportFormat::Text).bytes;
    // Without the cut, the 1 MB field would make the output far larger than 400 bytes. On failure,
    // the first 400 bytes are shown.
    QVERIFY2(text.size() < 400, text.left(400).constData());
    const QStringList rows = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // The cell keeps 39 cells of text and adds "…", 40 cells in all. That also becomes the
    // column's width, so only the two-space gap follows.
    QCOMPARE(rows.at(1), QStringLiteral("1       ") + QString(39, QLatin1Char('x')) + QChar(0x2026) +
                             QStringLiteral("  10.06.2025  V1"));
    // 19 wide characters (38 cells) and "…": a wide character that would pass 39 cells goes.
    QCOMPARE(rows.at(2), QStringLiteral("2       ") + QString(19, QChar(0x4E00)) + QChar(0x2026) +
                             QStringLiteral("   10.06.2025  V2"));
    const QByteArray csvBytes = buildLicenceReport(lines, ReportKind::All, Today, 30, Dates, ReportFormat::Csv).bytes;
    // CSV keeps the whole million-character field. Plain "x" needs no quoting, so its UTF-8 bytes
    // appear as they are.
    QVERIFY(csvBytes.contains(huge.toUtf8()));
    const QByteArray json = buildLicenceReport(lines, ReportKind::All, Today, 30, Dates, ReportFormat::Json).bytes;
    // JSON also keeps the value whole, as "x" needs no escaping in a JSON string.
    QVERIFY(json.contains(huge.toUtf8()));
}

// The test runs with a QCoreApplication and no GUI. The slots defined after this line are declared
// in the class, so main can still reach them.
QTEST_GUILESS_MAIN(TestLicenceReport)
// A register's prices are numbers in the workbook read with the register's own decimal mark,
// decided from all its prices, whatever the locale: "10.000" is ten thousand in a register
// that writes "1.234,50", and ten in one that writes "1,234.50".
void TestLicenceReport::workbookReadsPricesInTheRegistersMark_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<double>("priceValue");
    QTest::addColumn<double>("plainValue");
    // Each register is tried under both default locales. The expected numbers differ only by
    // register, never by locale.
    for (const char* locale : {"de_DE", "en_US"}) {
        // "1.234,50" uses a comma as its decimal mark, so "10.000" in the other record is read
        // with the point as a grouping mark: 10000.
        QTest::addRow("comma register, %s", locale) << locale << "1.234,50"
                                                    << "10.000" << 1234.5 << 10000.0;
        // "1,234.50" uses a point as its decimal mark, so "10.000" is ten with three decimal
        // zeros.
        QTest::addRow("point register, %s", locale) << locale << "1,234.50"
                                                    << "10.000" << 1234.5 << 10.0;
    }
}

void TestLicenceReport::workbookReadsPricesInTheRegistersMark() {
    QFETCH(QString, locale);
    QFETCH(QString, price);
    QFETCH(QString, plain);
    QFETCH(double, priceValue);
    QFETCH(double, plainValue);
    // The current default locale is saved and restored right after the build. This happens before
    // any check that could end the test early and leave the locale changed.
    const QLocale old;
    QLocale::setDefault(QLocale(locale));
    // The price is the thirteenth field, at index 12, after the six fields from Acme to Tool and
    // six empty ones.
    const QString line = QStringLiteral("Acme;;a@x.example;;31.12.2030;Tool;;;;;;;%1;;;").arg(price);
    const QString other = QStringLiteral("Beta;;b@x.example;;31.12.2030;Tool;;;;;;;%1;;;").arg(plain);
    const LicenceReport report =
        buildLicenceReport({line, other}, ReportKind::All, Today, 30, Dates, ReportFormat::Xlsx);
    QLocale::setDefault(old);
    // ReadWorkbook reads from a path, so the workbook bytes are first written to a file in a
    // temporary folder.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(report.bytes);
    file.close();
    const QList<QList<test::SheetCell>> rows = test::ReadWorkbook(path);
    // Three rows: the caption row and the two records.
    QCOMPARE(rows.size(), 3);
    // Column 0 holds the record number, so each field sits one column to the right of its field
    // index.
    QCOMPARE(rows[0].value(1 + FieldPrice).value.toString(), QStringLiteral("price"));
    // The cell's type is "n", a number, not a string holding the price's text.
    QCOMPARE(rows[1].value(1 + FieldPrice).type, QStringLiteral("n"));
    QCOMPARE(rows[1].value(1 + FieldPrice).value.toDouble(), priceValue);
    QCOMPARE(rows[2].value(1 + FieldPrice).value.toDouble(), plainValue);
}

#include "tst_licencereport.moc"
