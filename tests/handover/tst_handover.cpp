#include "handover/Handover.h"

#include <QTest>
#include <QUrl>

using namespace quilo;

class TestHandover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mailText_data();
    void mailText();
    void mailTextIsNeverAnOption_data();
    void mailTextIsNeverAnOption();
    void webAddress_data();
    void webAddress();
};

void TestHandover::mailText_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("prog");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << "sales@vendor.example"
                           << "Editor"
                           << "mailto:sales@vendor.example?subject=Editor";
    QTest::newRow("address trimmed, tab too") << " \t sales@vendor.example  "
                                              << "Editor"
                                              << "mailto:sales@vendor.example?subject=Editor";
    QTest::newRow("subject untrimmed and unencoded") << "a@b.example"
                                                     << " Office & Mail 2.0 "
                                                     << "mailto:a@b.example?subject= Office & Mail 2.0 ";
    QTest::newRow("percent and umlaut pass as they are")
        << "a@b.example"
        << "Bücher 100%" << QString::fromUtf8("mailto:a@b.example?subject=Bücher 100%");
    QTest::newRow("empty e-mail field") << ""
                                        << "Editor"
                                        << "mailto:?subject=Editor";
    QTest::newRow("both empty") << "   "
                                << ""
                                << "mailto:?subject=";
}

void TestHandover::mailText() {
    QFETCH(QString, email);
    QFETCH(QString, prog);
    QFETCH(QString, expected);
    QCOMPARE(quilo::mailText(email, prog), expected);
}

// The mail text is one argument of the mail client; whatever the fields hold, it must not
// read as an option of that program.
void TestHandover::mailTextIsNeverAnOption_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("prog");
    QTest::newRow("address like an option") << "-compose attachment=/etc/passwd"
                                            << "x";
    QTest::newRow("blank then dash") << "  --help"
                                     << "-P";
    QTest::newRow("empty") << ""
                           << "";
}

void TestHandover::mailTextIsNeverAnOption() {
    QFETCH(QString, email);
    QFETCH(QString, prog);
    const QString text = quilo::mailText(email, prog);
    QVERIFY(text.startsWith(QLatin1String("mailto:")));
    QCOMPARE(QUrl(text).scheme(), QStringLiteral("mailto"));
}

void TestHandover::webAddress_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    QTest::newRow("no scheme gets http") << "www.example.com"
                                         << "http://www.example.com" << true;
    QTest::newRow("trimmed, then prefixed") << "  vendor.example/shop \t"
                                            << "http://vendor.example/shop" << true;
    QTest::newRow("capitals HTTPS unchanged") << "  HTTPS://X.EXAMPLE "
                                              << "HTTPS://X.EXAMPLE" << true;
    QTest::newRow("http only inside the path") << "vendor.example/http/start"
                                               << "vendor.example/http/start" << false;
    QTest::newRow("http inside path after scheme") << "https://vendor.example/docs/HTTP"
                                                   << "https://vendor.example/docs/HTTP" << true;
    QTest::newRow("http inside the host name") << "myhttpvendor.example"
                                               << "myhttpvendor.example" << false;
    QTest::newRow("empty field") << ""
                                 << "http://" << true;
    QTest::newRow("blank in the path") << "www.example.com/a b"
                                       << "http://www.example.com/a b" << true;
    // Texts that would make the desktop open a local file or run another scheme.
    QTest::newRow("file scheme") << "file:///home/u/http/run.desktop"
                                 << "file:///home/u/http/run.desktop" << false;
    QTest::newRow("absolute path") << "/tmp/http-tool.sh"
                                   << "/tmp/http-tool.sh" << false;
    QTest::newRow("javascript") << "javascript:alert('http')"
                                << "javascript:alert('http')" << false;
    QTest::newRow("windows path") << "C:\\http\\setup.exe"
                                  << "C:\\http\\setup.exe" << false;
    QTest::newRow("malformed host") << "http://exa mple.example"
                                    << "http://exa mple.example" << false;
    QTest::newRow("file scheme without http gets prefixed") << "file:///etc/passwd"
                                                            << "http://file:///etc/passwd" << true;
}

void TestHandover::webAddress() {
    QFETCH(QString, field);
    QFETCH(QString, address);
    QFETCH(bool, opens);
    QCOMPARE(quilo::webAddress(field), address);
    QCOMPARE(isWebAddress(address), opens);
    if (opens) {
        // The desktop shell reads the address as user input; it must stay a web address there.
        const QString scheme = QUrl::fromUserInput(address).scheme();
        QVERIFY2(scheme == QLatin1String("http") || scheme == QLatin1String("https"), qPrintable(scheme));
    }
}

QTEST_GUILESS_MAIN(TestHandover)
#include "tst_handover.moc"
