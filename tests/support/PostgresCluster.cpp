/*
 * Runs a throwaway PostgreSQL server for tests inside one temporary folder. start() creates the
 * cluster with initdb once and then starts it with pg_ctl, listening only on a Unix socket in that
 * folder. psql() runs statements through that socket, and address() gives a matching connection
 * URL. When the tests run as root, the server programs run as the postgres user through runuser.
 * Any failure stores a message in m_error and returns false or empty, and the destructor stops a
 * running server.
 */
#include "support/PostgresCluster.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo::test {

namespace {
// The system user the server runs as when the tests run as root.
constexpr const char* ServerUser = "postgres";

// The newest server programs Debian installed (/usr/lib/postgresql/<version>/bin).
QString serverBinFolder() {
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    const QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int best = -1;
    QString folder;
    for (const QString& version : versions) {
        const QString bin = root.filePath(version + QStringLiteral("/bin"));
        // The version is compared as a number, so "16" beats "9" even though the name-ordered
        // listing puts "9" last.
        if (version.toInt() > best && QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) {
            best = version.toInt();
            folder = bin;
        }
    }
    // Empty when no version has an executable initdb; start() reports that case.
    return folder;
}
} // namespace

PostgresCluster::PostgresCluster() : m_dir(QDir::tempPath() + QStringLiteral("/quilo-pg-XXXXXX")) {
    m_binFolder = serverBinFolder();
}

// Does nothing when the server was never started or has already stopped.
PostgresCluster::~PostgresCluster() {
    stop();
}

QString PostgresCluster::tool(const QString& name) const {
    return m_binFolder + QLatin1Char('/') + name;
}

bool PostgresCluster::runAsServerUser(const QString& program, const QStringList& arguments, int timeoutMs) {
    QProcess process;
    // Merging the channels lets the failure message below include both the program's output and
    // its errors.
    process.setProcessChannelMode(QProcess::MergedChannels);
    // PostgreSQL's programs refuse to run as root, so under root they are run as the postgres
    // user.
    if (::geteuid() == 0)
        process.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QString::fromLatin1(ServerUser),
                                                             QStringLiteral("--"), program} +
                                                     arguments);
    else
        process.start(program, arguments);
    // A timeout, a crash and a non-zero exit code all count as failure.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_error = QStringLiteral("%1 failed: %2")
                      .arg(QFileInfo(program).fileName(),
                           QString::fromLocal8Bit(process.readAll()).trimmed() + process.errorString());
        return false;
    }
    return true;
}

bool PostgresCluster::start() {
    // Calling start() again while running is a no-op that succeeds.
    if (m_running)
        return true;
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    if (m_binFolder.isEmpty()) {
        m_error = QStringLiteral("PostgreSQL's initdb is not installed (Debian package postgresql; make setup)");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    // initdb runs only once per folder, so a start() after stop() reuses the existing data.
    if (!m_created) {
        if (::geteuid() == 0) {
            const passwd* user = ::getpwnam(ServerUser);
            if (!user) {
                m_error = QStringLiteral("the tests run as root and there is no user \"postgres\" to run the server");
                return false;
            }
            // The postgres user must own the folder to create the data folder, the log and the
            // socket in it.
            if (::chown(QFile::encodeName(m_dir.path()).constData(), user->pw_uid, user->pw_gid) != 0) {
                m_error = QStringLiteral("cannot hand the temporary folder to the user postgres");
                return false;
            }
        }
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        // Creates superuser "quilo" with trust authentication, so connections need no password.
        if (!runAsServerUser(tool(QStringLiteral("initdb")),
                             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("quilo"),
                              QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                              QStringLiteral("--locale=C.UTF-8"), QStringLiteral("--no-sync")}))
            return false;
        m_created = true;
    }
    // The socket only, in the cluster's own folder; fsync off: the data are thrown away.
    const QString options =
        QStringLiteral("-k %1 -c listen_addresses= -c fsync=off -c full_page_writes=off").arg(m_dir.path());
    // -w -t 60 makes pg_ctl wait up to 60 seconds for the server to accept connections.
    if (!runAsServerUser(tool(QStringLiteral("pg_ctl")),
                         {QStringLiteral("-D"), data, QStringLiteral("-o"), options, QStringLiteral("-l"),
                          m_dir.filePath(QStringLiteral("server.log")), QStringLiteral("-w"), QStringLiteral("-t"),
                          QStringLiteral("60"), QStringLiteral("start")}))
        return false;
    m_running = true;
    return true;
}

bool PostgresCluster::stop() {
    if (!m_running)
        return true;
    const bool stopped =
        runAsServerUser(tool(QStringLiteral("pg_ctl")),
                        {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                         QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    // When stop fails, the server stays marked running so a later stop(), for example from the
    // destructor, tries again.
    m_running = !stopped;
    return stopped;
}

QString PostgresCluster::psql(const QString& database, const QString& sql, bool* ok) {
    QProcess process;
    // The socket folder is given as the host. -A -t prints bare values with no headers, -X skips
    // any psqlrc, and ON_ERROR_STOP turns an SQL error into a non-zero exit.
    process.start(tool(QStringLiteral("psql")),
                  {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                   QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_dir.path(),
                   QStringLiteral("-U"), QStringLiteral("quilo"), QStringLiteral("-d"), database, QStringLiteral("-c"),
                   sql});
    const bool done =
        process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (ok)
        *ok = done;
    if (!done) {
        m_error = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The same connection options without ON_ERROR_STOP, for callers that start psql themselves.
QStringList PostgresCluster::psqlArguments(const QString& database) const {
    return {
        QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),    QStringLiteral("-t"), QStringLiteral("-h"),
        m_dir.path(),         QStringLiteral("-U"), QStringLiteral("quilo"), QStringLiteral("-d"), database};
}

bool PostgresCluster::createDatabase(const QString& name) {
    bool ok = false;
    // FORCE ends open sessions on the database first. The database is created only if the drop
    // succeeded.
    psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS \"%1\" WITH (FORCE)").arg(name), &ok);
    if (ok)
        psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE \"%1\"").arg(name), &ok);
    return ok;
}

QString PostgresCluster::address(const QString& database) const {
    return QStringLiteral("postgresql://quilo@/%1?host=%2")
        .arg(database, QString::fromLatin1(QUrl::toPercentEncoding(m_dir.path(), "/")));
}

} // namespace quilo::test
