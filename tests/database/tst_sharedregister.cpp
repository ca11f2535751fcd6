// The shared register's store against a real server: what two people see when they change
// the same record, what is stored of hostile values, what a lost connection leaves behind,
// and a register set up by a newer program.

#include "RegisterFixture.h"

#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/records/Renewal.h"
#include "support/RecordBuilder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>
#include <unistd.h>

using namespace quilo;
using namespace quilo::test;

namespace {

// A licence line of sixteen fields.
QString Line(const QString& vendor, const QString& software = QStringLiteral("Office")) {
    return RecordBuilder()
        .vendor(vendor)
        .email(QStringLiteral("info@%1.example").arg(vendor.toLower()))
        .end(QStringLiteral("31.12.2030"))
        .software(software)
        .line();
}

// The conflict `command` ends with, if it ends with one.
template <typename Command> std::optional<RecordConflict> ConflictOf(Command&& command) {
    try {
        command();
    } catch (const RecordConflict& conflict) {
        return conflict;
    }
    return std::nullopt;
}

// The error `command` ends with, if it ends with a DatabaseError.
template <typename Command> std::optional<DatabaseError> DatabaseErrorOf(Command&& command) {
    try {
        command();
    } catch (const DatabaseError& error) {
        return error;
    }
    return std::nullopt;
}

enum Operation { Replace, Add, Remove, Import, OverruleDeleted };

} // namespace

class TestSharedRegister : public QObject {
    Q_OBJECT

    RegisterFixture m_db;

    // The moment the server noted for the change (or the deletion) of the record `id`.
    qint64 serverMoment(const char* table, const char* column, qint64 id) {
        return m_db
            .sql(QStringLiteral("SELECT floor(extract(epoch FROM %1))::bigint FROM %2 WHERE id = %3")
                     .arg(QLatin1String(column), QLatin1String(table))
                     .arg(id))
            .toLongLong();
    }

private Q_SLOTS:
    void initTestCase() {
        QString why;
        if (!m_db.startServer(&why))
            QSKIP(qPrintable(why));
    }

    void init() { QVERIFY2(m_db.freshDatabase(), qPrintable(m_db.server.error())); }

    void cleanup() {
        if (!m_db.server.isRunning())
            QVERIFY2(m_db.server.start(), qPrintable(m_db.server.error()));
    }

    void saveOverAChangedRecordIsRefused() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        QVERIFY(m_db.letOtherIn());
        auto theirs = m_db.open(Other);
        QCOMPARE(theirs->lines(), mine->lines());

        const QString theirLine = Line(QStringLiteral("Acme"), QStringLiteral("Theirs"));
        theirs->replace(0, theirLine);
        const QString myLine = Line(QStringLiteral("Acme"), QStringLiteral("Mine"));
        const QString read = mine->get(0);
        const auto conflict = ConflictOf([&] { mine->replace(0, myLine); });
        QVERIFY2(conflict, "the second save went over the first");
        QVERIFY(!conflict->wasDeleted());
        QCOMPARE(conflict->changedBy(), Other);
        QCOMPARE(conflict->changedAt().toSecsSinceEpoch(),
                 serverMoment("quilo_licences", "changed_at", mine->keyAt(0)));
        QVERIFY(conflict->message().contains(Other));
        // Nothing lost: the refused store still has what it read, the register has theirs.
        QCOMPARE(mine->get(0), read);
        QCOMPARE(m_db.storedLines(), (QStringList{theirLine, Line(QStringLiteral("Beta"))}));

        // "Save mine anyway": mine replaces theirs, and now they are the ones told.
        mine->replace(0, myLine, true);
        QCOMPARE(mine->get(0), myLine);
        QCOMPARE(m_db.storedLines(), (QStringList{myLine, Line(QStringLiteral("Beta"))}));
        const auto back =
            ConflictOf([&] { theirs->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Again"))); });
        QVERIFY(back);
        QCOMPARE(back->changedBy(), Owner);
        QCOMPARE(m_db.storedLines().first(), myLine);

        // A store's own saves one after another are no conflict.
        const QString next = Line(QStringLiteral("Acme"), QStringLiteral("Mine, later"));
        mine->replace(0, next);
        QCOMPARE(m_db.storedLines().first(), next);
    }

    void deleteOfAChangedRecordIsRefused() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        QVERIFY(m_db.letOtherIn());
        auto theirs = m_db.open(Other);
        const QString theirLine = Line(QStringLiteral("Beta"), QStringLiteral("Theirs"));
        theirs->replace(1, theirLine);

        const QString before = m_db.snapshot();
        const auto conflict = ConflictOf([&] { mine->remove(1); });
        QVERIFY2(conflict, "a record someone changed was deleted unasked");
        QVERIFY(!conflict->wasDeleted());
        QCOMPARE(conflict->changedBy(), Other);
        QCOMPARE(mine->count(), 2);
        QCOMPARE(m_db.snapshot(), before);

        mine->remove(1, true);
        QCOMPARE(mine->lines(), QStringList{Line(QStringLiteral("Acme"))});
        QCOMPARE(m_db.storedLines(), QStringList{Line(QStringLiteral("Acme"))});
    }

    void saveOfADeletedRecordIsRefused() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        QVERIFY(m_db.letOtherIn());
        auto theirs = m_db.open(Other);
        const qint64 key = mine->keyAt(0);
        theirs->remove(0);

        const QString myLine = Line(QStringLiteral("Acme"), QStringLiteral("Mine"));
        const QString before = m_db.snapshot();
        const auto conflict = ConflictOf([&] { mine->replace(0, myLine); });
        QVERIFY2(conflict, "a save of a deleted record was passed over");
        QVERIFY(conflict->wasDeleted());
        QCOMPARE(conflict->changedBy(), Other);
        QCOMPARE(conflict->changedAt().toSecsSinceEpoch(), serverMoment("quilo_deleted", "deleted_at", key));
        QCOMPARE(mine->get(0), Line(QStringLiteral("Acme")));
        QCOMPARE(m_db.snapshot(), before);

        // "Save mine anyway": it comes back as a record of its own, behind the others, where
        // the store has it at once (not only after the next read).
        mine->replace(0, myLine, true);
        QCOMPARE(mine->lines(), (QStringList{Line(QStringLiteral("Beta")), myLine}));
        QVERIFY(mine->keyAt(1) != key);
        QCOMPARE(m_db.storedLines(), (QStringList{Line(QStringLiteral("Beta")), myLine}));
        // The store knows the new record's version: the next save goes through.
        const QString later = Line(QStringLiteral("Acme"), QStringLiteral("Mine, later"));
        mine->replace(1, later);
        QCOMPARE(m_db.storedLines(), (QStringList{Line(QStringLiteral("Beta")), later}));
    }

    void deleteOfADeletedRecordIsQuiet() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta")), Line(QStringLiteral("Gamma"))});
        QVERIFY(m_db.letOtherIn());
        auto theirs = m_db.open(Other);
        theirs->remove(1);

        mine->remove(1); // what the user wanted has happened
        const QStringList left{Line(QStringLiteral("Acme")), Line(QStringLiteral("Gamma"))};
        QCOMPARE(mine->lines(), left);
        QCOMPARE(m_db.storedLines(), left);
    }

    // Every statement binds its values: what a field holds is stored as it is, in its column
    // and in the line, and runs nothing.
    void hostileValuesComeBackUnchanged_data() {
        QTest::addColumn<QString>("value");
        QTest::newRow("quotes") << QStringLiteral("O'Brien \"Ltd\" '' \"\"");
        QTest::newRow("separators") << QStringLiteral("a;b;;c;");
        QTest::newRow("leading quote") << QStringLiteral("\"quoted\" and ;");
        QTest::newRow("comment") << QStringLiteral("-- not a comment /* nor this */");
        QTest::newRow("backslashes") << QStringLiteral("back\\slash \\' \\\\ \\x41 \\0 E'\\n'");
        QTest::newRow("drop table") << QStringLiteral("'); DROP TABLE quilo_licences; --");
        QTest::newRow("delete all") << QStringLiteral("x' OR '1'='1'); DELETE FROM quilo_licences WHERE ('1'='1");
        QTest::newRow("placeholders") << QStringLiteral("? ?? $1 $2 :name %s %1");
        QTest::newRow("dollar quoting") << QStringLiteral("$$; DROP TABLE quilo_deleted; $$");
        QTest::newRow("non-ASCII") << QString::fromUtf8("Gr\u00fc\u00dfe \u00c6r\u00f8 \u65e5\u672c\u8a9e \U0001F600 "
                                                        "\u200b\u00a0z");
        QTest::newRow("control characters") << QStringLiteral("tab\there \x01\x1f");
        QTest::newRow("long") << QStringLiteral("x';--\\\u00e4").repeated(40000);
    }

    void hostileValuesComeBackUnchanged() {
        QFETCH(QString, value);
        QStringList fields(FieldCount, QStringLiteral("plain"));
        fields[FieldEndDate] = QStringLiteral("31.12.2030");
        for (const int field : {int(FieldVendor), int(FieldSoftware), int(FieldLicensee), int(FieldProductKey)})
            fields[field] = value;
        // A field of another tool behind the sixteenth, too.
        const QString line = joinFields(fields) + QLatin1Char(';') + storedField(value);
        const QString stored = splitFields(line).at(FieldVendor); // the value as a field holds it

        auto mine = m_db.open();
        mine->add({line, Line(QStringLiteral("Beta"))});
        mine->replace(1, line);
        QCOMPARE(m_db.storedLines(), (QStringList{line, line}));
        const QStringList read = splitFields(m_db.storedLines().first());
        for (const int field : {int(FieldVendor), int(FieldSoftware), int(FieldLicensee), int(FieldProductKey)})
            QCOMPARE(read.at(field), stored);
        QCOMPARE(read.at(FieldCount), stored);

        // The columns hold the value itself (not as the line quotes it), in both rows.
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(stored.toUtf8(), QCryptographicHash::Md5).toHex());
        QCOMPARE(m_db.sql(QStringLiteral("SELECT string_agg(md5(vendor) || md5(software) || md5(licensee) ||"
                                         " md5(product_key), ',' ORDER BY id) FROM quilo_licences")),
                 QStringList(2, digest.repeated(4)).join(QLatin1Char(',')));
        QCOMPARE(m_db.sql(QStringLiteral("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables"
                                         " WHERE schemaname = 'public'")),
                 QStringLiteral("quilo_deleted,quilo_history,quilo_licences,quilo_schema,quilo_settings"));
    }

    // A connection lost while the register is idle: a session the server ended is found before
    // the command's statements run and replaced, and the command runs once; a server that is
    // away fails the command with the register's error, the store in memory and the register
    // stay as they were, and once the server is back the next command connects anew and works.
    // (A connection lost in the middle of a command: commandCutOffHalfwayChangesNothing.)
    void interruptedCommandChangesNothing_data() {
        QTest::addColumn<bool>("stopServer");
        QTest::addColumn<int>("operation");
        for (const bool stop : {true, false}) {
            const char* how = stop ? "server stopped" : "session ended";
            QTest::addRow("%s: save", how) << stop << int(Replace);
            QTest::addRow("%s: add", how) << stop << int(Add);
            QTest::addRow("%s: delete", how) << stop << int(Remove);
            QTest::addRow("%s: import", how) << stop << int(Import);
        }
    }

    void interruptedCommandChangesNothing() {
        QFETCH(bool, stopServer);
        QFETCH(int, operation);
        auto mine = m_db.open();
        const QStringList records{Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))};
        if (operation != Import)
            mine->add(records);
        const QStringList read = mine->lines().toStringList();
        const QString changed = Line(QStringLiteral("Beta"), QStringLiteral("Changed"));
        const auto command = [&] {
            switch (operation) {
            case Replace:
                mine->replace(1, changed);
                break;
            case Add:
                mine->add({changed});
                break;
            case Remove:
                mine->remove(1);
                break;
            case Import:
                mine->importLines(records);
                break;
            }
        };
        const QString before = m_db.snapshot();

        if (stopServer) {
            QVERIFY2(m_db.server.stop(), qPrintable(m_db.server.error()));
            for (int attempt = 0; attempt < 2; ++attempt) {
                auto error = DatabaseErrorOf(command);
                QVERIFY2(error, "a command without a server reported no error");
                QCOMPARE(error->kind(), DatabaseError::CannotConnect);
                QVERIFY(error->message().contains(mine->where()));
                QCOMPARE(mine->lines(), read);
            }
            QVERIFY2(m_db.server.start(), qPrintable(m_db.server.error()));
            QCOMPARE(m_db.snapshot(), before);
        } else {
            QVERIFY(m_db.cutConnections());
        }

        command(); // connects anew
        QStringList expected = operation == Import ? records : read;
        if (operation == Replace)
            expected[1] = changed;
        else if (operation == Add)
            expected.append(changed);
        else if (operation == Remove)
            expected.removeAt(1);
        QCOMPARE(mine->lines(), expected);
        QCOMPARE(m_db.storedLines(), expected);
    }

    // A command of several statements whose session ends halfway (here: by a trigger of the
    // test, at a chosen record) leaves nothing of itself behind.
    void commandCutOffHalfwayChangesNothing_data() {
        QTest::addColumn<int>("operation");
        QTest::newRow("add of many records") << int(Add);
        QTest::newRow("import") << int(Import);
        QTest::newRow("save of a deleted record anyway") << int(OverruleDeleted);
    }

    void commandCutOffHalfwayChangesNothing() {
        QFETCH(int, operation);
        auto mine = m_db.open();
        if (operation != Import)
            mine->add({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        QVERIFY(m_db.letOtherIn());
        if (operation == OverruleDeleted)
            m_db.open(Other)->remove(1);
        // More records than go into one statement, the one that ends the session far behind the first.
        QStringList lines;
        for (int i = 0; i < 1200; ++i)
            lines.append(Line(QStringLiteral("Vendor%1").arg(i)));
        const int cut = operation == OverruleDeleted ? 0 : 1100;
        lines[cut] = Line(QStringLiteral("Cut"));
        if (operation == OverruleDeleted)
            lines = lines.mid(0, 1);
        m_db.sql(QStringLiteral(
            "CREATE FUNCTION cut_session() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN"
            " IF NEW.vendor = 'Cut' THEN PERFORM pg_terminate_backend(pg_backend_pid()); END IF; RETURN NEW; END $$;"
            "CREATE TRIGGER cut_session BEFORE INSERT ON quilo_licences FOR EACH ROW EXECUTE FUNCTION cut_session()"));
        const auto command = [&] {
            if (operation == Add)
                mine->add(lines);
            else if (operation == Import)
                mine->importLines(lines);
            else
                mine->replace(1, lines.first(), true);
        };
        const QStringList read = mine->lines().toStringList();
        const QString before = m_db.snapshot();

        const auto error = DatabaseErrorOf(command);
        QVERIFY2(error, "the cut-off command reported no error");
        QCOMPARE(error->kind(), DatabaseError::Failed);
        QCOMPARE(mine->lines(), read);
        QCOMPARE(m_db.snapshot(), before);

        m_db.sql(QStringLiteral("DROP TRIGGER cut_session ON quilo_licences"));
        command();
        QStringList expected = read;
        if (operation == OverruleDeleted)
            expected = QStringList{Line(QStringLiteral("Acme")), lines.first()};
        else
            expected.append(lines);
        QCOMPARE(m_db.storedLines(), expected);
    }

    // A register that a newer program set up is neither read nor changed.
    void newerSchemaIsLeftAlone_data() {
        QTest::addColumn<bool>("withRecords");
        QTest::newRow("no tables but the version") << false;
        QTest::newRow("register with records") << true;
    }

    void newerSchemaIsLeftAlone() {
        QFETCH(bool, withRecords);
        if (withRecords) {
            m_db.open()->add({Line(QStringLiteral("Acme"))});
            m_db.sql(QStringLiteral("UPDATE quilo_schema SET version = 99"));
        } else {
            m_db.sql(QStringLiteral("CREATE TABLE quilo_schema (version integer NOT NULL);"
                                    "INSERT INTO quilo_schema VALUES (99)"));
        }
        const auto state = [this, withRecords] {
            return m_db.sql(QStringLiteral("SELECT string_agg(tablename, ',' ORDER BY tablename) FROM pg_tables"
                                           " WHERE schemaname = 'public'")) +
                   QLatin1Char('/') +
                   m_db.sql(QStringLiteral("SELECT string_agg(version::text, ',') FROM quilo_schema")) +
                   QLatin1Char('/') + (withRecords ? m_db.snapshot() : QString());
        };
        const QString before = state();
        QVERIFY(before.contains(QLatin1String("/99/")));

        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address(), address));
        SharedRegister store(address);
        const auto error = DatabaseErrorOf([&] { store.reload(); });
        QVERIFY2(error, "a register of a newer program was opened");
        QCOMPARE(error->kind(), DatabaseError::NewerSchema);
        QCOMPARE(store.count(), 0);
        QCOMPARE(state(), before);
        // Nor does a save get through on a second try.
        QVERIFY(DatabaseErrorOf([&] { store.add({Line(QStringLiteral("Beta"))}); }));
        QCOMPARE(state(), before);
    }
    // Other tools write through psql: the server moves the row version on and notes who,
    // whatever they set themselves, so the next save of a record they changed or deleted is
    // asked about, naming them.
    void otherToolsChangesAreSeen_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("update without the version") << "UPDATE quilo_licences SET software = 'Theirs'" << false;
        QTest::newRow("update naming someone else")
            << "UPDATE quilo_licences SET software = 'Theirs', row_version = 1, changed_by = 'quilo'" << false;
        QTest::newRow("version bumped by the tool")
            << "UPDATE quilo_licences SET software = 'Theirs', row_version = row_version + 1" << false;
        QTest::newRow("delete") << "DELETE FROM quilo_licences" << true;
    }

    void otherToolsChangesAreSeen() {
        QFETCH(QString, statement);
        QFETCH(bool, deleted);
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme"))});
        QVERIFY(m_db.letOtherIn());
        m_db.sql(QStringLiteral("SET ROLE %1; %2").arg(Other, statement));
        const QString before = m_db.snapshot();
        const auto conflict =
            ConflictOf([&] { mine->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine"))); });
        QVERIFY2(conflict, "a change made by another tool was overwritten unasked");
        QCOMPARE(conflict->wasDeleted(), deleted);
        QCOMPARE(conflict->changedBy(), Other);
        QCOMPARE(m_db.snapshot(), before);
        if (!deleted) {
            QCOMPARE(m_db.sql(QStringLiteral("SELECT row_version FROM quilo_licences")), QStringLiteral("2"));
            // A delete of the changed record is asked about too.
            QVERIFY(ConflictOf([&] { mine->remove(0); }));
            QCOMPARE(m_db.snapshot(), before);
        }
    }

    // A register of the first version is brought up to date by its owner: the records stay as
    // they were, the date format is found from them, and the server notes changes from then on.
    // A member who may not change the tables is told who must do it, and nothing changes.
    void registerOfVersionOneIsSteppedUp() {
        m_db.sql(QStringLiteral(
            "CREATE TABLE quilo_schema (version integer NOT NULL); INSERT INTO quilo_schema VALUES (1);"
            "CREATE TABLE quilo_licences (id bigint GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
            " vendor text NOT NULL DEFAULT '', street text NOT NULL DEFAULT '', email text NOT NULL DEFAULT '',"
            " start_date text NOT NULL DEFAULT '', end_date text NOT NULL DEFAULT '', software text NOT NULL DEFAULT "
            "'',"
            " country text NOT NULL DEFAULT '', web text NOT NULL DEFAULT '', postcode text NOT NULL DEFAULT '',"
            " city text NOT NULL DEFAULT '', phone text NOT NULL DEFAULT '', fax text NOT NULL DEFAULT '',"
            " price text NOT NULL DEFAULT '', users text NOT NULL DEFAULT '', licensee text NOT NULL DEFAULT '',"
            " product_key text NOT NULL DEFAULT '', more_fields text NOT NULL DEFAULT '', line text,"
            " row_version integer NOT NULL DEFAULT 1, changed_by text NOT NULL DEFAULT current_user,"
            " changed_at timestamptz NOT NULL DEFAULT now());"
            "CREATE TABLE quilo_deleted (id bigint PRIMARY KEY, deleted_by text NOT NULL DEFAULT current_user,"
            " deleted_at timestamptz NOT NULL DEFAULT now());"
            "INSERT INTO quilo_licences (vendor, email, end_date, line) VALUES"
            " ('Acme', 'a@x', '31.12.2030', 'Acme;;a@x;;31.12.2030;;;;;;;;;;;'),"
            " ('Beta', 'b@x', '01.02.2029', NULL)"));
        QVERIFY(m_db.letOtherIn());
        const QString records = m_db.snapshot();

        const auto member = DatabaseErrorOf([&] { m_db.open(Other); });
        QVERIFY2(member, "a member without the rights stepped the tables up");
        QCOMPARE(member->kind(), DatabaseError::NeedsOwner);
        QCOMPARE(m_db.sql(QStringLiteral("SELECT version FROM quilo_schema")), QStringLiteral("1"));

        auto owner = m_db.open();
        QCOMPARE(m_db.sql(QStringLiteral("SELECT version FROM quilo_schema")),
                 QString::number(SharedRegister::SchemaVersion));
        QCOMPARE(m_db.snapshot(), records);
        QCOMPARE(owner->count(), 2);
        QCOMPARE(owner->datePattern(), QStringLiteral("dd.MM.yyyy"));
        m_db.sql(QStringLiteral("GRANT SELECT ON quilo_settings TO %1").arg(Other));
        auto other = m_db.open(Other);
        QCOMPARE(other->datePattern(), QStringLiteral("dd.MM.yyyy"));
        m_db.sql(QStringLiteral("SET ROLE %1; UPDATE quilo_licences SET price = '9' WHERE vendor = 'Beta'").arg(Other));
        const auto conflict = ConflictOf([&] { owner->replace(1, Line(QStringLiteral("Beta"))); });
        QVERIFY(conflict);
        QCOMPARE(conflict->changedBy(), Other);
    }

    // The register keeps one date format, whatever the locale of a program that writes into it
    // and whether it could read the register when it started: a store that has not read the
    // records writes nothing, and no store writes a date in another format.
    // A renewal in the shared register is one save of the record: only its row changes, and
    // a record someone else changed since it was read is not renewed over their change.
    void renewalIsOneChange() {
        const QStringList lines{Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"), QStringLiteral("Mail")),
                                Line(QStringLiteral("Gamma"))};
        m_db.open()->importLines(lines);
        RecordEditor editor(m_db.open());
        const QDate today(2025, 1, 1);
        editor.load(today);
        const auto renew = [&](int index, const QString& key) {
            editor.moveTo(index);
            const QStringList old = splitFields(editor.currentLine());
            std::optional<RenewalTerms> terms = proposeRenewal(old, today, editor.dateFormat());
            if (!terms)
                return RecordEditor::Refusal::InvalidEndDate;
            terms->productKey = key;
            return editor.save(renewedValues(old, *terms, editor.dateFormat()), today);
        };
        QCOMPARE(renew(1, QStringLiteral("KEY-2")), RecordEditor::Refusal::None);
        QStringList expected = lines;
        QStringList renewed = splitFields(lines.at(1));
        renewed[FieldStartDate] = QStringLiteral("01.01.2031");
        renewed[FieldEndDate] = QStringLiteral("31.12.2031");
        renewed[FieldProductKey] = QStringLiteral("KEY-2");
        expected[1] = joinFields(renewed);
        QCOMPARE(m_db.storedLines(), expected);

        QVERIFY(m_db.letOtherIn());
        const QString theirs = Line(QStringLiteral("Acme"), QStringLiteral("Theirs"));
        m_db.open(Other)->replace(0, theirs);
        const auto conflict = ConflictOf([&] { renew(0, QStringLiteral("KEY-9")); });
        QVERIFY2(conflict, "a renewal went over another user's change");
        expected[0] = theirs;
        QCOMPARE(m_db.storedLines(), expected);
    }

    void oneDateFormatForEveryone() {
        const QLocale locale;
        QLocale::setDefault(QLocale::c()); // yyyy-MM-dd
        const auto restore = qScopeGuard([&] { QLocale::setDefault(locale); });
        m_db.open()->importLines({Line(QStringLiteral("Acme"))}); // 31.12.2030
        QCOMPARE(m_db.sql(QStringLiteral("SELECT value FROM quilo_settings WHERE name = 'date_format'")),
                 QStringLiteral("dd.MM.yyyy"));

        // A program that started while the server was away.
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address(), address));
        RecordEditor editor(std::make_unique<SharedRegister>(address));
        QVERIFY(m_db.server.stop());
        QVERIFY(DatabaseErrorOf([&] { editor.load(QDate(2025, 1, 1)); }));
        QVERIFY(m_db.server.start());
        QStringList values(FieldCount);
        values[FieldVendor] = QStringLiteral("Beta");
        values[FieldEmail] = QStringLiteral("b@x");
        values[FieldEndDate] = QStringLiteral("2031-12-31");
        editor.startNew();
        const auto refused = DatabaseErrorOf([&] { editor.save(values, QDate(2025, 1, 1)); });
        QVERIFY2(refused, "a program that had not read the register saved into it");
        QCOMPARE(refused->kind(), DatabaseError::NotRead);
        QCOMPARE(m_db.storedLines(), QStringList{Line(QStringLiteral("Acme"))});

        // Once read, the register's format is the program's.
        editor.reload();
        QCOMPARE(editor.dateFormat().pattern(), QStringLiteral("dd.MM.yyyy"));
        values[FieldEndDate] = QStringLiteral("31.12.2031");
        QCOMPARE(editor.save(values, QDate(2025, 1, 1)), RecordEditor::Refusal::None);
        QCOMPARE(fieldAt(m_db.storedLines().last(), FieldEndDate), QStringLiteral("31.12.2031"));

        // A store that writes a date in another format is refused.
        auto other = m_db.open();
        QStringList line(FieldCount);
        line[FieldVendor] = QStringLiteral("Gamma");
        line[FieldEndDate] = QStringLiteral("2032-12-31");
        const auto otherFormat = DatabaseErrorOf([&] { other->add({joinFields(line)}); });
        QVERIFY(otherFormat);
        QCOMPARE(otherFormat->kind(), DatabaseError::OtherDateFormat);
        QCOMPARE(m_db.storedLines().size(), 2);
    }

    // Nothing waits without a limit: a row another session keeps locked, the set-up lock held
    // by anyone, a server that stops answering on an open connection. Each command ends after
    // the wait the address names (here 3 seconds) with an error saying what it waited for;
    // nothing is written, the store is as it was, and the calling thread's events go on
    // meanwhile (a command of more than half a second says it is busy).
    void waitsEndWithinTheBound_data() {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<int>("kind");
        QTest::newRow("row locked by another session") << "row lock" << int(DatabaseError::LockWait);
        QTest::newRow("table locked by another session") << "table lock" << int(DatabaseError::LockWait);
        QTest::newRow("set-up lock taken by someone") << "set-up lock" << int(DatabaseError::LockWait);
        QTest::newRow("server stops answering") << "stopped" << int(DatabaseError::NoAnswer);
    }

    void waitsEndWithinTheBound() {
        QFETCH(QString, cause);
        QFETCH(int, kind);
        const bool setUp = cause == QLatin1String("set-up lock");
        if (!setUp)
            m_db.open()->importLines({Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta"))});
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address() + QStringLiteral("&connect_timeout=3"), address));
        SharedRegister store(address);
        QCOMPARE(store.waitSeconds(), 3);
        QList<bool> busy;
        store.setBusyIndicator([&busy](bool on) { busy.append(on); });
        if (!setUp)
            store.reload();
        const QStringList lines = store.lines().toStringList();

        const QString before = setUp ? QString() : m_db.snapshot();
        std::unique_ptr<QProcess> session;
        pid_t stopped = 0;
        if (cause == QLatin1String("row lock"))
            session = m_db.holdSession(
                QStringLiteral("BEGIN; SELECT 1 FROM quilo_licences WHERE vendor = 'Acme' FOR UPDATE"));
        else if (cause == QLatin1String("table lock"))
            session = m_db.holdSession(QStringLiteral("BEGIN; LOCK TABLE quilo_licences"));
        else if (setUp)
            session = m_db.holdSession(QStringLiteral("SELECT pg_advisory_lock(7137690)"));
        else {
            stopped = m_db.sql(QStringLiteral("SELECT pid FROM pg_stat_activity WHERE application_name = 'quilo'"
                                              " AND datname = current_database()"))
                          .toInt();
            QVERIFY(stopped > 0);
            QCOMPARE(::kill(stopped, SIGSTOP), 0);
        }
        const auto resume = qScopeGuard([stopped] {
            if (stopped > 0)
                ::kill(stopped, SIGCONT);
        });
        QVERIFY(stopped || session);

        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&ticks] { ++ticks; });
        ticker.start(100);
        const auto error = DatabaseErrorOf([&] {
            if (setUp)
                store.reload();
            else
                store.replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine")));
        });
        QVERIFY2(error, "the command waited and then went through");
        QCOMPARE(int(error->kind()), kind);
        QVERIFY2(error->message().contains(QLatin1String(" 3 ")), qPrintable(error->message()));
        QVERIFY2(ticks >= 15, qPrintable(QStringLiteral("the caller's events stopped: %1 ticks").arg(ticks)));
        QCOMPARE(busy, (QList<bool>{true, false}));
        QCOMPARE(store.lines(), lines);

        // Once the other session is over, the next command goes through.
        session.reset();
        if (stopped)
            ::kill(stopped, SIGCONT);
        stopped = 0;
        if (!setUp)
            QCOMPARE(m_db.snapshot(), before);
        if (setUp) {
            store.reload();
            QCOMPARE(store.count(), 0);
        } else {
            store.replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine")));
            QCOMPARE(m_db.storedLines().first(), Line(QStringLiteral("Acme"), QStringLiteral("Mine")));
        }
    }

    // A register that is set up takes no lock when a program connects: someone holding the
    // set-up lock does not hold anyone up (waiting for it would end in the lock-wait error).
    void connectingToAReadyRegisterTakesNoLock() {
        m_db.open()->add({Line(QStringLiteral("Acme"))});
        const auto session = m_db.holdSession(QStringLiteral("SELECT pg_advisory_lock(7137690)"));
        QVERIFY(session);
        QCOMPARE(m_db.open()->count(), 1);
    }

    // A reload fetches only what changed since the last read (the row version tells), and
    // holds exactly what a first read of the register holds, whoever changed what.
    void reloadReadsWhatChanged_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("one changed by another tool")
            << "UPDATE quilo_licences SET vendor = 'Changed' WHERE vendor = 'V3'";
        QTest::newRow("one deleted") << "DELETE FROM quilo_licences WHERE vendor = 'V5'";
        QTest::newRow("one added") << "INSERT INTO quilo_licences (vendor, end_date) VALUES ('New', '01.02.2031')";
        QTest::newRow("every one changed") << "UPDATE quilo_licences SET city = 'Köln'";
        QTest::newRow("one added before the others")
            << "INSERT INTO quilo_licences (id, vendor, end_date) VALUES (0, 'First', '01.02.2031')";
        QTest::newRow("changed, deleted, added")
            << "UPDATE quilo_licences SET more_fields = 'x;y' WHERE vendor = 'V1';"
               "DELETE FROM quilo_licences WHERE vendor = 'V0';"
               "INSERT INTO quilo_licences (vendor, line) VALUES ('Other', 'Other;;;;31.12.2030')";
    }

    void reloadReadsWhatChanged() {
        QFETCH(QString, change);
        auto mine = m_db.open();
        QStringList lines;
        for (int i = 0; i < 10; ++i)
            lines.append(Line(QStringLiteral("V%1").arg(i)));
        mine->add(lines);
        mine->reload();
        m_db.sql(change);
        mine->reload();
        const auto fresh = m_db.open();
        QCOMPARE(mine->lines(), fresh->lines());
        for (int i = 0; i < fresh->count(); ++i)
            QCOMPARE(mine->keyAt(i), fresh->keyAt(i));
        // A save after the reload names the version the server has.
        mine->replace(0, Line(QStringLiteral("Mine")));
        QCOMPARE(m_db.storedLines().first(), Line(QStringLiteral("Mine")));
    }

    // Read anew after a change of the store's own that someone else then undid (a record it
    // added is deleted): the register is as it was at the last read, and the store must
    // still drop the record.
    void readAnewAfterAnUndoneChangeOfItsOwn() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme"))});
        mine->reload();
        mine->add({Line(QStringLiteral("Beta"))});
        m_db.sql(QStringLiteral("DELETE FROM quilo_licences WHERE vendor = 'Beta'"));
        mine->reload();
        QCOMPARE(mine->lines(), (QStringList{Line(QStringLiteral("Acme"))}));
    }

    // A read in two parts: a register of no more records than the first part is read whole
    // at once. A larger one hands over its first records, and the rest follows in the
    // background, all of them as of the moment the read began: what someone changes
    // meanwhile is not half in it, and a save of a record read then still meets their change.
    // The records read cost nothing to hand out again.
    void readInPartsIsOneMoment() {
        const QStringList lines{Line(QStringLiteral("Acme")), Line(QStringLiteral("Beta")),
                                Line(QStringLiteral("Gamma"))};
        m_db.open()->add(lines);
        QVERIFY(m_db.letOtherIn());
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address(), address));

        SharedRegister whole(address);
        whole.readInParts(3);
        QVERIFY(!whole.isReading());
        QCOMPARE(whole.lines(), lines);

        std::atomic<bool> letGo{false};
        SharedRegister mine(address);
        mine.setBackgroundPause([&letGo] {
            QElapsedTimer waited;
            waited.start();
            while (!letGo && waited.elapsed() < 20000)
                QThread::msleep(5);
        });
        const auto release = qScopeGuard([&letGo] { letGo = true; });
        mine.readInParts(1);
        QVERIFY(mine.isReading());
        QVERIFY(!mine.readIsOver());
        QCOMPARE(mine.get(0), lines.at(0));
        QVERIFY(mine.count() < 3);
        QCOMPARE(mine.datePattern(), QStringLiteral("dd.MM.yyyy"));

        auto theirs = m_db.open(Other);
        theirs->replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Theirs")));
        theirs->remove(1);
        theirs->add({Line(QStringLiteral("Delta"))});
        letGo = true;
        QVERIFY(mine.finishRead());
        QVERIFY(!mine.isReading());
        QCOMPARE(mine.lines(), lines);
        QVERIFY(mine.lines().isSameCopy(mine.lines()));
        const auto conflict =
            ConflictOf([&] { mine.replace(0, Line(QStringLiteral("Acme"), QStringLiteral("Mine"))); });
        QVERIFY2(conflict, "the save went over a change made during the read");
        QCOMPARE(conflict->changedBy(), Other);
        // Read anew, nothing changed since: the same records, not copied.
        const LineList before = mine.lines();
        mine.reload();
        QVERIFY(!before.isSameCopy(mine.lines()));
        const LineList now = mine.lines();
        mine.readAgainInBackground();
        QVERIFY(mine.isReading());
        QVERIFY(!mine.finishRead());
        QVERIFY(now.isSameCopy(mine.lines()));
    }

    // The server's answer to a COMMIT never comes (here a check at commit time that takes
    // longer than the wait): the change may have been written, and the message says so.
    void noAnswerToACommitMayHaveWritten() {
        m_db.open()->add({Line(QStringLiteral("Acme"))});
        m_db.sql(QStringLiteral(
            "CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(4);"
            " RETURN NULL; END $$;"
            "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON quilo_licences DEFERRABLE INITIALLY DEFERRED"
            " FOR EACH ROW EXECUTE FUNCTION slow_commit()"));
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address() + QStringLiteral("&connect_timeout=2"), address));
        SharedRegister store(address);
        store.reload();
        const auto error = DatabaseErrorOf([&] { store.add({Line(QStringLiteral("Beta"))}); });
        QVERIFY2(error, "the command reported no error");
        QCOMPARE(error->kind(), DatabaseError::MaybeWritten);
        QVERIFY2(error->message().contains(QLatin1String("may have been written")), qPrintable(error->message()));
        // And so it was, once the server got to it.
        QTRY_COMPARE_WITH_TIMEOUT(m_db.storedLines().size(), 2, 15000);
    }

    // An import is one transaction however many records it holds: the server may work on it
    // longer than the wait without a word, and the import waits for it.
    void importWaitsWhileTheServerWorks() {
        m_db.open(); // the tables
        m_db.sql(QStringLiteral(
            "CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(4);"
            " RETURN NULL; END $$;"
            "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON quilo_licences DEFERRABLE INITIALLY DEFERRED"
            " FOR EACH ROW WHEN (NEW.vendor = 'Slow') EXECUTE FUNCTION slow_commit()"));
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address() + QStringLiteral("&connect_timeout=2"), address));
        SharedRegister store(address);
        const QStringList lines{Line(QStringLiteral("Slow")), Line(QStringLiteral("Beta"))};
        store.importLines(lines);
        QCOMPARE(m_db.storedLines(), lines);
    }

    // A connect that outlasts the wait (every address of the host list but the last takes the
    // connection and never answers) ends within the wait and leaves no connection behind,
    // none without the limits the register sets on its connections.
    void connectThatOutlastsTheWaitLeavesNoConnection() {
        QTemporaryDir silent;
        QStringList hosts;
        std::vector<int> sockets;
        const auto closeSockets = qScopeGuard([&] {
            for (int fd : sockets)
                ::close(fd);
        });
        for (int i = 0; i < 3; ++i) {
            const QString folder = silent.filePath(QString::number(i));
            QVERIFY(QDir().mkpath(folder));
            sockaddr_un name{};
            name.sun_family = AF_UNIX;
            const QByteArray path = QFile::encodeName(folder + QStringLiteral("/.s.PGSQL.5432"));
            QVERIFY(size_t(path.size()) < sizeof name.sun_path);
            std::memcpy(name.sun_path, path.constData(), size_t(path.size()));
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            QVERIFY(fd >= 0);
            sockets.push_back(fd);
            QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr*>(&name), sizeof name), 0);
            QCOMPARE(::listen(fd, 8), 0);
            hosts.append(folder);
        }
        hosts.append(m_db.server.socketFolder());
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(QStringLiteral("postgresql://%1@/%2?host=%3&connect_timeout=2")
                                           .arg(Owner, m_db.database, hosts.join(QLatin1Char(','))),
                                       address));
        SharedRegister store(address);
        QElapsedTimer clock;
        clock.start();
        const auto error = DatabaseErrorOf([&] { store.connect(); });
        QVERIFY2(error, "the connect went through");
        QCOMPARE(error->kind(), DatabaseError::NoAnswer);
        QVERIFY2(clock.elapsed() < 2000 + 1000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_db.sql(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'quilo'"
                                         " AND datname = current_database()")),
                 QStringLiteral("0"));
    }

    // A command that waits may be cancelled until its COMMIT is sent: cancelled, it writes
    // nothing; after that, cancelling is refused and the change is written.
    void cancelUntilTheCommitIsSent_data() {
        QTest::addColumn<bool>("commitSent");
        QTest::newRow("waiting for a lock") << false;
        QTest::newRow("commit sent") << true;
    }

    void cancelUntilTheCommitIsSent() {
        QFETCH(bool, commitSent);
        m_db.open()->add({Line(QStringLiteral("Acme"))});
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_db.address() + QStringLiteral("&connect_timeout=8"), address));
        SharedRegister store(address);
        store.reload();
        const QString before = m_db.snapshot();
        std::unique_ptr<QProcess> session;
        if (commitSent)
            m_db.sql(QStringLiteral(
                "CREATE FUNCTION slow_commit() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM pg_sleep(1.5);"
                " RETURN NULL; END $$;"
                "CREATE CONSTRAINT TRIGGER slow_commit AFTER INSERT ON quilo_licences DEFERRABLE INITIALLY DEFERRED"
                " FOR EACH ROW EXECUTE FUNCTION slow_commit()"));
        else
            session = m_db.holdSession(QStringLiteral("BEGIN; LOCK TABLE quilo_licences"));
        std::optional<bool> cancelled;
        store.setBusyIndicator([&](bool busy) {
            if (busy)
                cancelled = store.cancel();
        });
        QElapsedTimer clock;
        clock.start();
        const auto error = DatabaseErrorOf([&] { store.add({Line(QStringLiteral("Beta"))}); });
        QVERIFY2(cancelled, "the command was not busy");
        QCOMPARE(*cancelled, !commitSent);
        if (commitSent) {
            QVERIFY2(!error, qPrintable(error ? error->message() : QString()));
            QCOMPARE(store.count(), 2);
            QCOMPARE(m_db.storedLines().size(), 2);
            return;
        }
        QVERIFY2(error, "the cancelled command reported no error");
        QCOMPARE(error->kind(), DatabaseError::Cancelled);
        QVERIFY2(clock.elapsed() < 3000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(store.count(), 1);
        session.reset();
        QCOMPARE(m_db.snapshot(), before);
        QVERIFY(!store.cancel()); // nothing runs
        store.add({Line(QStringLiteral("Beta"))});
        QCOMPARE(m_db.storedLines().size(), 2);
    }

    // A NUL character cannot be kept in a register: refused before anything is written,
    // naming the record and the field.
    void nulCharacterIsRefusedBeforeWriting() {
        auto store = m_db.open();
        QStringList fields(FieldCount);
        fields[FieldVendor] = QStringLiteral("Gamma");
        fields[FieldSoftware] = QStringLiteral("Off") + QChar(0) + QStringLiteral("ice");
        fields[FieldEndDate] = QStringLiteral("31.12.2030");
        const QStringList lines{Line(QStringLiteral("Acme")), joinFields(fields)};
        const QString before = m_db.snapshot();
        const auto error = DatabaseErrorOf([&] { store->importLines(lines); });
        QVERIFY(error);
        QCOMPARE(error->kind(), DatabaseError::BadCharacter);
        QVERIFY2(error->message().contains(QLatin1String("record 2, field \"Software\"")),
                 qPrintable(error->message()));
        QCOMPARE(m_db.snapshot(), before);
        QVERIFY(DatabaseErrorOf([&] { store->add(lines); }));
        QCOMPARE(m_db.snapshot(), before);
    }

    // What other tools write into the columns: more_fields with or without the leading ";",
    // values with line breaks and blanks. They are shown as they are and stay so until a user
    // changes that field.
    void otherToolsValuesAreKept() {
        auto mine = m_db.open();
        mine->add({Line(QStringLiteral("Acme"))});
        m_db.sql(QStringLiteral("UPDATE quilo_licences SET more_fields = 'extra1;extra2',"
                                " licensee = E'  two\\nlines  ', street = ' padded '"));
        mine->reload();
        const QStringList read = splitFields(mine->get(0));
        QCOMPARE(read.at(FieldProductKey), QString());
        QCOMPARE(read.mid(FieldCount), (QStringList{QStringLiteral("extra1"), QStringLiteral("extra2")}));
        QCOMPARE(read.at(FieldLicensee), QStringLiteral("  two\nlines  "));
        QCOMPARE(read.at(FieldStreet), QStringLiteral(" padded "));

        // A save as the window makes it (fields tidied) changes only what the user changed.
        QStringList values = read.mid(0, FieldCount);
        values[FieldSoftware] = QStringLiteral("Changed");
        values[FieldStreet] = QStringLiteral("New street");
        mine->replace(0, joinFields(values) + fieldsAfter(mine->get(0), FieldCount));
        QCOMPARE(m_db.sql(QStringLiteral("SELECT street || '|' || licensee || '|' || software || '|' || more_fields"
                                         " FROM quilo_licences")),
                 QStringLiteral("New street|  two\nlines  |Changed|;extra1;extra2"));
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldLicensee), QStringLiteral("  two\nlines  "));
    }
};

QTEST_GUILESS_MAIN(TestSharedRegister)
#include "tst_sharedregister.moc"
