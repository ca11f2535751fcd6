#include "lists/ListTotals.h"
#include "records/LicenceLine.h"

#include <QTest>

using namespace quilo;

namespace {
// A licence line with the given price and users fields; a null users text leaves the line
// short of the users field.
QString Line(const QString& price, const QString& users) {
    QStringList fields(FieldCount);
    fields[FieldSoftware] = QStringLiteral("App");
    fields[FieldPrice] = price;
    fields[FieldUsers] = users;
    if (users.isNull())
        fields = fields.mid(0, FieldUsers);
    return joinFields(fields);
}
} // namespace

class TestListTotals : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sums_data();
    void sums();
};

void TestListTotals::sums_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QList<int>>("listed");
    QTest::addColumn<double>("price");
    QTest::addColumn<qint64>("users");
    QTest::addColumn<QList<int>>("unreadPrices");
    QTest::addColumn<QList<int>>("unreadUsers");

    const QStringList mixed = {
        Line("1.234,50 EUR", "10"), // 0: grouped, currency dropped
        Line("kostenlos", "5"),     // 1: no number in it
        Line("  ", ""),             // 2: empty fields count as 0, unreported
        Line("12,5", "viele"),      // 3: users not a number
        Line("1,2,3", "-2"),        // 4: two decimal separators; negative users
        Line("0,25", QString()),    // 5: no users field at all
    };
    QTest::newRow("all rows") << mixed << QList<int>{0, 1, 2, 3, 4, 5} << 1247.25 << qint64(15)
                              << QList<int>{1, 4} << QList<int>{3, 4};
    QTest::newRow("listed rows only, in the order shown")
        << mixed << QList<int>{4, 0, 1} << 1234.5 << qint64(15) << QList<int>{4, 1} << QList<int>{4};
    QTest::newRow("English separators do not read in German")
        << QStringList{Line("1,234.50", "1"), Line("7.50", "2")} << QList<int>{0, 1} << 0.0 << qint64(3)
        << QList<int>{0, 1} << QList<int>{};
    QTest::newRow("users beyond 32 bits") << QStringList{Line("", "2147483648"), Line("", "2147483647"), Line("", "1")}
                                          << QList<int>{0, 1, 2} << 0.0 << qint64(2147483648) << QList<int>{}
                                          << QList<int>{0};
    QTest::newRow("nothing listed") << mixed << QList<int>{} << 0.0 << qint64(0) << QList<int>{} << QList<int>{};
}

void TestListTotals::sums() {
    QFETCH(QStringList, lines);
    QFETCH(QList<int>, listed);
    const ListTotals totals = sumListedRecords(lines, listed, QLocale(QLocale::German, QLocale::Germany));
    QTEST(totals.price, "price");
    QTEST(totals.users, "users");
    QTEST(totals.unreadPrices, "unreadPrices");
    QTEST(totals.unreadUsers, "unreadUsers");
}

QTEST_GUILESS_MAIN(TestListTotals)
#include "tst_listtotals.moc"
