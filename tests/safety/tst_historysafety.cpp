// The history beside the licence file under faults: an append killed at any moment leaves whole
// rows only (the next append cuts what it left), a failed append leaves the history as it was and
// the saved change reported as saved, and a failed save of the licence file adds nothing to it.

#include "FaultShim.h"

#include "core/files/TextFile.h"
#include "core/records/ChangeHistory.h"
#include "core/records/RecordStore.h"
#include "support/RecordBuilder.h"

#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <csignal>

using namespace quilo;
using quilo::test::RecordBuilder;

namespace {

QString line(const QString& key) {
    return RecordBuilder::filled().productKey(key).rawLine();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The rows of the file after its header, each with its line break; an unfinished last one too.
QList<QByteArray> rawRows(const QByteArray& bytes) {
    QList<QByteArray> rows = bytes.split('\n');
    rows.removeFirst(); // the header
    if (rows.last().isEmpty())
        rows.removeLast();
    return rows;
}

} // namespace

class TestHistorySafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { fault::Disarm(); }
    void killedAppendsLeaveWholeRows();
    void failedAppendKeepsHistoryAndSave_data();
    void failedAppendKeepsHistoryAndSave();
    void failedLicenceSaveAddsNoHistory();
};

void TestHistorySafety::killedAppendsLeaveWholeRows() {
    const int kills =
        qEnvironmentVariableIsSet("QUILO_CRASH_KILLS") ? qEnvironmentVariableIntValue("QUILO_CRASH_KILLS") : 30;
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("%d kills, seed %u", kills, seed);
    QRandomGenerator random(seed);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    const QString history = historyFilePath(file);
    writeFile(file, (line(QStringLiteral("start")) + QStringLiteral("\r\n")).toUtf8());

    qint64 next = 1;
    int torn = 0;
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.start(QStringLiteral(QUILO_HISTORY_SAVER), {file, QString::number(next)});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // The child needs about 100 ms to start, then each change takes some tens of milliseconds.
        QThread::msleep(ulong(random.bounded(80, 400)));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        // The licence file holds a whole version; the history's rows are whole but perhaps the
        // last, and each whole one tells a change from one version to the next.
        LicenceFileStore store(file);
        store.reload();
        QCOMPARE(store.count(), 1);
        const qint64 onFile = store.get(0).section(QLatin1Char(';'), 15).toLongLong();
        const QByteArray bytes = QFile::exists(history) ? readWholeFile(history) : QByteArray();
        if (!bytes.isEmpty() && !bytes.endsWith('\n'))
            ++torn;
        const QList<HistoryEntry> entries = readHistoryFile(history);
        for (const HistoryEntry& e : entries) {
            const qint64 before = e.before.at(15).toLongLong(), after = e.after.at(15).toLongLong();
            QVERIFY2(after == before + 1 || (before == 0 && after > 0), qPrintable(e.after.at(15)));
        }
        if (!entries.isEmpty())
            QVERIFY(entries.last().after.at(15).toLongLong() <= onFile);

        // The next change appends behind the whole rows: every row reads as a change.
        store.replace(0, line(QString::number(onFile + 1)));
        QVERIFY(!store.takeHistoryProblem());
        const QByteArray after = readWholeFile(history);
        QVERIFY(after.endsWith("\r\n"));
        QCOMPARE(rawRows(after).size(), readHistoryFile(history).size());
        QCOMPARE(readHistoryFile(history).last().after.at(15), QString::number(onFile + 1));
        next = onFile + 2;
    }
    qInfo("%d of %d kills left an unfinished row, which the next append cut", torn, kills);
    // The child writes in small pieces, so that kills land inside appends; were none torn, the
    // test would show nothing about them.
    QVERIFY(torn > 0);
}

void TestHistorySafety::failedAppendKeepsHistoryAndSave_data() {
    QTest::addColumn<int>("step");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("error");
    QTest::newRow("open") << int(fault::Step::Create) << false << EACCES;
    QTest::newRow("first write") << int(fault::Step::Write) << false << ENOSPC;
    QTest::newRow("a later write") << int(fault::Step::Write) << true << ENOSPC;
    QTest::newRow("sync") << int(fault::Step::Sync) << false << EIO;
}

void TestHistorySafety::failedAppendKeepsHistoryAndSave() {
    QFETCH(int, step);
    QFETCH(bool, sticky);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    const QString history = historyFilePath(file);
    writeFile(file, (line(QStringLiteral("1")) + QStringLiteral("\r\n")).toUtf8());
    LicenceFileStore store(file);
    store.reload();
    store.replace(0, line(QStringLiteral("2")));
    const QByteArray historyBefore = readWholeFile(history);

    // How many calls of the step the save of the licence file makes: the history's come after.
    const QByteArray folder = QFile::encodeName(dir.path());
    constexpr std::size_t Chunk = 64;
    store.setHistory(false);
    fault::Watch(folder.constData(), Chunk);
    store.replace(0, line(QStringLiteral("3")));
    const int licenceCalls = fault::Calls(fault::Step(step));
    store.setHistory(true);
    // The history's write is cut into pieces too, so that "a later write" fails after some of
    // its bytes reached the file.
    const int nth = licenceCalls + (sticky ? 2 : 1);
    fault::Arm(folder.constData(), {fault::Step(step), nth, sticky, error}, Chunk);
    store.replace(0, line(QStringLiteral("4")));
    QVERIFY2(fault::Failures() > 0, "the fault did not hit the history");
    fault::Disarm();

    // The change is saved and in memory; the history is as it was, and says why.
    QCOMPARE(store.get(0), line(QStringLiteral("4")));
    QCOMPARE(readWholeFile(file), (line(QStringLiteral("4")) + QStringLiteral("\r\n")).toUtf8());
    QCOMPARE(readWholeFile(history), historyBefore);
    const std::optional<FileError> problem = store.takeHistoryProblem();
    QVERIFY(problem);
    QCOMPARE(problem->path(), history);
    QVERIFY(!store.takeHistoryProblem()); // told once

    // The next change is recorded as usual.
    store.replace(0, line(QStringLiteral("5")));
    QVERIFY(!store.takeHistoryProblem());
    QCOMPARE(readHistoryFile(history).last().before, versionValues(line(QStringLiteral("4"))));
}

void TestHistorySafety::failedLicenceSaveAddsNoHistory() {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("license.csv"));
    const QString history = historyFilePath(file);
    writeFile(file,
              (line(QStringLiteral("1")) + QStringLiteral("\r\n") + line(QStringLiteral("x")) + QStringLiteral("\r\n"))
                  .toUtf8());
    LicenceFileStore store(file);
    store.reload();
    store.replace(0, line(QStringLiteral("2")));
    const QByteArray historyBefore = readWholeFile(history);
    const QByteArray fileBefore = readWholeFile(file);

    const QByteArray folder = QFile::encodeName(dir.path());
    for (const fault::Step step : {fault::Step::Create, fault::Step::Write, fault::Step::Sync}) {
        fault::Arm(folder.constData(), {step, 1, true, EIO});
        QVERIFY_THROWS_EXCEPTION(FileError, store.replace(0, line(QStringLiteral("3"))));
        QVERIFY_THROWS_EXCEPTION(FileError, store.remove(0));
        fault::Disarm();
        QCOMPARE(readWholeFile(file), fileBefore);
        QCOMPARE(readWholeFile(history), historyBefore);
        QVERIFY(!store.takeHistoryProblem());
    }
}

QTEST_GUILESS_MAIN(TestHistorySafety)
#include "tst_historysafety.moc"
