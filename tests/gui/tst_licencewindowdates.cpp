#include "app/LicenceWindow.h"
#include "lists/LicenceListWindow.h"
#include "records/LicenceLine.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QTableView>

using namespace quilo;
using namespace quilo::test;

Q_DECLARE_METATYPE(QLocale)

namespace {

const QDate Today(2025, 3, 10);

QString Line(int n, const QString& end) {
    QStringList f(FieldCount);
    f[FieldVendor] = QStringLiteral("Vendor%1").arg(n);
    f[FieldEmail] = QStringLiteral("v%1@example.com").arg(n);
    f[FieldStartDate] = QStringLiteral("01.01.2024");
    f[FieldEndDate] = end;
    return f.join(QLatin1Char(';'));
}

} // namespace

// A licence file keeps its date format when it is opened under another locale.
class TestLicenceWindowDates : public LicenceWindowTest {
    Q_OBJECT
public:
    TestLicenceWindowDates() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void init() { freshFolder(); }
    void cleanup() {
        closeWindowAndFolder();
        QLocale::setDefault(m_locale);
    }

    void germanFileWorksUnderAnyLocale_data();
    void germanFileWorksUnderAnyLocale();
    void newFileTakesTheLocaleFormat();
    void endDateColourFollowsTheWarningDays_data();
    void endDateColourFollowsTheWarningDays();

private:
    LicenceWindow& start(const QByteArray& licence) {
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n"); // English
        WriteBytes(m_paths->licenceFile(), licence);
        return openWindow();
    }
    QString endDate() const { return control<QLineEdit>(*m_window, "endDateEdit")->text(); }
    QColor endDateColour() const {
        return control<QLineEdit>(*m_window, "endDateEdit")->palette().color(QPalette::Text);
    }

    const QLocale m_locale; // the default locale before the test
};

void TestLicenceWindowDates::germanFileWorksUnderAnyLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany);
}

void TestLicenceWindowDates::germanFileWorksUnderAnyLocale() {
    QFETCH(QLocale, locale);
    QLocale::setDefault(locale);
    const QByteArray file = (Line(1, QStringLiteral("31.12.2030")) + "\r\n" + Line(2, QStringLiteral("09.03.2025")) +
                             "\r\n" + Line(3, QStringLiteral("01.02.2024")) + "\r\n")
                                .toUtf8();
    LicenceWindow& w = start(file);
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->toolTip(), QStringLiteral("Date format: dd.MM.yyyy"));
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->toolTip(), QStringLiteral("Date format: dd.MM.yyyy"));
    QCOMPARE(endDateColour(), QColor(Qt::black));
    w.onLastClicked();
    QCOMPARE(endDateColour(), LicenceWindow::expiredColor());
    w.onPreviousClicked();
    QCOMPARE(endDateColour(), LicenceWindow::expiredColor()); // yesterday

    // The expired list opens and sorts its end dates as dates.
    QList<int> expired;
    QTimer::singleShot(0, this, [&] {
        auto* list = qobject_cast<LicenceListWindow*>(QApplication::activeModalWidget());
        QVERIFY2(list, "the list window is not open");
        Q_EMIT control<QTableView>(*list, "recordView")->horizontalHeader()->sectionClicked(3); // as a click does
        expired = list->rows().recordOrder();
        list->close();
    });
    w.onListExpiredTriggered();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    QCOMPARE(expired, (QList<int>{2, 1}));

    // A new record starts with dates in the file's format; a date in another format is
    // refused, and the warning shows the file's format.
    w.onNewClicked();
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(endDate(), QStringLiteral("10.03.2026"));
    control<QLineEdit>(w, "vendorEdit")->setText(QStringLiteral("Vendor4"));
    control<QLineEdit>(w, "emailEdit")->setText(QStringLiteral("v4@example.com"));
    control<QLineEdit>(w, "endDateEdit")->setText(QStringLiteral("2026-02-01"));
    w.onSaveClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn),
             QStringList{QStringLiteral("Expiration date: \"2026-02-01\" is not a valid date.\n"
                                        "Please enter the date as dd.MM.yyyy (for example 31.12.2025).")});
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    control<QLineEdit>(w, "endDateEdit")->setText(QStringLiteral("1.2.26"));
    w.onSaveClicked();
    QStringList saved(FieldCount);
    saved[FieldVendor] = QStringLiteral("Vendor4");
    saved[FieldEmail] = QStringLiteral("v4@example.com");
    saved[FieldStartDate] = QStringLiteral("10.03.2025");
    saved[FieldEndDate] = QStringLiteral("01.02.2026");
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file + joinFields(saved).toUtf8() + "\r\n");
}

void TestLicenceWindowDates::endDateColourFollowsTheWarningDays_data() {
    QTest::addColumn<int>("warnDays");
    QTest::addColumn<int>("daysFromToday"); // the end date
    QTest::addColumn<QColor>("colour");
    const QColor black(Qt::black);
    QTest::newRow("30 days, yesterday") << 30 << -1 << LicenceWindow::expiredColor();
    QTest::newRow("30 days, today") << 30 << 0 << LicenceWindow::expiringColor();
    QTest::newRow("30 days, today+30") << 30 << 30 << LicenceWindow::expiringColor();
    QTest::newRow("30 days, today+31") << 30 << 31 << black;
    QTest::newRow("7 days, today+7") << 7 << 7 << LicenceWindow::expiringColor();
    QTest::newRow("7 days, today+8") << 7 << 8 << black;
    QTest::newRow("off, yesterday") << 0 << -1 << LicenceWindow::expiredColor();
    QTest::newRow("off, today") << 0 << 0 << black;
    QTest::newRow("off, tomorrow") << 0 << 1 << black;
}

void TestLicenceWindowDates::endDateColourFollowsTheWarningDays() {
    QFETCH(int, warnDays);
    QFETCH(int, daysFromToday);
    QFETCH(QColor, colour);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The warning days are line 9 of the settings file (line 8 empty: the default backup folder).
    const QByteArray settings = "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n\r\n" + QByteArray::number(warnDays) + "\r\n";
    WriteBytes(m_paths->settingsFile(), settings);
    WriteBytes(m_paths->licenceFile(),
               Line(1, Today.addDays(daysFromToday).toString(QStringLiteral("dd.MM.yyyy"))).toUtf8() + "\r\n");
    openWindow();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    QCOMPARE(endDateColour(), colour);
}

void TestLicenceWindowDates::newFileTakesTheLocaleFormat() {
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    LicenceWindow& w = start(QByteArray());
    QCOMPARE(endDate(), QStringLiteral("3/10/2026"));
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->toolTip(), QStringLiteral("Date format: M/d/yyyy"));
}

QTEST_MAIN(TestLicenceWindowDates)
#include "tst_licencewindowdates.moc"
