#pragma once

#include "core/files/LineList.h"
#include "core/platform/LocaleFormat.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <vector>

namespace quilo {

// The rows of the licence list: one row per listed licence line, seven cells each.
// Cell 0 is always empty, cell 1 the line's record index (its position in the licence
// lines, from 0), cells 2 to 6 the software, end date, vendor, price and e-mail fields
// as they stand. The rows keep the order they were filled in; sorting rearranges only
// the order in which they are shown.
// The model keeps a picture of the lines it was filled from (LineList) and reads a row's
// cells from its line when they are shown: filling it with every line costs a number per
// line, however large the register.
class ListRowsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 7;
    // Column of the record index, and of the end date.
    static constexpr int NumberColumn = 1;
    static constexpr int EndDateColumn = 3;

    explicit ListRowsModel(QObject* parent = nullptr);

    // Every licence line becomes a row, in order. A line with too few fields shows the
    // missing cells empty.
    void fillAll(const LineList& lines);

    // Only the lines whose licence has expired (records/Expiry.h: the end date, in the file's
    // date format, by default the locale's, lies before `today`). A line whose end date is no
    // date, or that has no end date field, is neither expired nor expiring: it is not listed.
    // Returns the row count.
    int fillExpired(const LineList& lines, const QDate& today, const DateFormat& dates = DateFormat());

    // Only the lines whose licence expires soon (records/Expiry.h: from today up to today plus
    // `warnDays`), the soonest first. An end date that is no date is not listed.
    int fillExpiringSoon(const LineList& lines, const QDate& today, int warnDays,
                         const DateFormat& dates = DateFormat());

    // The lines the start notice counts (records/Expiry.h, countExpiries): those that expire
    // soon and those that expired in the last `recentDays` days (isNoticed), the soonest end
    // date first.
    int fillNoticed(const LineList& lines, const QDate& today, int warnDays, int recentDays,
                    const DateFormat& dates = DateFormat());

    void clear();

    // Tells the views that the column captions changed with the interface language.
    void retranslate();

    // The text of a cell of the row shown at `displayRow`.
    QString cell(int displayRow, int column) const;
    // The record index of the row shown at `displayRow` (its cell 1 read as a number).
    int recordIndexAt(int displayRow) const;
    // The record indexes of all rows in display order.
    QList<int> recordOrder() const;
    // Whether the rows are every line the model was filled from, in their order (recordOrder()
    // would give 0, 1, 2, ...).
    bool showsEveryLineInOrder() const {
        return m_records.empty() && m_order.isEmpty() && m_rowCount == m_lines.count();
    }

    // The sort kind tag of each column: 1 for "Nr.", 3 for the end date, 0 otherwise.
    static int columnTag(int column);
    // The widths the columns are designed with, in pixels.
    static int designWidth(int column);
    QString caption(int column) const;
    // Column 5 (the price) is right-aligned, the others left-aligned.
    static Qt::Alignment columnAlignment(int column);

    // Sorts the shown order by one column (see sortRowOrder). Selections and other
    // persistent indexes follow their rows. Dates are read in `dates`. Throws ConvertError
    // for a date that does not convert; the order is then unchanged.
    void sortByColumn(int column, bool reversed, const QDate& today, const DateFormat& dates = DateFormat());

    // The first shown row, from the top, whose software, end date, vendor, price and
    // e-mail cells, joined with ";", hold `term` (ASCII letters folded); -1 when none.
    int findRow(const QString& term) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // Fills the rows of the lines whose end date `keep` accepts; in file order, or by end date.
    template <typename Keep>
    int fillWhere(const LineList& lines, const QDate& today, const DateFormat& format, Keep keep, bool byEndDate);
    // `records` and `order` may be empty where row i is record i, or shown at i: a list of
    // every line costs no memory for either.
    void setRows(const LineList& lines, std::vector<int> records, QList<int> order, int rowCount);
    int recordOf(int row) const { return m_records.empty() ? row : m_records[size_t(row)]; }
    int rowShownAt(int displayRow) const { return m_order.isEmpty() ? displayRow : m_order.at(displayRow); }

    struct Row {
        int recordIndex = 0;
        QString fields[5]; // cells 2 to 6; they may look into the line they were read from
    };
    static bool makeRow(const QString& line, int recordIndex, QStringList& scratch, Row& row);
    // The cells of row `row` (an index into m_records), read from its line.
    const Row& rowAt(int row) const;
    QString rowCell(int row, int column) const;
    // The rank of each row's cell in column 2 to 6 (by its text, or as a date in `dates` in the
    // end date column), read once for sorting by it: the cells are read where they lie in the
    // lines, with no text of their own. Throws ConvertError for an end date that is no date (the
    // first one in `order`, the display order).
    const std::vector<int>& columnRanks(int column, const QList<int>& order, const QDate& today,
                                        const DateFormat& dates) const;

    LineList m_lines;
    int m_rowCount = 0;
    std::vector<int> m_records; // row -> record index; empty: row i is record i
    QList<int> m_order;         // display row -> row; empty: row i is shown at i
    // The row read last, with the text its cells look into.
    mutable int m_cachedRow = -1;
    mutable Row m_cached;
    mutable QString m_cachedLine;
    mutable QStringList m_cachedScratch;
    mutable std::vector<int> m_ranks[5]; // columnRanks, empty until asked for
    mutable QDate m_rankedToday;         // what the end dates were ranked by
    mutable DateFormat m_rankedDates;
};

} // namespace quilo
