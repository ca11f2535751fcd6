#include "core/lists/ListRowsModel.h"
#include "core/lists/ListSort.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/TextRules.h"
#include "core/records/Expiry.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordSearch.h"

#include <QCoreApplication>

#include <algorithm>
#include <functional>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace quilo {

namespace {

// The licence line fields shown in cells 2 to 6.
constexpr int ShownFields[5] = {FieldSoftware, FieldEndDate, FieldVendor, FieldPrice, FieldEmail};

struct ColumnDesign {
    const char* caption; // translated when shown
    int width;
    int tag;
};

const ColumnDesign Columns[ListRowsModel::ColumnCount] = {
    {"", 5, 0},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "No."), 35, 1},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "Software"), 150, 0},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "Expiration date"), 80, 3},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "Manufacturer/Vendor"), 180, 0},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "Price"), 70, 0},
    {QT_TRANSLATE_NOOP("quilo::ListRowsModel", "Email"), 190, 0},
};

// The highest field index a row shows.
constexpr int LastShownField = FieldPrice;

// The end dates of one fill, each text converted once.
class EndDates {
public:
    QDate convert(const QString& text, const QDate& today, const DateFormat& format) {
        const auto found = m_known.find(text);
        if (found != m_known.end())
            return found->second;
        const QDate date = tryTextToDate(text, today, format);
        if (m_known.size() < 65536)
            m_known.emplace(QString(text.constData(), text.size()), date); // a key of its own
        return date;
    }

private:
    struct Hash {
        size_t operator()(const QString& text) const {
            return std::hash<std::u16string_view>()(
                std::u16string_view(QStringView(text).utf16(), size_t(text.size())));
        }
    };
    std::unordered_map<QString, QDate, Hash> m_known;
};

} // namespace

ListRowsModel::ListRowsModel(QObject* parent) : QAbstractTableModel(parent) {}

// The cells of a row from its licence line, as splitFields gives its fields. A line in
// which no field up to the price starts with a double quote is read in one pass over its
// separators; any other line is split in full. The cells look into `line` (or `scratch`)
// without text of their own: the caller gives them their own text before either changes.
bool ListRowsModel::makeRow(const QString& line, int recordIndex, QStringList& scratch, Row& row) {
    row.recordIndex = recordIndex;
    QStringView fields[LastShownField + 1];
    int count = 0; // the fields found, up to LastShownField + 1
    bool quoted = false;
    const QStringView text(line);
    if (!text.isEmpty()) {
        qsizetype start = 0;
        for (;;) {
            if (start == text.size()) {
                fields[count++] = QStringView(); // a final separator adds one null field
                break;
            }
            if (text[start] == QLatin1Char('"')) {
                quoted = true;
                break;
            }
            // Fields are short: a plain loop finds the separator sooner than a library call.
            const char16_t* data = text.utf16();
            qsizetype end = start;
            while (end < text.size() && data[end] != u';')
                ++end;
            fields[count++] = text.sliced(start, end - start);
            if (end == text.size() || count > LastShownField)
                break;
            start = end + 1;
        }
    }
    if (quoted) {
        splitFields(FieldSeparator, line, scratch);
        count = int(std::min<qsizetype>(scratch.size(), LastShownField + 1));
        for (int f = 0; f < count; ++f)
            fields[f] = scratch.at(f);
    }
    for (int c = 0; c < 5; ++c) {
        const int field = ShownFields[c];
        const QStringView cell = field < count ? fields[field] : QStringView();
        row.fields[c] = QString::fromRawData(reinterpret_cast<const QChar*>(cell.utf16()), cell.size());
    }
    return FieldEndDate < count;
}

void ListRowsModel::setRows(const LineList& lines, std::vector<int> records, QList<int> order, int rowCount) {
    beginResetModel();
    m_lines = lines;
    m_rowCount = rowCount;
    m_records = std::move(records);
    m_order = std::move(order);
    m_cachedRow = -1;
    m_cachedLine.clear();
    for (auto& ranks : m_ranks)
        ranks = {};
    endResetModel();
}

void ListRowsModel::fillAll(const LineList& lines) {
    setRows(lines, {}, {}, lines.count());
}

int ListRowsModel::fillExpired(const LineList& lines, const QDate& today, const DateFormat& format) {
    return fillWhere(
        lines, today, format, [&today](const QDate& end) { return expiryState(end, today, 0) == ExpiryState::Expired; },
        false);
}

int ListRowsModel::fillExpiringSoon(const LineList& lines, const QDate& today, int warnDays, const DateFormat& format) {
    return fillWhere(
        lines, today, format,
        [&today, warnDays](const QDate& end) { return expiryState(end, today, warnDays) == ExpiryState::Soon; }, true);
}

int ListRowsModel::fillNoticed(const LineList& lines, const QDate& today, int warnDays, int recentDays,
                               const DateFormat& format) {
    return fillWhere(
        lines, today, format,
        [&today, warnDays, recentDays](const QDate& end) { return isNoticed(end, today, warnDays, recentDays); }, true);
}

template <typename Keep>
int ListRowsModel::fillWhere(const LineList& lines, const QDate& today, const DateFormat& format, Keep keep,
                             bool byEndDate) {
    std::vector<int> records;
    std::vector<qint64> ends; // the end date of each kept row, for the order by end date
    try {
        QStringList scratch;
        EndDates dates;
        Row row;
        for (int i = 0; i < int(lines.size()); ++i) {
            const QString line = lines.at(i);
            if (!makeRow(line, i, scratch, row))
                continue;                           // no end date field at all: nothing to compare
            const QString& endText = row.fields[1]; // looks into `line`: the cache takes a copy
            const QDate end = dates.convert(endText, today, format);
            if (keep(end)) {
                records.push_back(i);
                ends.push_back(end.toJulianDay());
            }
        }
    } catch (...) {
        clear();
        throw;
    }
    QList<int> order;
    if (byEndDate) { // the soonest first; rows of one date keep the file's order
        order.resize(qsizetype(records.size()));
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&ends](int a, int b) { return ends[a] < ends[b]; });
    }
    const int count = int(records.size());
    if (count == lines.count())
        records = {}; // every line, each row its own record
    setRows(lines, std::move(records), std::move(order), count);
    return rowCount();
}

void ListRowsModel::clear() {
    setRows(LineList(), {}, {}, 0);
}

void ListRowsModel::retranslate() {
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

const ListRowsModel::Row& ListRowsModel::rowAt(int row) const {
    if (row != m_cachedRow) {
        m_cachedLine = m_lines.value(recordOf(row));
        makeRow(m_cachedLine, recordOf(row), m_cachedScratch, m_cached);
        m_cachedRow = row;
    }
    return m_cached;
}

QString ListRowsModel::rowCell(int row, int column) const {
    if (column == 1)
        return QString::number(recordOf(row));
    if (column >= 2 && column < ColumnCount) {
        const QString& cell = rowAt(row).fields[column - 2];
        return cell.isNull() ? QString() : QString(cell.constData(), cell.size()); // a text of its own
    }
    return QString();
}

const std::vector<int>& ListRowsModel::columnRanks(int column, const QList<int>& order, const QDate& today,
                                                   const DateFormat& dates) const {
    std::vector<int>& ranks = m_ranks[column - 2];
    const bool byDate = sortKindForTag(columnTag(column)) == SortKind::Date;
    if (ranks.size() == size_t(m_rowCount) && (!byDate || (m_rankedToday == today && m_rankedDates == dates)))
        return ranks;
    const int field = ShownFields[column - 2];
    std::vector<QString> copies; // cells that do not lie in the lines as they are shown
    QStringList scratch;
    Row row;
    const auto textOf = [&](size_t index) {
        const int record = recordOf(int(index));
        const LineList::Entry& entry = m_lines.entry(record);
        // The cells of a line of valid UTF-8 are its bytes between separators, unless a field up
        // to the price starts with a double quote (then makeRow splits it in full).
        QByteArrayView fields[LastShownField + 1];
        if (entry.source == LineList::Source::Utf8 && plainFieldBytes(m_lines.bytesOf(entry), LastShownField, fields))
            return SortText::utf8(fields[field].data(), fields[field].size());
        const QString line = entry.source == LineList::Source::Text ? m_lines.heldText(entry) : m_lines.at(record);
        makeRow(line, record, scratch, row);
        const QString& text = row.fields[column - 2];
        // A cell that looks into a text the list holds lives as long as the list.
        if (entry.source == LineList::Source::Text && text.constData() >= line.constData() &&
            text.constData() <= line.constData() + line.size())
            return SortText::of(text);
        copies.emplace_back(text.constData(), text.size());
        return SortText::of(copies.back());
    };
    if (byDate) {
        ranks = rankDates(order, size_t(m_rowCount), textOf, today, dates); // throws for a text that is no date
        m_rankedToday = today;
        m_rankedDates = dates;
    } else {
        ranks = rankTexts(size_t(m_rowCount), textOf);
    }
    return ranks;
}

QString ListRowsModel::cell(int displayRow, int column) const {
    if (displayRow < 0 || displayRow >= rowCount())
        return QString();
    return rowCell(rowShownAt(displayRow), column);
}

int ListRowsModel::recordIndexAt(int displayRow) const {
    if (displayRow < 0 || displayRow >= rowCount())
        return 0;
    return recordOf(rowShownAt(displayRow));
}

QList<int> ListRowsModel::recordOrder() const {
    QList<int> result;
    result.reserve(m_rowCount);
    for (int display = 0; display < m_rowCount; ++display)
        result.append(recordOf(rowShownAt(display)));
    return result;
}

int ListRowsModel::columnTag(int column) {
    return column >= 0 && column < ColumnCount ? Columns[column].tag : 0;
}

int ListRowsModel::designWidth(int column) {
    return column >= 0 && column < ColumnCount ? Columns[column].width : 0;
}

QString ListRowsModel::caption(int column) const {
    if (column < 0 || column >= ColumnCount)
        return QString();
    return *Columns[column].caption ? QCoreApplication::translate("quilo::ListRowsModel", Columns[column].caption)
                                    : QString();
}

Qt::Alignment ListRowsModel::columnAlignment(int column) {
    return (column == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

void ListRowsModel::sortByColumn(int column, bool reversed, const QDate& today, const DateFormat& dates) {
    if (column < 0 || column >= ColumnCount)
        return;
    QList<int> order = m_order;
    if (order.isEmpty()) {
        order.resize(m_rowCount);
        std::iota(order.begin(), order.end(), 0);
    }
    if (column == NumberColumn && sortKindForTag(columnTag(column)) == SortKind::Integer) {
        // The cell shows the record index in decimal, and reading it back gives the index:
        // sort by the index itself rather than writing and reading 100,000 numbers.
        std::vector<std::pair<int, int>> keyed; // record index, row
        keyed.reserve(size_t(order.size()));
        for (int row : order)
            keyed.emplace_back(recordOf(row), row);
        std::stable_sort(keyed.begin(), keyed.end(), [reversed](const auto& a, const auto& b) {
            return reversed ? a.first > b.first : a.first < b.first;
        });
        for (qsizetype i = 0; i < order.size(); ++i)
            order[i] = keyed[size_t(i)].second;
    } else if (column >= 2) {
        sortRowOrderByRank(order, columnRanks(column, order, today, dates), reversed);
    } else {
        QStringList cells(m_rowCount);
        sortRowOrder(order, cells, columnTag(column), reversed, today, dates);
    }
    const auto inRowOrder = [&order] {
        for (qsizetype i = 0; i < order.size(); ++i)
            if (order.at(i) != i)
                return false;
        return true;
    };
    if (m_order.isEmpty() ? inRowOrder() : order == m_order)
        return;

    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QList<int> newPosition(m_rowCount);
    for (int i = 0; i < int(order.size()); ++i)
        newPosition[order.at(i)] = i;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.append(this->index(newPosition.at(rowShownAt(index.row())), index.column()));
    m_order = std::move(order);
    changePersistentIndexList(from, to);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

int ListRowsModel::findRow(const QString& term) const {
    const FoldedTerm folded(term);
    // The cells are fields of the line as they stand: a line that does not hold the term
    // has no cell that does, unless the term could span two cells (";") or meet a quoted
    // field's doubled quote.
    const bool lineFirst = !term.contains(FieldSeparator) && !term.contains(QLatin1Char('"'));
    QString text;
    for (int display = 0; display < rowCount(); ++display) {
        const int row = rowShownAt(display);
        if (lineFirst && !lineContainsFolded(m_lines, recordOf(row), folded))
            continue;
        const Row& cells = rowAt(row);
        text.resize(0);
        for (int c = 0; c < 5; ++c) {
            if (c > 0)
                text += FieldSeparator;
            text += cells.fields[c];
        }
        if (lineContainsFolded(text, folded.text))
            return display;
    }
    return -1;
}

int ListRowsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rowCount;
}

int ListRowsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ListRowsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cell(index.row(), index.column());
    // The narrow first column shows nothing; a screen reader reads the row's place in the
    // list there, so that no cell is announced empty.
    if (role == Qt::AccessibleTextRole && index.column() == 0)
        return QString::number(index.row() + 1);
    if (role == Qt::TextAlignmentRole)
        return int(columnAlignment(index.column()));
    return {};
}

QVariant ListRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    if (role == Qt::DisplayRole)
        return caption(section);
    if (role == Qt::AccessibleTextRole && section == 0)
        return QCoreApplication::translate("quilo::ListRowsModel", "Row");
    if (role == Qt::TextAlignmentRole)
        return int(columnAlignment(section));
    if (role == Qt::UserRole)
        return columnTag(section);
    return {};
}

Qt::ItemFlags ListRowsModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace quilo
