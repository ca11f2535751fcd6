// The history of changes: the rows of the history file, the field changes of a version, the
// versions of one record, deleted records, pruning, and what the licence file's store records.

#include "core/files/TextFile.h"
#include "core/records/ChangeHistory.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/records/RecordStore.h"
#include "support/RecordBuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quilo;
using quilo::test::RecordBuilder;

namespace {

// Builds one licence-file line from a filled record with the given vendor, key and price; the
// street is fixed, so two lines differ only where the caller asks.
QString line(const QString& vendor, const QString& key, const QString& price = QStringLiteral("10")) {
    return RecordBuilder::filled()
        .vendor(vendor)
        .street(QStringLiteral("Street 1"))
        .price(price)
        .productKey(key)
        .rawLine();
}

// Makes a history entry by user "ann" at the given time. A null before or after string becomes an
// empty value list, which is how additions and deletions are held. The default time carries an
// offset of one hour.
HistoryEntry entry(ChangeKind kind, const QString& before, const QString& after, qint64 record = 1,
                   const QString& when = QStringLiteral("2026-01-01T10:00:00+01:00")) {
    return {QDateTime::fromString(when, Qt::ISODate),
            QStringLiteral("ann"),
            kind,
            record,
            before.isNull() ? QStringList() : versionValues(before),
            after.isNull() ? QStringList() : versionValues(after)};
}

// Overwrites the file with raw bytes, so a test can plant a partial or old history file directly.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestChangeHistory : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldChangesNameEveryChangedField();
    void rowsReadBackAsWritten_data();
    void rowsReadBackAsWritten();
    void versionsFollowTheRecordsValues();
    void deletedRecordsAreThoseNotBack();
    void unfinishedLastRowIsCutBeforeTheNextAppend();
    void pruningDropsOldRowsOnly();
    void storeRecordsEveryChange();
    void editorNotesOnlyTheSaveItMakes();
    void storeWithHistoryOffRecordsNothing();
    void historyFileIsTheUsersOnly();
};

void TestChangeHistory::fieldChangesNameEveryChangedField() {
    const QStringList before = versionValues(line(QStringLiteral("Acme"), QStringLiteral("K-1")));
    const QStringList after = versionValues(line(QStringLiteral("Acme"), QStringLiteral("K-2"), QStringLiteral("12")) +
                                            QStringLiteral(";extra"));
    // Each change gives the field index and the old and new text. Price is field 12 and product
    // key field 15, and text after the last field is reported under FollowingText, here going from
    // nothing to ";extra".
    const QList<FieldChange> changes = fieldChanges(before, after);
    const QList<FieldChange> expected{{12, QStringLiteral("10"), QStringLiteral("12")},
                                      {15, QStringLiteral("K-1"), QStringLiteral("K-2")},
                                      {FollowingText, QString(), QStringLiteral(";extra")}};
    QCOMPARE(changes, expected);
    // A record that was added: every field it has is a change from nothing.
    QCOMPARE(fieldChanges({}, before).size(), 11); // its eleven fields that are not blank
    // Identical value lists give no change at all.
    QVERIFY(fieldChanges(before, before).isEmpty());
}

void TestChangeHistory::rowsReadBackAsWritten_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("kind");
    QTest::newRow("change") << line("A", "K1") << line("A", "K2") << int(ChangeKind::Changed);
    // Values that hold the separator and quote characters must come back unchanged after a round
    // trip through the history file.
    QTest::newRow("separator and quotes")
        << line("\"A;B\"", "K\"\"1") << line("A", "say \"\"hi\"\"") << int(ChangeKind::Renewed);
    QTest::newRow("deletion") << line("A", "K1") << QString() << int(ChangeKind::Deleted);
    // Non-ASCII text checks that the history file's encoding reads back as written.
    QTest::newRow("addition") << QString() << line("Ä ü €", "K1") << int(ChangeKind::Imported);
    // Text after the last field is kept as well.
    QTest::newRow("text behind the fields") << line("A", "K1") + ";x;y" << line("A", "K1") << int(ChangeKind::Restored);
}

void TestChangeHistory::rowsReadBackAsWritten() {
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, kind);
    QTemporaryDir dir;
    // For license.csv the history file is license-history.csv in the same folder.
    const QString path = historyFilePath(dir.filePath(QStringLiteral("license.csv")));
    QCOMPARE(path, dir.filePath(QStringLiteral("license-history.csv")));
    const HistoryEntry written = entry(ChangeKind(kind), before, after, 7);
    // Appended twice: the header must be written only once, and the second append must carry on
    // the file that is already there.
    appendToHistoryFile(path, {written});
    appendToHistoryFile(path, {written});
    const QList<HistoryEntry> read = readHistoryFile(path);
    QCOMPARE(read.size(), 2);
    for (const HistoryEntry& e : read) {
        QCOMPARE(e.when, written.when);
        // The time read back keeps the written offset of one hour.
        QCOMPARE(e.when.offsetFromUtc(), 3600);
        QCOMPARE(e.who, written.who);
        QCOMPARE(int(e.kind), kind);
        QCOMPARE(e.record, 7);
        QCOMPARE(e.before, written.before);
        QCOMPARE(e.after, written.after);
    }
    // A spreadsheet file: the header once, then one line per change.
    const QByteArray bytes = readWholeFile(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBFwhen;who;what;record;old_vendor;"));
    // One line break after the header and one after each of the two rows, so three in all.
    QCOMPARE(bytes.count("\r\n"), 3);
    // The kind is stored as its word from changeKindWord, directly in front of the record number
    // 7.
    QVERIFY(bytes.contains(";" + changeKindWord(ChangeKind(kind)).toUtf8() + ";7;"));
}

void TestChangeHistory::versionsFollowTheRecordsValues() {
    const QString v1 = line("A", "K1"), v2 = line("A", "K2"), v3 = line("A", "K3");
    const QString other1 = line("B", "X1"), other2 = line("B", "X2");
    const QList<HistoryEntry> history{
        entry(ChangeKind::Added, QString(), v1, 1), entry(ChangeKind::Added, QString(), other1, 2),
        entry(ChangeKind::Changed, v1, v2, 1),      entry(ChangeKind::Changed, other1, other2, 2),
        entry(ChangeKind::Renewed, v2, v3, 2), // the first record moved up when one before it went
    };
    // Walks back from the current values. The entry whose after matches v3 is the renewal; its
    // before, v2, leads to the change from v1; and v1 leads to the addition. That gives three
    // versions, newest first, even though the renewal carries record id 2.
    const QList<HistoryEntry> versions = versionsByValues(history, versionValues(v3));
    QCOMPARE(versions.size(), 3);
    QCOMPARE(versions.at(0).kind, ChangeKind::Renewed);
    QCOMPARE(versions.at(0).before, versionValues(v2));
    QCOMPARE(versions.at(1).before, versionValues(v1));
    QCOMPARE(versions.at(2).kind, ChangeKind::Added);
    // A record the history does not know has no versions; one known by its id has its own.
    QVERIFY(versionsByValues(history, versionValues(line("C", "Z"))).isEmpty());
    // By id, record 2 collects its addition, its change and the renewal logged under id 2, again
    // newest first.
    QCOMPARE(versionsById(history, 2).size(), 3);
    QCOMPARE(versionsById(history, 2).first().kind, ChangeKind::Renewed);
}

void TestChangeHistory::deletedRecordsAreThoseNotBack() {
    const QString gone = line("Gone", "K"), back = line("Back", "K");
    const QList<HistoryEntry> history{entry(ChangeKind::Deleted, gone, QString(), 1),
                                      entry(ChangeKind::Deleted, back, QString(), 1),
                                      entry(ChangeKind::Changed, line("C", "1"), line("C", "2"), 1)};
    // A deletion counts only while its values are missing from the current lines. Back was deleted
    // but is present again, and the change entry is no deletion, so only Gone is left.
    const QList<HistoryEntry> deleted = deletedRecords(history, {back, line("C", "2")});
    QCOMPARE(deleted.size(), 1);
    QCOMPARE(deleted.first().before, versionValues(gone));
}

void TestChangeHistory::unfinishedLastRowIsCutBeforeTheNextAppend() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license-history.csv"));
    const HistoryEntry first = entry(ChangeKind::Changed, line("A", "K1"), line("A", "K2"));
    const HistoryEntry second = entry(ChangeKind::Changed, line("A", "K2"), line("A", "K3"));
    const QByteArray whole = historyFileHeader() + historyRow(first);
    // What a killed append leaves: part of a row, no line break behind it.
    writeFile(path, whole + historyRow(second).left(30));
    // The partial row has no line break behind it and is not read as an entry, so only the first
    // row counts.
    QCOMPARE(readHistoryFile(path).size(), 1);
    appendToHistoryFile(path, {second});
    // The append cuts the partial row away first, so the file ends up exactly as if the killed
    // append had never started.
    QCOMPARE(readWholeFile(path), whole + historyRow(second));
    // Even the header may be unfinished: the file is begun anew.
    writeFile(path, historyFileHeader().left(12));
    appendToHistoryFile(path, {first});
    // The result is the header and the first row, with none of the twelve partial header bytes
    // left.
    QCOMPARE(readWholeFile(path), whole);
}

void TestChangeHistory::pruningDropsOldRowsOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license-history.csv"));
    const HistoryEntry old =
        entry(ChangeKind::Changed, line("A", "1"), line("A", "2"), 1, QStringLiteral("2020-06-01T12:00:00+02:00"));
    const HistoryEntry recent =
        entry(ChangeKind::Changed, line("A", "2"), line("A", "3"), 1, QStringLiteral("2024-06-02T12:00:00+02:00"));
    const HistoryEntry added =
        entry(ChangeKind::Deleted, line("A", "3"), QString(), 1, QStringLiteral("2026-06-01T12:00:00+02:00"));
    writeFile(path, historyFileHeader() + historyRow(old) + historyRow(recent));
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-06-01T12:00:00+02:00"), Qt::ISODate);
    // The third argument is the number of years to keep back from now; rows older than that are
    // dropped during this append. Recent lies one day inside two years and stays, while old lies
    // six years back and goes.
    appendToHistoryFile(path, {added}, 2, now);
    QCOMPARE(readWholeFile(path), historyFileHeader() + historyRow(recent) + historyRow(added));
    // Keeping every year keeps every row.
    appendToHistoryFile(path, {old}, 0, now);
    QCOMPARE(readHistoryFile(path).size(), 3);
}

void TestChangeHistory::storeRecordsEveryChange() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    writeFile(file, (line("A", "1") + "\r\n" + line("B", "1") + "\r\n").toUtf8());
    LicenceFileStore store(file);
    store.reload();
    store.replace(0, line("A", "2"));
    store.replace(0, line("A", "2")); // the same values: no change
    store.noteNextChange(ChangeKind::Renewed);
    store.replace(0, line("A", "3"));
    store.noteNextChange(ChangeKind::Imported);
    store.add({line("C", "1"), line("D", "1")});
    store.add({line("E", "1")}); // the note held for one change only
    // Index 1 is still B, because the additions went to the end.
    store.remove(1);
    // A problem writing the history would be reported here.
    QVERIFY(!store.takeHistoryProblem());

    const QList<HistoryEntry> history = readHistoryFile(historyFilePath(file));
    QList<ChangeKind> kinds;
    for (const HistoryEntry& e : history)
        kinds.append(e.kind);
    const QList<ChangeKind> expected{ChangeKind::Changed,  ChangeKind::Renewed, ChangeKind::Imported,
                                     ChangeKind::Imported, ChangeKind::Added,   ChangeKind::Deleted};
    QCOMPARE(kinds, expected);
    QCOMPARE(history.at(0).before, versionValues(line("A", "1")));
    // Record numbers count from one in file order: A is 1 and B is 2, and C and D, added after
    // them, are 3 and 4.
    QCOMPARE(history.at(3).record, 4);
    QCOMPARE(history.last().before, versionValues(line("B", "1")));
    QCOMPARE(history.last().record, 2);
    QVERIFY(!history.first().who.isEmpty());
    // Who and when come from the running user and the clock, so the test only checks that who is
    // not empty and that when is within a minute of now.
    QVERIFY(qAbs(history.first().when.secsTo(QDateTime::currentDateTime())) < 60);

    // The record on screen knows its versions; the deleted one can be found.
    const QList<HistoryEntry> versions = store.historyOf(0);
    QCOMPARE(versions.size(), 2);
    QCOMPARE(versions.at(0).before, versionValues(line("A", "2")));
    QCOMPARE(versions.at(1).before, versionValues(line("A", "1")));
    const QList<HistoryEntry> deleted = store.deletedHistory();
    QCOMPARE(deleted.size(), 1);
    // The vendor is the first value, so B names the removed record.
    QCOMPARE(deleted.first().before.first(), QStringLiteral("B"));
}

// The editor hands a noted kind to the save it makes: a refused save uses it up, so that the
// next save is what it is.
void TestChangeHistory::editorNotesOnlyTheSaveItMakes() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    writeFile(file, (line("A", "1") + "\r\n").toUtf8());
    RecordEditor editor(file);
    editor.load(QDate(2025, 6, 1));
    editor.moveTo(0);
    QStringList values = splitFields(line("A", "2"));
    QStringList blank = values;
    // Clearing field 0, the vendor, makes the values incomplete, so the editor refuses them.
    blank[0].clear();
    editor.noteNextChange(ChangeKind::Renewed);
    QCOMPARE(editor.save(blank, QDate(2025, 6, 1)), RecordEditor::Refusal::Incomplete);
    // The history shows a plain change for this save.
    QCOMPARE(editor.save(values, QDate(2025, 6, 1)), RecordEditor::Refusal::None);
    editor.noteNextChange(ChangeKind::Renewed);
    // Field 15, the product key, changes, so this save is a real change and takes the noted
    // renewal.
    values[15] = QStringLiteral("3");
    QCOMPARE(editor.save(values, QDate(2025, 6, 1)), RecordEditor::Refusal::None);
    editor.noteNextChange(ChangeKind::Renewed);
    // Recorded as Deleted although a renewal was noted, because the note applies only to a save.
    QVERIFY(editor.deleteCurrent());

    QList<ChangeKind> kinds;
    for (const HistoryEntry& e : readHistoryFile(historyFilePath(file)))
        kinds.append(e.kind);
    QCOMPARE(kinds, QList<ChangeKind>({ChangeKind::Changed, ChangeKind::Renewed, ChangeKind::Deleted}));
}

void TestChangeHistory::storeWithHistoryOffRecordsNothing() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    LicenceFileStore store(file);
    store.reload();
    // Turned off before any change, so the add, the replace and the remove never create a history
    // file.
    store.setHistory(false);
    store.add({line("A", "1")});
    store.replace(0, line("A", "2"));
    store.remove(0);
    QVERIFY(!QFile::exists(historyFilePath(file)));
    QVERIFY(!store.keepsHistory());
}

void TestChangeHistory::historyFileIsTheUsersOnly() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license-history.csv"));
    appendToHistoryFile(path, {entry(ChangeKind::Changed, line("A", "1"), line("A", "2"))});
    // The new history file must not be readable by group or others.
    QCOMPARE(QFile::permissions(path) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}

QTEST_GUILESS_MAIN(TestChangeHistory)
#include "tst_changehistory.moc"
