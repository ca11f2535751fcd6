#pragma once

#include <QString>
#include <QTemporaryDir>

namespace quilo::test {

// A throwaway PostgreSQL server for the tests of the shared register: `initdb` and `pg_ctl`
// of Debian's postgresql package, in a temporary folder, listening on a Unix socket in that
// folder only (no TCP port), with trust login for the superuser "quilo". Stopped and removed
// when the object goes. The server refuses to run as root: started by root, it runs as the
// system user "postgres" (the package makes it), which then owns the folder.
class PostgresCluster {
public:
    PostgresCluster();
    ~PostgresCluster();
    PostgresCluster(const PostgresCluster&) = delete;
    PostgresCluster& operator=(const PostgresCluster&) = delete;

    // Makes the cluster and starts it. False, with the reason in error(), when it cannot.
    bool start();
    // Stops the server (fast shutdown: sessions are cut off); start() brings it back.
    bool stop();
    bool restart() { return stop() && start(); }
    bool isRunning() const { return m_running; }
    const QString& error() const { return m_error; }

    // Makes an empty database (dropping one of that name first). False on failure (see error()).
    bool createDatabase(const QString& name);
    // Runs SQL in a database through psql; its output, or an empty text with error() set.
    QString psql(const QString& database, const QString& sql, bool* ok = nullptr);

    // psql and its arguments for a session of the superuser in `database` (commands on stdin).
    QString psqlProgram() const { return tool(QStringLiteral("psql")); }
    QStringList psqlArguments(const QString& database) const;

    // The folder of the server's socket.
    QString socketFolder() const { return m_dir.path(); }
    // The address of a database for --database and DatabaseAddress::parse.
    QString address(const QString& database) const;

private:
    bool runAsServerUser(const QString& program, const QStringList& arguments, int timeoutMs = 60000);
    QString tool(const QString& name) const;

    QTemporaryDir m_dir;
    QString m_binFolder;
    QString m_error;
    bool m_created = false;
    bool m_running = false;
};

} // namespace quilo::test
