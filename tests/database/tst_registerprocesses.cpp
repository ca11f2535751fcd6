// The shared register worked on by several programs at once, each a process of its own with
// its own connection: copies of this test program that do what the licence window does
// through the same store (read the records, later save one), and the quilo program's
// --import and --export. The copies are started with "--helper"; the quilo program cannot
// save a single record without its window, so the copies stand in for a second window.

#include "RegisterFixture.h"

#include "core/records/LicenceLine.h"
#include "support/RecordBuilder.h"
#include "support/TestFiles.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cstdio>
#include <cstring>
#include <memory>

using namespace quilo;
using namespace quilo::test;

namespace {

const QString Program = QStringLiteral(QUILO_PROGRAM);

// The exit codes of a helper.
constexpr int HelperSaved = 0;
constexpr int HelperFailed = 1;
constexpr int HelperConflict = 3;

QString Line(const QString& vendor, const QString& software = QStringLiteral("Office")) {
    return RecordBuilder()
        .vendor(vendor)
        .email(QStringLiteral("info@example.org"))
        .end(QStringLiteral("31.12.2030"))
        .software(software)
        .line();
}

// A second program on the register: `quilo-helper save ADDRESS LINE` reads the records, says
// "ready", and once told "go" on its standard input saves LINE over the first record;
// `setup` says "ready" at once, and once told "go" connects (setting the register up when
// it is new) and adds LINE.
int runHelper(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 5)
        return HelperFailed;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    DatabaseAddress address;
    if (!DatabaseAddress::parse(QString::fromLocal8Bit(argv[3]), address))
        return HelperFailed;
    const QString line = QString::fromUtf8(argv[4]);
    SharedRegister store(address);
    try {
        if (mode == QLatin1String("save"))
            store.reload();
        std::puts("ready");
        std::fflush(stdout);
        char go[16] = {};
        if (!std::fgets(go, sizeof go, stdin))
            return HelperFailed;
        if (mode == QLatin1String("save")) {
            store.replace(0, line);
        } else {
            store.reload();
            store.add({line});
        }
        return HelperSaved;
    } catch (const RecordConflict& conflict) {
        std::printf("conflict %s\n", qUtf8Printable(conflict.changedBy()));
        return HelperConflict;
    } catch (const Error& error) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error.message()));
        return HelperFailed;
    }
}

} // namespace

class TestRegisterProcesses : public QObject {
    Q_OBJECT

    RegisterFixture m_db;
    QList<QProcess*> m_helpers;
    std::unique_ptr<QTemporaryDir> m_folder;

    // Starts a helper as `user` and waits until it says it is ready.
    QProcess* startHelper(const QString& mode, const QString& user, const QString& line) {
        auto* helper = new QProcess;
        m_helpers.append(helper);
        helper->start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--helper"), mode, m_db.address(user), line});
        while (!helper->canReadLine()) {
            if (!helper->waitForReadyRead(30000))
                return nullptr;
        }
        return helper->readLine() == "ready\n" ? helper : nullptr;
    }

    // Tells the helpers to go, all at once, and waits until they are done.
    bool release(const QList<QProcess*>& helpers) {
        for (QProcess* helper : helpers)
            helper->write("go\n");
        for (QProcess* helper : helpers)
            helper->waitForBytesWritten(10000);
        bool done = true;
        for (QProcess* helper : helpers)
            done = helper->waitForFinished(60000) && helper->exitStatus() == QProcess::NormalExit && done;
        return done;
    }

    // Runs the quilo program; its exit code, and what it wrote to standard error in `errors`
    // (with `output`: both channels as one text).
    int runQuilo(const QStringList& arguments, QString* errors = nullptr, QString* output = nullptr) {
        QProcess quilo;
        if (output)
            quilo.setProcessChannelMode(QProcess::MergedChannels);
        quilo.start(Program, arguments);
        if (!quilo.waitForFinished(120000) || quilo.exitStatus() != QProcess::NormalExit)
            return -1;
        if (errors)
            *errors = QString::fromUtf8(quilo.readAllStandardError());
        if (output)
            *output = QString::fromUtf8(quilo.readAll());
        return quilo.exitCode();
    }

    QString file(const QString& name) const { return m_folder->filePath(name); }

private Q_SLOTS:
    void initTestCase() {
        QString why;
        if (!m_db.startServer(&why))
            QSKIP(qPrintable(why));
    }

    void init() {
        QVERIFY2(m_db.freshDatabase(), qPrintable(m_db.server.error()));
        m_folder = std::make_unique<QTemporaryDir>();
    }

    void cleanup() {
        for (QProcess* helper : std::as_const(m_helpers)) {
            if (helper->state() != QProcess::NotRunning) {
                helper->kill();
                helper->waitForFinished();
            }
            delete helper;
        }
        m_helpers.clear();
        m_folder.reset();
    }

    // Another program saves the record after this one read it: this one's save is refused and
    // names who saved; and the other way round.
    void saveAfterAnotherProgramsSaveIsRefused() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme"))});
        QVERIFY(m_db.letOtherIn());

        QProcess* other =
            startHelper(QStringLiteral("save"), Other, Line(QStringLiteral("Acme"), QStringLiteral("Theirs")));
        QVERIFY(other);
        QVERIFY(release({other}));
        QCOMPARE(other->exitCode(), HelperSaved);
        try {
            mine->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine")));
            QFAIL("the save went over the other program's");
        } catch (const RecordConflict& conflict) {
            QCOMPARE(conflict.changedBy(), Other);
        }
        QCOMPARE(m_db.storedLines(), QStringList{Line(QStringLiteral("Acme"), QStringLiteral("Theirs"))});

        // The other program has read the record when this one saves over it: its save is refused.
        mine->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine")), true);
        other =
            startHelper(QStringLiteral("save"), Other, Line(QStringLiteral("Acme"), QStringLiteral("Theirs again")));
        QVERIFY(other);
        mine->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine, later")));
        QVERIFY(release({other}));
        QCOMPARE(other->exitCode(), HelperConflict);
        QCOMPARE(other->readAllStandardOutput().trimmed(), QByteArray("conflict ") + Owner.toUtf8());
        QCOMPARE(m_db.storedLines(), QStringList{Line(QStringLiteral("Acme"), QStringLiteral("Mine, later"))});
    }

    // Programs that read the same record and save it at the same moment: one save goes through,
    // every other one is refused, and the register holds the one that went through.
    void savesAtTheSameMomentOneWins() {
        m_db.open()->add({Line(QStringLiteral("Acme"))});
        QList<QProcess*> racers;
        for (int i = 0; i < 4; ++i) {
            QProcess* racer = startHelper(QStringLiteral("save"), Owner, Line(QStringLiteral("Racer%1").arg(i)));
            QVERIFY(racer);
            racers.append(racer);
        }
        QVERIFY(release(racers));
        QStringList winners;
        for (int i = 0; i < racers.size(); ++i) {
            const int code = racers.at(i)->exitCode();
            QVERIFY2(code == HelperSaved || code == HelperConflict, racers.at(i)->readAllStandardError().constData());
            if (code == HelperSaved)
                winners.append(Line(QStringLiteral("Racer%1").arg(i)));
        }
        QCOMPARE(winners.size(), 1);
        QCOMPARE(m_db.storedLines(), winners);
        QCOMPARE(m_db.sql(QStringLiteral("SELECT row_version FROM quilo_licences")), QStringLiteral("2"));
    }

    // Programs that start on a new, empty database at the same moment all set it up and save.
    // (A few rounds, each on a new database: a clash of two set-ups shows in most of them.)
    void newRegisterSetUpByManyAtOnce() {
        constexpr int Programs = 5;
        for (int round = 0; round < 3; ++round) {
            if (round > 0)
                QVERIFY2(m_db.freshDatabase(), qPrintable(m_db.server.error()));
            QList<QProcess*> programs;
            for (int i = 0; i < Programs; ++i) {
                QProcess* program = startHelper(QStringLiteral("setup"), Owner, Line(QStringLiteral("Setup%1").arg(i)));
                QVERIFY(program);
                programs.append(program);
            }
            QVERIFY(release(programs));
            for (QProcess* program : std::as_const(programs))
                QVERIFY2(program->exitCode() == HelperSaved, program->readAllStandardError().constData());
            QCOMPARE(m_db.storedLines().size(), Programs);
            QCOMPARE(m_db.sql(QStringLiteral("SELECT string_agg(version::text, ',') FROM quilo_schema")),
                     QString::number(SharedRegister::SchemaVersion));
        }
    }

    // A licence file copied into the register and back out is the same file, byte for byte.
    void importThenExportGivesTheSameBytes() {
        const QByteArray licences =
            // an ordinary record, with non-ASCII text
            "Acme GmbH;Hauptstra\xc3\x9f"
            "e 1;info@acme.example;01.01.2024;31.12.2030;Office;DE;https://acme.example;"
            "12345;M\xc3\xbcnchen;+49 89 1;;99,90;5;J\xc3\xb6rg M\xc3\xbcller;ABCD-1234\r\n"
            // quoted fields with the separator and with doubled quotes
            "\"Semi;colon Ltd\";Road 2;sales@semi.example;;31.12.2029;\"He said \"\"hi\"\"\";UK;;;;;;;;;"
            "\"\"\"quoted\"\" key\"\r\n"
            // fields behind the sixteenth, one of them quoted, and a trailing separator
            "Extra AG;;x@extra.example;;30.06.2027;Tool;;;;;;;;;;K-1;other tool;\"a;b\";;\r\n"
            // short lines, an empty one among them
            "Short;line\r\n"
            "\r\n"
            "Only\r\n"
            // blanks that are kept, other scripts, an unbalanced quote
            "  Padded  ;\t;\xe6\x97\xa5\xe6\x9c\xac@example.jp;;01.02.2028;\xf0\x9f\x98\x80 Emoji;;;;;;;;;;\r\n"
            "\"unbalanced;quote;x@y.example;;31.12.2030\r\n"
            "'); DROP TABLE quilo_licences; --;\\;back\\slash@x.example;;31.12.2030\r\n";
        WriteBytes(file(QStringLiteral("in.csv")), licences);
        QString errors;
        QCOMPARE(runQuilo({QStringLiteral("--import"), file(QStringLiteral("in.csv")), QStringLiteral("--database"),
                           m_db.address()},
                          &errors),
                 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
        QCOMPARE(m_db.sql(QStringLiteral("SELECT count(*) FROM quilo_licences")), QStringLiteral("9"));
        // The columns hold the values, not the line's quoting.
        QCOMPARE(m_db.sql(QStringLiteral("SELECT vendor || '|' || software || '|' || product_key FROM quilo_licences"
                                         " ORDER BY id OFFSET 1 LIMIT 1")),
                 QStringLiteral("Semi;colon Ltd|He said \"hi\"|\"quoted\" key"));

        QCOMPARE(runQuilo({QStringLiteral("--export"), file(QStringLiteral("out.csv")), QStringLiteral("--database"),
                           m_db.address()},
                          &errors),
                 0);
        QCOMPARE(ReadBytes(file(QStringLiteral("out.csv"))), licences);
    }

    // A line break another tool wrote into a field is exported as a blank: the licence file
    // keeps one record a line.
    void exportOfLineBreaksKeepsOneRecordALine() {
        m_db.open()->importLines({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        m_db.sql(QStringLiteral("UPDATE quilo_licences SET licensee = E'two\\r\\nlines' WHERE vendor = 'Acme'"));
        QCOMPARE(runQuilo({QStringLiteral("--export"), file(QStringLiteral("out.csv")), QStringLiteral("--database"),
                           m_db.address()}),
                 0);
        QStringList expected{Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))};
        QStringList fields = splitFields(expected.first());
        fields[FieldLicensee] = QStringLiteral("two lines");
        expected.first() = joinFields(fields);
        QCOMPARE(ReadBytes(file(QStringLiteral("out.csv"))),
                 (expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    }

    // An import goes only into an empty register: into one with records it is refused and
    // changes nothing.
    void importIntoAFilledRegisterIsRefused() {
        WriteBytes(file(QStringLiteral("first.csv")), Line(QStringLiteral("Acme")).toUtf8() + "\r\n");
        WriteBytes(file(QStringLiteral("second.csv")), Line(QStringLiteral("Beta")).toUtf8() + "\r\n");
        QCOMPARE(runQuilo({QStringLiteral("--import"), file(QStringLiteral("first.csv")), QStringLiteral("--database"),
                           m_db.address()}),
                 0);
        const QString before = m_db.snapshot();
        QString errors;
        QCOMPARE(runQuilo({QStringLiteral("--import"), file(QStringLiteral("second.csv")), QStringLiteral("--database"),
                           m_db.address()},
                          &errors),
                 1);
        QVERIFY(errors.contains(QLatin1String("already holds records")));
        QCOMPARE(m_db.snapshot(), before);
    }
    // No password reaches standard output or standard error, whatever characters it holds and
    // whether or not it was percent-encoded (an address that cannot be read included).
    void noPasswordInAnyMessage_data() {
        QTest::addColumn<QString>("password");
        QTest::newRow("#") << QStringLiteral("se#cret");
        QTest::newRow("?") << QStringLiteral("pa?ss");
        QTest::newRow("@") << QStringLiteral("p@ssw0rd");
        QTest::newRow("/") << QStringLiteral("pa/ss");
        QTest::newRow("%") << QStringLiteral("pa%ss");
        QTest::newRow("blank") << QStringLiteral("pa ss");
        QTest::newRow("quotes") << QStringLiteral("pa'ss\"wd");
        QTest::newRow(":") << QStringLiteral("pa:ss");
        QTest::newRow("non-ASCII") << QString::fromUtf8("p\u00e4ssw\u00f6rt\u20ac");
    }

    void noPasswordInAnyMessage() {
        QFETCH(QString, password);
        WriteBytes(file(QStringLiteral("in.csv")), Line(QStringLiteral("Acme")).toUtf8() + "\r\n");
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(password));
        const QString socket = QString::fromLatin1(QUrl::toPercentEncoding(m_db.server.socketFolder(), "/"));
        for (const QString& given : {password, encoded}) {
            // A role that does not exist (the connection is refused) and one that does (the
            // test server takes any password: the command goes on and reports what it did).
            for (const QString& user : {QStringLiteral("ben"), Owner}) {
                const QString address =
                    QStringLiteral("postgresql://%1:%2@/%3?host=%4").arg(user, given, m_db.database, socket);
                const QList<QStringList> commands{
                    {QStringLiteral("--list"), QStringLiteral("all"), QStringLiteral("--database"), address},
                    {QStringLiteral("--import"), file(QStringLiteral("in.csv")), QStringLiteral("--database"), address},
                    {QStringLiteral("--export"), file(QStringLiteral("out.csv")), QStringLiteral("--database"),
                     address}};
                for (const QStringList& command : commands) {
                    QString output;
                    runQuilo(command, nullptr, &output);
                    QVERIFY2(!output.isEmpty(), qPrintable(command.join(QLatin1Char(' '))));
                    for (const QString& secret : {password, encoded})
                        QVERIFY2(!output.contains(secret),
                                 qPrintable(QStringLiteral("%1\n-> %2").arg(command.join(QLatin1Char(' ')), output)));
                }
            }
        }
    }

    // The command line's words: a NUL character in a field is refused before anything is
    // written, naming the record and the field; a missing grant is named; server notices are
    // not printed; nothing mentions the window's keys.
    void commandLineMessages() {
        m_db.open(); // the tables
        // A NUL character.
        WriteBytes(file(QStringLiteral("nul.csv")), Line(QStringLiteral("Acme")).toUtf8() +
                                                        "\r\nBeta;;b@x;;31.12.2030;Off" + QByteArray(1, '\0') +
                                                        "ice;;;;;;;;;;\r\n");
        QString errors;
        QCOMPARE(runQuilo({QStringLiteral("--import"), file(QStringLiteral("nul.csv")), QStringLiteral("--database"),
                           m_db.address()},
                          &errors),
                 1);
        QVERIFY2(errors.contains(QLatin1String("record 2, field \"Software\"")), qPrintable(errors));
        QCOMPARE(m_db.sql(QStringLiteral("SELECT count(*) FROM quilo_licences")), QStringLiteral("0"));

        // Notices of the server (here a trigger of another tool that warns on each row).
        m_db.sql(
            QStringLiteral("CREATE FUNCTION warn() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
                           " RAISE WARNING 'row of %', NEW.vendor; RETURN NEW; END $$;"
                           "CREATE TRIGGER warn BEFORE INSERT ON quilo_licences FOR EACH ROW EXECUTE FUNCTION warn()"));
        WriteBytes(file(QStringLiteral("in.csv")), (Line(QStringLiteral("Acme")) + QStringLiteral("\r\n") +
                                                    Line(QStringLiteral("Beta")) + QStringLiteral("\r\n"))
                                                       .toUtf8());
        QCOMPARE(runQuilo({QStringLiteral("--import"), file(QStringLiteral("in.csv")), QStringLiteral("--database"),
                           m_db.address()},
                          &errors),
                 0);
        QVERIFY2(errors.isEmpty(), qPrintable(errors));

        // A member who may not read the records.
        QVERIFY(m_db.letOtherIn());
        m_db.sql(QStringLiteral("REVOKE SELECT ON quilo_licences FROM %1").arg(Other));
        for (const QStringList& command : {QStringList{QStringLiteral("--export"), file(QStringLiteral("out.csv"))},
                                           QStringList{QStringLiteral("--list"), QStringLiteral("all")}}) {
            QVERIFY(runQuilo(command + QStringList{QStringLiteral("--database"), m_db.address(Other)}, &errors) != 0);
            QVERIFY2(errors.contains(QLatin1String("GRANT SELECT ON quilo_licences TO anna")), qPrintable(errors));
            QVERIFY2(!errors.contains(QLatin1String("F5")), qPrintable(errors));
        }
    }
};

int main(int argc, char* argv[]) {
    if (argc > 1 && std::strcmp(argv[1], "--helper") == 0)
        return runHelper(argc, argv);
    QCoreApplication app(argc, argv);
    TestRegisterProcesses test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_registerprocesses.moc"
