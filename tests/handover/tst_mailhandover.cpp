#include "handover/MailHandover.h"

#include "support/TestDoubles.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

using namespace quilo;
using namespace quilo::test;

class TestMailHandover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void startsClientWithOneArgument();
    void failureShowsErrorAndKeepsClipboard_data();
    void failureShowsErrorAndKeepsClipboard();
    void emptyProgramGoesToTheDesktop();
    void webSiteOpensBuiltAddress_data();
    void webSiteOpensBuiltAddress();
};

void TestMailHandover::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestMailHandover::startsClientWithOneArgument() {
    RecordingShell shell;
    ScriptedMessages messages;
    openMailClient(shell, messages, nullptr, QStringLiteral("/usr/bin/thunderbird"),
                   QStringLiteral("  sales@vendor.example "), QStringLiteral("Office & Mail 2"));
    QCOMPARE(shell.clipboard, QStringLiteral("  sales@vendor.example "));
    QCOMPARE(shell.startedPrograms.size(), 1);
    QCOMPARE(shell.startedPrograms.first().first, QStringLiteral("/usr/bin/thunderbird"));
    QCOMPARE(shell.startedPrograms.first().second,
             QStringLiteral("mailto:sales@vendor.example?subject=Office%20%26%20Mail%202"));
    QVERIFY(shell.openedUrls.isEmpty());
    QVERIFY(messages.shown().isEmpty());
}

void TestMailHandover::failureShowsErrorAndKeepsClipboard_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("program does not start") << "/no/such/mailer";
    QTest::newRow("desktop has no mail program") << "";
}

void TestMailHandover::failureShowsErrorAndKeepsClipboard() {
    QFETCH(QString, program);
    RecordingShell shell;
    shell.succeed = false;
    ScriptedMessages messages;
    openMailClient(shell, messages, nullptr, program, QStringLiteral(" a@b.example"), QStringLiteral("Editor"));
    QCOMPARE(shell.clipboard, QStringLiteral(" a@b.example"));
    QCOMPARE(shell.startedPrograms.size() + shell.openedUrls.size(), 1);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, ScriptedMessages::Error);
    QCOMPARE(messages.shown().first().text, QStringLiteral("Errot open mail"));
}

void TestMailHandover::emptyProgramGoesToTheDesktop() {
    RecordingShell shell;
    ScriptedMessages messages;
    openMailClient(shell, messages, nullptr, QString(), QStringLiteral(" a@b.example "), QStringLiteral("C# Tools"));
    QCOMPARE(shell.clipboard, QStringLiteral(" a@b.example "));
    QVERIFY(shell.startedPrograms.isEmpty());
    QCOMPARE(shell.openedUrls, QStringList{QStringLiteral("mailto:a@b.example?subject=C%23%20Tools")});
    QVERIFY(messages.shown().isEmpty());
}

void TestMailHandover::webSiteOpensBuiltAddress_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("opened");
    QTest::newRow("prefixed") << " www.example.com " << QStringList{"http://www.example.com"};
    QTest::newRow("unchanged") << "HTTPS://X.EXAMPLE" << QStringList{"HTTPS://X.EXAMPLE"};
    QTest::newRow("empty field") << "" << QStringList{"http://"};
    QTest::newRow("local file refused") << "file:///tmp/http.desktop" << QStringList{};
    QTest::newRow("path refused") << "/home/u/http.sh" << QStringList{};
    QTest::newRow("no scheme, http in the path") << "zeta.example/http-docs" << QStringList{};
    QTest::newRow("ftp refused") << "ftp://files.example/http" << QStringList{};
    QTest::newRow("blank inside refused") << "http://a b.example" << QStringList{};
}

void TestMailHandover::webSiteOpensBuiltAddress() {
    QFETCH(QString, field);
    QFETCH(QStringList, opened);
    for (bool succeed : {true, false}) {
        RecordingShell shell;
        shell.succeed = succeed;
        const WebSiteResult result = openWebSite(shell, field);
        QCOMPARE(shell.openedUrls, opened);
        // A refused address is reported to the caller, which tells the user why.
        QCOMPARE(result, opened.isEmpty() ? WebSiteResult::Refused : WebSiteResult::Opened);
        QVERIFY(shell.startedPrograms.isEmpty());
        QCOMPARE(shell.clipboard, QString());
    }
}

QTEST_MAIN(TestMailHandover)
#include "tst_mailhandover.moc"
