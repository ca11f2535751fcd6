// Failed writes as the user meets them: the main window's save and the settings dialog's
// save fail at every step of the writer (once, and for good), with ENOSPC and EIO. Each
// time the general error report names the file, the old file stays byte for byte, the
// window keeps the user's edit and its store, and one retry after the fault saves the edit
// exactly once.

#include "FaultShim.h"
#include "support/Controls.h"
#include "support/TestDoubles.h"

#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/settings/SettingsDialog.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <memory>

using namespace quilo;
using namespace quilo::test;
namespace fault = quilo::fault;

// Drives the licence window's record save and the settings dialog's save against a fault shim that
// watches the data folder. Each _data function first runs the save once under fault::Watch to
// count how often every writer step is called, then adds one row per call of each step, failing
// once or for good, with ENOSPC or EIO. Each test arms that fault, saves, and either accepts a
// save the writer got past or checks the report, the untouched files and folder, the unchanged
// window, and a clean retry. The shim is process-wide, so every path disarms it before cleanup;
// the declaration lets fault::Step be a QTest column.
Q_DECLARE_METATYPE(quilo::fault::Step)

namespace {

// The message gives the system's reason for `error`: its own text, or Qt's wording of it in
// the interface language (Qt words the common ones itself).
bool NamesTheReason(const QString& message, int error) {
    // Both wordings are tried because the report may carry the system's text or Qt's translation;
    // with no translation loaded, translate returns the key itself, which is the same system text.
    const QByteArray system(std::strerror(error));
    return message.contains(QString::fromLocal8Bit(system)) ||
           message.contains(QCoreApplication::translate("QIODevice", system.constData()));
}

// New records take their dates from this day: a record saved today starts 10.03.2025 and ends
// 10.03.2026, as checked for the new vendor's line.
const QDate Today(2025, 3, 10);
// Piece size handed to the shim, so a save of three records is split into several write calls and
// each can be failed on its own.
const std::size_t Chunk = 64;
// The fourth line is the licensee; the settings test expects only that line to change, from "Firma
// Alt" to "Firma Neu".
const QByteArray GermanSettings = "\r\n\r\n\r\nFirma Alt\r\n0\r\n\r\n\r\n\r\n";
// The same without the history of changes: every write a record save makes is then one of the
// licence file's (the history's own writes under faults are tested on their own).
const QByteArray GermanSettingsWithoutHistory = GermanSettings + "\r\n30\r\n\r\n0\r\n";

// Records are numbered from 1 and each ends with a line break, so Lines(3) split at '\n' gives
// four parts, the last one empty.
QByteArray Lines(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += RecordBuilder()
                     .vendor(QStringLiteral("Vendor%1").arg(i))
                     .street(QStringLiteral("Street %1").arg(i))
                     .email(QStringLiteral("v%1@example.com").arg(i))
                     .start(QStringLiteral("01.01.2025"))
                     .end(QStringLiteral("31.12.2030"))
                     .software(QStringLiteral("Program %1").arg(i))
                     .fileLine();
    return bytes;
}

QStringList Entries(const QString& folder) {
    // Hidden and system entries are listed too, so a staging file left beside the data files would
    // make two listings differ.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// The shim matches folders by their encoded absolute path, passed as a C string.
QByteArray Armable(const QString& folder) {
    return QFile::encodeName(QDir(folder).absolutePath());
}

// One row per call of every step that the save made while it was watched.
void AddFaultRows(const QList<int>& calls, const char* what) {
    // Row count per step is calls × 2 × 2: a step called three times gives twelve rows, from "#1"
    // to "#3 and after".
    for (int s = 0; s < int(fault::Step::Count); ++s)
        for (int nth = 1; nth <= calls[s]; ++nth)
            for (bool sticky : {false, true})
                for (int error : {ENOSPC, EIO})
                    QTest::addRow("%s, %s #%d%s, %s", what, fault::StepName(fault::Step(s)), nth,
                                  sticky ? " and after" : "", error == ENOSPC ? "ENOSPC" : "EIO")
                        << fault::Step(s) << nth << sticky << error;
}

// Index s of the list is Step(s), matching how the _data functions read calls[s].
QList<int> CurrentCalls() {
    QList<int> calls;
    for (int s = 0; s < int(fault::Step::Count); ++s)
        calls.append(fault::Calls(fault::Step(s)));
    return calls;
}

} // namespace

class TestFailedSaves : public LicenceWindowTest {
    Q_OBJECT
public:
    TestFailedSaves() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init();
    void cleanup();

    void recordSaveKeepsTheEdit_data();
    void recordSaveKeepsTheEdit();
    void settingsSaveKeepsTheEdit_data();
    void settingsSaveKeepsTheEdit();
    void failedSettingsAtStartCostNoRecord_data();
    void failedSettingsAtStartCostNoRecord();

private:
    LicenceWindow& start();
    void fill(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Makes the edit the rows name: a changed second record or a new one.
    void edit(LicenceWindow& w, bool newRecord);
    QList<int> watchRecordSave(bool newRecord);
    QList<int> watchSettingsSave();
};

void TestFailedSaves::init() {
    freshFolder();
}

void TestFailedSaves::cleanup() {
    fault::Disarm();
    closeWindowAndFolder();
}

// Writes the default files only when missing, so a test may lay down its own settings first and
// keep them.
LicenceWindow& TestFailedSaves::start() {
    if (!QFileInfo::exists(m_paths->settingsFile()))
        WriteBytes(m_paths->settingsFile(), GermanSettings);
    if (!QFileInfo::exists(m_paths->licenceFile()))
        WriteBytes(m_paths->licenceFile(), Lines(3));
    return openWindow();
}

void TestFailedSaves::edit(LicenceWindow& w, bool newRecord) {
    if (newRecord) {
        w.onNewClicked();
        fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("New Vendor"));
        fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("n@v.example"));
    } else {
        w.onNextClicked();
        fill(control<QLineEdit>(w, "cityEdit"), QStringLiteral("Berlin"));
    }
}

// Called from a _data function, where the init and cleanup slots do not run, so it calls them
// itself; the watch starts after the edit so only the save's calls are counted.
QList<int> TestFailedSaves::watchRecordSave(bool newRecord) {
    init();
    WriteBytes(m_paths->settingsFile(), GermanSettingsWithoutHistory);
    LicenceWindow& w = start();
    edit(w, newRecord);
    fault::Watch(Armable(m_paths->dataFolder()).constData(), Chunk);
    w.onSaveClicked();
    const QList<int> calls = CurrentCalls();
    cleanup();
    return calls;
}

void TestFailedSaves::recordSaveKeepsTheEdit_data() {
    QTest::addColumn<bool>("newRecord");
    QTest::addColumn<fault::Step>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("error");
    for (bool newRecord : {false, true}) {
        const QList<int> calls = watchRecordSave(newRecord);
        // The row table only covers every part of the file if the save takes several write calls.
        QVERIFY(calls[int(fault::Step::Write)] >= 3);
        for (int s = 0; s < int(fault::Step::Count); ++s)
            for (int nth = 1; nth <= calls[s]; ++nth)
                for (bool sticky : {false, true})
                    for (int error : {ENOSPC, EIO})
                        QTest::addRow("%s, %s #%d%s, %s", newRecord ? "new record" : "changed record",
                                      fault::StepName(fault::Step(s)), nth, sticky ? " and after" : "",
                                      error == ENOSPC ? "ENOSPC" : "EIO")
                            << newRecord << fault::Step(s) << nth << sticky << error;
    }
}

void TestFailedSaves::recordSaveKeepsTheEdit() {
    QFETCH(bool, newRecord);
    QFETCH(fault::Step, step);
    QFETCH(int, nth);
    QFETCH(bool, sticky);
    QFETCH(int, error);

    WriteBytes(m_paths->settingsFile(), GermanSettingsWithoutHistory);
    LicenceWindow& w = start();
    const QByteArray old = ReadBytes(m_paths->licenceFile());
    const QStringList entries = Entries(m_paths->dataFolder());
    edit(w, newRecord);
    // Snapshot of the window before the command, compared field by field after a refused save.
    const QStringList lines = w.store().lines().toStringList();
    const int index = w.index();
    const QString name = control<QLineEdit>(w, "vendorEdit")->text(), city = control<QLineEdit>(w, "cityEdit")->text();
    const QString number = control<QLabel>(w, "recordNumberLabel")->text(),
                  count = control<QLabel>(w, "recordCountLabel")->text();
    QVERIFY(w.isModified());

    // Fails the nth call of the step with the given error; when sticky, every later call of it
    // fails as well.
    fault::Arm(Armable(m_paths->dataFolder()).constData(), {step, nth, sticky, error}, Chunk);
    w.onSaveClicked();
    const int failures = fault::Failures();
    const int calls = fault::Calls(step);
    fault::Disarm();
    QVERIFY2(failures >= 1, "the fault was not injected");

    const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
    // A fault counts as absorbed when a one-off failure was followed by another call of the same
    // step (the writer tried again), or when it hit Close or a Sync after the first, once the data
    // was already synced; only then may the save succeed without a report.
    const bool absorbed =
        (!sticky && calls > nth) || step == fault::Step::Close || (step == fault::Step::Sync && nth >= 2);
    if (stops.isEmpty() && absorbed) {
        // The writer got past the fault (it tried again, or the data was synced before):
        // the save stands, whole.
        QVERIFY(!w.isModified());
        QCOMPARE(w.store().count(), newRecord ? 4 : 3);
    } else {
        QCOMPARE(stops.size(), 1);
        QVERIFY2(stops.first().contains(m_paths->licenceFile()), qPrintable(stops.first()));
        QVERIFY2(NamesTheReason(stops.first(), error), qPrintable(stops.first()));
        // A refused save leaves the old bytes and no extra entry, such as a half-written staging
        // file.
        QCOMPARE(ReadBytes(m_paths->licenceFile()), old);
        QCOMPARE(Entries(m_paths->dataFolder()), entries);
        // The window is as it was before the command, the edit included.
        QCOMPARE(w.store().lines(), lines);
        QCOMPARE(w.isNew(), newRecord);
        QVERIFY(w.isModified());
        QCOMPARE(w.index(), index);
        QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), name);
        QCOMPARE(control<QLineEdit>(w, "cityEdit")->text(), city);
        QCOMPARE(control<QLabel>(w, "recordNumberLabel")->text(), number);
        QCOMPARE(control<QLabel>(w, "recordCountLabel")->text(), count);

        // The fault is gone: one more save stores the edit once.
        m_messages.clear();
        // With the shim disarmed this retry must succeed and report nothing, which the checks
        // below rely on.
        w.onSaveClicked();
        QVERIFY(m_messages.shown().isEmpty());
    }
    QVERIFY(!w.isModified());
    QVERIFY(!w.isNew());
    QCOMPARE(Entries(m_paths->dataFolder()), entries);
    const QList<QByteArray> written = ReadBytes(m_paths->licenceFile()).split('\n');
    const QList<QByteArray> before = old.split('\n');
    // Three old records give four parts; a new record adds one, and index 3 holds it.
    QCOMPARE(written.size(), before.size() + (newRecord ? 1 : 0));
    QCOMPARE(written.last(), QByteArray()); // ends with a line break
    QCOMPARE(written.at(0), before.at(0));
    // The first and third records are never touched, whichever edit was made.
    QCOMPARE(written.at(2), before.at(2));
    if (newRecord) {
        QCOMPARE(written.at(1), before.at(1));
        QVERIFY(written.at(3).startsWith("New Vendor;;n@v.example;10.03.2025;10.03.2026;"));
        QCOMPARE(ReadBytes(m_paths->licenceFile()).count("New Vendor"), 1);
    } else {
        // The changed second record keeps its other fields and gains the city typed in.
        QVERIFY(written.at(1).startsWith("Vendor2;Street 2;v2@example.com;01.01.2025;31.12.2030;Program 2;;;;Berlin;"));
    }
}

QList<int> TestFailedSaves::watchSettingsSave() {
    init();
    LicenceWindow& w = start();
    QList<int> calls;
    // The settings dialog is modal, so onSettingsTriggered blocks in its loop; a zero timer runs
    // this body inside that loop to reach the dialog, and it rejects the dialog if it is still
    // open so the loop can end.
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        fault::Watch(Armable(m_paths->dataFolder()).constData(), Chunk);
        dialog->onSaveClicked();
        calls = CurrentCalls();
        fault::Disarm();
        if (dialog->isVisible())
            dialog->reject();
    });
    w.onSettingsTriggered();
    cleanup();
    return calls;
}

void TestFailedSaves::settingsSaveKeepsTheEdit_data() {
    QTest::addColumn<fault::Step>("step");
    QTest::addColumn<int>("nth");
    QTest::addColumn<bool>("sticky");
    QTest::addColumn<int>("error");
    const QList<int> calls = watchSettingsSave();
    // Fewer entries would mean the timer body never ran, leaving the list empty.
    QCOMPARE(calls.size(), int(fault::Step::Count));
    QVERIFY(calls[int(fault::Step::Write)] >= 1);
    AddFaultRows(calls, "settings");
}

void TestFailedSaves::settingsSaveKeepsTheEdit() {
    QFETCH(fault::Step, step);
    QFETCH(int, nth);
    QFETCH(bool, sticky);
    QFETCH(int, error);

    LicenceWindow& w = start();
    const QByteArray old = ReadBytes(m_paths->settingsFile());
    const QStringList entries = Entries(m_paths->dataFolder());
    bool dialogSeen = false;
    QTimer::singleShot(0, this, [&] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        dialogSeen = true;
        auto* licensee = dialog->findChild<QLineEdit*>(QStringLiteral("licenseeEdit"));
        QVERIFY(licensee);
        licensee->setFocus();
        licensee->selectAll();
        QTest::keyClicks(licensee, QStringLiteral("Firma Neu"));

        fault::Arm(Armable(m_paths->dataFolder()).constData(), {step, nth, sticky, error}, Chunk);
        dialog->onSaveClicked();
        const int failures = fault::Failures();
        const int calls = fault::Calls(step);
        fault::Disarm();
        // A failed QVERIFY returns from the lambda early; the guard still closes the dialog so the
        // modal loop ends and the test does not hang.
        const auto closeAnyway = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        QVERIFY2(failures >= 1, "the fault was not injected");
        const bool absorbed =
            (!sticky && calls > nth) || step == fault::Step::Close || (step == fault::Step::Sync && nth >= 2);
        const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
        if (stops.isEmpty() && absorbed) {
            // A save that got past the fault closes the dialog with nothing to retry.
            QVERIFY(!dialog->isVisible());
            return;
        }
        QCOMPARE(stops.size(), 1);
        QVERIFY2(stops.first().contains(m_paths->settingsFile()), qPrintable(stops.first()));
        QVERIFY2(NamesTheReason(stops.first(), error), qPrintable(stops.first()));
        QCOMPARE(ReadBytes(m_paths->settingsFile()), old);
        QCOMPARE(Entries(m_paths->dataFolder()), entries);
        // The dialog stays open with the edit; saving again after the fault closes it.
        QVERIFY(dialog->isVisible());
        QCOMPARE(licensee->text(), QStringLiteral("Firma Neu"));
        m_messages.clear();
        dialog->onSaveClicked();
        QVERIFY(m_messages.shown().isEmpty());
        QVERIFY(!dialog->isVisible());
    });
    w.onSettingsTriggered();
    QVERIFY(dialogSeen);
    // Either way only the licensee line differs from GermanSettings once the dialog has closed.
    QCOMPARE(ReadBytes(m_paths->settingsFile()), QByteArray("\r\n\r\n\r\nFirma Neu\r\n0\r\n\r\n\r\n\r\n"));
    QCOMPARE(Entries(m_paths->dataFolder()), entries);
}

void TestFailedSaves::failedSettingsAtStartCostNoRecord_data() {
    // Each row fails only the first call of its step, once, with EIO.
    QTest::addColumn<fault::Step>("step");
    // A mail client found at start makes start-up write ini.dat: that write fails.
    QTest::newRow("ini.dat cannot be written") << fault::Step::Create;
    // The first file start-up opens is ini.dat: reading it fails.
    QTest::newRow("ini.dat cannot be read") << fault::Step::Open;
}

void TestFailedSaves::failedSettingsAtStartCostNoRecord() {
    QFETCH(fault::Step, step);
    // A mail client found at start makes start-up write ini.dat, which is where the Create fault
    // lands.
    m_paths->mailClient = m_paths->root() + QStringLiteral("/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    WriteBytes(m_paths->settingsFile(), GermanSettings);
    WriteBytes(m_paths->licenceFile(), Lines(3));
    const QByteArray old = ReadBytes(m_paths->licenceFile());
    // Armed before the window opens, so the fault hits start-up's own file access and not a save.
    fault::Arm(Armable(m_paths->dataFolder()).constData(), {step, 1, false, EIO});
    LicenceWindow& w = start();
    fault::Disarm();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(m_paths->settingsFile()));

    // The user goes on and saves a new record: the records already in the file stay.
    m_messages.clear();
    w.onNewClicked();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("New Vendor"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("n@v.example"));
    w.onSaveClicked();
    const QByteArray now = ReadBytes(m_paths->licenceFile());
    QVERIFY2(now.startsWith(old), now.constData());
    // Three old records and the new one give four line breaks.
    QCOMPARE(now.count('\n'), 4);
}

QTEST_MAIN(TestFailedSaves)
#include "tst_failedsaves.moc"
