/*
 * Holds the rows of the licence list as a flat table model for the list window's view. FillAll or
 * FillExpired build the rows from licence lines, and each row keeps its zero-based record index
 * and five shown fields. m_order maps each display row to a stored row, so sorting only permutes
 * m_order and moves the view's persistent indexes along with it. Cell, RecordIndexAt and FindRow
 * read through m_order, in display order.
 */
#include "lists/ListRowsModel.h"
#include "lists/ListSort.h"
#include "platform/LocaleFormat.h"
#include "records/LicenceLine.h"
#include "records/RecordSearch.h"

#include <numeric>

namespace quilo {

namespace {

// The licence line fields shown in cells 2 to 6.
constexpr int ShownFields[5] = {FieldProg, FieldEnde, FieldName, FieldPreis, FieldEmail};

struct ColumnDesign {
    const char* german;
    const char* english;
    int width;
    int tag;
};

// Column 0 is an empty narrow column, column 1 the record index and columns 2 to 6 the shown
// fields. The tag picks the sort kind: 1 compares integers, 3 dates and 0 text.
const ColumnDesign Columns[ListRowsModel::ColumnCount] = {
    {"", "", 5, 0},
    {"Nr.", "No.", 35, 1},
    {"Software", "Software", 150, 0},
    {"Lizenzende", "Expiration date", 80, 3},
    {"Hersteller/Vertrieb", "Manufacturer/Vendor", 180, 0},
    {"Preis", "Price", 70, 0},
    {"Email", "Email", 190, 0},
};

} // namespace

ListRowsModel::ListRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// Copies the five shown fields untrimmed, leaving any absent field empty, and tells whether the
// line reaches the end date field.
bool ListRowsModel::MakeRow(const QString& line, int recordIndex, QStringList& scratch, Row& row) {
    SplitFields(FieldSeparator, line, scratch);
    row.recordIndex = recordIndex;
    for (int c = 0; c < 5; ++c) {
        const int field = ShownFields[c];
        row.fields[c] = field < scratch.size() ? scratch.at(field) : QString();
    }
    return FieldEnde < scratch.size();
}

void ListRowsModel::FillAll(const QStringList& lines) {
    beginResetModel();
    m_rows.clear();
    // Every line becomes a row, whether or not it has an end date, and the display order starts as
    // file order.
    m_rows.resize(size_t(lines.size()));
    QStringList scratch;
    scratch.reserve(FieldCount);
    for (int i = 0; i < int(lines.size()); ++i)
        MakeRow(lines.at(i), i, scratch, m_rows[size_t(i)]);
    m_order.resize(lines.size());
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
}

int ListRowsModel::FillExpired(const QStringList& lines, const QDate& today, const QLocale& locale) {
    std::vector<Row> rows;
    // Rows are gathered into a local vector so the model is never half filled. On any exception
    // the model is cleared and the error rethrown, leaving the list empty instead of stale.
    try {
        QStringList scratch;
        scratch.reserve(FieldCount);
        // row is reused for each line and copied into rows only when it is kept.
        Row row;
        for (int i = 0; i < int(lines.size()); ++i) {
            if (!MakeRow(lines.at(i), i, scratch, row))
                continue; // no end date field at all: nothing to compare
            // fields[1] is the end date, because ShownFields[1] is FieldEnde. A line is listed
            // only when its date is before today, so a licence ending today is not listed.
            if (TextToDate(row.fields[1], today, locale) < today)
                rows.push_back(row);
        }
    } catch (...) {
        Clear();
        throw;
    }
    beginResetModel();
    m_rows = std::move(rows);
    m_order.resize(qsizetype(m_rows.size()));
    std::iota(m_order.begin(), m_order.end(), 0);
    endResetModel();
    return RowCount();
}

void ListRowsModel::Clear() {
    beginResetModel();
    m_rows.clear();
    m_order.clear();
    endResetModel();
}

void ListRowsModel::SetLanguage(int language) {
    // Only a real change emits headerDataChanged, which makes attached views fetch the captions
    // again.
    if (language == m_language)
        return;
    m_language = language;
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

QString ListRowsModel::RowCell(const Row& row, int column) const {
    // The number column shows the zero-based recordIndex, which RecordIndexAt reads back.
    if (column == 1)
        return QString::number(row.recordIndex);
    if (column >= 2 && column < ColumnCount)
        return row.fields[column - 2];
    return QString();
}

QString ListRowsModel::Cell(int displayRow, int column) const {
    // A row out of range gives an empty text, which makes RecordIndexAt return 0.
    if (displayRow < 0 || displayRow >= RowCount())
        return QString();
    return RowCell(m_rows[size_t(m_order.at(displayRow))], column);
}

int ListRowsModel::RecordIndexAt(int displayRow) const {
    return int(IntegerOrZero(Cell(displayRow, NumberColumn)));
}

QList<int> ListRowsModel::RecordOrder() const {
    QList<int> result;
    result.reserve(m_order.size());
    for (int row : m_order)
        result.append(m_rows[size_t(row)].recordIndex);
    return result;
}

int ListRowsModel::ColumnTag(int column) { return column >= 0 && column < ColumnCount ? Columns[column].tag : 0; }

int ListRowsModel::DesignWidth(int column) {
    return column >= 0 && column < ColumnCount ? Columns[column].width : 0;
}

QString ListRowsModel::Caption(int column) const {
    if (column < 0 || column >= ColumnCount)
        return QString();
    // Language 0 gives the German captions; any other value gives English.
    return QString::fromUtf8(m_language == 0 ? Columns[column].german : Columns[column].english);
}

Qt::Alignment ListRowsModel::ColumnAlignment(int column) {
    // Only column 5, the price, is right aligned.
    return (column == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void ListRowsModel::SortByColumn(int column, bool reversed, const QDate& today, const QLocale& locale) {
    if (column < 0 || column >= ColumnCount)
        return;
    // cells is indexed by stored row, the numbers m_order holds, so SortRowOrder can look up each
    // row's cell directly.
    QStringList cells;
    cells.reserve(qsizetype(m_rows.size()));
    for (const Row& row : m_rows)
        cells.append(RowCell(row, column));
    // The sort works on a copy, so if a cell does not convert, SortRowOrder throws before the
    // model or its signals are touched. Starting from the current display order, the stable sort
    // leaves equal cells in the order they were shown.
    QList<int> order = m_order;
    SortRowOrder(order, cells, ColumnTag(column), reversed, today, locale);
    // An unchanged order emits no layout signals.
    if (order == m_order)
        return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // newPosition maps a stored row to its new display row. Each persistent index goes from its
    // old display row through the old m_order to its stored row, then to that row's new place.
    // With m_order [2, 0, 1] and order [0, 1, 2], an index on display row 0 (stored row 2) moves
    // to display row 2. This must run before m_order is replaced.
    QList<int> newPosition(m_order.size());
    for (int i = 0; i < int(order.size()); ++i)
        newPosition[order.at(i)] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(this->index(newPosition.at(m_order.at(index.row())), index.column()));
    m_order = std::move(order);
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListRowsModel::FindRow(const QString& term) const {
    // The term is folded once, and the search runs in display order, returning the first matching
    // display row or -1. Only the five shown fields, joined by FieldSeparator, are searched, never
    // the number column.
    const QString folded = AsciiLower(term);
    QString text;
    for (int display = 0; display < RowCount(); ++display) {
        const Row& row = m_rows[size_t(m_order.at(display))];
        text.resize(0);
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                text += FieldSeparator;
            text += row.fields[c];
        }
        if (LineContainsFolded(text, folded))
            return display;
    }
    return -1;
}

// A valid parent has no children, since the model is a flat table.
int ListRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : RowCount(); }

int ListRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : ColumnCount; }

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return Cell(index.row(), index.column());
    if (role == Qt::TextAlignmentRole)
        return int(ColumnAlignment(index.column()));
    return {};
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return Caption(section);
    if (role == Qt::TextAlignmentRole)
        return int(ColumnAlignment(section));
    // UserRole hands a column's sort tag to the view.
    if (role == Qt::UserRole)
        return ColumnTag(section);
    return {};
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Cells can be selected but never edited.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quilo
