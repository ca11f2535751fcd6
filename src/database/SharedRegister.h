#pragma once

#include "core/platform/Errors.h"
#include "core/records/RecordStore.h"

#include <QAtomicInteger>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace quilo {

// Where a shared register lives: a PostgreSQL address as
//   postgresql://user[:password]@host[:port]/database[?option=value&...]
// (postgres:// too). Without a host the server's Unix socket is used; `?host=/folder` names
// the folder of another one. The options libpq knows for the connection and its encryption
// are taken (sslmode, sslrootcert, sslcert, sslkey, sslcrl, connect_timeout, application_name,
// passfile, target_session_attrs); any other is refused, so that an address cannot smuggle in
// settings of its own.
struct DatabaseAddress {
    QString user;
    QString password; // only for this run: never shown, never written to a file
    QString host;
    int port = -1;
    QString database;
    QList<QPair<QString, QString>> options;

    // Reads `text`; `problem` tells what is wrong with it (in English) when it returns false.
    static bool parse(const QString& text, DatabaseAddress& address, QString* problem = nullptr);
    // The address `text` names; throws DatabaseError (BadAddress) when parse refuses it.
    static DatabaseAddress read(const QString& text);
    // The address as the user may see and the settings file may keep it: without the password.
    QString withoutPassword() const;
};

// A shared register that could not be reached or did not do what it was asked.
class DatabaseError : public Error {
public:
    enum Kind {
        CannotConnect,   // the server could not be reached or refused the login
        Failed,          // a statement failed or the connection was lost during it
        NewerSchema,     // the register was set up by a newer program
        NotEmpty,        // an import into a register that holds records
        BadAddress,      // the address cannot be read
        LockWait,        // another session held a lock longer than the register waits
        NoAnswer,        // the server did not answer within the time the register waits
        MissingGrant,    // the login role lacks a grant (`detail` names it)
        NotRead,         // a change to a register whose records were not read
        BadCharacter,    // a NUL character in a field (`detail` names record and field)
        OtherDateFormat, // a date not written in the register's date format
        NeedsOwner,      // the tables must be brought up to date by someone allowed to
        MaybeWritten,    // the answer to a COMMIT never came: the change may have been written
        Cancelled,       // the user cancelled the command; nothing of it was written
    };
    DatabaseError(Kind kind, QString where, QString serverText = {}, QString detail = {}, int seconds = 0);
    Kind kind() const { return m_kind; }
    QString message() const override;
    const QString& serverText() const { return m_serverText; }

private:
    Kind m_kind;
    QString m_where;
    QString m_serverText;
    QString m_detail;
    int m_seconds;
};

// An address as it may be shown: any password in it is left out, also when the address
// cannot be read as a whole (whatever characters the password holds).
QString addressWithoutPassword(const QString& text);

// The licence records of a team in a PostgreSQL database (through libpq): one row per record
// with the sixteen fields as text columns, the text after the sixteenth field, the line as it
// was written, an id, a row version and who changed it when, and the register's date format.
// Every statement binds its values. A save or delete names the row version it read, so that
// nobody's change is overwritten unseen (RecordConflict); the server itself moves the row
// version on (and notes who and when) whoever changes a row. A statement that fails ends the
// command with a DatabaseError and leaves the records as they were; the connection is then
// closed, and the next command connects anew. Nothing is ever tried twice.
//
// Nothing waits without a limit: the statements run on a thread of the register's own (with
// its own connection); a command that takes longer than half a second keeps the calling
// thread's event loop running (windows paint; what the user types waits until the command
// is over) and may be cancelled until its COMMIT is sent. A lock held by another session, a
// statement, a connect (over every address of a host list), or a server that stops
// answering end the command after waitSeconds() (10, or the address's connect_timeout).
// When the server's answer to a COMMIT never comes, the message says that the change may
// have been written (MaybeWritten).
class SharedRegister : public RecordStore {
public:
    // The current layout of the register's tables; an older one is brought up to it on connecting.
    static constexpr int SchemaVersion = 4;

    explicit SharedRegister(DatabaseAddress address);
    ~SharedRegister() override;
    SharedRegister(const SharedRegister&) = delete;
    SharedRegister& operator=(const SharedRegister&) = delete;

    // Asked for the password once when the server wants one and the address and the password
    // file (PGPASSFILE, ~/.pgpass) have none; an empty answer gives up. The answer is kept for
    // the life of the register, in memory only. Called on the thread that uses the register.
    void setPasswordPrompt(std::function<QString(const QString& address)> prompt) { m_prompt = std::move(prompt); }
    // Told true when a command has run for half a second, false when it is over (a window
    // shows that it is busy). With `modal`, the indicator keeps the user's input from every
    // window but its own (a modal dialog with a Cancel that calls cancel()), so that the
    // wait lets input through; otherwise input waits until the command is over.
    void setBusyIndicator(std::function<void(bool busy)> indicator, bool modal = false) {
        m_busy = std::move(indicator);
        m_busyIsModal = modal;
    }
    // Cancels the command at work (called while it runs, from the thread that waits for it):
    // it ends with DatabaseError (Cancelled) and its transaction is rolled back, nothing of it
    // written. False when there is none, or when its change is already being written (a
    // COMMIT was sent): that cannot be taken back, and the command is waited for.
    bool cancel();

    // Connects (when not connected) and sets up or brings up to date the register's tables.
    // Throws DatabaseError.
    void connect();
    // The address, without a password.
    QString where() const { return m_address.withoutPassword(); }
    // Whether a command is running (its caller's events go on after half a second).
    bool isWorking() const { return m_running; }
    // How long the register waits for the server, a lock or a statement, in seconds.
    int waitSeconds() const { return m_waitSeconds; }

    // A read that fails leaves the records read before (none before the first read).
    void reload() override;

    // Reading in the background. One read at a time: every other command of the register
    // (a change, a read, a look at the history) waits for it first and works on its records.
    //
    // Reads the date format and the first `firstRows` records (in the order of their ids)
    // now, as any command (connecting first), and the rest in the background, all of them as
    // of one moment. Returns when the first ones are read; the store then holds them, and
    // isReading() says whether the rest is still being read (not when the register holds no
    // more: it is then read whole). Throws DatabaseError; the store then holds what it held.
    void readInParts(int firstRows);
    // Reads every record anew in the background, as reload does (only what changed is
    // fetched), connecting when needed; the store keeps what it holds until finishRead.
    void readAgainInBackground();
    bool isReading() const { return m_pending != nullptr; }
    // Runs on the worker before the part of a read that goes on in the background: tests
    // hold the read back with it, or change the register in between.
    void setBackgroundPause(std::function<void()> pause) { m_backgroundPause = std::move(pause); }
    // Whether the read in the background is over, so that finishRead does not wait. A read
    // whose server has not answered for waitSeconds() is given up here.
    bool readIsOver();
    // Waits for the read in the background as any command waits (the window paints, busy
    // after half a second, Cancel, the time limit) and takes its records over. The record
    // `keepKey` (the one a user types over; none for -1) keeps the line and the row version
    // it was read with, so that a save of it still finds a change someone made meanwhile.
    // Returns whether the records differ from those held before. Throws DatabaseError: the
    // store then keeps what it held.
    bool finishRead(qint64 keepKey = -1);

    LineList lines() const override { return m_lines; }
    int count() const override { return m_lines.count(); }
    QString get(int index) const override { return m_lines.value(index); }
    qint64 keyAt(int index) const override;
    int indexOfKey(qint64 key) const override;
    void add(const QStringList& lines) override;
    void replace(int index, const QString& line, bool overrule = false) override;
    void remove(int index, bool overrule = false) override;
    bool isShared() const override { return true; }
    // The date format the register keeps (read with the records); empty while it holds none.
    QString datePattern() const override { return m_datePattern; }

    // Copies licence lines into the register when it holds no records, in one transaction:
    // all of them or none. The date format of their end dates becomes the register's. Throws
    // DatabaseError (NotEmpty when it holds records).
    void importLines(const QStringList& lines);

    // The history the server keeps of every record added, changed or deleted (whoever did
    // it, with the login's name, the server's time and the kind of change: what the server
    // sees, or what the program noted for its change with noteNextChange). Reading it needs SELECT on quilo_history.
    bool keepsHistory() const override { return true; }
    QList<HistoryEntry> historyOf(int index) const override;
    QList<HistoryEntry> deletedHistory() const override;
    // Whether the register keeps its history, and for how many years (0: for good): for
    // everyone who uses it. Changing them needs INSERT and UPDATE on quilo_settings (`mayChange`
    // says whether the login has them, when read). Throw DatabaseError.
    struct HistorySettings {
        bool on = true;
        int keepYears = 0;
        bool mayChange = true;
    };
    HistorySettings historySettings();
    void setHistorySettings(const HistorySettings& settings);

    class Worker; // the thread that talks to the server
    struct Call;  // one command handed to it

private:
    struct Row {
        qint64 id;
        int version;
    };
    struct PendingRead;
    // Hands `task` to the worker.
    std::shared_ptr<Call> post(std::function<void()> task);
    // Waits for `call` with the calling thread's events running (see run); with
    // `firstPartOnly`, until the worker has reported its first part (or is done). Throws what
    // the command threw.
    void wait(const std::shared_ptr<Call>& call, bool firstPartOnly = false);
    // Gives up a command whose server has been silent for the wait.
    void giveUpIfSilent(Call& call);
    // Runs `task` on the worker, waiting for it with the calling thread's events running. A
    // read in the background is finished first.
    void run(const std::function<void()>& task);
    // Before a change of the record at `index`: a read in the background is finished (the
    // record keeping its row version); returns the record's index among the records then.
    int afterRead(int index);
    // Connects on the worker when not connected (asks for the password here when needed).
    void ensureConnected();
    // Throws NotRead unless the records were read.
    void checkRead() const;
    // The history rows that meet `condition` (bound to `params`), newest first.
    QList<HistoryEntry> readHistory(const QString& condition, const QList<QByteArray>& params) const;

    DatabaseAddress m_address;
    QString m_password; // asked for (see setPasswordPrompt), for this run only
    int m_waitSeconds = 10;
    std::function<QString(const QString&)> m_prompt;
    std::function<void(bool)> m_busy;
    bool m_busyIsModal = false;
    std::function<bool()> m_cancelCurrent; // while a command runs
    std::unique_ptr<Worker> m_worker;
    bool m_running = false;
    bool m_loaded = false; // the records have been read
    QString m_datePattern;
    LineList m_lines;
    QList<Row> m_rows;                      // one for each line
    std::shared_ptr<PendingRead> m_pending; // a read in the background
    std::function<void()> m_backgroundPause;
};

} // namespace quilo
