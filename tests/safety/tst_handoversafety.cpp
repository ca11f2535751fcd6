// Hostile web and e-mail fields handed over from the main window: nothing but an http or
// https address is ever opened (as the desktop shell would read it), and the mail client
// always gets exactly one argument, the mail text, whatever the fields hold. The mail
// client here is a real script that writes down the arguments it got.

#include "support/Controls.h"
#include "support/TestDoubles.h"

#include "core/handover/Handover.h"
#include "gui/app/LicenceWindow.h"
#include "gui/handover/MailHandover.h"
#include "support/LicenceWindowTest.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <QUrl>

#include <memory>

using namespace quilo;
using namespace quilo::test;

namespace {

// Fixed day handed to the base fixture, so every run sees the same date; it lies inside the
// 01.01.2025 to 31.12.2030 span of the licence row written in init.
const QDate Today(2025, 3, 10);

// Expected outcome per row: Never means nothing is opened, Always means the address is opened on
// both paths, OnlyAsWebAddress allows either outcome as long as each opened text reads as an http
// or https address.
enum Opens { Never, Always, OnlyAsWebAddress };

} // namespace

class TestHandoverSafety : public LicenceWindowTest {
    Q_OBJECT
public:
    TestHandoverSafety() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void init();
    void cleanup();
    void onlyWebAddressesAreOpened_data();
    void onlyWebAddressesAreOpened();
    void mailClientGetsOneArgument_data();
    void mailClientGetsOneArgument();

private:
    LicenceWindow& start();
    QString m_client, m_argvFile;
};

void TestHandoverSafety::init() {
    freshFolder();
    // A new recording shell per test, so startedPrograms and openedUrls count only this test's
    // hand-overs.
    m_shell = RecordingShell();
    // The mail client: writes the number of its arguments and each argument, NUL-ended.
    m_client = m_paths->root() + QStringLiteral("/mail client");
    m_argvFile = m_paths->root() + QStringLiteral("/argv");
    // The script prints the argument count, then each argument, each ended by NUL, into argv.tmp
    // and then renames it to argv; the wait loop below tests only for argv, so it never reads a
    // half-written record.
    WriteBytes(m_client, "#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > '" + QFile::encodeName(m_argvFile) + ".tmp'\nmv '" +
                             QFile::encodeName(m_argvFile) + ".tmp' '" + QFile::encodeName(m_argvFile) + "'\n");
    // Owner read, write and execute only, so the script can be run as a program.
    QFile::setPermissions(m_client, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The first line names the client script; the fields after it stay empty or 0.
    WriteBytes(m_paths->settingsFile(), QFile::encodeName(m_client) + "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(m_paths->licenceFile(), "Vendor;;v@example.com;01.01.2025;31.12.2030;Program;;;;;;;;;;\r\n");
}

void TestHandoverSafety::cleanup() {
    closeWindowAndFolder();
}

LicenceWindow& TestHandoverSafety::start() {
    return openWindow();
}

void TestHandoverSafety::onlyWebAddressesAreOpened_data() {
    QTest::addColumn<QString>("web");
    QTest::addColumn<int>("opens");
    QTest::newRow("plain host") << "www.vendor.example" << int(Always);
    QTest::newRow("http with blanks") << "  http://vendor.example/a?b=1  " << int(Always);
    QTest::newRow("HTTPS upper case") << "HTTPS://VENDOR.EXAMPLE" << int(Always);
    QTest::newRow("absolute path") << "/etc/passwd" << int(OnlyAsWebAddress);
    QTest::newRow("home path") << "~/.ssh/id_rsa" << int(OnlyAsWebAddress);
    QTest::newRow("relative path") << "../../etc/passwd" << int(OnlyAsWebAddress);
    QTest::newRow("file URL") << "file:///etc/passwd" << int(OnlyAsWebAddress);
    // Each Never row holds the letters http somewhere without being a web address, so a check that
    // only searches for http would let it through.
    QTest::newRow("file URL naming http") << "file:///tmp/http/x.html" << int(Never);
    QTest::newRow("FILE upper case naming http") << "FILE:/home/http" << int(Never);
    QTest::newRow("javascript") << "javascript:alert(1)" << int(OnlyAsWebAddress);
    QTest::newRow("javascript naming http") << "JavaScript:alert('http://x')" << int(Never);
    QTest::newRow("data URL naming http") << "data:text/html,<a href=http://x>" << int(Never);
    QTest::newRow("vbscript naming http") << "vbscript:http" << int(Never);
    QTest::newRow("mailto naming http") << "mailto:http@example.com" << int(Never);
    QTest::newRow("ftp naming http") << "ftp://http.example" << int(Never);
    QTest::newRow("smb naming http") << "smb://server/http" << int(Never);
    QTest::newRow("httpx scheme") << "httpx://evil.example" << int(Never);
    QTest::newRow("UNC path naming http") << "\\\\server\\http\\x.exe" << int(Never);
    QTest::newRow("Windows path naming http") << "C:\\http\\calc.exe" << int(Never);
    QTest::newRow("option") << "--new-window" << int(OnlyAsWebAddress);
    QTest::newRow("option naming http") << "--help http://x" << int(Never);
    QTest::newRow("quoted address and option") << "\"http://x\" --args" << int(Never);
    QTest::newRow("no-break space before file URL") << QStringLiteral("\u00A0file:///etc/http") << int(Never);
    QTest::newRow("tab inside") << "http://x\tfile:///etc/passwd" << int(OnlyAsWebAddress);
    // 200000 characters after the host: the address is still http, so it may be opened.
    QTest::newRow("very long") << QStringLiteral("http://example.com/") + QString(200000, QLatin1Char('a'))
                               << int(OnlyAsWebAddress);
    QTest::newRow("very long file URL") << QStringLiteral("file:///") + QString(30000, QLatin1Char('h')) + "http"
                                        << int(Never);
}

void TestHandoverSafety::onlyWebAddressesAreOpened() {
    QFETCH(QString, web);
    QFETCH(int, opens);
    LicenceWindow& w = start();
    control<QLineEdit>(w, "webEdit")->setText(web);
    // The address is handed over twice, once through the window's slot and once through the
    // button, so an accepted address shows up in exactly two entries.
    w.onOpenWebSiteTriggered();
    control<QToolButton>(w, "webButton")->click();
    QVERIFY(m_shell.startedPrograms.isEmpty());
    // Both paths must agree: either both open it or neither does.
    QVERIFY(m_shell.openedUrls.size() == 0 || m_shell.openedUrls.size() == 2);
    if (opens == Always)
        QCOMPARE(m_shell.openedUrls.size(), 2);
    if (opens == Never)
        QCOMPARE(m_shell.openedUrls, QStringList());
    for (const QString& opened : m_shell.openedUrls) {
        // What the desktop shell makes of it before the browser sees it.
        const QUrl url = QUrl::fromUserInput(opened);
        QVERIFY2(url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"),
                 qPrintable(opened.left(200)));
        QVERIFY(!url.isLocalFile());
        // An empty host is tolerated only in rows that do not have to open.
        QVERIFY(!url.host().isEmpty() || opens != Always);
    }
}

void TestHandoverSafety::mailClientGetsOneArgument_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("prog");
    QTest::newRow("plain") << "sales@vendor.example"
                           << "Office 2";
    QTest::newRow("option") << "-P"
                            << "--help";
    QTest::newRow("option with value") << "-compose attachment=/etc/passwd"
                                       << "x";
    QTest::newRow("closing quote and option") << "a@b.example\" --attach /etc/passwd"
                                              << "\"";
    QTest::newRow("single quotes") << "'a@b.example' '-remote'"
                                   << "'";
    QTest::newRow("shell substitution") << "$(touch /tmp/quilo-owned)"
                                        << "`id`";
    QTest::newRow("separators") << "a@b.example; rm -rf ~"
                                << "x && y | z";
    QTest::newRow("extra mail headers") << "a@b.example?cc=evil@x&attach=/etc/passwd"
                                        << "x&body=y";
    QTest::newRow("blanks and tabs") << " \t a@b.example \t "
                                     << "a\tb  c";
    QTest::newRow("percent and hash") << "a%20b@x#y"
                                      << "%0Acc:evil@x";
    QTest::newRow("non-ASCII") << QStringLiteral("müller@straße.example") << QStringLiteral("Büro ✓");
    QTest::newRow("long") << QString(60000, QLatin1Char('a')) + "@b.example" << QString(60000, QLatin1Char('-'));
    // More than one argument may hold: the start fails as a whole and says so.
    QTest::newRow("too long for one argument") << QString(200000, QLatin1Char('a')) << "x";
}

void TestHandoverSafety::mailClientGetsOneArgument() {
    QFETCH(QString, email);
    QFETCH(QString, prog);
    LicenceWindow& w = start();
    // 1 << 20 is 1048576 characters, so the 200000-character rows reach the window uncut.
    control<QLineEdit>(w, "emailEdit")->setMaxLength(1 << 20);
    control<QLineEdit>(w, "softwareEdit")->setMaxLength(1 << 20);
    control<QLineEdit>(w, "emailEdit")->setText(email);
    control<QLineEdit>(w, "softwareEdit")->setText(prog);
    w.onSendMailTriggered();
    // An address that holdsOneAddress rejects must stop the hand-over before anything starts.
    if (!holdsOneAddress(email)) {
        // A blank or separator inside would name a further recipient: nothing starts, and
        // the window says why.
        QVERIFY(m_shell.startedPrograms.isEmpty() && m_shell.openedUrls.isEmpty());
        // Exactly one warning explains the refusal.
        QCOMPARE(m_messages.texts(ScriptedMessages::Warn).size(), 1);
        return;
    }
    QCOMPARE(m_shell.startedPrograms.size(), 1);
    // Each recorded start is a pair: the program path, then its single argument.
    QCOMPARE(m_shell.startedPrograms.first().first, m_client);
    const QString argument = m_shell.startedPrograms.first().second;
    // The single argument is the whole mail text that mailText builds from both fields, quotes,
    // blanks and shell characters included.
    QCOMPARE(argument, mailText(email, prog));
    QVERIFY(argument.startsWith(QLatin1String("mailto:")));
    QVERIFY(m_shell.openedUrls.isEmpty());

    // The real shell starts the real client: one argument, exactly the mail text, or no start
    // at all with the error box.
    DesktopShell desktop;
    ScriptedMessages messages;
    // The same fields are now handed to the real desktop shell, so the script actually runs.
    openMailClient(desktop, messages, nullptr, m_client, email, prog);
    // Any shown message means the start was refused; then it must be the error box alone.
    if (!messages.shown().isEmpty()) {
        QCOMPARE(messages.texts(ScriptedMessages::Error), QStringList{QStringLiteral("Errot open mail")});
        QVERIFY(argument.toLocal8Bit().size() > 131072); // the system's limit for one argument
        return;
    }
    QElapsedTimer t;
    t.start();
    // Polls every 10 ms for up to 10 seconds; the file appears only after the script's rename, so
    // it is complete once it exists.
    while (!QFile::exists(m_argvFile) && t.elapsed() < 10000)
        QThread::msleep(10);
    const QList<QByteArray> argv = ReadBytes(m_argvFile).split('\0');
    // For one argument mailto:x the file holds 1, NUL, mailto:x, NUL; splitting at NUL gives "1",
    // "mailto:x" and an empty tail, three parts.
    QCOMPARE(argv.size(), 3); // count, the argument, the rest after the last NUL
    QCOMPARE(argv.at(0), QByteArray("1"));
    // The bytes the script got equal the mail text in the local encoding, so no shell split or
    // changed it.
    QVERIFY(argv.at(1) == argument.toLocal8Bit());
    // The shell substitution row would create this file if any shell had evaluated the mail text.
    QVERIFY(!QFile::exists(QStringLiteral("/tmp/quilo-owned")));
}

QTEST_MAIN(TestHandoverSafety)
#include "tst_handoversafety.moc"
