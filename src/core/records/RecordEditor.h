#pragma once

#include "core/platform/LocaleFormat.h"
#include "core/records/RecordStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quilo {

// The rules of editing licence records, without any window: the store of licence records in
// their order, the index of the record being edited, whether it is new or modified, saving
// and deleting (each written all-or-nothing; a failed write leaves the store as it was), and
// where each navigation command leads. The licence window shows what it decides and words its
// refusals. The records live in the licence file (the default) or in any other RecordStore.
class RecordEditor {
public:
    // Edits the records of the licence file at `licenceFile`.
    explicit RecordEditor(QString licenceFile = QString());
    // Edits the records of `store`.
    explicit RecordEditor(std::unique_ptr<RecordStore> store);

    // The licence file edited; ignored (and empty) when the records live elsewhere.
    void setLicenceFile(const QString& path);
    QString licenceFile() const;
    // Edits the records of `store` from now on (load() reads them).
    void setStore(std::unique_ptr<RecordStore> store);
    // Whether the licence file keeps its history of changes, and for how many years (0: all);
    // holds for every licence file edited from now on. A shared register keeps its own.
    void setFileHistory(bool kept, int years);
    // How the history records the next save or append (see RecordStore::noteNextChange). The
    // note holds for the next call of save, appendLines or deleteCurrent only: a save that is
    // refused uses it up without passing it on.
    void noteNextChange(ChangeKind kind) { m_nextKind = kind; }
    // Why the history of the last change could not be written, once (the change was saved).
    std::optional<FileError> takeHistoryProblem() { return m_store->takeHistoryProblem(); }

    // Reads the records into the store (a missing licence file is an empty store) and finds the
    // format their end dates are written in (detectDateFormat with the default locale; `today`
    // places two-digit years). The index and the marks stay as they are. Throws an Error; the
    // store is then empty, the format the locale's, and a licence file is never written over
    // until it has been read.
    void load(const QDate& today = QDate::currentDate());

    // The format the end dates of `lines` are written in, as load finds it. Safe to call from
    // any thread.
    static DateFormat detectFormat(const LineList& lines, const QDate& today);
    // Takes over the licence file's records as read elsewhere (LicenceFileStore::adopt) and
    // the format of their dates, as load would have found them; for a licence file store only.
    void adoptLoaded(LineStore lines, const DateFormat& format);
    // The format to show dates in until the records are read (found from the first of them).
    void setDateFormat(const DateFormat& format) { m_dateFormat = format; }
    // The format of the records the store holds, as load finds it: the one the store keeps,
    // else the one their end dates are written in.
    void takeDateFormat(const QDate& today);
    // After the store read its records anew elsewhere (a shared register in the background),
    // as reload goes on: the record that was edited, named by `key` (-1 for a new record),
    // is found again.
    void followReadRecords(qint64 key);
    // Reads the records anew (someone else may have changed them) and keeps the record being
    // edited: a stored one by its key (the first record when it is gone, a new record when
    // none is left), a new one stays new behind the last. The marks and the date format stay.
    // Throws an Error; the store is then empty.
    void reload();

    // The format of the file's dates: every date is read and written in it.
    const DateFormat& dateFormat() const { return m_dateFormat; }

    const RecordStore& store() const { return *m_store; }
    // The store, for what is not an edit of a record (its own settings).
    RecordStore& changeableStore() { return *m_store; }
    int count() const { return m_store->count(); }
    // The stored line at the index, or an empty text.
    QString currentLine() const { return m_store->get(m_index); }
    // The record at `index` (an empty one for an index that names none), its end date read in
    // the file's format; `today` places two-digit years.
    Licence licence(int index, const QDate& today = QDate::currentDate()) const {
        return m_store->licence(index, LicenceFormat(m_dateFormat, today));
    }

    // The record being edited: its index is the count while it is new (where a save appends it).
    int index() const { return m_index; }
    bool isNew() const { return m_isNew; }
    bool isModified() const { return m_modified; }
    void markModified() { m_modified = true; }
    // The user chose not to keep the edit: the record counts as unmodified.
    void discardChanges() { m_modified = false; }
    // Starts a new record: new, not modified, placed after the last line.
    void startNew();
    // Edits the stored record at `index` (a valid index): neither new nor modified.
    void moveTo(int index);
    // As after a start without records: a new record at index 0.
    void resetToEmpty();

    // Whether leaving the record should ask about saving it: it is new or modified.
    bool hasUnsavedChanges() const { return m_isNew || m_modified; }

    // Why a record cannot be saved as it stands.
    enum class Refusal {
        None,
        Incomplete,       // the vendor or the e-mail address is blank
        InvalidEndDate,   // the end date does not convert (blank included)
        InvalidStartDate, // a start date is given and does not convert
    };
    // The sixteen values as the window shows them, checked and made ready to store, their
    // dates in `format`; each date is read once for both.
    struct Prepared {
        Refusal refusal = Refusal::None;
        // The first sixteen values as save stores them: a start or end date that converts is
        // written in `format` in full; every other value stays as it is (joinFields then trims
        // it, turns its line breaks into blanks and quotes it where needed). Filled also when
        // the values are refused.
        QStringList stored;
    };
    static Prepared prepare(const QStringList& values, const QDate& today, const DateFormat& format);

    // Saves the sixteen values: a new record is appended, a stored one replaced (the fields
    // after the sixteenth of its line stay as they were read). The dates are checked in the
    // file's format and written in it, in full ("1.2.27" is stored as 01.02.2027 in a file
    // of dd.MM.yyyy), so that one file never mixes two forms. Returns the refusal and changes
    // nothing when the values cannot be saved. Throws an Error (FileError for the licence
    // file) when they cannot be written, and RecordConflict when someone else changed or
    // deleted the stored record since it was read (unless `overrule`: then the values replace
    // theirs, or come back as a record of their own); the store, the index and the marks then
    // stay as they were.
    Refusal save(const QStringList& values, const QDate& today, bool overrule = false);

    // Appends licence lines (each one as joinFields makes it, without a line break) behind the
    // last record and writes the file once, all-or-nothing. A new record being edited stays
    // new and moves behind them; a stored one keeps its index; the marks stay. No lines: the
    // file is not written. Throws FileError when the file cannot be written; the store, the
    // index, the marks and the file then stay as they were.
    void appendLines(const QStringList& lines);

    // Deletes the stored record at the index; then the first record is edited (the records
    // are read anew), or, when none is left, a new record at index 0. Returns false when there
    // is nothing to delete. Throws as save does (RecordConflict when someone else changed the
    // record meanwhile, unless `overrule`).
    bool deleteCurrent(bool overrule = false);

    // Where a navigation command leads.
    enum class Step { First, Previous, Next, Last };
    struct Target {
        enum Kind { Nowhere, AtFirst, AtLast, Record } kind = Nowhere;
        int index = -1;
    };
    // Nowhere without records; AtFirst / AtLast when previous / next would leave the records.
    Target target(Step step) const;

private:
    // Hands the noted kind of change (if any) to the store for the change it makes next.
    void passOnChangeKind(std::optional<ChangeKind> kind);

    std::unique_ptr<RecordStore> m_store;
    std::optional<ChangeKind> m_nextKind;
    bool m_historyKept = true;
    int m_historyYears = 0;
    DateFormat m_dateFormat;
    int m_index = 0;
    bool m_isNew = false;
    bool m_modified = false;
};

} // namespace quilo
