/*
 * Checks how an end date is sorted into expired, expiring soon or later, and how many lines of a
 * licence file count for the start notice. Each test slot has a `_data` slot whose rows QTest
 * feeds to it one at a time through QFETCH. Every case is measured against the fixed day `Today`,
 * never the clock. `expiryState` is tested on single dates at the edges of the warning period.
 * `countExpiries` is tested on whole raw lines read with a given date pattern.
 */
#include "core/records/Expiry.h"
#include "core/records/LicenceLine.h"
#include "support/RecordBuilder.h"

#include <QTest>

using namespace quilo;

using quilo::test::RecordBuilder;

namespace {

// Fixed so the edges can be written as dates: 30 days on from here is 12.01.2027 and 30 days back
// is 13.11.2026.
const QDate Today(2026, 12, 13);

// A licence line with the given end date and nothing else of note.
QString Line(const QString& end) {
    return RecordBuilder().vendor(QStringLiteral("Vendor")).end(end).rawLine();
}

} // namespace

class TestExpiry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stateAtTheEdges_data();
    void stateAtTheEdges();
    void countsForTheStartNotice_data();
    void countsForTheStartNotice();
};

void TestExpiry::stateAtTheEdges_data() {
    QTest::addColumn<QDate>("end");
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<int>("state");
    // The states travel through the table as ints, so QTest::addColumn needs no metatype for
    // ExpiryState and a mismatch prints as plain numbers.
    const int later = int(ExpiryState::Later), soon = int(ExpiryState::Soon), expired = int(ExpiryState::Expired);
    QTest::newRow("yesterday") << Today.addDays(-1) << 30 << expired;
    // The warning period includes both ends: with N = 30 both today and today + 30 are Soon, and
    // today + 31 is Later.
    QTest::newRow("today: still valid, expires soon") << Today << 30 << soon;
    QTest::newRow("today + N: the last day warned about") << Today.addDays(30) << 30 << soon;
    QTest::newRow("today + N + 1") << Today.addDays(31) << 30 << later;
    // A warning period of zero or less turns Soon off entirely, but a past date is still Expired.
    QTest::newRow("N = 0: no warning, even today") << Today << 0 << later;
    QTest::newRow("N = 0: expired stays expired") << Today.addDays(-1) << 0 << expired;
    QTest::newRow("negative N is off") << Today.addDays(1) << -5 << later;
    QTest::newRow("N = 1, tomorrow") << Today.addDays(1) << 1 << soon;
    // An invalid QDate is neither Soon nor Expired; it falls to Later.
    QTest::newRow("no date") << QDate() << 30 << later;
}

void TestExpiry::stateAtTheEdges() {
    QFETCH(QDate, end);
    QFETCH(int, warnDays);
    QFETCH(int, state);
    QCOMPARE(int(expiryState(end, Today, warnDays)), state);
}

void TestExpiry::countsForTheStartNotice_data() {
    QTest::addColumn<QStringList>("ends");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<int>("soon");
    QTest::addColumn<int>("recent");
    const QStringList mixed{"13.12.2026", "12.01.2027", "13.01.2027", "12.12.2026",
                            "13.11.2026", "12.11.2026", "31.12.2030"};
    // Soon: today and today + 30 (12.01.2027); recent: yesterday and 30 days ago (13.11.2026);
    // 13.01.2027 is a day beyond the period, 12.11.2026 expired 31 days ago.
    QTest::newRow("German file") << mixed << "dd.MM.yyyy" << 30 << 2 << 2;
    // With warnings off the recent count is zero too, although the expired dates are unchanged.
    QTest::newRow("warnings off") << mixed << "dd.MM.yyyy" << 0 << 0 << 0;
    // With N = 1 only today is Soon, yet both recent dates still count, so the recent window does
    // not shrink with the warning period.
    QTest::newRow("one day") << mixed << "dd.MM.yyyy" << 1 << 1 << 2;
    // Dates the file's format cannot read are not counted, and nothing throws.
    QTest::newRow("unreadable dates") << QStringList{"someday", "", "2026-12-14"} << "dd.MM.yyyy" << 30 << 0 << 0;
    // Against 13.12.2026: 2026-12-14 is tomorrow (soon) and 2026-12-01 is 12 days ago (recent);
    // the German-style 31.12.2026 cannot be read with this pattern and is skipped.
    QTest::newRow("ISO file") << QStringList{"2026-12-14", "2026-12-01", "31.12.2026"} << "yyyy-MM-dd" << 30 << 1 << 1;
}

void TestExpiry::countsForTheStartNotice() {
    QFETCH(QStringList, ends);
    QFETCH(QString, pattern);
    QFETCH(int, warnDays);
    QFETCH(int, soon);
    QFETCH(int, recent);
    QStringList lines;
    for (const QString& end : ends)
        lines << Line(end);
    // Each case also holds a line with no end date field, which must count as neither soon nor
    // recent.
    lines << QStringLiteral("a line without an end date field");
    const ExpiryCounts counts = countExpiries(lines, Today, warnDays, DateFormat::ofPattern(pattern));
    QCOMPARE(counts.soon, soon);
    QCOMPARE(counts.recentlyExpired, recent);
}

QTEST_GUILESS_MAIN(TestExpiry)
#include "tst_expiry.moc"
