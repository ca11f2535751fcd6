#pragma once

// What the tests of the shared register share: a server of their own, a fresh database for
// each test, a second person ("anna") with the rights a team member has on the register's
// tables, and a look at what the server holds that goes around the program.

#include "database/SharedRegister.h"
#include "support/PostgresCluster.h"
#include "support/RecordBuilder.h"

#include <QProcess>
#include <QTest>

#include <memory>

namespace quilo::test {

// The login that sets the registers up (the server's superuser), and a second one.
inline const QString Owner = QStringLiteral("quilo");
inline const QString Other = QStringLiteral("anna");

// A record as the register window tests keep it: `vendor`, an e-mail, dates up to 2030,
// `software`.
inline QString registerLine(const QString& vendor, const QString& software = QStringLiteral("Office")) {
    return RecordBuilder()
        .vendor(vendor)
        .email(QStringLiteral("info@example.org"))
        .start(QStringLiteral("01.01.2025"))
        .end(QStringLiteral("31.12.2030"))
        .software(software)
        .line();
}

class RegisterFixture {
public:
    // Starts the server and makes the second login. False, with the reason, when it cannot.
    bool startServer(QString* why) {
        if (!server.start()) {
            *why = QStringLiteral("no PostgreSQL server could be started: ") + server.error();
            return false;
        }
        bool ok = false;
        server.psql(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN").arg(Other), &ok);
        if (!ok)
            *why = QStringLiteral("the login %1 could not be made: %2").arg(Other, server.error());
        return ok;
    }

    // A new, empty database for the next test; its name is in `database`.
    bool freshDatabase() {
        database = QStringLiteral("register%1").arg(++m_count);
        return server.createDatabase(database);
    }

    // The address of the test's database for `user`.
    QString address(const QString& user = Owner) const {
        QString text = server.address(database);
        return text.replace(QStringLiteral("postgresql://%1@").arg(Owner),
                            QStringLiteral("postgresql://%1@").arg(user));
    }

    // A store of `user` on the test's database, with the records read (the tables are set up
    // by the first one).
    std::unique_ptr<SharedRegister> open(const QString& user = Owner) const {
        DatabaseAddress parsed;
        if (!DatabaseAddress::parse(address(user), parsed))
            qFatal("the test's address does not parse: %s", qPrintable(address(user)));
        auto store = std::make_unique<SharedRegister>(parsed);
        store->reload();
        return store;
    }

    // Gives the second login what a team member gets on a register set up by someone else:
    // reading and changing records, no creating of tables.
    bool letOtherIn() {
        bool ok = false;
        server.psql(database,
                    QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1;"
                                   "GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1")
                        .arg(Other),
                    &ok);
        return ok;
    }

    // Runs SQL in the test's database; a failure fails the test.
    QString sql(const QString& statement) {
        bool ok = false;
        const QString output = server.psql(database, statement, &ok);
        if (!ok)
            QTest::qFail(qPrintable(QStringLiteral("psql: %1: %2").arg(statement, server.error())), __FILE__, __LINE__);
        return output.trimmed();
    }

    // Everything the register's tables hold, every column of every row: two equal snapshots
    // mean nothing was written in between.
    QString snapshot() {
        return sql(QStringLiteral(
            "SELECT 'records: ' || coalesce((SELECT string_agg(t::text, E'\\n' ORDER BY id) FROM quilo_licences t), '')"
            " || E'\\ndeleted: ' || coalesce((SELECT string_agg(d::text, E'\\n' ORDER BY id) FROM quilo_deleted d), "
            "'')"));
    }

    // The lines as a store that reads them now gets them.
    QStringList storedLines() const { return open()->lines().toStringList(); }

    // Ends every session on the test's database but psql's own, as a server restart or a
    // network failure would.
    bool cutConnections() {
        bool ok = false;
        server.psql(database,
                    QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity"
                                   " WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                    &ok);
        return ok;
    }

    // A psql session of the owner on the test's database that has run `sql` and stays open
    // (holding what it locked) until the process goes; null when it could not start.
    std::unique_ptr<QProcess> holdSession(const QString& sql) {
        auto session = std::make_unique<QProcess>();
        session->start(server.psqlProgram(), server.psqlArguments(database));
        if (!session->waitForStarted(10000))
            return nullptr;
        session->write((sql + QStringLiteral(";\n\\echo held\n")).toUtf8());
        QByteArray output;
        while (!output.contains("held") && session->waitForReadyRead(10000))
            output += session->readAllStandardOutput();
        if (!output.contains("held"))
            return nullptr;
        return session;
    }

    PostgresCluster server;
    QString database;

private:
    int m_count = 0;
};

} // namespace quilo::test
