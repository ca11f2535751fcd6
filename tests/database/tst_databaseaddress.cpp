// The address of a shared register: what is taken, what is refused, and that the form the
// settings keep and the window shows holds no password and reads back as the same address.

#include "database/SharedRegister.h"

#include <QTest>
#include <QUrl>

using namespace quilo;

using Options = QList<QPair<QString, QString>>;

class TestDatabaseAddress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validAddresses_data();
    void validAddresses();
    void refusedAddresses_data();
    void refusedAddresses();
};

void TestDatabaseAddress::validAddresses_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");
    QTest::addColumn<Options>("options");

    QTest::newRow("host and database") << "postgresql://anna@db.example.org/licences"
                                       << "anna"
                                       << ""
                                       << "db.example.org" << -1 << "licences" << Options{};
    QTest::newRow("postgres scheme, password, port") << "postgres://anna:s3cret@db.example.org:6543/licences"
                                                     << "anna"
                                                     << "s3cret"
                                                     << "db.example.org" << 6543 << "licences" << Options{};
    QTest::newRow("encoded user and password") << "postgresql://a%40b:p%3Ass%2Fw%40rd%3B%25@h/db"
                                               << "a@b"
                                               << "p:ss/w@rd;%"
                                               << "h" << -1 << "db" << Options{};
    QTest::newRow("no host: the default socket") << "postgresql:///licences"
                                                 << ""
                                                 << ""
                                                 << "" << -1 << "licences" << Options{};
    QTest::newRow("socket folder") << "postgresql://anna@/licences?host=/var/run/postgresql"
                                   << "anna"
                                   << ""
                                   << "/var/run/postgresql" << -1 << "licences" << Options{};
    QTest::newRow("socket folder with a blank, and port")
        << "postgresql://anna:pw@/licences?host=%2Ftmp%2Fquilo%20pg&port=5433"
        << "anna"
        << "pw"
        << "/tmp/quilo pg" << 5433 << "licences" << Options{};
    QTest::newRow("user in the query") << "postgresql:///licences?user=bert"
                                       << "bert"
                                       << ""
                                       << "" << -1 << "licences" << Options{};
    QTest::newRow("IPv6 host") << "postgresql://anna@[::1]:5432/licences"
                               << "anna"
                               << ""
                               << "::1" << 5432 << "licences" << Options{};
    QTest::newRow("non-ASCII database") << "postgresql://h/Lizenzen%C3%A4"
                                        << ""
                                        << ""
                                        << "h" << -1 << QString::fromUtf8("Lizenzen\u00e4") << Options{};
    QTest::newRow("encryption options")
        << "postgresql://anna:pw@db/licences?sslmode=verify-full&sslrootcert=/etc/ssl/root%20ca.crt"
           "&connect_timeout=5&application_name=Quilo%20Desk"
        << "anna"
        << "pw"
        << "db" << -1 << "licences"
        << Options{{"sslmode", "verify-full"},
                   {"sslrootcert", "/etc/ssl/root ca.crt"},
                   {"connect_timeout", "5"},
                   {"application_name", "Quilo Desk"}};
}

void TestDatabaseAddress::validAddresses() {
    QFETCH(QString, text);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QFETCH(Options, options);

    DatabaseAddress address;
    QString problem;
    QVERIFY2(DatabaseAddress::parse(text, address, &problem), qPrintable(problem));
    QCOMPARE(address.user, user);
    QCOMPARE(address.password, password);
    QCOMPARE(address.host, host);
    QCOMPARE(address.port, port);
    QCOMPARE(address.database, database);
    QCOMPARE(address.options, options);

    // The address as it is shown and kept: no password in any spelling, and read back it is
    // the same address (the next start connects where this one did).
    const QString shown = address.withoutPassword();
    if (!password.isEmpty()) {
        QVERIFY2(!shown.contains(password), qPrintable(shown));
        QVERIFY2(!shown.contains(QString::fromLatin1(QUrl::toPercentEncoding(password))), qPrintable(shown));
        QVERIFY2(QUrl(shown).password().isEmpty(), qPrintable(shown));
    }
    DatabaseAddress again;
    QVERIFY2(DatabaseAddress::parse(shown, again, &problem), qPrintable(shown + QStringLiteral(": ") + problem));
    QCOMPARE(again.password, QString());
    QCOMPARE(again.user, user);
    QCOMPARE(again.host, host);
    QCOMPARE(again.port, port);
    QCOMPARE(again.database, database);
    QCOMPARE(again.options, options);
    // An address without a host keeps its "//".
    if (host.isEmpty() && user.isEmpty() && options.isEmpty())
        QCOMPARE(shown, QStringLiteral("postgresql:///") + QString::fromLatin1(QUrl::toPercentEncoding(database)));
}

void TestDatabaseAddress::refusedAddresses_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("no scheme") << "anna@db/licences";
    QTest::newRow("other scheme") << "mysql://anna@db/licences";
    QTest::newRow("file scheme") << "file:///tmp/licences";
    QTest::newRow("no database") << "postgresql://anna@db";
    QTest::newRow("no database, slash") << "postgresql://anna@db/";
    QTest::newRow("database with a folder") << "postgresql://anna@db/a/b";
    QTest::newRow("unknown option") << "postgresql://anna@db/licences?options=-c%20search_path%3Devil";
    QTest::newRow("password as an option") << "postgresql://anna@db/licences?password=pw";
    QTest::newRow("option with ;") << "postgresql://anna@db/licences?application_name=a;sslmode=disable";
    QTest::newRow("option with encoded ;") << "postgresql://anna@db/licences?sslrootcert=/x%3Bsslmode%3Ddisable";
    QTest::newRow("port 0 in the query") << "postgresql://anna@/licences?host=/tmp&port=0";
    QTest::newRow("port too big in the query") << "postgresql://anna@/licences?host=/tmp&port=65536";
    QTest::newRow("port not a number in the query") << "postgresql://anna@/licences?host=/tmp&port=54x";
    QTest::newRow("empty port in the query") << "postgresql://anna@/licences?host=/tmp&port=";
    QTest::newRow("port too big") << "postgresql://anna@db:70000/licences";
    QTest::newRow("port 0") << "postgresql://anna@db:0/licences";
    QTest::newRow("port not a number") << "postgresql://anna@db:54x/licences";
    QTest::newRow("password, no database") << "postgresql://anna:s3cr%40t@db";
    QTest::newRow("password with @ and /, bad port") << "postgresql://anna:s3cr@t/x@db:54x/licences";
    QTest::newRow("password, unknown option") << "postgresql://anna:s3cr%40t@db/licences?evil=1";
    // Passwords with characters that end the address's parts when they are not encoded.
    QTest::newRow("password with #") << "postgresql://ben:s3cr#et@db/licences";
    QTest::newRow("password with ?") << "postgresql://ben:s3cr?et@db/licences";
    QTest::newRow("password with %") << "postgresql://ben:s3cr%et@db/licences";
    QTest::newRow("password with a blank") << "postgresql://ben:s3cr et@db/licences";
    QTest::newRow("password with a quote") << "postgresql://ben:s3cr\"et@db/licences";
    QTest::newRow("password with # and @, socket") << "postgresql://ben:s3cr#@t@/licences?host=/tmp";
    QTest::newRow("password with / and digits, read as a port") << "postgresql://anna:2024/s3cr@db.example.com";
    QTest::newRow("password with / and digits, a database too")
        << "postgresql://anna:2024/s3cr@db.example.com/licences";
    QTest::newRow("password as a refused option") << "postgresql://ben@db/licences?password=s3cret&x=1";
}

void TestDatabaseAddress::refusedAddresses() {
    QFETCH(QString, text);
    DatabaseAddress address;
    address.database = QStringLiteral("untouched");
    QString problem;
    QVERIFY2(!DatabaseAddress::parse(text, address, &problem), qPrintable(address.withoutPassword()));
    QVERIFY(!problem.isEmpty());
    QCOMPARE(address.database, QStringLiteral("untouched")); // a refused address changes nothing
    // The message that names the refused address never shows a password in it.
    const DatabaseError error(DatabaseError::BadAddress, text, problem);
    QVERIFY2(!error.message().contains(QLatin1String("s3cr")), qPrintable(error.message()));
    QVERIFY(!QString::fromUtf8(error.what()).contains(QLatin1String("s3cr")));
}

QTEST_GUILESS_MAIN(TestDatabaseAddress)
#include "tst_databaseaddress.moc"
