// A second start of the program, with two real processes on the offscreen platform: while
// one runs, another start says "Quilo läuft bereits." / "Quilo is already running.", ends
// with a non-zero exit code and opens no data file; a lock left by a killed program is
// taken over. The data directory is watched with inotify to see every file opened in it.

#include "platform/InstanceLock.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

using namespace quilo;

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
    void secondStartIsRefusedAndKilledLockTakenOver();

private:
    QProcess* startProgram();
    QTemporaryDir m_home;
    QString m_dataDir;
    QList<QProcess*> m_processes;
};

void TestSecondInstance::initTestCase() {
    QVERIFY(m_home.isValid());
    m_dataDir = m_home.path() + QStringLiteral("/.local/share/licenses/");
    QVERIFY(QDir().mkpath(m_dataDir));
}

void TestSecondInstance::lockInOneProcess() {
    QTemporaryDir dir;
    const QString folder = dir.path() + QLatin1Char('/');
    {
        InstanceLock first(folder);
        QCOMPARE(first.TryAcquire(), InstanceLock::Acquired);
        QCOMPARE(first.FilePath(), folder + QStringLiteral("quilo.lock"));
        QVERIFY(QFile::exists(first.FilePath()));
        InstanceLock second(folder);
        QCOMPARE(second.TryAcquire(50), InstanceLock::HeldByOther);
    }
    QVERIFY(!QFile::exists(folder + QStringLiteral("quilo.lock"))); // let go when it ends
    InstanceLock third(folder);
    QCOMPARE(third.TryAcquire(), InstanceLock::Acquired);
    InstanceLock nowhere(folder + QStringLiteral("missing/"));
    QCOMPARE(nowhere.TryAcquire(50), InstanceLock::Unavailable);
    QCOMPARE(AlreadyRunningText(), QStringLiteral("Quilo läuft bereits.\nQuilo is already running."));
}

QProcess* TestSecondInstance::startProgram() {
    auto* p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("PATH"), QStringLiteral("/nonexistent")); // no mail client is found
    env.insert(QStringLiteral("QUILO_NO_MESSAGE_BOX"), QStringLiteral("1"));
    p->setProcessEnvironment(env);
    p->setProgram(QStringLiteral(QUILO_PROGRAM));
    p->start();
    m_processes.append(p);
    return p;
}

void TestSecondInstance::secondStartIsRefusedAndKilledLockTakenOver() {
    {
        QFile f(m_dataDir + QStringLiteral("license.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(Licence);
        QFile s(m_dataDir + QStringLiteral("ini.dat"));
        QVERIFY(s.open(QIODevice::WriteOnly));
        s.write(Settings);
    }
    FolderWatch watch(m_dataDir);
    QVERIFY(watch.valid());
    const auto cleanup = qScopeGuard([this] {
        for (QProcess* p : m_processes)
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished();
            }
    });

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
    QVERIFY2(err.contains(QStringLiteral("Quilo läuft bereits.")) && err.contains(QStringLiteral("Quilo is already running.")),
             qPrintable(err));
    QCOMPARE(DataFilesIn(watch.take()), QStringList());
    QCOMPARE(first->state(), QProcess::Running);

    // The first program is killed; its lock file stays behind and the next start takes it over.
    first->kill();
    QVERIFY(first->waitForFinished());
    QVERIFY(QFile::exists(m_dataDir + QStringLiteral("quilo.lock")));
    watch.take();
    QProcess* third = startProgram();
    QVERIFY(third->waitForStarted());
    seen.clear();
    QVERIFY2(watch.waitForOpen(QStringLiteral("license.csv"), seen), qPrintable(seen.join(QLatin1Char(' '))));
    QCOMPARE(third->state(), QProcess::Running);
    QFile lockFile(m_dataDir + QStringLiteral("quilo.lock"));
    QVERIFY(lockFile.open(QIODevice::ReadOnly));
    QCOMPARE(lockFile.readLine().trimmed().toLongLong(), third->processId());

    // Ended by the system (SIGTERM, as at log-out), the program lets go of its lock.
    third->terminate();
    QVERIFY(third->waitForFinished(20000));
    QCOMPARE(third->exitStatus(), QProcess::NormalExit);
    QVERIFY(!QFile::exists(m_dataDir + QStringLiteral("quilo.lock")));
    QCOMPARE(DataFilesIn(watch.take()).filter(QStringLiteral("*")), QStringList());
}

QTEST_GUILESS_MAIN(TestSecondInstance)
#include "tst_secondinstance.moc"
