/*
 * Drives the licence list window through its real widgets, as a user would. Each test builds
 * licence lines with Line, fills the window, opens it modally through RunWith, and acts on its
 * view, tool buttons, keys and the real file dialog from timer callbacks queued before the
 * blocking call that opens each window. init gives every test a fresh search dialog and window,
 * both sharing one ScriptedMessages double, so tests read back the messages the window showed
 * instead of meeting real message boxes. The window's outside choices are injected through setters
 * before it is shown: today, warning days, date format, file pickers, renewal and help. Exports
 * are checked by reading the written file back as bytes, as a CSV table, as a calendar or as a
 * workbook through the support readers.
 */
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/records/SearchDialog.h"
#include "support/Calendars.h"
#include "support/Controls.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"
#include "support/TestFiles.h"
#include "support/Workbooks.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <numeric>

using quilo::LicenceListWindow;
using quilo::SearchDialog;
using quilo::test::control;
using quilo::test::ReadBytes;
using quilo::test::ScriptedMessages;

using quilo::test::RecordBuilder;

namespace {

// Builds one sixteen-field licence line in the register's field order. Only vendor, end date,
// software and price vary; address, start date, user count ("1"), owner and key stay fixed, so
// export tests can spell the fixed fields out byte for byte. The default price uses a comma as
// decimal mark, which reads as a number under the German locale set in initTestCase.
QString Line(const QString& vendor, const QString& end, const QString& software, const QString& price = "10,00") {
    return RecordBuilder()
        .fields({vendor, "Street", "info@x.de", "01.01.2020", end, software, "DE", "www", "123", "City", "01", "02",
                 price, "1", "Owner", "KEY"})
        .rawLine();
}

// The fixed day handed to setToday and to the fill calls, so expiry never depends on the clock. Of
// the four lines init builds, three end before it and one ends after it.
const QDate Today(2025, 3, 10);

} // namespace

// QTest calls init before and cleanup after every slot. The helpers below reach the window's
// children by object name through control, so renaming a child widget breaks these lookups.
class TestLicenceListWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void controlsAndTexts_data();
    void controlsAndTexts();
    void expiredListAndCount();
    void badEndDateIsLeftOut();
    void fillAllWithoutFileIsEmpty();
    void takeOverAfterSorting();
    void takeOverWithoutSelection();
    void resetTwiceIsReverseFileOrder();
    void firstClickAfterReopeningAscends();
    void badDateSortReportsAndKeepsRows();
    void search_data();
    void search();
    void searchCancelShowsNothing();
    void reopenedAt730x500InFileOrder();
    void toolBarIndent_data();
    void toolBarIndent();
    void keys();
    void enterAndEscape_data();
    void enterAndEscape();
    void searchScrollsTheRowIntoView();
    void manyRowsSortAndSearch();
    void exportWritesTheRowsAsShown_data();
    void exportWritesTheRowsAsShown();
    void exportFailureIsReported();
    void calendarExportWritesTheListedRecords();
    void renewFromTheExpiringList();
    void calendarExportFailureIsReported();
    void exportNeutralisesFormulasInCsv();
    void exportToAWorkbookKeepsTypes();
    void exportOpensInTheDocumentsOrHomeFolder();
    void exportDialogsProposeANameAndWriteTheKindChosen_data();
    void exportDialogsProposeANameAndWriteTheKindChosen();
    void exportsOpenInTheLastExportFolder_data();
    void exportsOpenInTheLastExportFolder();
    void totalsOfTheListedRows_data();
    void totalsOfTheListedRows();
    void longListIsSummedWhileItsRowsShow();
    void longListGivesItsViewTheFirstRowsFirst();
    void numberColumnHoldsTheWidestNumber();
    void aLongListRefilledKeepsTheRegistersDecimalMark();

private:
    // Runs the window modally; `act` runs once it is open and must close it.
    void RunWith(const std::function<void()>& act);
    // Answers the next showing of the search dialog with `term` (cancels when null).
    void AnswerSearch(const QString& term);
    // Runs `act` on the platform's file dialog that the next command opens (the real one).
    void OnFileDialog(const std::function<void(QFileDialog&)>& act);
    // Record indexes in the order the rows are shown. Sorting and resets are checked through this
    // list, not through cell text, so duplicate cell values cannot hide a wrong order.
    QList<int> ShownRecords() const { return m_list->rows().recordOrder(); }
    QTableView* recordView() const { return control<QTableView>(*m_list, "recordView"); }
    QToolButton* button(const char* name) const { return control<QToolButton>(*m_list, name); }
    // Selects a whole row through the selection model without a click. It does not move the
    // current index, so the view's keyboard position is left where it was.
    void Select(int row) {
        recordView()->selectionModel()->select(recordView()->model()->index(row, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    // Returns -1 when nothing is selected; the view allows single selection only, so the first
    // selected row is the only one.
    int SelectedRow() const {
        const QModelIndexList rows = recordView()->selectionModel()->selectedRows();
        return rows.isEmpty() ? -1 : rows.first().row();
    }
    // Clicks the middle of a header section in viewport coordinates. sectionViewportPosition
    // allows for horizontal scrolling, so the click lands on the right column even after the view
    // has scrolled.
    void ClickHeader(int column) {
        QHeaderView* header = recordView()->horizontalHeader();
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }

    // Stands in for the window's message boxes and records each message with its kind. It is
    // cleared in init and by tests that check a second scenario in the same slot.
    ScriptedMessages m_messages;
    // Created before the window and handed to it by reference, which is why cleanup destroys the
    // window first.
    std::unique_ptr<SearchDialog> m_searchDialog;
    std::unique_ptr<LicenceListWindow> m_list;
    QStringList m_lines;
};

// A German locale for the whole run: prices such as "10,00" read as numbers, and totals print with
// a point between thousands and a comma before the decimals.
void TestLicenceListWindow::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
}

void TestLicenceListWindow::init() {
    m_messages.clear();
    m_searchDialog = std::make_unique<SearchDialog>();
    m_list = std::make_unique<LicenceListWindow>(m_messages, *m_searchDialog);
    // Every date decision the window makes from here on uses the fixed Today instead of the
    // current date.
    m_list->setToday([] { return Today; });
    m_lines = QStringList{Line("Zeta", "15.01.2025", "Office"), Line("alpha", "02.03.2025", "Paint"),
                          Line("MEGA", "31.12.2026", "Editor", "100,00"),
                          Line(QString::fromUtf8("Äpfel"), "09.03.2025", "Tool", "20,00")};
}

// The window is destroyed before the search dialog it holds a reference to. Afterwards no
// top-level widget may still be visible; a dialog left open by a test is named by its object name
// in the failure.
void TestLicenceListWindow::cleanup() {
    m_list.reset();
    m_searchDialog.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// The zero-delay single shot runs only once exec has shown the window and started its event loop.
// `ran` proves the callback was reached at all; if the window never opened, the check after exec
// fails instead of passing silently.
void TestLicenceListWindow::RunWith(const std::function<void()>& act) {
    bool ran = false;
    QTimer::singleShot(0, m_list.get(), [&] {
        QVERIFY(m_list->isVisible());
        act();
        ran = true;
        // A check that fails inside act returns early without closing the window; rejecting it
        // here ends exec so the test can report the failure.
        if (m_list->isVisible()) // a failed step must not leave the loop running
            m_list->reject();
    });
    // Blocks until act, or the fallback above, closes the window.
    m_list->exec();
    QVERIFY(ran);
}

// Must be called before the click that opens the dialog, because that click blocks inside the
// dialog's own event loop. The queued callback then runs inside that loop and finds the dialog as
// the active modal widget.
void TestLicenceListWindow::OnFileDialog(const std::function<void(QFileDialog&)>& act) {
    QTimer::singleShot(0, m_list.get(), [act] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        QVERIFY(files);
        act(*files);
    });
}

// Same pattern as OnFileDialog: queued before the search button is clicked, it runs once the
// dialog's loop is running. A null term presses Cancel; any other term is typed in and confirmed
// with Return, which also covers a term of only blanks.
void TestLicenceListWindow::AnswerSearch(const QString& term) {
    QTimer::singleShot(0, m_searchDialog.get(), [this, term] {
        QVERIFY(m_searchDialog->isVisible());
        if (term.isNull()) {
            QTest::mouseClick(control<QPushButton>(*m_searchDialog, "cancelButton"), Qt::LeftButton);
        } else {
            control<QLineEdit>(*m_searchDialog, "termEdit")->setText(term);
            QTest::keyClick(control<QLineEdit>(*m_searchDialog, "termEdit"), Qt::Key_Return);
        }
    });
}

// Language 0 is German and 1 is English. Hints follow the tool-button order checked below,
// captions follow the seven columns, and the first column has no caption.
void TestLicenceListWindow::controlsAndTexts_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("hints");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QString>("panel");
    QTest::addColumn<QString>("notFound");
    QTest::addColumn<QString>("title");
    QTest::newRow("German") << 0
                            << QStringList{"Ausgewählten Datensatz übernehmen", "Liste drucken", "Liste durchsuchen",
                                           "Sortierung zurücksetzen"}
                            << QStringList{"", "Nr.", "Software", "Lizenzende", "Hersteller/Vertrieb", "Preis", "Email"}
                            << "Datensätze"
                            << "Nicht gefunden!"
                            << "Lizenzliste";
    QTest::newRow("English") << 1 << QStringList{"Assume selected record", "Print list", "Search list", "Reset sorting"}
                             << QStringList{"",      "No.",  "Software", "Expiration date", "Manufacturer/Vendor",
                                            "Price", "Email"}
                             << "Records"
                             << "Not found!"
                             << "License list";
}

// Checks texts, sizes and view settings in one language, after the window has already been shown
// once in the other one.
void TestLicenceListWindow::controlsAndTexts() {
    QFETCH(int, language);
    QFETCH(QStringList, hints);
    QFETCH(QStringList, captions);
    QFETCH(QString, panel);
    QFETCH(QString, notFound);
    QFETCH(QString, title);
    // Showing the window first in the other language proves that texts follow a later language
    // switch instead of being fixed when the window is built.
    quilo::setInterfaceLanguage(1 - language); // shown once in the other language first
    m_list->fillAllRows(m_lines, true);
    RunWith([&] { m_list->reject(); });
    quilo::setInterfaceLanguage(language);
    RunWith([&] {
        QCOMPARE(m_list->windowTitle(),
                 language == 0 ? QStringLiteral("Softwareliste") : QStringLiteral("Software list"));
        const QStringList names{"takeOverButton", "printButton", "searchButton", "resetSortButton"};
        for (int i = 0; i < 4; ++i) {
            auto* button = m_list->findChild<QToolButton*>(names[i]);
            QVERIFY(button);
            QCOMPARE(button->toolTip(), hints[i]);
            // Each tool button is 32 by 32 pixels and its icon has a 25 by 25 pixel size.
            QCOMPARE(button->size(), QSize(32, 32));
            QVERIFY(!button->icon().isNull());
            QVERIFY(button->icon().availableSizes().contains(QSize(25, 25)));
        }
        QCOMPARE(m_list->findChild<QWidget*>("toolBar")->height(), 33);
        QTableView* view = m_list->findChild<QTableView*>("recordView");
        QVERIFY(view);
        // Design widths per column; columnTag is nonzero only for the number column (1) and the
        // end-date column (3).
        const QList<int> widths{5, 35, 150, 80, 180, 70, 190};
        const QList<int> tags{0, 1, 0, 3, 0, 0, 0};
        for (int c = 0; c < 7; ++c) {
            QCOMPARE(view->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
            // At least the usual width (the last column gives up what the others took), and
            // wide enough for the whole caption.
            if (c + 1 < 7)
                QVERIFY(view->horizontalHeader()->sectionSize(c) >= widths[c]);
            QVERIFY2(view->horizontalHeader()->sectionSize(c) >= view->horizontalHeader()->sectionSizeHint(c),
                     qPrintable(captions[c]));
            QCOMPARE(m_list->columnTag(c), tags[c]);
        }
        QCOMPARE(view->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(view->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(view->editTriggers(), QAbstractItemView::NoEditTriggers);
        // The selection keeps its active colour when the window loses focus, so the selected row
        // stays visible while the search dialog is in front.
        QCOMPARE(view->palette().color(QPalette::Inactive, QPalette::Highlight),
                 view->palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(view->font().pixelSize(), 12);
        QCOMPARE(m_list->findChild<QLabel*>("recordsCaptionLabel")->text(), panel);
        QCOMPARE(m_list->findChild<QLabel*>("recordCountLabel")->text(), QStringLiteral("4"));
        QCOMPARE(m_list->notFoundText(), notFound);
        QCOMPARE(m_list->listTitle(), title);
        m_list->reject();
    });
    // Closing with reject takes nothing over, which is reported as -1.
    QCOMPARE(m_list->chosenRecord(), -1);
}

// fillExpiredRows returns the count of rows it listed. A record ending on Today itself is not
// expired: only end dates strictly before Today count.
void TestLicenceListWindow::expiredListAndCount() {
    // Today 10 March 2025: 9 March is listed, 10 March is not.
    m_lines.append(Line("Today", "10.03.2025", "Now"));
    QCOMPARE(m_list->fillExpiredRows(m_lines, Today), 3);
    QCOMPARE(ShownRecords(), (QList<int>{0, 1, 3}));
    RunWith([&] {
        QCOMPARE(m_list->findChild<QLabel*>("recordCountLabel")->text(), QStringLiteral("3"));
        // Column 1 shows the record's index in the file, not the row's position: the third row
        // shows record 3.
        QCOMPARE(m_list->rows().cell(2, 1), QStringLiteral("3"));
        QCOMPARE(m_list->rows().cell(2, 3), QStringLiteral("09.03.2025"));
        m_list->reject();
    });
    // A list with nothing expired returns 0.
    QCOMPARE(m_list->fillExpiredRows({Line("Later", "11.03.2025", "X")}, Today), 0);
}

// A record whose end date is no date is neither expired nor expiring: the others are listed.
void TestLicenceListWindow::badEndDateIsLeftOut() {
    // The broken line is put in front, which shifts every other record's index, yet the count
    // stays the same: an unreadable end date counts neither way. Column 4 holds the vendor, so the
    // loop below finds no "Broken" row.
    const int expired = m_list->fillExpiredRows(m_lines, Today);
    m_lines.insert(0, Line("Broken", "soon", "X"));
    QCOMPARE(m_list->fillExpiredRows(m_lines, Today), expired);
    QVERIFY(expired > 0);
    for (int row = 0; row < m_list->rows().rowCount(); ++row)
        QVERIFY(m_list->rows().cell(row, 4) != QStringLiteral("Broken"));
}

// With true the four lines are listed; the same lines filled with false as the second argument
// leave the count label at 0.
void TestLicenceListWindow::fillAllWithoutFileIsEmpty() {
    m_list->fillAllRows(m_lines, true);
    QCOMPARE(m_list->rows().rowCount(), 4);
    m_list->fillAllRows(m_lines, false);
    RunWith([&] {
        QCOMPARE(m_list->findChild<QLabel*>("recordCountLabel")->text(), QStringLiteral("0"));
        m_list->reject();
    });
}

// Vendors are Zeta, alpha, MEGA and Äpfel. Sorted A to Z without regard to ASCII case, with the
// umlaut after Z, they give records 1, 2, 0, 3. Row 1 is therefore MEGA, and taking it over
// reports record 2: the window maps the row back to its record.
void TestLicenceListWindow::takeOverAfterSorting() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        ClickHeader(4); // vendor, A to Z regardless of ASCII case, umlaut last
        QCOMPARE(ShownRecords(), (QList<int>{1, 2, 0, 3}));
        Select(1);
        QCOMPARE(m_list->rows().cell(1, 4), QStringLiteral("MEGA"));
        QTest::mouseClick(button("takeOverButton"), Qt::LeftButton);
        QVERIFY(!m_list->isVisible());
    });
    QCOMPARE(m_list->chosenRecord(), 2);

    // A double click on a row takes it over too; the first press selects it.
    RunWith([&] {
        // By end date the records order as 0, 1, 3, 2, so the row at position 1 is record 1, and
        // that is what the double click reports.
        ClickHeader(3); // end date ascending
        QCOMPARE(ShownRecords(), (QList<int>{0, 1, 3, 2}));
        QTableView* view = recordView();
        const QPoint at = view->visualRect(view->model()->index(1, 2)).center();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        QVERIFY(!m_list->isVisible());
    });
    QCOMPARE(m_list->chosenRecord(), 1);
    QVERIFY(m_messages.shown().isEmpty());
}

// A double click below the last row closes the window with nothing chosen.
void TestLicenceListWindow::takeOverWithoutSelection() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        QTableView* view = recordView();
        QCOMPARE(SelectedRow(), -1);
        // Below the last row: nothing selected, the window closes all the same.
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, QPoint(50, view->viewport()->height() - 5));
        QVERIFY(!m_list->isVisible());
    });
    QCOMPARE(m_list->chosenRecord(), -1);
}

// Sorting by software gives Editor (2), Office (0), Paint (1), Tool (3). After that, each press of
// the reset button switches between ascending and descending record order, starting with
// ascending.
void TestLicenceListWindow::resetTwiceIsReverseFileOrder() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        ClickHeader(2);
        QCOMPARE(ShownRecords(), (QList<int>{2, 0, 1, 3}));
        QTest::mouseClick(button("resetSortButton"), Qt::LeftButton);
        QCOMPARE(ShownRecords(), (QList<int>{0, 1, 2, 3}));
        QTest::mouseClick(button("resetSortButton"), Qt::LeftButton);
        QCOMPARE(ShownRecords(), (QList<int>{3, 2, 1, 0}));
        QTest::mouseClick(button("resetSortButton"), Qt::LeftButton);
        QCOMPARE(ShownRecords(), (QList<int>{0, 1, 2, 3}));
        // Prices sort as text: 100,00 before 20,00.
        ClickHeader(5);
        QCOMPARE(m_list->rows().cell(0, 5), QStringLiteral("10,00"));
        QCOMPARE(m_list->rows().cell(2, 5), QStringLiteral("100,00"));
        QCOMPARE(m_list->rows().cell(3, 5), QStringLiteral("20,00"));
        m_list->reject();
    });
}

// Two clicks on the same header sort Z to A. After a refill the rows start in file order, but the
// sort column stays 2; the next click still starts ascending and does not flip the remembered
// direction.
void TestLicenceListWindow::firstClickAfterReopeningAscends() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        ClickHeader(2);
        ClickHeader(2);
        QCOMPARE(ShownRecords(), (QList<int>{3, 1, 0, 2})); // Z to A
        m_list->reject();
    });
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        QCOMPARE(ShownRecords(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(m_list->sortState().sortColumn, 2);
        ClickHeader(2);
        QCOMPARE(ShownRecords(), (QList<int>{2, 0, 1, 3})); // A to Z
        m_list->reject();
    });
}

// Record 1's end date is the text "bald". Sorting by end date shows exactly one Stop message that
// quotes it, leaves the vendor order in place and the window open, yet still records column 3 as
// the sort column, not reversed.
void TestLicenceListWindow::badDateSortReportsAndKeepsRows() {
    m_lines[1] = Line("alpha", "bald", "Paint");
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        ClickHeader(4);
        const QList<int> before = ShownRecords();
        ClickHeader(3);
        QCOMPARE(ShownRecords(), before);
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(QStringLiteral("'bald'")));
        QVERIFY(m_list->isVisible());
        QCOMPARE(m_list->sortState().sortColumn, 3);
        QCOMPARE(m_list->sortState().sortReversed, 0);
        m_list->reject();
    });
}

// Row is a position in file order. ASCII letters match regardless of case, but a lower-case umlaut
// does not match a capital one. "2025;alp" matches only where the end-date cell is followed by the
// vendor cell, so the searched text joins the shown cells with semicolons in column order.
void TestLicenceListWindow::search_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("row"); // shown row selected, -1: the message
    QTest::newRow("lower case finds capitals") << "mega" << 2;
    QTest::newRow("lower umlaut misses capital") << QString::fromUtf8("äpfel") << -1;
    QTest::newRow("single semicolon: first row") << ";" << 0;
    QTest::newRow("end of one cell, start of the next") << "2025;alp" << 1;
    QTest::newRow("umlaut as written") << QString::fromUtf8("Äpf") << 3;
}

// Row 3 is selected first; finding rows 0 and 2 shows that the selection does not limit where the
// search looks.
void TestLicenceListWindow::search() {
    QFETCH(QString, term);
    QFETCH(int, row);
    m_list->fillAllRows(m_lines, true);
    quilo::setInterfaceLanguage(0);
    RunWith([&] {
        Select(3);
        AnswerSearch(term);
        QTest::mouseClick(button("searchButton"), Qt::LeftButton);
        // Language 0 is set before opening, so the dialog title is German.
        QCOMPARE(m_searchDialog->windowTitle(), QStringLiteral("Suchen"));
        if (row >= 0) {
            QCOMPARE(SelectedRow(), row);
            QCOMPARE(m_list->searchTerm(), term);
            QVERIFY(m_messages.shown().isEmpty());
        } else {
            // A miss keeps the earlier selection, stores no search term and shows one German
            // information message.
            QCOMPARE(SelectedRow(), 3);
            QVERIFY(m_list->searchTerm().isEmpty());
            QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{QStringLiteral("Nicht gefunden!")});
        }
        m_list->reject();
    });
}

// A cancelled dialog and a term of only blanks both keep the selection and search term as they
// were, and show no message.
void TestLicenceListWindow::searchCancelShowsNothing() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        Select(1);
        AnswerSearch(QString());
        QTest::mouseClick(button("searchButton"), Qt::LeftButton);
        QCOMPARE(SelectedRow(), 1);
        QVERIFY(m_list->searchTerm().isEmpty());
        AnswerSearch(QStringLiteral("   "));
        QTest::mouseClick(button("searchButton"), Qt::LeftButton);
        QCOMPARE(SelectedRow(), 1);
        QVERIFY(m_messages.shown().isEmpty());
        m_list->reject();
    });
}

// The window opens with a 730 by 500 frame. After resizing to 900 wide, the indent is 900 / 2 - 70
// = 380. Reopening resets the size, gives 730 / 2 - 70 = 295, shows file order again and starts
// with nothing chosen.
void TestLicenceListWindow::reopenedAt730x500InFileOrder() {
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        QCOMPARE(m_list->frameGeometry().size(), QSize(730, 500));
        ClickHeader(4);
        m_list->resize(900, 640);
        QCOMPARE(m_list->findChild<QWidget*>("toolBarIndent")->width(), m_list->frameGeometry().width() / 2 - 70);
        m_list->reject();
    });
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        QCOMPARE(m_list->frameGeometry().size(), QSize(730, 500));
        QCOMPARE(m_list->findChild<QWidget*>("toolBarIndent")->width(), 295);
        QCOMPARE(ShownRecords(), (QList<int>{0, 1, 2, 3}));
        QCOMPARE(m_list->chosenRecord(), -1);
        m_list->reject();
    });
}

// Half the width minus 70, rounded half to even and never below zero. 731 gives 295.5, rounded to
// 296; 733 gives 296.5, also rounded to 296; 100 gives -20, held at 0.
void TestLicenceListWindow::toolBarIndent_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("indent");
    QTest::newRow("730") << 730 << 295;
    QTest::newRow("731: 295.5 to 296") << 731 << 296;
    QTest::newRow("733: 296.5 to 296") << 733 << 296;
    QTest::newRow("narrow window") << 100 << 0;
}

void TestLicenceListWindow::toolBarIndent() {
    QFETCH(int, width);
    QFETCH(int, indent);
    QCOMPARE(LicenceListWindow::toolBarIndent(width), indent);
}

// F1 calls the help callback with topic 60, exactly once over the whole run.
void TestLicenceListWindow::keys() {
    QList<int> topics;
    m_list->setShowHelp([&](int topic) { topics.append(topic); });
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        recordView()->setFocus();
        QTest::keyClick(recordView(), Qt::Key_F1);
        QCOMPARE(topics, QList<int>{60});
        // F3 has no effect here.
        QTest::keyClick(recordView(), Qt::Key_F3);
        QVERIFY(m_list->isVisible());
        QVERIFY(!m_searchDialog->isVisible());
        m_list->reject();
    });
    QCOMPARE(topics, QList<int>{60});
}

// Rows are sorted by software before any key is pressed. With no current row, Down selects row 0
// (record 2) and a second Down selects row 1 (record 0). Enter with nothing selected closes and
// chooses nothing, and Escape closes without a choice even when a row is selected.
void TestLicenceListWindow::enterAndEscape_data() {
    QTest::addColumn<QList<int>>("keys"); // pressed in the list, in order
    QTest::addColumn<int>("clickedRow");  // clicked first; -1: none
    QTest::addColumn<int>("chosen");      // the record taken over; -1: none
    const int enter = Qt::Key_Return, down = Qt::Key_Down, escape = Qt::Key_Escape;
    // Sorted by software: Editor (record 2), Office (0), Paint (1), Tool (3).
    QTest::newRow("Enter on a clicked row") << QList<int>{enter} << 1 << 0;
    QTest::newRow("keypad Enter") << QList<int>{int(Qt::Key_Enter)} << 3 << 3;
    QTest::newRow("Enter at once: nothing chosen") << QList<int>{enter} << -1 << -1;
    QTest::newRow("Down selects the first row") << QList<int>{down, enter} << -1 << 2;
    QTest::newRow("Down, Down") << QList<int>{down, down, enter} << -1 << 0;
    QTest::newRow("Escape with a row selected") << QList<int>{escape} << 2 << -1;
    QTest::newRow("Escape at once") << QList<int>{escape} << -1 << -1;
}

// The list starts with focus but no current row; every key is then sent to the window and checked
// for its effect.
void TestLicenceListWindow::enterAndEscape() {
    QFETCH(QList<int>, keys);
    QFETCH(int, clickedRow);
    QFETCH(int, chosen);
    m_list->fillAllRows(m_lines, true);
    RunWith([&] {
        QTableView* view = recordView();
        ClickHeader(2);
        QCOMPARE(ShownRecords(), (QList<int>{2, 0, 1, 3}));
        // The list has the focus, and no row looks chosen: neither selected nor framed.
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        QVERIFY(view->hasFocus());
        QCOMPARE(SelectedRow(), -1);
        QVERIFY(!view->currentIndex().isValid());
        if (clickedRow >= 0)
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(clickedRow, 2)).center());
        for (int key : keys) {
            QVERIFY(m_list->isVisible());
            // Keys go to the window handle, so they reach the focused widget as real key events.
            // Keypad Enter needs the keypad modifier to be told apart from Return.
            QTest::keyClick(m_list->windowHandle(), Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            // The framed row is always the selected one.
            if (m_list->isVisible())
                QCOMPARE(view->currentIndex().isValid() ? view->currentIndex().row() : -1, SelectedRow());
        }
        QVERIFY(!m_list->isVisible());
    });
    QCOMPARE(m_list->chosenRecord(), chosen);
    QVERIFY(m_messages.shown().isEmpty());
}

// With 300 rows, row 250 lies well below the visible part. The search, which ignores ASCII case,
// must select it, scroll it into view and make it the current index, so that Return afterwards
// takes over record 250.
void TestLicenceListWindow::searchScrollsTheRowIntoView() {
    QStringList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(Line(QStringLiteral("Vendor %1").arg(i), "31.12.2030", "Tool"));
    lines[250] = Line("Needle", "31.12.2030", "Tool");
    m_list->fillAllRows(lines, true);
    RunWith([&] {
        QTableView* view = recordView();
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        const QModelIndex found = view->model()->index(250, 2);
        QVERIFY(!view->viewport()->rect().intersects(view->visualRect(found))); // out of sight at first
        AnswerSearch(QStringLiteral("needle"));
        QTest::mouseClick(button("searchButton"), Qt::LeftButton);
        QCOMPARE(SelectedRow(), 250);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(found)));
        QCOMPARE(view->currentIndex().row(), 250);                    // the arrow keys go on from the hit
        QCOMPARE(m_list->focusWidget(), static_cast<QWidget*>(view)); // the focus stays in the list
        m_list->activateWindow(); // back from the search dialog (no window manager here does it)
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        QTest::keyClick(m_list->windowHandle(), Qt::Key_Return);
        QVERIFY(!m_list->isVisible());
    });
    QCOMPARE(m_list->chosenRecord(), 250);
}

// Multiplying by 7919 modulo 100000 shuffles the vendor numbers: 7919 shares no factor with
// 100000, so each number from 0 to 99999 appears exactly once. For example, i = 1 gives 7919 and i
// = 2 gives 15838. End dates cycle over 2000 days, software over 977 names and prices over 500
// values.
void TestLicenceListWindow::manyRowsSortAndSearch() {
    // 100,000 rows through the window's commands; make bench times them (the list model's fill,
    // sort and search, and the whole program's opening of the list and a header click).
    QStringList lines;
    lines.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        lines.append(Line(QStringLiteral("Vendor %1").arg((i * 7919) % 100000),
                          QDate(2020, 1, 1).addDays(i % 2000).toString("dd.MM.yyyy"),
                          QStringLiteral("Software %1 Professional Edition").arg(i % 977),
                          QStringLiteral("%1,00").arg(i % 500)) +
                     QStringLiteral(";and some more text to make the line about two hundred characters long......"));
    m_list->fillAllRows(lines, true);
    RunWith([&] {
        ClickHeader(4);
        ClickHeader(3);
        QTest::mouseClick(button("resetSortButton"), Qt::LeftButton);
        AnswerSearch(QStringLiteral("not in any row"));
        QTest::mouseClick(button("searchButton"), Qt::LeftButton);
        m_list->reject();
    });
    QCOMPARE(m_list->rows().rowCount(), 100000);
    // The only message is the one for the search that finds nothing; sorting all the rows shows
    // none.
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().text, LicenceListWindow::notFoundText());
}

// The header puts the number column's caption before the field captions. Rows end in CR LF after a
// byte-order mark, and the number column holds each record's index. With semicolons, a vendor
// holding a semicolon or a software name holding quotes is quoted with doubled quotes; with commas
// only cells holding a comma or a quote are quoted, so every comma-decimal price is.
void TestLicenceListWindow::exportWritesTheRowsAsShown_data() {
    QTest::addColumn<bool>("expiredOnly");
    QTest::addColumn<bool>("reversed");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QByteArray>("expected");
    // The captions of the list's number column and of the main window's fields, in German.
    const QByteArray header = "Nr.;Hersteller/Vertrieb;Strasse/Hausnummer;Email;Lizenzdatum;Lizenzende;Software;Land;"
                              "Webseite;Plz;Stadt;Tel;Fax;Preis;Nutzeranzahl;Lizenznehmer;Product Key\r\n";
    QByteArray commaHeader = header;
    commaHeader.replace(';', ',');
    const QByteArray zeta =
        "Zeta;Street;info@x.de;01.01.2020;15.01.2025;Office;DE;www;123;City;01;02;10,00;1;Owner;KEY";
    const QByteArray acme = "\"ACME; Inc\";Street;info@x.de;01.01.2020;31.12.2026;\"\xC3\x9C"
                            "ber \"\"Pro\"\"\";"
                            "DE;www;123;City;01;02;1.000,50 \xE2\x82\xAC;1;Owner;KEY";
    const QByteArray alpha =
        "alpha;Street;info@x.de;01.01.2020;02.03.2025;Paint;DE;www;123;City;01;02;10,00;1;Owner;KEY";
    const QByteArray bom = "\xEF\xBB\xBF";
    // Every record, the number column clicked twice (the highest number first).
    QTest::newRow("all, reversed, semicolon")
        << false << true << quilo::CsvSemicolon
        << bom + header + "2;" + alpha + "\r\n1;" + acme + "\r\n0;" + zeta + "\r\n";
    QTest::newRow("all, in file order, comma")
        << false << false << quilo::CsvComma
        << bom + commaHeader +
               "0,Zeta,Street,info@x.de,01.01.2020,15.01.2025,Office,DE,www,123,City,01,02,\"10,00\",1,Owner,KEY\r\n"
               "1,ACME; Inc,Street,info@x.de,01.01.2020,31.12.2026,\"\xC3\x9C"
               "ber \"\"Pro\"\"\",DE,www,123,City,01,02,"
               "\"1.000,50 \xE2\x82\xAC\",1,Owner,KEY\r\n"
               "2,alpha,Street,info@x.de,01.01.2020,02.03.2025,Paint,DE,www,123,City,01,02,\"10,00\",1,Owner,KEY\r\n";
    // Only the expired records: the one that runs to 2026 is left out.
    QTest::newRow("expired, reversed, semicolon")
        << true << true << quilo::CsvSemicolon << bom + header + "2;" + alpha + "\r\n0;" + zeta + "\r\n";
    QTest::newRow("expired, comma")
        << true << false << quilo::CsvComma
        << bom + commaHeader +
               "0,Zeta,Street,info@x.de,01.01.2020,15.01.2025,Office,DE,www,123,City,01,02,\"10,00\",1,Owner,KEY\r\n"
               "2,alpha,Street,info@x.de,01.01.2020,02.03.2025,Paint,DE,www,123,City,01,02,\"10,00\",1,Owner,KEY\r\n";
}

// Record 1 ends after Today, so the expired fill lists records 0 and 2 only; two reset presses put
// the rows in descending record order before the export.
void TestLicenceListWindow::exportWritesTheRowsAsShown() {
    QFETCH(bool, expiredOnly);
    QFETCH(bool, reversed);
    QFETCH(QChar, separator);
    QFETCH(QByteArray, expected);
    quilo::setInterfaceLanguage(0);
    const QStringList lines{
        Line("Zeta", "15.01.2025", "Office"),
        Line("\"ACME; Inc\"", "31.12.2026", QString::fromUtf8("Über \"Pro\""), QString::fromUtf8("1.000,50 €")),
        Line("alpha", "02.03.2025", "Paint")};
    if (expiredOnly)
        m_list->fillExpiredRows(lines, Today);
    else
        m_list->fillAllRows(lines, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    int asked = 0;
    // The picker is counted, so the export asks for a file exactly once per click.
    m_list->setChooseExportFile([&] {
        ++asked;
        return LicenceListWindow::ExportChoice{path, separator};
    });
    RunWith([&] {
        if (reversed) {
            button("resetSortButton")->click();
            button("resetSortButton")->click();
        }
        button("exportButton")->click();
    });
    QCOMPARE(asked, 1);
    QCOMPARE(ReadBytes(path), expected);
    QVERIFY(m_messages.shown().isEmpty());
    // Read back, the cells are the fields as the licence lines hold them.
    const quilo::CsvTable table = quilo::readCsv(ReadBytes(path));
    QCOMPARE(table.separator, separator);
    QCOMPARE(table.rows.value(1).value(2), QStringLiteral("Street"));
}

// A folder occupying the chosen path makes the write fail: one Stop message, the folder left as it
// was, and no other file created next to it.
void TestLicenceListWindow::exportFailureIsReported() {
    m_list->fillAllRows(m_lines, true);
    QTemporaryDir dir;
    // A folder stands where the file should go: nothing is written, and the error is shown.
    const QString path = dir.filePath(QStringLiteral("taken.csv"));
    QVERIFY(QDir().mkdir(path));
    m_list->setChooseExportFile([&] { return LicenceListWindow::ExportChoice{path, quilo::CsvSemicolon}; });
    RunWith([&] { button("exportButton")->click(); });
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(QFileInfo(path).isDir());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken.csv"});
    // A cancelled choice writes nothing and says nothing.
    m_messages.clear();
    // A default-built ExportChoice means the user cancelled.
    m_list->setChooseExportFile([] { return LicenceListWindow::ExportChoice{}; });
    RunWith([&] { button("exportButton")->click(); });
    QVERIFY(m_messages.shown().isEmpty());
}

// The calendar export writes the records listed, in the order shown, in the interface
// language, with the register's warning days; a record whose end date cannot be read is left
// out and counted in a note.
void TestLicenceListWindow::calendarExportWritesTheListedRecords() {
    // Fourteen warning days give an alarm of -14 × 86400 = -1209600 seconds. In descending record
    // order the rows are Bad, alpha, Old, Zeta. Bad's end date is no real day, so it is left out
    // and the note ends in ": 1", which leaves Paint, Gone and Office in that order.
    quilo::setInterfaceLanguage(0);
    m_list->setWarnDays([] { return 14; });
    const QStringList lines{Line("Zeta", "20.03.2025", "Office"), Line("Old", "01.01.2020", "Gone"),
                            Line("alpha", "12.03.2025", "Paint"), Line("Bad", "31.02.2025", "Broken")};
    m_list->fillAllRows(lines, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("licences.ics"));
    int asked = 0;
    m_list->setChooseCalendarFile([&] {
        ++asked;
        return path;
    });
    RunWith([&] {
        // The second click on the number sort turns the order round.
        button("resetSortButton")->click();
        button("resetSortButton")->click();
        button("calendarButton")->click();
    });
    QCOMPARE(asked, 1);
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
    QVERIFY2(m_messages.texts(ScriptedMessages::Inform).at(0).endsWith(QStringLiteral(": 1")),
             qPrintable(m_messages.texts(ScriptedMessages::Inform).at(0)));
    const QJsonArray events = quilo::test::ReadCalendar(path).value(QStringLiteral("events")).toArray();
    QStringList summaries;
    for (const QJsonValue& event : events)
        summaries.append(event[QStringLiteral("summary")].toString());
    const QStringList expected{QStringLiteral("Lizenz Paint endet"), QStringLiteral("Lizenz Gone endet"),
                               QStringLiteral("Lizenz Office endet")};
    QCOMPARE(summaries, expected);
    QCOMPARE(events[0][QStringLiteral("alarms")][0][2].toInt(), -14 * 86400);
    QVERIFY(events[0][QStringLiteral("description")].toString().contains(QStringLiteral("Produktschlüssel: KEY")));

    // Only the expired records when the list shows only those.
    m_messages.clear();
    // Of the first three lines only Old ends before Today. No record is unreadable, so no note is
    // shown.
    m_list->fillExpiredRows(lines.mid(0, 3), Today);
    RunWith([&] { button("calendarButton")->click(); });
    QCOMPARE(quilo::test::ReadCalendar(path).value(QStringLiteral("events"))[0][QStringLiteral("summary")].toString(),
             QStringLiteral("Lizenz Gone endet"));
    QCOMPARE(quilo::test::ReadCalendar(path).value(QStringLiteral("events")).toArray().size(), 1);
    QVERIFY(m_messages.shown().isEmpty());
}

// "Renew…" on the expiring list renews the selected row's record; the list, filled anew,
// no longer shows it. The list of all records does not offer it, nor does a list without a
// renewal set.
void TestLicenceListWindow::renewFromTheExpiringList() {
    // With 30 warning days, Zeta and alpha are expiring and Later is not. Ordered by soonest end,
    // alpha (record 1) is row 0 and Zeta (record 0) is row 1. isHidden is used because the window
    // is not shown yet, where isVisible would be false for every child.
    QStringList lines{Line("Zeta", "15.03.2025", "Office"), Line("alpha", "12.03.2025", "Paint"),
                      Line("Later", "31.12.2026", "Editor")};
    m_list->fillExpiringRows(lines, Today, 30);
    QVERIFY(button("renewButton")->isHidden());
    QList<int> renewed;
    // The callback rewrites the record with an end date far past the 30 days and refills the list,
    // the way the caller is expected to do after a renewal. The refilled expiring list then drops
    // it, leaving record 1 as the only row.
    m_list->setRenewRecord([&](int record) {
        renewed.append(record);
        lines[record] = Line(record == 0 ? "Zeta" : "alpha", "31.12.2027", "Renewed");
        m_list->refillRows(lines);
    });
    QVERIFY(!button("renewButton")->isHidden());
    RunWith([&] {
        button("renewButton")->click(); // no row selected: nothing
        QTableView* view = control<QTableView>(*m_list, "recordView");
        QCOMPARE(view->model()->rowCount(), 2);
        view->selectRow(1); // the soonest first: Zeta, record 0, is the second row
        button("renewButton")->click();
        QCOMPARE(view->model()->rowCount(), 1);
        QCOMPARE(control<QLabel>(*m_list, "recordCountLabel")->text(), QStringLiteral("1"));
    });
    QCOMPARE(renewed, QList<int>{0});
    QCOMPARE(m_list->rows().recordIndexAt(0), 1);
    m_list->fillAllRows(lines, true);
    QVERIFY(button("renewButton")->isHidden());
}

// Same checks as the list export, for the calendar: a folder occupying the path gives one Stop
// message and stays a folder; an empty path from the picker means cancel, writes nothing and says
// nothing.
void TestLicenceListWindow::calendarExportFailureIsReported() {
    m_list->fillAllRows(m_lines, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.ics"));
    QVERIFY(QDir().mkdir(path));
    m_list->setChooseCalendarFile([&] { return path; });
    RunWith([&] { button("calendarButton")->click(); });
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(QFileInfo(path).isDir());
    m_messages.clear();
    m_list->setChooseCalendarFile([] { return QString(); });
    RunWith([&] { button("calendarButton")->click(); });
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"taken.ics"});
}

// A CSV file opened in a spreadsheet program: a cell that would start a formula gets an
// apostrophe in front, a number does not.
void TestLicenceListWindow::exportNeutralisesFormulasInCsv() {
    // The key is written into the line as a quoted field with doubled quotes, so reading the line
    // back gives the formula text unchanged. Cells starting with =, @, + or - get a leading
    // apostrophe, except a price such as "-30" that reads as a number; a leading zero alone is not
    // formula-like.
    quilo::setInterfaceLanguage(1);
    const QString key = QStringLiteral("=HYPERLINK(\"http://evil.example\",\"click\")");
    QStringList fields = Line("Vendor", "15.01.2025", "@SUM(A1)", "-30").split(QLatin1Char(';'));
    fields[quilo::FieldProductKey] =
        QLatin1Char('"') + QString(key).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
    fields[quilo::FieldPhone] = QStringLiteral("+49 89 1234");
    fields[quilo::FieldFax] = QStringLiteral("-fax");
    fields[quilo::FieldPostcode] = QStringLiteral("01234");
    m_list->fillAllRows({fields.join(QLatin1Char(';'))}, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    m_list->setChooseExportFile([&] { return LicenceListWindow::ExportChoice{path, quilo::CsvSemicolon}; });
    RunWith([&] { button("exportButton")->click(); });
    const quilo::CsvTable table = quilo::readCsv(ReadBytes(path));
    const QStringList row = table.rows.value(1);
    const auto cell = [&row](int field) { return row.value(field + 1); }; // after the number column
    QCOMPARE(cell(quilo::FieldProductKey), QLatin1Char('\'') + key);
    QCOMPARE(cell(quilo::FieldSoftware), QStringLiteral("'@SUM(A1)"));
    QCOMPARE(cell(quilo::FieldPhone), QStringLiteral("'+49 89 1234"));
    QCOMPARE(cell(quilo::FieldFax), QStringLiteral("'-fax"));
    QCOMPARE(cell(quilo::FieldPrice), QStringLiteral("-30"));      // a number stays a number
    QCOMPARE(cell(quilo::FieldPostcode), QStringLiteral("01234")); // not formula-like: as it is
    QCOMPARE(cell(quilo::FieldVendor), QStringLiteral("Vendor"));
}

// The workbook read back by a spreadsheet reader (openpyxl): texts are text cells (leading
// zeros kept, formula-like texts never formulas), dates are dates read in the register's
// format, price and users are numbers where they read as numbers, else text.
void TestLicenceListWindow::exportToAWorkbookKeepsTypes() {
    // Dates are read month first in this register, so the start date's 13 shows the day and month
    // are not swapped. The second record's unreadable end date, price and user count must stay
    // text, and a phone number starting with "-0" stays text too.
    quilo::setInterfaceLanguage(1);
    m_list->setDateFormat([] { return quilo::DateFormat::ofPattern(QStringLiteral("MM/dd/yyyy")); });
    QStringList first = Line("=1+1", "05/01/2028", "+Tool", "1.234,50").split(QLatin1Char(';'));
    first[quilo::FieldStartDate] = QStringLiteral("01/13/2024");
    first[quilo::FieldPostcode] = QStringLiteral("01234");
    first[quilo::FieldProductKey] = QStringLiteral("@SUM(A1:A9)");
    first[quilo::FieldUsers] = QStringLiteral("25");
    QStringList second = Line("Beta", "no date", "Tool", "99 EUR").split(QLatin1Char(';'));
    second[quilo::FieldUsers] = QStringLiteral("many");
    second[quilo::FieldPhone] = QStringLiteral("-0123");
    m_list->fillAllRows({first.join(QLatin1Char(';')), second.join(QLatin1Char(';'))}, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    // An empty separator with the workbook flag set asks for a workbook instead of a CSV file.
    m_list->setChooseExportFile([&] { return LicenceListWindow::ExportChoice{path, QChar(), true}; });
    RunWith([&] { button("exportButton")->click(); });
    QVERIFY(m_messages.shown().isEmpty());
    // A workbook is a zip archive, and every zip archive starts with the bytes "PK".
    QVERIFY(ReadBytes(path).startsWith("PK"));

    QString title;
    const QList<QList<quilo::test::SheetCell>> rows = quilo::test::ReadWorkbook(path, &title);
    // The sheet is named by the list title in the interface language, English here.
    QCOMPARE(title, QStringLiteral("License list"));
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value(0).value.toString(), QStringLiteral("No."));
    QCOMPARE(rows[0].value(1 + quilo::FieldEndDate).value.toString(), QStringLiteral("Expiration date"));
    const auto cell = [&rows](int row, int field) { return rows[row].value(field + 1); };
    const auto check = [&](int row, int field, const QVariant& value, const char* type) {
        const quilo::test::SheetCell c = cell(row, field);
        QVERIFY2(
            c.value == value && c.type == QLatin1String(type),
            qPrintable(QStringLiteral("row %1 field %2: %3 (%4)").arg(row).arg(field).arg(c.value.toString(), c.type)));
    };
    check(1, quilo::FieldVendor, QStringLiteral("=1+1"), "s");
    check(1, quilo::FieldSoftware, QStringLiteral("+Tool"), "s");
    check(1, quilo::FieldProductKey, QStringLiteral("@SUM(A1:A9)"), "s");
    check(1, quilo::FieldPostcode, QStringLiteral("01234"), "s");
    check(1, quilo::FieldStartDate, QStringLiteral("2024-01-13"), "d");
    check(1, quilo::FieldEndDate, QStringLiteral("2028-05-01"), "d");
    // The cell keeps the register's date order as its number format, with the slashes escaped.
    QCOMPARE(cell(1, quilo::FieldEndDate).format, QStringLiteral("mm\\/dd\\/yyyy"));
    check(1, quilo::FieldUsers, 25, "n");
    check(2, quilo::FieldEndDate, QStringLiteral("no date"), "s");
    check(2, quilo::FieldPrice, QStringLiteral("99 EUR"), "s");
    check(2, quilo::FieldUsers, QStringLiteral("many"), "s");
    check(2, quilo::FieldPhone, QStringLiteral("-0123"), "s");
    // The number column is a number; a price reads in the locale's separators (German here).
    QCOMPARE(rows[1].value(0).value.toInt(), 0);
    QCOMPARE(rows[1].value(0).type, QStringLiteral("n"));
    QCOMPARE(cell(1, quilo::FieldPrice).type, QStringLiteral("n"));
    // The German locale set in initTestCase reads "1.234,50" as 1234.5.
    QCOMPARE(cell(1, quilo::FieldPrice).value.toDouble(), 1234.5);
}

// Without a documents folder the export starts in the home folder, never in the folder the
// program was started from.
void TestLicenceListWindow::exportOpensInTheDocumentsOrHomeFolder() {
    // Points HOME at an empty folder so documentsFolder can be asked once without a Documents
    // folder and once with one. HOME is restored before the comparisons, so a failing check cannot
    // leave it changed for later tests.
    QTemporaryDir home;
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    const QString withoutDocuments = quilo::documentsFolder();
    QVERIFY(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    const QString withDocuments = quilo::documentsFolder();
    qputenv("HOME", oldHome);
    QCOMPARE(withoutDocuments, home.path());
    QCOMPARE(withDocuments, home.filePath(QStringLiteral("Documents")));
}

// The save dialogs of both exports propose "licenses" in the interface language, with the
// ending of the kind of file chosen in them, and the export writes the kind chosen.
void TestLicenceListWindow::exportDialogsProposeANameAndWriteTheKindChosen_data() {
    // kindsDown counts Down presses in the dialog's file-type box: 0 is CSV with semicolons, 1 is
    // CSV with commas, 2 is the workbook for the list export. The proposed name's ending follows
    // the kind chosen, as in "Lizenzen.xlsx".
    QTest::addColumn<QByteArray>("exportButton");
    QTest::addColumn<int>("language");
    QTest::addColumn<int>("kindsDown"); // how far down the dialog's list of file kinds the user goes
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("written"); // the file's start, or its header's cell separator
    QTest::newRow("list, German") << QByteArray("exportButton") << 0 << 0 << "Lizenzen.csv" << QByteArray(";");
    QTest::newRow("list, English") << QByteArray("exportButton") << 1 << 0 << "licenses.csv" << QByteArray(";");
    QTest::newRow("list, CSV with commas") << QByteArray("exportButton") << 1 << 1 << "licenses.csv" << QByteArray(",");
    QTest::newRow("list, workbook") << QByteArray("exportButton") << 0 << 2 << "Lizenzen.xlsx" << QByteArray("PK");
    QTest::newRow("calendar, German") << QByteArray("calendarButton") << 0 << 0 << "Lizenzen.ics"
                                      << QByteArray("BEGIN:VCALENDAR");
    QTest::newRow("calendar, English") << QByteArray("calendarButton") << 1 << 0 << "licenses.ics"
                                       << QByteArray("BEGIN:VCALENDAR");
}

// The dialog is answered with the name it proposed, inside a temporary folder. Reading the file
// back then shows which kind was written.
void TestLicenceListWindow::exportDialogsProposeANameAndWriteTheKindChosen() {
    QFETCH(QByteArray, exportButton);
    QFETCH(int, language);
    QFETCH(int, kindsDown);
    QFETCH(QString, name);
    QFETCH(QByteArray, written);
    quilo::setInterfaceLanguage(language);
    m_list->fillAllRows(m_lines, true);
    QTemporaryDir dir;
    QString suggested;
    RunWith([&] {
        // The user picks the kind, keeps the name proposed and saves in a folder of the test's own.
        OnFileDialog([&](QFileDialog& files) {
            for (int i = 0; i < kindsDown; ++i)
                QTest::keyClick(control<QComboBox>(files, "fileTypeCombo"), Qt::Key_Down);
            suggested = control<QLineEdit>(files, "fileNameEdit")->text();
            files.selectFile(dir.filePath(suggested));
            static_cast<QDialog&>(files).accept(); // as the Save button does
        });
        button(exportButton.constData())->click();
        // An export leaves the window open, so it is closed here.
        m_list->reject();
    });
    QCOMPARE(suggested, name);
    QVERIFY(m_messages.shown().isEmpty());
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // For a CSV file the header line must hold the expected separator and not the other one, since
    // both files carry the same fields.
    if (written.size() == 1) { // a CSV file: its header separates the cells with this character
        const QByteArray header = bytes.left(bytes.indexOf('\n'));
        QVERIFY2(header.contains(written.at(0)) && !header.contains(written.at(0) == ';' ? ',' : ';'),
                 header.constData());
    } else {
        QVERIFY2(bytes.startsWith(written), bytes.left(20).constData());
    }
}

// Both exports open where the last one, of either kind, went.
void TestLicenceListWindow::exportsOpenInTheLastExportFolder_data() {
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("list, then calendar") << QByteArray("exportButton") << QByteArray("calendarButton");
    QTest::newRow("calendar, then list") << QByteArray("calendarButton") << QByteArray("exportButton");
}

// The first export's dialog opens in the documents folder and is saved in a temporary folder. The
// second command, of the other kind, must then open in that temporary folder; it is cancelled, so
// only one file exists there.
void TestLicenceListWindow::exportsOpenInTheLastExportFolder() {
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    m_list->fillAllRows(m_lines, true);
    QTemporaryDir dir;
    QString firstFolder;
    QString secondFolder;
    RunWith([&] {
        OnFileDialog([&](QFileDialog& files) {
            firstFolder = files.directory().absolutePath();
            files.selectFile(dir.filePath(QStringLiteral("out")));
            static_cast<QDialog&>(files).accept();
        });
        button(first.constData())->click();
        OnFileDialog([&](QFileDialog& files) {
            secondFolder = files.directory().absolutePath();
            files.reject();
        });
        button(second.constData())->click();
        m_list->reject();
    });
    QCOMPARE(firstFolder, QDir(quilo::documentsFolder()).absolutePath());
    QCOMPARE(secondFolder, QDir(dir.path()).absolutePath());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 1); // the first export was written there
}

// All records: prices 12.300,00 + 1.045,50 = 13.345,50; "kostenlos" and "abc" are unreadable in
// records 1 and 4; users 100 + 3 + 2 = 105, with "viele" in record 1 unreadable. Expired only
// (records 0, 1, 3): 12.300,00 and 100 users. Record 3's empty fields count as zero and are not
// named.
void TestLicenceListWindow::totalsOfTheListedRows_data() {
    QTest::addColumn<bool>("expiredOnly");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::newRow("all, English")
        << false << 1
        << QString::fromUtf8("Total: 13.345,50 · Users: 105 · 2 prices not counted · 1 user count not counted")
        << "Prices that could not be read: 2 (records 1, 4)\n"
           "User counts that could not be read: 1 (records 1)";
    QTest::newRow("expired, German")
        << true << 0
        << QString::fromUtf8("Summe: 12.300,00 · Nutzer: 100 · 1 Preis nicht gezählt · 1 Nutzerzahl nicht gezählt")
        << QString::fromUtf8("Nicht lesbare Preise: 1 (Datensätze 1)\n"
                             "Nicht lesbare Nutzerzahlen: 1 (Datensätze 1)");
}

void TestLicenceListWindow::totalsOfTheListedRows() {
    QFETCH(bool, expiredOnly);
    QFETCH(int, language);
    const auto withUsers = [](const QString& line, const QString& users) {
        QStringList fields = line.split(QLatin1Char(';'));
        // Index 13 is the user-count field in Line's field order.
        fields[13] = users;
        return fields.join(QLatin1Char(';'));
    };
    // Expired on 10 March 2025: records 0, 1 and 3. The empty fields of record 3 count as 0
    // and are not named.
    const QStringList lines{
        withUsers(Line("A", "15.01.2025", "Office", "12.300,00"), "100"),
        withUsers(Line("B", "02.03.2025", "Paint", "kostenlos"), "viele"),
        withUsers(Line("C", "31.12.2026", "Editor", QString::fromUtf8("1.045,50 €")), "3"),
        withUsers(Line("D", "09.03.2025", "Tool", ""), ""),
        withUsers(Line("E", "31.12.2026", "Game", "abc"), "2"),
    };
    quilo::setInterfaceLanguage(language);
    if (expiredOnly)
        QCOMPARE(m_list->fillExpiredRows(lines, Today), 3);
    else
        m_list->fillAllRows(lines, true);
    RunWith([&] {
        const auto* totals = m_list->findChild<QLabel*>("totalsLabel");
        QVERIFY(totals);
        QVERIFY(totals->isVisible());
        QTEST(totals->text(), "text");
        QTEST(totals->toolTip(), "toolTip");
        QVERIFY(!totals->accessibleName().isEmpty());
    });
    // A list without unreadable fields names nothing.
    m_list->fillAllRows({Line("A", "15.01.2025", "Office", "1,5")}, true);
    RunWith([&] {
        const auto* totals = m_list->findChild<QLabel*>("totalsLabel");
        QCOMPARE(totals->text().section(QLatin1Char(' '), 1, 1), QStringLiteral("1,50"));
        QCOMPARE(totals->toolTip(), QString());
    });
    // Sets English back for the tests that follow.
    quilo::setInterfaceLanguage(1);
}

// 25000 rows at 2,00 each, with record 7 unreadable, sum to 24999 × 2 = 49.998,00.
void TestLicenceListWindow::longListIsSummedWhileItsRowsShow() {
    // So many rows are summed in the background; the sums show when they are done.
    QStringList lines;
    for (int i = 0; i < 25000; ++i)
        lines.append(Line("V", "15.01.2025", "Office", "2,00"));
    lines[7] = Line("V", "15.01.2025", "Office", "viel");
    quilo::setInterfaceLanguage(1);
    m_list->fillAllRows(lines, true);
    // The sums wait for the rows to be on screen: they would slow them down.
    QTest::qWait(300);
    QCOMPARE(m_list->findChild<QLabel*>("totalsLabel")->text(), QStringLiteral("Adding up…"));
    // Another language meanwhile says the same in that language, no earlier sums.
    quilo::setInterfaceLanguage(0);
    QCOMPARE(m_list->findChild<QLabel*>("totalsLabel")->text(),
             QCoreApplication::translate("quilo::ListTotalsBar", "Adding up…"));
    // The German text must really differ from the English one; otherwise the check above could not
    // tell the two languages apart.
    QVERIFY(m_list->findChild<QLabel*>("totalsLabel")->text() != QStringLiteral("Adding up…"));
    quilo::setInterfaceLanguage(1);
    RunWith([&] {
        const auto* totals = m_list->findChild<QLabel*>("totalsLabel");
        // QTRY keeps the event loop running until the background sum shows or the timeout passes.
        QTRY_COMPARE(totals->text().section(QLatin1Char(' '), 1, 1), QStringLiteral("49.998,00"));
        QVERIFY(totals->text().contains(QStringLiteral("1 price not counted")));
        QCOMPARE(totals->toolTip(), QStringLiteral("Prices that could not be read: 1 (records 7)"));
    });
}

// 3000 rows are filled while the window is hidden, so the view sees fewer rows than the model
// holds while the count label already says 3000. Once the window is on screen, Down selects the
// first row and End the last one, whose vendor is V2999.
void TestLicenceListWindow::longListGivesItsViewTheFirstRowsFirst() {
    // Filled before the window shows: the view sizes the first rows only on its way to
    // showing them, every row once they are on screen; the count is every row's from the start.
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines.append(Line(QStringLiteral("V%1").arg(i), "15.01.2025", "Office", "2,00"));
    m_list->fillAllRows(lines, true);
    QCOMPARE(m_list->rows().rowCount(), 3000);
    QVERIFY(recordView()->model()->rowCount() < 3000);
    RunWith([&] {
        QCOMPARE(control<QLabel>(*m_list, "recordCountLabel")->text(), QStringLiteral("3000"));
        QTRY_COMPARE(recordView()->model()->rowCount(), 3000);
        QVERIFY(QTest::qWaitForWindowActive(m_list.get()));
        QTest::keyClick(m_list->windowHandle(), Qt::Key_Down); // the first row
        QTest::keyClick(m_list->windowHandle(), Qt::Key_End);
        QCOMPARE(SelectedRow(), 2999);
        QCOMPARE(recordView()->model()->index(2999, 4).data().toString(), QStringLiteral("V2999"));
    });
    // A fill while the window is on screen gives the view every row at once.
    RunWith([&] {
        m_list->fillAllRows(lines.mid(0, 2500), true);
        // The fill happens while the window is shown, so the view reports all 2500 rows at once.
        QCOMPARE(recordView()->model()->rowCount(), 2500);
    });
}

// Column widths are compared as whole lists: the number column grows, columns 2 to 5 stay put, and
// the sum stays the same, so only the last column shrinks.
void TestLicenceListWindow::numberColumnHoldsTheWidestNumber() {
    // Its usual width holds four digits; a register of 100,000 records numbers up to 99999: the
    // column grows to hold it, the last column gives the width, and the columns fill the window
    // as before. A shorter list later keeps the width.
    QHeaderView* header = recordView()->horizontalHeader();
    const auto widths = [header] {
        QList<int> all;
        for (int c = 0; c < quilo::ListRowsModel::ColumnCount; ++c)
            all.append(header->sectionSize(c));
        return all;
    };
    m_list->fillAllRows(m_lines, true);
    const QList<int> usual = widths();
    QCOMPARE(usual.at(1), quilo::ListRowsModel::designWidth(1));
    // 100,000 records number up to 99999, one digit more than the column's design width holds.
    m_list->fillAllRows(QStringList(100000, Line("V", "15.01.2025", "Office")), true);
    const QList<int> wide = widths();
    const int digits = QFontMetrics(recordView()->font()).horizontalAdvance(QStringLiteral("99999"));
    QVERIFY2(wide.at(1) > digits && wide.at(1) > usual.at(1), qPrintable(QString::number(wide.at(1))));
    QCOMPARE(std::accumulate(wide.begin(), wide.end(), 0), std::accumulate(usual.begin(), usual.end(), 0));
    QCOMPARE(wide.mid(2, 4), usual.mid(2, 4));
    m_list->fillAllRows(m_lines, true);
    // Refilling with four records keeps the wider number column.
    QCOMPARE(widths(), wide);
}

// Even i ends before Today, so 25000 of 50000 lines are expired. Each price "1.50" must read as
// one and a half, which gives 25000 × 1.50 = 37.500,00; the user count, 1 per line, totals 25.000.
void TestLicenceListWindow::aLongListRefilledKeepsTheRegistersDecimalMark() {
    // Prices written with a point under a German locale: the register's mark is found while the
    // first fill is summed, and a second fill of the same lines before that is done must not
    // sum with the locale's comma.
    QStringList texts;
    for (int i = 0; i < 50000; ++i)
        texts.append(Line("V", i % 2 ? "31.12.2026" : "15.01.2025", "Office", "1.50"));
    // Both fills receive the same LineList, so the second fill starts while the first one's sum is
    // still running over the same lines.
    const quilo::LineList lines(texts); // one picture of the lines for both fills
    quilo::setInterfaceLanguage(1);
    // The interface language is English, but the locale is still German, which is why the expected
    // total prints as 37.500,00.
    m_list->fillAllRows(lines, true);
    QCOMPARE(m_list->fillExpiredRows(lines, Today), 25000);
    RunWith([&] {
        const auto* totals = m_list->findChild<QLabel*>("totalsLabel");
        QTRY_VERIFY(!totals->text().contains(QStringLiteral("Adding up")));
        QCOMPARE(totals->text(), QStringLiteral("Total: 37.500,00 · Users: 25.000"));
    });
}

QTEST_MAIN(TestLicenceListWindow)
#include "tst_licencelistwindow.moc"
