// The licence file and ini.dat as other programs leave them while the window is open: a file
// that another program changed or made after Quilo read it is not written over (the user is
// asked whether to read it anew, and the edit stays on screen to be saved again); a file that
// cannot be reached is reported at start and never written over.

#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/TestDoubles.h"

#include "gui/app/LicenceWindow.h"
#include "support/RecordBuilder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);
const QByteArray EnglishSettings = "\r\n\r\n\r\nFirma\r\n1\r\n\r\n\r\n\r\n";

QByteArray Line(int n) {
    return RecordBuilder()
        .vendor(QStringLiteral("Vendor%1").arg(n))
        .email(QStringLiteral("v%1@example.com").arg(n))
        .start(QStringLiteral("01.01.2025"))
        .end(QStringLiteral("31.12.2030"))
        .software(QStringLiteral("Program %1").arg(n))
        .fileLine();
}

} // namespace

class TestChangedOnDisk : public LicenceWindowTest {
    Q_OBJECT
public:
    TestChangedOnDisk() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom)); }
    void init() { freshFolder(); }
    void cleanup() { closeWindowAndFolder(); }

    void changedLicenceFileIsNotOverwritten_data();
    void changedLicenceFileIsNotOverwritten();
    void unreachableLicenceFileIsReportedAtStart();
    void unreadableSettingsFileIsReportedAtStart();

private:
    void fill(LicenceWindow& w, const char* name, const QString& text) {
        auto* edit = control<QLineEdit>(w, name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
};

void TestChangedOnDisk::changedLicenceFileIsNotOverwritten_data() {
    QTest::addColumn<QByteArray>("atStart"); // empty: no licence file at start
    QTest::addColumn<QByteArray>("elsewhere");
    QTest::addColumn<bool>("readAnew"); // the answer to the question
    // Another program appends a line while the window is open.
    QTest::newRow("a line appended, read anew") << Line(1) + Line(2) << Line(1) + Line(2) + Line(3) << true;
    QTest::newRow("a line appended, not read") << Line(1) + Line(2) << Line(1) + Line(2) + Line(3) << false;
    // A sync client delivers the file into the folder after the start.
    QTest::newRow("delivered after the start, read anew") << QByteArray() << Line(1) + Line(2) << true;
}

void TestChangedOnDisk::changedLicenceFileIsNotOverwritten() {
    QFETCH(QByteArray, atStart);
    QFETCH(QByteArray, elsewhere);
    QFETCH(bool, readAnew);
    WriteBytes(m_paths->settingsFile(), EnglishSettings);
    if (!atStart.isEmpty())
        WriteBytes(m_paths->licenceFile(), atStart);
    LicenceWindow& w = openWindow();
    QVERIFY(m_messages.shown().isEmpty());

    WriteBytes(m_paths->licenceFile(), elsewhere);
    w.onNewClicked();
    fill(w, "vendorEdit", QStringLiteral("Mine"));
    fill(w, "emailEdit", QStringLiteral("m@example.com"));
    m_messages.answer(readAnew);
    w.onSaveClicked();
    const QStringList asked = m_messages.texts(ScriptedMessages::Ask);
    QCOMPARE(asked.size(), 1);
    QVERIFY2(asked.first().contains(m_paths->licenceFile()) &&
                 asked.first().contains(QStringLiteral("Another program changed the license file")),
             qPrintable(asked.first()));
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop), QStringList());
    QCOMPARE(ReadBytes(m_paths->licenceFile()), elsewhere); // nothing written
    // The typing stays on screen.
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Mine"));
    QCOMPARE(control<QLineEdit>(w, "emailEdit")->text(), QStringLiteral("m@example.com"));

    m_messages.clear();
    if (!readAnew) {
        // Not read anew: a second save is refused as the first.
        m_messages.answer(false);
        w.onSaveClicked();
        QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
        QCOMPARE(ReadBytes(m_paths->licenceFile()), elsewhere);
        QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Mine"));
        return;
    }
    // Read anew: the records are the file's, and the edit is saved behind them.
    QCOMPARE(control<QLabel>(w, "recordCountLabel")->text(), QString::number(elsewhere.count('\n')));
    w.onSaveClicked();
    QVERIFY2(m_messages.shown().isEmpty(), qPrintable(m_messages.shown().value(0).text));
    const QByteArray now = ReadBytes(m_paths->licenceFile());
    QVERIFY2(now.startsWith(elsewhere) && now.count('\n') == elsewhere.count('\n') + 1, now.constData());
    QVERIFY(now.contains("Mine;"));
}

void TestChangedOnDisk::unreachableLicenceFileIsReportedAtStart() {
    // A loop of links: not an empty register, but the file error; a save writes nothing.
    WriteBytes(m_paths->settingsFile(), EnglishSettings);
    QVERIFY(QFile::link(m_paths->licenceFile(), m_paths->licenceFile()));
    LicenceWindow& w = openWindow();
    const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
    QCOMPARE(stops.size(), 1);
    QVERIFY2(stops.first().contains(m_paths->licenceFile()), qPrintable(stops.first()));
    m_messages.clear();
    w.onNewClicked();
    fill(w, "vendorEdit", QStringLiteral("Mine"));
    fill(w, "emailEdit", QStringLiteral("m@example.com"));
    w.onSaveClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(QFileInfo(m_paths->licenceFile()).isSymLink());
    QCOMPARE(QFileInfo(m_paths->licenceFile()).symLinkTarget(), QFileInfo(m_paths->licenceFile()).absoluteFilePath());
}

void TestChangedOnDisk::unreadableSettingsFileIsReportedAtStart() {
    // A folder named ini.dat: reported at start, as an unreadable licence file is, and never
    // written over; the records load all the same.
    QVERIFY(QDir().mkpath(m_paths->settingsFile()));
    WriteBytes(m_paths->licenceFile(), Line(1));
    LicenceWindow& w = openWindow();
    const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
    QCOMPARE(stops.size(), 1);
    QVERIFY2(stops.first().contains(m_paths->settingsFile()), qPrintable(stops.first()));
    QCOMPARE(control<QLabel>(w, "recordCountLabel")->text(), QStringLiteral("1"));
    QVERIFY(QFileInfo(m_paths->settingsFile()).isDir());
}

QTEST_MAIN(TestChangedOnDisk)
#include "tst_changedondisk.moc"
