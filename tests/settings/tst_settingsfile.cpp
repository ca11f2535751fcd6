#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"
#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

#include <memory>

using namespace quilo;

using quilo::test::ReadBytes;
using quilo::test::WriteBytes;

// Each private slot is one test function; a slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name without the suffix.
class TestSettingsFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls init before every test function and every data row, so assigning a new
    // QTemporaryDir destroys the previous one, which removes its folder, and each case starts with
    // no ini.dat.
    void init() {
        m_tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(m_tmp->isValid());
    }

    void languageLine_data();
    void languageLine();
    void missingFileGivesDefaults();
    void unreachableFileIsAnError();
    void unchangedLinesKeepTheirBytes_data();
    void unchangedLinesKeepTheirBytes();
    void changeMadeElsewhereIsNotOverwritten_data();
    void changeMadeElsewhereIsNotOverwritten();
    void reading_data();
    void reading();
    void writesEightCrLfLines();
    void backupFolderIsANinthLine();
    void warnDaysLine_data();
    void warnDaysLine();
    void warnDaysAreATenthLineOnlyWhenSet();
    void sharedRegisterIsRead_data();
    void sharedRegisterIsRead();
    void sharedRegisterIsAnEleventhLineOnlyWhenSet_data();
    void sharedRegisterIsAnEleventhLineOnlyWhenSet();
    void historyLinesOnlyWhenSet_data();
    void historyLinesOnlyWhenSet();
    void roundTripKeepsEncoding_data();
    void roundTripKeepsEncoding();
    void lineBreakInValueCannotShiftLines();
    void failedWriteThrowsAndLeavesOldState();
    void folderOfPath();

private:
    // The settings file every test uses; it does not exist until a test writes it.
    QString ini() const { return m_tmp->filePath(QStringLiteral("ini.dat")); }
    QString path(const QString& name) const { return m_tmp->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_tmp;
};

// The language line accepts optional leading spaces, at most one sign, ASCII decimal digits and
// nothing after them, with a value inside int; any other text gives 1.
void TestSettingsFile::languageLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("language");
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("leading blank") << " 0" << 0;
    QTest::newRow("several leading blanks") << "   1" << 1;
    QTest::newRow("plus sign") << "+0" << 0;
    QTest::newRow("minus one") << "-1" << -1;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("seven") << "7" << 7;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("letters") << "abc" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("blanks only") << "   " << 1;
    QTest::newRow("digit then letter") << "1x" << 1;
    QTest::newRow("zero then blank") << "0 " << 1; // nothing may follow the digits
    QTest::newRow("blank between sign and digit") << "- 0" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    QTest::newRow("two signs") << "+-0" << 1;
    // A tab is not taken as a leading blank, unlike a space.
    QTest::newRow("leading tab") << "\t0" << 1;
    QTest::newRow("hex") << "0x0" << 1;
    QTest::newRow("decimal point") << "0.0" << 1;
    // Only ASCII digits count; other Unicode zeros give the default.
    QTest::newRow("arabic-indic zero") << QString(QChar(0x0660)) << 1;
    QTest::newRow("full-width zero") << QString(QChar(0xFF10)) << 1;
    QTest::newRow("highest int") << "2147483647" << 2147483647;
    // Written as an expression because the literal 2147483648 does not fit an int.
    QTest::newRow("lowest int") << "-2147483648" << int(-2147483647 - 1);
    // One past the int range gives the default instead of wrapping round.
    QTest::newRow("one above highest") << "2147483648" << 1;
    QTest::newRow("one below lowest") << "-2147483649" << 1;
    QTest::newRow("far too large") << "99999999999" << 1;
    // Leading zeros do not count towards overflow: the value, not the digit count, is checked.
    QTest::newRow("zeros before a large number") << "0000000000002147483647" << 2147483647;
}

void TestSettingsFile::languageLine() {
    QFETCH(QString, line);
    QFETCH(int, language);
    QCOMPARE(parseLanguageLine(line), language);

    // The same value read from line 4 of a file.
    WriteBytes(ini(), "a\r\nb\r\nc\r\nd\r\n" + line.toUtf8() + "\r\n");
    SettingsStore file(ini());
    QCOMPARE(file.load().language, language);
}

// A missing file is not an error: load returns language 1 and empty texts.
void TestSettingsFile::missingFileGivesDefaults() {
    SettingsStore file(ini());
    const Settings s = file.load();
    QCOMPARE(s.language, 1);
    for (const QString& text : {s.mailClientPath, s.reserved1, s.reserved2, s.defaultLicensee, s.reserved5, s.reserved6,
                                s.lastRestore, s.backupFolder})
        QVERIFY(text.isEmpty());
    QVERIFY(!QFileInfo::exists(ini())); // reading never writes
}

void TestSettingsFile::unreachableFileIsAnError() {
    // Only a missing file gives the defaults: a folder in its place or a loop of links is
    // reported, and nothing is written there.
    QVERIFY(QDir(m_tmp->path()).mkdir(QStringLiteral("ini.dat")));
    SettingsStore file(ini());
    try {
        file.load();
        QFAIL("a folder in the place of ini.dat read as settings");
    } catch (const FileError& e) {
        // problem() tells the kinds of failure apart; a folder gives IsFolder.
        QCOMPARE(e.problem(), FileProblem::IsFolder);
    }
    // Saving to the same place also throws, and the check below shows the folder is still there.
    QVERIFY_THROWS_EXCEPTION(FileError, file.save(Settings()));
    QVERIFY(QFileInfo(ini()).isDir());

    const QString loop = path(QStringLiteral("loop.dat"));
    // A symbolic link to itself can never be resolved; only a FileError is expected, with no
    // particular problem.
    QVERIFY(QFile::link(loop, loop));
    QVERIFY_THROWS_EXCEPTION(FileError, SettingsStore(loop).load());
}

// Rows of file bytes, the licensee set before saving, and the expected bytes. In the first row the
// file holds " ACME " and "ACME" is saved, yet the line keeps its blanks, so blanks around a value
// do not count as a change.
void TestSettingsFile::unchangedLinesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("licensee"); // the licensee saved
    QTest::addColumn<QByteArray>("after");
    const QByteArray old("mail \r\n\tr1\r\nr2 \r\n ACME \r\n01\r\n r5\t\r\nr6  \r\n note \r\n");
    QTest::newRow("nothing changed") << old << QStringLiteral("ACME") << old;
    QTest::newRow("one line changed") << old << QStringLiteral("Other")
                                      << QByteArray(
                                             "mail \r\n\tr1\r\nr2 \r\nOther\r\n01\r\n r5\t\r\nr6  \r\n note \r\n");
    QTest::newRow("no final line break: the last line gets one")
        << QByteArray("m\r\n\r\n\r\nA\r\n 0\r\n\r\n\r\nx ") << QStringLiteral("A")
        << QByteArray("m\r\n\r\n\r\nA\r\n 0\r\n\r\n\r\nx \r\n");
    QTest::newRow("lines after the last one set go")
        << QByteArray("\r\n\r\n\r\nA\r\n0\r\n\r\n\r\n\r\n\r\n30\r\n\r\nextra\r\n") << QStringLiteral("A")
        << QByteArray("\r\n\r\n\r\nA\r\n0\r\n\r\n\r\n\r\n");
    // The byte 0xFC reads as ü in Windows-1252, and the unchanged line is written back as that
    // single byte, not in UTF-8.
    QTest::newRow("Windows-1252 line kept")
        << QByteArray("\r\n\r\n\r\nM\xFCller \r\n0\r\n\r\n\r\n\r\n") << QStringLiteral("M\u00FCller")
        << QByteArray("\r\n\r\n\r\nM\xFCller \r\n0\r\n\r\n\r\n\r\n");
}

void TestSettingsFile::unchangedLinesKeepTheirBytes() {
    QFETCH(QByteArray, before);
    QFETCH(QString, licensee);
    QFETCH(QByteArray, after);
    WriteBytes(ini(), before);
    SettingsStore file(ini());
    Settings s = file.load();
    s.defaultLicensee = licensee;
    file.save(s);
    QCOMPARE(ReadBytes(ini()), after);
    // Saved again by the same store: still the same bytes, and it reads back the same.
    file.save(s);
    QCOMPARE(ReadBytes(ini()), after);
    // A separate LineStore passed to readSettingsFile reads the file without the state the
    // SettingsStore kept from its own load.
    LineStore again;
    // The licensee is trimmed because a kept line may still carry its blanks, as " ACME " does in
    // the first row.
    QCOMPARE(trimBlanks(readSettingsFile(again, ini()).defaultLicensee), licensee);
}

// Rows saying whether ini.dat existed at load, and the bytes another program writes between load
// and save.
void TestSettingsFile::changeMadeElsewhereIsNotOverwritten_data() {
    QTest::addColumn<bool>("existed");         // ini.dat was there when the settings were read
    QTest::addColumn<QByteArray>("elsewhere"); // what another program wrote meanwhile
    const QByteArray eight("\r\n\r\n\r\nACME\r\n0\r\n\r\n\r\n\r\n");
    QTest::newRow("a line appended") << true << eight + "/backups\r\n";
    // Same length, one byte different: the check looks at content, not size alone.
    QTest::newRow("the same size, other bytes") << true << QByteArray("\r\n\r\n\r\nACMF\r\n0\r\n\r\n\r\n\r\n");
    // A file that was missing at load but exists at save also counts as changed elsewhere.
    QTest::newRow("made after it was read") << false << eight;
}

void TestSettingsFile::changeMadeElsewhereIsNotOverwritten() {
    QFETCH(bool, existed);
    QFETCH(QByteArray, elsewhere);
    if (existed)
        WriteBytes(ini(), "\r\n\r\n\r\nACME\r\n0\r\n\r\n\r\n\r\n");
    SettingsStore file(ini());
    Settings s = file.load();
    // Stands in for another program writing the file after this store read it.
    WriteBytes(ini(), elsewhere);
    s.defaultLicensee = QStringLiteral("Mine");
    try {
        file.save(s);
        QFAIL("a change made elsewhere was overwritten");
    } catch (const FileError& e) {
        QCOMPARE(e.problem(), FileProblem::ChangedElsewhere);
        // The message names the file path, shown in full if the check fails.
        QVERIFY2(e.message().contains(ini()), qPrintable(e.message()));
    }
    QCOMPARE(ReadBytes(ini()), elsewhere);
    // Read anew, the save goes through and keeps what the other program wrote.
    s = file.load();
    s.defaultLicensee = QStringLiteral("Mine");
    file.save(s);
    QCOMPARE(ReadBytes(ini()), QByteArray(elsewhere).replace("ACME", "Mine").replace("ACMF", "Mine"));
}

void TestSettingsFile::reading_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected"); // the nine texts, line 4 as the flag
    QTest::newRow("five lines") << QByteArray("/usr/bin/thunderbird\r\nr1\r\nr2\r\nACME\r\n0\r\n")
                                << QStringList{"/usr/bin/thunderbird", "r1", "r2", "ACME", "0", "", "", "", ""};
    QTest::newRow("eight lines, no backup folder")
        << QByteArray("  mail  \r\n r1 \r\n\tr2\t\r\n  ACME GmbH  \r\n1\r\n  r5  \r\n\tr6\x01\r\n  note  \r\n")
        << QStringList{"  mail  ", " r1 ", "\tr2\t", "  ACME GmbH  ", "1", "r5", "r6", "note", ""};
    QTest::newRow("backup folder trimmed, lines after 8 ignored")
        << QByteArray("0\r\n1\r\n2\r\n3\r\n0\r\n5\r\n6\r\n7\r\n /mnt/backup dir \r\n9\r\n")
        << QStringList{"0", "1", "2", "3", "0", "5", "6", "7", "/mnt/backup dir"};
    // Bare LF breaks are read as well, and the last line needs no break.
    QTest::newRow("LF only, no final break") << QByteArray("m\nr1\nr2\nlic\n0\nr5\nr6\nrestore\n/b")
                                             << QStringList{"m", "r1", "r2", "lic", "0", "r5", "r6", "restore", "/b"};
    // An empty file reads like a missing one: language 1, all texts empty.
    QTest::newRow("empty file") << QByteArray() << QStringList{"", "", "", "", "1", "", "", "", ""};
    QTest::newRow("Windows-1252 umlaut") << QByteArray("\r\n\r\n\r\nM\xFCller\r\n0\r\n")
                                         << QStringList{"", "", "", "Müller", "0", "", "", "", ""};
}

void TestSettingsFile::reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    WriteBytes(ini(), bytes);
    SettingsStore file(ini());
    const Settings s = file.load();
    // The language is turned into text with QString::number so all nine values fit one list.
    const QStringList got{s.mailClientPath, s.reserved1, s.reserved2,   s.defaultLicensee, QString::number(s.language),
                          s.reserved5,      s.reserved6, s.lastRestore, s.backupFolder};
    QCOMPARE(got, expected);
    QCOMPARE(ReadBytes(ini()), bytes); // reading never writes
}

void TestSettingsFile::writesEightCrLfLines() {
    // A file of five lines is written back with eight, every one ended by CR LF, the
    // lines read as they were (the flag " +0" too: it reads as 0).
    WriteBytes(ini(), " mail \r\nr1 \r\n r2\r\n ACME \r\n +0\r\n");
    SettingsStore file(ini());
    Settings s = file.load();
    file.save(s);
    // " +0" keeps its bytes because it still reads as 0, and three empty lines fill the file to
    // eight.
    QCOMPARE(ReadBytes(ini()), QByteArray(" mail \r\nr1 \r\n r2\r\n ACME \r\n +0\r\n\r\n\r\n\r\n"));
    s.language = 1; // a flag that changes is written as a plain decimal number
    file.save(s);
    QCOMPARE(ReadBytes(ini()), QByteArray(" mail \r\nr1 \r\n r2\r\n ACME \r\n1\r\n\r\n\r\n\r\n"));

    // No file: the mail client and the defaults.
    QFile::remove(ini());
    // Loading after the file was removed resets what the store remembers, so the next save creates
    // the file instead of reporting a change elsewhere.
    s = file.load();
    s.mailClientPath = QStringLiteral("/usr/bin/thunderbird");
    file.save(s);
    QCOMPARE(ReadBytes(ini()), QByteArray("/usr/bin/thunderbird\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n"));

    // A negative language is written with its minus sign, as "-1".
    s.language = -1;
    s.lastRestore = QStringLiteral("2026-12-12 21:05 from /b");
    file.save(s);
    QCOMPARE(ReadBytes(ini()),
             QByteArray("/usr/bin/thunderbird\r\n\r\n\r\n\r\n-1\r\n\r\n\r\n2026-12-12 21:05 from /b\r\n"));
}

void TestSettingsFile::backupFolderIsANinthLine() {
    // A file of eight lines gets the backup folder as a ninth; lines 0 to 7 stay as they
    // were.
    const QByteArray eight(" mail \r\n r1\r\nr2 \r\n ACME \r\n0\r\n r5 \r\n\r\n note \r\n");
    WriteBytes(ini(), eight);
    SettingsStore file(ini());
    Settings s = file.load();
    file.save(s);
    // The eight lines written with nothing changed, used as the base for the checks below.
    const QByteArray asBefore = ReadBytes(ini());
    QCOMPARE(asBefore, eight);
    s.backupFolder = QStringLiteral("/mnt/backups/quilo");
    file.save(s);
    QCOMPARE(ReadBytes(ini()), asBefore + "/mnt/backups/quilo\r\n");

    // Read afresh, the folder is there; and it goes again when it is the default once more.
    SettingsStore fresh(ini());
    s = fresh.load();
    QCOMPARE(s.backupFolder, QStringLiteral("/mnt/backups/quilo"));
    // The licensee comes back with its blanks, unlike the trimmed lines from 5 on.
    QCOMPARE(s.defaultLicensee, QStringLiteral(" ACME "));
    s.backupFolder.clear();
    fresh.save(s);
    // With the folder back to empty, the ninth line goes and the file is eight lines again.
    QCOMPARE(ReadBytes(ini()), asBefore);
}

void TestSettingsFile::warnDaysLine_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("expected");
    QTest::newRow("missing") << QString() << 30;
    QTest::newRow("zero: no warnings") << "0" << 0;
    QTest::newRow("seven") << "7" << 7;
    QTest::newRow("blanks around") << " 45 " << 45;
    QTest::newRow("highest") << "3650" << 3650;
    QTest::newRow("above the range") << "3651" << 30;
    QTest::newRow("negative") << "-1" << 30;
    QTest::newRow("text") << "thirty" << 30;
    QTest::newRow("digits then text") << "14 days" << 30;
}

void TestSettingsFile::warnDaysLine() {
    QFETCH(QString, line);
    QFETCH(int, expected);
    QCOMPARE(parseWarnDaysLine(line), expected);
    // Through the file, as line 9.
    QByteArray bytes("m\r\n\r\n\r\nlic\r\n0\r\n\r\n\r\n\r\n\r\n");
    if (!line.isNull())
        bytes += line.toUtf8() + "\r\n";
    WriteBytes(ini(), bytes);
    SettingsStore file(ini());
    const Settings s = file.load();
    QCOMPARE(s.warnDays, expected);
    QCOMPARE(s.backupFolder, QString());
}

void TestSettingsFile::warnDaysAreATenthLineOnlyWhenSet() {
    // Lines 8 and 9 are written only when needed: a user who keeps the default warning
    // days and backup folder keeps the eight lines of the file.
    const QByteArray eight(" mail \r\n r1\r\nr2 \r\n ACME \r\n0\r\nr5\r\n\r\nnote\r\n");
    WriteBytes(ini(), eight);
    SettingsStore file(ini());
    Settings s = file.load();
    QCOMPARE(s.warnDays, 30);
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight);

    // Other warning days without a backup folder: an empty line 8 keeps them on line 9.
    s.warnDays = 0;
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight + "\r\n0\r\n");
    SettingsStore fresh(ini());
    QCOMPARE(fresh.load().warnDays, 0);
    // A second load from the same store gives the same values, reading the file again.
    QCOMPARE(fresh.load().backupFolder, QString());

    // With a backup folder, both.
    s.warnDays = 90;
    s.backupFolder = QStringLiteral("/mnt/b");
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight + "/mnt/b\r\n90\r\n");
    s = fresh.load();
    QCOMPARE(s.warnDays, 90);
    QCOMPARE(s.backupFolder, QStringLiteral("/mnt/b"));

    // Back to the default: line 9 goes, then line 8.
    s.warnDays = 30;
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight + "/mnt/b\r\n");
    s.backupFolder.clear();
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight);
}

void TestSettingsFile::sharedRegisterIsRead_data() {
    QTest::addColumn<QByteArray>("after8"); // the lines after line 7
    QTest::addColumn<QString>("sharedRegister");
    QTest::addColumn<int>("warnDays");
    QTest::newRow("no line 10") << QByteArray("/b\r\n7\r\n") << QString() << 7;
    QTest::newRow("no lines after 7") << QByteArray() << QString() << 30;
    QTest::newRow("empty line 10") << QByteArray("\r\n\r\n\r\n") << QString() << 30;
    QTest::newRow("line 10") << QByteArray("\r\n30\r\npostgresql://q@h/l\r\n") << "postgresql://q@h/l" << 30;
    QTest::newRow("blanks around, no final break")
        << QByteArray("\r\n14\r\n \t postgresql://q@h/l  ") << "postgresql://q@h/l" << 14;
    QTest::newRow("lines after 10 ignored")
        << QByteArray("\r\n\r\npostgresql://q@h/l\r\nmore\r\n") << "postgresql://q@h/l" << 30;
}

void TestSettingsFile::sharedRegisterIsRead() {
    QFETCH(QByteArray, after8);
    QFETCH(QString, sharedRegister);
    QFETCH(int, warnDays);
    WriteBytes(ini(), "m\r\n\r\n\r\nlic\r\n0\r\n\r\n\r\nnote\r\n" + after8);
    SettingsStore file(ini());
    const Settings s = file.load();
    QCOMPARE(s.sharedRegister, sharedRegister);
    QCOMPARE(s.warnDays, warnDays);
    // The last-restore line checks that the lines after it do not move the fixed lines.
    QCOMPARE(s.lastRestore, QStringLiteral("note"));
}

void TestSettingsFile::sharedRegisterIsAnEleventhLineOnlyWhenSet_data() {
    QTest::addColumn<QString>("backupFolder");
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<QString>("sharedRegister");
    QTest::addColumn<QByteArray>("after8"); // what follows line 7
    QTest::newRow("none") << QString() << 30 << QString() << QByteArray();
    QTest::newRow("only the register: lines 8 and 9 hold their defaults")
        << QString() << 30 << "postgresql://q@h/l" << QByteArray("\r\n30\r\npostgresql://q@h/l\r\n");
    QTest::newRow("all three") << "/mnt/b" << 0 << "postgres://q@h/l?sslmode=require"
                               << QByteArray("/mnt/b\r\n0\r\npostgres://q@h/l?sslmode=require\r\n");
    QTest::newRow("line break in the address")
        << QString() << 30 << "postgresql://q@h/l\r\nx" << QByteArray("\r\n30\r\npostgresql://q@h/l  x\r\n");
    QTest::newRow("warning days, no register") << QString() << 7 << QString() << QByteArray("\r\n7\r\n");
}

void TestSettingsFile::historyLinesOnlyWhenSet_data() {
    QTest::addColumn<bool>("kept");
    QTest::addColumn<int>("years");
    QTest::addColumn<QByteArray>("after8"); // what follows line 7
    QTest::newRow("default") << true << 0 << QByteArray();
    QTest::newRow("off") << false << 0 << QByteArray("\r\n30\r\n\r\n0\r\n0\r\n");
    QTest::newRow("pruned") << true << 5 << QByteArray("\r\n30\r\n\r\n1\r\n5\r\n");
}

void TestSettingsFile::historyLinesOnlyWhenSet() {
    QFETCH(bool, kept);
    QFETCH(int, years);
    QFETCH(QByteArray, after8);
    const QByteArray eight(" mail \r\n r1\r\nr2 \r\n ACME \r\n0\r\nr5\r\n\r\nnote\r\n");
    WriteBytes(ini(), eight);
    SettingsStore file(ini());
    Settings s = file.load();
    // A file without history lines reads as history kept, with 0 years.
    QVERIFY(s.historyKept);
    QCOMPARE(s.historyYears, 0);
    s.historyKept = kept;
    s.historyYears = years;
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight + after8);
    s = SettingsStore(ini()).load();
    QCOMPARE(s.historyKept, kept);
    QCOMPARE(s.historyYears, years);
    // A line as another program wrote it keeps its bytes while it holds the same value.
    if (!after8.isEmpty()) {
        const QByteArray lastLine = QByteArray::number(years) + "\r\n";
        QVERIFY(after8.endsWith(lastLine));
        // The last line is written back with a leading blank, for example " 5\r\n"; since it still
        // reads as the same number, save must leave those bytes alone.
        WriteBytes(ini(), eight + after8.chopped(lastLine.size()) + " " + lastLine);
        const QByteArray before = ReadBytes(ini());
        SettingsStore again(ini());
        s = again.load();
        again.save(s);
        QCOMPARE(ReadBytes(ini()), before);
    }
}

void TestSettingsFile::sharedRegisterIsAnEleventhLineOnlyWhenSet() {
    QFETCH(QString, backupFolder);
    QFETCH(int, warnDays);
    QFETCH(QString, sharedRegister);
    QFETCH(QByteArray, after8);
    const QByteArray eight(" mail \r\n r1\r\nr2 \r\n ACME \r\n0\r\nr5\r\n\r\nnote\r\n");
    WriteBytes(ini(), eight);
    SettingsStore file(ini());
    Settings s = file.load();
    s.backupFolder = backupFolder;
    s.warnDays = warnDays;
    s.sharedRegister = sharedRegister;
    file.save(s);
    QCOMPARE(ReadBytes(ini()), eight + after8);

    // Read back as written; the register set empty again takes its line (and the defaults before it) away.
    SettingsStore fresh(ini());
    s = fresh.load();
    // The register reads back with each CR and LF turned into a blank, matching what save wrote.
    QCOMPARE(s.sharedRegister, QString(sharedRegister)
                                   .replace(QLatin1Char('\r'), QLatin1Char(' '))
                                   .replace(QLatin1Char('\n'), QLatin1Char(' ')));
    QCOMPARE(s.warnDays, warnDays);
    QCOMPARE(s.backupFolder, backupFolder);
    s.sharedRegister.clear();
    s.backupFolder.clear();
    // All three back at their defaults, so save returns to the eight lines.
    s.warnDays = DefaultWarnDays;
    fresh.save(s);
    QCOMPARE(ReadBytes(ini()), eight);
}

// The same settings in four encodings; a save with nothing changed must reproduce each byte for
// byte.
void TestSettingsFile::roundTripKeepsEncoding_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("UTF-8 with mark") << QByteArray(
        "\xEF\xBB\xBF/opt/m\xC3\xBC\r\n\r\n\r\nM\xC3\xBCller\r\n0\r\n\r\n\r\n\r\n");
    QTest::newRow("UTF-8 without mark") << QByteArray("/opt/m\xC3\xBC\r\n\r\n\r\nM\xC3\xBCller\r\n0\r\n\r\n\r\n\r\n");
    QTest::newRow("Windows-1252") << QByteArray("/opt/m\xFC\r\n\r\n\r\nM\xFCller\r\n0\r\n\r\n\r\n\r\n");
    const QString utf16 = QStringLiteral("/opt/m\u00fc\r\n\r\n\r\nM\u00fcller\r\n0\r\n\r\n\r\n\r\n");
    // The UTF-16 row is the byte order mark followed by the string's code units as they lie in
    // memory.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE") +
                                      QByteArray(reinterpret_cast<const char*>(utf16.utf16()), utf16.size() * 2);
}

void TestSettingsFile::roundTripKeepsEncoding() {
    QFETCH(QByteArray, bytes);
    WriteBytes(ini(), bytes);
    SettingsStore file(ini());
    // Saving exactly what was loaded must keep the mark, the encoding and every line.
    file.save(file.load());
    QCOMPARE(ReadBytes(ini()), bytes);
}

void TestSettingsFile::lineBreakInValueCannotShiftLines() {
    SettingsStore file(ini());
    Settings s;
    s.defaultLicensee = QStringLiteral("ACME\r\nGmbH\nBerlin");
    s.language = 0;
    file.save(s);
    const Settings back = file.load();
    QCOMPARE(back.defaultLicensee, QStringLiteral("ACME  GmbH Berlin"));
    QCOMPARE(back.language, 0);
}

void TestSettingsFile::failedWriteThrowsAndLeavesOldState() {
    // A folder where the file should be.
    const QString folder = path(QStringLiteral("blocked.dat"));
    QVERIFY(QDir().mkpath(folder + QStringLiteral("/inside")));
    // The store points at a folder that holds another folder.
    SettingsStore blocked(folder);
    Settings s;
    s.defaultLicensee = QStringLiteral("ACME");
    QVERIFY_THROWS_EXCEPTION(FileError, blocked.save(s));
    // After the failed save, settings() still reflects the file as loaded, here empty, not the
    // values that failed to save.
    QCOMPARE(blocked.settings().defaultLicensee, QString()); // the store keeps what the file holds
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(QFileInfo(folder + QStringLiteral("/inside")).isDir());

    // A folder that does not exist: the error names the file.
    const QString lost = path(QStringLiteral("no/such/folder/ini.dat"));
    try {
        // Missing parent folders are not created; the error carries the path as given.
        SettingsStore(lost).save(s);
        QFAIL("no error");
    } catch (const FileError& e) {
        QCOMPARE(e.path(), lost);
    }
    QVERIFY(!QFileInfo::exists(lost));

    // An old file next to a failed write stays byte for byte.
    const QByteArray old("old\r\n\r\n\r\nkeep\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(ini(), old);
    // The blocked store fails again, and ini.dat in the same folder is left untouched.
    QVERIFY_THROWS_EXCEPTION(FileError, blocked.save(s));
    QCOMPARE(ReadBytes(ini()), old);
}

// folderOfPath returns everything up to and including the last slash, and an empty string when
// there is none; a path ending in a slash comes back whole.
void TestSettingsFile::folderOfPath() {
    QCOMPARE(quilo::folderOfPath(QStringLiteral("/home/u/.local/share/licenses/ini.dat")),
             QStringLiteral("/home/u/.local/share/licenses/"));
    QCOMPARE(quilo::folderOfPath(QStringLiteral("ini.dat")), QString());
    QCOMPARE(quilo::folderOfPath(QStringLiteral("/licenses/")), QStringLiteral("/licenses/"));
}

// Builds main with a QCoreApplication, so the tests run without a GUI.
QTEST_GUILESS_MAIN(TestSettingsFile)
#include "tst_settingsfile.moc"
