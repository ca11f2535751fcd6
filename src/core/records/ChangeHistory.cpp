#include "core/records/ChangeHistory.h"

#include "core/files/TextFile.h"
#include "core/platform/Errors.h"
#include "core/records/CsvTable.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <QFile>

#include <array>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo {

namespace {

constexpr int ValueCount = FieldCount + 1; // the sixteen fields and the text behind them
constexpr int LeadingCells = 4;            // when, who, what, record
constexpr char Mark[] = "\xEF\xBB\xBF";

struct KindWord {
    ChangeKind kind;
    const char* word;
};
constexpr KindWord KindWords[] = {
    {ChangeKind::Added, "added"},       {ChangeKind::Changed, "changed"},   {ChangeKind::Deleted, "deleted"},
    {ChangeKind::Restored, "restored"}, {ChangeKind::Imported, "imported"}, {ChangeKind::Renewed, "renewed"},
};

// The column names of the sixteen fields in the file's header: the shared register's column
// names (the file is read by programs and people in any language, so they stay English).
const std::array<const char*, FieldCount> ColumnNames = [] {
    std::array<const char*, FieldCount> names{};
    for (int field = 0; field < FieldCount; ++field)
        names[size_t(field)] = licenceField(field).sqlColumn;
    return names;
}();

// A cell of one row: a line break in it (there should be none) becomes a blank, so that every
// row is one line of the file and a killed append can only leave its last line unfinished.
QString rowCell(QString text) {
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return csvCell(text, CsvSemicolon);
}

QStringList padded(const QStringList& values) {
    if (values.isEmpty())
        return QStringList(ValueCount, QString());
    QStringList all = values.mid(0, ValueCount);
    while (all.size() < ValueCount)
        all.append(QString());
    return all;
}

// Reads one row; false when it is no change (the header, or a row another program spoilt).
bool readRow(const QString& line, HistoryEntry& entry) {
    const QList<QStringList> rows = parseCsv(line, CsvSemicolon);
    if (rows.size() != 1 || rows.first().size() != LeadingCells + 2 * ValueCount)
        return false;
    const QStringList& cells = rows.first();
    entry.when = QDateTime::fromString(cells.at(0), Qt::ISODate);
    if (!entry.when.isValid())
        return false;
    entry.who = cells.at(1);
    entry.kind = changeKindOfWord(cells.at(2));
    bool ok = false;
    entry.record = cells.at(3).toLongLong(&ok);
    if (!ok)
        entry.record = -1;
    const QStringList before = cells.mid(LeadingCells, ValueCount);
    const QStringList after = cells.mid(LeadingCells + ValueCount, ValueCount);
    // A version that is not there is written as blank cells.
    const auto blank = [](const QStringList& values) {
        return std::all_of(values.cbegin(), values.cend(), [](const QString& v) { return v.isEmpty(); });
    };
    entry.before = entry.kind == ChangeKind::Added || entry.kind == ChangeKind::Imported
                       ? (blank(before) ? QStringList() : before)
                       : before;
    entry.after = entry.kind == ChangeKind::Deleted ? (blank(after) ? QStringList() : after) : after;
    return true;
}

// The length of the whole rows at the start of `bytes` (each ends with LF).
qsizetype wholeRows(QByteArrayView bytes) {
    const qsizetype lastBreak = bytes.lastIndexOf('\n');
    return lastBreak < 0 ? 0 : lastBreak + 1;
}

FileProblem kindProblem(mode_t mode) {
    if (S_ISDIR(mode))
        return FileProblem::IsFolder;
    if (S_ISFIFO(mode))
        return FileProblem::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileProblem::Device;
    if (S_ISSOCK(mode))
        return FileProblem::Socket;
    return FileProblem::SpecialFile;
}

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The length of the whole rows of the open file of `size` bytes: the position behind its last
// line feed, 0 when there is none.
off_t endOfWholeRows(int fd, off_t size) {
    char buffer[4096];
    off_t end = size;
    while (end > 0) {
        const off_t start = end > off_t(sizeof buffer) ? end - off_t(sizeof buffer) : 0;
        const ssize_t got = ::pread(fd, buffer, size_t(end - start), start);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got != end - start) {
            errno = EIO;
            return -1;
        }
        for (ssize_t i = got; i > 0; --i)
            if (buffer[i - 1] == '\n')
                return start + i;
        end = start;
    }
    return 0;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // Closes it; false (errno set) when the close fails.
    bool close() { return ::close(std::exchange(m_fd, -1)) == 0; }

private:
    int m_fd;
};

void appendRows(const QString& path, const QByteArray& rows) {
    const QByteArray name = QFile::encodeName(path);
    // Not blocking on a named pipe; a file made here is the user's alone, as the history holds
    // product keys.
    Descriptor fd(::open(name.constData(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0600));
    if (fd.get() < 0)
        throw FileError(path, FileProblem::System, systemText(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw FileError(path, FileProblem::System, systemText(errno));
    if (!S_ISREG(st.st_mode))
        throw FileError(path, kindProblem(st.st_mode));
    if (st.st_nlink > 1)
        throw FileError(path, FileProblem::OtherHardLinks);
    if (st.st_uid != ::geteuid() && ::geteuid() != 0)
        throw FileError(path, FileProblem::OtherOwner);
    if ((st.st_mode & 0222) == 0)
        throw FileError(path, FileProblem::ReadOnly);

    // What a killed append left of its last row goes first.
    const off_t whole = endOfWholeRows(fd.get(), st.st_size);
    if (whole < 0)
        throw FileError(path, FileProblem::System, systemText(errno));
    if (whole < st.st_size && ::ftruncate(fd.get(), whole) != 0)
        throw FileError(path, FileProblem::System, systemText(errno));

    const QByteArray bytes = whole == 0 ? historyFileHeader() + rows : rows;
    if (!writeAll(fd.get(), bytes) || ::fsync(fd.get()) != 0) {
        const int error = errno;
        // Whatever reached the file of these rows goes again; should that fail too, the next
        // append cuts the unfinished row.
        if (::ftruncate(fd.get(), whole) == 0)
            ::fsync(fd.get());
        throw FileError(path, FileProblem::System, systemText(error));
    }
    if (!fd.close())
        throw FileError(path, FileProblem::System, systemText(errno));
}

} // namespace

QString changeKindWord(ChangeKind kind) {
    for (const KindWord& k : KindWords)
        if (k.kind == kind)
            return QLatin1String(k.word);
    return QStringLiteral("changed");
}

ChangeKind changeKindOfWord(const QString& word) {
    for (const KindWord& k : KindWords)
        if (word == QLatin1String(k.word))
            return k.kind;
    return ChangeKind::Changed;
}

QStringList versionValues(const QString& line) {
    const Licence licence = LicenceFormat::readFields(line);
    QStringList values = licence.allValues();
    values.append(licence.after());
    return values;
}

QList<FieldChange> fieldChanges(const QStringList& before, const QStringList& after) {
    const QStringList a = padded(before);
    const QStringList b = padded(after);
    QList<FieldChange> changes;
    for (int field = 0; field < ValueCount; ++field)
        if (a.at(field) != b.at(field))
            changes.append({field, a.at(field), b.at(field)});
    return changes;
}

QList<HistoryEntry> versionsByValues(const QList<HistoryEntry>& history, const QStringList& current) {
    QList<HistoryEntry> versions;
    QStringList values = padded(current);
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const HistoryEntry& entry = history.at(i);
        if (entry.after.isEmpty() || padded(entry.after) != values)
            continue;
        versions.append(entry);
        if (entry.before.isEmpty())
            break; // the record's first version
        values = padded(entry.before);
    }
    return versions;
}

QList<HistoryEntry> versionsById(const QList<HistoryEntry>& history, qint64 record) {
    QList<HistoryEntry> versions;
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        if (history.at(i).record == record)
            versions.append(history.at(i));
    return versions;
}

QList<HistoryEntry> deletedRecords(const QList<HistoryEntry>& history, const LineList& lines) {
    QList<QStringList> present;
    present.reserve(lines.size());
    for (const QString& line : lines)
        present.append(versionValues(line));
    QList<HistoryEntry> deleted;
    for (qsizetype i = history.size() - 1; i >= 0; --i) {
        const HistoryEntry& entry = history.at(i);
        if (entry.kind == ChangeKind::Deleted && !entry.before.isEmpty() && !present.contains(padded(entry.before)))
            deleted.append(entry);
    }
    return deleted;
}

QString historyFilePath(const QString& licenceFile) {
    const qsizetype slash = licenceFile.lastIndexOf(QLatin1Char('/'));
    return licenceFile.left(slash + 1) + QStringLiteral("license-history.csv");
}

QByteArray historyFileHeader() {
    QStringList cells{QStringLiteral("when"), QStringLiteral("who"), QStringLiteral("what"), QStringLiteral("record")};
    for (const char* prefix : {"old_", "new_"}) {
        for (const char* column : ColumnNames)
            cells.append(QLatin1String(prefix) + QLatin1String(column));
        cells.append(QLatin1String(prefix) + QStringLiteral("following"));
    }
    return QByteArray(Mark) + cells.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QByteArray historyRow(const HistoryEntry& entry) {
    QStringList cells{rowCell(entry.when.toString(Qt::ISODate)), rowCell(entry.who),
                      rowCell(changeKindWord(entry.kind)), QString::number(entry.record)};
    for (const QStringList* values : {&entry.before, &entry.after})
        for (const QString& value : padded(*values))
            cells.append(rowCell(value));
    // A surrogate without its partner becomes "?".
    return cells.join(QLatin1Char(';')).toUtf8() + "\r\n";
}

QList<HistoryEntry> readHistoryFile(const QString& path) {
    QList<HistoryEntry> entries;
    if (fileIsMissing(path))
        return entries;
    QByteArray bytes = readWholeFile(path);
    bytes.truncate(wholeRows(bytes));
    QByteArrayView view(bytes);
    if (view.startsWith(Mark))
        view = view.sliced(3);
    const QStringList lines = QString::fromUtf8(view).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        HistoryEntry entry;
        if (readRow(line, entry))
            entries.append(entry);
    }
    return entries;
}

void appendToHistoryFile(const QString& path, const QList<HistoryEntry>& entries, int keepYears, const QDateTime& now) {
    QByteArray rows;
    for (const HistoryEntry& entry : entries)
        rows += historyRow(entry);
    if (keepYears > 0 && !fileIsMissing(path)) {
        QByteArray bytes = readWholeFile(path);
        bytes.truncate(wholeRows(bytes));
        const QDateTime cutoff = now.addYears(-keepYears);
        QByteArray kept;
        bool dropped = false;
        qsizetype start = 0;
        while (start < bytes.size()) {
            const qsizetype end = bytes.indexOf('\n', start) + 1;
            const QByteArray line = bytes.mid(start, end - start);
            start = end;
            if (line.startsWith(Mark) || line.startsWith("when;"))
                continue; // the header, written anew
            HistoryEntry entry;
            if (readRow(QString::fromUtf8(line).chopped(line.endsWith("\r\n") ? 2 : 1), entry) && entry.when < cutoff)
                dropped = true;
            else
                kept += line;
        }
        if (dropped) {
            writeWholeFile(path, historyFileHeader() + kept + rows);
            return;
        }
    }
    if (!rows.isEmpty())
        appendRows(path, rows);
}

} // namespace quilo
