/*
 * Tests the CSV layer from both ends: writeCsv must produce exact bytes, parseCsv and
 * detectCsvSeparator must turn text into rows and pick a separator, and readCsv must turn raw
 * bytes into a CsvTable with its encoding, separator, rows, row lines, runaway-quote report and
 * unreadable flag. Each test slot pairs with a _data slot whose rows QtTest feeds in one at a time
 * through QFETCH. The round-trip test chains writeCsv into readCsv, so any change to quoting in
 * the writer must stay readable by the reader.
 */
#include "core/records/CsvTable.h"

#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTest>

using namespace quilo;

using Rows = QList<QStringList>;

// Registering these enums lets QTest data columns and QFETCH carry them.
Q_DECLARE_METATYPE(quilo::TextEncoding)
Q_DECLARE_METATYPE(QStringConverter::Encoding)

namespace {

// Cells that every spreadsheet writer gets wrong somewhere.
Rows HostileRows() {
    // Rows differ in width (four, one and two cells) and must come back unpadded. The row holding
    // a single blank must survive even though the parser skips blank lines, so the writer has to
    // quote it.
    return {
        {"Software", "Preis", "Notiz", "Hersteller/Vertrieb"},
        {"Say \"hi\"", "a;b", "c,d", "tab\there"},
        {"line\r\nbreak", "lf\nonly", "cr\ronly", "\r\n"},
        {"Müller Straße", "12,50 €", "  leading and trailing  ", "\""},
        {"\"\"", "\"quoted\"", ";", ","},
        {"", "", "", ""},
        {" "},
        {"short", "row"},
        {"end;", "", "\"start", "mid\"dle"},
    };
}

QByteArray Utf16(const QString& text, QStringConverter::Encoding encoding) {
    // WriteBom puts a byte-order mark in front, which is what separates these rows from the
    // unmarked case in utf16WithoutMark.
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// Each private slot is run by QtTest as a test; a slot ending in _data fills the table that the
// slot of the same name reads.
class TestCsvTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileCellsRoundTrip_data();
    void hostileCellsRoundTrip();
    void writtenBytes_data();
    void writtenBytes();
    void parsing_data();
    void parsing();
    void separatorDetection_data();
    void separatorDetection();
    void encodingsAndSeparators_data();
    void encodingsAndSeparators();
    void rowsNamedByTheirLine();
    void runawayQuotes_data();
    void runawayQuotes();
    void binaryFilesAreRefused_data();
    void binaryFilesAreRefused();
    void utf16WithoutMark_data();
    void utf16WithoutMark();
};

void TestCsvTable::hostileCellsRoundTrip_data() {
    QTest::addColumn<QChar>("separator");
    QTest::newRow("semicolon") << CsvSemicolon;
    QTest::newRow("comma") << CsvComma;
}

void TestCsvTable::hostileCellsRoundTrip() {
    QFETCH(QChar, separator);
    // Only the bytes go to readCsv, so the separator must be detected again and the encoding must
    // come out as UTF-8 with mark, because writeCsv always writes one.
    const QByteArray bytes = writeCsv(HostileRows(), separator);
    const CsvTable table = readCsv(bytes);
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.encoding, TextEncoding::Utf8Bom);
    QCOMPARE(table.rows, HostileRows());
}

void TestCsvTable::writtenBytes_data() {
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("bytes");
    // The row holding one empty cell and the row with no cells must stay apart: one is written as
    // two quotes, the other as a bare line break.
    const Rows rows = {{"a", "b;c", "d,e"}, {"x\"y", "line\nbreak", " ä € "}, {""}, {}};
    // With semicolon, "b;c" is quoted but "d,e" is not; the quote is doubled, the line break is
    // quoted, the blanks around ä and € stay unquoted, and every row ends in CR LF, the last one
    // too.
    QTest::newRow("semicolon") << rows << CsvSemicolon
                               << QByteArray("\xEF\xBB\xBF"
                                             "a;\"b;c\";d,e\r\n"
                                             "\"x\"\"y\";\"line\nbreak\"; \xC3\xA4 \xE2\x82\xAC \r\n"
                                             "\"\"\r\n"
                                             "\r\n");
    QTest::newRow("comma") << rows << CsvComma
                           << QByteArray("\xEF\xBB\xBF"
                                         "a,b;c,\"d,e\"\r\n"
                                         "\"x\"\"y\",\"line\nbreak\", \xC3\xA4 \xE2\x82\xAC \r\n"
                                         "\"\"\r\n"
                                         "\r\n");
    // Without rows only the UTF-8 mark is written.
    QTest::newRow("no rows") << Rows() << CsvSemicolon << QByteArray("\xEF\xBB\xBF");
}

void TestCsvTable::writtenBytes() {
    QFETCH(Rows, rows);
    QFETCH(QChar, separator);
    QFETCH(QByteArray, bytes);
    QCOMPARE(writeCsv(rows, separator), bytes);
}

void TestCsvTable::parsing_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");
    QTest::newRow("embedded separators and doubled quotes")
        << "\"a;b\";\"say \"\"hi\"\"\";\"\"\"\"" << Rows{{"a;b", "say \"hi\"", "\""}};
    QTest::newRow("line breaks inside quotes")
        << "\"one\r\ntwo\";\"lf\nx\";\"cr\ry\"\r\nnext" << Rows{{"one\r\ntwo", "lf\nx", "cr\ry"}, {"next"}};
    QTest::newRow("no final line break") << "a;b\r\nc;d" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("final line break") << "a;b\r\n" << Rows{{"a", "b"}};
    QTest::newRow("CR, LF and CR LF end rows") << "a\rb\nc\r\nd" << Rows{{"a"}, {"b"}, {"c"}, {"d"}};
    // A line of only spaces and tabs counts as blank and gives no row.
    QTest::newRow("blank lines skipped") << "\r\na\r\n\r\n  \t \n\nb\n\n" << Rows{{"a"}, {"b"}};
    QTest::newRow("quoted empty cell is a row") << "\"\"\r\n\" \"" << Rows{{""}, {" "}};
    QTest::newRow("empty cells") << ";;\r\na;;b;" << Rows{{"", "", ""}, {"a", "", "b", ""}};
    // Text after a closing quote is joined to the cell rather than starting a new one.
    QTest::newRow("text behind a closing quote") << "\"ab\"cd;e" << Rows{{"abcd", "e"}};
    QTest::newRow("unclosed quote takes the rest") << "x;\"ab;c\r\nd" << Rows{{"x", "ab;c\r\nd"}};
    QTest::newRow("quote inside an unquoted cell") << "a\"b;c\"" << Rows{{"a\"b", "c\""}};
    // A quote opens a quoted cell only as the cell's first character, so a leading blank leaves it
    // as plain text.
    QTest::newRow("blank before a quote: not quoted") << " \"a;b\"" << Rows{{" \"a", "b\""}};
    QTest::newRow("blanks kept") << "  a  ; b\t" << Rows{{"  a  ", " b\t"}};
    QTest::newRow("empty text") << "" << Rows{};
}

void TestCsvTable::parsing() {
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    // The separator is fixed here, so these rows test splitting alone, without detection.
    QCOMPARE(parseCsv(text, CsvSemicolon), rows);
}

void TestCsvTable::separatorDetection_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("separator");
    QTest::newRow("semicolon") << "a;b;c\r\n1;2;3\r\n" << CsvSemicolon;
    QTest::newRow("comma") << "a,b,c\r\n1,2,3\r\n" << CsvComma;
    QTest::newRow("tab") << "a\tb\tc\r\n1\t2\t3\r\n" << CsvTab;
    QTest::newRow("header only") << "a,b" << CsvComma;
    // More header cells by comma, but the rows agree only with the semicolon.
    QTest::newRow("consistency beats header cells")
        << "Hersteller, Vertrieb, Haendler;Preis\r\nACME;12,50\r\nBeta;3,00\r\n"
        << CsvSemicolon;
    // Comma gives three header cells but two in each row; semicolon and tab give one cell per
    // line, so the header count decides.
    QTest::newRow("no candidate consistent: most header cells") << "a,b,c\r\n1,2\r\n3,4\r\n" << CsvComma;
    // Counting only unquoted separators, semicolon gives three cells on both lines, while the
    // commas are all inside quotes.
    QTest::newRow("quoted separators do not count") << "\"a,b,c\";\"d,e\";f\r\n\"1,5\";2;3\r\n" << CsvSemicolon;
    // Semicolon and comma both give two cells on every line, and semicolon wins the tie.
    QTest::newRow("tie goes to semicolon") << "a;b,c\r\n1;2,3\r\n" << CsvSemicolon;
    QTest::newRow("comma before tab") << "a,b\tc\r\n1,2\t3\r\n" << CsvComma;
    // Comma gives one header cell and two in the next row; with no separator splitting the lines,
    // semicolon is chosen.
    QTest::newRow("one column") << "Software\r\nOffice, Pro\r\n" << CsvSemicolon;
    QTest::newRow("blank lines before the header") << "\r\n\r\na,b\r\n1,2" << CsvComma;
    QTest::newRow("empty") << "" << CsvSemicolon;
}

void TestCsvTable::separatorDetection() {
    QFETCH(QString, text);
    QFETCH(QChar, separator);
    QCOMPARE(detectCsvSeparator(text), separator);
}

void TestCsvTable::encodingsAndSeparators_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextEncoding>("encoding");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<Rows>("rows");

    const struct {
        const char* name;
        QChar separator;
    } separators[] = {{"semicolon", CsvSemicolon}, {"comma", CsvComma}, {"tab", CsvTab}};
    for (const auto& s : separators) {
        // The note holds the other two separators, unquoted.
        QString note = QStringLiteral("1;2,3\t4");
        // For the semicolon pass the note becomes "12,3\t4", so the row holds both other
        // separators and detection must still choose the semicolon.
        note.remove(s.separator);
        const Rows rows = {{"Hersteller", "Preis", "Notiz"}, {"Müller ä", "5 €", note}};
        const QString text = rows[0].join(s.separator) + "\r\n" + rows[1].join(s.separator) + "\r\n";
        const QByteArray utf8 = text.toUtf8();
        QTest::addRow("UTF-8 with mark, %s", s.name)
            << "\xEF\xBB\xBF" + utf8 << TextEncoding::Utf8Bom << s.separator << rows;
        QTest::addRow("UTF-8 without mark, %s", s.name) << utf8 << TextEncoding::Utf8 << s.separator << rows;
        QTest::addRow("UTF-16 LE, %s", s.name)
            << Utf16(text, QStringConverter::Utf16LE) << TextEncoding::Utf16LE << s.separator << rows;
        QTest::addRow("UTF-16 BE, %s", s.name)
            << Utf16(text, QStringConverter::Utf16BE) << TextEncoding::Utf16BE << s.separator << rows;
        // Windows-1252 has ü and ä where Latin-1 has them; the euro sign is 0x80.
        QByteArray ansi = text.toLatin1();
        // toLatin1 writes a question mark for the euro sign, which Latin-1 lacks, so the byte is
        // swapped here for its Windows-1252 value.
        ansi.replace("5 ?", "5 \x80");
        // Guards the data itself: ü and ä must each have become one byte.
        QVERIFY(ansi.contains("M\xFCller \xE4"));
        QTest::addRow("Windows-1252, %s", s.name) << ansi << TextEncoding::Windows1252 << s.separator << rows;
    }
}

void TestCsvTable::encodingsAndSeparators() {
    QFETCH(QByteArray, bytes);
    QFETCH(TextEncoding, encoding);
    QFETCH(QChar, separator);
    QFETCH(Rows, rows);
    const CsvTable table = readCsv(bytes);
    QCOMPARE(table.encoding, encoding);
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.rows, rows);
}

void TestCsvTable::rowsNamedByTheirLine() {
    // Blank lines are no rows, and a quoted line break keeps its row on the line it began.
    const CsvTable table = readCsv("a;b\r\n\r\n\"one\r\ntwo\";c\nd;e\rf;g");
    QCOMPARE(table.rows, (Rows{{"a", "b"}, {"one\r\ntwo", "c"}, {"d", "e"}, {"f", "g"}}));
    QCOMPARE(table.rowLines, (QList<int>{1, 3, 5, 6}));
    QVERIFY(!table.runawayQuote);
}

void TestCsvTable::runawayQuotes_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("row"); // -1: no runaway quote
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<int>("rows");
    QByteArray body;
    // A thousand ordinary rows after the stray quote give it plenty of lines to swallow.
    for (int i = 0; i < 1000; ++i)
        body += "Vendor " + QByteArray::number(i) + ";v@example.com;31.12.2027\r\n";
    const QByteArray header = "Hersteller/Vertrieb;Email;Lizenzende\r\n";
    QTest::newRow("never closed, in the first data row")
        << header + "\"ACME;a@example.com;31.12.2027\r\n" + body << 1 << 2 << 1000 << false << 2;
    QTest::newRow("closed by a quote a thousand lines on")
        << header + "\"ACME;a@example.com;31.12.2027\r\n" + body + "x\";y;z\r\nLast;l@example.com;1.1.2028\r\n"
        << 1 << 2 << 1001 << true << 3;
    QTest::newRow("never closed, in the header") << "\"Hersteller;Email\r\n" + body << 0 << 1 << 1000 << false << 1;
    // Notes of several lines are what quotes are for.
    QTest::newRow("a note of three lines")
        << header + "A;\"first\r\nsecond\r\nthird\";31.12.2027\r\n" + body << -1 << 0 << 0 << false << 1002;
    QTest::newRow("a note with a semicolon on one of two lines")
        << header + "A;\"first\r\nsecond; third\";31.12.2027\r\n"
        << -1 << 0 << 0 << false << 2;
    // A quote left open only in the last line is not reported, though its row is still read.
    QTest::newRow("unclosed in the last line") << header + "A;\"open" << -1 << 0 << 0 << false << 2;
}

void TestCsvTable::runawayQuotes() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, row);
    QFETCH(int, line);
    QFETCH(int, lines);
    QFETCH(bool, closed);
    QFETCH(int, rows);
    const CsvTable table = readCsv(bytes);
    QCOMPARE(table.rows.size(), rows);
    // A report is expected exactly when the row column is not negative.
    QCOMPARE(table.runawayQuote.has_value(), row >= 0);
    if (row < 0)
        return;
    QCOMPARE(table.runawayQuote->row, row);
    QCOMPARE(table.runawayQuote->line, line);
    QCOMPARE(table.runawayQuote->lines, lines);
    QCOMPARE(table.runawayQuote->closed, closed);
}

void TestCsvTable::binaryFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("binary");
    QTest::addColumn<int>("line");
    // One mebibyte of random bytes; the fixed seed makes the noise the same on every run.
    QByteArray noise(1 << 20, Qt::Uninitialized);
    QRandomGenerator random(4711);
    // fillRange writes whole 32-bit words, so the count is the byte size divided by four.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QTest::newRow("1 MB of noise") << noise << true << 1;
    QByteArray program = "line one\nline two\n";
    for (int i = 0; i < 2000; ++i)
        program += QByteArray("\x7f"
                              "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0",
                              16);
    QTest::newRow("text, then a program's bytes") << program << true << 3;
    // A text table with a NUL or two is read: the rows that hold them are the import's matter.
    QByteArray text = "Hersteller/Vertrieb;Email;Lizenzende\r\n";
    for (int i = 0; i < 20; ++i)
        text += "Vendor;v@example.com;31.12.2027\r\n";
    // The explicit length keeps the NUL inside the cell; without it the literal would end at the
    // NUL.
    text += QByteArray("Ven\0dor;v@example.com;31.12.2027\r\n", 33);
    QTest::newRow("a NUL in a text table") << text << false << 0;
}

void TestCsvTable::binaryFilesAreRefused() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, binary);
    QFETCH(int, line);
    const CsvTable table = readCsv(bytes);
    QCOMPARE(table.unreadable == CsvTable::Unreadable::Binary, binary);
    QCOMPARE(table.unreadableLine, line);
    if (binary)
        QVERIFY(table.rows.isEmpty());
    else
        QCOMPARE(table.rows.last().first(), QString::fromUtf8("Ven\0dor", 7));
}

void TestCsvTable::utf16WithoutMark_data() {
    QTest::addColumn<QStringConverter::Encoding>("encoding");
    QTest::addColumn<TextEncoding>("read");
    QTest::newRow("little-endian") << QStringConverter::Utf16LE << TextEncoding::Utf16LE;
    QTest::newRow("big-endian") << QStringConverter::Utf16BE << TextEncoding::Utf16BE;
}

void TestCsvTable::utf16WithoutMark() {
    QFETCH(QStringConverter::Encoding, encoding);
    QFETCH(TextEncoding, read);
    const Rows rows = {{"Hersteller/Vertrieb", "Email", "Lizenzende"},
                       {"Müller", "m@example.com", "31.12.2027"},
                       {"Ölwerk €", "o@example.com", "01.01.2028"}};
    QString text;
    for (const QStringList& row : rows)
        text += row.join(QLatin1Char('\t')) + QStringLiteral("\r\n");
    // Without WriteBom the encoder writes no mark, so readCsv has to find the byte order from the
    // bytes alone.
    QStringEncoder encoder(encoding); // no byte-order mark
    const QByteArray bytes = encoder.encode(text);
    // Guards the data: the bytes must not begin with either UTF-16 mark.
    QVERIFY(!bytes.startsWith("\xFF\xFE") && !bytes.startsWith("\xFE\xFF"));
    const CsvTable table = readCsv(bytes);
    QCOMPARE(table.unreadable, CsvTable::Unreadable::No);
    QCOMPARE(table.encoding, read);
    // Besides the encoding, the table must say that the UTF-16 was found without a mark.
    QVERIFY(table.unmarkedUtf16);
    QCOMPARE(table.separator, CsvTab);
    QCOMPARE(table.rows, rows);
}

// Builds main with a non-GUI application, and the moc include is needed because the Q_OBJECT class
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCsvTable)
#include "tst_csvtable.moc"
