/*
 * Lays out a printed list from the printable area: it derives the units h and v from the sheet
 * size, scales the screen column widths into column bounds, optionally widens columns to their
 * minimum widths, and splits the rows into pages. computePrintGeometry fills a PrintGeometry once,
 * and titleX and the header's inline helpers then read the fields it set, so they depend on that
 * call.
 */
#include "core/lists/PrintLayout.h"

#include <algorithm>
#include <cmath>

namespace quilo {

int roundHalfEven(double value) {
    // std::nearbyint rounds in the current floating-point mode, which by default sends halves to
    // the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

int PrintGeometry::titleX(int pageWidth, int titleWidth, int dateLineX) const {
    // c is the right end of a centred title plus three quarters of a unit; a date line starting
    // left of it would come too close, so the title moves to 3h.
    const int c = half(titleWidth + pageWidth) + roundHalfEven(0.75 * h);
    if (dateLineX < c)
        return half(pageWidth - titleWidth);
    return roundHalfEven(3 * h);
}

PrintGeometry computePrintGeometry(int PW, int PH, int OX, int OY, int rowHeight, const QList<int>& columnWidths,
                                   int rowCount, const QList<int>& minimumWidths) {
    PrintGeometry g;
    g.h = (PW + 2.0 * OX) / 21.0;
    g.v = (PH + 2.0 * OY) / 28.215;
    g.r = std::max(1, rowHeight);

    const int n = int(columnWidths.size());
    qint64 W = 0;
    for (int w : columnWidths)
        W += std::max(0, w);
    g.X.resize(n + 1);
    g.X[0] = roundHalfEven(1.5 * g.h);
    g.R = PW - roundHalfEven(1.5 * g.h);
    const int A = g.R - g.X[0];
    for (int i = 0; i < n; ++i) {
        // With every column shrunk to nothing on screen, the columns share the width equally.
        const double share = W > 0 ? double(std::max(0, columnWidths[i])) / double(W) : 1.0 / n;
        // Each bound adds its rounded share of A. With PW 2000 and OX 50, h is 100, X[0] is 150
        // and A is 1700, so screen widths 100 and 300 give X[1] 575 and X[2] 1850; rounding can
        // leave X[n] a pixel off R.
        g.X[i + 1] = g.X[i] + roundHalfEven(share * A);
    }
    if (!minimumWidths.isEmpty()) {
        QList<double> widths(n);
        double deficit = 0, surplus = 0;
        for (int i = 0; i < n; ++i) {
            widths[i] = g.X[i + 1] - g.X[i];
            const double need = std::max(0, minimumWidths.value(i));
            if (widths[i] < need)
                deficit += need - widths[i];
            else
                surplus += widths[i] - need;
        }
        // Only when the others can give it: otherwise the columns stay as on screen.
        if (deficit > 0 && surplus >= deficit) {
            for (int i = 0; i < n; ++i) {
                const double need = std::max(0, minimumWidths.value(i));
                // Short columns get exactly their need and the others give up surplus in
                // proportion. With widths 425 and 1275 and needs 500 and 0, the deficit is 75 and
                // the second column becomes 1200, so the total stays 1700.
                widths[i] = widths[i] < need ? need : widths[i] - (widths[i] - need) * deficit / surplus;
            }
            double edge = g.X[0];
            for (int i = 0; i < n; ++i) {
                edge += widths[i];
                g.X[i + 1] = roundHalfEven(edge);
            }
        }
    }
    g.top = roundHalfEven(2.5 * g.v);
    g.k = std::max(1, roundHalfEven((PH - 5 * g.v) / g.r));
    g.P = std::max(1, (rowCount + g.k - 1) / g.k);

    g.insetX = roundHalfEven(0.1 * g.h);
    g.insetY = roundHalfEven(0.1 * g.v);
    g.headerRuleY = g.top + g.r - roundHalfEven(0.05 * g.v);
    g.headerRuleLeft = g.X[0] - g.insetX;
    g.headerRuleRight = g.X[n] + g.insetX;
    g.dateLineY = roundHalfEven(0.5 * g.v);
    g.titleY = roundHalfEven(1.0 * g.v);

    for (int first = 0, number = 1; first < rowCount; first += g.k, ++number) {
        PrintedPage page;
        page.number = number;
        page.firstRow = first;
        page.rowCount = std::min(g.k, rowCount - first);
        page.last = number == g.P;
        if (page.last) {
            // On the last page the rules leave out the one beside column 0 and run one row
            // height below the last row.
            page.firstRuleColumn = 2;
            page.ruleBottom = g.top + (page.rowCount + 2) * g.r;
        } else {
            page.firstRuleColumn = 1;
            page.ruleBottom = g.top + (g.k + 1) * g.r;
        }
        g.pages.append(page);
    }
    return g;
}

} // namespace quilo
