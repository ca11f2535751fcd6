/*
 * Checks the licence record layer against fixed inputs: which date format a file's end dates use
 * under a given locale, how a semicolon line is read into sixteen named values plus the untouched
 * text behind them, that a read record is written back unchanged, and that the field table is
 * consistent. Each *_data slot adds rows whose columns the slot of the same name fetches with
 * QFETCH, so every row runs as its own case. Every detection and parse gets kToday as its
 * reference date, so no result depends on the day the tests run.
 */
#include "core/records/Expiry.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <QSet>
#include <QTest>

using namespace quilo;

// Registers QLocale with the meta-type system; without it QTest::addColumn<QLocale> and
// QFETCH(QLocale, ...) would not compile.
Q_DECLARE_METATYPE(QLocale)

namespace {

// Fixed reference date handed to detectDateFormat, textToDate and LicenceFormat in place of the
// real current date.
const QDate kToday(2026, 12, 12);
// The four locales under which detection runs; as the US-file rows show, the same file can yield a
// different pattern under each.
const QLocale C = QLocale::c();
const QLocale German(QLocale::German, QLocale::Germany);
const QLocale US(QLocale::English, QLocale::UnitedStates);
const QLocale British(QLocale::English, QLocale::UnitedKingdom);

// The sixteen values of a record, each named after its field, with the given end date.
QStringList Values(const QString& end) {
    // Each field holds its own key text, so a value landing in the wrong slot shows up in a
    // comparison. A row can also swap one field by replacing its key, as the quoted-separator row
    // does with "vendor".
    QStringList values;
    for (int field = 0; field < FieldCount; ++field)
        values.append(QString::fromLatin1(licenceField(field).key));
    // Only the end date varies between rows; FieldEndDate indexes the list because the values are
    // added in field order.
    values[FieldEndDate] = end;
    return values;
}

} // namespace

class TestLicenceFormat : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void detectsTheFileFormat_data();
    void detectsTheFileFormat();
    void readsALine_data();
    void readsALine();
    void writesWhatItReads_data();
    void writesWhatItReads();
    void fieldTableIsConsistent();
};

void TestLicenceFormat::detectsTheFileFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("endDates");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("written"); // 1 February 2027 in the format found
    const QStringList germanFile{"31.12.2025", "01.02.2024", "", "15.06.2026"};
    // A German file gives dd.MM.yyyy under C, en_US and de_DE alike; written is 1 February 2027 in
    // that pattern.
    QTest::newRow("German file, C") << C << germanFile << "dd.MM.yyyy"
                                    << "01.02.2027";
    QTest::newRow("German file, en_US") << US << germanFile << "dd.MM.yyyy"
                                        << "01.02.2027";
    QTest::newRow("German file, de_DE") << German << germanFile << "dd.MM.yyyy"
                                        << "01.02.2027";
    // en_US reads 01.02.2024 too (as January 2), but the file does not write its dates with "/".
    QTest::newRow("German file with days up to 12, en_US")
        << US << QStringList{"01.02.2024", "12.11.2025"} << "dd.MM.yyyy"
        << "01.02.2027";
    // A single-digit day and month, a two-digit year and blanks around a date still count for
    // dd.MM.yyyy.
    QTest::newRow("German file typed short, de_DE") << German << QStringList{"1.2.26", " 31.12.2025 "} << "dd.MM.yyyy"
                                                    << "01.02.2027";
    QTest::newRow("ISO file, de_DE") << German << QStringList{"2025-12-31", "2024-02-01"} << "yyyy-MM-dd"
                                     << "2027-02-01";
    QTest::newRow("ISO file, C") << C << QStringList{"2025-12-31", "2024-02-01"} << "yyyy-MM-dd"
                                 << "2027-02-01";
    QTest::newRow("British file, C") << C << QStringList{"31/12/2025", "01/02/2024"} << "dd/MM/yyyy"
                                     << "01/02/2027";
    // The same US file yields M/d/yyyy under en_US but MM/dd/yyyy under de_DE, so the pattern
    // picked depends on the locale as well as on the dates.
    QTest::newRow("US file, en_US") << US << QStringList{"12/31/2025", "2/1/2024"} << "M/d/yyyy"
                                    << "2/1/2027";
    QTest::newRow("US file, de_DE") << German << QStringList{"12/31/2025", "02/01/2024"} << "MM/dd/yyyy"
                                    << "02/01/2027";
    // A US file whose days are all 12 or less reads as en_GB's dd/MM/yyyy too: the locale's
    // format comes first, so its dates are taken day first. Nothing in such a file tells the
    // two apart.
    QTest::newRow("US file with days up to 12, en_GB")
        << British << QStringList{"12/01/2025", "02/03/2024", "06/12/2026"} << "dd/MM/yyyy"
        << "01/02/2027";
    // A file whose slash dates read day first and month first alike: day first is tried first.
    QTest::newRow("slash file with days up to 12, de_DE")
        << German << QStringList{"01/02/2024", "12/11/2025"} << "dd/MM/yyyy"
        << "01/02/2027";
    // Under C too, slash dates that read both ways are taken day first.
    QTest::newRow("slash file with days up to 12, C") << C << QStringList{"03/04/2026", "10/09/2025"} << "dd/MM/yyyy"
                                                      << "01/02/2027";
    // One day over 12 rules dd/MM/yyyy out.
    QTest::newRow("US file with a day over 12, en_GB")
        << British << QStringList{"12/01/2025", "02/03/2024", "06/15/2026"} << "MM/dd/yyyy"
        << "02/01/2027";
    // A date typed with other separators does not keep the rest of the file from being read.
    QTest::newRow("German file with one slash date, C") << C << QStringList{"31.12.2025", "1/2/2026"} << "dd.MM.yyyy"
                                                        << "01.02.2027";
    // Each date here fits a different format; the result is M/d/yyyy, so 1 February 2027 is
    // written 2/1/2027.
    QTest::newRow("mixed file, en_US") << US << QStringList{"31.12.2025", "2024-02-01", "06/15/2026"} << "M/d/yyyy"
                                       << "2/1/2027";
    // Under C, one end date that nothing reads gives yyyy-MM-dd although the other date is German.
    // Compare the row above, where a date in another format still left dd.MM.yyyy.
    QTest::newRow("a date nothing reads, C") << C << QStringList{"31.12.2025", "soon"} << "yyyy-MM-dd"
                                             << "2027-02-01";
    // With no end dates, or only blank ones, nothing can be counted and the pattern follows the
    // locale alone: dd.MM.yyyy for de_DE, M/d/yyyy for en_US.
    QTest::newRow("no dates, de_DE") << German << QStringList{} << "dd.MM.yyyy"
                                     << "01.02.2027";
    QTest::newRow("blank dates only, en_US") << US << QStringList{"", "  "} << "M/d/yyyy"
                                             << "2/1/2027";
}

void TestLicenceFormat::detectsTheFileFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, endDates);
    QFETCH(QString, pattern);
    QFETCH(QString, written);
    const DateFormat format = detectDateFormat(endDates, kToday, locale);
    QCOMPARE(format.pattern(), pattern);
    // The found format must also write and parse: 1 February 2027 written in it must equal the
    // expected text and read back as the same date.
    QCOMPARE(dateToText(QDate(2027, 2, 1), format), written);
    QCOMPARE(textToDate(written, kToday, format), QDate(2027, 2, 1));
}

void TestLicenceFormat::readsALine_data() {
    // after holds the raw text behind the sixteenth field, leading separator included. endDate is
    // invalid when there is no end-date field or its text does not parse.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QDate>("endDate");
    const QString plain = Values("31.12.2027").join(';');
    QTest::newRow("sixteen fields") << plain << Values("31.12.2027") << QString() << QDate(2027, 12, 31);
    QTest::newRow("a short end date in the file's format")
        << Values("1.2.27").join(';') << Values("1.2.27") << QString() << QDate(2027, 2, 1);
    // Text behind the sixteenth field is neither split nor unquoted: the quotes and blanks around
    // x stay in after.
    QTest::newRow("fields behind the sixteenth are kept as they stand")
        << plain + ";extra; \"x\" ;" << Values("31.12.2027") << QString(";extra; \"x\" ;") << QDate(2027, 12, 31);
    // Drops the last field, the product key, and puts a quoted key with trailing text in its
    // place. The value is key without quotes, and the characters behind the closing quote go to
    // after rather than into a seventeenth value.
    QTest::newRow("characters behind a closing quote") << plain.left(plain.lastIndexOf(';') + 1) + "\"key\"tail" << [] {
        QStringList values = Values("31.12.2027");
        values[FieldProductKey] = "key";
        return values;
    }() << QString("tail") << QDate(2027, 12, 31);
    // Quotes around the end date are stripped before it is parsed, and a quoted separator inside
    // the vendor value does not split it.
    QTest::newRow("a quoted separator") << Values("\"31.12.2027\"").join(';').replace("vendor", "\"a;b\"") << [] {
        QStringList values = Values("31.12.2027");
        values[FieldVendor] = "a;b";
        return values;
    }() << QString() << QDate(2027, 12, 31);
    // An end date that does not parse keeps its text as a value and yields an invalid QDate.
    QTest::newRow("an end date that is no date") << Values("soon").join(';') << Values("soon") << QString() << QDate();
    // Three values stop before the end-date field, so hasField(FieldEndDate) is false.
    QTest::newRow("a line too short for an end date")
        << "vendor;street;email" << QStringList{"vendor", "street", "email"} << QString() << QDate();
    QTest::newRow("an empty line") << QString() << QStringList() << QString() << QDate();
}

void TestLicenceFormat::readsALine() {
    QFETCH(QString, line);
    QFETCH(QStringList, values);
    QFETCH(QString, after);
    QFETCH(QDate, endDate);
    // Every row is read with dd.MM.yyyy, so "1.2.27" must parse in that pattern.
    const LicenceFormat format(DateFormat::ofPattern("dd.MM.yyyy"), kToday);
    const Licence licence = format.read(line);
    QCOMPARE(licence.values(), values);
    QCOMPARE(licence.after(), after);
    QCOMPARE(licence.endDate(), endDate);
    QCOMPARE(licence.hasField(FieldEndDate), values.size() > FieldEndDate);
    // allValues always has FieldCount entries, even for the three-field line and the empty line.
    QCOMPARE(licence.allValues().size(), FieldCount);
    // The fields alone, without the date.
    const Licence fields = LicenceFormat::readFields(line);
    QCOMPARE(fields.values(), values);
    QCOMPARE(fields.after(), after);
    // readFields takes no date format, so its end date is never valid, while its values and after
    // match those of read.
    QVERIFY(!fields.endDate().isValid());
}

void TestLicenceFormat::writesWhatItReads_data() {
    QTest::addColumn<QString>("line");
    const QString plain = Values("31.12.2027").join(';');
    QTest::newRow("plain") << plain;
    QTest::newRow("with fields behind the sixteenth") << plain + ";x;;y";
    // A quoted separator and a value made of doubled quotes must be written back with the same
    // quoting.
    QTest::newRow("quoted values") << QString(plain).replace("street", "\"a;b\"").replace("city", "\"\"\"q\"\"\"");
}

void TestLicenceFormat::writesWhatItReads() {
    QFETCH(QString, line);
    const LicenceFormat format(DateFormat::ofPattern("dd.MM.yyyy"), kToday);
    // Reading and then writing must give the line back character for character, including the text
    // behind the sixteenth field.
    QCOMPARE(LicenceFormat::write(format.read(line)), line);
    // A record made of values is stored as joinFields stores them.
    const Licence made(Values(" 01.02.2027 \n"));
    QCOMPARE(LicenceFormat::write(made), joinFields(Values(" 01.02.2027 \n")));
    // withEndDate still finds 1 February 2027 in " 01.02.2027 \n", despite the blanks and the line
    // break.
    QCOMPARE(format.withEndDate(made).endDate(), QDate(2027, 2, 1));
}

void TestLicenceFormat::fieldTableIsConsistent() {
    QSet<QString> keys, labels, edits, columns;
    for (int field = 0; field < FieldCount; ++field) {
        const LicenceFieldInfo& info = licenceField(field);
        // Entries must sit in enum order, so that licenceField(n) describes field n.
        QCOMPARE(int(info.field), field);
        keys.insert(info.key);
        labels.insert(info.label);
        edits.insert(info.editName);
        columns.insert(info.sqlColumn);
        // Each edit name ends in "Edit", and each label carries an '&' mnemonic marker.
        QVERIFY(QString(info.editName).endsWith("Edit"));
        QVERIFY(QString(info.label).contains('&'));
    }
    // No two fields share a name anywhere.
    QCOMPARE(keys.size(), FieldCount);
    QCOMPARE(labels.size(), FieldCount);
    QCOMPARE(edits.size(), FieldCount);
    QCOMPARE(columns.size(), FieldCount);
    // isLicenceField rejects -1 and FieldCount, the values just outside the table.
    QVERIFY(!isLicenceField(-1));
    QVERIFY(!isLicenceField(FieldCount));
}

// Runs the tests under QCoreApplication with no GUI; the moc include supplies the meta-object code
// for the Q_OBJECT class declared in this source.
QTEST_GUILESS_MAIN(TestLicenceFormat)
#include "tst_licenceformat.moc"
