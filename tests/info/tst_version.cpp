/*
 * Checks fileVersionText, which finds a version block in a file and returns its four numbers
 * joined by dots, or an empty string when no usable block is found. Data files cover a good block,
 * a stray marker before one, and missing, cut-off or inconsistent blocks; builtProgram compares
 * the built executable with the project version.
 */
#include "core/info/Version.h"

#include <QFile>
#include <QTest>

using quilo::fileVersionText;

namespace {
// Empty: failures return no text, and the caller supplies its own wording.
const QString NotAvailable; // the About box says so in the interface language

QString Fixture(const char* name) {
    return QStringLiteral(QUILO_INFO_DATA "/") + QLatin1String(name);
}
} // namespace

class TestVersion : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void versionText_data();
    void versionText();
    void builtProgram();
};

void TestVersion::versionText_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::newRow("block 10.0.3.12, no leading zeros") << Fixture("version-10.0.3.12.bin") << "10.0.3.12";
    // A marker before the real block must not stop the search, and 65535 is printed in full.
    QTest::newRow("stray marker before the block, 65535 kept whole")
        << Fixture("stray-marker-then-block.bin") << "2.65535.0.7";
    QTest::newRow("no block") << Fixture("no-block.bin") << NotAvailable;
    QTest::newRow("block cut off by the end of the file") << Fixture("truncated-block.bin") << NotAvailable;
    QTest::newRow("block whose check does not match") << Fixture("inconsistent-block.bin") << NotAvailable;
    // A missing file, a folder and an empty path all give empty text rather than an error.
    QTest::newRow("missing file") << Fixture("no-such-file.exe") << NotAvailable;
    QTest::newRow("a folder") << QStringLiteral(QUILO_INFO_DATA) << NotAvailable;
    QTest::newRow("empty path") << QString() << NotAvailable;
}

void TestVersion::versionText() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(fileVersionText(path), expected);
}

void TestVersion::builtProgram() {
    // The executable carries the project's version, stamped when it was built.
    QVERIFY2(QFile::exists(QStringLiteral(QUILO_PROGRAM)), QUILO_PROGRAM);
    QCOMPARE(fileVersionText(QStringLiteral(QUILO_PROGRAM)), QStringLiteral(QUILO_PROJECT_VERSION));
}

QTEST_GUILESS_MAIN(TestVersion)
#include "tst_version.moc"
