// What kind of file the program reads and replaces. Only regular files are read, and only up
// to a size that no register reaches: a named pipe in place of license.csv would stop the
// program for good, and a backup whose license.csv links to /dev/zero would make a restore
// eat memory without end. A symbolic link is followed and its target replaced in the
// target's own folder, so that the link (into a synced folder, say) stays; a file with
// several hard links is not replaced, since that would cut it off from the others.

#include "core/files/TextFile.h"
#include "core/platform/Errors.h"
#include "core/settings/DataBackup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quilo;

namespace {

const QByteArray Old = "Vendor;;v@example.com;01.01.2025;31.12.2030;Old;;;;;;;;;;\r\n";
const QByteArray New = "Vendor;;v@example.com;01.01.2025;31.12.2030;New;;;;;;;;;;\r\n";

struct Outcome {
    bool blocked = false; // the step did not end by itself
    bool threw = false;   // it threw FileError
    QString message;      // the error's text
};

// Runs `step` on a thread of its own. A step still running after a few seconds is stuck on
// the named pipe `pipe` (in open or in read): a writer that opens and closes the pipe's
// other end lets it go, and the outcome says that it blocked. So the test ends either way.
Outcome RunWithWatchdog(const std::function<void()>& step, const QString& pipe = {}) {
    Outcome outcome;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        try {
            step();
        } catch (const FileError& e) {
            outcome.threw = true;
            outcome.message = e.message();
        } catch (const std::exception& e) {
            outcome.message = QString::fromUtf8(e.what());
        }
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 5000)
        QThread::msleep(10);
    if (!done) {
        outcome.blocked = true;
        const QByteArray name = QFile::encodeName(pipe);
        while (!done && !pipe.isEmpty()) {
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
            QThread::msleep(10);
        }
    }
    worker.join();
    return outcome;
}

// The bytes this process has read so far (all threads, any file), from /proc/self/io; -1
// when the system does not say.
qint64 BytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

bool MakePipe(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

bool MakeLink(const QString& text, const QString& link) {
    return ::symlink(QFile::encodeName(text).constData(), QFile::encodeName(link).constData()) == 0;
}

QString LinkText(const QString& link) {
    char buffer[4096];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

struct stat Stat(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

} // namespace

class TestFileKinds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void specialFilesAreNotRead_data();
    void specialFilesAreNotRead();
    void namedPipeIsNotReplaced();
    void readStopsAboveTheSizeLimit();
    void restoreReadsOnlyRegularFiles_data();
    void restoreReadsOnlyRegularFiles();
    void savedThroughSymbolicLink_data();
    void savedThroughSymbolicLink();
    void hardLinkedFileIsNotReplaced();

private:
    QString at(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileKinds::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFileKinds::specialFilesAreNotRead_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("named pipe") << QStringLiteral("named pipe");
    QTest::newRow("link to /dev/zero") << QStringLiteral("device");
    QTest::newRow("link to a named pipe") << QStringLiteral("named pipe");
}

void TestFileKinds::specialFilesAreNotRead() {
    QFETCH(QString, kind);
    const QString path = at(QStringLiteral("license.csv"));
    QString pipe = at(QStringLiteral("pipe"));
    if (QByteArray(QTest::currentDataTag()) == "named pipe")
        pipe = path;
    if (kind == QLatin1String("named pipe"))
        QVERIFY(MakePipe(pipe));
    if (path != pipe)
        QVERIFY(MakeLink(kind == QLatin1String("device") ? QStringLiteral("/dev/zero") : pipe, path));

    const Outcome outcome = RunWithWatchdog([&] { readWholeFile(path); }, pipe);
    QVERIFY2(!outcome.blocked, "the read did not end by itself");
    QVERIFY2(outcome.threw, qPrintable(outcome.message));
    QVERIFY2(outcome.message.contains(path) &&
                 outcome.message.contains(QStringLiteral("It is a %1, not a regular file.").arg(kind)),
             qPrintable(outcome.message));
}

void TestFileKinds::namedPipeIsNotReplaced() {
    const QString path = at(QStringLiteral("license.csv"));
    QVERIFY(MakePipe(path));
    const Outcome outcome = RunWithWatchdog([&] { writeWholeFile(path, New); }, path);
    QVERIFY(!outcome.blocked);
    QVERIFY2(outcome.threw && outcome.message.contains(QStringLiteral("It is a named pipe, not a regular file.")),
             qPrintable(outcome.message));
    QVERIFY(S_ISFIFO(Stat(path).st_mode));
    QCOMPARE(Entries(m_dir->path()), QStringList{QStringLiteral("license.csv")});
}

void TestFileKinds::readStopsAboveTheSizeLimit() {
    // A sparse file one byte above 2 GiB: refused before a byte of it is read.
    const QString path = at(QStringLiteral("license.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QVERIFY(f.resize((qint64(1) << 31) + 1));
    }
    const qint64 before = BytesRead();
    const Outcome outcome = RunWithWatchdog([&] { readWholeFile(path); });
    QVERIFY2(outcome.threw && outcome.message.contains(QStringLiteral("It is larger than 2 GiB.")),
             qPrintable(outcome.message));
    const qint64 read = BytesRead() - before;
    QVERIFY2(before >= 0 && read < (qint64(1) << 20), qPrintable(QString::number(read)));
}

void TestFileKinds::restoreReadsOnlyRegularFiles_data() {
    QTest::addColumn<bool>("pipe"); // else a link to /dev/zero
    QTest::newRow("licence file links to /dev/zero") << false;
    QTest::newRow("licence file is a named pipe") << true;
}

void TestFileKinds::restoreReadsOnlyRegularFiles() {
    QFETCH(bool, pipe);
    const QString data = at(QStringLiteral("licenses"));
    const QString backup = at(QStringLiteral("licenses/backups/2026-01-01_10-00-00"));
    Write(data + QStringLiteral("/license.csv"), Old);
    Write(data + QStringLiteral("/ini.dat"), "old settings");
    Write(backup + QStringLiteral("/ini.dat"), "backed-up settings");
    const QString bad = backup + QStringLiteral("/license.csv");
    QVERIFY(pipe ? MakePipe(bad) : MakeLink(QStringLiteral("/dev/zero"), bad));

    const Outcome outcome = RunWithWatchdog([&] { restoreBackup(backup, data); }, pipe ? bad : QString());
    QVERIFY2(!outcome.blocked, "the restore did not end by itself");
    QVERIFY2(outcome.threw && outcome.message.contains(bad) &&
                 outcome.message.contains(QStringLiteral("not a regular file")),
             qPrintable(outcome.message));
    QCOMPARE(Read(data + QStringLiteral("/license.csv")), Old);
    QCOMPARE(Read(data + QStringLiteral("/ini.dat")), QByteArray("old settings"));
}

void TestFileKinds::savedThroughSymbolicLink_data() {
    // Links made in the test folder in this order, as "link -> link text" ("@" stands for the
    // test folder); the file that must get the new bytes.
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("targetExists");
    QTest::newRow("relative link") << QStringList{QStringLiteral("licenses/license.csv -> ../sync/license.csv")}
                                   << QStringLiteral("sync/license.csv") << true;
    QTest::newRow("absolute link") << QStringList{QStringLiteral("licenses/license.csv -> @/sync/license.csv")}
                                   << QStringLiteral("sync/license.csv") << true;
    QTest::newRow("link to a link") << QStringList{QStringLiteral("sync/current.csv -> license.csv"),
                                                   QStringLiteral("licenses/license.csv -> ../sync/current.csv")}
                                    << QStringLiteral("sync/license.csv") << true;
    QTest::newRow("link to a file not made yet")
        << QStringList{QStringLiteral("licenses/license.csv -> ../sync/license.csv")}
        << QStringLiteral("sync/license.csv") << false;
    QTest::newRow("linked data folder") << QStringList{QStringLiteral("licenses -> sync")}
                                        << QStringLiteral("sync/license.csv") << true;
}

void TestFileKinds::savedThroughSymbolicLink() {
    QFETCH(QStringList, links);
    QFETCH(QString, target);
    QFETCH(bool, targetExists);
    QVERIFY(QDir().mkpath(at(QStringLiteral("sync"))));
    if (!links.join(QLatin1Char(' ')).startsWith(QLatin1String("licenses ->")))
        QVERIFY(QDir().mkpath(at(QStringLiteral("licenses"))));
    if (targetExists) {
        Write(at(target), Old);
        QVERIFY(QFile::setPermissions(at(target),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
    }
    QMap<QString, QString> made;
    for (const QString& link : links) {
        const QStringList parts = link.split(QStringLiteral(" -> "));
        const QString text = QString(parts.at(1)).replace(QLatin1Char('@'), m_dir->path());
        QVERIFY(MakeLink(text, at(parts.at(0))));
        made.insert(at(parts.at(0)), text);
    }
    const QStringList syncBefore = Entries(at(QStringLiteral("sync")));
    const QString path = at(QStringLiteral("licenses/license.csv"));

    for (const QByteArray& bytes : {New, Old + New}) { // twice: the second save goes the same way
        writeWholeFile(path, bytes);
        for (auto it = made.cbegin(); it != made.cend(); ++it)
            QCOMPARE(LinkText(it.key()), it.value()); // every link stays
        QCOMPARE(Read(at(target)), bytes);
        QVERIFY(S_ISREG(Stat(at(target)).st_mode));
        QStringList syncNow = syncBefore;
        if (!targetExists && !syncNow.contains(QFileInfo(target).fileName()))
            syncNow.append(QFileInfo(target).fileName());
        syncNow.sort();
        QCOMPARE(Entries(at(QStringLiteral("sync"))), syncNow); // nothing left beside it
        if (targetExists)
            QCOMPARE(Stat(at(target)).st_mode & 0777, mode_t(0640));
    }
    QCOMPARE(readWholeFile(path), Old + New);
}

void TestFileKinds::hardLinkedFileIsNotReplaced() {
    // Replacing one name of a file with several hard links would cut it off from the other
    // names without a word: the save is refused instead.
    const QString path = at(QStringLiteral("licenses/license.csv"));
    const QString other = at(QStringLiteral("elsewhere.csv"));
    Write(path, Old);
    QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(other).constData()) == 0);
    QString message;
    try {
        writeWholeFile(path, New);
    } catch (const FileError& e) {
        message = e.message();
        QCOMPARE(e.path(), path);
    }
    QVERIFY2(message.contains(QStringLiteral("It has other hard links")), qPrintable(message));
    QCOMPARE(Read(path), Old);
    QCOMPARE(Stat(path).st_ino, Stat(other).st_ino);
    QCOMPARE(Stat(path).st_nlink, nlink_t(2));
    QCOMPARE(Entries(at(QStringLiteral("licenses"))), QStringList{QStringLiteral("license.csv")});
}

QTEST_GUILESS_MAIN(TestFileKinds)
#include "tst_filekinds.moc"
