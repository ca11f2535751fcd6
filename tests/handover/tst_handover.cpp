#include "handover/Handover.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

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
    QTest::newRow("hash in the subject") << "a@b.example"
                                         << "C# Tools"
                                         << "mailto:a@b.example?subject=C%23%20Tools";
    QTest::newRow("subject untrimmed, blanks and ampersand encoded")
        << "a@b.example"
        << " Office & Mail 2.0 "
        << "mailto:a@b.example?subject=%20Office%20%26%20Mail%202.0%20";
    QTest::newRow("question mark and a header in the subject") << "a@b.example"
                                                               << "Why?&body=text"
                                                               << "mailto:a@b.example?subject=Why%3F%26body=text";
    QTest::newRow("percent encoded itself, umlaut as it is")
        << "a@b.example"
        << "Bücher 100%41" << QString::fromUtf8("mailto:a@b.example?subject=Bücher%20100%2541");
    QTest::newRow("recipient and header in the address")
        << "a@b.example?cc=evil@x.example&bcc=more@x.example"
        << "Editor"
        << "mailto:a@b.example%3Fcc=evil@x.example%26bcc=more@x.example?subject=Editor";
    QTest::newRow("hash and percent in the address") << "a%3F@b.example#x"
                                                     << "Editor"
                                                     << "mailto:a%253F@b.example%23x?subject=Editor";
    QTest::newRow("other characters pass as typed") << "o'neil+tag@b.example"
                                                    << "a+b=c (d), e;f/g:h!"
                                                    << "mailto:o'neil+tag@b.example?subject=a+b=c%20(d),%20e;f/g:h!";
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
    const QString text = quilo::mailText(email, prog);
    QCOMPARE(text, expected);

    // Read back as a mailto: address, by a mail program or by the desktop shell (which reads
    // it as user input), the text names the trimmed address and one header field, the
    // subject, exactly as typed.
    for (const QUrl& url : {QUrl(text), QUrl::fromUserInput(text)}) {
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), email.trimmed());
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{QStringLiteral("subject"), prog}}));
        QVERIFY(!url.hasFragment());
    }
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
