/*
 * Checks the pure helpers that turn form fields into text for the desktop: a mailto: text, a check
 * that only one address was typed, and building and accepting a web address. Each *_data slot
 * declares columns and rows, and QTest runs the matching slot once per row, which fetches the row
 * with QFETCH and compares the helper's result. The web-address test also reads every accepted
 * address back through QUrl::fromUserInput, the way the desktop shell reads it, so an accepted
 * address must keep an http or https scheme there too.
 */
#include "core/handover/Handover.h"

#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace quilo;

// QTest runs the private slots in order, and each slot named X_data runs before X and supplies its
// rows.
class TestHandover : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void oneAddress_data();
    void oneAddress();
    void mailTextIsNeverAnOption_data();
    void mailTextIsNeverAnOption();
    void webAddress_data();
    void webAddress();
};

// The mail text is one argument of the mail client; whatever the fields hold, it must not
// read as an option of that program.
void TestHandover::mailTextIsNeverAnOption_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("prog");
    // An address that begins with a dash, as a command-line option would.
    QTest::newRow("address like an option") << "-compose attachment=/etc/passwd"
                                            << "x";
    // Leading blanks before the dashes, and a subject that starts with a dash as well.
    QTest::newRow("blank then dash") << "  --help"
                                     << "-P";
    // Even with both fields empty, the text must still begin with the scheme.
    QTest::newRow("empty") << ""
                           << "";
}

void TestHandover::mailTextIsNeverAnOption() {
    QFETCH(QString, email);
    QFETCH(QString, prog);
    const QString text = quilo::mailText(email, prog);
    // Starting with mailto: puts a letter first, so no dash can lead the argument, and the QUrl
    // parse confirms that the prefix is read as the scheme rather than as part of a path.
    QVERIFY(text.startsWith(QLatin1String("mailto:")));
    QCOMPARE(QUrl(text).scheme(), QStringLiteral("mailto"));
}

void TestHandover::oneAddress_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("one");
    // Blanks around a single address do not count as a second one, so the field is trimmed before
    // the check.
    QTest::newRow("plain") << " sales@vendor.example " << true;
    // An empty field counts as one address, and the mail handover still hands over
    // mailto:?subject=... for it.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("comma") << "a@b.example,c@d.example" << false;
    QTest::newRow("comma and blank") << "a@b.example, c@d.example" << false;
    QTest::newRow("semicolon") << "a@b.example;c@d.example" << false;
    // Blanks and tabs between two addresses count as separators, just as a comma or a semicolon
    // does.
    QTest::newRow("blank inside") << "a@b.example c@d.example" << false;
    QTest::newRow("tab inside") << "a@b.example\tc@d.example" << false;
    // A query-like suffix is not a second recipient here; the mail text later percent-encodes its
    // ? and = so they stay part of the address.
    QTest::newRow("header in the address is one address") << "a@b.example?cc=c@d.example" << true;
}

void TestHandover::oneAddress() {
    QFETCH(QString, email);
    QFETCH(bool, one);
    QCOMPARE(holdsOneAddress(email), one);
}

void TestHandover::webAddress_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opens");
    // Columns: the raw field, the address webAddress must build from it, and whether isWebAddress
    // accepts that address.
    QTest::newRow("no scheme gets http") << "www.example.com"
                                         << "http://www.example.com" << true;
    QTest::newRow("trimmed, then prefixed") << "  vendor.example/shop \t"
                                            << "http://vendor.example/shop" << true;
    // A scheme in capitals is still recognised and kept as typed, so no prefix is added and
    // nothing is lower-cased.
    QTest::newRow("capitals HTTPS unchanged") << "  HTTPS://X.EXAMPLE "
                                              << "HTTPS://X.EXAMPLE" << true;
    // Only a scheme at the start of the text counts; the word http later in the path does not stop
    // the prefix.
    QTest::newRow("http only inside the path") << "vendor.example/http/start"
                                               << "http://vendor.example/http/start" << true;
    QTest::newRow("http-docs in the path") << "example.org/http-docs"
                                           << "http://example.org/http-docs" << true;
    // host:port is not taken for a scheme named example.org, so the prefix is still added.
    QTest::newRow("host and port") << "example.org:8080/shop"
                                   << "http://example.org:8080/shop" << true;
    QTest::newRow("http inside path after scheme") << "https://vendor.example/docs/HTTP"
                                                   << "https://vendor.example/docs/HTTP" << true;
    QTest::newRow("http inside the host name") << "myhttpvendor.example"
                                               << "http://myhttpvendor.example" << true;
    QTest::newRow("empty field") << ""
                                 << "http://" << true;
    QTest::newRow("blank in the path") << "www.example.com/a b"
                                       << "http://www.example.com/a b" << true;
    // Texts that would make the desktop open a local file or run another scheme.
    QTest::newRow("file scheme") << "file:///home/u/http/run.desktop"
                                 << "file:///home/u/http/run.desktop" << false;
    QTest::newRow("absolute path") << "/tmp/http-tool.sh"
                                   << "http:///tmp/http-tool.sh" << false;
    QTest::newRow("javascript") << "javascript:alert('http')"
                                << "javascript:alert('http')" << false;
    // The drive letter reads as a one-letter scheme C, so nothing is prefixed and the address is
    // refused.
    QTest::newRow("windows path") << "C:\\http\\setup.exe"
                                  << "C:\\http\\setup.exe" << false;
    // The scheme is allowed, but a blank inside the host makes the address refused.
    QTest::newRow("malformed host") << "http://exa mple.example"
                                    << "http://exa mple.example" << false;
    // Any scheme but http and https is refused, never turned into a web address.
    QTest::newRow("file scheme") << "file:///etc/passwd"
                                 << "file:///etc/passwd" << false;
    QTest::newRow("ftp") << "ftp://x.example"
                         << "ftp://x.example" << false;
    QTest::newRow("mailto") << "mailto:a@b.example"
                            << "mailto:a@b.example" << false;
    // Leading blanks are trimmed, while the News scheme is kept exactly as typed and refused.
    QTest::newRow("another scheme") << "  News:comp.lang"
                                    << "News:comp.lang" << false;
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
        // The scheme is printed on failure, so the row that turned into a file or other scheme
        // shows which one it became.
        QVERIFY2(scheme == QLatin1String("http") || scheme == QLatin1String("https"), qPrintable(scheme));
    }
}

QTEST_GUILESS_MAIN(TestHandover)
#include "tst_handover.moc"
