/*
 * Tests the search dialog's contract by showing it modally through RunWith, which queues each
 * test's steps on a zero-delay timer so they run inside exec(), then checks that they ran. After a
 * showing, searchTerm() holds the trimmed term confirmed with OK, Return or Enter. It is empty
 * after Cancel, Escape, closing the window or confirming only blanks. Every new showing starts
 * with an empty, focused field, and the texts follow the interface language even when it changes
 * between two showings of one dialog. cleanup fails the test if any top-level window is still
 * visible afterwards.
 */
#include "core/settings/InterfaceLanguage.h"
#include "gui/records/SearchDialog.h"
#include "support/Controls.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using quilo::SearchDialog;
using quilo::test::control;

namespace {

// These helpers find controls by object name, so the tests do not depend on the dialog's layout;
// windowShape checks that the names exist.
QLineEdit* termEdit(SearchDialog& dialog) {
    return control<QLineEdit>(dialog, "termEdit");
}
QPushButton* okButton(SearchDialog& dialog) {
    return control<QPushButton>(dialog, "okButton");
}
QPushButton* cancelButton(SearchDialog& dialog) {
    return control<QPushButton>(dialog, "cancelButton");
}

} // namespace

class TestSearchDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void okGivesTheTrimmedTerm();
    void enterConfirms();
    void cancelGivesNothing();
    void escapeAndCloseCancel();
    void everyShowingStartsEmpty();
    void windowShape();

private:
    // Runs the dialog modally; `act` runs once it is open.
    static void RunWith(SearchDialog& dialog, const std::function<void()>& act);
};

void TestSearchDialog::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// ran becomes true only once act has returned. The check after exec() therefore fails if the timer
// never fired or act stopped early.
void TestSearchDialog::RunWith(SearchDialog& dialog, const std::function<void()>& act) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        // The timer must fire while the dialog is shown, or the steps would act on a hidden
        // dialog.
        QVERIFY(dialog.isVisible());
        act();
        ran = true;
        if (dialog.isVisible()) // a failed step must not leave the loop running
            dialog.onCancelClicked();
    });
    dialog.exec();
    QVERIFY(ran);
}

// Only 0 selects German. Rows 2 and -1 show that every other value, in or out of range, falls back
// to English.
void TestSearchDialog::textsFollowTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << 0 << "Suchen"
                            << "Suchbegriff"
                            << "Abbrechen";
    QTest::newRow("English") << 1 << "Find"
                             << "Search string"
                             << "Cancel";
    QTest::newRow("2 is English") << 2 << "Find"
                                  << "Search string"
                                  << "Cancel";
    QTest::newRow("-1 is English") << -1 << "Find"
                                   << "Search string"
                                   << "Cancel";
}

void TestSearchDialog::textsFollowTheLanguage() {
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, cancel);
    SearchDialog dialog;
    // The dialog is shown once in German before the language under test is set. The second showing
    // then proves an already-used dialog picks up a language change.
    quilo::setInterfaceLanguage(0);
    RunWith(dialog, [] {});
    quilo::setInterfaceLanguage(language);
    // The texts as they read, without the "&" of their Alt keys.
    const auto spoken = [](QString text) { return text.remove(QLatin1Char('&')); };
    RunWith(dialog, [&] {
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(spoken(dialog.findChild<QLabel*>(QStringLiteral("termLabel"))->text()), label);
        QCOMPARE(spoken(cancelButton(dialog)->text()), cancel);
        // OK reads the same in every language.
        QCOMPARE(spoken(okButton(dialog)->text()), QStringLiteral("OK"));
    });
}

void TestSearchDialog::okGivesTheTrimmedTerm() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("  Nee dle "));
        // Pasted control characters count as blanks.
        termEdit(dialog)->setText(QChar(0x09) + termEdit(dialog)->text() + QChar(0x01));
        QTest::mouseClick(okButton(dialog), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(dialog.searchTerm(), QStringLiteral("Nee dle"));
}

void TestSearchDialog::enterConfirms() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("abc def"));
        // Both the main Return key and the keypad Enter key confirm; the second showing checks
        // Enter.
        QTest::keyClick(termEdit(dialog), Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(dialog.searchTerm(), QStringLiteral("abc def"));
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("x"));
        QTest::keyClick(termEdit(dialog), Qt::Key_Enter);
    });
    QCOMPARE(dialog.searchTerm(), QStringLiteral("x"));
}

void TestSearchDialog::cancelGivesNothing() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        // What was typed before Cancel never reaches searchTerm().
        QTest::keyClicks(termEdit(dialog), QStringLiteral("Needle"));
        QTest::mouseClick(cancelButton(dialog), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(dialog.searchTerm().isEmpty());
    // Only blanks confirmed: also no term.
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("   "));
        QTest::keyClick(termEdit(dialog), Qt::Key_Return);
    });
    QVERIFY(dialog.searchTerm().isEmpty());
}

void TestSearchDialog::escapeAndCloseCancel() {
    // Escape and the window's close command (Alt+F4 from the window system) cancel, like the
    // Cancel button: no term, whatever was typed.
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("abc"));
        QTest::keyClick(termEdit(dialog), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(dialog.searchTerm().isEmpty());
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("abc"));
        QTest::keyClick(termEdit(dialog), Qt::Key_Return);
    });
    QCOMPARE(dialog.searchTerm(), QStringLiteral("abc"));
    // This showing follows one that confirmed "abc". Closing it must clear that earlier term as
    // well as discard "def".
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("def"));
        dialog.close();
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(dialog.searchTerm().isEmpty()); // the earlier term is gone too
}

// The field is cleared and focused when the dialog is shown again, not when it closes.
// searchTerm() is already empty while the second showing is open, and confirming the empty field
// keeps it empty.
void TestSearchDialog::everyShowingStartsEmpty() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(termEdit(dialog), QStringLiteral("first"));
        QTest::keyClick(termEdit(dialog), Qt::Key_Return);
    });
    QCOMPARE(dialog.searchTerm(), QStringLiteral("first"));
    RunWith(dialog, [&] {
        QVERIFY(termEdit(dialog)->text().isEmpty());
        QVERIFY(dialog.searchTerm().isEmpty());
        QVERIFY(termEdit(dialog)->hasFocus());
        QTest::keyClick(termEdit(dialog), Qt::Key_Return);
    });
    QVERIFY(dialog.searchTerm().isEmpty());
}

// Checked without showing the dialog. The size is fixed at 358×98 with a 250-pixel term field. The
// title bar has a title but neither close button nor system menu, which is why
// escapeAndCloseCancel closes it through close() instead.
void TestSearchDialog::windowShape() {
    SearchDialog dialog;
    QCOMPARE(dialog.size(), QSize(358, 98));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(termEdit(dialog)->width(), 250);
    // These names are the ones the helpers above look up.
    QVERIFY(dialog.findChild<QLineEdit*>(QStringLiteral("termEdit")));
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("okButton")));
    QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")));
}

QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
