#include "records/SearchDialog.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

using quilo::SearchDialog;

class TestSearchDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void textsFollowTheLanguage_data();
    void textsFollowTheLanguage();
    void okGivesTheTrimmedTerm();
    void enterConfirms();
    void cancelGivesNothing();
    void escapeAndCloseDoNothing();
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

void TestSearchDialog::RunWith(SearchDialog& dialog, const std::function<void()>& act) {
    bool ran = false;
    QTimer::singleShot(0, &dialog, [&] {
        QVERIFY(dialog.isVisible());
        act();
        ran = true;
        if (dialog.isVisible()) // a failed step must not leave the loop running
            dialog.ButtonCancelClick();
    });
    dialog.exec();
    QVERIFY(ran);
}

void TestSearchDialog::textsFollowTheLanguage_data() {
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("German") << 0 << "Suchen" << "Suchbegriff" << "Abbrechen";
    QTest::newRow("English") << 1 << "Find" << "Search string" << "Cancel";
    QTest::newRow("2 is English") << 2 << "Find" << "Search string" << "Cancel";
    QTest::newRow("-1 is English") << -1 << "Find" << "Search string" << "Cancel";
}

void TestSearchDialog::textsFollowTheLanguage() {
    QFETCH(int, language);
    QFETCH(QString, caption);
    QFETCH(QString, label);
    QFETCH(QString, cancel);
    SearchDialog dialog;
    dialog.FLanguage = 0;
    RunWith(dialog, [] {});
    dialog.FLanguage = language;
    RunWith(dialog, [&] {
        QCOMPARE(dialog.windowTitle(), caption);
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("LabelInput"))->text(), label);
        QCOMPARE(dialog.ButtonCancel->text(), cancel);
        QCOMPARE(dialog.ButtonSave->text(), QStringLiteral("OK"));
    });
}

void TestSearchDialog::okGivesTheTrimmedTerm() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("  Nee dle "));
        // Pasted control characters count as blanks.
        dialog.EditInput->setText(QChar(0x09) + dialog.EditInput->text() + QChar(0x01));
        QTest::mouseClick(dialog.ButtonSave, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(dialog.SuchString, QStringLiteral("Nee dle"));
}

void TestSearchDialog::enterConfirms() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("abc def"));
        QTest::keyClick(dialog.EditInput, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(dialog.SuchString, QStringLiteral("abc def"));
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("x"));
        QTest::keyClick(dialog.EditInput, Qt::Key_Enter);
    });
    QCOMPARE(dialog.SuchString, QStringLiteral("x"));
}

void TestSearchDialog::cancelGivesNothing() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("Needle"));
        QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    QVERIFY(dialog.SuchString.isEmpty());
    // Only blanks confirmed: also no term.
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("   "));
        QTest::keyClick(dialog.EditInput, Qt::Key_Return);
    });
    QVERIFY(dialog.SuchString.isEmpty());
}

void TestSearchDialog::escapeAndCloseDoNothing() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("abc"));
        QTest::keyClick(dialog.EditInput, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        dialog.close();
        QVERIFY(dialog.isVisible());
        QTest::keyClick(dialog.EditInput, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(dialog.SuchString, QStringLiteral("abc"));
}

void TestSearchDialog::everyShowingStartsEmpty() {
    SearchDialog dialog;
    RunWith(dialog, [&] {
        QTest::keyClicks(dialog.EditInput, QStringLiteral("first"));
        QTest::keyClick(dialog.EditInput, Qt::Key_Return);
    });
    QCOMPARE(dialog.SuchString, QStringLiteral("first"));
    RunWith(dialog, [&] {
        QVERIFY(dialog.EditInput->text().isEmpty());
        QVERIFY(dialog.SuchString.isEmpty());
        QVERIFY(dialog.EditInput->hasFocus());
        QTest::keyClick(dialog.EditInput, Qt::Key_Return);
    });
    QVERIFY(dialog.SuchString.isEmpty());
}

void TestSearchDialog::windowShape() {
    SearchDialog dialog;
    QCOMPARE(dialog.size(), QSize(358, 98));
    const Qt::WindowFlags flags = dialog.windowFlags();
    QVERIFY(flags.testFlag(Qt::CustomizeWindowHint));
    QVERIFY(flags.testFlag(Qt::WindowTitleHint));
    QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
    QCOMPARE(dialog.EditInput->width(), 250);
    QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("EditInput")), dialog.EditInput);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("ButtonSave")), dialog.ButtonSave);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("ButtonCancel")), dialog.ButtonCancel);
}

QTEST_MAIN(TestSearchDialog)
#include "tst_searchdialog.moc"
