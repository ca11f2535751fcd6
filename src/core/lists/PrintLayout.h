#pragma once

#include <QList>

namespace quilo {

// Rounds to the nearest integer, halves to the even neighbour.
int roundHalfEven(double value);
// Halves an integer, truncating towards zero.
constexpr int half(int value) {
    return value / 2;
}

// The rows and vertical rules of one printed page.
struct PrintedPage {
    int number = 1;   // counted from 1
    int firstRow = 0; // display row printed on line 1
    int rowCount = 0;
    bool last = false;
    int firstRuleColumn = 1; // rules stand at X[firstRuleColumn] .. X[n - 1]
    int ruleBottom = 0;      // rules run from `top` down to here
};

// Where everything of the printed list goes, in printer device pixels. The layout
// follows the page: a horizontal unit h of a twenty-first of the sheet's width (1 cm on
// A4), a vertical unit v of the sheet's height / 28.215.
struct PrintGeometry {
    double h = 0;
    double v = 0;
    QList<int> X;        // column bounds X[0..n]
    int R = 0;           // right edge of the table
    int top = 0;         // top of the header row
    int r = 0;           // row height
    int k = 1;           // rows per page, at least 1
    int P = 1;           // pages, at least 1
    int insetX = 0;      // Round(0.1 h): gap between a column bound and its text
    int insetY = 0;      // Round(0.1 v): the header text stands this much above `top`
    int headerRuleY = 0; // top + r - Round(0.05 v)
    int headerRuleLeft = 0;
    int headerRuleRight = 0;
    int dateLineY = 0;        // Round(0.5 v)
    int titleY = 0;           // Round(1.0 v)
    QList<PrintedPage> pages; // empty when there are no rows

    // Top of the row printed on line m (1 .. k) of a page.
    int lineTop(int m) const { return top + m * r; }
    // Left end of the date and page line whose width is `textWidth`: its right end at R.
    int dateLineX(int textWidth) const { return R - 2 * half(textWidth); }
    // Left end of the title: centred on the page unless the date line would run into it,
    // else three units in from the left.
    int titleX(int pageWidth, int titleWidth, int dateLineX) const;
    // Left end of a header caption centred in column i.
    int headerX(int i, int captionWidth) const { return X[i] + half(X[i + 1] - X[i]) - half(captionWidth); }
};

// The layout of a list of `rowCount` rows on pages whose printable area is PW x PH with
// physical offsets OX, OY; `rowHeight` is the height of a text row, `columnWidths` the
// columns' widths on screen (the printed columns keep their proportions). `minimumWidths`
// (printer pixels, one per column, may be empty) are what each column needs at least, such
// as the width of its caption: a narrower column is widened to it, and the width it takes is
// taken from the columns that have more than they need, in proportion to their surplus.
PrintGeometry computePrintGeometry(int PW, int PH, int OX, int OY, int rowHeight, const QList<int>& columnWidths,
                                   int rowCount, const QList<int>& minimumWidths = {});

} // namespace quilo
