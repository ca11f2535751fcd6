#include "core/platform/TextRules.h"
#include "core/records/RecordSearch.h"

#include <QRandomGenerator>
#include <QTest>

using namespace quilo;

class TestRecordSearch : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineContains_data();
    void lineContains();
    void hitsFoundInOrderWithoutWrapping();
    void lastHitOnLastLineForgetsTheTerm();
    void findNextWithoutSearchOrAfterForget();
    void emptyTermSearchesNothing();
    void missKeepsLastHit();
    void searchAgainStartsAtTheTop();
    void linesShrunkBelowLastHitReset();
    void findsTheLastOfManyLongLines();
    void agreesWithPlainSearchAtEveryPosition();
};

void TestRecordSearch::lineContains_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("found");
    // Only ASCII letters fold: umlauts, the sharp s, and '[' against '{' stay distinct. '[' and
    // '{' differ by the same bit as 'A' and 'a', so a fold that just sets that bit would wrongly
    // match them.
    QTest::newRow("lower term finds capitals") << "MICROHARD;Street"
                                               << "microhard" << true;
    QTest::newRow("capital term finds lower") << "microhard"
                                              << "MicroHard" << true;
    QTest::newRow("lower umlaut misses capital umlaut") << "ÄPFEL GmbH"
                                                        << "äpfel" << false;
    QTest::newRow("umlaut matches itself") << "Äpfel GmbH"
                                           << "Äpfel" << true;
    QTest::newRow("sharp s is not folded") << "STRASSE"
                                           << "straße" << false;
    QTest::newRow("single semicolon") << "a;b"
                                      << ";" << true;
    QTest::newRow("across two fields") << "Vendor;mail@x.de"
                                       << "dor;mail" << true;
    QTest::newRow("at the very end") << "abc;key-XYZ"
                                     << "xyz" << true;
    QTest::newRow("at the very start") << "abc"
                                       << "A" << true;
    QTest::newRow("longer than the line") << "abc"
                                          << "abcd" << false;
    QTest::newRow("partial prefix then real hit") << "aab"
                                                  << "ab" << true;
    QTest::newRow("not there") << "abc;def"
                               << "cd" << false;
    QTest::newRow("empty term finds nothing") << "abc"
                                              << "" << false;
    QTest::newRow("empty line") << ""
                                << "a" << false;
    QTest::newRow("non-letters are not folded") << "[x]"
                                                << "{x}" << false;
}

void TestRecordSearch::lineContains() {
    QFETCH(QString, line);
    QFETCH(QString, term);
    QFETCH(bool, found);
    // The same row is checked on the QString path and then on the UTF-8 byte path.
    QCOMPARE(quilo::lineContains(line, term), found);
    // A line read from a UTF-8 file is searched in its bytes, with the same result.
    QCOMPARE(quilo::bytesContainFolded(line.toUtf8(), FoldedTerm(term).utf8), found);
}

// The hits carry a capitalised "Needle", so a lowercase term finds them only through folding.
static QStringList TenLinesWithHitsAt2_5_7() {
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(QStringLiteral("Vendor %1;street;mail%1@x.de").arg(i));
    for (int i : {2, 5, 7})
        lines[i] += QStringLiteral(";KEY-Needle");
    return lines;
}

// After the hit at 7, a miss returns -1 but keeps the term and lastFoundIndex 7. A repeated call
// searches from 8 again and still misses.
void TestRecordSearch::hitsFoundInOrderWithoutWrapping() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    QCOMPARE(search.searchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.searchNextRecord(lines), 5);
    QCOMPARE(search.searchNextRecord(lines), 7);
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, 7);
    QCOMPARE(search.searchTerm, QStringLiteral("needle"));
    // Searched again from 8: still nothing, never wraps to 2.
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, 7);
}

// Unlike a last hit at 7, a last hit on the final line makes the next miss reset lastFoundIndex to
// -1 and clear the term. Later calls keep returning -1.
void TestRecordSearch::lastHitOnLastLineForgetsTheTerm() {
    QStringList lines = TenLinesWithHitsAt2_5_7();
    lines[9] += QStringLiteral(";needle");
    RecordSearch search;
    search.searchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.searchNextRecord(lines), 5);
    QCOMPARE(search.searchNextRecord(lines), 7);
    QCOMPARE(search.searchNextRecord(lines), 9);
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, -1);
    QVERIFY(search.searchTerm.isEmpty());
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.searchNextRecord(lines), -1);
}

// A fresh search starts with lastFoundIndex 0 but no term, so find next misses and sets -1; forget
// leads to the same outcome.
void TestRecordSearch::findNextWithoutSearchOrAfterForget() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch fresh;
    QCOMPARE(fresh.lastFoundIndex, 0);
    QCOMPARE(fresh.searchNextRecord(lines), -1);
    QCOMPARE(fresh.lastFoundIndex, -1);

    RecordSearch search;
    QCOMPARE(search.searchRecords(lines, QStringLiteral("needle")), 2);
    search.forget();
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, -1);
}

// An empty term returns -1 and clears the term but leaves lastFoundIndex at the earlier hit, 2.
void TestRecordSearch::emptyTermSearchesNothing() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.searchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.searchRecords(lines, QString()), -1);
    QVERIFY(search.searchTerm.isEmpty());
    QCOMPARE(search.lastFoundIndex, 2);
    // A term of blanks only counts as no term for find next.
    search.searchTerm = QStringLiteral("  ");
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, -1);
}

// A miss with a new term still stores that term and keeps the old hit index.
void TestRecordSearch::missKeepsLastHit() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    QCOMPARE(search.searchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.searchRecords(lines, QStringLiteral("haystack")), -1);
    QCOMPARE(search.searchTerm, QStringLiteral("haystack"));
    QCOMPARE(search.lastFoundIndex, 2);
}

void TestRecordSearch::searchAgainStartsAtTheTop() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.searchRecords(lines, QStringLiteral("needle"));
    search.searchNextRecord(lines);
    QCOMPARE(search.searchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.searchRecords(lines, QStringLiteral(";")), 0);
}

// When the list shrinks below the last hit, here to four lines with the hit at 5, find next misses
// and resets both fields.
void TestRecordSearch::linesShrunkBelowLastHitReset() {
    QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.searchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.searchNextRecord(lines), 5);
    lines = lines.mid(0, 4);
    QCOMPARE(search.searchNextRecord(lines), -1);
    QCOMPARE(search.lastFoundIndex, -1);
    QVERIFY(search.searchTerm.isEmpty());
}

// The only hit is text appended to the final of 100000 long lines, searched with mixed case.
void TestRecordSearch::findsTheLastOfManyLongLines() {
    QStringList lines;
    lines.reserve(100000);
    const QString filler = QStringLiteral("Manufacturer %1 Ltd;Long Street 12;sales%1@example.com;01.01.2024;"
                                          "31.12.2025;Program Suite Professional %1;Country;www.example.com;"
                                          "12345;City;0123 456789;0123 456780;199,00;5;Licensee;KEY-%1-ABCDEFGHIJK");
    for (int i = 0; i < 100000; ++i)
        lines.append(filler.arg(i));
    lines.last() += QStringLiteral("Zielwort");
    // Its speed is measured by make bench ("SearchRecords, no hit").
    RecordSearch search;
    QCOMPARE(search.searchRecords(lines, QStringLiteral("zielWORT")), 99999);
}

// The fast search compares several places at a time; a plain fold-and-find must agree at
// every length and position, right up to the end of the line.
void TestRecordSearch::agreesWithPlainSearchAtEveryPosition() {
    // '@', '[', '`' and '{' sit right next to the ASCII letter ranges, so an off-by-one in folding
    // shows up. The umlauts check that non-ASCII letters are not folded.
    const QString alphabet = QStringLiteral("aAbBzZ@[`{;Ää ");
    // A fixed seed makes a failing round repeatable.
    QRandomGenerator rng(20261212);
    auto randomText = [&](int length) {
        QString text;
        for (int i = 0; i < length; ++i)
            text += alphabet.at(rng.bounded(int(alphabet.size())));
        return text;
    };
    for (int round = 0; round < 4000; ++round) {
        const QString line = randomText(rng.bounded(300));
        QString term;
        // Half the rounds take a piece of the line, so hits are common. mid clips at the end, so a
        // term can end exactly at the line's last character.
        if (!line.isEmpty() && rng.bounded(2) == 0) {
            // A piece of the line with the case of some ASCII letters flipped.
            const int from = rng.bounded(int(line.size()));
            term = line.mid(from, 1 + rng.bounded(40));
            // Only ASCII letters are flipped, because the reference below does not fold 'Ä'
            // either.
            for (QChar& c : term)
                if (rng.bounded(2) && c.unicode() < 128 && c.isLetter())
                    c = c.isUpper() ? c.toLower() : c.toUpper();
        } else {
            term = randomText(1 + rng.bounded(6));
        }
        // The reference lowercases ASCII in both strings and does a plain contains. The term is
        // never empty, since both branches yield at least one character.
        const bool expected = quilo::asciiLower(line).contains(quilo::asciiLower(term));
        // On failure the message prints the line and term of that round.
        QVERIFY2(quilo::lineContains(line, term) == expected, qPrintable(line + QStringLiteral(" / ") + term));
        QVERIFY2(quilo::bytesContainFolded(line.toUtf8(), FoldedTerm(term).utf8) == expected,
                 qPrintable(line + QStringLiteral(" / ") + term));
    }
}

QTEST_GUILESS_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
