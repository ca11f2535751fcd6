/*
 * Checks openMailClient and openWebSite against a RecordingShell and ScriptedMessages, which
 * record opened URLs, started programs, clipboard text and shown messages instead of reaching the
 * desktop. Every mail row runs twice: once with no program, so the text goes to the shell as a
 * URL, and once with a program path, so the same text becomes that program's argument. Each handed
 * text is then parsed back strictly to prove it carries the trimmed address and only a subject.
 * The failure test makes the shell fail and expects one error message, with the typed address
 * still on the clipboard, while cleanup demands that no top-level widget is left visible.
 */
#include "gui/handover/MailHandover.h"

#include "support/TestDoubles.h"

#include <QApplication>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

using namespace quilo;
using namespace quilo::test;

// cleanup is the QTest hook run after each test; each remaining pair couples a _data table with
// its runner.
class TestMailHandover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void bothPathsGetTheSameText_data();
    void bothPathsGetTheSameText();
    void failureShowsErrorAndKeepsClipboard_data();
    void failureShowsErrorAndKeepsClipboard();
    void webSiteOpensBuiltAddress_data();
    void webSiteOpensBuiltAddress();
};

void TestMailHandover::cleanup() {
    // A message box or dialog left open would carry over into later tests, so every top-level
    // widget must be hidden, and its objectName is printed to tell which one was not.
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

// One table for both ways a mail is handed over: the desktop's mailto: handler (no program
// chosen) and a chosen mail program get the same RFC 6068 text. An empty `expected` text:
// the e-mail field names more than one recipient, and nothing is handed over.
void TestMailHandover::bothPathsGetTheSameText_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("prog");
    QTest::addColumn<QString>("expected");
    // Columns: the raw e-mail field, the program name used as the subject, and the exact mailto:
    // text expected, left empty when the field is refused.
    QTest::newRow("plain") << "sales@vendor.example"
                           << "Editor"
                           << "mailto:sales@vendor.example?subject=Editor";
    QTest::newRow("address trimmed, tab too") << " \t sales@vendor.example  "
                                              << "Editor"
                                              << "mailto:sales@vendor.example?subject=Editor";
    // # would begin a fragment, so it is encoded as %23, and the blank becomes %20 rather than +.
    QTest::newRow("hash in the subject") << "a@b.example"
                                         << "C# Tools"
                                         << "mailto:a@b.example?subject=C%23%20Tools";
    QTest::newRow("subject untrimmed, blanks and ampersand encoded")
        << "a@b.example"
        << " Office & Mail 2.0 "
        << "mailto:a@b.example?subject=%20Office%20%26%20Mail%202.0%20";
    // Encoding ?, & and = keeps the subject from ending early and adding a body header of its own.
    QTest::newRow("question mark, ampersand and equals sign in the subject")
        << "a@b.example"
        << "Why?&body=text"
        << "mailto:a@b.example?subject=Why%3F%26body%3Dtext";
    QTest::newRow("umlaut and euro sign as UTF-8") << "a@b.example" << QString::fromUtf8("Bürosuite € 2025")
                                                   << "mailto:a@b.example?subject=B%C3%BCrosuite%20%E2%82%AC%202025";
    QTest::newRow("umlauts in the address") << QString::fromUtf8("müller@bücher.example") << "Editor"
                                            << "mailto:m%C3%BCller@b%C3%BCcher.example?subject=Editor";
    QTest::newRow("quotes and angle brackets") << "a@b.example"
                                               << "\"Quoted\" <b>"
                                               << "mailto:a@b.example?subject=%22Quoted%22%20%3Cb%3E";
    // A typed %41 is not taken as an escape: its percent sign becomes %25, so decoding gives back
    // 100%41 unchanged.
    QTest::newRow("percent encoded itself") << "a@b.example"
                                            << "100%41"
                                            << "mailto:a@b.example?subject=100%2541";
    // Header-like text in the address is encoded, so the subject stays the only header and the
    // path decodes back to the whole typed address.
    QTest::newRow("header fields in the address stay in the address")
        << "a@b.example?cc=evil@x.example&bcc=more@x.example"
        << "Editor"
        << "mailto:a@b.example%3Fcc%3Devil@x.example%26bcc%3Dmore@x.example?subject=Editor";
    // The typed %3F becomes %253F and # becomes %23, so no fragment appears.
    QTest::newRow("hash and percent in the address") << "a%3F@b.example#x"
                                                     << "Editor"
                                                     << "mailto:a%253F@b.example%23x?subject=Editor";
    // ' + ( ) , ; : ! ~ * $ stay literal while / and = are encoded; the literal + still decodes
    // back as a plus, not as a blank.
    QTest::newRow("allowed characters pass, slash and equals encoded")
        << "o'neil+tag@b.example"
        << "a+b=c (d), e;f/g:h!~*$"
        << "mailto:o'neil+tag@b.example?subject=a+b%3Dc%20(d),%20e;f%2Fg:h!~*$";
    // An empty field counts as one address, so the text is handed over with an empty address.
    QTest::newRow("empty e-mail field") << ""
                                        << "Editor"
                                        << "mailto:?subject=Editor";
    // Blanks alone trim to an empty address, and an empty subject is still written as subject=.
    QTest::newRow("both empty") << "   "
                                << ""
                                << "mailto:?subject=";
    // A second recipient is refused, however it is separated.
    QTest::newRow("comma") << "a@b.example,c@d.example"
                           << "Editor"
                           << "";
    QTest::newRow("comma and blank") << "a@b.example, c@d.example"
                                     << "Editor"
                                     << "";
    QTest::newRow("semicolon") << "a@b.example;c@d.example"
                               << "Editor"
                               << "";
    QTest::newRow("blank") << "a@b.example c@d.example"
                           << "Editor"
                           << "";
}

void TestMailHandover::bothPathsGetTheSameText() {
    QFETCH(QString, email);
    QFETCH(QString, prog);
    QFETCH(QString, expected);
    // An empty program stands for the desktop's mailto: handler, and a path for a chosen program
    // started with the text as its argument.
    for (const QString& program : {QString(), QStringLiteral("/usr/bin/thunderbird")}) {
        RecordingShell shell;
        ScriptedMessages messages;
        const MailResult result = openMailClient(shell, messages, nullptr, program, email, prog);
        // No message is shown, whether the text is handed over or refused.
        QVERIFY(messages.shown().isEmpty());
        if (expected.isEmpty()) {
            QCOMPARE(result, MailResult::Refused);
            QVERIFY(shell.openedUrls.isEmpty() && shell.startedPrograms.isEmpty());
            // A refused field leaves the clipboard untouched, so the copy happens only after the
            // one-address check has passed.
            QCOMPARE(shell.clipboard, QString());
            continue;
        }
        QCOMPARE(result, MailResult::Handed);
        QCOMPARE(shell.clipboard, email);
        QString handed;
        if (program.isEmpty()) {
            QVERIFY(shell.startedPrograms.isEmpty());
            QCOMPARE(shell.openedUrls.size(), 1);
            handed = shell.openedUrls.first();
        } else {
            QVERIFY(shell.openedUrls.isEmpty());
            QCOMPARE(shell.startedPrograms.size(), 1);
            QCOMPARE(shell.startedPrograms.first().first, program);
            handed = shell.startedPrograms.first().second;
        }
        QCOMPARE(handed, expected);
        // Read back as a mailto: address, the text names the trimmed address and one header
        // field, the subject, exactly as typed; the desktop shell passes it on unchanged.
        const QUrl url(handed, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(QString::fromLatin1(url.toEncoded()), handed);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), email.trimmed());
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{QStringLiteral("subject"), prog}}));
        QVERIFY(!url.hasFragment());
    }
}

void TestMailHandover::failureShowsErrorAndKeepsClipboard_data() {
    QTest::addColumn<QString>("program");
    // A path that does not exist, so starting the program fails.
    QTest::newRow("program does not start") << "/no/such/mailer";
    // An empty program goes to the desktop URL handler, whose open fails here.
    QTest::newRow("desktop has no mail program") << "";
}

void TestMailHandover::failureShowsErrorAndKeepsClipboard() {
    QFETCH(QString, program);
    RecordingShell shell;
    // Makes the shell double report the handover as failed.
    shell.succeed = false;
    ScriptedMessages messages;
    openMailClient(shell, messages, nullptr, program, QStringLiteral(" a@b.example"), QStringLiteral("Editor"));
    // The address is copied before the handover is tried, so it stays on the clipboard, leading
    // blank included, even when nothing opens.
    QCOMPARE(shell.clipboard, QStringLiteral(" a@b.example"));
    // Exactly one attempt is made on the path the program selects, with no fallback to the other
    // path.
    QCOMPARE(shell.startedPrograms.size() + shell.openedUrls.size(), 1);
    QCOMPARE(messages.shown().size(), 1);
    QCOMPARE(messages.shown().first().kind, ScriptedMessages::Error);
    QCOMPARE(messages.shown().first().text, QStringLiteral("Errot open mail"));
}

void TestMailHandover::webSiteOpensBuiltAddress_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("opened");
    // Columns: the raw field and the URLs the shell should have opened; an empty list means the
    // address was refused before the shell was asked.
    QTest::newRow("prefixed") << " www.example.com " << QStringList{"http://www.example.com"};
    QTest::newRow("unchanged") << "HTTPS://X.EXAMPLE" << QStringList{"HTTPS://X.EXAMPLE"};
    QTest::newRow("empty field") << "" << QStringList{"http://"};
    QTest::newRow("local file refused") << "file:///tmp/http.desktop" << QStringList{};
    QTest::newRow("path refused") << "/home/u/http.sh" << QStringList{};
    QTest::newRow("no scheme, http in the path")
        << "zeta.example/http-docs" << QStringList{"http://zeta.example/http-docs"};
    QTest::newRow("ftp refused") << "ftp://files.example/http" << QStringList{};
    QTest::newRow("mailto refused") << "mailto:a@b.example" << QStringList{};
    QTest::newRow("blank inside refused") << "http://a b.example" << QStringList{};
}

void TestMailHandover::webSiteOpensBuiltAddress() {
    QFETCH(QString, field);
    QFETCH(QStringList, opened);
    // Each row runs with the shell succeeding and failing; a built address is reported as Opened
    // either way, because the result only tells whether it was handed to the shell.
    for (bool succeed : {true, false}) {
        RecordingShell shell;
        shell.succeed = succeed;
        const WebSiteResult result = openWebSite(shell, field);
        QCOMPARE(shell.openedUrls, opened);
        // A refused address is reported to the caller, which tells the user why.
        QCOMPARE(result, opened.isEmpty() ? WebSiteResult::Refused : WebSiteResult::Opened);
        // Opening a web site starts no program and leaves the clipboard alone.
        QVERIFY(shell.startedPrograms.isEmpty());
        QCOMPARE(shell.clipboard, QString());
    }
}

QTEST_MAIN(TestMailHandover)
#include "tst_mailhandover.moc"
