/*
 * Checks LineStore, which loads a text file as lines, reports its encoding and whether it ends
 * with a line break, lets lines be added, replaced and removed, and saves them with CR LF. Each
 * test writes raw bytes to a file in a temporary directory, loads it, sometimes edits it, saves it
 * and compares the bytes on disk; most tests then load the result again to check that it reads as
 * the store's lines. The cases cover line-end variants, byte-order marks, files that mix UTF-8 and
 * Windows-1252 lines, broken byte sequences, very long lines, and read and write errors, which
 * arrive as FileError.
 */
#include "core/files/LineStore.h"
#include "core/platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "support/TestFiles.h"

using namespace quilo;

using quilo::test::ReadBytes;
using quilo::test::WriteBytes;

namespace {

// Gives the bytes a save should produce: every line end as CR LF and nothing else changed. CR LF
// pairs are first folded to LF so they are not doubled, then lone CRs become LF, and only then is
// every LF widened; "a\n\rb" becomes "a\n\nb" and then "a\r\n\r\nb".
QByteArray Crlf(QByteArray bytes) {
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    bytes.replace("\n", "\r\n");
    return bytes;
}

// Encodes each UTF-16 code unit low byte first, with no byte-order mark; callers prepend FF FE.
// Lone surrogates pass through unchanged, which the surrogate rows rely on.
QByteArray Utf16Le(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// A file that Quilo wrote in UTF-8 without a mark, to which another tool added a line in
// Windows-1252.
const QByteArray MixedFile("Vendor 1;S;v1@x.example;01.01.2024;01.01.2030;P\r\n"
                           "M\xC3\xBCller;S;v2@x.example;01.01.2024;01.01.2030;P\r\n"
                           "J\xFCrgen;S;v3@x.example;01.01.2024;01.01.2030;P\r\n");
// The second and third lines of MixedFile, byte for byte, used to build the expected results after
// an edit elsewhere.
const QByteArray MixedLine1("M\xC3\xBCller;S;v2@x.example;01.01.2024;01.01.2030;P\r\n");
const QByteArray MixedLine2("J\xFCrgen;S;v3@x.example;01.01.2024;01.01.2030;P\r\n");

} // namespace

class TestLineStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before each test; if the temporary directory could not be created, every file path
    // would be invalid.
    void init() { QVERIFY(m_dir.isValid()); }

    void reading_data();
    void reading();
    void operations_data();
    void operations();
    void encodingsRoundTrip_data();
    void encodingsRoundTrip();
    void newFileIsUtf8WithoutMark();
    void eachLineShowsItsText_data();
    void eachLineShowsItsText();
    void untouchedLinesKeepTheirBytes_data();
    void untouchedLinesKeepTheirBytes();
    void utf8MarkKeptAfterDeletingEverything();
    void longLinesAreKeptWhole();
    void hostileFilesLoadAndWriteBack_data();
    void hostileFilesLoadAndWriteBack();
    void failedWriteLeavesOldFile_data();
    void failedWriteLeavesOldFile();
    void unreadableFileRaisesAndEmptiesStore();

private:
    // Path of a file inside the temporary directory; each test overwrites license.csv before using
    // it.
    QString file(const QString& name = QStringLiteral("license.csv")) const { return m_dir.filePath(name); }
    // Created once for the whole test object and deleted with it, so files persist from one test
    // to the next.
    QTemporaryDir m_dir;
};

void TestLineStore::reading_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // finalBreak is whether the last line ended with a line break.
    QTest::addColumn<bool>("finalBreak");
    QTest::newRow("0 bytes") << QByteArray() << QStringList() << false;
    QTest::newRow("blank middle line") << QByteArray("a\r\n\r\nc\r\n") << QStringList{"a", "", "c"} << true;
    QTest::newRow("no final break") << QByteArray("a\r\nb") << QStringList{"a", "b"} << false;
    QTest::newRow("LF only") << QByteArray("a\nb\n") << QStringList{"a", "b"} << true;
    QTest::newRow("lone CR") << QByteArray("a\rb\r") << QStringList{"a", "b"} << true;
    QTest::newRow("mixed ends") << QByteArray("a\r\nb\nc\rd") << QStringList{"a", "b", "c", "d"} << false;
    // Only CR followed by LF counts as one break; LF followed by CR is two, with an empty line
    // between them.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << QStringList{"a", "", "b"} << false;
    // A file holding one CR LF has one empty line, while 0 bytes have none.
    QTest::newRow("one line break") << QByteArray("\r\n") << QStringList{""} << true;
}

void TestLineStore::reading() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, finalBreak);
    WriteBytes(file(), bytes);
    LineStore store;
    store.loadFromFile(file());
    QCOMPARE(store.lines(), lines);
    QCOMPARE(store.count(), lines.size());
    QCOMPARE(store.endsWithLineBreak(), finalBreak);
    // Indexes outside 0 to count - 1 read as an empty string rather than failing.
    QCOMPARE(store.get(store.count()), QString());
    QCOMPARE(store.get(-1), QString());
    // Written back with CR LF and the same final line break.
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), Crlf(bytes));
}

void TestLineStore::operations_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("result");
    QTest::newRow("add to empty") << QByteArray() << "add" << 0 << QByteArray("x\r\n");
    QTest::newRow("add after final break") << QByteArray("a\r\n") << "add" << 0 << QByteArray("a\r\nx\r\n");
    // When the last line has no break, add puts a CR LF after it and leaves the new line without
    // one, so the file still ends as it did.
    QTest::newRow("add without final break") << QByteArray("a\r\nb") << "add" << 0 << QByteArray("a\r\nb\r\nx");
    // On an empty store, put at index 0 adds the line with no break; at index 1 it does nothing.
    QTest::newRow("put on empty store") << QByteArray() << "put" << 0 << QByteArray("x");
    QTest::newRow("put on empty store, index 1") << QByteArray() << "put" << 1 << QByteArray();
    QTest::newRow("put keeps line break") << QByteArray("a\r\nb\r\n") << "put" << 1 << QByteArray("a\r\nx\r\n");
    QTest::newRow("put keeps missing break") << QByteArray("a\r\nb") << "put" << 1 << QByteArray("a\r\nx");
    // put outside the lines, whether past the end or negative, leaves the file unchanged; so does
    // remove past the end.
    QTest::newRow("put beyond the end") << QByteArray("a\r\n") << "put" << 1 << QByteArray("a\r\n");
    QTest::newRow("put negative") << QByteArray("a\r\n") << "put" << -1 << QByteArray("a\r\n");
    QTest::newRow("delete only line") << QByteArray("a\r\n") << "delete" << 0 << QByteArray();
    QTest::newRow("delete only line, no break") << QByteArray("a") << "delete" << 0 << QByteArray();
    QTest::newRow("delete middle") << QByteArray("a\r\nb\r\nc\r\n") << "delete" << 1 << QByteArray("a\r\nc\r\n");
    // Removing a last line that had no break leaves the break on the line before it.
    QTest::newRow("delete last without break keeps break before")
        << QByteArray("a\r\nb") << "delete" << 1 << QByteArray("a\r\n");
    // Removing the first of two lines leaves "b" still without a break.
    QTest::newRow("delete first of unbroken pair") << QByteArray("a\r\nb") << "delete" << 0 << QByteArray("b");
    QTest::newRow("delete beyond the end") << QByteArray("a\r\n") << "delete" << 1 << QByteArray("a\r\n");
    QTest::newRow("delete blank line") << QByteArray("a\r\n\r\nc") << "delete" << 1 << QByteArray("a\r\nc");
}

void TestLineStore::operations() {
    QFETCH(QByteArray, start);
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QByteArray, result);
    WriteBytes(file(), start);
    LineStore store;
    store.loadFromFile(file());
    // Any op other than "add" or "put" removes the line at index.
    if (op == QLatin1String("add"))
        store.add(QStringLiteral("x"));
    else if (op == QLatin1String("put"))
        store.put(index, QStringLiteral("x"));
    else
        store.remove(index);
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), result);
    // What was written reads back as the same lines.
    LineStore again;
    again.loadFromFile(file());
    QCOMPARE(again.lines(), store.lines());
    QCOMPARE(again.endsWithLineBreak(), store.endsWithLineBreak());
}

void TestLineStore::encodingsRoundTrip_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("firstLine");
    // In Windows-1252, ü is FC, ß is DF and € is 80, which is how the Windows-1252 row spells the
    // text.
    const QString text = QStringLiteral("Müller;ß€");
    QTest::newRow("UTF-8 without mark") << text.toUtf8() + "\r\nx\r\n" << int(TextEncoding::Utf8) << text;
    QTest::newRow("UTF-8 with mark") << "\xEF\xBB\xBF" + text.toUtf8() + "\r\n" << int(TextEncoding::Utf8Bom) << text;
    QTest::newRow("Windows-1252") << QByteArray("M\xFCller;\xDF\x80\r\n") << int(TextEncoding::Windows1252) << text;
    // The UTF-16 rows are built by hand with their marks: FF FE for little endian and FE FF for
    // big endian.
    QByteArray le("\xFF\xFE"), be("\xFE\xFF");
    for (QChar c : text + QStringLiteral("\r\n")) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("UTF-16 LE") << le << int(TextEncoding::Utf16LE) << text;
    QTest::newRow("UTF-16 BE") << be << int(TextEncoding::Utf16BE) << text;
    // A mark with nothing behind it still sets Utf8Bom; the store holds no line, so get(0) is
    // empty.
    QTest::newRow("mark alone") << QByteArray("\xEF\xBB\xBF") << int(TextEncoding::Utf8Bom) << QString();
    // Only the first mark counts as a mark; a second one is read as the character U+FEFF.
    QTest::newRow("second mark is content") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                          "a")
                                            << int(TextEncoding::Utf8Bom) << QString(QChar(0xFEFF)) + "a";
}

void TestLineStore::encodingsRoundTrip() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QString, firstLine);
    WriteBytes(file(), bytes);
    LineStore store;
    store.loadFromFile(file());
    QCOMPARE(int(store.encoding()), encoding);
    QCOMPARE(store.get(0), firstLine);
    store.saveToFile(file());
    // A save without edits gives back the loaded bytes exactly, mark included.
    QCOMPARE(ReadBytes(file()), bytes);
    // An edit keeps the encoding and its mark.
    store.add(QStringLiteral("Größe"));
    store.saveToFile(file());
    LineStore again;
    again.loadFromFile(file());
    QCOMPARE(int(again.encoding()), encoding);
    QCOMPARE(again.get(again.count() - 1), QStringLiteral("Größe"));
}

void TestLineStore::newFileIsUtf8WithoutMark() {
    // A store that never loaded a file saves as UTF-8 without a mark, ending each line with CR LF.
    LineStore store;
    store.add(QStringLiteral("Müller"));
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), QByteArray("M\xC3\xBCller\r\n"));
}

void TestLineStore::eachLineShowsItsText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("encoding");
    // Lines that are not UTF-8 make the file Windows-1252 for the lines Quilo writes anew.
    QTest::newRow("UTF-8 and Windows-1252 lines")
        << MixedFile
        << QStringList{"Vendor 1;S;v1@x.example;01.01.2024;01.01.2030;P",
                       "Müller;S;v2@x.example;01.01.2024;01.01.2030;P", "Jürgen;S;v3@x.example;01.01.2024;01.01.2030;P"}
        << int(TextEncoding::Windows1252);
    // Faulty bytes in the encoding a mark names show as U+FFFD.
    QTest::newRow("UTF-8 with mark, stray byte") << QByteArray("\xEF\xBB\xBF"
                                                               "J\xFCrgen\r\nM\xC3\xBCller")
                                                 << QStringList{"J\uFFFDrgen", "Müller"} << int(TextEncoding::Utf8Bom);
    // A byte left over after the last UTF-16 code unit shows as U+FFFD at the end of the last
    // line.
    QTest::newRow("UTF-16, odd byte after a character")
        << "\xFF\xFE" + Utf16Le("a\r\nb") + "c" << QStringList{"a", "b\uFFFD"} << int(TextEncoding::Utf16LE);
    // When the odd byte follows the last line break, it forms a line of its own.
    QTest::newRow("UTF-16, odd byte alone after the last line break")
        << "\xFF\xFE" + Utf16Le("a\r\n") + "c" << QStringList{"a", "\uFFFD"} << int(TextEncoding::Utf16LE);
}

void TestLineStore::eachLineShowsItsText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(int, encoding);
    WriteBytes(file(), bytes);
    LineStore store;
    store.loadFromFile(file());
    // Each line decodes on its own, so a UTF-8 line and a Windows-1252 line in one file both show
    // the right text.
    QCOMPARE(store.lines(), lines);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(store.get(i), lines.at(i));
    QCOMPARE(int(store.encoding()), encoding);
}

// One line changed, added or deleted, then saved: every other line is written back byte
// for byte as it was read, and the file reads back as the store's lines.
void TestLineStore::untouchedLinesKeepTheirBytes_data() {
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("result");
    // Ł is outside Windows-1252, so this line can only be written in UTF-8.
    const QString lodz = QStringLiteral("Łódź;S;v1@x.example;01.01.2024;01.01.2030;P");
    // Although the file counts as Windows-1252, the replaced line goes out as UTF-8 and the two
    // other lines keep their original bytes.
    QTest::newRow("mixed file, put a line Windows-1252 cannot hold")
        << MixedFile << "put" << 0 << lodz << lodz.toUtf8() + "\r\n" + MixedLine1 + MixedLine2;
    // Text that Windows-1252 can hold is written in it: ü goes out as the single byte FC.
    QTest::newRow("mixed file, put a line Windows-1252 holds") << MixedFile << "put" << 1 << QStringLiteral("Müller 2")
                                                               << "Vendor 1;S;v1@x.example;01.01.2024;01.01.2030;P\r\n"
                                                                  "M\xFCller 2\r\n" +
                                                                      MixedLine2;
    QTest::newRow("mixed file, delete the Windows-1252 line")
        << MixedFile << "delete" << 2 << QString()
        << "Vendor 1;S;v1@x.example;01.01.2024;01.01.2030;P\r\n" + MixedLine1;
    QTest::newRow("mixed file, delete the first line")
        << MixedFile << "delete" << 0 << QString() << MixedLine1 + MixedLine2;
    // A record saved without a change keeps its bytes, though the file's encoding differs.
    QTest::newRow("mixed file, put the text a line already has")
        << MixedFile << "put" << 1 << QStringLiteral("Müller;S;v2@x.example;01.01.2024;01.01.2030;P") << MixedFile;
    // Added lines follow the same rule as replaced ones: Łódź is appended in UTF-8 after the
    // untouched bytes.
    QTest::newRow("mixed file, add") << MixedFile << "add" << 0 << lodz << MixedFile + lodz.toUtf8() + "\r\n";
    // Windows-1252 bytes that are valid UTF-8 would read back as other text ("ü").
    QTest::newRow("Windows-1252 file, put text whose Windows-1252 bytes read as UTF-8")
        << QByteArray("M\xFCller\r\nb\r\n") << "put" << 1 << QStringLiteral("Ã¼")
        << QByteArray("M\xFCller\r\n\xC3\x83\xC2\xBC\r\n");
    // With no bytes to judge by, the first save uses UTF-8 without a mark.
    QTest::newRow("first save of an empty file is UTF-8 without mark")
        << QByteArray() << "add" << 0 << QStringLiteral("Müller") << QByteArray("M\xC3\xBCller\r\n");
    // Replacing the first line writes Łódź in UTF-8 behind the kept mark, while the stray FC byte
    // in the second line stays as it was.
    QTest::newRow("UTF-8 with mark, stray Windows-1252 byte") << QByteArray("\xEF\xBB\xBF"
                                                                            "a\r\nJ\xFCrgen;x\r\n")
                                                              << "put" << 0 << QStringLiteral("Łódź")
                                                              << QByteArray("\xEF\xBB\xBF"
                                                                            "\xC5\x81\xC3\xB3"
                                                                            "d\xC5\xBA\r\nJ\xFCrgen;x\r\n");
    // Text shown with U+FFFD and put back unchanged keeps the line's original bytes; the
    // replacement character is not written.
    QTest::newRow("UTF-8 with mark, put the text a faulty line already has")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nJ\xFCrgen;x\r\n")
        << "put" << 1 << QStringLiteral("J\uFFFDrgen;x")
        << QByteArray("\xEF\xBB\xBF"
                      "a\r\nJ\xFCrgen;x\r\n");
    // The sequence ED A0 80 encodes a surrogate and is not valid UTF-8, yet the untouched line
    // keeps it and still ends without a line break.
    QTest::newRow("UTF-8 with mark, encoded surrogate") << QByteArray("\xEF\xBB\xBF"
                                                                      "a\r\nb\xED\xA0\x80;x")
                                                        << "put" << 0 << QStringLiteral("c")
                                                        << QByteArray("\xEF\xBB\xBF"
                                                                      "c\r\nb\xED\xA0\x80;x");
    // Replacing the first line leaves the odd trailing byte where it was, at the very end of the
    // file.
    QTest::newRow("UTF-16 with odd trailing byte")
        << "\xFF\xFE" + Utf16Le("a\r\nb") + "c"
        << "put" << 0 << QStringLiteral("Łódź") << "\xFF\xFE" + Utf16Le("Łódź\r\nb") + "c";
    // A high and a low surrogate, each without its partner; the file also ends in a lone high
    // surrogate with no line break.
    const QString lone = QStringLiteral("x") + QChar(0xD800) + QStringLiteral(";") + QChar(0xDC00);
    QTest::newRow("UTF-16 with lone surrogates")
        << "\xFF\xFE" + Utf16Le("a\r\n" + lone + "\r\n" + QChar(0xDBFF)) << "put" << 0 << QStringLiteral("Łódź")
        << "\xFF\xFE" + Utf16Le("Łódź\r\n" + lone + "\r\n" + QChar(0xDBFF));
    // A byte left over cannot stay in the middle of UTF-16: it would shift every later line.
    QTest::newRow("UTF-16 with odd trailing byte, add")
        << "\xFF\xFE" + Utf16Le("a\r\nb") + "c"
        << "add" << 0 << QStringLiteral("d")
        << "\xFF\xFE" + Utf16Le(QStringLiteral("a\r\nb") + QChar(0xFFFD) + "\r\nd");
}

void TestLineStore::untouchedLinesKeepTheirBytes() {
    QFETCH(QByteArray, start);
    QFETCH(QString, op);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(QByteArray, result);
    WriteBytes(file(), start);
    LineStore store;
    store.loadFromFile(file());
    if (op == QLatin1String("add"))
        store.add(text);
    else if (op == QLatin1String("put"))
        store.put(index, text);
    else
        store.remove(index);
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), result);
    // toBytes gives the same bytes that saveToFile writes.
    QCOMPARE(store.toBytes(), result);
    LineStore again;
    again.loadFromFile(file());
    QCOMPARE(again.lines(), store.lines());
    // Loading and saving the result with no edits must not change a byte.
    again.saveToFile(file());
    QCOMPARE(ReadBytes(file()), result);
}

void TestLineStore::utf8MarkKeptAfterDeletingEverything() {
    WriteBytes(file(), QByteArray("\xEF\xBB\xBF"
                                  "a\r\n"));
    LineStore store;
    store.loadFromFile(file());
    // Removes the only line and then clears the store. The mark is still written for the empty
    // file, so neither call drops the encoding found at load.
    store.remove(0);
    store.clear();
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), QByteArray("\xEF\xBB\xBF"));
}

void TestLineStore::longLinesAreKeptWhole() {
    // A 10 MiB line must load as one line of that length and be written back whole when another
    // line changes.
    const QByteArray longLine(10 * 1024 * 1024, 'x');
    WriteBytes(file(), "short\r\n" + longLine + "\r\nend");
    LineStore store;
    store.loadFromFile(file());
    QCOMPARE(store.count(), 3);
    QCOMPARE(store.get(1).size(), longLine.size());
    store.put(2, QStringLiteral("END"));
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), "short\r\n" + longLine + "\r\nEND");
}

void TestLineStore::hostileFilesLoadAndWriteBack_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("writtenBack");
    QByteArray garbage(64 * 1024, Qt::Uninitialized);
    // A fixed seed makes the garbage the same on every run.
    QRandomGenerator rng(4711);
    for (char& c : garbage)
        c = char(rng.bounded(256));
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    // Random bytes, and all 256 byte values, come back with only their line ends turned into CR
    // LF.
    QTest::newRow("binary garbage") << garbage << Crlf(garbage);
    QTest::newRow("every byte value") << allBytes << Crlf(allBytes);
    // The length is passed because the literal holds NUL bytes, which would otherwise end it
    // early; the NULs are kept as they are.
    QTest::newRow("NUL bytes") << QByteArray("a\0b;c\0\r\n\0", 9) << QByteArray("a\0b;c\0\r\n\0", 9);
    // Bytes that are not valid UTF-8 are read as Windows-1252 and written back unchanged.
    QTest::newRow("invalid UTF-8 is read as 1252")
        << QByteArray("ok \xC3\x28 \xFF\r\n") << QByteArray("ok \xC3\x28 \xFF\r\n");
    // A UTF-16 file with an odd byte count, like the invalid bytes after a UTF-8 mark below, is
    // written back unchanged.
    QTest::newRow("UTF-16 with odd byte count") << QByteArray("\xFF\xFE"
                                                              "a\0b",
                                                              5)
                                                << QByteArray("\xFF\xFE"
                                                              "a\0b",
                                                              5);
    QTest::newRow("invalid bytes after UTF-8 mark") << QByteArray("\xEF\xBB\xBF"
                                                                  "a\xFF")
                                                    << QByteArray("\xEF\xBB\xBF"
                                                                  "a\xFF");
}

void TestLineStore::hostileFilesLoadAndWriteBack() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, writtenBack);
    WriteBytes(file(), bytes);
    LineStore store;
    store.loadFromFile(file());
    store.saveToFile(file());
    QCOMPARE(ReadBytes(file()), writtenBack);
}

void TestLineStore::failedWriteLeavesOldFile_data() {
    QTest::addColumn<QString>("blocker");
    QTest::newRow("folder is a regular file") << "file-as-folder";
    QTest::newRow("a folder stands where the file should be") << "folder-as-file";
}

void TestLineStore::failedWriteLeavesOldFile() {
    QFETCH(QString, blocker);
    QString target;
    // The first blocker makes the target's folder a regular file; the second puts a directory at
    // the target path itself.
    if (blocker == QLatin1String("file-as-folder")) {
        WriteBytes(file(QStringLiteral("notafolder")), "x");
        target = file(QStringLiteral("notafolder/license.csv"));
    } else {
        // Creates a directory named license-dir.csv, so the target cannot be opened as a file.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("license-dir.csv")));
        target = file(QStringLiteral("license-dir.csv"));
    }
    WriteBytes(file(), "old\r\n");
    LineStore store;
    store.loadFromFile(file());
    store.add(QStringLiteral("new"));
    try {
        // The save goes to target rather than to the loaded file, so that file can afterwards show
        // it was left alone.
        store.saveToFile(target);
        QFAIL("the write should have failed");
    } catch (const FileError& e) {
        // The FileError names the target path, repeats it in its message and gives a non-empty
        // reason.
        QCOMPARE(e.path(), target);
        QVERIFY(e.message().contains(target));
        QVERIFY(!e.reason().isEmpty());
    }
    // After the failed save, the store's lines, the new one included, and the loaded file are as
    // they were before it.
    QCOMPARE(store.lines(), (QStringList{"old", "new"}));
    QCOMPARE(ReadBytes(file()), QByteArray("old\r\n"));
    // No temporary file is left behind.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("license.csv")),
             QStringList{"license.csv"});
}

void TestLineStore::unreadableFileRaisesAndEmptiesStore() {
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("dir.csv")));
    LineStore store;
    store.add(QStringLiteral("keep?"));
    // Loading a directory throws FileError and leaves the store empty, dropping the line added
    // before.
    QVERIFY_THROWS_EXCEPTION(FileError, store.loadFromFile(file(QStringLiteral("dir.csv"))));
    QCOMPARE(store.count(), 0);
    // A missing file throws as well.
    QVERIFY_THROWS_EXCEPTION(FileError, store.loadFromFile(file(QStringLiteral("missing.csv"))));
}

// Runs the tests without a GUI; the moc include supplies the meta-object code for the Q_OBJECT
// class declared in this source.
QTEST_GUILESS_MAIN(TestLineStore)
#include "tst_linestore.moc"
