// The notice above the fields that names, at start, the licences that expire within the
// warning days or expired lately, and opens their list.

#include "core/records/LicenceLine.h"
#include "gui/app/ExpiryNotice.h"
#include "gui/app/LicenceWindow.h"
#include "gui/lists/LicenceListWindow.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"

#include <QAccessible>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace quilo;
using namespace quilo::test;

namespace {

// Fixed date the window's clock is built on; every end date below is an offset from it, so
// 10.03.2025 plus 30 days, 09.04.2025, is the last day that still counts as expiring.
const QDate Today(2025, 3, 10);

// A licence line ending `days` days from today.
QByteArray Line(int n, int days) {
    // The start date is fixed in the past, so only the end date, written in the dd.MM.yyyy form
    // the file uses, decides whether a line is counted.
    return RecordBuilder()
        .vendor(QStringLiteral("Vendor%1").arg(n))
        .email(QStringLiteral("v%1@example.com").arg(n))
        .start(QStringLiteral("01.01.2024"))
        .end(Today.addDays(days).toString(QStringLiteral("dd.MM.yyyy")))
        .fileLine();
}

// ini.dat with the language flag and, when not empty, the warning days on line 9.
QByteArray IniBytes(int language, const QByteArray& warnDays = QByteArray()) {
    // The language flag goes on the fifth line: 1 gives the English texts and 0 the German ones
    // checked below. Warning days are appended only when given; rows that pass none expect the
    // 30-day default.
    QByteArray bytes = "\r\n\r\n\r\n\r\n" + QByteArray::number(language) + "\r\n\r\n\r\n\r\n";
    if (!warnDays.isEmpty())
        bytes += "\r\n" + warnDays + "\r\n";
    return bytes;
}

} // namespace

// Each test writes both files through start, opens the window, and reads the notice frame and its
// label by object name.
class TestExpiryNotice : public LicenceWindowTest {
    Q_OBJECT
public:
    // The base class is handed Today, so every relative end date is counted from 10.03.2025.
    TestExpiryNotice() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // German default locale; the English texts checked below come from the window's language flag,
    // not from the locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Each test gets a fresh folder, and cleanup closes the window and the folder, so no file or
    // window outlives a test.
    void init() { freshFolder(); }
    void cleanup() { closeWindowAndFolder(); }

    void shownByTheCounts_data();
    void shownByTheCounts();
    void linkOpensTheList_data();
    void linkOpensTheList();
    void announcedAsALink();
    void closeButtonHidesIt();
    void followsTheLanguage();
    void manyRecordsAreCountedInTheBackground();

private:
    // Both files are written before the window opens because the counts are taken at start;
    // changing them later needs a reload, as the background test does.
    LicenceWindow& start(const QByteArray& licences, const QByteArray& settings) {
        WriteBytes(m_paths->settingsFile(), settings);
        WriteBytes(m_paths->licenceFile(), licences);
        return openWindow();
    }
    // noticeText returns the label's whole rich text, link mark-up included.
    QFrame* notice() const { return control<QFrame>(*m_window, "expiryNotice"); }
    QString noticeText() const { return control<QLabel>(*m_window, "expiryNoticeLabel")->text(); }
};

// The rows test the edges. With 30 warning days, an end 0 to 30 days ahead counts as expiring, and
// an end 1 to 30 days back counts as expired lately. An end 31 days away either way is left out.
void TestExpiryNotice::shownByTheCounts_data() {
    QTest::addColumn<QByteArray>("licences");
    QTest::addColumn<QByteArray>("warnDays"); // line 9; empty: none (30)
    QTest::addColumn<QString>("text");        // the notice without its link; empty: hidden
    QTest::newRow("none soon, none lately") << Line(1, 31) + Line(2, -31) << QByteArray() << QString();
    QTest::newRow("one today") << Line(1, 0) << QByteArray() << "1 license expires within 30 days";
    // Days 1, 30 and 12 count and day 31 does not, so three of the four lines are named.
    QTest::newRow("three, on the last day too")
        << Line(1, 1) + Line(2, 30) + Line(3, 12) + Line(4, 31) << QByteArray() << "3 licenses expire within 30 days";
    QTest::newRow("one expired yesterday") << Line(1, -1) << QByteArray() << "1 license expired in the last 30 days";
    // Days -30 and -5 fall within the last 30 days; -31 is one day too old, giving 2.
    QTest::newRow("two expired lately") << Line(1, -30) + Line(2, -5) + Line(3, -31) << QByteArray()
                                        << "2 licenses expired in the last 30 days";
    // Day 3 counts as expiring, days -3 and -4 as expired; both parts appear, joined by a
    // semicolon.
    QTest::newRow("both") << Line(1, 3) + Line(2, -3) + Line(3, -4) << QByteArray()
                          << "1 license expires within 30 days; 2 expired in the last 30 days";
    // With 7 warning days, 7 days ahead still counts and 8 does not.
    QTest::newRow("7 warning days") << Line(1, 7) + Line(2, 8) << QByteArray("7") << "1 license expires within 7 days";
    // 0 turns the notice off even for a line ending today and one that ended yesterday.
    QTest::newRow("warnings off") << Line(1, 0) + Line(2, -1) << QByteArray("0") << QString();
    QTest::newRow("no records") << QByteArray() << QByteArray() << QString();
}

void TestExpiryNotice::shownByTheCounts() {
    QFETCH(QByteArray, licences);
    QFETCH(QByteArray, warnDays);
    QFETCH(QString, text);
    // Language 1 gives the English wording the rows hold.
    LicenceWindow& w = start(licences, IniBytes(1, warnDays));
    QVERIFY(m_messages.shown().isEmpty()); // no dialog at start
    // The hidden rows check only visibility; the layout checks below need a shown notice.
    QCOMPARE(notice()->isVisible(), !text.isEmpty());
    auto* software = control<QLineEdit>(w, "softwareEdit");
    if (text.isEmpty())
        return;
    // The label holds the counts, an em dash and the link; section keeps what comes before the
    // first " — ".
    QCOMPARE(noticeText().section(QStringLiteral(" \u2014 "), 0, 0), text);
    // It covers no field and no label; the fields all stay inside the window, above the status bar.
    const QRect bar = notice()->geometry();
    // Only line edits and widgets named ...Label that sit directly on the window are checked. A
    // nested child's geometry is relative to another parent and would give false overlaps.
    for (QWidget* child : w.findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(child) && !child->objectName().endsWith(QLatin1String("Label")))
            continue;
        if (child->parentWidget() != &w)
            continue;
        QVERIFY2(!bar.intersects(child->geometry()), qPrintable(child->objectName()));
        QVERIFY2(child->geometry().bottom() < control<QWidget>(w, "statusBar")->y(), qPrintable(child->objectName()));
    }
    // The software field must sit below the notice, so the notice pushes the fields down instead
    // of covering them.
    QVERIFY(software->y() > bar.bottom());
}

void TestExpiryNotice::linkOpensTheList_data() {
    QTest::addColumn<QByteArray>("licences");
    QTest::addColumn<QList<int>>("listed"); // the record indexes in the list that opens
    // Exactly the licences the notice counts, the soonest end date first: expiring within the
    // warning days and expired in the last 30 days, never older ones nor later ones.
    QTest::newRow("soon and expired") << Line(1, -2) + Line(2, 20) + Line(3, 5) << QList<int>{0, 2, 1};
    // Only record 0 counts: 200 days ahead is past the warning days, and -100 is older than 30
    // days.
    QTest::newRow("only expired") << Line(1, -2) + Line(2, 200) + Line(3, -100) << QList<int>{0};
    // Records 1 (30) and 3 (0) count, with record 3 first since it ends sooner; 31 and -31 fall
    // out.
    QTest::newRow("only soon") << Line(1, 31) + Line(2, 30) + Line(3, -31) + Line(4, 0) << QList<int>{3, 1};
}

void TestExpiryNotice::linkOpensTheList() {
    QFETCH(QByteArray, licences);
    QFETCH(QList<int>, listed);
    LicenceWindow& w = start(licences, IniBytes(1));
    QVERIFY(notice()->isVisible());
    const QString text = noticeText();
    // The link target is read from the href attribute. 6 is the length of href=", so mid starts
    // right after the opening quote and stops before the closing one.
    const qsizetype at = text.indexOf(QLatin1String("href=\""));
    QVERIFY(at >= 0);
    const QString link = text.mid(at + 6, text.indexOf(QLatin1Char('"'), at + 6) - at - 6);
    QList<int> shown;
    bool opened = false;
    // The zero-delay timer fires inside the list's modal loop, which runs while the emit below has
    // not yet returned. It reads the record order and closes the list so that the emit can return.
    QTimer::singleShot(0, this, [&] {
        auto* list = qobject_cast<LicenceListWindow*>(QApplication::activeModalWidget());
        opened = list != nullptr;
        if (!list)
            return;
        shown = list->rows().recordOrder();
        list->close();
    });
    // Emitting linkActivated does what a click on the link does, without aiming the mouse at the
    // text.
    Q_EMIT control<QLabel>(w, "expiryNoticeLabel")->linkActivated(link);
    QVERIFY(opened);
    QCOMPARE(shown, listed);
    QVERIFY(notice()->isVisible()); // the notice stays until it is closed
}

// A screen reader meets the notice as a link, named by what it says; its press action opens
// the list, as a click on "show" does.
void TestExpiryNotice::announcedAsALink() {
    LicenceWindow& w = start(Line(1, 2), IniBytes(1));
    QVERIFY(notice()->isVisible());
    // The label's accessible interface is checked, since a screen reader reaches the notice
    // through that label.
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(control<QLabel>(w, "expiryNoticeLabel"));
    QVERIFY(link);
    QCOMPARE(link->role(), QAccessible::Link);
    QVERIFY2(link->text(QAccessible::Name).startsWith(QStringLiteral("1 license expires within 30 days")),
             qPrintable(link->text(QAccessible::Name)));
    QVERIFY(link->text(QAccessible::Name).endsWith(QStringLiteral("show")));
    QVERIFY(link->actionInterface());
    // Press is the only action offered, so doAction below must open the same list as the link.
    QCOMPARE(link->actionInterface()->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    bool opened = false;
    QTimer::singleShot(0, this, [&] {
        auto* list = qobject_cast<LicenceListWindow*>(QApplication::activeModalWidget());
        opened = list != nullptr;
        if (list)
            list->close();
    });
    // The timer queued above closes the list inside its modal loop; opened shows that the press
    // reached it.
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QVERIFY(opened);
}

void TestExpiryNotice::closeButtonHidesIt() {
    LicenceWindow& w = start(Line(1, 2), IniBytes(1));
    auto* software = control<QLineEdit>(w, "softwareEdit");
    // Remembered before the close so that the field's move upward can be measured.
    const int below = software->y();
    QVERIFY(notice()->isVisible());
    control<QToolButton>(w, "expiryNoticeCloseButton")->click();
    QVERIFY(!notice()->isVisible());
    QVERIFY(software->y() < below); // the fields take their room back
    // Once the notice hides, the field still sits below the tool bar, so the room is given back
    // without overlap.
    QVERIFY(software->y() > control<QWidget>(w, "toolBar")->geometry().bottom());
}

void TestExpiryNotice::followsTheLanguage() {
    // Language 0 gives German: two lines expire soon (days 2 and 3) and one expired a day ago.
    LicenceWindow& w = start(Line(1, 2) + Line(2, 3) + Line(3, -1), IniBytes(0));
    QCOMPARE(noticeText().section(QStringLiteral(" \u2014 "), 0, 0),
             QStringLiteral("2 Lizenzen laufen in den nächsten 30 Tagen ab; 1 in den letzten 30 Tagen abgelaufen"));
    QVERIFY(noticeText().contains(QLatin1String(">anzeigen<")));
    // setLanguage rewrites the text at once, with the same counts and no new start.
    w.setLanguage(1);
    QCOMPARE(noticeText().section(QStringLiteral(" \u2014 "), 0, 0),
             QStringLiteral("2 licenses expire within 30 days; 1 expired in the last 30 days"));
    QVERIFY(noticeText().contains(QLatin1String(">show<")));
    // The close button's accessible name also follows the new language.
    QCOMPARE(control<QToolButton>(w, "expiryNoticeCloseButton")->accessibleName(), QStringLiteral("Close the notice"));
}

void TestExpiryNotice::manyRecordsAreCountedInTheBackground() {
    LicenceWindow& w = start(Line(1, 40), IniBytes(1));
    QVERIFY(!notice()->isVisible());
    auto* counter = qobject_cast<ExpiryNotice*>(notice());
    counter->setBackgroundCountFrom(0); // every register counts as large
    WriteBytes(m_paths->licenceFile(), Line(1, 3) + Line(2, -3) + Line(3, -4));
    // The reload reads the three lines written just above.
    w.onReloadTriggered();
    // The window answers while the records are counted; the notice follows.
    QVERIFY(counter->isCounting());
    // Right after the reload the notice is still hidden: nothing is shown until the count ends.
    QVERIFY(!notice()->isVisible());
    // QTRY_VERIFY keeps the event loop turning until the count ends or its timeout passes; the
    // result matches the "both" row.
    QTRY_VERIFY(notice()->isVisible());
    QVERIFY(!counter->isCounting());
    QCOMPARE(noticeText().section(QStringLiteral(" \u2014 "), 0, 0),
             QStringLiteral("1 license expires within 30 days; 2 expired in the last 30 days"));
}

QTEST_MAIN(TestExpiryNotice)
#include "tst_expirynotice.moc"
