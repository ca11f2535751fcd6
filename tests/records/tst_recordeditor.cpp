/*
 * Exercises RecordEditor against a real semicolon-separated file in a temporary directory. Each
 * test writes bytes with WriteBytes, builds an editor on the path, calls load, places it with
 * moveTo or startNew, then drives save, deleteCurrent, target or appendLines and reads the file
 * back. The helpers in the anonymous namespace build complete sixteen-field records and
 * CRLF-terminated files, so expected contents are compared byte for byte. init names the file
 * inside the directory and cleanup removes it, so no test sees a file left by another. The default
 * locale is German unless a test swaps it for its own span with DefaultLocale.
 */
#include "core/platform/Errors.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "support/RecordBuilder.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quilo;
using namespace quilo::test;

namespace {

// Fixed reference day passed to save and load, so date checks give the same result whatever the
// clock says.
const QDate Today(2025, 3, 10);

// The sixteen values of a complete record.
QStringList Values(const QString& vendor, const QString& end = QStringLiteral("31.12.2030")) {
    // Only vendor, e-mail, start and end are set here; the rest is whatever RecordBuilder
    // supplies. The e-mail is the lowercased vendor plus a fixed domain, so each vendor gives a
    // distinct line.
    return RecordBuilder()
        .vendor(vendor)
        .email(vendor.toLower() + QStringLiteral("@example.com"))
        .start(QStringLiteral("01.01.2025"))
        .end(end)
        .values();
}

// Sets the default locale for the life of the object, then puts the one before back.
class DefaultLocale {
public:
    // m_before is default-constructed before this body runs, so it captures the default locale in
    // effect before setDefault replaces it.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(m_before); }

private:
    QLocale m_before;
};

// Each vendor becomes one joined record followed by CRLF. An empty list gives an empty array,
// which the deleting rows use for a file left with no records.
QByteArray File(const QStringList& vendors) {
    QByteArray bytes;
    for (const QString& vendor : vendors)
        bytes += joinFields(Values(vendor)).toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestRecordEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Set once for the whole run. Tests that need another locale use DefaultLocale, which puts
    // German back when they end.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() {
        // Stops the test if the temporary directory could not be created, rather than writing a
        // file somewhere else.
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("license.csv"));
    }
    void cleanup() { QFile::remove(m_path); }

    void newRecordIsAppendedAndStoredOnce();
    void savingKeepsFieldsAfterTheSixteenth();
    void refusals_data();
    void refusals();
    void failedWritePutsEverythingBack();
    void fileNotReadIsNeverWritten();
    void targets_data();
    void targets();
    void deleting_data();
    void deleting();
    void keepsTheFileDateFormat_data();
    void keepsTheFileDateFormat();
    void deletingKeepsTheDateFormat();
    void appendingLines();

private:
    QTemporaryDir m_dir;
    QString m_path;
};

void TestRecordEditor::newRecordIsAppendedAndStoredOnce() {
    WriteBytes(m_path, File({"A", "B"}));
    RecordEditor editor(m_path);
    editor.load();
    editor.startNew();
    QCOMPARE(editor.index(), 2);
    QVERIFY(editor.isNew() && editor.hasUnsavedChanges());
    editor.markModified();
    QCOMPARE(editor.save(Values(QStringLiteral("C")), Today), RecordEditor::Refusal::None);
    QCOMPARE(editor.index(), 2);
    QVERIFY(!editor.isNew() && !editor.isModified());
    // A second save replaces the same line instead of appending it again.
    QCOMPARE(editor.save(Values(QStringLiteral("C2")), Today), RecordEditor::Refusal::None);
    QCOMPARE(ReadBytes(m_path), File({"A", "B", "C2"}));
}

// Fields after the sixteenth must come back byte-identical after a save. These include a quoted
// field holding a semicolon and a trailing empty field.
void TestRecordEditor::savingKeepsFieldsAfterTheSixteenth() {
    const QByteArray tail(";extra;\"quoted;field\";");
    WriteBytes(m_path, joinFields(Values(QStringLiteral("A"))).toUtf8() + tail + "\r\n");
    RecordEditor editor(m_path);
    editor.load();
    editor.moveTo(0);
    QStringList v = Values(QStringLiteral("A"));
    v[FieldProductKey] = QStringLiteral("KEY");
    QCOMPARE(editor.save(v, Today), RecordEditor::Refusal::None);
    QCOMPARE(ReadBytes(m_path), joinFields(v).toUtf8() + tail + "\r\n");
}

// Each row spoils one field of an otherwise valid record and names what save must return. A vendor
// of a single space counts as incomplete, so blanks do not count as content. A blank start date
// passes but a blank end date does not. A short date with surrounding blanks is accepted under the
// German default.
void TestRecordEditor::refusals_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("refusal");
    using R = RecordEditor::Refusal;
    QTest::newRow("vendor blank") << int(FieldVendor) << " " << int(R::Incomplete);
    QTest::newRow("e-mail blank") << int(FieldEmail) << "" << int(R::Incomplete);
    QTest::newRow("end date no date") << int(FieldEndDate) << "soon" << int(R::InvalidEndDate);
    QTest::newRow("end date impossible") << int(FieldEndDate) << "30.02.2026" << int(R::InvalidEndDate);
    QTest::newRow("end date blank") << int(FieldEndDate) << "" << int(R::InvalidEndDate);
    QTest::newRow("start date no date") << int(FieldStartDate) << "1st of May" << int(R::InvalidStartDate);
    QTest::newRow("start date blank is fine") << int(FieldStartDate) << "" << int(R::None);
    QTest::newRow("short dates are fine") << int(FieldEndDate) << " 1.2.27 " << int(R::None);
}

void TestRecordEditor::refusals() {
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(int, refusal);
    const QByteArray file = File({"A"});
    WriteBytes(m_path, file);
    RecordEditor editor(m_path);
    editor.load();
    editor.moveTo(0);
    editor.markModified();
    QStringList v = Values(QStringLiteral("Changed"));
    v[field] = value;
    QCOMPARE(int(editor.save(v, Today)), refusal);
    if (refusal == int(RecordEditor::Refusal::None))
        return;
    QCOMPARE(ReadBytes(m_path), file);
    QCOMPARE(editor.store().get(0), joinFields(Values(QStringLiteral("A"))));
    QVERIFY(editor.isModified());
}

// A directory in the file's place makes save throw FileError. Afterwards the pending new record
// must not be counted and must still be new and modified at index 1, so a retry after the
// directory is gone appends it exactly once.
void TestRecordEditor::failedWritePutsEverythingBack() {
    WriteBytes(m_path, File({"A"}));
    RecordEditor editor(m_path);
    editor.load();
    editor.startNew();
    editor.markModified();
    // Something takes the file's place: the write fails.
    QVERIFY(QFile::remove(m_path));
    // mkpath creates a directory at the very path the editor writes to.
    QVERIFY(QDir().mkpath(m_path));
    QVERIFY_THROWS_EXCEPTION(FileError, editor.save(Values(QStringLiteral("B")), Today));
    QCOMPARE(editor.count(), 1);
    QVERIFY(editor.isNew() && editor.isModified());
    QCOMPARE(editor.index(), 1);
    QVERIFY(QDir(m_path).removeRecursively());
    QCOMPARE(editor.save(Values(QStringLiteral("B")), Today), RecordEditor::Refusal::None);
    QCOMPARE(ReadBytes(m_path), File({"A", "B"}));
}

void TestRecordEditor::fileNotReadIsNeverWritten() {
    // A named pipe in the file's place cannot be read; it must not be replaced either.
    QVERIFY(::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0);
    // Both the load and the later save throw. The path must still not be a regular file, and the
    // editor must hold no records even after resetToEmpty.
    RecordEditor editor(m_path);
    QVERIFY_THROWS_EXCEPTION(FileError, editor.load());
    editor.resetToEmpty();
    QVERIFY_THROWS_EXCEPTION(FileError, editor.save(Values(QStringLiteral("A")), Today));
    QVERIFY(!QFileInfo(m_path).isFile());
    QCOMPARE(editor.count(), 0);
}

// The index equal to the record count stands for a new record. The expected target index is -1
// whenever the kind is not Record.
void TestRecordEditor::targets_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("target");
    using S = RecordEditor::Step;
    using T = RecordEditor::Target;
    QTest::newRow("no records") << 0 << 0 << int(S::Next) << int(T::Nowhere) << -1;
    QTest::newRow("first") << 3 << 2 << int(S::First) << int(T::Record) << 0;
    QTest::newRow("last") << 3 << 0 << int(S::Last) << int(T::Record) << 2;
    QTest::newRow("previous") << 3 << 2 << int(S::Previous) << int(T::Record) << 1;
    QTest::newRow("previous on the first") << 3 << 0 << int(S::Previous) << int(T::AtFirst) << -1;
    QTest::newRow("next") << 3 << 1 << int(S::Next) << int(T::Record) << 2;
    QTest::newRow("next on the last") << 3 << 2 << int(S::Next) << int(T::AtLast) << -1;
    // From a new record at index 3, Previous lands on the last stored record, 2. Next reports
    // AtLast, as it does from record 2.
    QTest::newRow("previous from a new record") << 3 << 3 << int(S::Previous) << int(T::Record) << 2;
    QTest::newRow("next from a new record") << 3 << 3 << int(S::Next) << int(T::AtLast) << -1;
}

void TestRecordEditor::targets() {
    QFETCH(int, records);
    QFETCH(int, index);
    QFETCH(int, step);
    QFETCH(int, kind);
    QFETCH(int, target);
    QStringList vendors;
    for (int i = 0; i < records; ++i)
        vendors.append(QStringLiteral("V%1").arg(i));
    WriteBytes(m_path, File(vendors));
    RecordEditor editor(m_path);
    editor.load();
    // Same convention as the data rows: an index equal to the record count means editing a new
    // record.
    if (index == records)
        editor.startNew();
    else
        editor.moveTo(index);
    const RecordEditor::Target t = editor.target(RecordEditor::Step(step));
    QCOMPARE(int(t.kind), kind);
    QCOMPARE(t.index, target);
}

void TestRecordEditor::deleting_data() {
    QTest::addColumn<QStringList>("vendors");
    QTest::addColumn<int>("index"); // the count: a new record
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<bool>("newAfter");
    // Deleting index 2 of five removes only C and leaves the editor on an existing record.
    QTest::newRow("third of five") << QStringList{"A", "B", "C", "D", "E"} << 2 << QStringList{"A", "B", "D", "E"}
                                   << false;
    QTest::newRow("the only one") << QStringList{"A"} << 0 << QStringList{} << true;
    // With a new record being edited, deleting discards only that unsaved record; the file keeps A
    // and B.
    QTest::newRow("while a new record is edited") << QStringList{"A", "B"} << 2 << QStringList{"A", "B"} << false;
}

// After every deletion the editor is at index 0 and unmodified. It is new only when no stored
// record is left.
void TestRecordEditor::deleting() {
    QFETCH(QStringList, vendors);
    QFETCH(int, index);
    QFETCH(QStringList, left);
    QFETCH(bool, newAfter);
    WriteBytes(m_path, File(vendors));
    RecordEditor editor(m_path);
    editor.load();
    if (index == vendors.size())
        editor.startNew();
    else
        editor.moveTo(index);
    QVERIFY(editor.deleteCurrent());
    QCOMPARE(ReadBytes(m_path), File(left));
    QCOMPARE(editor.count(), int(left.size()));
    QCOMPARE(editor.index(), 0);
    QCOMPARE(editor.isNew(), newAfter);
    QVERIFY(!editor.isModified());
}

// Registers QLocale as a metatype so it can be a QTest data column.
Q_DECLARE_METATYPE(QLocale)

void TestRecordEditor::keepsTheFileDateFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("endDates"); // one record each; none: an empty file
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("typed");   // 1 February 2027 as the user types it
    QTest::addColumn<QString>("written"); // and as the file holds it
    QTest::addColumn<QString>("refused"); // a date the locale reads and the file's format does not
    const QLocale c = QLocale::c(), german(QLocale::German, QLocale::Germany),
                  us(QLocale::English, QLocale::UnitedStates), british(QLocale::English, QLocale::UnitedKingdom);
    const QStringList germanFile{"31.12.2025", "01.02.2024", "15.06.2026"};
    // The same German-format file is detected as dd.MM.yyyy under C, en_US and de_DE. The refused
    // value in each row is one the locale reads but that format does not.
    QTest::newRow("German file, C") << c << germanFile << "dd.MM.yyyy"
                                    << "1.2.27"
                                    << "01.02.2027"
                                    << "2027-02-01";
    QTest::newRow("German file, en_US") << us << germanFile << "dd.MM.yyyy"
                                        << "1.2.27"
                                        << "01.02.2027"
                                        << "2/13/2027";
    QTest::newRow("German file, de_DE") << german << germanFile << "dd.MM.yyyy"
                                        << "1.2.27"
                                        << "01.02.2027"
                                        << "";
    QTest::newRow("ISO file, de_DE") << german << QStringList{"2025-12-31", "2024-02-01"} << "yyyy-MM-dd"
                                     << "2027-2-1"
                                     << "2027-02-01"
                                     << "31.12.2027";
    // Days of 12 or less read under en_GB's dd/MM/yyyy as well: the locale's format wins.
    QTest::newRow("US file with days up to 12, en_GB")
        << british << QStringList{"12/01/2025", "02/03/2024"} << "dd/MM/yyyy"
        << "1/2/27"
        << "01/02/2027"
        << "";
    // One day above 12 can only be month first, so that order wins over en_GB's day-first format.
    QTest::newRow("US file with a day over 12, en_GB")
        << british << QStringList{"12/01/2025", "02/03/2024", "06/15/2026"} << "MM/dd/yyyy"
        << "2/1/27"
        << "02/01/2027"
        << "13/02/2027";
    // A file mixing three formats falls back to the locale's own short pattern, here M/d/yyyy.
    QTest::newRow("mixed file, en_US") << us << QStringList{"31.12.2025", "2024-02-01", "06/15/2026"} << "M/d/yyyy"
                                       << "02/01/27"
                                       << "2/1/2027"
                                       << "";
    // An empty file under C gets the ISO pattern. The typed two-digit year is still written with
    // four digits.
    QTest::newRow("empty file, C") << c << QStringList{} << "yyyy-MM-dd"
                                   << "27-2-1"
                                   << "2027-02-01"
                                   << "";
}

void TestRecordEditor::keepsTheFileDateFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, endDates);
    QFETCH(QString, pattern);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QString, refused);
    const DefaultLocale defaultLocale(locale);
    // The untouched lines keep what they hold, a blank-padded date and a short line included.
    QStringList lines;
    for (int i = 0; i < endDates.size(); ++i) {
        QStringList v = Values(QStringLiteral("V%1").arg(i), QLatin1Char(' ') + endDates.at(i));
        v[FieldStartDate] = endDates.at(i);
        lines.append(v.join(QLatin1Char(';')));
    }
    if (!lines.isEmpty())
        lines.append(QStringLiteral("Short;line"));
    const QByteArray file = lines.isEmpty() ? QByteArray() : (lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8();
    WriteBytes(m_path, file);
    RecordEditor editor(m_path);
    // load takes the reference day, and the detected pattern must match before any save.
    editor.load(Today);
    QCOMPARE(editor.dateFormat().pattern(), pattern);

    QStringList values = Values(QStringLiteral("Edited"), typed);
    // A leading blank on the typed start date checks that typed dates are trimmed before
    // conversion into the file's format.
    values[FieldStartDate] = QLatin1Char(' ') + typed;
    QStringList stored = Values(QStringLiteral("Edited"), written);
    stored[FieldStartDate] = written;
    // Record 0 is edited only when the file has records. In every row a new record is then
    // appended, so each row checks both replacing and appending.
    if (!lines.isEmpty()) {
        editor.moveTo(0);
        QCOMPARE(editor.save(values, Today), RecordEditor::Refusal::None);
        lines[0] = joinFields(stored);
    }
    editor.startNew();
    values[FieldVendor] = stored[FieldVendor] = QStringLiteral("New");
    QCOMPARE(editor.save(values, Today), RecordEditor::Refusal::None);
    lines.append(joinFields(stored));
    QCOMPARE(ReadBytes(m_path), (lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
    // The refused date must be readable by tryTextToDate under the current locale. Save must still
    // reject it as an invalid end date because it does not match the file's format.
    if (!refused.isEmpty()) {
        QVERIFY(tryTextToDate(refused, Today).isValid());
        values[FieldEndDate] = refused;
        QCOMPARE(editor.save(values, Today), RecordEditor::Refusal::InvalidEndDate);
    }
}

// The record with day 15 is the only proof of month-first order. Deleting it must not switch the
// pattern back to en_GB's day-first order.
void TestRecordEditor::deletingKeepsTheDateFormat() {
    const DefaultLocale british(QLocale(QLocale::English, QLocale::UnitedKingdom));
    WriteBytes(m_path, joinFields(Values(QStringLiteral("A"), QStringLiteral("06/15/2026"))).toUtf8() + "\r\n" +
                           joinFields(Values(QStringLiteral("B"), QStringLiteral("02/03/2026"))).toUtf8() + "\r\n");
    RecordEditor editor(m_path);
    editor.load(Today);
    QCOMPARE(editor.dateFormat().pattern(), QStringLiteral("MM/dd/yyyy"));
    // The record that showed the file's form goes; the rest of the file is still read
    // month first while the program runs.
    editor.moveTo(0);
    QVERIFY(editor.deleteCurrent());
    QCOMPARE(editor.dateFormat().pattern(), QStringLiteral("MM/dd/yyyy"));
}

// appendLines adds lines at the end of the file and raises the count. It leaves the current index
// and the modified flag as they were.
void TestRecordEditor::appendingLines() {
    WriteBytes(m_path, File({"A", "B"}));
    RecordEditor editor(m_path);
    editor.load();
    editor.moveTo(1);
    editor.markModified();
    editor.appendLines({joinFields(Values(QStringLiteral("C"))), joinFields(Values(QStringLiteral("D")))});
    QCOMPARE(ReadBytes(m_path), File({"A", "B", "C", "D"}));
    QCOMPARE(editor.count(), 4);
    QCOMPARE(editor.index(), 1);
    QVERIFY(editor.isModified() && !editor.isNew());
    // A new record being edited moves behind the appended lines, where its save appends it.
    editor.startNew();
    editor.appendLines({joinFields(Values(QStringLiteral("E")))});
    // The new record moves from index 4 to 5, past the appended line, so its later save appends F
    // after E.
    QCOMPARE(editor.index(), 5);
    QVERIFY(editor.isNew());
    QCOMPARE(editor.save(Values(QStringLiteral("F")), Today), RecordEditor::Refusal::None);
    QCOMPARE(ReadBytes(m_path), File({"A", "B", "C", "D", "E", "F"}));
    // No lines: the file is not written.
    WriteBytes(m_path, "changed elsewhere");
    editor.appendLines({});
    QCOMPARE(ReadBytes(m_path), QByteArray("changed elsewhere"));
}

QTEST_GUILESS_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
