/*
 * Checks the print geometry of a list. computePrintGeometry takes a page size in device pixels,
 * two offsets, a row height, the columns' screen widths and a row count. It returns the column
 * bounds X, right edge R, top, row height r, rows per page k, page count P and per-page rule data.
 * Column bounds scale the screen widths to paper and are rounded half to even one at a time;
 * helper methods on the result place the date line, the title and the header texts.
 */
#include "core/lists/PrintLayout.h"

#include <QTest>

using namespace quilo;

namespace {
// Screen widths of seven columns, 710 pixels in all; each printed column gets the same share of
// the printed width, for example 5 of 710.
const QList<int> DesignWidths{5, 35, 150, 80, 180, 70, 190};
}

class TestPrintLayout : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rounding_data();
    void rounding();
    void halfTruncates();
    void geometry();
    void columnsRoundOnTheirOwn();
    void widerColumnOnScreenIsWiderOnPaper();
    void pages_data();
    void pages();
    void tinyPageStillHoldsOneRow();
    void titleAndDateLine();
};

// Ties go to the even integer for both signs; 162.5 is the 1.5 h of the geometry test.
void TestPrintLayout::rounding_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    QTest::newRow("0.5 to 0") << 0.5 << 0;
    QTest::newRow("1.5 to 2") << 1.5 << 2;
    QTest::newRow("2.5 to 2") << 2.5 << 2;
    QTest::newRow("162.5 to 162") << 162.5 << 162;
    QTest::newRow("-0.5 to 0") << -0.5 << 0;
    QTest::newRow("-1.5 to -2") << -1.5 << -2;
    QTest::newRow("2.49 to 2") << 2.49 << 2;
    QTest::newRow("2.51 to 3") << 2.51 << 3;
}

void TestPrintLayout::rounding() {
    QFETCH(double, value);
    QFETCH(int, rounded);
    QCOMPARE(roundHalfEven(value), rounded);
}

// half divides by two truncating toward zero, so half(-7) is -3, not -4.
void TestPrintLayout::halfTruncates() {
    QCOMPARE(half(7), 3);
    QCOMPARE(half(-7), -3);
    QCOMPARE(half(-1), 0);
}

// A page 2275 x 3200 device pixels: h = 108.33 (1.5 h = 162.5 rounds to 162), v = 113.41.
void TestPrintLayout::geometry() {
    const PrintGeometry g = computePrintGeometry(2275, 3200, 0, 0, 40, DesignWidths, 0);
    // R - X[0] = 1951 pixels are shared out by screen width. Column 0 gets 5/710 of 1951 = 13.74,
    // which rounds to 14, so X[1] = 176. Here the rounded widths happen to add up to exactly R.
    QCOMPARE(g.X, (QList<int>{162, 176, 272, 684, 904, 1399, 1591, 2113}));
    QCOMPARE(g.R, 2113);
    QCOMPARE(g.top, 284);
    QCOMPARE(g.r, 40);
    QCOMPARE(g.k, 66);
    // Without rows P is still 1, but no page is listed.
    QCOMPARE(g.P, 1);
    QVERIFY(g.pages.isEmpty()); // nothing is drawn for an empty list
    QCOMPARE(g.insetX, 11);
    QCOMPARE(g.insetY, 11);
    // The header rule sits 6 pixels above the first line's top and runs past the outer bounds by
    // the insets on each side.
    QCOMPARE(g.headerRuleY, 284 + 40 - 6);
    QCOMPARE(g.headerRuleLeft, 162 - 11);
    QCOMPARE(g.headerRuleRight, 2113 + 11);
    QCOMPARE(g.dateLineY, 57);
    QCOMPARE(g.titleY, 113);
    // lineTop(1) is one row height below top: 284 + 40.
    QCOMPARE(g.lineTop(1), 324);

    // The offsets widen the sheet the units are taken from.
    const PrintGeometry offset = computePrintGeometry(2275 - 2 * 50, 3200 - 2 * 60, 50, 60, 40, DesignWidths, 0);
    QCOMPARE(offset.h, g.h);
    QCOMPARE(offset.v, g.v);
    QCOMPARE(offset.X.first(), 162);
    QCOMPARE(offset.R, 2175 - 162);
}

void TestPrintLayout::columnsRoundOnTheirOwn() {
    // A = 1801: each half is 900.5 and rounds to 900, so the last bound stops short of R.
    const PrintGeometry g = computePrintGeometry(2101, 3000, 0, 0, 40, {1, 1}, 0);
    QCOMPARE(g.X, (QList<int>{150, 1050, 1950}));
    QCOMPARE(g.R, 1951);
}

void TestPrintLayout::widerColumnOnScreenIsWiderOnPaper() {
    QList<int> widths = DesignWidths;
    // Doubling column 2 from 150 to 300 raises the screen total to 860.
    const PrintGeometry before = computePrintGeometry(4960, 7016, 0, 0, 120, widths, 10);
    widths[2] *= 2;
    const PrintGeometry after = computePrintGeometry(4960, 7016, 0, 0, 120, widths, 10);
    QVERIFY(after.X[3] - after.X[2] > before.X[3] - before.X[2]);
    QCOMPARE(after.X.first(), before.X.first());
    // Rounding each of seven columns separately can leave the last bound a few pixels away from R,
    // so up to 4 is allowed.
    QVERIFY(qAbs(after.X.last() - after.R) <= 4);
    // Proportions hold: column 2 has 300 of 860 pixels.
    QVERIFY(qAbs((after.X[3] - after.X[2]) - 300.0 / 860 * (after.R - after.X[0])) <= 1);
}

void TestPrintLayout::pages_data() {
    QTest::addColumn<int>("rows");
    QTest::addColumn<QList<int>>("rowsPerPage");
    // k = 66 on the page of geometry().
    QTest::newRow("one row") << 1 << QList<int>{1};
    QTest::newRow("exactly k rows") << 66 << QList<int>{66};
    QTest::newRow("k + 1 rows") << 67 << QList<int>{66, 1};
    QTest::newRow("2k + 1 rows") << 133 << QList<int>{66, 66, 1};
    // 151 full pages of 66 rows hold 9966 rows; the last page gets the other 34, making 152 pages.
    QList<int> tenThousand(151, 66);
    tenThousand.append(10000 - 151 * 66);
    QTest::newRow("10,000 rows") << 10000 << tenThousand;
}

// Pages are numbered from 1, each starts where the previous one ended, only the last is marked
// last, and together they cover every row once.
void TestPrintLayout::pages() {
    QFETCH(int, rows);
    QFETCH(QList<int>, rowsPerPage);
    const PrintGeometry g = computePrintGeometry(2275, 3200, 0, 0, 40, DesignWidths, rows);
    QCOMPARE(g.P, int(rowsPerPage.size()));
    QCOMPARE(int(g.pages.size()), g.P);
    int first = 0;
    for (int i = 0; i < g.P; ++i) {
        const PrintedPage& page = g.pages[i];
        QCOMPARE(page.number, i + 1);
        QCOMPARE(page.firstRow, first);
        QCOMPARE(page.rowCount, rowsPerPage[i]);
        QCOMPARE(page.last, i + 1 == g.P);
        if (page.last) {
            // No rule beside column 0; the rules run one row below the last row.
            QCOMPARE(page.firstRuleColumn, 2);
            // For a single row this is 284 + 3 × 40 = 404.
            QCOMPARE(page.ruleBottom, g.top + (page.rowCount + 2) * g.r);
        } else {
            QCOMPARE(page.firstRuleColumn, 1);
            QCOMPARE(page.ruleBottom, g.top + (g.k + 1) * g.r);
        }
        first += page.rowCount;
    }
    QCOMPARE(first, rows);
}

void TestPrintLayout::tinyPageStillHoldsOneRow() {
    // A 10-pixel-high page still gets k = 1, so 3 rows take 3 pages.
    const PrintGeometry g = computePrintGeometry(300, 10, 0, 0, 40, DesignWidths, 3);
    QCOMPARE(g.k, 1);
    QCOMPARE(g.P, 3);
    QCOMPARE(int(g.pages.size()), 3);
    // Columns shrunk to nothing on screen share the width.
    const PrintGeometry zero = computePrintGeometry(2100, 3000, 0, 0, 40, {0, 0}, 1);
    // With every screen width 0, the 1800 pixels between 150 and 1950 are split evenly.
    QCOMPARE(zero.X, (QList<int>{150, 1050, 1950}));
}

void TestPrintLayout::titleAndDateLine() {
    const PrintGeometry g = computePrintGeometry(2275, 3200, 0, 0, 40, DesignWidths, 1);
    // Right end at R, the width halved with truncation.
    QCOMPARE(g.dateLineX(301), 2113 - 300);
    QCOMPARE(g.dateLineX(300), 2113 - 300);
    // c = half(400 + 2275) + Round(0.75 h) = 1337 + 81 = 1418.
    QCOMPARE(g.titleX(2275, 400, 1813), 325); // the usual case: three units in
    // 1418 is the threshold: from it upward the title sits three units in (3 h = 325); one below,
    // it is centred.
    QCOMPARE(g.titleX(2275, 400, 1418), 325);
    QCOMPARE(g.titleX(2275, 400, 1417), 937); // centred: half(2275 - 400)
    // Header texts are centred in their column: X[column] + half(column width) - half(text width).
    // Column 0 is 14 wide, giving 162 + 7 - 2; column 2 is 412 wide.
    QCOMPARE(g.headerX(0, 5), 162 + 7 - 2);
    QCOMPARE(g.headerX(2, 101), 272 + 206 - 50);
}

QTEST_GUILESS_MAIN(TestPrintLayout)
#include "tst_printlayout.moc"
