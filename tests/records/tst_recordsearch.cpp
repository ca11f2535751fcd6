#include "records/LicenceLine.h"
#include "records/RecordSearch.h"

#include <QElapsedTimer>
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
    void fastOnManyLongLines();
    void agreesWithPlainSearchAtEveryPosition();
};

void TestRecordSearch::lineContains_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("found");
    QTest::newRow("lower term finds capitals") << "MICROHARD;Street" << "microhard" << true;
    QTest::newRow("capital term finds lower") << "microhard" << "MicroHard" << true;
    QTest::newRow("lower umlaut misses capital umlaut") << "ÄPFEL GmbH" << "äpfel" << false;
    QTest::newRow("umlaut matches itself") << "Äpfel GmbH" << "Äpfel" << true;
    QTest::newRow("sharp s is not folded") << "STRASSE" << "straße" << false;
    QTest::newRow("single semicolon") << "a;b" << ";" << true;
    QTest::newRow("across two fields") << "Vendor;mail@x.de" << "dor;mail" << true;
    QTest::newRow("at the very end") << "abc;key-XYZ" << "xyz" << true;
    QTest::newRow("at the very start") << "abc" << "A" << true;
    QTest::newRow("longer than the line") << "abc" << "abcd" << false;
    QTest::newRow("partial prefix then real hit") << "aab" << "ab" << true;
    QTest::newRow("not there") << "abc;def" << "cd" << false;
    QTest::newRow("empty term finds nothing") << "abc" << "" << false;
    QTest::newRow("empty line") << "" << "a" << false;
    QTest::newRow("non-letters are not folded") << "[x]" << "{x}" << false;
}

void TestRecordSearch::lineContains() {
    QFETCH(QString, line);
    QFETCH(QString, term);
    QFETCH(bool, found);
    QCOMPARE(LineContains(line, term), found);
}

static QStringList TenLinesWithHitsAt2_5_7() {
    QStringList lines;
    for (int i = 0; i < 10; ++i)
        lines.append(QStringLiteral("Vendor %1;street;mail%1@x.de").arg(i));
    for (int i : {2, 5, 7})
        lines[i] += QStringLiteral(";KEY-Needle");
    return lines;
}

void TestRecordSearch::hitsFoundInOrderWithoutWrapping() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.SearchNextRecord(lines), 5);
    QCOMPARE(search.SearchNextRecord(lines), 7);
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, 7);
    QCOMPARE(search.SearchTerm, QStringLiteral("needle"));
    // Searched again from 8: still nothing, never wraps to 2.
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, 7);
}

void TestRecordSearch::lastHitOnLastLineForgetsTheTerm() {
    QStringList lines = TenLinesWithHitsAt2_5_7();
    lines[9] += QStringLiteral(";needle");
    RecordSearch search;
    search.SearchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.SearchNextRecord(lines), 5);
    QCOMPARE(search.SearchNextRecord(lines), 7);
    QCOMPARE(search.SearchNextRecord(lines), 9);
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, -1);
    QVERIFY(search.SearchTerm.isEmpty());
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.SearchNextRecord(lines), -1);
}

void TestRecordSearch::findNextWithoutSearchOrAfterForget() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch fresh;
    QCOMPARE(fresh.LastFoundIndex, 0);
    QCOMPARE(fresh.SearchNextRecord(lines), -1);
    QCOMPARE(fresh.LastFoundIndex, -1);

    RecordSearch search;
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("needle")), 2);
    search.Forget();
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, -1);
}

void TestRecordSearch::emptyTermSearchesNothing() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.SearchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.SearchRecords(lines, QString()), -1);
    QVERIFY(search.SearchTerm.isEmpty());
    QCOMPARE(search.LastFoundIndex, 2);
    // A term of blanks only counts as no term for find next.
    search.SearchTerm = QStringLiteral("  ");
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, -1);
}

void TestRecordSearch::missKeepsLastHit() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("haystack")), -1);
    QCOMPARE(search.SearchTerm, QStringLiteral("haystack"));
    QCOMPARE(search.LastFoundIndex, 2);
}

void TestRecordSearch::searchAgainStartsAtTheTop() {
    const QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.SearchRecords(lines, QStringLiteral("needle"));
    search.SearchNextRecord(lines);
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("needle")), 2);
    QCOMPARE(search.SearchRecords(lines, QStringLiteral(";")), 0);
}

void TestRecordSearch::linesShrunkBelowLastHitReset() {
    QStringList lines = TenLinesWithHitsAt2_5_7();
    RecordSearch search;
    search.SearchRecords(lines, QStringLiteral("needle"));
    QCOMPARE(search.SearchNextRecord(lines), 5);
    lines = lines.mid(0, 4);
    QCOMPARE(search.SearchNextRecord(lines), -1);
    QCOMPARE(search.LastFoundIndex, -1);
    QVERIFY(search.SearchTerm.isEmpty());
}

void TestRecordSearch::fastOnManyLongLines() {
    QStringList lines;
    lines.reserve(100000);
    const QString filler = QStringLiteral("Manufacturer %1 Ltd;Long Street 12;sales%1@example.com;01.01.2024;"
                                          "31.12.2025;Program Suite Professional %1;Country;www.example.com;"
                                          "12345;City;0123 456789;0123 456780;199,00;5;Licensee;KEY-%1-ABCDEFGHIJK");
    for (int i = 0; i < 100000; ++i)
        lines.append(filler.arg(i));
    lines.last() += QStringLiteral("Zielwort");
    QElapsedTimer timer;
    timer.start();
    RecordSearch search;
    QCOMPARE(search.SearchRecords(lines, QStringLiteral("zielWORT")), 99999);
    const qint64 ms = timer.elapsed();
    qInfo("search through 100000 lines of %d characters: %lld ms", int(lines.first().size()), ms);
    // Generous: catches a fold per line or a quadratic scan, not a slow machine.
    QVERIFY2(ms < 3000, qPrintable(QString::number(ms)));
}

// The fast search compares several places at a time; a plain fold-and-find must agree at
// every length and position, right up to the end of the line.
void TestRecordSearch::agreesWithPlainSearchAtEveryPosition() {
    const QString alphabet = QStringLiteral("aAbBzZ@[`{;Ää ");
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
        if (!line.isEmpty() && rng.bounded(2) == 0) {
            // A piece of the line with the case of some ASCII letters flipped.
            const int from = rng.bounded(int(line.size()));
            term = line.mid(from, 1 + rng.bounded(40));
            for (QChar& c : term)
                if (rng.bounded(2) && c.unicode() < 128 && c.isLetter())
                    c = c.isUpper() ? c.toLower() : c.toUpper();
        } else {
            term = randomText(1 + rng.bounded(6));
        }
        const bool expected = quilo::AsciiLower(line).contains(quilo::AsciiLower(term));
        QVERIFY2(quilo::LineContains(line, term) == expected, qPrintable(line + QStringLiteral(" / ") + term));
    }
}

QTEST_GUILESS_MAIN(TestRecordSearch)
#include "tst_recordsearch.moc"
