// Renewing from the main window: the menu's key and the expiring list's "Renew…" open the
// renewal dialog for the record, and OK saves the renewed record as one change; the start
// notice counts anew at once.

#include "core/records/ChangeHistory.h"
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/records/RenewDialog.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

const QByteArray First = "Acme;;a@acme.example;01.01.2024;31.12.2030;Acme CAD;;;;;;;100,00;1;Ops;K1\r\n";
const QByteArray Third = "Gamma;;g@g.example;;31.12.2029;Gamma;;;;;;;;;;K3\r\n";
// The second record expires within the warning days (30 by default).
const QByteArray Second = "Beta;;b@beta.example;21.03.2024;20.03.2025;Beta Mail;;;;;;;50,00;2;Ops;K2\r\n";

// Runs `act` on each modal dialog that opens while `command` runs; a dialog `act` leaves open
// is cancelled.
void WithDialogs(const std::function<void(QDialog&)>& act, const std::function<void()>& command) {
    QTimer watch;
    watch.setInterval(5);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        }
    });
    watch.start();
    command();
    QTest::qWait(50);
}

// In the renewal dialog: a new product key and price, then OK.
void RenewWithKey(QDialog& dialog) {
    if (!qobject_cast<RenewDialog*>(&dialog))
        return;
    control<QLineEdit>(dialog, "productKeyEdit")->setText(QStringLiteral("K2-NEW"));
    control<QLineEdit>(dialog, "priceEdit")->setText(QStringLiteral("55,00"));
    control<QPushButton>(dialog, "okButton")->click();
}

// An end date that is no date: a renewal has nothing to start from.
const QByteArray NoDate = "Delta;;d@d.example;01.01.2024;31.02.2025;Delta Tool;;;;;;;;;;K4\r\n";

const QByteArray RenewedSecond = "Beta;;b@beta.example;21.03.2025;20.03.2026;Beta Mail;;;;;;;55,00;2;Ops;K2-NEW\r\n";

} // namespace

class TestRenewWindow : public LicenceWindowTest {
    Q_OBJECT
public:
    TestRenewWindow() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init() {
        freshFolder();
        WriteBytes(m_paths->licenceFile(), First + Second + Third);
    }
    void cleanup() { closeWindowAndFolder(); }

    void renewWithTheKey();
    void renewFromTheExpiringList();
    void cancelChangesNothing();
    void refusedBeforeTheDialog_data();
    void refusedBeforeTheDialog();
};

void TestRenewWindow::renewWithTheKey() {
    LicenceWindow& window = openWindow();
    QVERIFY(control<QWidget>(window, "expiryNotice")->isVisible());
    control<QToolButton>(window, "nextButton")->click();
    QCOMPARE(window.index(), 1);
    WithDialogs(RenewWithKey, [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier); });
    QCOMPARE(ReadBytes(m_paths->licenceFile()), First + RenewedSecond + Third);
    QCOMPARE(window.index(), 1);
    QCOMPARE(control<QLineEdit>(window, "productKeyEdit")->text(), QStringLiteral("K2-NEW"));
    // Nothing expires soon any more: the notice is gone at once.
    QVERIFY(!control<QWidget>(window, "expiryNotice")->isVisible());
    QVERIFY(m_messages.shown().isEmpty());
    // The history keeps it as a renewal; the next save of the record is an ordinary change.
    QLineEdit* users = control<QLineEdit>(window, LicenceWindow::fieldEditName(FieldUsers));
    users->setFocus();
    users->selectAll();
    QTest::keyClicks(users, QStringLiteral("3"));
    control<QToolButton>(window, "saveButton")->click();
    const QList<HistoryEntry> history = readHistoryFile(historyFilePath(m_paths->licenceFile()));
    QCOMPARE(history.size(), 2);
    QCOMPARE(history.at(0).kind, ChangeKind::Renewed);
    QCOMPARE(history.at(0).before, versionValues(QString::fromUtf8(Second.chopped(2))));
    QCOMPARE(history.at(1).kind, ChangeKind::Changed);
}

void TestRenewWindow::renewFromTheExpiringList() {
    LicenceWindow& window = openWindow();
    QCOMPARE(window.index(), 0);
    int listRowsAfter = -1;
    WithDialogs(
        [&](QDialog& dialog) {
            if (auto* list = qobject_cast<LicenceListWindow*>(&dialog)) {
                if (listRowsAfter >= 0)
                    return;
                auto* view = control<QAbstractItemView>(*list, "recordView");
                view->selectionModel()->select(view->model()->index(0, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                // The renewal dialog opens over the list, while this step still runs.
                QTimer::singleShot(50, [] {
                    if (auto* renew = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                        RenewWithKey(*renew);
                });
                control<QToolButton>(*list, "renewButton")->click();
                listRowsAfter = view->model()->rowCount();
                list->reject();
            } else {
                RenewWithKey(dialog);
            }
        },
        [&] { control<QAction>(window, "listExpiringAction")->trigger(); });
    QCOMPARE(ReadBytes(m_paths->licenceFile()), First + RenewedSecond + Third);
    QCOMPARE(listRowsAfter, 0); // the renewed licence left the expiring list
    QCOMPARE(window.index(), 1);
    QVERIFY(!control<QWidget>(window, "expiryNotice")->isVisible());
}

void TestRenewWindow::cancelChangesNothing() {
    LicenceWindow& window = openWindow();
    control<QToolButton>(window, "nextButton")->click();
    WithDialogs([](QDialog&) {}, [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier); });
    QCOMPARE(ReadBytes(m_paths->licenceFile()), First + Second + Third);
    QVERIFY(!window.isModified());
}

// A renewal starts from a stored record and its end date: a new record, or an end date that
// is no date, is refused with a word why before the renewal dialog opens, and nothing is written.
void TestRenewWindow::refusedBeforeTheDialog_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("button"); // pressed before Ctrl+R
    QTest::addColumn<bool>("asked");        // the save question comes first (answered No)
    QTest::addColumn<int>("kind");          // how the refusal is shown (ScriptedMessages::Kind)
    QTest::addColumn<QString>("text");

    QTest::newRow("a new record") << First + Second << QByteArray("newButton") << true << int(ScriptedMessages::Inform)
                                  << QStringLiteral("Only a saved record can be renewed.");
    QTest::newRow("an end date that is no date")
        << First + NoDate << QByteArray("nextButton") << false << int(ScriptedMessages::Warn)
        << QStringLiteral("The end date \"31.02.2025\" is not a date, and a renewal starts from it. Correct the end "
                          "date first.");
}

void TestRenewWindow::refusedBeforeTheDialog() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, button);
    QFETCH(bool, asked);
    QFETCH(int, kind);
    QFETCH(QString, text);
    WriteBytes(m_paths->licenceFile(), file);
    LicenceWindow& window = openWindow();
    window.setLanguage(1);
    control<QToolButton>(window, button.constData())->click();
    m_messages.clear();
    if (asked)
        m_messages.answer(false);
    bool renewDialogOpened = false;
    WithDialogs([&](QDialog& dialog) { renewDialogOpened = renewDialogOpened || qobject_cast<RenewDialog*>(&dialog); },
                [&] { QTest::keyClick(&window, Qt::Key_R, Qt::ControlModifier); });
    QVERIFY(!renewDialogOpened);
    QCOMPARE(m_messages.shown().size(), asked ? 2 : 1);
    QCOMPARE(int(m_messages.shown().constLast().kind), kind);
    QCOMPARE(m_messages.shown().constLast().text, text);
    QVERIFY(!m_messages.unexpectedQuestion());
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

QTEST_MAIN(TestRenewWindow)
#include "tst_renewwindow.moc"
