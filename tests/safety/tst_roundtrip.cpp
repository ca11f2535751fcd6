// Every file of the fuzz corpus (licence files and settings files, hostile ones included)
// opened and saved without a change: the bytes are the same, bytes invalid in their
// encoding included, except that each line end is written as CR LF (and then a second save
// changes nothing). Opened in the main window, every file loads into the store as the file
// layer reads it, and closing without an edit writes nothing.

#include "RoundTrip.h"
#include "support/TestDoubles.h"

#include "core/files/LineStore.h"
#include "gui/app/LicenceWindow.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QTest>

#include <memory>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

QStringList CorpusFiles() {
    QStringList files;
    for (const char* folder : {"licencefile", "settings"}) {
        QDirIterator it(QStringLiteral(QUILO_FUZZ_CORPUS "/") + QLatin1String(folder), QDir::Files | QDir::Hidden);
        while (it.hasNext())
            files.append(it.next());
    }
    files.sort();
    return files;
}

void AddCorpusRows() {
    QTest::addColumn<QString>("source");
    const QStringList files = CorpusFiles();
    QVERIFY(files.size() > 40);
    for (const QString& f : files)
        QTest::newRow(qPrintable(QFileInfo(f).dir().dirName() + QLatin1Char('/') + QFileInfo(f).fileName())) << f;
}

// Compares without printing megabytes when they differ.
bool SameBytes(const QByteArray& actual, const QByteArray& expected, QByteArray& where) {
    if (actual == expected)
        return true;
    qsizetype i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
        ++i;
    where = "sizes " + QByteArray::number(actual.size()) + " and " + QByteArray::number(expected.size()) +
            ", first difference at " + QByteArray::number(i) + ": " + actual.mid(i, 16).toHex(' ') + " / " +
            expected.mid(i, 16).toHex(' ');
    return false;
}

} // namespace

class TestRoundTrip : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void unchangedSaveKeepsTheBytes_data() { AddCorpusRows(); }
    void unchangedSaveKeepsTheBytes();
    void editedFileReadsBack_data();
    void editedFileReadsBack();
    void programOpensEveryFile_data() { AddCorpusRows(); }
    void programOpensEveryFile();
};

void TestRoundTrip::unchangedSaveKeepsTheBytes() {
    QFETCH(QString, source);
    const QByteArray in = ReadBytes(source);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    WriteBytes(path, in);

    LineStore store;
    store.loadFromFile(path);
    store.saveToFile(path);
    const QByteArray saved = ReadBytes(path);
    QByteArray where;
    QVERIFY2(SameBytes(saved, fuzz::ExpectedSave(in), where), where.constData());

    // What was written is stable: read and saved again, nothing changes.
    LineStore again;
    again.loadFromFile(path);
    QCOMPARE(again.lines(), store.lines());
    again.saveToFile(path);
    QVERIFY2(SameBytes(ReadBytes(path), saved, where), where.constData());
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("license.csv")});
}

void TestRoundTrip::editedFileReadsBack_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("deleted");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<int>("encoding"); // what the store says after the save
    // Without a mark each line is read in its own encoding, so the lines that stay keep
    // their bytes; only a line that comes to begin the file like a mark cannot.
    QTest::newRow("UTF-8 line stays when the Windows-1252 line goes") << QByteArray("\xC3\xBC"
                                                                                    "ber;x\r\nM\xFCller;y\r\n")
                                                                      << 1
                                                                      << QByteArray("\xC3\xBC"
                                                                                    "ber;x\r\n")
                                                                      << int(TextEncoding::Windows1252);
    // "ÿþ" and "þÿ" in Windows-1252 would begin the file like a mark: that line turns UTF-8.
    QTest::newRow("Windows-1252 that starts with FF FE")
        << QByteArray("M\xFCller\r\n\xFF\xFE;x\r\n") << 0 << QByteArray("\xC3\xBF\xC3\xBE;x\r\n")
        << int(TextEncoding::Windows1252);
    QTest::newRow("Windows-1252 that starts with FE FF")
        << QByteArray("M\xFCller\r\n\xFE\xFF;x\xFC\r\nb\xFC\r\n") << 0
        << QByteArray("\xC3\xBE\xC3\xBF;x\xC3\xBC\r\nb\xFC\r\n") << int(TextEncoding::Windows1252);
    QTest::newRow("Windows-1252 that starts with EF BB BF")
        << QByteArray("M\xFCller\r\n\xEF\xBB\xBF;x\xFC\r\n") << 0
        << QByteArray("\xC3\xAF\xC2\xBB\xC2\xBF;x\xC3\xBC\r\n") << int(TextEncoding::Windows1252);
    // A first line that begins with U+FEFF keeps it only behind a mark: the file becomes
    // UTF-8 with a mark, its Windows-1252 lines with it.
    QTest::newRow("UTF-8 that starts with U+FEFF") << QByteArray("a\r\n\xEF\xBB\xBF"
                                                                 "b;x\r\n")
                                                   << 0
                                                   << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                 "b;x\r\n")
                                                   << int(TextEncoding::Utf8Bom);
    QTest::newRow("UTF-8 that starts with U+FEFF, Windows-1252 after it")
        << QByteArray("M\xFCller\r\n\xEF\xBB\xBF;x\r\nJ\xFCrgen\r\n") << 0
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF;x\r\nJ\xC3\xBCrgen\r\n") << int(TextEncoding::Utf8Bom);
}

void TestRoundTrip::editedFileReadsBack() {
    QFETCH(QByteArray, file);
    QFETCH(int, deleted);
    QFETCH(QByteArray, written);
    QFETCH(int, encoding);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    WriteBytes(path, file);
    LineStore store;
    store.loadFromFile(path);
    store.remove(deleted);
    const QStringList lines = store.lines().toStringList();
    store.saveToFile(path);
    QCOMPARE(ReadBytes(path), written);
    QCOMPARE(int(store.encoding()), encoding);
    LineStore reread;
    reread.loadFromFile(path);
    QCOMPARE(reread.lines(), lines);
    // Saved again, nothing changes.
    reread.saveToFile(path);
    QCOMPARE(ReadBytes(path), written);
}

void TestRoundTrip::programOpensEveryFile() {
    QFETCH(QString, source);
    const QByteArray in = ReadBytes(source);
    TempPaths paths;
    ScriptedMessages messages;
    RecordingShell shell;
    FixedClock clock{Today};
    WriteBytes(paths.settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(paths.licenceFile(), in);
    LineStore expected;
    expected.loadFromFile(paths.licenceFile());

    {
        LicenceWindow w(Services{messages, shell, clock, paths});
        w.show();
        QCoreApplication::processEvents(); // start-up
        // A large file is read in the background: its first record shows first, the rest follows.
        QTRY_VERIFY_WITH_TIMEOUT(!w.isLoading(), 60000);
        QCOMPARE(w.store().lines(), expected.lines());
        QCOMPARE(w.isNew(), expected.count() == 0);
        // A first record that is no whole record is reported, nothing else.
        for (const auto& shown : messages.shown())
            QCOMPARE(shown.kind, ScriptedMessages::Stop);
        messages.answer({false, false});
        w.close();
        QVERIFY(!w.isVisible());
    }
    QCOMPARE(ReadBytes(paths.licenceFile()) == in, true);
    QCOMPARE(QDir(paths.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("ini.dat"), QStringLiteral("license.csv")}));
}

QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
