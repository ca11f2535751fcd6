#pragma once

#include "platform/Errors.h"
#include "records/RecordStore.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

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
        CannotConnect,  // the server could not be reached or refused the login
        Failed,         // a statement failed or the connection was lost during it
        NewerSchema,    // the register was set up by a newer program
        NotEmpty,       // an import into a register that holds records
        BadAddress,     // the address cannot be read
    };
    DatabaseError(Kind kind, QString where, QString serverText = {});
    Kind kind() const { return m_kind; }
    QString message() const override;

private:
    Kind m_kind;
    QString m_where;
    QString m_serverText;
};

// The licence records of a team in a PostgreSQL database (through Qt SQL's QPSQL driver): one
// row per record with the sixteen fields as text columns, the text after the sixteenth field,
// the line as it was written, an id, a row version and who changed it when. Every statement
// binds its values. A save or delete names the row version it read, so that nobody's change is
// overwritten unseen (RecordConflict). A statement that fails ends the command with a
// DatabaseError and leaves the records as they were; the connection is then closed, and the
// next command connects anew. Nothing is ever tried twice.
class SharedRegister : public RecordStore {
public:
    // The current layout of the register's tables; an older one is brought up to it on connecting.
    static constexpr int SchemaVersion = 1;

    explicit SharedRegister(DatabaseAddress address);
    ~SharedRegister() override;
    SharedRegister(const SharedRegister&) = delete;
    SharedRegister& operator=(const SharedRegister&) = delete;

    // Asked for the password once when the server wants one and the address and the password
    // file (PGPASSFILE, ~/.pgpass) have none; an empty answer gives up. The answer is kept for
    // the life of the register, in memory only.
    void setPasswordPrompt(std::function<QString(const QString& address)> prompt) { m_prompt = std::move(prompt); }

    // Connects (when not connected) and sets up or brings up to date the register's tables.
    // Throws DatabaseError.
    void connect();
    // The address, without a password.
    QString where() const { return m_address.withoutPassword(); }

    void reload() override;
    const QStringList& lines() const override { return m_lines; }
    qint64 keyAt(int index) const override;
    int indexOfKey(qint64 key) const override;
    void add(const QStringList& lines) override;
    void replace(int index, const QString& line, bool overrule = false) override;
    void remove(int index, bool overrule = false) override;
    bool isShared() const override { return true; }

    // Copies licence lines into the register when it holds no records, in one transaction:
    // all of them or none. Throws DatabaseError (NotEmpty when it holds records).
    void importLines(const QStringList& lines);

private:
    struct Row {
        qint64 id;
        int version;
    };
    QSqlDatabase database() const;
    void setUpTables();
    // Connects anew when the open connection no longer answers.
    void checkConnection();
    // Inserts the lines in order (ids in that order) inside the open transaction; returns their rows.
    QList<Row> insertLines(const QStringList& lines);
    // Throws the conflict over the record `id` that a save or delete found changed or gone.
    [[noreturn]] void throwConflict(qint64 id);
    // Marks the connection to be closed after a failure, so that the next command connects
    // anew, and throws the failure.
    [[noreturn]] void fail(const QString& serverText);

    DatabaseAddress m_address;
    QString m_connectionName;
    std::function<QString(const QString&)> m_prompt;
    bool m_tablesReady = false;
    bool m_broken = false; // a command failed: the next one connects anew
    bool m_loaded = false; // the records have been read
    QStringList m_lines;
    QList<Row> m_rows; // one for each line
};

} // namespace quilo
