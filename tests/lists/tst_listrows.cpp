/*
 * Tests for ListRowsModel, the seven-column table that shows licence lines: filling it from all
 * lines or from the expired, expiring or noticed ones, searching it, sorting its text and date
 * columns, its headers in two languages, and its agreement with the expiry count and the licence
 * report. Each line is built by the Line helper through RecordBuilder, "today" is fixed at 10
 * March 2025, and the default locale is German unless a test sets and restores another. Several
 * tests feed the model through LineStore, so that lines held as UTF-8 bytes, Windows-1252 bytes
 * and plain text all reach it and must give the same results.
 */
#include "core/files/LineStore.h"
#include "core/lists/LicenceReport.h"
#include "core/lists/ListRowsModel.h"
#include "core/lists/ListSort.h"
#include "core/platform/Errors.h"
#include "core/records/Expiry.h"
#include "core/records/LicenceFormat.h"
#include "core/settings/InterfaceLanguage.h"
#include "support/RecordBuilder.h"

#include <QFile>
#include <QItemSelectionModel>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace quilo;

using quilo::test::RecordBuilder;

namespace {

// A licence line with the fields the list shows; the rest filled in.
QString Line(const QString& vendor, const QString& mail, const QString& end, const QString& software,
             const QString& price, const QString& key = QStringLiteral("KEY-0000")) {
    // Sixteen semicolon-separated fields: vendor is field 0, e-mail 2, start date 3, end date 4,
    // software 5, price 12 and the key last, and the tests below rely on these positions to
    // predict each cell.
    return RecordBuilder()
        .fields({vendor, "Street 1", mail, "01.01.2020", end, software, "DE", "www.x.de", "12345", "City", "0123",
                 "0124", price, "5", "Owner", key})
        .rawLine();
}

// Reads one column top to bottom in the order currently shown, so after a sort it reflects the new
// row order.
QStringList Column(const ListRowsModel& model, int column) {
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.cell(row, column));
    return out;
}

// A fixed "today" keeps every expiry result independent of the clock.
const QDate Today(2025, 3, 10);

} // namespace

class TestListRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void fillsCellsFromTheFields();
    void shortLinesShowEmptyCells();
    void expiredBeforeTodayOnly();
    void endDateThatIsNoDateIsNotListed_data();
    void endDateThatIsNoDateIsNotListed();
    void expiringSoonSoonestFirst_data();
    void expiringSoonSoonestFirst();
    void columns();
    void find_data();
    void find();
    void findFollowsTheShownOrder();
    void keepsTheLinesItWasFilledFrom();
    void sortKeepsSelectionOnItsRow();
    void textSortReadsEveryFormOfLineAlike();
    void dateSortReadsEveryFormOfLineAlike();
    void badDateSortChangesNothing();
    void expiredAndSortInTheFileDateFormat_data();
    void expiredAndSortInTheFileDateFormat();
};

void TestListRows::fillsCellsFromTheFields() {
    ListRowsModel model;
    model.fillAll({Line("Vendor A", "a@x.de", "31.12.2025", "Editor", "100,00"),
                   Line(" Vendor B ", "b@x.de", "01.01.2024", "Paint", "20,00")});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 7);
    // Column 0 stays blank and column 1 shows the record's zero-based position in the filled list
    // as text.
    QCOMPARE(Column(model, 0), (QStringList{"", ""}));
    QCOMPARE(Column(model, 1), (QStringList{"0", "1"}));
    QCOMPARE(Column(model, 2), (QStringList{"Editor", "Paint"}));
    QCOMPARE(Column(model, 3), (QStringList{"31.12.2025", "01.01.2024"}));
    QCOMPARE(Column(model, 4), (QStringList{"Vendor A", " Vendor B "})); // as they stand
    QCOMPARE(Column(model, 5), (QStringList{"100,00", "20,00"}));
    QCOMPARE(Column(model, 6), (QStringList{"a@x.de", "b@x.de"}));
    QCOMPARE(model.data(model.index(1, 2)).toString(), QStringLiteral("Paint"));
    QCOMPARE(model.recordIndexAt(1), 1);
    // Cells are read-only: the editable flag is never set.
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
    // A quoted field holding the separator is one field.
    model.fillAll({QStringLiteral("\"A;B\";street;m;s;e;\"Soft;ware\"")});
    // The quotes are removed from the shown cell, and the separator inside them stays in the text.
    QCOMPARE(model.cell(0, 2), QStringLiteral("Soft;ware"));
    QCOMPARE(model.cell(0, 4), QStringLiteral("A;B"));
}

void TestListRows::shortLinesShowEmptyCells() {
    ListRowsModel model;
    // An empty line and a line of only three fields each still make a row.
    model.fillAll({Line("A", "a@x", "01.01.2025", "S", "1"), QString(), QStringLiteral("Only;Three;mail")});
    QCOMPARE(model.rowCount(), 3);
    // The empty line keeps its number 1; every other cell in its row is empty.
    QCOMPARE(model.cell(1, 1), QStringLiteral("1"));
    for (int c = 2; c < 7; ++c)
        QVERIFY(model.cell(1, c).isEmpty());
    // "Only" is field 0 (vendor) and "mail" field 2 (e-mail); the missing price field shows as an
    // empty cell.
    QCOMPARE(model.cell(2, 4), QStringLiteral("Only"));
    QCOMPARE(model.cell(2, 6), QStringLiteral("mail"));
    QVERIFY(model.cell(2, 5).isEmpty());
}

void TestListRows::expiredBeforeTodayOnly() {
    ListRowsModel model;
    const QStringList lines{Line("Today", "t@x", "10.03.2025", "S", "1"),     //
                            Line("Yesterday", "y@x", "09.03.2025", "S", "1"), //
                            QString(),                                        // no end date at all: not listed
                            Line("Tomorrow", "m@x", "11.03.2025", "S", "1"),  //
                            Line("Long ago", "l@x", "1.2.2001", "S", "1")};
    // Only dates strictly before today count, so "Today" and "Tomorrow" are left out; the
    // one-digit "1.2.2001" is still read as a date.
    QCOMPARE(model.fillExpired(lines, Today), 2);
    QCOMPARE(Column(model, 4), (QStringList{"Yesterday", "Long ago"}));
    // The numbers are positions in the input, so the empty line at position 2 still uses up a
    // number.
    QCOMPARE(Column(model, 1), (QStringList{"1", "4"}));
    // A second fill replaces the earlier rows even when it finds nothing, leaving the model empty.
    QCOMPARE(model.fillExpired({Line("Today", "t@x", "10.03.2025", "S", "1")}, Today), 0);
    QCOMPARE(model.rowCount(), 0);
}

// An end date that is no date (unreadable, blank, or a line too short to hold one) is neither
// expired nor expiring: every list leaves that record out and lists the others, and the start
// notice's count and the command line's report agree with the list record for record.
void TestListRows::endDateThatIsNoDateIsNotListed_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("numbers");
    // Zero-based positions in the lines below: 0 Old, 1 Bad, 2 Blank, 3 Soon, 4 Recent, 5 Today, 6
    // Short, 7 Words.
    QTest::newRow("expired") << "expired" << QStringList{"0", "4"};
    // Expiring within 30 days, soonest first: Today (5) before Soon (3).
    QTest::newRow("expiring") << "expiring" << QStringList{"5", "3"};
    // Noticed with both windows at 30 days: Recent (4), expired nine days ago, comes first, then
    // Today and Soon; Old, expired years ago, is outside the window.
    QTest::newRow("noticed") << "noticed" << QStringList{"4", "5", "3"};
}

void TestListRows::endDateThatIsNoDateIsNotListed() {
    QFETCH(QString, list);
    QFETCH(QStringList, numbers);
    const QStringList lines{Line("Old", "o@x", "01.01.2020", "S", "1"),    //
                            Line("Bad", "b@x", "31.02.2020", "S", "1"),    //
                            Line("Blank", "e@x", "", "S", "1"),            //
                            Line("Soon", "s@x", "20.03.2025", "S", "1"),   //
                            Line("Recent", "r@x", "01.03.2025", "S", "1"), //
                            Line("Today", "t@x", "10.03.2025", "S", "1"),  //
                            QStringLiteral("Short;s@x;x"),                 //
                            Line("Words", "w@x", "next year", "S", "1")};
    const DateFormat format = DateFormat::ofPattern("dd.MM.yyyy");
    ListRowsModel model;
    // The model starts with a row so that each fill is checked to replace what was there.
    model.fillAll({Line("A", "a@x", "01.01.2025", "S", "1")});
    int rows = 0;
    if (list == "expired")
        rows = model.fillExpired(lines, Today, format);
    else if (list == "expiring")
        rows = model.fillExpiringSoon(lines, Today, 30, format);
    else
        rows = model.fillNoticed(lines, Today, 30, 30, format);
    QCOMPARE(rows, int(numbers.size()));
    QCOMPARE(Column(model, 1), numbers);

    if (list == "noticed") {
        const ExpiryCounts counts = countExpiries(lines, Today, 30, format, 30);
        // The start notice counts exactly the records that the noticed list shows.
        QCOMPARE(counts.soon + counts.recentlyExpired, rows);
        return;
    }
    // The report lists the same records (numbered from 1) and names the unreadable ones.
    const LicenceReport report = buildLicenceReport(
        lines, list == "expired" ? ReportKind::Expired : ReportKind::Expiring, Today, 30, format, ReportFormat::Csv);
    QStringList reported;
    // The CSV rows are split on CRLF, the header row is dropped, and the first column's one-based
    // number is turned back into the model's zero-based one.
    for (const QString& row : QString::fromUtf8(report.bytes).split("\r\n", Qt::SkipEmptyParts).mid(1))
        reported.append(QString::number(row.section(',', 0, 0).toInt() - 1));
    QCOMPARE(reported, numbers);
    QList<int> unreadable;
    for (const UnreadableEndDate& bad : report.unreadable)
        unreadable.append(bad.record);
    // One-based record numbers of Bad, Blank and Words; the short line at position 6 is left out
    // of the list but is not named here.
    QCOMPARE(unreadable, (QList<int>{2, 3, 8}));
}

void TestListRows::expiringSoonSoonestFirst_data() {
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<QStringList>("vendors");
    QTest::addColumn<QStringList>("numbers");
    // From today up to today + N, the soonest first; one date keeps the file's order.
    QTest::newRow("30 days") << 30 << QStringList{"Today", "Today too", "In a week", "Day 30"}
                             << QStringList{"2", "4", "1", "3"};
    // With one day only the two lines ending today remain, still in file order.
    QTest::newRow("one day") << 1 << QStringList{"Today", "Today too"} << QStringList{"2", "4"};
    // Zero days turns the list off entirely, even for lines that end today.
    QTest::newRow("warnings off") << 0 << QStringList{} << QStringList{};
}

void TestListRows::expiringSoonSoonestFirst() {
    QFETCH(int, warnDays);
    QFETCH(QStringList, vendors);
    QFETCH(QStringList, numbers);
    ListRowsModel model;
    const QStringList lines{Line("Yesterday", "y@x", "09.03.2025", "S", "1"), //
                            Line("In a week", "w@x", "17.03.2025", "S", "1"), //
                            Line("Today", "t@x", "10.03.2025", "S", "1"),     //
                            Line("Day 30", "d@x", "9.4.2025", "S", "1"),      //
                            Line("Today too", "t@x", "10.03.2025", "S", "1"), //
                            Line("Day 31", "e@x", "10.04.2025", "S", "1")};
    QCOMPARE(model.fillExpiringSoon(lines, Today, warnDays), int(vendors.size()));
    QCOMPARE(Column(model, 4), vendors);
    QCOMPARE(Column(model, 1), numbers);
}

void TestListRows::columns() {
    ListRowsModel model;
    model.fillAll({Line("A", "a@x", "01.01.2025", "S", "1")});
    // The design width of each column and its tag, which the header also returns under
    // Qt::UserRole; only the number column (1) and the end date column (3) carry a nonzero tag.
    const QList<int> widths{5, 35, 150, 80, 180, 70, 190};
    const QList<int> tags{0, 1, 0, 3, 0, 0, 0};
    for (int c = 0; c < 7; ++c) {
        QCOMPARE(ListRowsModel::designWidth(c), widths[c]);
        QCOMPARE(ListRowsModel::columnTag(c), tags[c]);
        QCOMPARE(model.headerData(c, Qt::Horizontal, Qt::UserRole).toInt(), tags[c]);
        // Only the price column is right-aligned.
        const Qt::Alignment expected = c == 5 ? Qt::AlignRight : Qt::AlignLeft;
        QCOMPARE(Qt::Alignment(model.data(model.index(0, c), Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
                 expected);
    }
    const QStringList english{"", "No.", "Software", "Expiration date", "Manufacturer/Vendor", "Price", "Email"};
    const QStringList german{"", "Nr.", "Software", "Lizenzende", "Hersteller/Vertrieb", "Preis", "Email"};
    // Language 0 gives the German headers; 1, 2 and the out-of-range -1 all give the English ones,
    // and switching back and forth changes them each time.
    for (int language : {0, 1, 2, 0, -1}) {
        setInterfaceLanguage(language);
        for (int c = 0; c < 7; ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), (language == 0 ? german : english)[c]);
    }
}

void TestListRows::find_data() {
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("row");
    // ASCII letters match regardless of case, but "ä" does not match "Ä", so case folding stops at
    // ASCII.
    QTest::newRow("lower case finds capitals") << "megasoft" << 1;
    QTest::newRow("lower umlaut misses capital") << QString::fromUtf8("äpfel") << -1;
    QTest::newRow("umlaut as written") << QString::fromUtf8("ÄPFEL") << 2;
    // The shown cells are searched as one text joined by semicolons, so a lone ";" already matches
    // the first row and "2025;mega" spans the end date cell and the vendor cell.
    QTest::newRow("single semicolon: first row") << ";" << 0;
    QTest::newRow("across two cells") << "2025;mega" << 1;
    // A row numbered 4711 exists, yet the number column is not part of the search text.
    QTest::newRow("number column not searched") << "4711" << -1;
    QTest::newRow("other fields not searched") << "Street" << -1;
    QTest::newRow("price") << "99,9" << 2;
    QTest::newRow("e-mail") << "C@X.DE" << 2;
    // The search sees the unescaped cell Pa"int; the doubled quote of the raw line is not found.
    QTest::newRow("a quote as the cell shows it") << "a\"i" << 3;
    QTest::newRow("a doubled quote as the line has it") << "a\"\"i" << -1;
}

void TestListRows::find() {
    QFETCH(QString, term);
    QFETCH(int, row);
    QStringList lines;
    // 4712 lines ensure a record numbered 4711 exists for the number-column case.
    for (int i = 0; i < 4712; ++i)
        lines.append(QStringLiteral("filler;;;;;"));
    lines[0] = Line("Alpha", "a@x.de", "01.01.2025", "Tool", "1,00");
    lines[1] = Line("MEGASOFT", "b@x.de", "01.02.2025", "Office", "2,00");
    lines[2] = Line(QString::fromUtf8("ÄPFEL"), "c@x.de", "01.03.2025", "Paint", "99,90");
    lines[3] = QStringLiteral("Quote;Street 1;d@x.de;01.01.2020;01.04.2025;\"Pa\"\"int\";DE;;;;;;4,00;1;;K");
    ListRowsModel model;
    model.fillAll(lines);
    QCOMPARE(model.findRow(term), row);
    // The same lines as read from a file: searched in their bytes first.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("license.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Lines joined with CRLF and no final line break, written as UTF-8.
    file.write(lines.join(QStringLiteral("\r\n")).toUtf8());
    file.close();
    LineStore store;
    store.loadFromFile(path);
    model.fillAll(store.lines());
    // A byte-backed fill must give the same row as the text fill above.
    QCOMPARE(model.findRow(term), row);
}

void TestListRows::keepsTheLinesItWasFilledFrom() {
    LineStore store;
    store.setText(Line("Alpha", "a@x", "01.01.2025", "Tool", "1") + QStringLiteral("\r\n"));
    ListRowsModel model;
    model.fillAll(store.lines());
    // Changing and extending the store after the fill leaves the model's single row as it was.
    store.put(0, Line("Beta", "b@x", "01.01.2026", "Other", "2"));
    store.add(Line("Gamma", "g@x", "01.01.2027", "Third", "3"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cell(0, 4), QStringLiteral("Alpha"));
    QCOMPARE(model.cell(0, 2), QStringLiteral("Tool"));
}

void TestListRows::findFollowsTheShownOrder() {
    ListRowsModel model;
    model.fillAll({Line("Zeta hit", "z@x", "01.01.2025", "S", "1"), Line("Alpha hit", "a@x", "01.01.2025", "S", "1")});
    QCOMPARE(model.findRow(QStringLiteral("hit")), 0);
    // Sorted by vendor ascending, "Alpha hit" moves to row 0, and findRow then returns that shown
    // row rather than the first line of the file.
    model.sortByColumn(4, false, Today);
    QCOMPARE(model.findRow(QStringLiteral("hit")), 0);
    QCOMPARE(model.cell(0, 4), QStringLiteral("Alpha hit"));
    // recordIndexAt maps the shown row back to the record's position in the filled list.
    QCOMPARE(model.recordIndexAt(0), 1);
}

void TestListRows::textSortReadsEveryFormOfLineAlike() {
    // The text columns are sorted on the lines' bytes where they can be: each kind of line
    // must come out where its shown cells put it.
    const QList<QByteArray> raw = {
        Line("zeta", "z@x", "01.01.2025", "Tool 2", "10,00").toUtf8(),
        Line("Äpfel", "ä@x", "01.01.2025", QString::fromUtf8("\xEF\xBF\xBD sign"), "9,50").toUtf8(),
        Line("alpha", "A@x", "01.01.2025", QString::fromUtf8("\xF0\x9F\x98\x80 face"), "10,00").toUtf8(),
        Line("ALPHA", "a@x", "01.01.2025", "tool", "").toUtf8(),
        // a quoted field: its separator is part of the text
        "\"Beta;Gamma\";Street;b@x;01.01.2020;01.01.2025;\"Tool;1\";DE;w;1;C;0;0;5;1;O;K",
        // Windows-1252 among UTF-8 lines
        QByteArray("M\xFCller;Street;m@x;01.01.2020;01.01.2025;T\xF6pfer;DE;w;1;C;0;0;7;1;O;K"),
        QByteArray("short;line"),
        QByteArray(),
        Line("zeta", "z@x", "01.01.2025", "Tool", "10,00").toUtf8(),
    };
    LineStore store;
    // With a trailing CRLF the store holds exactly the raw lines, the empty one included, and no
    // extra empty line at the end.
    store.loadFromBytes(raw.join("\r\n") + "\r\n");
    QCOMPARE(store.count(), int(raw.size()));
    store.add(Line("Omega", "o@x", "01.01.2025", "tool 1", "1")); // a line of text, not of bytes
    const LineList lines = store.lines();
    // The store reports how each line is held: the first as UTF-8, the Müller line as
    // Windows-1252, the added one as text.
    QCOMPARE(lines.entry(0).source, LineList::Source::Utf8);
    QCOMPARE(lines.entry(5).source, LineList::Source::Windows1252);
    QCOMPARE(lines.entry(lines.count() - 1).source, LineList::Source::Text);
    for (int column : {2, 4, 5, 6}) {
        for (bool reversed : {false, true}) {
            ListRowsModel model;
            model.fillAll(lines);
            const QStringList cells = Column(model, column);
            // Expected order: positions stably sorted by compareText on the shown cells, so equal
            // cells keep file order in both directions because the descending test uses c > 0
            // rather than negating the ascending result.
            QList<int> expected(cells.size());
            std::iota(expected.begin(), expected.end(), 0);
            std::stable_sort(expected.begin(), expected.end(), [&](int a, int b) {
                const int c = compareText(cells.at(a), cells.at(b));
                return reversed ? c > 0 : c < 0;
            });
            model.sortByColumn(column, reversed, Today);
            // recordOrder lists record positions in shown order; on failure the message prints the
            // column as it came out.
            QVERIFY2(model.recordOrder() == expected, qPrintable(QStringLiteral("column %1%2: %3")
                                                                     .arg(column)
                                                                     .arg(reversed ? " descending" : "")
                                                                     .arg(Column(model, column).join(" | "))));
        }
    }
}

void TestListRows::dateSortReadsEveryFormOfLineAlike() {
    // End dates with a time, a two-digit year and surrounding spaces, mixed with quoted and
    // Windows-1252 lines.
    const QList<QByteArray> raw = {
        Line("a", "a@x", "05.03.2025", "S", "1").toUtf8(),
        Line("b", "b@x", "05.03.2025 12:30", "S", "1").toUtf8(),
        "\"Q;uoted\";Street;q@x;01.01.2020;01.02.25;S;DE;w;1;C;0;0;5;1;O;K",
        QByteArray("M\xFCller;Street;m@x;01.01.2020;  05.03.2025 ;T\xF6pfer;DE;w;1;C;0;0;7;1;O;K"),
        Line("c", "c@x", "31.12.2024", "S", "1").toUtf8(),
    };
    LineStore store;
    store.loadFromBytes(raw.join("\n") + "\n");
    store.add(Line("d", "d@x", "05.03.2025", "S", "1"));
    for (bool reversed : {false, true}) {
        ListRowsModel model;
        model.fillAll(store.lines());
        QList<int> expected(model.rowCount());
        std::iota(expected.begin(), expected.end(), 0);
        // The expected order comes from sortRowOrder on the shown cells with a default DateFormat,
        // which the model's own sort must match whatever form each line is held in.
        sortRowOrder(expected, Column(model, 3), 3, reversed, Today, DateFormat());
        model.sortByColumn(3, reversed, Today);
        QCOMPARE(model.recordOrder(), expected);
    }
    // A text that is no date: the first one shown is named, and the order stays.
    store.add(Line("z", "z@x", "first in the file", "S", "1"));
    store.add(Line("e", "e@x", "first shown", "S", "1"));
    ListRowsModel model;
    model.fillAll(store.lines());
    // Sorting by vendor shows "e" before "z", so "first shown" is the first bad date in view even
    // though "first in the file" comes earlier in the store.
    model.sortByColumn(4, false, Today); // by vendor: "e" before "z"
    const QList<int> shown = model.recordOrder();
    try {
        model.sortByColumn(3, false, Today);
        QFAIL("no error");
    } catch (const ConvertError& error) {
        // The error names the bad date in the first row shown, not the first in the file.
        QCOMPARE(error.text(), QStringLiteral("first shown"));
    }
    // A failed date sort leaves the shown order as it was before the call.
    QCOMPARE(model.recordOrder(), shown);
}

void TestListRows::sortKeepsSelectionOnItsRow() {
    ListRowsModel model;
    model.fillAll({Line("C", "c@x", "03.01.2025", "S", "1"), Line("A", "a@x", "01.01.2025", "S", "1"),
                   Line("B", "b@x", "02.01.2025", "S", "1")});
    QItemSelectionModel selection(&model);
    // Row 0 holds the "C" record, the latest end date.
    selection.select(model.index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    model.sortByColumn(3, false, Today);
    // Ascending by end date: A (1 Jan), B (2 Jan), C (3 Jan), so C moves to row 2.
    QCOMPARE(model.recordOrder(), (QList<int>{1, 2, 0}));
    const QModelIndexList rows = selection.selectedRows();
    QCOMPARE(rows.size(), 1);
    // The selection follows its record to row 2 instead of staying on row 0.
    QCOMPARE(rows.first().row(), 2);
    QCOMPARE(model.cell(rows.first().row(), 4), QStringLiteral("C"));
    model.sortByColumn(1, true, Today);
    // Descending by number reverses the record positions; C, record 0, stays on row 2 and the
    // selection with it.
    QCOMPARE(model.recordOrder(), (QList<int>{2, 1, 0}));
    QCOMPARE(selection.selectedRows().first().row(), 2);
}

void TestListRows::badDateSortChangesNothing() {
    ListRowsModel model;
    model.fillAll({Line("C", "c@x", "03.01.2025", "S", "1"), Line("A", "a@x", "never", "S", "1"),
                   Line("B", "b@x", "02.01.2025", "S", "1")});
    // Sorting by vendor first gives a non-file order, so a change made by the failed sort below
    // could be detected.
    model.sortByColumn(4, false, Today);
    QCOMPARE(model.recordOrder(), (QList<int>{1, 2, 0}));
    // "never" is not a date, so the end date sort throws ConvertError.
    QVERIFY_THROWS_EXCEPTION(ConvertError, model.sortByColumn(3, false, Today));
    QCOMPARE(model.recordOrder(), (QList<int>{1, 2, 0}));
}

// Lets QLocale be used as a data column in the test table.
Q_DECLARE_METATYPE(QLocale)

void TestListRows::expiredAndSortInTheFileDateFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("endDates"); // 31 December 2025, yesterday, 1 February 2024, today
    QTest::newRow("German file, C") << QLocale::c()
                                    << QStringList{"31.12.2025", "09.03.2025", "01.02.2024", "10.03.2025"};
    QTest::newRow("German file, en_US") << QLocale(QLocale::English, QLocale::UnitedStates)
                                        << QStringList{"31.12.2025", "09.03.2025", "01.02.2024", "10.03.2025"};
    QTest::newRow("ISO file, de_DE") << QLocale(QLocale::German, QLocale::Germany)
                                     << QStringList{"2025-12-31", "2025-03-09", "2024-02-01", "2025-03-10"};
    QTest::newRow("US file, en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom)
                                    << QStringList{"12/31/2025", "03/09/2025", "02/01/2024", "03/10/2025"};
}

void TestListRows::expiredAndSortInTheFileDateFormat() {
    QFETCH(QLocale, locale);
    QFETCH(QStringList, endDates);
    // A default-constructed QLocale copies the current default; the scope guard restores it on
    // every exit, including a failed QCOMPARE that returns early.
    const QLocale before;
    QLocale::setDefault(locale);
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QStringList lines;
    for (int i = 0; i < endDates.size(); ++i)
        lines.append(Line(QStringLiteral("V%1").arg(i), "v@x", endDates.at(i), "S", "1"));
    // The format is detected from the end dates themselves, so the result must not depend on the
    // default locale: the US file under en_GB still reads 03/09/2025 as 9 March.
    const DateFormat format = detectDateFormat(endDates, Today);
    ListRowsModel model;
    // Expired: yesterday (1) and 1 February 2024 (2); today and 31 December 2025 are not.
    QCOMPARE(model.fillExpired(lines, Today, format), 2);
    QCOMPARE(model.recordOrder(), (QList<int>{1, 2}));
    model.fillAll(lines);
    model.sortByColumn(ListRowsModel::EndDateColumn, false, Today, format);
    // Ascending: 2024 (2), 9 March (1), 10 March (3), 31 December 2025 (0); descending reverses
    // this.
    QCOMPARE(model.recordOrder(), (QList<int>{2, 1, 3, 0}));
    model.sortByColumn(ListRowsModel::EndDateColumn, true, Today, format);
    QCOMPARE(model.recordOrder(), (QList<int>{0, 3, 1, 2}));
}

// Runs the tests with a non-GUI application object, which is enough for the model and selection
// model used here.
QTEST_GUILESS_MAIN(TestListRows)
#include "tst_listrows.moc"
