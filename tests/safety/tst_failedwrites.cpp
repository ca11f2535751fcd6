// A save that fails at any step of the writer leaves the old file byte for byte as it was,
// no temporary file behind, and an error naming the file and the system's reason; the same
// save succeeds once the fault is gone. Faults come from the shim in FaultShim.cpp.

#include "FaultShim.h"

#include "core/files/LineStore.h"
#include "core/files/TextFile.h"
#include "core/platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

using namespace quilo;
namespace fault = quilo::fault;

Q_DECLARE_METATYPE(quilo::fault::Step)

namespace {

const std::size_t Chunk = 4096;

QByteArray Content(int size, char fill) {
    QByteArray bytes;
    bytes.reserve(size);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += QByteArray::number(i) + ';' + QByteArray(20, fill) + "\r\n";
    bytes.truncate(size);
    return bytes;
}

QByteArray Read(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// How often a save of `size` bytes makes each call, over an old file or none.
QList<int> CountCalls(int size, bool existing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    if (existing)
        writeWholeFile(path, "old");
    fault::Watch(QFile::encodeName(dir.path()).constData(), Chunk);
    writeWholeFile(path, Content(size, 'n'));
    QList<int> calls;
    for (int s = 0; s < int(fault::Step::Count); ++s)
        calls.append(fault::Calls(fault::Step(s)));
    fault::Disarm();
    return calls;
}

} // namespace

class TestFailedWrites : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyStepOfTheWriter_data();
    void everyStepOfTheWriter();
    void lineStoreKeepsItsState();
    void leftoversOfAKilledSaveGo();
    void twoSavesOfTheSameFileAtOnce();
    void modeThatCannotBeSetFailsTheSave();
    void longFileNamesSave_data();
    void longFileNamesSave();
    void changeMadeElsewhereIsNotOverwritten_data();
    void changeMadeElsewhereIsNotOverwritten();

private:
};

void TestFailedWrites::everyStepOfTheWriter_data() {
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("existing");
    QTest::addColumn<fault::Step>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("error");
    // A small file goes out when the writer flushes, a large one in several writes.
    for (int size : {300, 5 * int(Chunk) + 123})
        for (bool existing : {true, false}) {
            const QList<int> calls = CountCalls(size, existing);
            QVERIFY2(calls[int(fault::Step::Create)] == 1 && calls[int(fault::Step::Write)] >= 1 &&
                         calls[int(fault::Step::Sync)] >= 1 && calls[int(fault::Step::Link)] >= 1,
                     "the shim does not see the writer's calls");
            if (size > int(Chunk))
                QVERIFY(calls[int(fault::Step::Write)] >= 6);
            for (int s = 0; s < int(fault::Step::Count); ++s) {
                const auto step = fault::Step(s);
                for (int nth = 1; nth <= calls[s]; ++nth)
                    for (bool sticky : {false, true})
                        for (int error : {ENOSPC, EIO})
                            QTest::addRow("%d bytes, %s file, %s #%d%s, %s", size, existing ? "old" : "no",
                                          fault::StepName(step), nth, sticky ? " and after" : "",
                                          error == ENOSPC ? "ENOSPC" : "EIO")
                                << size << existing << step << nth << sticky << error;
            }
        }
}

void TestFailedWrites::everyStepOfTheWriter() {
    QFETCH(int, size);
    QFETCH(bool, existing);
    QFETCH(fault::Step, step);
    QFETCH(int, nth);
    QFETCH(bool, sticky);
    QFETCH(int, error);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    const QByteArray old = Content(777, 'o');
    if (existing)
        writeWholeFile(path, old);
    const QStringList entriesBefore = Entries(dir.path());
    const QByteArray fresh = Content(size, 'n');

    fault::Arm(QFile::encodeName(dir.path()).constData(), {step, nth, sticky, error}, Chunk);
    QString reason;
    bool failed = false;
    try {
        writeWholeFile(path, fresh);
    } catch (const FileError& e) {
        failed = true;
        reason = e.message();
        QCOMPARE(e.path(), path);
    }
    const int failures = fault::Failures();
    const int calls = fault::Calls(step);
    fault::Disarm();
    QVERIFY2(failures >= 1, "the fault was not injected");

    // A save may still succeed when the writer tried the failed call again and it went
    // through, or when the fault hit a call after the data was synced (the system's second
    // sync, the close): then the new file must be there, whole.
    const bool retried = !sticky && calls > nth;
    const bool afterSync = step == fault::Step::Close || (step == fault::Step::Sync && nth >= 2);
    if (!failed && (retried || afterSync)) {
        QCOMPARE(Read(path), fresh);
    } else {
        QVERIFY2(failed, "a failed step was reported as success");
        QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(reason));
        QCOMPARE(Read(path), existing ? old : QByteArray("<missing>"));
    }
    QCOMPARE(Entries(dir.path()), failed ? entriesBefore : QStringList{QStringLiteral("license.csv")});

    // The fault is gone: the same save goes through.
    writeWholeFile(path, fresh);
    QCOMPARE(Read(path), fresh);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("license.csv")});
}

void TestFailedWrites::lineStoreKeepsItsState() {
    // A UTF-16 file whose store gains a character: a failed save keeps the store as it was
    // (encoding included), the retry writes the file once in that encoding.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    const QByteArray old = QByteArray("\xFF\xFE") + QByteArray("a\0;\0b\0\r\0\n\0", 10);
    writeWholeFile(path, old);
    LineStore store;
    store.loadFromFile(path);
    store.add(QStringLiteral("c;d"));
    const QStringList lines = store.lines().toStringList();
    fault::Arm(QFile::encodeName(dir.path()).constData(), {fault::Step::Sync, 1, true, EIO});
    QVERIFY_THROWS_EXCEPTION(FileError, store.saveToFile(path));
    fault::Disarm();
    QCOMPARE(Read(path), old);
    QCOMPARE(store.lines(), lines);
    QCOMPARE(store.encoding(), TextEncoding::Utf16LE);
    store.saveToFile(path);
    QCOMPARE(Read(path), old + QByteArray("c\0;\0d\0\r\0\n\0", 10));
}

void TestFailedWrites::leftoversOfAKilledSaveGo() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    writeWholeFile(path, "old");
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // What a save killed between its steps leaves, and the user's own files beside it.
    const QStringList ours = {QStringLiteral(".quilo-save-license.csv"),
                              QStringLiteral(".quilo-save-license.csv.aB3xY9")};
    const QStringList users = {QStringLiteral("license.csv.backup"), QStringLiteral("license.csv.Ab12Cd"),
                               QStringLiteral(".quilo-save-ini.dat")};
    for (const QString& name : ours + users) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    writeWholeFile(path, "new");
    QCOMPARE(Read(path), QByteArray("new"));
    QStringList expected = users;
    expected.append(QStringLiteral("license.csv"));
    expected.sort();
    QStringList entries = Entries(dir.path());
    entries.sort();
    QCOMPARE(entries, expected);
    // The file keeps its permissions.
    QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
}

void TestFailedWrites::twoSavesOfTheSameFileAtOnce() {
    // Two programs save the same file at the same moment (a window, and quilo --export into
    // its file): neither takes the other's temporary file away or renames it, each save
    // succeeds, and the file holds one of them whole.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    writeWholeFile(path, "old");
    const QByteArray first = Content(64 * 1024, 'a');
    const QByteArray second = Content(64 * 1024, 'b');
    QString failures[2];
    const auto saveOften = [&path](const QByteArray& bytes, QString& failure) {
        for (int i = 0; i < 150 && failure.isEmpty(); ++i) {
            try {
                writeWholeFile(path, bytes);
            } catch (const FileError& error) {
                failure = QStringLiteral("save %1: %2").arg(i).arg(error.message());
            }
        }
    };
    std::thread other(saveOften, std::cref(second), std::ref(failures[1]));
    saveOften(first, failures[0]);
    other.join();
    QVERIFY2(failures[0].isEmpty(), qPrintable(failures[0]));
    QVERIFY2(failures[1].isEmpty(), qPrintable(failures[1]));
    const QByteArray saved = Read(path);
    QVERIFY(saved == first || saved == second);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("license.csv")});
}

void TestFailedWrites::modeThatCannotBeSetFailsTheSave() {
    // A file only its owner may read: a new file that cannot be given that mode would be
    // readable by everyone (0644 by the umask). The save fails instead.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    writeWholeFile(path, "old");
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    fault::Arm(QFile::encodeName(dir.path()).constData(), {fault::Step::Mode, 1, true, EPERM});
    QString reason;
    try {
        writeWholeFile(path, "new");
    } catch (const FileError& e) {
        reason = e.message();
    }
    const int failures = fault::Failures();
    fault::Disarm();
    QCOMPARE(failures, 1);
    QVERIFY2(reason.contains(QString::fromLocal8Bit(std::strerror(EPERM))), qPrintable(reason));
    QCOMPARE(Read(path), QByteArray("old"));
    QCOMPARE(QFileInfo(path).permissions() & 0x0777, QFileDevice::ReadUser | QFileDevice::WriteUser);
    QCOMPARE(Entries(dir.path()), QStringList{QStringLiteral("license.csv")});
}

void TestFailedWrites::longFileNamesSave_data() {
    QTest::addColumn<int>("bytes");
    for (int bytes : {243, 244, 250, 255})
        QTest::addRow("%d bytes", bytes) << bytes;
}

void TestFailedWrites::longFileNamesSave() {
    // Every name the file system takes saves: the temporary names fit beside it.
    QFETCH(int, bytes);
    QTemporaryDir dir;
    const QString name = QString(bytes - 4, QLatin1Char('l')) + QStringLiteral(".csv");
    const QString path = dir.filePath(name);
    writeWholeFile(path, "old");
    writeWholeFile(path, "new");
    QCOMPARE(Read(path), QByteArray("new"));
    QCOMPARE(Entries(dir.path()), QStringList{name});
}

void TestFailedWrites::changeMadeElsewhereIsNotOverwritten_data() {
    QTest::addColumn<QByteArray>("before"); // empty: there was no file
    QTest::addColumn<QByteArray>("elsewhere");
    QTest::addColumn<bool>("replace"); // a new file renamed over it, else written in place
    QTest::addColumn<bool>("refused");
    QTest::newRow("a line appended") << QByteArray("a\r\n") << QByteArray("a\r\nb\r\n") << false << true;
    QTest::newRow("the same size, other bytes, in place")
        << QByteArray("a\r\n") << QByteArray("b\r\n") << false << true;
    QTest::newRow("replaced by another file") << QByteArray("a\r\n") << QByteArray("x\r\n") << true << true;
    QTest::newRow("made after it was found missing") << QByteArray() << QByteArray("a\r\n") << false << true;
    // What the save would replace is what was read: nothing can be lost.
    QTest::newRow("replaced by the same bytes") << QByteArray("a\r\n") << QByteArray("a\r\n") << true << false;
    QTest::newRow("touched, the same bytes") << QByteArray("a\r\n") << QByteArray("a\r\n") << false << false;
}

void TestFailedWrites::changeMadeElsewhereIsNotOverwritten() {
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, elsewhere);
    QFETCH(bool, replace);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    if (!before.isEmpty())
        writeWholeFile(path, before);
    LineStore store;
    store.loadFromFileIfPresent(path);
    const QString other = dir.filePath(QStringLiteral("other"));
    QFile f(replace ? other : path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(elsewhere), elsewhere.size());
    f.close();
    if (replace)
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    store.add(QStringLiteral("mine"));
    try {
        store.saveToFile(path);
        QVERIFY2(!refused, "a change made elsewhere was overwritten");
        QCOMPARE(Read(path), before + "mine\r\n");
    } catch (const FileError& e) {
        QVERIFY2(refused, qPrintable(e.message()));
        QCOMPARE(e.problem(), FileProblem::ChangedElsewhere);
        QCOMPARE(Read(path), elsewhere);
        QCOMPARE(store.lines().last(), QStringLiteral("mine")); // the store keeps the typing
    }
}

QTEST_GUILESS_MAIN(TestFailedWrites)
#include "tst_failedwrites.moc"
