/*
 * Checks the plain-text helpers beneath licence records: splitting a semicolon line into fields
 * with double-quote quoting, reading one field by index, joining values into a line that splits
 * back to them, trimming blanks, and changing the case of ASCII letters only. fieldAt runs over
 * split's own rows, so both readers must agree field by field, including on where the fields end.
 */
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

#include <QTest>

using namespace quilo;

class TestLicenceLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void split_data();
    void split();
    void splitClearsTheList();
    // Reuses split's rows unchanged.
    void fieldAtAgreesWithSplit_data() { split_data(); }
    void fieldAtAgreesWithSplit();
    void storedValuesReadBack_data();
    void storedValuesReadBack();
    void joinWritesPlainLinesUnchanged();
    void trimBlanks_data();
    void trimBlanks();
    void asciiFolding();
};

void TestLicenceLine::split_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    const QString q = QStringLiteral("\"");
    // An empty line yields no fields at all, whereas a lone ";" yields two empty ones.
    QTest::newRow("empty line has no fields") << QString() << QStringList();
    QTest::newRow("one field") << "abc" << QStringList{"abc"};
    QTest::newRow("empty field between") << "a;;b" << QStringList{"a", "", "b"};
    QTest::newRow("trailing separator") << "a;" << QStringList{"a", ""};
    QTest::newRow("leading separator") << ";a" << QStringList{"", "a"};
    QTest::newRow("only a separator") << ";" << QStringList{"", ""};
    QTest::newRow("blanks are text") << " a ; b " << QStringList{" a ", " b "};
    QTest::newRow("quoted separator") << "x;\"a;b\";y" << QStringList{"x", "a;b", "y"};
    QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\";z" << QStringList{"say " + q + "hi" + q, "z"};
    // A closing quote ends the value; the characters behind it, up to the next separator, form a
    // field of their own.
    QTest::newRow("text behind closing quote") << "\"ab\"cd;e" << QStringList{"ab", "cd", "e"};
    // Without a closing quote, every separator up to the end of the line is text.
    QTest::newRow("unclosed quote takes the rest") << "a;\"b;c;d" << QStringList{"a", "b;c;d"};
    // A quote opens quoting only at the start of a field.
    QTest::newRow("quote inside a field is text") << "a\"b;c" << QStringList{"a\"b", "c"};
    QTest::newRow("quoted then trailing separator") << "\"a\";" << QStringList{"a", ""};
    QTest::newRow("empty quoted field") << "\"\";x" << QStringList{"", "x"};
    QTest::newRow("sixteen fields") << "0;1;2;3;4;5;6;7;8;9;10;11;12;13;14;15"
                                    << QStringList{"0", "1", "2",  "3",  "4",  "5",  "6",  "7",
                                                   "8", "9", "10", "11", "12", "13", "14", "15"};
}

void TestLicenceLine::split() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QCOMPARE(splitFields(line), fields);
}

// This form takes the separator and clears the output list before filling it. With ',' as the
// separator, a ';' is plain text.
void TestLicenceLine::splitClearsTheList() {
    QStringList list{"old", "values"};
    splitFields(QLatin1Char(';'), QString(), list);
    QVERIFY(list.isEmpty());
    splitFields(QLatin1Char(','), QStringLiteral("a,b;c"), list);
    QCOMPARE(list, (QStringList{"a", "b;c"}));
}

void TestLicenceLine::fieldAtAgreesWithSplit() {
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    // Runs one index past the last field, where fieldAt must report the field as missing and
    // return an empty string.
    for (int i = 0; i <= fields.size(); ++i) {
        bool exists = false;
        const QString value = fieldAt(line, i, &exists);
        QCOMPARE(exists, i < fields.size());
        QCOMPARE(value, i < fields.size() ? fields.at(i) : QString());
    }
}

// Each value is joined into a line and split again; readBack is what comes out.
void TestLicenceLine::storedValuesReadBack_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("readBack");
    QTest::newRow("plain") << "Acme GmbH"
                           << "Acme GmbH";
    QTest::newRow("separator inside") << "Smith; Jones"
                                      << "Smith; Jones";
    QTest::newRow("leading quote") << "\"Best\" Software"
                                   << "\"Best\" Software";
    QTest::newRow("a lone quote") << "\""
                                  << "\"";
    QTest::newRow("quote and separator") << "\"a\";\"b\""
                                         << "\"a\";\"b\"";
    // Leading and trailing blanks and tabs are dropped when a value is joined.
    QTest::newRow("trimmed") << "  \t padded \t "
                             << "padded";
    // U+00A0 is not a blank to the trimming, so it stays.
    QTest::newRow("no-break space is text") << QString(QChar(0xA0)) + "x" << QString(QChar(0xA0)) + "x";
    // CR LF, LF and lone CR each become one blank, so "\r\n" does not turn into two.
    QTest::newRow("line breaks become blanks") << "line one\r\nline two\nthree\rfour"
                                               << "line one line two three four";
}

void TestLicenceLine::storedValuesReadBack() {
    QFETCH(QString, value);
    QFETCH(QString, readBack);
    QStringList values;
    for (int i = 0; i < FieldCount; ++i)
        values.append(QStringLiteral("f%1").arg(i));
    // The value goes into the first, a middle and the last of the sixteen fields, so quoting is
    // checked at both ends of the line.
    values[0] = value;
    values[7] = value;
    values[15] = value;
    const QString line = joinFields(values);
    // A joined record never contains a line break, so it stays one line in the file.
    QVERIFY(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
    const QStringList fields = splitFields(line);
    QCOMPARE(fields.size(), FieldCount);
    QCOMPARE(fields.at(0), readBack);
    QCOMPARE(fields.at(7), readBack);
    QCOMPARE(fields.at(15), readBack);
    // The field after the quoted one is intact, so quoting does not spill into its neighbour.
    QCOMPARE(fields.at(8), QStringLiteral("f8"));
}

void TestLicenceLine::joinWritesPlainLinesUnchanged() {
    const QStringList values{"Acme",
                             "Main St 1",
                             "info@acme.example",
                             "01.02.2024",
                             "31.01.2025",
                             "Office",
                             "DE",
                             "acme.example",
                             "12345",
                             "Berlin",
                             "030 1",
                             "030 2",
                             "99,90",
                             "5",
                             "Me",
                             "KEY-1"};
    // Values with no separator, quote or outer blank are joined with no quoting at all.
    QCOMPARE(joinFields(values), values.join(QLatin1Char(';')));
    // Sixteen empty values give fifteen separators and nothing else.
    QCOMPARE(joinFields(QStringList(FieldCount, QString())), QString(15, QLatin1Char(';')));
}

void TestLicenceLine::trimBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("spaces") << "  a b  "
                            << "a b";
    // Control characters such as 0x01 and 0x1F are trimmed like blanks.
    QTest::newRow("controls") << QString("\x01\t a \x1f") << "a";
    QTest::newRow("nbsp stays") << QString(QChar(0xA0)) + "a" + QChar(0xA0) << QString(QChar(0xA0)) + "a" + QChar(0xA0);
    QTest::newRow("all blank") << " \t\r\n"
                               << "";
}

void TestLicenceLine::trimBlanks() {
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(quilo::trimBlanks(text), trimmed);
}

void TestLicenceLine::asciiFolding() {
    // Only A–Z and a–z change case; umlauts, ß, é, digits and ';' stay as they are.
    QCOMPARE(asciiLower(QStringLiteral("ABC xyZ ÄÖÜ äß 12;")), QStringLiteral("abc xyz ÄÖÜ äß 12;"));
    QCOMPARE(asciiUpper(QStringLiteral("abc XYz äöü ÄÖ é")), QStringLiteral("ABC XYZ äöü ÄÖ é"));
}

QTEST_GUILESS_MAIN(TestLicenceLine)
#include "tst_licenceline.moc"
