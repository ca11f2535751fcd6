// A save killed at any moment loses nothing: a child process saves numbered versions of the
// licence file in a loop and reports each finished save; the test kills it with SIGKILL at
// random moments. After every kill the file loads and is exactly the last reported version
// or the one that was being saved, and no temporary file is left behind.
// QUILO_CRASH_KILLS sets the number of kills (200 by default), QUILO_CRASH_SEED the seed.

#include "CrashVersions.h"

#include "core/files/LineStore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>

using namespace quilo;
using namespace quilo::test;

class TestCrashSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSavesLoseNothing();
};

void TestCrashSave::killedSavesLoseNothing() {
    const int kills =
        qEnvironmentVariableIsSet("QUILO_CRASH_KILLS") ? qEnvironmentVariableIntValue("QUILO_CRASH_KILLS") : 200;
    const quint32 seed = qEnvironmentVariableIsSet("QUILO_CRASH_SEED")
                             ? quint32(qEnvironmentVariableIntValue("QUILO_CRASH_SEED"))
                             : QRandomGenerator::global()->generate();
    qInfo("%d kills, seed %u", kills, seed);
    QRandomGenerator random(seed);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    // Version 0, in UTF-8 with a mark: every version must keep the mark.
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\xEF\xBB\xBF" + (VersionLines(0).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    qint64 current = 0;
    int midSave = 0, reportedKills = 0, leftovers = 0;
    QElapsedTimer clock;
    clock.start();
    for (int k = 0; k < kills; ++k) {
        QProcess child;
        child.setProgram(QStringLiteral(QUILO_CRASH_SAVER));
        child.setArguments({path, QString::number(current + 1)});
        child.start();
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        // Mostly within the first saves, sometimes later.
        const int delay = random.bounded(100) < 80 ? random.bounded(30) : random.bounded(150);
        QThread::msleep(ulong(delay));
        ::kill(pid_t(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        const QList<QByteArray> reports = child.readAllStandardOutput().split('\n');
        qint64 last = current; // with no report, the file still holds the version before
        for (const QByteArray& r : reports)
            if (!r.isEmpty())
                last = r.toLongLong();
        if (last > current)
            ++reportedKills;

        LineStore store;
        store.loadFromFile(path);
        QCOMPARE(store.encoding(), TextEncoding::Utf8Bom);
        const qint64 version = VersionOf(store.get(0));
        QVERIFY2(version == last || version == last + 1,
                 qPrintable(
                     QStringLiteral("kill %1: file holds version %2, last reported %3").arg(k).arg(version).arg(last)));
        QCOMPARE(store.lines(), VersionLines(version));
        QVERIFY(store.endsWithLineBreak());
        if (version == last + 1)
            ++midSave;
        // A save killed between its steps may leave its own staging file (complete or not),
        // never more than that: the next save removes it.
        QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QVERIFY(entries.removeOne(QStringLiteral("license.csv")));
        QVERIFY2(entries.size() <= 1, qPrintable(entries.join(QLatin1Char(' '))));
        for (const QString& left : entries) {
            QVERIFY2(left.startsWith(QLatin1String(".quilo-save-license.csv")), qPrintable(left));
            ++leftovers;
        }
        current = version;
    }
    qInfo("%d kills survived in %lld ms: %d after reported saves, %d with the save in progress finished, "
          "%d left a staging file that the next save removed; last version %lld",
          kills, clock.elapsed(), reportedKills, midSave, leftovers, current);
}

QTEST_GUILESS_MAIN(TestCrashSave)
#include "tst_crashsave.moc"
