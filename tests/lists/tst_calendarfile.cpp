// The calendar file of licence end dates: read back by a real iCalendar reader (Python's
// icalendar), and the rules of its bytes (CR LF, folding without splitting a character).

#include "core/lists/CalendarFile.h"
#include "core/lists/LicenceReport.h"
#include "support/Calendars.h"

#include <QJsonArray>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace quilo;

namespace {

const QDate Today(2025, 6, 10);
const DateFormat Dates = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));
const QDateTime Stamp(QDate(2025, 6, 10), QTime(8, 30, 0), QTimeZone::utc());

CalendarOptions options(int warnDays = 30) {
    return CalendarOptions{Dates, Today, warnDays, Stamp};
}

QList<int> allOf(const QStringList& lines) {
    QList<int> listed;
    for (int i = 0; i < int(lines.size()); ++i)
        listed.append(i);
    return listed;
}

} // namespace

class TestCalendarFile : public QObject {
    Q_OBJECT
private:
    // The calendar of `lines` written to a file and read by the real reader.
    QJsonObject readBack(const QByteArray& bytes) {
        QFile file(m_dir.filePath(QStringLiteral("licences.ics")));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return {};
        file.write(bytes);
        file.close();
        return test::ReadCalendar(file.fileName());
    }
    QTemporaryDir m_dir;

private Q_SLOTS:
    void eventsReadBack_data();
    void eventsReadBack();
    void escaping_data();
    void escaping();
    void folding_data();
    void folding();
    void alarmBeforeTheEndDate_data();
    void alarmBeforeTheEndDate();
    void uidsStayAcrossExports();
    void reportListsTheKindAsked();
};

void TestCalendarFile::eventsReadBack_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("end"); // the event's day; it ends the day after

    QTest::newRow("plain") << QStringLiteral("Acme;;sales@acme.example;01.01.2024;31.12.2025;Acme CAD;;;;;;;120,00;5;"
                                             "Ops;AAAA-1")
                           << QStringLiteral("Acme CAD license ends")
                           << QStringLiteral("Vendor: Acme\nE-mail: sales@acme.example\nProduct key: AAAA-1\n"
                                             "Price: 120,00")
                           << QStringLiteral("2025-12-31");
    // Backslash, semicolon (a quoted field), comma and a line break that a database field
    // can hold: each comes back as it was.
    QTest::newRow("escaped") << QStringLiteral("\"Soft; Ware, Inc.\";;a@b.example;;01.03.2026;C:\\Tools\\cad;;;;;;;"
                                               "1.234,50;;;KEY\nLINE2")
                             << QStringLiteral("C:\\Tools\\cad license ends")
                             << QStringLiteral("Vendor: Soft; Ware, Inc.\nE-mail: a@b.example\nProduct key: "
                                               "KEY\nLINE2\nPrice: 1.234,50")
                             << QStringLiteral("2026-03-01");
    // A description far longer than a line, of letters of two, three and four bytes: folded,
    // and read back whole.
    const QString longName = QStringLiteral("Müller Größe Ärger ").repeated(6) + QStringLiteral("€✓漢字😀").repeated(8);
    QTest::newRow("folded non-ASCII") << QStringLiteral("%1;;;;29.02.2028;Ωmega Suite;;;;;;;;;;").arg(longName)
                                      << QStringLiteral("Ωmega Suite license ends")
                                      << QStringLiteral("Vendor: ") + longName << QStringLiteral("2028-02-29");
    // Without vendor, e-mail, key or price there is no description.
    QTest::newRow("no details") << QStringLiteral(";;;;05.05.2025;Bare;;;;;;;;;;")
                                << QStringLiteral("Bare license ends") << QString() << QStringLiteral("2025-05-05");
}

void TestCalendarFile::eventsReadBack() {
    QFETCH(QString, line);
    QFETCH(QString, summary);
    QFETCH(QString, description);
    QFETCH(QString, end);
    const QJsonObject calendar = readBack(buildCalendar({line}, {0}, options()));
    QCOMPARE(calendar.value(QStringLiteral("calendar"))[QStringLiteral("VERSION")].toString(), QStringLiteral("2.0"));
    QVERIFY(!calendar.value(QStringLiteral("calendar"))[QStringLiteral("PRODID")].toString().isEmpty());
    const QJsonArray events = calendar.value(QStringLiteral("events")).toArray();
    QCOMPARE(events.size(), 1);
    const QJsonObject event = events.at(0).toObject();
    QCOMPARE(event.value(QStringLiteral("summary")).toString(), summary);
    QCOMPARE(event.value(QStringLiteral("description")).toString(), description);
    QCOMPARE(event.value(QStringLiteral("description")).isNull(), description.isNull());
    // An all-day event: a date, not a time, lasting one day.
    QCOMPARE(event.value(QStringLiteral("start")).toArray(), (QJsonArray{end, QStringLiteral("date")}));
    const QString dayAfter = QDate::fromString(end, Qt::ISODate).addDays(1).toString(Qt::ISODate);
    QCOMPARE(event.value(QStringLiteral("end")).toArray(), (QJsonArray{dayAfter, QStringLiteral("date")}));
    QCOMPARE(event.value(QStringLiteral("stamp")).toString(), QStringLiteral("2025-06-10T08:30:00+00:00"));
    QCOMPARE(event.value(QStringLiteral("uid")).toString(), calendarUids({line}).at(0));
}

// A reader forgives much that the standard forbids: the escaped text itself is checked too.
void TestCalendarFile::escaping_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << QStringLiteral("Acme CAD 2025: Pro") << QStringLiteral("Acme CAD 2025: Pro");
    QTest::newRow("backslash") << QStringLiteral("C:\\Tools\\n") << QStringLiteral("C:\\\\Tools\\\\n");
    QTest::newRow("semicolon and comma") << QStringLiteral("a;b,c") << QStringLiteral("a\\;b\\,c");
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc\rd") << QStringLiteral("a\\nb\\nc\\nd");
    QTest::newRow("control characters") << QStringLiteral("a\tb\x01"
                                                          "c\x7f")
                                        << QStringLiteral("a\tb c ");
    QTest::newRow("non-ASCII") << QStringLiteral("Größe €") << QStringLiteral("Größe €");
}

void TestCalendarFile::escaping() {
    QFETCH(QString, text);
    QFETCH(QString, escaped);
    QCOMPARE(escapeCalendarText(text), escaped);
}

void TestCalendarFile::folding_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QStringLiteral("x").repeated(300);
    // The sequences are shifted by one byte each time, so that every kind meets the 75th octet
    // at each of its bytes.
    for (int shift = 0; shift < 4; ++shift) {
        const QString prefix(shift, QLatin1Char('a'));
        QTest::addRow("two bytes, shift %d", shift) << prefix + QStringLiteral("ä").repeated(120);
        QTest::addRow("three bytes, shift %d", shift) << prefix + QStringLiteral("€").repeated(90);
        QTest::addRow("four bytes, shift %d", shift) << prefix + QStringLiteral("😀").repeated(70);
    }
    QTest::newRow("exactly 75") << QStringLiteral("y").repeated(75 - 8); // "SUMMARY:" is 8 octets
}

void TestCalendarFile::folding() {
    QFETCH(QString, text);
    const QByteArray content = "SUMMARY:" + text.toUtf8();
    const QByteArray folded = foldCalendarLine(content);
    QVERIFY(folded.endsWith("\r\n"));
    const QList<QByteArray> lines = folded.chopped(2).split('\n');
    QByteArray unfolded;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (i + 1 < lines.size()) {
            QVERIFY2(line.endsWith('\r'), "a line ends in CR LF");
            line.chop(1);
        }
        QVERIFY2(line.size() <= 75, line.constData());
        QVERIFY(!line.contains('\r'));
        if (i > 0) {
            QVERIFY2(line.startsWith(' '), "a further line starts with a blank");
            line.remove(0, 1);
            QVERIFY(!line.isEmpty());
        }
        // Each physical line holds whole characters.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString decoded = decoder(line);
        QVERIFY2(!decoder.hasError(), line.constData());
        unfolded += line;
    }
    QCOMPARE(unfolded, content);
    QCOMPARE(lines.size() == 1, content.size() <= 75);
}

void TestCalendarFile::alarmBeforeTheEndDate_data() {
    QTest::addColumn<int>("warnDays");
    QTest::newRow("30 days") << 30;
    QTest::newRow("1 day") << 1;
    QTest::newRow("none: on the day") << 0;
}

void TestCalendarFile::alarmBeforeTheEndDate() {
    QFETCH(int, warnDays);
    const QJsonObject calendar =
        readBack(buildCalendar({QStringLiteral("V;;;;31.12.2025;Tool;;;;;;;;;;")}, {0}, options(warnDays)));
    const QJsonArray alarms = calendar.value(QStringLiteral("events"))[0][QStringLiteral("alarms")].toArray();
    QCOMPARE(alarms.size(), 1);
    const QJsonArray alarm = alarms.at(0).toArray();
    QCOMPARE(alarm.at(0).toString(), QStringLiteral("DISPLAY"));
    QCOMPARE(alarm.at(1).toString(), QStringLiteral("Tool license ends"));
    QCOMPARE(alarm.at(2).toInt(), -warnDays * 86400);
}

// A newer export keeps each licence's UID although rows moved, a record came before it, its
// end date, price and key changed (a renewal); records alike in vendor, software and licensee
// are told apart; every UID in a file is different.
void TestCalendarFile::uidsStayAcrossExports() {
    const QStringList first{
        QStringLiteral("Acme;;;;31.12.2025;CAD;;;;;;;100;;Ops;K1"),
        QStringLiteral("Beta;;;;30.06.2025;Mail;;;;;;;;;Ops;"),
        QStringLiteral("Acme;;;;31.01.2026;CAD;;;;;;;100;;Ops;K2"), // a second seat
        QStringLiteral("Acme;;;;31.01.2026;CAD;;;;;;;100;;Sales;K3"),
    };
    const QStringList second{
        QStringLiteral("New;;;;01.01.2027;Fresh;;;;;;;;;;"),
        QStringLiteral(" beta ;;;;30.06.2026;MAIL;;;;;;;50;;ops;"), // renewed, written otherwise
        QStringLiteral("Acme;;;;31.12.2026;CAD;;;;;;;120;;Ops;K9"),
        QStringLiteral("Acme;;;;31.01.2026;CAD;;;;;;;100;;Sales;K3"),
        QStringLiteral("Acme;;;;31.01.2026;CAD;;;;;;;100;;Ops;K2"),
    };
    // The UIDs the reader finds, by day and summary of their events.
    const auto uidsRead = [this](const QStringList& lines) {
        QMultiHash<QString, QString> uids;
        const QJsonArray events =
            readBack(buildCalendar(lines, allOf(lines), options())).value(QStringLiteral("events")).toArray();
        for (const QJsonValue& event : events)
            uids.insert(event[QStringLiteral("start")][0].toString() + event[QStringLiteral("summary")].toString(),
                        event[QStringLiteral("uid")].toString());
        return uids;
    };
    const QMultiHash<QString, QString> before = uidsRead(first);
    const QMultiHash<QString, QString> after = uidsRead(second);
    QCOMPARE(QSet<QString>(before.cbegin(), before.cend()).size(), 4);
    QCOMPARE(QSet<QString>(after.cbegin(), after.cend()).size(), 5);
    QCOMPARE(after.value(QStringLiteral("2026-06-30MAIL license ends")),
             before.value(QStringLiteral("2025-06-30Mail license ends")));
    QCOMPARE(calendarUids(second).at(2), calendarUids(first).at(0));
    QCOMPARE(calendarUids(second).at(3), calendarUids(first).at(3));
    QCOMPARE(calendarUids(second).at(4), calendarUids(first).at(2));
    QVERIFY(!calendarUids(second).contains(calendarUids(second).at(0).chopped(1)));
}

// Through the report of quilo --list: the kind decides the events, in the list's order, with
// the register's warning days; records without an end date get none, an unreadable one is
// named.
void TestCalendarFile::reportListsTheKindAsked() {
    const QStringList lines{
        QStringLiteral("A;;;;01.01.2020;Old;;;;;;;;;;"),    QStringLiteral("B;;;;20.06.2025;Soon;;;;;;;;;;"),
        QStringLiteral("C;;;;12.06.2025;Sooner;;;;;;;;;;"), QStringLiteral("D;;;;31.02.2025;Broken;;;;;;;;;;"),
        QStringLiteral("E;;;;;Undated;;;;;;;;;;"),          QStringLiteral("F;;;;31.12.2030;Later;;;;;;;;;;"),
    };
    const auto summaries = [this](const LicenceReport& report) {
        QStringList out;
        const QJsonArray events = readBack(report.bytes).value(QStringLiteral("events")).toArray();
        for (const QJsonValue& event : events)
            out.append(event[QStringLiteral("summary")].toString().section(QLatin1Char(' '), 0, 0));
        return out;
    };
    const CalendarStamp stamp{14, Stamp};
    LicenceReport report = buildLicenceReport(lines, ReportKind::Expiring, Today, 30, Dates, ReportFormat::Ics, stamp);
    QCOMPARE(summaries(report), (QStringList{QStringLiteral("Sooner"), QStringLiteral("Soon")}));
    QCOMPARE(readBack(report.bytes).value(QStringLiteral("events"))[0][QStringLiteral("alarms")][0][2].toInt(),
             -14 * 86400);
    report = buildLicenceReport(lines, ReportKind::Expired, Today, 30, Dates, ReportFormat::Ics, stamp);
    QCOMPARE(summaries(report), QStringList{QStringLiteral("Old")});
    report = buildLicenceReport(lines, ReportKind::All, Today, 30, Dates, ReportFormat::Ics, stamp);
    QCOMPARE(summaries(report), (QStringList{QStringLiteral("Old"), QStringLiteral("Soon"), QStringLiteral("Sooner"),
                                             QStringLiteral("Later")}));
    QCOMPARE(report.unreadable.size(), 1);
    QCOMPARE(report.unreadable.at(0).record, 4);
    QCOMPARE(report.unreadable.at(0).text, QStringLiteral("31.02.2025"));
    QVERIFY(report.bytes.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    QVERIFY(report.bytes.endsWith("END:VCALENDAR\r\n"));
    QVERIFY(!report.bytes.replace("\r\n", "").contains('\n'));
}

QTEST_GUILESS_MAIN(TestCalendarFile)
#include "tst_calendarfile.moc"
