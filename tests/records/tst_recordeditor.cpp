#include "platform/Errors.h"
#include "records/LicenceLine.h"
#include "records/RecordEditor.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

// The sixteen values of a complete record.
QStringList Values(const QString& vendor, const QString& end = QStringLiteral("31.12.2030")) {
    QStringList v(FieldCount);
    v[FieldVendor] = vendor;
    v[FieldEmail] = vendor.toLower() + QStringLiteral("@example.com");
    v[FieldStartDate] = QStringLiteral("01.01.2025");
    v[FieldEndDate] = end;
    return v;
}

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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() { QVERIFY(m_dir.isValid()); m_path = m_dir.filePath(QStringLiteral("license.csv")); }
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
    QCOMPARE(editor.store().Get(0), joinFields(Values(QStringLiteral("A"))));
    QVERIFY(editor.isModified());
}

void TestRecordEditor::failedWritePutsEverythingBack() {
    WriteBytes(m_path, File({"A"}));
    RecordEditor editor(m_path);
    editor.load();
    editor.startNew();
    editor.markModified();
    // Something takes the file's place: the write fails.
    QVERIFY(QFile::remove(m_path));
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
    RecordEditor editor(m_path);
    QVERIFY_THROWS_EXCEPTION(FileError, editor.load());
    editor.resetToEmpty();
    QVERIFY_THROWS_EXCEPTION(FileError, editor.save(Values(QStringLiteral("A")), Today));
    QVERIFY(!QFileInfo(m_path).isFile());
    QCOMPARE(editor.count(), 0);
}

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
    QTest::newRow("third of five") << QStringList{"A", "B", "C", "D", "E"} << 2 << QStringList{"A", "B", "D", "E"}
                                   << false;
    QTest::newRow("the only one") << QStringList{"A"} << 0 << QStringList{} << true;
    QTest::newRow("while a new record is edited") << QStringList{"A", "B"} << 2 << QStringList{"A", "B"} << false;
}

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

QTEST_GUILESS_MAIN(TestRecordEditor)
#include "tst_recordeditor.moc"
