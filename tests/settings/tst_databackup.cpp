/*
 * Tests the backup functions without any window: makeBackup copies the present data files into a
 * folder named after a given time, listBackups reads such folders back, restoreBackup copies one
 * back into a data folder and undoes its own writes when one of them fails, and restoreNote
 * formats the one-line record of a restore. Each test gets a fresh temporary directory with an
 * empty data subfolder, and a fixed time makes the folder names predictable.
 */
#include "core/platform/Errors.h"
#include "core/settings/DataBackup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using namespace quilo;

using quilo::test::ReadBytes;
using quilo::test::WriteBytes;

namespace {

// Folder names are built from this time as year-month-day_hour-minute-second, and restoreNote
// keeps it only to the minute.
const QDateTime kWhen(QDate(2026, 12, 12), QTime(21, 5, 33));

} // namespace

class TestDataBackup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void backupCopiesBytesIntoTimestampedFolder();
    void sameSecondGetsSecondFolder();
    void nothingToBackUp();
    void onlyPresentFilesAreCopied();
    void listNewestFirstAndSkipsForeignFolders();
    void restoreCopiesBack();
    void restoreLeavesFilesTheBackupLacks();
    void failedRestoreRollsBack();
    void emptyBackupRestoresNothing();
    void restoreNote();

private:
    // backups() spells out the same path defaultBackupFolder(data()) returns, as the first test
    // confirms.
    QString data(const QString& name = {}) const { return QDir(m_dir->path() + "/data").filePath(name); }
    QString backups() const { return m_dir->path() + "/data/backups"; }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDataBackup::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(data()));
}

void TestDataBackup::backupCopiesBytesIntoTimestampedFolder() {
    // The literal is split so that the hex escape stops before "A", which is itself a hex digit
    // and would otherwise be read into the escape; the second string has no final line break, so
    // an added one would show.
    const QByteArray licences("\xEF\xBB\xBF"
                              "ACME;Weg 1;a@b.c\r\nX;;x@y.z"); // mark, no final break
    const QByteArray settings("m\r\n\r\n\r\nACME\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(data("license.csv"), licences);
    WriteBytes(data("ini.dat"), settings);
    const QString made = makeBackup(data(), defaultBackupFolder(data()), kWhen);
    // A second backup in the same second gets "-2" appended instead of overwriting this folder.
    QCOMPARE(made, backups() + "/2026-12-12_21-05-33");
    QCOMPARE(ReadBytes(made + "/license.csv"), licences);
    QCOMPARE(ReadBytes(made + "/ini.dat"), settings);
    // The data files themselves are untouched.
    QCOMPARE(ReadBytes(data("license.csv")), licences);
    QCOMPARE(ReadBytes(data("ini.dat")), settings);
}

void TestDataBackup::sameSecondGetsSecondFolder() {
    WriteBytes(data("license.csv"), "one");
    const QString first = makeBackup(data(), backups(), kWhen);
    WriteBytes(data("license.csv"), "two");
    const QString second = makeBackup(data(), backups(), kWhen);
    QCOMPARE(second, backups() + "/2026-12-12_21-05-33-2");
    QCOMPARE(ReadBytes(first + "/license.csv"), QByteArray("one")); // not overwritten
    QCOMPARE(ReadBytes(second + "/license.csv"), QByteArray("two"));
}

void TestDataBackup::nothingToBackUp() {
    // An empty result means no backup was made, and the backups folder is not created either.
    QVERIFY(makeBackup(data(), backups(), kWhen).isEmpty());
    QVERIFY(!QFileInfo::exists(backups()));
}

void TestDataBackup::onlyPresentFilesAreCopied() {
    WriteBytes(data("ini.dat"), "settings only");
    const QString made = makeBackup(data(), backups(), kWhen);
    // A file missing from the data folder is simply left out of the backup rather than being
    // written empty.
    QVERIFY(!QFileInfo::exists(made + "/license.csv"));
    QCOMPARE(ReadBytes(made + "/ini.dat"), QByteArray("settings only"));
}

void TestDataBackup::listNewestFirstAndSkipsForeignFolders() {
    WriteBytes(data("license.csv"), QByteArray(1500, 'x'));
    makeBackup(data(), backups(), kWhen.addDays(-1));
    makeBackup(data(), backups(), kWhen);
    makeBackup(data(), backups(), kWhen);
    // Neither this empty folder nor the stray file may show up in the list.
    QVERIFY(QDir().mkpath(backups() + "/empty folder"));
    WriteBytes(backups() + "/stray.txt", "not a backup");

    const QList<BackupEntry> list = listBackups(backups());
    QStringList names;
    for (const BackupEntry& e : list)
        names.append(e.name);
    // Newest first, and within the same second the suffixed folder comes before the plain one.
    QCOMPARE(names, (QStringList{"2026-12-12_21-05-33-2", "2026-12-12_21-05-33", "2026-12-11_21-05-33"}));
    QCOMPARE(list.first().files, QStringList{"license.csv"});
    // licenceBytes is the size of the backed-up license.csv, here the 1500 bytes written above.
    QCOMPARE(list.first().licenceBytes, qint64(1500));
    QCOMPARE(list.first().path, backups() + "/2026-12-12_21-05-33-2");
    // A backup folder that does not exist gives an empty list rather than an error.
    QVERIFY(listBackups(m_dir->path() + "/nowhere").isEmpty());
}

void TestDataBackup::restoreCopiesBack() {
    WriteBytes(data("license.csv"), "old records\r\n");
    WriteBytes(data("ini.dat"), "old settings\r\n");
    WriteBytes(data("license-history.csv"), "old history\r\n");
    const QString made = makeBackup(data(), backups(), kWhen);
    QCOMPARE(ReadBytes(made + "/license-history.csv"), QByteArray("old history\r\n"));
    // The files list keeps this fixed order whatever order the files were written in.
    QCOMPARE(listBackups(backups()).first().files, (QStringList{"license.csv", "ini.dat", "license-history.csv"}));
    WriteBytes(data("license.csv"), "new records\r\n");
    WriteBytes(data("ini.dat"), "new settings\r\n");
    WriteBytes(data("license-history.csv"), "new history\r\n");
    restoreBackup(made, data());
    QCOMPARE(ReadBytes(data("license.csv")), QByteArray("old records\r\n"));
    QCOMPARE(ReadBytes(data("ini.dat")), QByteArray("old settings\r\n"));
    // The history goes with the records it tells of.
    QCOMPARE(ReadBytes(data("license-history.csv")), QByteArray("old history\r\n"));

    // Into a folder that does not exist yet.
    restoreBackup(made, m_dir->path() + "/fresh/licenses/");
    QCOMPARE(ReadBytes(m_dir->path() + "/fresh/licenses/license.csv"), QByteArray("old records\r\n"));
}

void TestDataBackup::restoreLeavesFilesTheBackupLacks() {
    WriteBytes(data("license.csv"), "records");
    const QString made = makeBackup(data(), backups(), kWhen);
    WriteBytes(data("ini.dat"), "settings made later");
    restoreBackup(made, data());
    // A file the backup does not hold is left as it is, not deleted.
    QCOMPARE(ReadBytes(data("ini.dat")), QByteArray("settings made later"));
}

void TestDataBackup::failedRestoreRollsBack() {
    WriteBytes(data("license.csv"), "backed-up records");
    WriteBytes(data("ini.dat"), "backed-up settings");
    const QString made = makeBackup(data(), backups(), kWhen);

    // The target holds present records, and a folder where the settings file should be:
    // the second write fails, so the first one is undone.
    const QString target = m_dir->path() + "/target";
    WriteBytes(target + "/license.csv", "present records");
    // A directory in place of ini.dat makes that copy fail after license.csv was already written.
    QVERIFY(QDir().mkpath(target + "/ini.dat"));
    QVERIFY_THROWS_EXCEPTION(FileError, restoreBackup(made, target));
    // The rollback puts back the file that the failed restore had overwritten.
    QCOMPARE(ReadBytes(target + "/license.csv"), QByteArray("present records"));

    // Same, with no licence file before: the restored one is removed again.
    QFile::remove(target + "/license.csv");
    QVERIFY_THROWS_EXCEPTION(FileError, restoreBackup(made, target));
    // A file that did not exist before the restore is removed again.
    QVERIFY(!QFileInfo::exists(target + "/license.csv"));
}

void TestDataBackup::emptyBackupRestoresNothing() {
    QVERIFY(QDir().mkpath(backups() + "/hollow"));
    WriteBytes(data("license.csv"), "present");
    // A backup folder holding no data files counts as an error, and the data folder stays
    // untouched.
    QVERIFY_THROWS_EXCEPTION(FileError, restoreBackup(backups() + "/hollow", data()));
    QCOMPARE(ReadBytes(data("license.csv")), QByteArray("present"));
}

void TestDataBackup::restoreNote() {
    const QString from = QStringLiteral("%1 from %2");
    // %1 gets the time and %2 the backup path, and the path's trailing slash is dropped.
    QCOMPARE(quilo::restoreNote(kWhen, "/b/2026-12-01_10-00-00/", from),
             QStringLiteral("2026-12-12 21:05 from /b/2026-12-01_10-00-00"));
    QCOMPARE(quilo::restoreNote(kWhen, "/b/x", QStringLiteral("%1 aus %2")),
             QStringLiteral("2026-12-12 21:05 aus /b/x"));
    // Line breaks in the path become spaces, so the note stays on one line.
    QCOMPARE(quilo::restoreNote(kWhen, "/b/odd\nname", from), QStringLiteral("2026-12-12 21:05 from /b/odd name"));
    // A wording with a line break stays one line too.
    QCOMPARE(quilo::restoreNote(kWhen, "/b/x", QStringLiteral("%1\n%2")), QStringLiteral("2026-12-12 21:05 /b/x"));
}

QTEST_GUILESS_MAIN(TestDataBackup)
#include "tst_databackup.moc"
