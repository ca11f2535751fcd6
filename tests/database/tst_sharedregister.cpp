#include "database/SharedRegister.h"
#include "records/LicenceLine.h"
#include "support/PostgresCluster.h"

#include <QTest>

using namespace quilo;
using quilo::test::PostgresCluster;

// The shared register's store against a real server: what two people see when they change
// the same record, and what is stored.
class TestSharedRegister : public QObject {
    Q_OBJECT

    PostgresCluster m_server;

    // A store on the database `name`, connected.
    std::unique_ptr<SharedRegister> openStore(const QString& name) {
        DatabaseAddress address;
        if (!DatabaseAddress::parse(m_server.address(name), address))
            return nullptr;
        auto store = std::make_unique<SharedRegister>(address);
        store->reload();
        return store;
    }

private Q_SLOTS:
    void initTestCase() {
        if (!m_server.start())
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + m_server.error()));
    }

    void secondSaveOfTheSameRecordIsRefused() {
        QVERIFY2(m_server.createDatabase(QStringLiteral("conflict")), qPrintable(m_server.error()));
        auto first = openStore(QStringLiteral("conflict"));
        first->add({QStringLiteral("Acme;;a@b.c;;31.12.2030")});
        auto second = openStore(QStringLiteral("conflict"));
        QCOMPARE(second->count(), 1);

        first->replace(0, QStringLiteral("Acme;;first@b.c;;31.12.2030"));
        try {
            second->replace(0, QStringLiteral("Acme;;second@b.c;;31.12.2030"));
            QFAIL("the second save overwrote the first");
        } catch (const RecordConflict& conflict) {
            QVERIFY(!conflict.wasDeleted());
            QCOMPARE(conflict.changedBy(), QStringLiteral("quilo"));
            QVERIFY(conflict.changedAt().isValid());
        }
        QCOMPARE(second->get(0), QStringLiteral("Acme;;a@b.c;;31.12.2030")); // unchanged in memory
        second->reload();
        QCOMPARE(second->get(0), QStringLiteral("Acme;;first@b.c;;31.12.2030"));
    }
};

QTEST_GUILESS_MAIN(TestSharedRegister)
#include "tst_sharedregister.moc"
