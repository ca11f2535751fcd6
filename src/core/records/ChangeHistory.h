#pragma once

#include "core/files/LineList.h"
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilo {

// What a change did to a record.
enum class ChangeKind {
    Added,    // a new record saved in the window
    Changed,  // a record saved with other values
    Deleted,  // a record deleted
    Restored, // a record saved with the values of one of its earlier versions
    Imported, // a record that an import added
    Renewed,  // a record renewed in one step
};

// The word a history keeps for the kind ("changed", "deleted", ...), the same in every
// language; and back (Changed for a word it does not know).
QString changeKindWord(ChangeKind kind);
ChangeKind changeKindOfWord(const QString& word);

// The values of one version of a record: the sixteen fields as splitFields reads them, then the
// text behind the sixteenth field (what another program may have added); empty for none.
QStringList versionValues(const QString& line);
// The index of the text behind the sixteenth field in versionValues.
constexpr int FollowingText = 16;

// One change of one record: who made it when, and the record's values before and after it
// (`before` is empty for a record that was added, `after` for one that was deleted).
struct HistoryEntry {
    QDateTime when; // with the offset from UTC it was made at
    QString who;
    ChangeKind kind = ChangeKind::Changed;
    qint64 record = -1; // the record: its position in the licence file (from 1), or its id in a register
    QStringList before;
    QStringList after;
};

// One field a change gave another value (FollowingText for the text behind the fields).
struct FieldChange {
    int field = 0;
    QString before;
    QString after;
    bool operator==(const FieldChange&) const = default;
};

// The fields whose values differ between `before` and `after` (either may be empty: no version),
// in field order.
QList<FieldChange> fieldChanges(const QStringList& before, const QStringList& after);

// The changes that led to the record whose values are `current`, newest first: the change that
// gave it those values, the change that gave the version before them its values, and so on back
// to the record's first version (or the oldest change the history holds). A history of the
// licence file knows a record by its values, as positions change when records before it go.
QList<HistoryEntry> versionsByValues(const QList<HistoryEntry>& history, const QStringList& current);
// The same for a history that knows a record by a lasting id (a register's): its entries,
// newest first.
QList<HistoryEntry> versionsById(const QList<HistoryEntry>& history, qint64 record);

// The deletions of records that are not there any more (whose values no record in `lines`
// has), newest first: what a user may bring back.
QList<HistoryEntry> deletedRecords(const QList<HistoryEntry>& history, const LineList& lines);

// The history of the licence file, kept beside it as a spreadsheet file ("license-history.csv":
// UTF-8 with a byte-order mark, ";" between the cells, CR LF after every row, a header row),
// one row per change: when (ISO 8601 with the offset from UTC), who (the login name), what
// (changeKindWord), the record, the values before and the values after.
QString historyFilePath(const QString& licenceFile);

// The rows, oldest first. A missing file is an empty history; a last row that a killed append
// left unfinished, and rows that do not read as changes, are left out. Throws FileError.
QList<HistoryEntry> readHistoryFile(const QString& path);

// Appends the entries to the history file all-or-nothing: their rows are written with one call
// behind the last whole row (an unfinished row that a killed append left is cut off first) and
// synced before it returns; when any step fails, the file is cut back to what it held and
// FileError is thrown. A missing file is made with its header. Only a regular file the user may
// write is written (see writeWholeFile), and a symbolic link is followed.
// With `keepYears` above 0, rows older than that many years before `now` are dropped first: the
// file is then replaced whole, all-or-nothing, with the rows kept and the new ones.
void appendToHistoryFile(const QString& path, const QList<HistoryEntry>& entries, int keepYears = 0,
                         const QDateTime& now = QDateTime::currentDateTime());

// The rows of the history file as it writes them (the header first), for tests and backups.
QByteArray historyFileHeader();
QByteArray historyRow(const HistoryEntry& entry);

} // namespace quilo
