// A save writes only where the user may. Renaming a new file over the old one needs only
// the folder's permission, so without a check of its own the program would replace a
// read-only file, or another user's, and the file would then belong to the saver. The
// saves under test run in file_helper as an ordinary user (nobody, when the tests run as
// root), in a folder that user owns.

#include "Unprivileged.h"

#include "core/files/TextFile.h"
#include "core/platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace quilo;
using namespace quilo::test;

namespace {

const QByteArray Old = "Vendor;;v@example.com;01.01.2025;31.12.2030;Old;;;;;;;;;;\r\n";
const QString New = QStringLiteral("Vendor;;v@example.com;01.01.2025;31.12.2030;New;;;;;;;;;;\r\n");

struct stat Stat(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestFilePermissions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void saveAsOrdinaryUser_data();
    void saveAsOrdinaryUser();
    void rootFollowsTheReadOnlyRule_data();
    void rootFollowsTheReadOnlyRule();
    void replacedFileKeepsItsOwner();

private:
    // Runs file_helper save as the ordinary user; its output, and whether it saved.
    bool saveAsUser(const QString& path, QString& output);
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder; // owned by the ordinary user
};

void TestFilePermissions::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_folder = m_dir->filePath(QStringLiteral("licenses"));
    QVERIFY(QDir().mkpath(m_folder));
    QVERIFY(OpenPathToEveryone(m_dir->path()));
    QVERIFY(SetOwnerAndMode(m_folder, UnprivilegedUid(), UnprivilegedGid(), 0755));
}

bool TestFilePermissions::saveAsUser(const QString& path, QString& output) {
    QProcess helper;
    StartUnprivileged(helper, QStringLiteral(QUILO_FILE_HELPER), {QStringLiteral("save"), path, New});
    if (!helper.waitForFinished(20000)) {
        output = QStringLiteral("file_helper did not finish");
        return false;
    }
    output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError()).trimmed();
    return helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0 && output == QLatin1String("saved");
}

void TestFilePermissions::saveAsOrdinaryUser_data() {
    QTest::addColumn<bool>("ownedByUser"); // else by root (its group is the user's)
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("refusal"); // the reason given, empty when the save goes through
    QTest::newRow("the user's read-only file") << true << 0444 << QStringLiteral("It is read-only.");
    QTest::newRow("another user's file") << false << 0644 << QStringLiteral("It belongs to another user.");
    QTest::newRow("another user's read-only file") << false << 0444 << QStringLiteral("It belongs to another user.");
    // The mode would let the user write it in place, but the new file would be the user's and
    // its owner could no longer write it: refused as well.
    QTest::newRow("another user's file that the group may write")
        << false << 0664 << QStringLiteral("It belongs to another user.");
    QTest::newRow("another user's file that everyone may write")
        << false << 0666 << QStringLiteral("It belongs to another user.");
    // Allowed: the mode stays.
    QTest::newRow("the user's file") << true << 0640 << QString();
    QTest::newRow("the user's file that only the user may read") << true << 0600 << QString();
}

void TestFilePermissions::saveAsOrdinaryUser() {
    QFETCH(bool, ownedByUser);
    QFETCH(int, mode);
    QFETCH(QString, refusal);
    const QString why = UnprivilegedUnavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    if (!ownedByUser && !RunningAsRoot())
        QSKIP("giving a file to another user needs root");

    const QString path = m_folder + QStringLiteral("/license.csv");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Old);
    }
    const uid_t owner = ownedByUser ? UnprivilegedUid() : 0;
    const gid_t group = UnprivilegedGid();
    QVERIFY(SetOwnerAndMode(path, owner, group, mode_t(mode)));
    const struct stat before = Stat(path);

    QString output;
    const bool saved = saveAsUser(path, output);
    const struct stat after = Stat(path);
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
    QCOMPARE(Entries(m_folder), QStringList{QStringLiteral("license.csv")}); // nothing left beside it
    if (refusal.isEmpty()) {
        QVERIFY2(saved, qPrintable(output));
        QCOMPARE(Read(path), New.toUtf8());
        if (ownedByUser)
            QCOMPARE(after.st_uid, owner);
        return;
    }
    QVERIFY2(!saved, "the file was replaced");
    QVERIFY2(output.contains(path) && output.contains(refusal), qPrintable(output));
    QCOMPARE(Read(path), Old);
    QCOMPARE(after.st_ino, before.st_ino);
    QCOMPARE(after.st_uid, owner);
}

void TestFilePermissions::rootFollowsTheReadOnlyRule_data() {
    QTest::addColumn<bool>("ownedByRoot"); // else by the ordinary user
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("saved");
    // Root may write anything; a file that no one may write is read-only for root too.
    QTest::newRow("root's read-only file") << true << 0444 << false;
    QTest::newRow("another user's read-only file") << false << 0444 << false;
    QTest::newRow("another user's file only its owner may write") << false << 0600 << true;
}

void TestFilePermissions::rootFollowsTheReadOnlyRule() {
    QFETCH(bool, ownedByRoot);
    QFETCH(int, mode);
    QFETCH(bool, saved);
    if (!RunningAsRoot())
        QSKIP("the rule for root needs root");
    const QString path = m_folder + QStringLiteral("/license.csv");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Old);
    }
    const uid_t owner = ownedByRoot ? 0 : UnprivilegedUid();
    QVERIFY(SetOwnerAndMode(path, owner, UnprivilegedGid(), mode_t(mode)));
    const struct stat before = Stat(path);
    try {
        writeWholeFile(path, New.toUtf8());
        QVERIFY2(saved, "a read-only file was replaced by root");
        QCOMPARE(Read(path), New.toUtf8());
    } catch (const FileError& e) {
        QVERIFY2(!saved, qPrintable(e.message()));
        QCOMPARE(e.problem(), FileProblem::ReadOnly);
        QCOMPARE(Read(path), Old);
        QCOMPARE(Stat(path).st_ino, before.st_ino);
    }
    const struct stat after = Stat(path);
    QCOMPARE(after.st_uid, owner);
    QCOMPARE(after.st_mode & 07777, mode_t(mode));
}

void TestFilePermissions::replacedFileKeepsItsOwner() {
    // Saved by root (an administrator's save), another user's file stays that user's.
    if (!RunningAsRoot())
        QSKIP("giving a file to another user needs root");
    const QString path = m_folder + QStringLiteral("/ini.dat");
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Old);
    }
    QVERIFY(SetOwnerAndMode(path, UnprivilegedUid(), UnprivilegedGid(), 0604));
    writeWholeFile(path, New.toUtf8());
    QCOMPARE(Read(path), New.toUtf8());
    const struct stat st = Stat(path);
    QCOMPARE(st.st_uid, UnprivilegedUid());
    QCOMPARE(st.st_gid, UnprivilegedGid());
    QCOMPARE(st.st_mode & 07777, mode_t(0604));
}

QTEST_GUILESS_MAIN(TestFilePermissions)
#include "tst_filepermissions.moc"
