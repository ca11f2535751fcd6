/*
 * Tests printing of the licence list window. Each test fills the window's rows, opens it modally
 * through RunOpen and clicks the print button. A print-dialog hook sends the QPrinter's output to
 * a PDF in a temporary folder. The PDF is then checked by counting its page objects, or read back
 * with pdftotext or pdfinfo. PrintTo also works out m_k, the rows one page holds, from that
 * printer, so tests first print a one-row probe to learn k and then size their lists around it.
 * init gives each test a new window and search dialog with a fixed today, and messages are caught
 * by ScriptedMessages for checking.
 */
#include "core/lists/PrintLayout.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/records/SearchDialog.h"
#include "support/Controls.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPageRanges>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>

#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

using quilo::LicenceListWindow;
using quilo::SearchDialog;
using quilo::test::control;
using quilo::test::ScriptedMessages;

using quilo::test::RecordBuilder;

namespace {

// Builds the raw line of record i. The vendor is "Vendor" with i padded to four digits, so no
// vendor name is a prefix of another. The software is "Software" with i, and the price is i
// followed by ",00". For example, Line(7) has the vendor Vendor0007 and the price "7,00".
QString Line(int i) {
    return RecordBuilder()
        .fields({QStringLiteral("Vendor%1").arg(i, 4, 10, QLatin1Char('0')), "Street",
                 QStringLiteral("mail%1@x.de").arg(i), "01.01.2020", "31.12.2024", QStringLiteral("Software%1").arg(i),
                 "DE", "www", "123", "City", "01", "02", QStringLiteral("%1,00").arg(i), "1", "Owner", "KEY"})
        .rawLine();
}

// Records 0 to n−1, in that order.
QStringList Lines(int n) {
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(Line(i));
    return lines;
}

// Counts page objects in the PDF's raw bytes, and returns −1 if the file cannot be opened. Latin-1
// maps each byte to one character. The negative lookahead skips "/Type /Pages", the node that
// groups the pages, so only real pages are counted.
int PdfPageCount(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![a-zA-Z])"));
    return int(QString::fromLatin1(file.readAll()).count(page));
}

// Returns an empty string when pdftotext is not on the PATH, and the text checks then skip.
QString PdfToText() {
    return QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
}

// The text of each page of a PDF file, read back with pdftotext (which must exist).
QStringList PdfPages(const QString& path) {
    QProcess process;
    // -layout keeps the printed columns on their lines, and "-" sends the text to standard output.
    process.start(PdfToText(), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    // If the tool takes more than 30 seconds, no pages are returned, so the later page-count
    // comparisons fail.
    if (!process.waitForFinished(30000))
        return {};
    // pdftotext ends each page with a form feed. SkipEmptyParts drops the empty piece after the
    // last one.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
}

// The vendor name Line(i) uses, for checking which records a printed page holds.
QString Vendor(int i) {
    return QStringLiteral("Vendor%1").arg(i, 4, 10, QLatin1Char('0'));
}

} // namespace

class TestListPrint : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void pageCountFollowsRowsPerPage();
    void jobSettings();
    void emptyListPrintsOneBlankPage();
    void cancelPrintsNothing();
    void printerFailureIsReported();
    void printedText();
    void pageRangePrintsOnlyThosePages_data();
    void pageRangePrintsOnlyThosePages();
    void printDialogOffersPageRangeOnly();
    void longTextsKeepTheirBeginningAndEndInAnEllipsis();
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();

private:
    // Prints the list to `pdf` with the print button, choosing `pages` in the print
    // dialog (all pages when empty); m_k is then the number of rows one page of that
    // printer holds.
    void PrintTo(const QString& pdf, const QString& pages = QString());
    // The list window is modal, so act is queued to run once exec has started its event loop; then
    // the window is closed. The reference captures stay valid because exec returns only after
    // that. QVERIFY(ran) catches a loop that closed before act ran.
    void RunOpen(const std::function<void()>& act);
    // Every PDF goes into the one temporary folder of this test case.
    QString Pdf(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    ScriptedMessages m_messages;
    // The window holds references to the search dialog and m_messages, so both are declared before
    // it and outlive it.
    std::unique_ptr<SearchDialog> m_searchDialog;
    std::unique_ptr<LicenceListWindow> m_list;
    // Set by the print-dialog hook in PrintTo, which reads the printer's geometry right after the
    // click.
    QPrinter* m_printer = nullptr;
    // Counts how often the print-dialog hook ran, which should be once per print.
    int m_dialogs = 0;
    int m_k = 0;
};

void TestListPrint::initTestCase() {
    // A German default locale applies to every test in this case.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(m_dir.isValid());
}

void TestListPrint::init() {
    m_messages.clear();
    m_dialogs = 0;
    m_searchDialog = std::make_unique<SearchDialog>();
    m_list = std::make_unique<LicenceListWindow>(m_messages, *m_searchDialog);
    // A fixed today makes the date in every page header 10.03.2025.
    m_list->setToday([] { return QDate(2025, 3, 10); });
}

void TestListPrint::cleanup() {
    // The window goes first, as it holds a reference to the search dialog.
    m_list.reset();
    m_searchDialog.reset();
    // No test may leave a top-level widget open; a visible one is named in the failure.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestListPrint::RunOpen(const std::function<void()>& act) {
    bool ran = false;
    QTimer::singleShot(0, m_list.get(), [&] {
        act();
        ran = true;
        m_list->reject();
    });
    m_list->exec();
    QVERIFY(ran);
}

void TestListPrint::PrintTo(const QString& pdf, const QString& pages) {
    m_list->setRunPrintDialog([this, pdf, pages](QPrinter& printer) {
        ++m_dialogs;
        m_printer = &printer;
        // An empty page string means all pages. Otherwise the dialog chooses a range, parsed by
        // QPageRanges from text such as "1,3" or "2-3".
        printer.setPrintRange(pages.isEmpty() ? QPrinter::AllPages : QPrinter::PageRange);
        printer.setPageRanges(QPageRanges::fromString(pages));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // The window is expected to undo these choices: jobSettings finds one copy and portrait.
        printer.setCopyCount(3);                            // the job prints once all the same
        printer.setPageOrientation(QPageLayout::Landscape); // and upright
        return true;
    });
    // The click runs the hook, which stores m_printer. The geometry below is read from that
    // printer once the click returns.
    QTest::mouseClick(control<QToolButton>(*m_list, "printButton"), Qt::LeftButton);
    // The rows one page holds: the page's printable height less five vertical units, in
    // rows of Times New Roman 10 point.
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    // The page's printable area in device pixels, at the printer's own resolution.
    const QRect page = m_printer->pageLayout().paintRectPixels(m_printer->resolution());
    const int r = QFontMetrics(font, m_printer).height();
    // The page is passed with one column; only the k of the resulting geometry is kept.
    m_k = quilo::computePrintGeometry(page.width(), page.height(), page.left(), page.top(), r, {1}, 0).k;
}

void TestListPrint::pageCountFollowsRowsPerPage() {
    // Find k from the printer first.
    m_list->fillAllRows(Lines(1), true);
    // This one-row print is a probe, done to learn k from a real printer.
    RunOpen([&] { PrintTo(Pdf("one.pdf")); });
    QCOMPARE(PdfPageCount(Pdf("one.pdf")), 1);
    const int k = m_k;
    // Times 10 point on A4 with the default margins: some sixty rows.
    QVERIFY2(k > 40 && k < 80, qPrintable(QString::number(k)));

    // Exactly k rows still fit on one page.
    m_list->fillAllRows(Lines(k), true);
    RunOpen([&] { PrintTo(Pdf("k.pdf")); });
    QCOMPARE(PdfPageCount(Pdf("k.pdf")), 1);

    // One row more than a page holds starts a second page.
    m_list->fillAllRows(Lines(k + 1), true);
    RunOpen([&] { PrintTo(Pdf("k1.pdf")); });
    QCOMPARE(PdfPageCount(Pdf("k1.pdf")), 2);

    // 2k + 1 rows need three pages: k, k and 1.
    m_list->fillAllRows(Lines(2 * k + 1), true);
    RunOpen([&] { PrintTo(Pdf("2k1.pdf")); });
    QCOMPARE(PdfPageCount(Pdf("2k1.pdf")), 3);
    // Four prints, each asking the dialog once.
    QCOMPARE(m_dialogs, 4);
    QVERIFY(m_messages.shown().isEmpty());
}

// The hook asked for three copies and landscape. The printer ends with one copy, portrait and the
// job name, so the window sets these after the dialog.
void TestListPrint::jobSettings() {
    m_list->fillAllRows(Lines(3), true);
    RunOpen([&] { PrintTo(Pdf("settings.pdf")); });
    QVERIFY(m_printer);
    QCOMPARE(m_printer->docName(), QStringLiteral("Listview Print"));
    QCOMPARE(m_printer->copyCount(), 1);
    QCOMPARE(m_printer->pageLayout().orientation(), QPageLayout::Portrait);
}

// An empty list still produces a page rather than no job at all.
void TestListPrint::emptyListPrintsOneBlankPage() {
    m_list->fillAllRows({}, true);
    RunOpen([&] { PrintTo(Pdf("empty.pdf")); });
    QCOMPARE(PdfPageCount(Pdf("empty.pdf")), 1);
    QVERIFY(m_messages.shown().isEmpty());
}

// Returning false from the hook stands for cancelling the dialog. The file named there must not
// appear, and no message may be shown.
void TestListPrint::cancelPrintsNothing() {
    m_list->fillAllRows(Lines(3), true);
    bool asked = false;
    m_list->setRunPrintDialog([&](QPrinter& printer) {
        asked = true;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Pdf("cancelled.pdf"));
        return false;
    });
    RunOpen([&] { QTest::mouseClick(control<QToolButton>(*m_list, "printButton"), Qt::LeftButton); });
    QVERIFY(asked);
    QVERIFY(!QFile::exists(Pdf("cancelled.pdf")));
    QVERIFY(m_messages.shown().isEmpty());
}

// The folder does not exist, so the PDF cannot be written. The checks run inside act because the
// window is open only then; it must still be shown, with exactly one Stop message.
void TestListPrint::printerFailureIsReported() {
    m_list->fillAllRows(Lines(3), true);
    RunOpen([&] {
        PrintTo(Pdf("no/such/folder/x.pdf"));
        QVERIFY(m_list->isVisible());
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    });
    QVERIFY(!QFile::exists(Pdf("no/such/folder/x.pdf")));
}

void TestListPrint::printedText() {
    if (PdfToText().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    m_list->fillAllRows(Lines(1), true);
    RunOpen([&] { PrintTo(Pdf("probe.pdf")); });
    // k comes from the probe print; k + 2 rows then fill one page and put two rows on a second.
    const int k = m_k;
    m_list->fillAllRows(Lines(k + 2), true);
    // Interface language 0 yields the captions checked below: "Date:", "Page:", "Lizenzliste" and
    // "Hersteller/Vertrieb".
    quilo::setInterfaceLanguage(0);
    RunOpen([&] {
        // Sorted by number, descending: the printout follows the screen.
        QTest::mouseClick(control<QToolButton>(*m_list, "resetSortButton"), Qt::LeftButton);
        QTest::mouseClick(control<QToolButton>(*m_list, "resetSortButton"), Qt::LeftButton);
        PrintTo(Pdf("text.pdf"));
    });
    const QStringList pages = PdfPages(Pdf("text.pdf"));
    QCOMPARE(pages.size(), 2);
    // The header of each page gives the fixed today and the page's number out of the total.
    QVERIFY(pages[0].contains(QStringLiteral("Date: 10.03.2025 Page: 1 / 2")));
    QVERIFY(pages[1].contains(QStringLiteral("Date: 10.03.2025 Page: 2 / 2")));
    for (const QString& page : pages) {
        QVERIFY(page.contains(QStringLiteral("Lizenzliste")));
        QVERIFY(page.contains(QStringLiteral("Hersteller/Vertrieb")));
    }
    // In descending order, the highest record, k + 1, opens page 1 before record k.
    const QString last = QStringLiteral("Vendor%1").arg(k + 1, 4, 10, QLatin1Char('0'));
    QVERIFY(pages[0].indexOf(last) >= 0);
    QVERIFY(pages[0].indexOf(last) < pages[0].indexOf(QStringLiteral("Vendor%1").arg(k, 4, 10, QLatin1Char('0'))));
    // The last page holds the two first records.
    QVERIFY(pages[1].contains(QStringLiteral("Vendor0001")));
    QVERIFY(pages[1].contains(QStringLiteral("Vendor0000")));
    QVERIFY(!pages[1].contains(QStringLiteral("Vendor0002")));
}

void TestListPrint::pageRangePrintsOnlyThosePages_data() {
    QTest::addColumn<QString>("range");
    QTest::addColumn<QList<int>>("printed");
    // Each row gives a page range and the pages, of the three the list prints, that must come out.
    QTest::newRow("2-2") << "2-2" << QList<int>{2};
    QTest::newRow("1-1") << "1-1" << QList<int>{1};
    QTest::newRow("2-3") << "2-3" << QList<int>{2, 3};
    QTest::newRow("1 and 3") << "1,3" << QList<int>{1, 3};
    // A range past the end is cut to the pages that exist, here page 3 alone.
    QTest::newRow("3-9, past the end") << "3-9" << QList<int>{3};
    // A range with no page of the list prints nothing; the test then expects no file at all.
    QTest::newRow("4-5, no page of the list") << "4-5" << QList<int>{};
}

void TestListPrint::pageRangePrintsOnlyThosePages() {
    QFETCH(QString, range);
    QFETCH(QList<int>, printed);
    m_list->fillAllRows(Lines(1), true);
    RunOpen([&] { PrintTo(Pdf("probe.pdf")); });
    const int k = m_k;
    // Three pages: k rows, k rows, one row.
    const int rows = 2 * k + 1;
    m_list->fillAllRows(Lines(rows), true);
    const QString pdf = Pdf(QStringLiteral("range %1.pdf").arg(range));
    RunOpen([&] { PrintTo(pdf, range); });
    QVERIFY(m_messages.shown().isEmpty());
    if (printed.isEmpty()) {
        // Nothing to print: no job at all, not a blank sheet.
        QVERIFY(!QFile::exists(pdf));
        return;
    }
    // Only the chosen pages are in the file.
    QCOMPARE(PdfPageCount(pdf), printed.size());

    // The page count above does not need pdftotext; the text checks below do.
    if (PdfToText().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    const QStringList pages = PdfPages(pdf);
    QCOMPARE(pages.size(), printed.size());
    for (int i = 0; i < printed.size(); ++i) {
        // The page keeps its number in the whole list and holds its own rows.
        const int number = printed[i];
        const QString& page = pages[i];
        // Page n holds records (n−1)k to min(nk, rows) − 1. With k = 60, page 2 holds Vendor0060
        // to Vendor0119, and page 3 holds only Vendor0120.
        const int first = (number - 1) * k;
        const int last = std::min(number * k, rows) - 1;
        QVERIFY2(page.contains(QStringLiteral("Date: 10.03.2025 Page: %1 / 3").arg(number)),
                 qPrintable(page.left(300)));
        QVERIFY2(page.contains(Vendor(first)) && page.contains(Vendor(last)), qPrintable(QString::number(number)));
        // Neither neighbour of the page's first and last record may appear, so no rows spill
        // between pages.
        QVERIFY2(!page.contains(Vendor(first - 1)) && !page.contains(Vendor(last + 1)),
                 qPrintable(QString::number(number)));
    }
}

void TestListPrint::printDialogOffersPageRangeOnly() {
    // The window's own print dialog: a range of pages may be chosen, the current page or
    // a selection may not (the list knows neither).
    m_list->fillAllRows(Lines(3), true);
    bool seen = false;
    QAbstractPrintDialog::PrintDialogOptions options;
    RunOpen([&] {
        // No hook is set here, so the click opens the window's real print dialog. This timer fires
        // from the dialog's event loop, reads its options and closes it as if cancelled.
        QTimer::singleShot(0, m_list.get(), [&] {
            if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
                seen = true;
                options = dialog->options();
                dialog->reject();
            }
        });
        QTest::mouseClick(control<QToolButton>(*m_list, "printButton"), Qt::LeftButton);
    });
    QVERIFY(seen);
    QVERIFY(options.testFlag(QAbstractPrintDialog::PrintPageRange));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintCurrentPage));
    QVERIFY(!options.testFlag(QAbstractPrintDialog::PrintSelection));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestListPrint::longTextsKeepTheirBeginningAndEndInAnEllipsis() {
    if (PdfToText().isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    // English captions: "Expiration date" is wider than its column's share of the page, and
    // its column takes the width it needs from the wider ones. The e-mail column is
    // right-aligned, the software column left-aligned.
    QStringList fields = Line(0).split(QLatin1Char(';'));
    // Field 2 is the e-mail, 5 the software and 12 the price, all in the line order of Line.
    fields[2] = QStringLiteral("beginning.of.a.long.mailbox.name@an-extremely-long-domain-name.example.com");
    fields[5] = QStringLiteral("ExtraordinarilyLongSoftwareProductNameProfessionalEdition");
    fields[12] = QStringLiteral("7,50");
    m_list->fillAllRows({fields.join(QLatin1Char(';')), Line(1)}, true);
    // Language 1 gives the English captions checked below.
    quilo::setInterfaceLanguage(1);
    RunOpen([&] { PrintTo(Pdf("long.pdf")); });
    const QStringList pages = PdfPages(Pdf("long.pdf"));
    QCOMPARE(pages.size(), 1);
    const QString& page = pages[0];
    // Matches the given beginning, then any non-blank characters, then "…". This is how a value
    // cut at its end prints.
    const auto ellipsis = [](const char* beginning) {
        return QRegularExpression(QRegularExpression::escape(QLatin1String(beginning)) + QStringLiteral("\\S*…"));
    };
    QVERIFY2(page.contains(ellipsis("beginning.of.a.long")), qPrintable(page));
    // The end of the long e-mail must not print.
    QVERIFY2(!page.contains(QStringLiteral("example.com")), qPrintable(page));
    QVERIFY2(page.contains(ellipsis("ExtraordinarilyLong")), qPrintable(page));
    QVERIFY2(!page.contains(QStringLiteral("Edition")), qPrintable(page));
    // The caption "Expiration date" must never be cut: its column takes the width it needs.
    QVERIFY2(!page.contains(ellipsis("Expir")), qPrintable(page));
    // What fits prints whole, without a mark; every caption does.
    for (const char* whole :
         {"Expiration date", "Manufacturer/Vendor", "Software", "Email", "Price", "7,50", "mail1@x.de", "Software1"})
        QVERIFY2(page.contains(QRegularExpression(QStringLiteral("(^|\\s)") +
                                                      QRegularExpression::escape(QLatin1String(whole)) +
                                                      QStringLiteral("(\\s|$)"),
                                                  QRegularExpression::MultilineOption)),
                 whole);
}

// Printed to a PDF file (no printer of its own): the paper is the locale's, Letter in the
// United States, A4 in Germany, read back from the file.
void TestListPrint::paperFollowsTheLocale_data() {
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QSizeF>("size"); // in points
    // Letter and A4 sizes in points; the check below allows 1 point of difference.
    const QSizeF letter(612, 792), a4(595.28, 841.89);
    QTest::newRow("en_US") << QByteArray("en_US.UTF-8") << letter;
    QTest::newRow("de_DE") << QByteArray("de_DE.UTF-8") << a4;
    QTest::newRow("en_CA") << QByteArray("en_CA.UTF-8") << letter;
    QTest::newRow("en_GB") << QByteArray("en_GB.UTF-8") << a4;
}

void TestListPrint::paperFollowsTheLocale() {
    QFETCH(QByteArray, locale);
    QFETCH(QSizeF, size);
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    if (pdfinfo.isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    // LC_ALL is saved, set for the print alone, and restored before the PDF is checked.
    const QByteArray old = qgetenv("LC_ALL");
    qputenv("LC_ALL", locale);
    m_list->fillAllRows(Lines(2), true);
    const QString pdf = Pdf(QStringLiteral("paper-%1.pdf").arg(QLatin1String(locale)));
    // The hook sets only the output file, so the paper stays whatever the printer chose for the
    // locale.
    m_list->setRunPrintDialog([&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat); // "Print to file": the paper is not touched
        printer.setOutputFileName(pdf);
        return true;
    });
    RunOpen([&] { QTest::mouseClick(control<QToolButton>(*m_list, "printButton"), Qt::LeftButton); });
    qputenv("LC_ALL", old);
    QProcess info;
    info.start(pdfinfo, {pdf});
    QVERIFY(info.waitForFinished(30000));
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    // pdfinfo reports the first page's size as width x height in points.
    const QRegularExpressionMatch page =
        QRegularExpression(QStringLiteral("Page size: +([0-9.]+) x ([0-9.]+) pts")).match(text);
    QVERIFY2(page.hasMatch(), qPrintable(text));
    QVERIFY2(std::abs(page.captured(1).toDouble() - size.width()) < 1 &&
                 std::abs(page.captured(2).toDouble() - size.height()) < 1,
             qPrintable(page.captured(0)));
}

// The test runs with a QApplication, which the window, dialogs and printing need.
QTEST_MAIN(TestListPrint)
#include "tst_listprint.moc"
