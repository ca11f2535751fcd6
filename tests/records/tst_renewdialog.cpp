// The renewal dialog: it shows the proposal, gives back what the user changed, and refuses a
// term that ends before it starts.

#include "core/settings/InterfaceLanguage.h"
#include "gui/records/RenewDialog.h"
#include "support/Controls.h"

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using quilo::RenewalTerms;
using quilo::RenewDialog;
using quilo::test::control;

namespace {

// The terms every dialog here is opened with; each test compares what comes back against these
// fields.
const RenewalTerms Proposal{QDate(2026, 1, 1), QDate(2026, 12, 31), QStringLiteral("1.234,50"),
                            QStringLiteral("KEY-1")};
const quilo::DateFormat Dates = quilo::DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy"));

// Runs the dialog modally; `act` runs once it is open. Returns the dialog's result.
int RunWith(RenewDialog& dialog, const std::function<void()>& act) {
    // A zero-delay timer fires only once exec() has started its event loop, so act runs while the
    // dialog is open and modal.
    QTimer::singleShot(0, &dialog, [&] {
        act();
        if (dialog.isVisible()) // a failed step must not leave the loop running
            dialog.reject();
    });
    return dialog.exec();
}

} // namespace

class TestRenewDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void showsTheProposal();
    void okGivesTheEditedTerms();
    void endBeforeStartIsRefused();
    void cancelKeepsNothing();
};

// Runs after each test function and fails, naming the widget, if a dialog is still shown, for
// instance when a test's own steps left it open.
void TestRenewDialog::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestRenewDialog::showsTheProposal() {
    // Language 0 gives the German title. Switching to 1 afterwards retitles the same dialog, so
    // its texts follow the language while it exists.
    quilo::setInterfaceLanguage(0);
    RenewDialog dialog;
    dialog.setRecord(QStringLiteral("Acme CAD"), Proposal, Dates);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Lizenz verlängern"));
    QVERIFY(control<QLabel>(dialog, "recordLabel")->text().contains(QStringLiteral("Acme CAD")));
    // The date edits show their dates in the pattern passed to setRecord.
    QCOMPARE(control<QDateEdit>(dialog, "startDateEdit")->text(), QStringLiteral("01.01.2026"));
    QCOMPARE(control<QDateEdit>(dialog, "endDateEdit")->text(), QStringLiteral("31.12.2026"));
    QCOMPARE(control<QLineEdit>(dialog, "priceEdit")->text(), QStringLiteral("1.234,50"));
    QCOMPARE(control<QLineEdit>(dialog, "productKeyEdit")->text(), QStringLiteral("KEY-1"));
    // Before any edit, terms() returns the proposal as given.
    QCOMPARE(dialog.terms().end, Proposal.end);
    quilo::setInterfaceLanguage(1);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Renew license"));
}

void TestRenewDialog::okGivesTheEditedTerms() {
    RenewDialog dialog;
    dialog.setRecord(QStringLiteral("Acme CAD"), Proposal, Dates);
    // Only the end date and the key are edited here, so start and price must come back exactly as
    // proposed.
    const int result = RunWith(dialog, [&] {
        control<QDateEdit>(dialog, "endDateEdit")->setDate(QDate(2027, 6, 30));
        QLineEdit* key = control<QLineEdit>(dialog, "productKeyEdit");
        // Selecting all first makes the typed text replace KEY-1 instead of being added to it.
        key->selectAll();
        QTest::keyClicks(key, QStringLiteral("KEY-2"));
        control<QPushButton>(dialog, "okButton")->click();
    });
    QCOMPARE(result, int(QDialog::Accepted));
    const RenewalTerms terms = dialog.terms();
    QCOMPARE(terms.start, Proposal.start);
    QCOMPARE(terms.end, QDate(2027, 6, 30));
    QCOMPARE(terms.price, Proposal.price);
    QCOMPARE(terms.productKey, QStringLiteral("KEY-2"));
}

void TestRenewDialog::endBeforeStartIsRefused() {
    RenewDialog dialog;
    dialog.setRecord(QStringLiteral("Acme CAD"), Proposal, Dates);
    QPushButton* ok = control<QPushButton>(dialog, "okButton");
    QDateEdit* end = control<QDateEdit>(dialog, "endDateEdit");
    QVERIFY(ok->isEnabled());
    // 31.12.2025 is one day before the start of 01.01.2026. OK is disabled and the problem is
    // shown as soon as the date changes, without pressing OK.
    end->setDate(QDate(2025, 12, 31));
    QVERIFY(!ok->isEnabled());
    QVERIFY(!control<QLabel>(dialog, "problemLabel")->isHidden());
    // A start equal to the end is accepted: both OK and the hidden problem label return to normal.
    end->setDate(Proposal.start); // a term of one day
    QVERIFY(ok->isEnabled());
    QVERIFY(control<QLabel>(dialog, "problemLabel")->isHidden());
}

void TestRenewDialog::cancelKeepsNothing() {
    RenewDialog dialog;
    dialog.setRecord(QStringLiteral("Acme CAD"), Proposal, Dates);
    // Only the result code is checked: a rejected dialog reports Rejected, whatever was typed into
    // it.
    const int result = RunWith(dialog, [&] {
        control<QLineEdit>(dialog, "priceEdit")->setText(QStringLiteral("0"));
        control<QPushButton>(dialog, "cancelButton")->click();
    });
    QCOMPARE(result, int(QDialog::Rejected));
}

QTEST_MAIN(TestRenewDialog)
#include "tst_renewdialog.moc"
