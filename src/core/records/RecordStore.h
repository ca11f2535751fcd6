#pragma once

#include "core/files/LineStore.h"
#include "core/platform/Errors.h"
#include "core/records/ChangeHistory.h"
#include "core/records/LicenceFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quilo {

// Where the licence records are kept: the licence file of one user, or a register shared by a
// team. Every record is a licence line (the sixteen fields joined as the file has them); the
// store holds them in their order as it read them last, and each change is written at once,
// all-or-nothing: when a change throws, the store in memory is as it was before it.
class RecordStore {
public:
    virtual ~RecordStore() = default;

    // Reads every record anew. Throws an Error when they cannot be read; the store is then empty.
    virtual void reload() = 0;

    // The records as read, in their order: a picture of them that stays as it is while the
    // store changes (copies share their memory).
    virtual LineList lines() const = 0;
    virtual int count() const = 0;
    // The record at `index`, or an empty text when there is none.
    virtual QString get(int index) const = 0;
    // The record at `index` read in `format` (an empty record when there is none). The store
    // keeps the lines as read, so that a line no command changed is written back with its
    // bytes; a record is read from its line when it is asked for.
    Licence licence(int index, const LicenceFormat& format) const { return format.read(get(index)); }

    // A name of the record at `index` that stays the same when the records before it come and
    // go (a position in the file, an id in a database); -1 for an index that names none.
    virtual qint64 keyAt(int index) const = 0;
    // The index of the record named `key`, or -1 when it is not (or no longer) there.
    virtual int indexOfKey(qint64 key) const = 0;

    // Appends records behind the last one: all of them or, on failure, none.
    virtual void add(const QStringList& lines) = 0;
    // Replaces the record at `index`. With `overrule`, it replaces whatever someone else saved
    // there since it was read (or adds the record anew when they deleted it).
    virtual void replace(int index, const QString& line, bool overrule = false) = 0;
    // Deletes the record at `index`. With `overrule`, also when someone else changed it since
    // it was read.
    virtual void remove(int index, bool overrule = false) = 0;

    // Whether other people may change the records while they are on screen.
    virtual bool isShared() const { return false; }
    // The date format the store keeps for all its records, read with them (a shared register
    // keeps one); empty when the format is to be found from the records' dates.
    virtual QString datePattern() const { return {}; }

    // The history of changes: whether the store keeps one (and it is switched on).
    virtual bool keepsHistory() const { return false; }
    // The versions of the record at `index` before its present one, newest first: the changes
    // that led to it. Throws an Error when the history cannot be read.
    virtual QList<HistoryEntry> historyOf(int index) const {
        (void)index;
        return {};
    }
    // The deletions of records that are not there any more, newest first. Throws an Error.
    virtual QList<HistoryEntry> deletedHistory() const { return {}; }
    // How the history records the next add or replace (which otherwise count as Added and
    // Changed): an import, a renewal, a restore of an earlier version. Holds for one change.
    void noteNextChange(ChangeKind kind) { m_nextKind = kind; }
    // Why the history of the last change could not be written, once: the change itself was
    // saved all the same.
    virtual std::optional<FileError> takeHistoryProblem() { return std::nullopt; }

protected:
    // The kind noted for this change, or `usual` when none was; the note is used up.
    ChangeKind takeChangeKind(ChangeKind usual) { return std::exchange(m_nextKind, std::nullopt).value_or(usual); }

private:
    std::optional<ChangeKind> m_nextKind;
};

// A record that someone else changed or deleted after this store read it. Nothing was
// written; the window asks the user what to do.
class RecordConflict : public Error {
public:
    RecordConflict(bool deleted, QString changedBy, QDateTime changedAt);
    bool wasDeleted() const { return m_deleted; }
    const QString& changedBy() const { return m_changedBy; }
    const QDateTime& changedAt() const { return m_changedAt; }
    QString message() const override;

private:
    bool m_deleted;
    QString m_changedBy;
    QDateTime m_changedAt;
};

// The licence file of one user: read whole, and written whole after every change through a
// line store, so that lines no command changed keep their bytes. A file that exists but was
// not read is never written over, nor one that another program changed, replaced or made
// after it was read (FileProblem::ChangedElsewhere: nothing is written, reload reads it anew).
class LicenceFileStore : public RecordStore {
public:
    explicit LicenceFileStore(QString path = QString());

    void setPath(const QString& path) { m_path = path; }
    const QString& path() const { return m_path; }
    const LineStore& lineStore() const { return m_store; }

    void reload() override;
    // Takes over the records of the licence file as `lines` read it (loadFromFileIfPresent of
    // this store's path, done elsewhere: in the background, say), as reload would have.
    void adopt(LineStore lines);
    LineList lines() const override { return m_store.lines(); }
    int count() const override { return m_store.count(); }
    QString get(int index) const override { return m_store.get(index); }
    qint64 keyAt(int index) const override { return index >= 0 && index < count() ? index : -1; }
    int indexOfKey(qint64 key) const override { return key >= 0 && key < count() ? int(key) : -1; }
    void add(const QStringList& lines) override;
    void replace(int index, const QString& line, bool overrule = false) override;
    void remove(int index, bool overrule = false) override;

    // The history beside the licence file (historyFilePath): on or off, and how many years of
    // it are kept (0: all). Rows older than that go with the first change after this is set.
    void setHistory(bool on, int keepYears = 0);
    bool keepsHistory() const override { return m_historyOn; }
    QList<HistoryEntry> historyOf(int index) const override;
    QList<HistoryEntry> deletedHistory() const override;
    std::optional<FileError> takeHistoryProblem() override { return std::exchange(m_historyProblem, std::nullopt); }

private:
    // Writes the store; on failure puts `before` back and rethrows.
    void write(const LineStore& before);
    // Appends to the history what a saved change did: the record at `index` (from 0) went from
    // `before` to `after` (empty lists for none). A failure is kept for takeHistoryProblem.
    void record(ChangeKind kind, qint64 index, const QStringList& before, const QStringList& after);
    void record(const QList<HistoryEntry>& entries);

    QString m_path;
    LineStore m_store;
    bool m_loaded = false;
    bool m_historyOn = true;
    int m_keepYears = 0;
    bool m_pruned = false;
    std::optional<FileError> m_historyProblem;
};

} // namespace quilo
