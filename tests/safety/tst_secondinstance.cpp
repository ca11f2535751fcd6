// A second start of the program, with two real processes on the offscreen platform: while
// one runs, another start says "Quilo läuft bereits." / "Quilo is already running.", ends
// with a non-zero exit code and opens no data file; a lock left by a killed program is
// taken over. The data directory is watched with inotify to see every file opened in it.
// A lock file that no running program holds (empty after a power cut, garbage, naming
// another process, unreadable) is taken over; one that cannot be made or removed stops the
// start with a message that names it. The lock steps that depend on permissions run as an
// ordinary user (file_helper, see Unprivileged.h).

#include "FaultShim.h"
#include "Unprivileged.h"

#include "core/files/TextFile.h"
#include "core/platform/InstanceLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quilo;
using namespace quilo::test;
namespace fault = quilo::fault;

namespace {

const QByteArray Licence = "Vendor1;;v1@example.com;01.01.2025;31.12.2030;Program 1;;;;;;;;;;\r\n";
const QByteArray Settings = "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n";

// The names of the files of the data directory that were opened, changed, made or removed.
class FolderWatch {
public:
    explicit FolderWatch(const QString& folder) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(m_fd, QFile::encodeName(folder).constData(),
                          IN_OPEN | IN_ACCESS | IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                              IN_MOVED_TO | IN_ATTRIB);
    }
    ~FolderWatch() { ::close(m_fd); }
    bool valid() const { return m_fd >= 0; }

    // Every event so far, as "name" (opened or read) or "name*" (changed in any way).
    QStringList take() {
        QStringList names;
        alignas(inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            for (char* p = buffer; p < buffer + n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(p);
                if (e->len > 0) {
                    const bool change = e->mask & ~(IN_OPEN | IN_ACCESS | IN_CLOSE_NOWRITE | IN_ISDIR);
                    names.append(QFile::decodeName(e->name) + (change ? QStringLiteral("*") : QString()));
                }
                p += sizeof(inotify_event) + e->len;
            }
        }
        return names;
    }

    // Waits until `name` was opened; keeps what it saw in `seen`.
    bool waitForOpen(const QString& name, QStringList& seen, int ms = 20000) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            pollfd p{m_fd, POLLIN, 0};
            ::poll(&p, 1, 100);
            seen += take();
            if (seen.contains(name))
                return true;
        }
        return false;
    }

private:
    int m_fd = -1;
};

// The process id on the first line of the lock file, 0 without one.
qint64 LockHolder(const QString& lockFile) {
    QFile f(lockFile);
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The lock file the hook below replaces.
QString g_replacedLockFile;

// Another program puts a file of its own in the place of the lock file.
void ReplaceLockFile() {
    const QString other = g_replacedLockFile + QStringLiteral(".other");
    QFile f(other);
    if (f.open(QIODevice::WriteOnly))
        f.write("someone else's\n");
    f.close();
    ::rename(QFile::encodeName(other).constData(), QFile::encodeName(g_replacedLockFile).constData());
}

// Whether another opener of the file finds it locked.
bool LockedByOther(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return locked;
}

QStringList DataFilesIn(const QStringList& events) {
    QStringList touched;
    for (const QString& e : events)
        if (!e.startsWith(QLatin1String("quilo.lock")))
            touched.append(e);
    return touched;
}

} // namespace

class TestSecondInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void lockInOneProcess();
    void staleLocksAreTakenOver_data();
    void staleLocksAreTakenOver();
    void lockThatCannotBeUsed();
    void lockFileReplacedBetweenOpenAndLock();
    void lockOutlivesItsFile();
    void fileLockedByAnyPath();
    void lockAsOrdinaryUser_data();
    void lockAsOrdinaryUser();
    void secondStartIsRefusedAndKilledLockTakenOver();
    void startRefusedWithoutLock_data();
    void startRefusedWithoutLock();
    void secondStartOnTheSameFileIsRefused();

private:
    QProcess* startProgram(const QString& home = {}, bool unprivileged = false);
    QTemporaryDir m_home;
    QString m_dataFolder;
    QList<QProcess*> m_processes;
    // Kills every program a test started that still runs.
    void stopPrograms() {
        for (QProcess* p : m_processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    }
};

void TestSecondInstance::initTestCase() {
    QVERIFY(m_home.isValid());
    m_dataFolder = m_home.path() + QStringLiteral("/.local/share/licenses/");
    QVERIFY(QDir().mkpath(m_dataFolder));
}

void TestSecondInstance::lockInOneProcess() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        InstanceLock first(folder);
        QCOMPARE(first.tryAcquire(), InstanceLock::Acquired);
        QCOMPARE(first.filePath(), folder + QStringLiteral("quilo.lock"));
        QVERIFY(QFile::exists(first.filePath()));
        InstanceLock second(folder);
        QCOMPARE(second.tryAcquire(50), InstanceLock::HeldByOther);
    }
    QVERIFY(!QFile::exists(folder + QStringLiteral("quilo.lock"))); // let go when it ends
    InstanceLock third(folder);
    QCOMPARE(third.tryAcquire(), InstanceLock::Acquired);
    InstanceLock nowhere(folder + QStringLiteral("missing/"));
    QCOMPARE(nowhere.tryAcquire(50), InstanceLock::Unavailable);
    QCOMPARE(alreadyRunningText(), QStringLiteral("Quilo läuft bereits.\nQuilo is already running."));
}

void TestSecondInstance::staleLocksAreTakenOver_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty, as a power cut after a start leaves it") << QByteArray();
    QTest::newRow("garbage") << QByteArray("\x01\xFF\x00 not a lock\n", 17);
    QTest::newRow("names a running process that is not Quilo")
        << QByteArray::number(qint64(::getpid())) + "\nquilo\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QTest::newRow("names a process that has ended") << QByteArray("2147483646\nquilo\n");
}

void TestSecondInstance::staleLocksAreTakenOver() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    Write(instanceLockPath(folder), content);
    InstanceLock lock(folder);
    QCOMPARE(lock.tryAcquire(50), InstanceLock::Acquired);
    QCOMPARE(LockHolder(lock.filePath()), qint64(::getpid()));
    InstanceLock second(folder);
    QCOMPARE(second.tryAcquire(50), InstanceLock::HeldByOther);
    // What the file says only informs: a held lock keeps others out whatever it says.
    Write(lock.filePath(), content);
    InstanceLock third(folder);
    QCOMPARE(third.tryAcquire(50), InstanceLock::HeldByOther);
}

void TestSecondInstance::lockThatCannotBeUsed() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        // No lock file can be made (the disk is full): no lock, and the reason.
        InstanceLock lock(folder);
        fault::Arm(QFile::encodeName(dir.path()).constData(), {fault::Step::Create, 1, true, ENOSPC});
        const InstanceLock::Result result = lock.tryAcquire(50);
        fault::Disarm();
        QCOMPARE(result, InstanceLock::Unavailable);
        QVERIFY2(lock.reason().contains(QString::fromLocal8Bit(std::strerror(ENOSPC))), qPrintable(lock.reason()));
        QVERIFY(!QFileInfo::exists(lock.filePath()));
    }
    {
        // A folder of that name is not removed (it may hold anything): the user is told to.
        QVERIFY(QDir().mkpath(folder + QStringLiteral("quilo.lock/inside")));
        InstanceLock lock(folder);
        QCOMPARE(lock.tryAcquire(50), InstanceLock::Unavailable);
        QVERIFY2(lock.reason().contains(QStringLiteral("It is a folder.")) &&
                     lock.reason().contains(QStringLiteral("Delete it")),
                 qPrintable(lock.reason()));
        QVERIFY(QFileInfo(lock.filePath()).isDir());
        const QString text = lockUnavailableText(lock.filePath(), lock.reason());
        QVERIFY2(text.contains(lock.filePath()) && text.contains(lock.reason()), qPrintable(text));
    }
}

void TestSecondInstance::lockFileReplacedBetweenOpenAndLock() {
    // The lock file is opened, another program renames a file of its own over it, then the
    // opened (and now nameless) file is locked: that lock guards nothing, and is not kept.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    g_replacedLockFile = instanceLockPath(folder);
    fault::Watch(QFile::encodeName(dir.path()).constData());
    fault::AfterNextOpen("quilo.lock", ReplaceLockFile);
    InstanceLock lock(folder);
    const InstanceLock::Result result = lock.tryAcquire(50);
    fault::Disarm();
    QCOMPARE(result, InstanceLock::Acquired);
    QVERIFY(QFileInfo::exists(g_replacedLockFile + QStringLiteral(".other")) == false); // the hook ran
    // The lock is on the file under the name, which now names this program.
    QCOMPARE(LockHolder(lock.filePath()), qint64(::getpid()));
    QVERIFY(LockedByOther(lock.filePath()));
}

void TestSecondInstance::lockOutlivesItsFile() {
    // Someone deletes quilo.lock while the program runs: the folder stays locked.
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    InstanceLock first(folder);
    QCOMPARE(first.tryAcquire(), InstanceLock::Acquired);
    QVERIFY(QFile::remove(first.filePath()));
    InstanceLock second(folder);
    QCOMPARE(second.tryAcquire(50), InstanceLock::HeldByOther);
    QVERIFY(!QFileInfo::exists(second.filePath())); // the refused start left nothing behind
}

void TestSecondInstance::fileLockedByAnyPath() {
    // Two folders whose license.csv are links to one file: the file itself is locked, and
    // every save passes the lock on to the new file it renames over the old one.
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared/license.csv"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("shared"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("a"))));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("b"))));
    const QString viaA = dir.filePath(QStringLiteral("a/license.csv"));
    const QString viaB = dir.filePath(QStringLiteral("b/license.csv"));
    QVERIFY(QFile::link(QStringLiteral("../shared/license.csv"), viaA));
    QVERIFY(QFile::link(shared, viaB));
    {
        // No file yet: the save that makes it locks it.
        FileWriteLock a(viaA);
        QVERIFY(a.tryLock());
        FileWriteLock b(viaB);
        QVERIFY(!b.tryLock());
        writeWholeFile(viaA, Licence);
        QVERIFY(LockedByOther(shared));
        QVERIFY(!b.tryLock());
        for (int save = 0; save < 3; ++save) {
            writeWholeFile(viaA, Licence + QByteArray::number(save));
            QVERIFY(LockedByOther(shared));
            QVERIFY(QFileInfo(viaA).isSymLink());
        }
    }
    QVERIFY(!LockedByOther(shared)); // let go when it ends
    FileWriteLock b(viaB);
    QVERIFY(b.tryLock());
    FileWriteLock again(shared);
    QVERIFY(!again.tryLock());
}

void TestSecondInstance::lockAsOrdinaryUser_data() {
    QTest::addColumn<bool>("folderOfUser"); // the data folder belongs to the user, else to root
    QTest::addColumn<bool>("lockOfUser");   // the old lock file belongs to the user, else to root
    QTest::addColumn<int>("lockMode");      // -1: there is no lock file
    QTest::addColumn<QString>("expected");  // file_helper's answer (its start)
    QTest::newRow("the user's unreadable lock") << true << true << 0000 << QStringLiteral("acquired");
    QTest::newRow("another user's unreadable lock") << true << false << 0000 << QStringLiteral("acquired");
    QTest::newRow("another user's lock, read-only") << true << false << 0644 << QStringLiteral("acquired");
    QTest::newRow("unreadable lock that cannot be removed")
        << false << false << 0600
        << QStringLiteral("unavailable: It is left from an earlier start and cannot be removed (%1). Delete it, then "
                          "start Quilo again.")
               .arg(QString::fromLocal8Bit(std::strerror(EACCES)));
    QTest::newRow("no lock file can be made")
        << false << false << -1
        << QStringLiteral("unavailable: %1.").arg(QString::fromLocal8Bit(std::strerror(EACCES)));
}

void TestSecondInstance::lockAsOrdinaryUser() {
    QFETCH(bool, folderOfUser);
    QFETCH(bool, lockOfUser);
    QFETCH(int, lockMode);
    QFETCH(QString, expected);
    const QString why = UnprivilegedUnavailable();
    if (!why.isEmpty())
        QSKIP(qPrintable(why));
    if ((!folderOfUser || !lockOfUser) && !RunningAsRoot())
        QSKIP("giving a file to another user needs root");

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("licenses")) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(OpenPathToEveryone(dir.path()));
    const QString lockFile = instanceLockPath(folder);
    if (lockMode >= 0) {
        Write(lockFile, "4242\nquilo\nelsewhere\n");
        QVERIFY(SetOwnerAndMode(lockFile, lockOfUser ? UnprivilegedUid() : 0, lockOfUser ? UnprivilegedGid() : 0,
                                mode_t(lockMode)));
    }
    QVERIFY(SetOwnerAndMode(folder, folderOfUser ? UnprivilegedUid() : 0, folderOfUser ? UnprivilegedGid() : 0, 0755));

    QProcess helper;
    StartUnprivileged(helper, QStringLiteral(QUILO_FILE_HELPER), {QStringLiteral("lock"), folder});
    QVERIFY(helper.waitForFinished(20000));
    const QString output = QString::fromUtf8(helper.readAllStandardOutput() + helper.readAllStandardError()).trimmed();
    QCOMPARE(output, expected);
    // A lock that was taken over is gone with the helper; one that could not be removed is left.
    QCOMPARE(QFileInfo::exists(lockFile), lockMode >= 0 && !folderOfUser);
}

QProcess* TestSecondInstance::startProgram(const QString& home, bool unprivileged) {
    const QString root = home.isEmpty() ? m_home.path() : home;
    auto* p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), root);
    env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), root + QStringLiteral("/.cache"));
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent")); // no mail client is found
    env.insert(QStringLiteral("QUILO_NO_MESSAGE_BOX"), QStringLiteral("1"));
    p->setProcessEnvironment(env);
    if (unprivileged) {
        StartUnprivileged(*p, QStringLiteral(QUILO_PROGRAM), {});
    } else {
        p->setProgram(QStringLiteral(QUILO_PROGRAM));
        p->start();
    }
    m_processes.append(p);
    return p;
}

void TestSecondInstance::secondStartIsRefusedAndKilledLockTakenOver() {
    {
        QFile f(m_dataFolder + QStringLiteral("license.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Licence);
        QFile s(m_dataFolder + QStringLiteral("ini.dat"));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(Settings);
    }
    FolderWatch watch(m_dataFolder);
    QVERIFY(watch.valid());
    const auto cleanup = qScopeGuard([this] { stopPrograms(); });

    // The first program starts and reads its files.
    QProcess* first = startProgram();
    QVERIFY(first->waitForStarted());
    QStringList seen;
    QVERIFY2(watch.waitForOpen(QStringLiteral("license.csv"), seen), qPrintable(seen.join(QLatin1Char(' '))));
    QThread::msleep(300);
    seen += watch.take();
    QCOMPARE(first->state(), QProcess::Running);

    // A second start ends at once with the notice, having opened no data file.
    QProcess* second = startProgram();
    QVERIFY(second->waitForFinished(20000));
    QCOMPARE(second->exitStatus(), QProcess::NormalExit);
    QVERIFY(second->exitCode() != 0);
    const QString err = QString::fromUtf8(second->readAllStandardError());
    QVERIFY2(err.contains(QStringLiteral("Quilo läuft bereits.")) &&
                 err.contains(QStringLiteral("Quilo is already running.")),
             qPrintable(err));
    QCOMPARE(DataFilesIn(watch.take()), QStringList());
    QCOMPARE(first->state(), QProcess::Running);

    // The first program is killed; its lock file stays behind and the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished());
    QVERIFY(QFile::exists(m_dataFolder + QStringLiteral("quilo.lock")));
    watch.take();
    QProcess* third = startProgram();
    QVERIFY(third->waitForStarted());
    seen.clear();
    QVERIFY2(watch.waitForOpen(QStringLiteral("license.csv"), seen), qPrintable(seen.join(QLatin1Char(' '))));
    QCOMPARE(third->state(), QProcess::Running);
    QFile lockFile(m_dataFolder + QStringLiteral("quilo.lock"));
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    QCOMPARE(lockFile.readLine().trimmed().toLongLong(), third->processId());

    // Ended by the system (SIGTERM, as at log-out), the program lets go of its lock.
    third->terminate();
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitStatus(), QProcess::NormalExit);
    QVERIFY(!QFile::exists(m_dataFolder + QStringLiteral("quilo.lock")));
    QCOMPARE(DataFilesIn(watch.take()).filter(QStringLiteral("*")), QStringList());
}

void TestSecondInstance::startRefusedWithoutLock_data() {
    QTest::addColumn<bool>("unprivileged");
    QTest::addColumn<QString>("reason");
    // A folder where the lock file should be: no lock, and the user is told what to delete.
    QTest::newRow("a folder named quilo.lock") << false << QStringLiteral("It is a folder.");
    // A data folder the user may not write (as a full disk): no lock file can be made.
    QTest::newRow("no lock file can be made") << true << QString::fromLocal8Bit(std::strerror(EACCES));
}

void TestSecondInstance::startRefusedWithoutLock() {
    QFETCH(bool, unprivileged);
    QFETCH(QString, reason);
    if (unprivileged) {
        const QString why = UnprivilegedUnavailable();
        if (!why.isEmpty())
            QSKIP(qPrintable(why));
        if (!RunningAsRoot())
            QSKIP("a data folder of another user needs root");
    }
    QTemporaryDir home;
    const QString data = home.path() + QStringLiteral("/.local/share/licenses/");
    QVERIFY(QDir().mkpath(data));
    Write(data + QStringLiteral("license.csv"), Licence);
    Write(data + QStringLiteral("ini.dat"), Settings);
    const QString lockFile = instanceLockPath(data);
    if (unprivileged) {
        QVERIFY(OpenPathToEveryone(home.path()));
        for (const QString& folder :
             {home.path(), home.path() + QStringLiteral("/.local"), home.path() + QStringLiteral("/.local/share")})
            QVERIFY(SetOwnerAndMode(folder, UnprivilegedUid(), UnprivilegedGid(), 0755));
        QVERIFY(SetOwnerAndMode(data, 0, 0, 0755));
    } else {
        QVERIFY(QDir().mkpath(lockFile));
    }
    FolderWatch watch(data);
    QVERIFY(watch.valid());
    const auto cleanup = qScopeGuard([this] { stopPrograms(); });

    QProcess* program = startProgram(home.path(), unprivileged);
    QVERIFY2(program->waitForFinished(10000), "the program started without a lock");
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QVERIFY(program->exitCode() != 0);
    const QString err = QString::fromUtf8(program->readAllStandardError());
    QVERIFY2(err.contains(lockFile) && err.contains(reason), qPrintable(err));
    QCOMPARE(DataFilesIn(watch.take()), QStringList());
}

void TestSecondInstance::secondStartOnTheSameFileIsRefused() {
    // One data folder, and another whose license.csv is a link to the first one's file.
    QTemporaryDir other;
    const QString otherData = other.path() + QStringLiteral("/.local/share/licenses/");
    QVERIFY(QDir().mkpath(otherData));
    const QString licence = m_dataFolder + QStringLiteral("license.csv");
    Write(licence, Licence);
    QVERIFY(QFile::link(licence, otherData + QStringLiteral("license.csv")));
    FolderWatch watch(m_dataFolder);
    QVERIFY(watch.valid());
    const auto cleanup = qScopeGuard([this] { stopPrograms(); });

    QProcess* first = startProgram();
    QVERIFY(first->waitForStarted());
    QStringList seen;
    QVERIFY2(watch.waitForOpen(QStringLiteral("license.csv"), seen), qPrintable(seen.join(QLatin1Char(' '))));
    QThread::msleep(300);
    // Someone deletes the lock file: the folder stays locked all the same.
    QVERIFY(QFile::remove(m_dataFolder + QStringLiteral("quilo.lock")));
    for (const QString& home : {QString(), other.path()}) {
        QProcess* second = startProgram(home);
        QVERIFY(second->waitForFinished(20000));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 3);
        const QString err = QString::fromUtf8(second->readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("Quilo is already running.")), qPrintable(err));
    }
    QCOMPARE(first->state(), QProcess::Running);
    QVERIFY(!QFileInfo::exists(otherData + QStringLiteral("quilo.lock"))); // the refused start left nothing
    QCOMPARE(DataFilesIn(watch.take()).filter(QStringLiteral("*")), QStringList());
    first->terminate();
    QVERIFY(first->waitForFinished(20000));
    // The first one gone, the other folder starts.
    QProcess* third = startProgram(other.path());
    QVERIFY(third->waitForStarted());
    QThread::msleep(1500);
    QCOMPARE(third->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_secondinstance.moc"
