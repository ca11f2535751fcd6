#include "gui/lists/ListPrinter.h"
#include "core/lists/PrintLayout.h"
#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPageRanges>
#include <QPainter>
#include <QPrinter>

#include <algorithm>

namespace quilo {

namespace {

QFont timesFont(int pointSize, bool bold) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}

// Draws `text` with its top-left corner at (x, y), cut off outside `clip`.
void textClipped(QPainter& painter, const QRect& clip, int x, int y, const QString& text) {
    if (text.isEmpty() || clip.width() <= 0 || clip.height() <= 0)
        return;
    painter.save();
    painter.setClipRect(clip);
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
    painter.restore();
}

// `text` as it fits into `width`: whole, or its beginning followed by an ellipsis.
QString fitted(const QFontMetrics& metrics, const QString& text, int width) {
    return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
}

void textAt(QPainter& painter, int x, int y, const QString& text) {
    painter.drawText(x, y + painter.fontMetrics().ascent(), text);
}

// Columns 5 and 6 (price and e-mail) print flush right.
bool rightAligned(int column) {
    return column == 5 || column == 6;
}

class PrintJob {
public:
    PrintJob(QPrinter& printer, const PrintTable& table, const QString& title, const QDate& today)
        : m_printer(printer), m_table(table), m_title(title), m_today(today) {}

    void run() {
        // The layout is measured with the printer's own font metrics before anything is
        // sent to it, so that a choice of pages that holds none of the list starts no job.
        m_geometry = layout();
        const PrintGeometry& g = m_geometry;
        if (!g.pages.isEmpty() && std::none_of(g.pages.begin(), g.pages.end(),
                                               [this](const PrintedPage& page) { return chosen(page.number); }))
            return;
        if (!m_painter.begin(&m_printer))
            throw Error(QCoreApplication::translate("quilo::ListPrinter", "The printer could not start the document."));
        try {
            print();
        } catch (...) {
            m_printer.abort();
            m_painter.end();
            throw;
        }
        if (!m_painter.end())
            throw Error(
                QCoreApplication::translate("quilo::ListPrinter", "The printer could not finish the document."));
    }

private:
    PrintGeometry layout() const {
        const int PW = m_printer.width();
        const int PH = m_printer.height();
        const QRectF pageRect = m_printer.pageRect(QPrinter::DevicePixel);
        const int OX = roundHalfEven(pageRect.left());
        const int OY = roundHalfEven(pageRect.top());
        const int r = QFontMetrics(timesFont(10, false), &m_printer).height();
        // Each caption is printed whole: its column is at least as wide as the caption and
        // the gaps on both sides of it.
        const QFontMetrics header(timesFont(10, true), &m_printer);
        const int inset = roundHalfEven(0.1 * (PW + 2.0 * OX) / 21.0);
        QList<int> captionWidths;
        for (const QString& caption : m_table.captions)
            captionWidths.append(caption.isEmpty() ? 0 : header.horizontalAdvance(caption) + 2 * inset + 2);
        return computePrintGeometry(PW, PH, OX, OY, r, m_table.widths, m_table.rowCount, captionWidths);
    }

    // Whether the page numbered `number` of the whole list is to be printed: all pages,
    // unless a range of pages was chosen in the print dialog. The dialog offers neither
    // the current page nor a selection; a printer set to either prints all pages.
    bool chosen(int number) const {
        if (m_printer.printRange() != QPrinter::PageRange)
            return true;
        const QPageRanges ranges = m_printer.pageRanges();
        return ranges.isEmpty() || ranges.contains(number);
    }

    void print() {
        const PrintGeometry& g = m_geometry;
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.setFont(timesFont(10, false));

        // Pages keep their numbers in the whole list, also when only some are printed.
        bool first = true;
        for (const PrintedPage& page : g.pages) {
            if (!chosen(page.number))
                continue;
            if (!first && !m_printer.newPage())
                throw Error(QCoreApplication::translate("quilo::ListPrinter", "The printer could not begin page %1.")
                                .arg(page.number));
            first = false;
            pageHead(page, m_printer.width());
            for (int m = 1; m <= page.rowCount; ++m)
                printRow(page.firstRow + m - 1, g.lineTop(m));
        }
    }

    void pageHead(const PrintedPage& page, int PW) {
        const PrintGeometry& g = m_geometry;
        const int n = int(m_table.widths.size());
        for (int i = page.firstRuleColumn; i <= n - 1; ++i)
            m_painter.drawLine(g.X[i], g.top, g.X[i], page.ruleBottom);

        // A caption wider than its column keeps its beginning and ends in an ellipsis; the
        // caption as printed stands centred in its column.
        m_painter.setFont(timesFont(10, true));
        const QFontMetrics header = m_painter.fontMetrics();
        for (int i = 0; i < n; ++i) {
            const QRect clip(QPoint(g.X[i] + g.insetX, g.top - g.insetY),
                             QPoint(g.X[i + 1] - g.insetX - 1, g.top + g.r - g.insetY - 1));
            const QString caption = fitted(header, m_table.captions.value(i), clip.width());
            textClipped(m_painter, clip, g.headerX(i, header.horizontalAdvance(caption)), g.top - g.insetY, caption);
        }
        m_painter.drawLine(g.headerRuleLeft, g.headerRuleY, g.headerRuleRight, g.headerRuleY);

        m_painter.setFont(timesFont(8, false));
        const QString dateLine = QStringLiteral("Date: ") + dateToText(m_today) + QStringLiteral(" Page: ") +
                                 QString::number(page.number) + QStringLiteral(" / ") + QString::number(g.P);
        const int dateX = g.dateLineX(m_painter.fontMetrics().horizontalAdvance(dateLine));
        textAt(m_painter, dateX, g.dateLineY, dateLine);

        m_painter.setFont(timesFont(18, false));
        const int titleWidth = m_painter.fontMetrics().horizontalAdvance(m_title);
        textAt(m_painter, g.titleX(PW, titleWidth, dateX), g.titleY, m_title);

        m_painter.setFont(timesFont(10, false));
    }

    // A cell wider than its column keeps its beginning and ends in an ellipsis, flush
    // left or flush right alike.
    void printRow(int row, int y1) {
        const PrintGeometry& g = m_geometry;
        const int n = int(m_table.widths.size());
        const QFontMetrics metrics = m_painter.fontMetrics();
        for (int i = 0; i < n; ++i) {
            const int left = g.X[i] + g.insetX;
            const int right = g.X[i + 1] - g.insetX;
            const QString text = fitted(metrics, m_table.cell ? m_table.cell(row, i) : QString(), right - left);
            const QRect clip(left, y1, right - left, g.r);
            const int x = rightAligned(i) ? right - metrics.horizontalAdvance(text) : left;
            textClipped(m_painter, clip, x, y1, text);
        }
    }

    QPrinter& m_printer;
    const PrintTable& m_table;
    QString m_title;
    QDate m_today;
    QPainter m_painter;
    PrintGeometry m_geometry;
};

} // namespace

bool printListView(QPrinter& printer, const std::function<bool(QPrinter&)>& runDialog, const PrintTable& table,
                   const QString& title, const QDate& today) {
    if (!runDialog || !runDialog(printer))
        return false;
    printer.setDocName(QStringLiteral("Listview Print"));
    printer.setCopyCount(1);
    printer.setPageOrientation(QPageLayout::Portrait);
    PrintJob(printer, table, title, today).run();
    return true;
}

} // namespace quilo
