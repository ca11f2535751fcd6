#pragma once

#include "core/records/RecordEditor.h"
#include "core/records/RecordSearch.h"
#include "gui/app/Services.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class QWidget;

namespace quilo {
class CsvImport;
class FileError;
class RecordConflict;
class RecordForm;
class SharedRegister;

// The records being worked on and the one in the form: opens the licence file or a shared
// register, reads the records anew, moves between them, and settles an edited record (the
// one "Save changes?" question) before anything leaves it, including when someone else
// changed it meanwhile. The form shows what it decides; the window hears of the position,
// the count and the register through signals.
class RecordSession : public QObject {
    Q_OBJECT
public:
    // Works on `form`; its questions and messages stand over `window`.
    RecordSession(Services services, RecordForm& form, QWidget* window);

    const RecordEditor& editor() const { return m_editor; }
    const RecordStore& store() const { return m_editor.store(); }
    const DateFormat& dateFormat() const { return m_editor.dateFormat(); }
    // The licence file the records are kept in while no shared register is named.
    void setLicenceFile(const QString& path);
    // The shared register worked on, its address without password; empty while the records
    // live in the licence file.
    QString registerAddress() const { return m_registerAddress; }
    // Whether there is anything to list: a shared register, or a licence file on disk.
    bool hasRecordSource() const;

    // The shared register worked on, or null while the records live in the licence file.
    SharedRegister* sharedRegister();

    // A shared register at `address` whose password is asked for in a box over `parent`.
    // Throws DatabaseError when the address cannot be read.
    std::unique_ptr<SharedRegister> sharedRegisterAt(const QString& address, QWidget* parent);
    // Connects to the shared register at `address` as opening it would, asking for its
    // password in a box over `parent`, and returns where it is (the address without password).
    // Throws DatabaseError when the address cannot be read or the register cannot be reached.
    QString testRegister(const QString& address, QWidget* parent);

    // Blanks the form for a new record at the first place, before anything is read.
    void startEmpty();
    // Keeps the records in the shared register at `address` from now on, or in the licence
    // file when it is empty, reads and shows them. Throws an Error when the address cannot be
    // read or the records cannot be loaded (the form then shows no records; Reload tries again).
    void open(const QString& address);
    // A licence file of at least this many bytes is read in the background when the session
    // opens it: its first record is shown at once and the rest follows (isLoading) while the
    // user may already type. A smaller file is read whole before anything is shown.
    void setBackgroundReadFrom(qint64 bytes) { m_backgroundFrom = bytes; }
    // A shared register is read the same way: its date format and its first records (this
    // many) at once, the first one shown, the rest in the background. A register that holds
    // no more is read whole before anything is shown.
    // `pause` (for tests) runs before the part of a register's read that goes on in the
    // background (SharedRegister::setBackgroundPause).
    void setBackgroundRowsFrom(int rows, std::function<void()> pause = {}) {
        m_backgroundRows = rows;
        m_backgroundPause = std::move(pause);
    }
    // Whether the records are being read in the background (the licence file, or a shared
    // register read at opening or anew for a list).
    bool isLoading() const;
    // Waits for the records being read in the background, takes them over and shows the
    // count. Every command that uses the records calls this first. Throws the Error the read
    // met: a licence file then stays unread (and is never written over); a shared register
    // keeps the records it held (what is on screen stays there).
    void finishLoading();
    // Reads the records anew and shows the first one: the data files were restored.
    void openRestored();
    // Reload: after the save question about an edited record, the record on screen is shown
    // as it is stored now (the first one when it is gone).
    void reload();
    // A shared register is read anew in the background (its list then opens at once from
    // the records held); the record on screen with unsaved changes keeps the row version it
    // was read at. When the read brings a change, recordsRead tells so. The read is wanted
    // from now on (isLoading) and begins with startWantedRead, once what is shown from the
    // records held is on screen, or a moment later at the latest.
    void refreshShared();
    // Begins the read that refreshShared asked for, if it has not begun yet.
    void startWantedRead();
    // How long refreshShared's read waits at most for startWantedRead (tests make it long).
    void setWantedReadLatest(int milliseconds) { m_wantedReadLatestMs = milliseconds; }
    // Says that the record chosen in a list is no longer there: the shared register's read
    // behind the list found it deleted.
    void tellChosenRecordGone();
    // The licence lines to list: the records held; a shared register's are read anew in the
    // background meanwhile (refreshShared).
    LineList listedLines();

    // Which records the save question is asked about.
    enum class Ask {
        NewOrEdited, // before the form moves to another record: a new one is worth saving too
        EditedOnly,  // before the records are read anew, the register changes or the window closes
    };
    // The save question. True when it may move on: nothing to save, No (the edit is dropped),
    // or saved. False when the save was refused: the record and its typing stay on screen. A
    // file that cannot be written throws FileError, with the same effect.
    bool settle(Ask ask);
    // The save question once a licence file still being read is read to its end.
    bool finishAndSettle(Ask ask);
    // Validates and stores the record in the form. False when the record was refused. Throws
    // FileError when the file cannot be written; the store, the marks and the file then stay
    // as they were before.
    bool save();
    // Renews the stored record on screen: `values` (its values with the new term) go into the
    // form as an edit and are saved as one change, with the checks and the conflict questions
    // of every save. False when the save was refused; the renewed values then stay on screen
    // as an edit.
    bool saveRenewal(const QStringList& values);
    // The user changed a field.
    void markModified() { m_editor.markModified(); }
    // The user forgoes the edit (the window closes).
    void discardChanges() { m_editor.discardChanges(); }

    // A navigation command: the save question, then the record the step leads to.
    void step(RecordEditor::Step step);
    // A record chosen elsewhere (a list, a search hit): after the save question, it is shown.
    // A negative index chooses none. `index` is one of the records held now: a read in the
    // background is finished first, and the record found again among the records read.
    void takeOver(int index);
    // Blanks the form for a new record.
    void startNew();
    // Deletes the record on screen after asking; then the first record is shown.
    void deleteCurrent();

    // Whether any record holds more than blanks: there is something to search.
    bool hasText() const;
    // Searches the records for `term` from the first one and shows the hit, or says there is none.
    void find(const QString& term);
    // Shows the next hit of the last search, or says there is none.
    void findNext();

    // Reads a spreadsheet file for the import; tells the user and returns nothing when it
    // cannot be imported.
    std::optional<CsvImport> readImport(const QString& path);
    // Adds licence lines behind the last record (one save) and shows the first of them.
    void appendImported(const QStringList& lines);

    // Whether the licence file keeps a history of changes, and for how many years (0: all).
    void setFileHistory(bool kept, int years) { m_editor.setFileHistory(kept, years); }
    // The changes that led to the record on screen, newest first (none for a new record), and
    // the deleted records that are not back. Throw an Error when the history cannot be read.
    QList<HistoryEntry> historyOfCurrent() const;
    QList<HistoryEntry> deletedRecords() const { return m_editor.store().deletedHistory(); }
    // Puts an earlier version's values (the sixteen fields) into the form as an edit of the
    // record on screen, or, for a deleted record, of a new record after the save question. The
    // user saves it as any edit; the history then records it as restored.
    void restoreVersion(const QStringList& values, bool asNewRecord);

Q_SIGNALS:
    // The position and the count the status bar shows (0 and 0 while there are none).
    void positionChanged(int number);
    void countChanged(int count);
    // The records were read (or could not be): what is counted from them is counted anew.
    void recordsRead();
    // Another register is worked on; `address` without password, empty for the licence file.
    void registerChanged(const QString& address);
    // A licence file is being read in the background, or is read.
    void loadingChanged(bool loading);
    // The shared register has been busy for a while, or is done.
    void busyChanged(bool busy);

private:
    // Warns when the history of the change just saved could not be written.
    void reportHistoryProblem();
    // Reads the records of the register named; nothing is shown.
    void openRegister(const QString& address);
    // Starts reading the licence file in the background and shows its first record, when the
    // file is large enough for that to matter; false when it was not started.
    bool readInBackground();
    // Looks in now and then whether the read in the background is over, and takes it over.
    void startLoadingCheck();
    // Whether the read in the background is over (finishLoading would not wait).
    bool readIsOver();
    // finishLoading for a shared register.
    void finishRegisterRead();
    // After the records changed: the record at the index (a new one keeps its typing), or a
    // new record when there are none; the count and the position.
    void showRecords();
    // The same after the records were read.
    void showRecordsRead();
    // Runs a command that loads the records, then shows them; when it throws, shows that
    // there are none before the error goes on.
    template <typename Load> void loadAndShow(Load&& load);
    void showNew();
    void showCurrent();
    void moveTo(int index);
    // Someone else changed or deleted the record being saved: the user sees who and when and
    // chooses to see theirs (after a second question; returns false) or to save theirs over it
    // (returns true). Cancel keeps the typing on screen (false).
    bool resolveSaveConflict(const RecordConflict& conflict, const QStringList& values, const QDate& today);
    // Another program changed the license file: offers to read it anew, keeping the typing.
    void offerToReadAnew(const FileError& error);
    void showFound(int found);

    Services m_services;
    RecordForm& m_form;
    QWidget* m_window;
    // The records, the one being edited and its marks.
    RecordEditor m_editor;
    QString m_licenceFile;
    QString m_registerAddress;
    // The record search: the term and the last hit.
    RecordSearch m_search;
    // What the values in the form are, for the history, when they are not an ordinary edit: a
    // version from the history (saved as restored) or a renewal.
    std::optional<ChangeKind> m_pendingKind;
    // The licence file being read in the background, and what came of it.
    struct FileRead {
        LineStore lines;
        DateFormat format;
        std::exception_ptr error;
    };
    std::future<FileRead> m_loading;
    QTimer* m_loadingCheck = nullptr;    // looks in now and then whether the read is done
    bool m_readWanted = false;           // a shared register's read anew, not begun yet
    QTimer* m_wantedReadTimer = nullptr; // begins it at the latest
    int m_wantedReadLatestMs = 300;
    qint64 m_backgroundFrom = qint64(4) * 1024 * 1024;
    int m_backgroundRows = 1000;
    std::function<void()> m_backgroundPause;
    QString m_firstShown; // the line shown while the file is read
};

} // namespace quilo
