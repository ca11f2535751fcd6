// Renewing a licence: the proposed new term, and the one save that renews the record.

#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/records/Renewal.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace quilo;

namespace {

// Passed as "today" to every call that takes one, so the expectations do not change with the day
// the test runs.
const QDate Today(2025, 6, 10);
const DateFormat Dates = DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));

// Builds a 16-field licence line with start and end in its fourth and fifth ';'-separated fields.
// All other fields stay fixed, so each row of proposedTerm varies only the term, and the price
// 1.234,50 and key KEY-1 are what it expects back unchanged.
QStringList record(const QString& start, const QString& end) {
    return splitFields(
        QStringLiteral("Acme;Street 1;a@acme.example;%1;%2;Acme CAD;DE;;;;;;1.234,50;5;Ops;KEY-1").arg(start, end));
}

} // namespace

class TestRenewal : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void proposedTerm_data();
    void proposedTerm();
    void renewedValuesKeepTheRest();
    void renewalIsOneSave();
};

// In every row that yields a proposal, the new term starts the day after the old end. A year-long
// term gives another year even across a leap day: 01.03.2023–29.02.2024 gives
// 01.03.2024–28.02.2025. A 45-day term gives 45 days: 16.07–29.08. A start that is missing, is no
// date or lies after the end falls back to one year.
void TestRenewal::proposedTerm_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<QDate>("newStart"); // invalid: nothing to propose
    QTest::addColumn<QDate>("newEnd");
    QTest::newRow("a year to the day before") << "01.01.2025"
                                              << "31.12.2025" << QDate(2026, 1, 1) << QDate(2026, 12, 31);
    QTest::newRow("a year to the anniversary") << "15.03.2025"
                                               << "15.03.2026" << QDate(2026, 3, 16) << QDate(2027, 3, 15);
    QTest::newRow("a quarter") << "01.10.2024"
                               << "31.12.2024" << QDate(2025, 1, 1) << QDate(2025, 3, 31);
    QTest::newRow("into a leap February") << "01.03.2023"
                                          << "29.02.2024" << QDate(2024, 3, 1) << QDate(2025, 2, 28);
    QTest::newRow("from month end to month end") << "01.02.2025"
                                                 << "31.01.2026" << QDate(2026, 2, 1) << QDate(2027, 1, 31);
    QTest::newRow("45 days") << "01.06.2025"
                             << "15.07.2025" << QDate(2025, 7, 16) << QDate(2025, 8, 29);
    QTest::newRow("no start date: a year") << ""
                                           << "30.06.2025" << QDate(2025, 7, 1) << QDate(2026, 6, 30);
    QTest::newRow("a start that is no date: a year") << "soon"
                                                     << "30.06.2025" << QDate(2025, 7, 1) << QDate(2026, 6, 30);
    QTest::newRow("a start after the end: a year") << "01.01.2026"
                                                   << "30.06.2025" << QDate(2025, 7, 1) << QDate(2026, 6, 30);
    QTest::newRow("a year over a leap day, no start") << ""
                                                      << "31.12.2027" << QDate(2028, 1, 1) << QDate(2028, 12, 31);
    QTest::newRow("leap day, no start") << ""
                                        << "29.02.2024" << QDate(2024, 3, 1) << QDate(2025, 2, 28);
    // Without a usable end there is nothing to renew from. An end of 31.02 is not a valid date, so
    // it counts the same as an empty one.
    QTest::newRow("no end date") << "01.01.2025"
                                 << "" << QDate() << QDate();
    QTest::newRow("an end that is no date") << "01.01.2025"
                                            << "31.02.2025" << QDate() << QDate();
}

// A proposal must exist exactly when the row expects a valid start, so a spurious or missing
// proposal fails on the first compare.
void TestRenewal::proposedTerm() {
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(QDate, newStart);
    QFETCH(QDate, newEnd);
    const std::optional<RenewalTerms> terms = proposeRenewal(record(start, end), Today, Dates);
    QCOMPARE(terms.has_value(), newStart.isValid());
    if (!terms)
        return;
    QCOMPARE(terms->start, newStart);
    QCOMPARE(terms->end, newEnd);
    // Price and product key are carried over from the record as they stand, text included.
    QCOMPARE(terms->price, QStringLiteral("1.234,50"));
    QCOMPARE(terms->productKey, QStringLiteral("KEY-1"));
}

// The expected list is the old one with only the four term fields replaced, so a change to any
// other field fails the compare.
void TestRenewal::renewedValuesKeepTheRest() {
    const QStringList old = record(QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025"));
    const RenewalTerms terms{QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("1.300,00"),
                             QStringLiteral("KEY-2")};
    QStringList expected = old;
    expected[FieldStartDate] = QStringLiteral("01.01.2026");
    expected[FieldEndDate] = QStringLiteral("31.12.2026");
    expected[FieldPrice] = QStringLiteral("1.300,00");
    expected[FieldProductKey] = QStringLiteral("KEY-2");
    // Dates are written in the DateFormat passed in, which the ISO check below shows with a second
    // format.
    QCOMPARE(renewedValues(old, terms, Dates), expected);
    // A register of ISO dates gets ISO dates.
    QCOMPARE(renewedValues(old, terms, DateFormat::ofPattern(QStringLiteral("yyyy-MM-dd"))).at(FieldEndDate),
             QStringLiteral("2026-12-31"));
}

// Renewing the second of three records through the record editor: one save changes that line
// and no other, byte for byte.
void TestRenewal::renewalIsOneSave() {
    // The file uses CRLF endings, and its first line has odd spacing around the price ("  9,99 ")
    // and many empty fields. The final byte compare holds only if the save leaves the lines around
    // the renewed one exactly as they were.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("license.csv"));
    const QByteArray first = "Beta;;b@beta.example;;01.01.2030;Beta Mail;;;;;;;  9,99 ;;;\r\n";
    const QByteArray third = "Gamma;;g@g.example;;31.12.2029;G;;;;;;;;;;K3\r\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(first + record(QStringLiteral("01.01.2025"), QStringLiteral("31.12.2025")).join(';').toUtf8() +
                   "\r\n" + third);
    }
    RecordEditor editor(path);
    editor.load(Today);
    // Index 1 is the second line, the Acme record written between first and third.
    editor.moveTo(1);
    const QStringList old = splitFields(editor.currentLine());
    std::optional<RenewalTerms> terms = proposeRenewal(old, Today, editor.dateFormat());
    QVERIFY(terms);
    // Changing the proposal before saving, as a user would in the dialog, checks that the saved
    // key comes from the terms passed in.
    terms->productKey = QStringLiteral("KEY-2");
    // Refusal::None is the result of a save that was accepted.
    QCOMPARE(editor.save(renewedValues(old, *terms, editor.dateFormat()), Today), RecordEditor::Refusal::None);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), first +
                                 "Acme;Street 1;a@acme.example;01.01.2026;31.12.2026;Acme CAD;DE;;;;;;1.234,50;5;"
                                 "Ops;KEY-2\r\n" +
                                 third);
    // After the save the editor stays on the renewed record and reports it as saved.
    QCOMPARE(editor.index(), 1);
    QVERIFY(!editor.hasUnsavedChanges());
}

QTEST_GUILESS_MAIN(TestRenewal)
#include "tst_renewal.moc"
