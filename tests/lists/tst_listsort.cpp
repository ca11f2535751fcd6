/*
 * Checks the list sorting helpers. compareCells must give exact signed differences for text,
 * integer, date and number cells. sortRowOrder must permute a row-index list stably in both
 * directions, and must leave that list untouched when a cell fails to convert. rankTexts with
 * sortRowOrderByRank must order texts the same way whether each arrives as UTF-8 bytes or as
 * UTF-16 code units. The sort is cross-checked against std::stable_sort over compareCells on
 * seeded random cells, and ListSortState is driven through header clicks and openings to fix when
 * the sort runs reversed.
 */
#include "core/lists/ListSort.h"
#include "core/platform/Errors.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace quilo;

namespace {
// German locale for every compare: comma decimals and day.month.year dates, which the date and
// number rows below rely on.
const QLocale German(QLocale::German, QLocale::Germany);
// A fixed day passed to every compare and sort, so no expected value here depends on when the
// tests run.
const QDate Today(2025, 3, 10);

// The cells in `order`, read out.
QStringList Read(const QList<int>& order, const QStringList& cells) {
    QStringList out;
    for (int row : order)
        out.append(cells.at(row));
    return out;
}

// The order 0, 1, …, n-1, meaning the rows as they stand; empty when n is 0 or less.
QList<int> Identity(int n) {
    QList<int> order;
    for (int i = 0; i < n; ++i)
        order.append(i);
    return order;
}
} // namespace

class TestListSort : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void compare_data();
    void compare();
    void badDateNamesTheText_data();
    void badDateNamesTheText();
    void sortsStablyBothWays_data();
    void sortsStablyBothWays();
    void abandonedSortLeavesTheOrder();
    void fewRowsCompareNothing();
    void sortAgreesWithTheCompare_data();
    void textsCompareAlikeInEitherForm_data();
    void textsCompareAlikeInEitherForm();
    void ranksShareEqualTexts();
    void sortAgreesWithTheCompare();
    void headerClicks_data();
    void headerClicks();
};

// The tag picks how both cells are read: 0 and unknown tags such as 7 as text, 1 as integer, 3 as
// date, 4 as number. A reversed compare returns the negated result, so "a" against "B" gives -1
// forward and 1 reversed.
void TestListSort::compare_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("s1");
    QTest::addColumn<QString>("s2");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<int>("expected");
    // Text: exact values, not only the sign.
    QTest::newRow("text folds ASCII case") << 0 << "microhard"
                                           << "MICROHARD" << false << 0;
    QTest::newRow("text first difference") << 0 << "a"
                                           << "B" << false << -1;
    // Only ASCII letters are folded, so the difference is of raw code points: 'Z' (90) minus 'Ä'
    // (196). That puts "Äpfel" after every ASCII-lettered text, and lowercase 'ä' (228) after 'Ä'.
    QTest::newRow("text umlaut after Z") << 0 << "Zeta" << QString::fromUtf8("Äpfel") << false << 90 - 196;
    QTest::newRow("text lower umlaut after capital")
        << 0 << QString::fromUtf8("ä") << QString::fromUtf8("Ä") << false << 228 - 196;
    // When one text is a prefix of the other after folding, the result is the length difference: 2
    // - 4 = -2; the empty text likewise gives 0 - 1 = -1.
    QTest::newRow("text shorter first") << 0 << "ab"
                                        << "ABcd" << false << -2;
    QTest::newRow("text empty first") << 0 << ""
                                      << "a" << false << -1;
    QTest::newRow("text both empty") << 0 << ""
                                     << "" << false << 0;
    QTest::newRow("text reversed") << 0 << "a"
                                   << "B" << true << 1;
    // Text columns never read prices as numbers: the first differing characters '1' and '2'
    // decide, so "100,00" sorts before "20,00".
    QTest::newRow("prices sort as text") << 0 << "100,00"
                                         << "20,00" << false << int('1') - int('2');
    QTest::newRow("other tags are text") << 7 << "b"
                                         << "A" << false << 1;
    // Integer: sign of first minus second.
    QTest::newRow("9 before 10") << 1 << "9"
                                 << "10" << false << -1;
    QTest::newRow("10 after 9") << 1 << "10"
                                << "9" << false << 1;
    QTest::newRow("equal numbers") << 1 << "42"
                                   << "42" << false << 0;
    // In an integer column a cell without a number reads as 0, equal to "0", rather than raising
    // an error.
    QTest::newRow("no number counts as 0") << 1 << "x"
                                           << "0" << false << 0;
    QTest::newRow("negative") << 1 << "-3"
                              << "2" << false << -1;
    QTest::newRow("integer reversed") << 1 << "9"
                                      << "10" << true << 1;
    // Date: whole days between plus one, with the sign.
    QTest::newRow("15.01. before 02.03.") << 3 << "15.01.2025"
                                          << "02.03.2025" << false << -47;
    QTest::newRow("later date") << 3 << "02.03.2025"
                                << "15.01.2025" << false << 47;
    QTest::newRow("next day") << 3 << "11.03.2025"
                              << "10.03.2025" << false << 2;
    // Dates compare by value, so the unpadded month in "10.3.2025" still equals "10.03.2025".
    QTest::newRow("same date") << 3 << "10.03.2025"
                               << "10.3.2025" << false << 0;
    QTest::newRow("date reversed") << 3 << "15.01.2025"
                                   << "02.03.2025" << true << 47;
    // On the same day the time of day decides, with a result of only ±1; a date without a time
    // sorts before the same date at 00:00:01.
    QTest::newRow("time of day follows") << 3 << "15.01.2025 10:00"
                                         << "15.01.2025 09:30" << false << 1;
    QTest::newRow("date with and without time") << 3 << "15.01.2025"
                                                << "15.01.2025 00:00:01" << false << -1;
    // With this Today the two-digit year reads as 1999: 365 days to 01.01.2000 plus one gives
    // -366.
    QTest::newRow("two-digit year") << 3 << "01.01.99"
                                    << "01.01.2000" << false << -366;
    // Number (no column uses it): value with the sign rule of dates.
    QTest::newRow("number by value") << 4 << "1,5"
                                     << "10,0" << false << -9;
    QTest::newRow("number equal") << 4 << "2,50"
                                  << "2,5" << false << 0;
}

// The exact returned value must match, not only its sign.
void TestListSort::compare() {
    QFETCH(int, tag);
    QFETCH(QString, s1);
    QFETCH(QString, s2);
    QFETCH(bool, reversed);
    QFETCH(int, expected);
    QCOMPARE(compareCells(tag, s1, s2, reversed, Today, German), expected);
}

// The bad cell is always the second argument. An empty cell is an error in a date column, although
// in a text column it simply sorts first.
void TestListSort::badDateNamesTheText_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("good");
    QTest::addColumn<QString>("bad");
    QTest::newRow("no such day") << 3 << "01.01.2025"
                                 << "31.02.2025";
    QTest::newRow("empty end date") << 3 << "01.01.2025"
                                    << "";
    QTest::newRow("text") << 3 << "01.01.2025"
                          << "soon";
    QTest::newRow("bad time") << 3 << "01.01.2025"
                              << "01.01.2025 25:99";
    QTest::newRow("number with a point in German") << 4 << "1,5"
                                                   << "1.5";
}

// In both directions compareCells must throw ConvertError; a call that returns fails the row. The
// error must carry the failing cell as its text and quote it in single quotes in its message.
void TestListSort::badDateNamesTheText() {
    QFETCH(int, tag);
    QFETCH(QString, good);
    QFETCH(QString, bad);
    for (bool reversed : {false, true}) {
        try {
            compareCells(tag, good, bad, reversed, Today, German);
            QFAIL("no error");
        } catch (const ConvertError& e) {
            QCOMPARE(e.text(), bad);
            QVERIFY(e.message().contains(QLatin1Char('\'') + bad + QLatin1Char('\'')));
        }
    }
}

// Each row gives the cells, then the cells read out after an ascending and after a descending
// sort.
void TestListSort::sortsStablyBothWays_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("ascending");
    QTest::addColumn<QStringList>("descending");
    // Descending is not ascending reversed: "Alpha", "ALPHA" and "alpha" compare equal and keep
    // their original order in both directions.
    QTest::newRow("case-only differences keep their order")
        << 0 << QStringList{"beta", "Alpha", "ALPHA", "alpha"} << QStringList{"Alpha", "ALPHA", "alpha", "beta"}
        << QStringList{"beta", "Alpha", "ALPHA", "alpha"};
    // Empty texts compare lowest, so they lead when ascending and trail when descending; "Ärger"
    // follows "Omega" because 'Ä' lies above every ASCII letter.
    QTest::newRow("empty vendor first, then last")
        << 0 << QStringList{"Omega", "", QString::fromUtf8("Ärger"), "alpha", ""}
        << QStringList{"", "", "alpha", "Omega", QString::fromUtf8("Ärger")}
        << QStringList{QString::fromUtf8("Ärger"), "Omega", "alpha", "", ""};
    QTest::newRow("record numbers") << 1 << QStringList{"10", "9", "0", "100"} << QStringList{"0", "9", "10", "100"}
                                    << QStringList{"100", "10", "9", "0"};
    QTest::newRow("end dates") << 3 << QStringList{"02.03.2025", "15.01.2025", "31.12.2024", "15.01.2025"}
                               << QStringList{"31.12.2024", "15.01.2025", "15.01.2025", "02.03.2025"}
                               << QStringList{"02.03.2025", "15.01.2025", "15.01.2025", "31.12.2024"};
    QTest::newRow("empty caption column: all equal")
        << 0 << QStringList{"", "", ""} << QStringList{"", "", ""} << QStringList{"", "", ""};
}

// Each direction starts from its own identity order, so the descending result cannot build on the
// ascending one.
void TestListSort::sortsStablyBothWays() {
    QFETCH(int, tag);
    QFETCH(QStringList, cells);
    QFETCH(QStringList, ascending);
    QFETCH(QStringList, descending);
    QList<int> order = Identity(int(cells.size()));
    sortRowOrder(order, cells, tag, false, Today, German);
    QCOMPARE(Read(order, cells), ascending);
    QList<int> down = Identity(int(cells.size()));
    sortRowOrder(down, cells, tag, true, Today, German);
    QCOMPARE(Read(down, cells), descending);
}

// Row 2 holds "later", which is no date. The sort must throw ConvertError and leave the caller's
// order {3, 0, 2, 1} exactly as given, not partly sorted.
void TestListSort::abandonedSortLeavesTheOrder() {
    const QStringList cells{"02.03.2025", "15.01.2025", "later", "31.12.2024"};
    QList<int> order{3, 0, 2, 1};
    QVERIFY_THROWS_EXCEPTION(ConvertError, sortRowOrder(order, cells, 3, false, Today, German));
    QCOMPARE(order, (QList<int>{3, 0, 2, 1}));
}

// With one row or none, no two cells are compared, so the unreadable date is never converted and
// no error is thrown.
void TestListSort::fewRowsCompareNothing() {
    const QStringList cells{"not a date"};
    QList<int> one{0};
    sortRowOrder(one, cells, 3, false, Today, German);
    QCOMPARE(one, QList<int>{0});
    QList<int> none;
    sortRowOrder(none, cells, 3, true, Today, German);
    QVERIFY(none.isEmpty());
}

// Six rows: text, integer and date columns, each sorted ascending and descending.
void TestListSort::sortAgreesWithTheCompare_data() {
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("reversed");
    for (int tag : {0, 1, 3})
        for (bool reversed : {false, true})
            QTest::addRow("tag %d %s", tag, reversed ? "descending" : "ascending") << tag << reversed;
}

// 400 random cells must end up in exactly the order std::stable_sort gives with compareCells < 0,
// ties included. The seed 4711 + tag makes each row repeatable.
void TestListSort::sortAgreesWithTheCompare() {
    QFETCH(int, tag);
    QFETCH(bool, reversed);
    QRandomGenerator random(4711 + tag);
    const QString letters = QString::fromUtf8("aAbBzZÄäö ;-");
    QStringList cells;
    for (int i = 0; i < 400; ++i) {
        // Integers drawn from 0 to 49 make many ties among 400 cells, which tests stability.
        if (tag == 1) {
            cells.append(QString::number(random.bounded(50)));
        } else if (tag == 3) {
            // Dates fall within 60 days from 1 January 2024. About a third get " 12:" with a
            // minute from 10 to 59, which exercises the same-day time rule.
            const QDate d = QDate(2024, 1, 1).addDays(random.bounded(60));
            cells.append(d.toString(QStringLiteral("dd.MM.yyyy")) +
                         (random.bounded(3) == 0 ? QStringLiteral(" 12:%1").arg(random.bounded(10, 60)) : QString()));
        } else {
            QString s;
            // bounded(4) gives 0 to 3 characters, so empty texts occur. The characters include
            // case pairs, umlauts, a blank, ';' and '-'.
            for (int n = random.bounded(4); n > 0; --n)
                s += letters.at(random.bounded(int(letters.size())));
            cells.append(s);
        }
    }
    QList<int> order = Identity(int(cells.size()));
    sortRowOrder(order, cells, tag, reversed, Today, German);
    QList<int> expected = Identity(int(cells.size()));
    std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
        return compareCells(tag, cells.at(a), cells.at(b), reversed, Today, German) < 0;
    });
    QCOMPARE(order, expected);
}

// Pairs written as UTF-8 literals and decoded into QStrings. They cover case, umlauts, prefixes,
// the empty text and characters around the surrogate range, where byte order and code-unit order
// part.
void TestListSort::textsCompareAlikeInEitherForm_data() {
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    const auto add = [](const char* name, const char* a, const char* b) {
        QTest::newRow(name) << QString::fromUtf8(a) << QString::fromUtf8(b);
    };
    add("letters folded", "abc", "ABD");
    add("equal but for case", "Word", "WORD");
    add("umlaut after Z", "Zebra", "\xC3\xA4pfel");
    add("one begins the other", "Tool", "Tool 2");
    add("empty", "", "a");
    add("sharp s", "\xC3\x9F", "ss");
    // UTF-16 places a character above U+FFFF (two units from 0xD800) before U+E000 to U+FFFF,
    // where UTF-8 places it after them.
    add("above the basic plane", "\xF0\x9F\x98\x80", "\xEF\xBF\xBD");
    add("private use", "\xEE\x80\x80x", "\xF0\x90\x80\x80x");
    add("before the surrogates", "\xED\x9F\xBF", "\xF0\x90\x80\x80");
    add("same start, then more",
        "\xC3\xA4"
        "b",
        "\xC3\xA4");
}

// A SortText can hold a text's UTF-8 bytes or its UTF-16 units. compareSortTexts must agree in
// sign with compareText in all four pairings of the two forms, and swapping the arguments must
// negate the sign.
void TestListSort::textsCompareAlikeInEitherForm() {
    QFETCH(QString, first);
    QFETCH(QString, second);
    // Reduces any int to -1, 0 or 1, since only signs are compared.
    const auto sign = [](int c) { return (c > 0) - (c < 0); };
    const int expected = sign(compareText(first, second));
    const QByteArray a = first.toUtf8(), b = second.toUtf8();
    const SortText bytesA = SortText::utf8(a.constData(), a.size()), bytesB = SortText::utf8(b.constData(), b.size());
    const SortText unitsA = SortText::of(first), unitsB = SortText::of(second);
    QCOMPARE(sign(compareSortTexts(bytesA, bytesB)), expected);
    QCOMPARE(sign(compareSortTexts(unitsA, unitsB)), expected);
    QCOMPARE(sign(compareSortTexts(bytesA, unitsB)), expected);
    QCOMPARE(sign(compareSortTexts(unitsA, bytesB)), expected);
    QCOMPARE(sign(compareSortTexts(bytesB, bytesA)), -expected);
}

// rankTexts gives dense ranks from 0: "" is 0, Alpha/alpha 1, beta/BETA 2 and gamma 3. Texts equal
// but for ASCII case therefore share a rank.
void TestListSort::ranksShareEqualTexts() {
    const QStringList texts = {"beta", "Alpha", "BETA", "alpha", "", "gamma", "beta"};
    const QList<QByteArray> bytes = {"beta", "Alpha", "BETA", "alpha", "", "gamma", "beta"};
    // Half of the texts as bytes, half as code units: equal texts share a rank whatever their form.
    const auto textOf = [&](size_t i) {
        return i % 2 ? SortText::of(texts.at(qsizetype(i)))
                     : SortText::utf8(bytes.at(qsizetype(i)).constData(), bytes.at(qsizetype(i)).size());
    };
    QCOMPARE(rankTexts(size_t(texts.size()), textOf), (std::vector<int>{2, 1, 2, 1, 0, 3, 2}));
    QList<int> order = Identity(int(texts.size()));
    // With true, rows go by rank from high to low and keep their original order within a rank:
    // gamma (5), the beta rows 0, 2, 6, the alpha rows 1, 3, then the empty row 4.
    sortRowOrderByRank(order, rankTexts(size_t(texts.size()), textOf), true);
    QCOMPARE(order, (QList<int>{5, 0, 2, 6, 1, 3, 4}));

    // Texts that mostly differ are ranked one by one: the same order.
    QStringList many;
    // 9000 texts: every hundredth is "same", the rest are base-36 forms of (i * 7919) % 9000. Each
    // neighbouring pair's rank difference must have the sign of compareText on the two texts.
    for (int i = 0; i < 9000; ++i)
        many.append(i % 100 == 0 ? QStringLiteral("same") : QString::number((i * 7919) % 9000, 36));
    const std::vector<int> ranks = rankTexts(size_t(many.size()), [&](size_t i) { return SortText::of(many.at(i)); });
    for (qsizetype i = 1; i < many.size(); ++i) {
        const int c = compareText(many.at(i - 1), many.at(i));
        const int r = ranks[size_t(i - 1)] - ranks[size_t(i)];
        // On failure the two texts of the pair are printed.
        QVERIFY2(((c > 0) - (c < 0)) == ((r > 0) - (r < 0)), qPrintable(many.at(i - 1) + " / " + many.at(i)));
    }
}

// A reversedAfterEach entry of 1 means the sort is descending after that step.
void TestListSort::headerClicks_data() {
    // Each step: a column clicked, or -1 for an opening of the window; then the state.
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<QList<int>>("reversedAfterEach");
    QTest::newRow("same header toggles") << QList<int>{2, 2, 2} << QList<int>{0, 1, 0};
    QTest::newRow("another header starts ascending") << QList<int>{2, 5, 2} << QList<int>{0, 0, 0};
    QTest::newRow("first click after opening is ascending") << QList<int>{2, -1, 2, 2} << QList<int>{0, 1, 0, 1};
    QTest::newRow("reopened, other header") << QList<int>{2, 2, -1, 4} << QList<int>{0, 1, 1, 0};
    QTest::newRow("reset twice: number column descending") << QList<int>{-1, 1, 1, 1} << QList<int>{1, 0, 1, 0};
    QTest::newRow("first click at program start on column 0") << QList<int>{0, 0} << QList<int>{1, 0};
}

// A fresh state is column 0, ascending. In every row here, clicking the current column toggles
// sortReversed, clicking another column sets it to 0, and opened() sets it to 1 while keeping the
// column. For example {-1, 1, 1, 1}: opening gives 1, column 1 differs from 0 and gives 0, then 1,
// then 0.
void TestListSort::headerClicks() {
    QFETCH(QList<int>, steps);
    QFETCH(QList<int>, reversedAfterEach);
    ListSortState state;
    QCOMPARE(state.sortColumn, 0);
    QCOMPARE(state.lastSortColumn, 0);
    QCOMPARE(state.sortReversed, 0);
    for (int i = 0; i < int(steps.size()); ++i) {
        const int previousColumn = state.sortColumn;
        if (steps[i] < 0) {
            state.opened();
            QCOMPARE(state.sortColumn, previousColumn);
        } else {
            state.headerClick(steps[i]);
            QCOMPARE(state.sortColumn, steps[i]);
            QCOMPARE(state.lastSortColumn, steps[i]);
        }
        QCOMPARE(state.sortReversed, reversedAfterEach[i]);
    }
}

QTEST_GUILESS_MAIN(TestListSort)
#include "tst_listsort.moc"
