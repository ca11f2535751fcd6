/*
 * Exercises the licence window end to end on files in a fresh folder. Each test writes ini.dat and
 * the licence file, opens the window through start or openWindow, then calls its slots or sends
 * keys. It then checks the fields, the four status labels, the messages recorded in m_messages and
 * the bytes on disk. Answers to questions are set ahead with m_messages.answer. Each modal dialog
 * is handled by a zero-delay timer queued before the call that opens it, because that call blocks
 * in the dialog's own loop until the dialog closes. Settings default to German unless a test
 * writes its own.
 */
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/app/Termination.h"
#include "gui/costs/CostCalculatorDialog.h"
#include "gui/info/AboutDialog.h"
#include "gui/info/HelpViewer.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/records/SearchDialog.h"
#include "gui/settings/SettingsDialog.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <sys/stat.h>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

// A licence line with vendor "Vendor<n>", e-mail and an end date.
QString Line(int n, const QString& end = QStringLiteral("31.12.2030")) {
    // The line comes without a break, and callers add "\r\n" themselves. The default end in 2030
    // keeps a line out of every expiry list and expiry colour.
    return RecordBuilder()
        .vendor(QStringLiteral("Vendor%1").arg(n))
        .email(QStringLiteral("v%1@example.com").arg(n))
        .start(QStringLiteral("01.01.2025"))
        .end(end)
        .software(QStringLiteral("Program %1").arg(n))
        .rawLine();
}

// Lines(3) gives Vendor1 to Vendor3 and Program 1 to Program 3, each line closed by CRLF, so the
// file ends with a break.
QByteArray Lines(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += Line(i).toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestLicenceWindow : public LicenceWindowTest {
    Q_OBJECT
public:
    TestLicenceWindow() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // German locale for every test: figures such as 99,90 and 3,13 use a decimal comma.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init();
    void cleanup();

    void firstStartShowsBlankNewRecord_data();
    void firstStartShowsBlankNewRecord();
    void startShowsFirstRecord();
    void largeFileShowsItsFirstRecordWhileTheRestIsRead();
    void newThenSaveAppends();
    void newThenPreviousAsksAndShowsLastRecord();
    void navigationMessagesAtTheEnds();
    void deleteShowsFirstRecord();
    void deletingTheOnlyRecordWritesAnEmptyFile();
    void deleteWhileNewDoesNotStoreTwice();
    void incompleteRecordIsRefused_data();
    void incompleteRecordIsRefused();
    void valuesAreStoredTrimmed();
    void endDateColour_data();
    void endDateColour();
    void oddLinesShowWhatTheyHave_data();
    void oddLinesShowWhatTheyHave();
    void unchangedRecordWritesBackTheSameBytes();
    void longFieldIsShownAndSavedWhole();
    void editsMarkTheRecordModified_data();
    void editsMarkTheRecordModified();
    void quitWithNoAsksOnce();
    void closeWithUntouchedNewRecordAsksNothing();
    void closeWithEditAsksAndSaves();
    void failedWriteKeepsStoreMarksAndFile();
    void unreadableFileIsNeverOverwritten();
    void recordIsFoundAgainAfterRestart();
    void searchKeys_data();
    void searchKeys();
    void findNextWalksOnThenForgets();
    void searchWithoutRecordsAsksNothing();
    void settingsSwitchLanguageAtOnce();
    void defaultLicenseeFillsEmptyLicensee();
    void newRecordStartsWithDefaultLicensee_data();
    void newRecordStartsWithDefaultLicensee();
    void newRecordWithDefaultLicenseeIsSaved();
    void mailClientCandidateFillsEmptySettingOnly_data();
    void mailClientCandidateFillsEmptySettingOnly();
    void mailGoesToTheClientOfTheSettings();
    void listTakeOverAfterSorting();
    void expiredListWarnsOrReports_data();
    void expiredListWarnsOrReports();
    void costsGetTheRecordsFigures();
    void mailAndWebHandOver();
    void aboutBoxShowsVersion();
    void menuOrderAndSeparators();
    void windowKeysRunOnce_data();
    void windowKeysRunOnce();
    void movingAwayAsksFirst_data();
    void movingAwayAsksFirst();
    void listTakeOverAsksFirst_data();
    void listTakeOverAsksFirst();
    void refusedSaveKeepsWindowOpen_data();
    void refusedSaveKeepsWindowOpen();
    void fieldsAfterTheSixteenthAreKept_data();
    void fieldsAfterTheSixteenthAreKept();
    void invalidDateIsRefused_data();
    void invalidDateIsRefused();
    void refusedWebAddressIsExplained_data();
    void refusedWebAddressIsExplained();
    void secondRecipientIsRefused_data();
    void secondRecipientIsRefused();
    void terminationClosesOpenDialog();
    void hugeValueShowsInPartAndSavesWhole();
    void settingsNotReadAreNeverWritten();

private:
    LicenceWindow& start(const QByteArray* licence = nullptr);
    // Panels 0 to 3 are the caption, the 1-based number of the shown record, the word between, and
    // the record count; a new record in an empty file shows 0 of 0.
    QString status(int panel) const {
        static const char* const names[] = {"recordCaptionLabel", "recordNumberLabel", "ofLabel", "recordCountLabel"};
        return control<QLabel>(*m_window, names[panel])->text();
    }
    // Focuses, selects all and types, so the window sees a user's edit; text set by program does
    // not mark the record modified. For empty text, Backspace removes the selection, since typing
    // nothing would leave it in place.
    void fill(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, text);
    }

    // Answers the next search dialog with `term` (empty: cancel) once it is open.
    void answerSearch(const QString& term) {
        // Must be queued before the call that opens the dialog: that call blocks in the dialog's
        // modal loop, where the timer then fires. Return in the term field submits the search.
        QTimer::singleShot(0, this, [term] {
            auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (term.isEmpty()) {
                dialog->onCancelClicked();
                return;
            }
            QTest::keyClicks(control<QLineEdit>(*dialog, "termEdit"), term);
            QTest::keyClick(control<QLineEdit>(*dialog, "termEdit"), Qt::Key_Return);
        });
    }
    void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The window is made active first so that its shortcuts apply. The key goes to the focused
        // field when there is one, as a real key press would.
        QApplication::setActiveWindow(m_window.get());
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, key, modifiers);
    }

    // Runs `act` on the modal dialog of type T once it is open.
    template <typename T, typename Act> void onModal(Act act) {
        // Queued like answerSearch, before the opening call; act runs inside the dialog's modal
        // loop.
        QTimer::singleShot(0, this, [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "the expected dialog is not open");
            act(dialog);
        });
    }
};

void TestLicenceWindow::init() {
    freshFolder();
}

void TestLicenceWindow::cleanup() {
    closeWindowAndFolder();
}

// German settings are written only when none exist, so tests that wrote their own keep them; a
// null licence leaves the licence file as it is.
LicenceWindow& TestLicenceWindow::start(const QByteArray* licence) {
    // German unless a test wrote settings of its own.
    if (!QFileInfo::exists(m_paths->settingsFile()))
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    if (licence)
        WriteBytes(m_paths->licenceFile(), *licence);
    return openWindow();
}

void TestLicenceWindow::firstStartShowsBlankNewRecord_data() {
    QTest::addColumn<bool>("withEmptyFile");
    QTest::newRow("no data folder") << false;
    QTest::newRow("licence file of 0 bytes") << true;
}

// Without a data folder, openWindow creates the folder but writes neither settings nor licence
// file, and the window shows English. With the zero-byte file, start has already written German
// settings.
void TestLicenceWindow::firstStartShowsBlankNewRecord() {
    QFETCH(bool, withEmptyFile);
    const QByteArray empty;
    LicenceWindow* window = nullptr;
    if (withEmptyFile) {
        window = &start(&empty);
    } else {
        // A fresh account: no data folder, no settings.
        window = &openWindow();
    }
    LicenceWindow& w = *window;
    QVERIFY(QFileInfo(m_paths->dataFolder()).isDir());
    QCOMPARE(QFileInfo::exists(m_paths->settingsFile()), withEmptyFile);
    QCOMPARE(w.language(), withEmptyFile ? 0 : 1);
    QCOMPARE(control<QLabel>(w, "recordCaptionLabel")->text(),
             withEmptyFile ? QStringLiteral("Datensatz:") : QStringLiteral("Record:"));
    QCOMPARE(QFileInfo::exists(m_paths->licenceFile()), withEmptyFile);
    QVERIFY(w.isNew());
    QCOMPARE(w.index(), 0);
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->text(), QStringLiteral("10.03.2026"));
    QVERIFY(control<QLineEdit>(w, "vendorEdit")->text().isEmpty());
    QCOMPARE(status(1), QStringLiteral("0"));
    QCOMPARE(status(3), QStringLiteral("0"));
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(control<QLineEdit>(w, "softwareEdit"))); // the first field
    QVERIFY(m_messages.shown().isEmpty());

    // The first save stores the record as record 1 of 1.
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Acme"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("a@acme.example"));
    // Vendor and e-mail are the fields a save requires; the dates come from the new record.
    w.onSaveClicked();
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("1"));
    const QByteArray written = ReadBytes(m_paths->licenceFile());
    QVERIFY(written.startsWith("Acme;;a@acme.example;10.03.2025;10.03.2026;"));
    QVERIFY(written.endsWith("\r\n"));
    // 15 semicolons mean 16 fields, the full width of a record, even though most are empty.
    QCOMPARE(written.count(';'), 15);
}

void TestLicenceWindow::startShowsFirstRecord() {
    const QByteArray file = Lines(3);
    LicenceWindow& w = start(&file);
    QVERIFY(!w.isNew());
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
    QCOMPARE(control<QLineEdit>(w, "softwareEdit")->text(), QStringLiteral("Program 1"));
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("3"));
}

void TestLicenceWindow::largeFileShowsItsFirstRecordWhileTheRestIsRead() {
    const QByteArray file = Lines(3);
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(m_paths->licenceFile(), file);
    // Built here instead of through openWindow so that the background threshold can be set before
    // show starts the read.
    m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
    LicenceWindow& w = *m_window;
    w.setBackgroundReadFrom(0); // every file counts as large
    w.show();
    QCoreApplication::processEvents(); // start-up
    // The first record is on screen before the file is read; the count is not known yet.
    QVERIFY(w.isLoading());
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("…"));
    // Typing goes on meanwhile, and survives the end of the read.
    fill(control<QLineEdit>(w, "softwareEdit"), QStringLiteral("Typed"));
    // QTRY_VERIFY keeps the event loop turning until the read has finished.
    QTRY_VERIFY(!w.isLoading());
    QCOMPARE(status(3), QStringLiteral("3"));
    QCOMPARE(control<QLineEdit>(w, "softwareEdit")->text(), QStringLiteral("Typed"));
    // The typing during the read still counts as an edit of record 0, so the save below rewrites
    // only the first line.
    QVERIFY(w.isModified());
    QCOMPARE(w.index(), 0);
    w.onSaveClicked();
    // After splitting on \n each line keeps its \r; after.mid(1) equal to before.mid(1) shows that
    // only the first line was rewritten.
    const QList<QByteArray> before = file.split('\n');
    const QList<QByteArray> after = ReadBytes(m_paths->licenceFile()).split('\n');
    QCOMPARE(after.size(), before.size());
    QVERIFY(after.at(0).contains(";Typed;"));
    QCOMPARE(after.mid(1), before.mid(1)); // the other records keep their bytes
    QVERIFY(m_messages.shown().isEmpty());
}

void TestLicenceWindow::newThenSaveAppends() {
    const QByteArray file = Lines(3);
    LicenceWindow& w = start(&file);
    // With three records, New gives index 3, one past the last stored record.
    w.onNewClicked();
    QVERIFY(w.isNew());
    QCOMPARE(w.index(), 3);
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Vendor4"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("v4@example.com"));
    // The save appends at that index, so the index stays 3 while the count becomes 4.
    w.onSaveClicked();
    QCOMPARE(w.index(), 3);
    QVERIFY(!w.isNew());
    QVERIFY(!w.isModified());
    QCOMPARE(status(1), QStringLiteral("4"));
    QCOMPARE(status(3), QStringLiteral("4"));
    const QList<QByteArray> lines = ReadBytes(m_paths->licenceFile()).split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest after the final break
    QVERIFY(lines.at(3).startsWith("Vendor4;;v4@example.com;10.03.2025;10.03.2026;"));
    // Saving again replaces the line instead of adding another.
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("KEY"));
    w.onSaveClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()).count('\n'), 4);
    QVERIFY(ReadBytes(m_paths->licenceFile()).endsWith(";KEY\r\n"));
}

void TestLicenceWindow::newThenPreviousAsksAndShowsLastRecord() {
    const QByteArray file = Lines(5);
    LicenceWindow& w = start(&file);
    w.onNextClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor2"));
    QVERIFY(m_messages.shown().isEmpty());
    // From Vendor2 to a new record and then Previous: one save question, answered No, and the
    // window lands on the last record, Vendor5, not the one it left. The file keeps its bytes.
    w.onNewClicked();
    m_messages.answer(false);
    w.onPreviousClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask), QStringList{QStringLiteral("Änderungen speichern?")});
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor5"));
    QCOMPARE(status(1), QStringLiteral("5"));
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::navigationMessagesAtTheEnds() {
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    // Previous on record 1 informs Erster Datensatz, and Next on the last record informs Letzter
    // Datensatz. First on record 1 says nothing, so exactly those two messages are recorded.
    w.onPreviousClicked();
    w.onLastClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor2"));
    w.onNextClicked();
    w.onFirstClicked();
    w.onFirstClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform),
             (QStringList{QStringLiteral("Erster Datensatz"), QStringLiteral("Letzter Datensatz")}));
    QVERIFY(m_messages.texts(ScriptedMessages::Ask).isEmpty());
}

void TestLicenceWindow::deleteShowsFirstRecord() {
    const QByteArray file = Lines(5);
    LicenceWindow& w = start(&file);
    w.onNextClicked();
    w.onNextClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor3"));
    // No leaves the file byte for byte; the second try answers Yes.
    m_messages.answer(false);
    w.onDeleteClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    m_messages.answer(true);
    w.onDeleteClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).last(), QStringLiteral("Datensatz löschen?"));
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
    QCOMPARE(w.index(), 0);
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("4"));
    QCOMPARE(ReadBytes(m_paths->licenceFile()),
             (Line(1) + "\r\n" + Line(2) + "\r\n" + Line(4) + "\r\n" + Line(5) + "\r\n").toUtf8());
}

void TestLicenceWindow::deletingTheOnlyRecordWritesAnEmptyFile() {
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    m_messages.answer(true);
    // The file is emptied but kept, and the window becomes a blank new record with today's dates,
    // showing 0 of 0.
    w.onDeleteClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), QByteArray());
    QVERIFY(QFileInfo::exists(m_paths->licenceFile()));
    QVERIFY(control<QLineEdit>(w, "vendorEdit")->text().isEmpty());
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->text(), QStringLiteral("10.03.2026"));
    QCOMPARE(status(1), QStringLiteral("0"));
    QCOMPARE(status(3), QStringLiteral("0"));
    // The next save starts the file afresh, with a final line break.
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Again"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("a@b.example"));
    w.onSaveClicked();
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Again;"));
    QVERIFY(ReadBytes(m_paths->licenceFile()).endsWith("\r\n"));
    QCOMPARE(status(3), QStringLiteral("1"));
}

void TestLicenceWindow::deleteWhileNewDoesNotStoreTwice() {
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    w.onNewClicked();
    // Yes is queued for the delete question. With a new record on screen, the delete removes no
    // line and ends on Vendor1.
    m_messages.answer(true);
    w.onDeleteClicked(); // the new record names no stored line: nothing is deleted
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
    QVERIFY(!w.isNew());
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("K1"));
    w.onSaveClicked();
    const QList<QByteArray> lines = ReadBytes(m_paths->licenceFile()).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("Vendor1;"));
    QVERIFY(lines.at(0).endsWith(";K1\r"));
    QCOMPARE(lines.at(1), Line(2).toUtf8() + '\r');
}

void TestLicenceWindow::incompleteRecordIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::newRow("no e-mail") << "Acme"
                               << "";
    // The row expects three blanks to be refused like an empty vendor.
    QTest::newRow("blank vendor") << "   "
                                  << "a@b.example";
}

void TestLicenceWindow::incompleteRecordIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, email);
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    w.onNewClicked();
    fill(control<QLineEdit>(w, "vendorEdit"), name);
    if (!email.isEmpty())
        fill(control<QLineEdit>(w, "emailEdit"), email);
    w.onSaveClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{QStringLiteral("Datensatz unvollständig!")});
    // Nothing is written; the record stays new with the typing kept.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    QVERIFY(w.isNew());
    // Both rows type a vendor, which marks the record modified, so both expect true.
    QCOMPARE(w.isModified(), !name.isEmpty());
}

void TestLicenceWindow::valuesAreStoredTrimmed() {
    LicenceWindow& w = start();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("  Acme  "));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral(" a@acme.example\t"));
    // The file gets trimmed values while the screen keeps the spaces as typed, until
    // onFirstClicked shows the record afresh.
    w.onSaveClicked();
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Acme;;a@acme.example;"));
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("  Acme  "));
    w.onFirstClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Acme"));
}

void TestLicenceWindow::endDateColour_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QColor>("colour");
    // Today still counts: an end 0 days ahead lies inside the 30 warning days.
    QTest::newRow("today: within the 30 warning days") << "10.03.2025" << LicenceWindow::expiringColor();
    QTest::newRow("yesterday") << "09.03.2025" << QColor(128, 0, 0);
    QTest::newRow("next year") << "10.03.2026" << QColor(Qt::black);
}

void TestLicenceWindow::endDateColour() {
    QFETCH(QString, end);
    QFETCH(QColor, colour);
    // The second record ends in 2000, so moving to it gives the expired colour, which the new
    // record must then drop.
    const QByteArray file = (Line(1, end) + "\r\n" + Line(2, QStringLiteral("01.01.2000")) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->palette().color(QPalette::Text), colour);
    // A new record's end date is black whatever the record before showed.
    w.onLastClicked();
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->palette().color(QPalette::Text), QColor(128, 0, 0));
    w.onNewClicked();
    QCOMPARE(control<QLineEdit>(w, "endDateEdit")->palette().color(QPalette::Text), QColor(Qt::black));
}

void TestLicenceWindow::oddLinesShowWhatTheyHave_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("dateError");
    // Missing fields show empty, and a line without an end date gives one date error.
    QTest::newRow("three fields") << "a;b;c" << QStringList{"a", "b", "c"} << true;
    QTest::newRow("blank line") << "" << QStringList{} << true;
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(i == FieldEndDate ? QStringLiteral("01.01.2030") : QStringLiteral("f%1").arg(i));
    // Twenty fields show only the first 16; the field at FieldEndDate holds a real date, so there
    // is no error.
    QTest::newRow("twenty fields") << twenty.join(QLatin1Char(';')) << twenty.mid(0, 16) << false;
    QStringList quoted = twenty.mid(0, 16);
    quoted[0] = QStringLiteral("Smith; Jones");
    // replace(0, 2) swaps the first field, f0, for the quoted value; the separator inside the
    // quotes does not split it.
    QString quotedLine = twenty.mid(0, 16).join(QLatin1Char(';'));
    quotedLine.replace(0, 2, QStringLiteral("\"Smith; Jones\""));
    QTest::newRow("quoted separator") << quotedLine << quoted << false;
    // The fifth field is the end date; soon is no date and gives the error.
    QTest::newRow("end date not a date") << "a;b;c;d;soon" << QStringList{"a", "b", "c", "d", "soon"} << true;
}

void TestLicenceWindow::oddLinesShowWhatTheyHave() {
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    QFETCH(bool, dateError);
    const QByteArray file = (line + "\r\n" + Line(2) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    // Every one of the FieldCount edits is checked; past the fields the line holds, each must be
    // empty.
    for (int i = 0; i < FieldCount; ++i)
        QCOMPARE(control<QLineEdit>(w, LicenceWindow::fieldEditName(i))->text(),
                 i < shown.size() ? shown.at(i) : QString());
    // A bad date is reported once, as a Stop message in the window's language.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), dateError ? 1 : 0);
    if (dateError)
        QVERIFY(m_messages.texts(ScriptedMessages::Stop)
                    .first()
                    .contains(w.language() == 0 ? QStringLiteral("kein gültiges Datum")
                                                : QStringLiteral("not a valid date")));
    // The count is right and the window goes on working after the error.
    QCOMPARE(status(3), QStringLiteral("2"));
    w.onNextClicked();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor2"));
    QCOMPARE(status(1), QStringLiteral("2"));
}

void TestLicenceWindow::unchangedRecordWritesBackTheSameBytes() {
    // Quoted fields keep their quoting. The doubled quotes show as "Q" Soft, and an unchanged save
    // writes every byte back as it was read.
    const QByteArray file =
        QByteArray("\"Smith; Jones\";x;a@b.example;01.01.2025;01.01.2030;\"\"\"Q\"\" Soft\";;;;;;;;;;K\r\n") + Lines(1);
    LicenceWindow& w = start(&file);
    QCOMPARE(control<QLineEdit>(w, "softwareEdit")->text(), QStringLiteral("\"Q\" Soft"));
    w.onSaveClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::longFieldIsShownAndSavedWhole() {
    QStringList fields = splitFields(Line(1));
    // A 40,000-character key is shown in full and saved back byte for byte.
    fields[FieldProductKey] = QString(40000, QLatin1Char('K'));
    const QByteArray file = (fields.join(QLatin1Char(';')) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    QCOMPARE(control<QLineEdit>(w, "productKeyEdit")->text().size(), 40000);
    w.onSaveClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::editsMarkTheRecordModified_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("typing") << "type";
    QTest::newRow("Delete key") << "delete";
    QTest::newRow("Backspace") << "backspace";
    QTest::newRow("paste") << "paste";
}

void TestLicenceWindow::editsMarkTheRecordModified() {
    QFETCH(QString, how);
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    QVERIFY(!w.isModified());
    w.onNextClicked(); // showing a record by program is no edit
    QVERIFY(!w.isModified());
    control<QLineEdit>(w, "cityEdit")->setFocus();
    // setText by program is no edit, even with the focus in the field.
    control<QLineEdit>(w, "cityEdit")->setText(QStringLiteral("Berlin"));
    QVERIFY(!w.isModified());
    // The cursor is placed at 0 so that Delete removes the first letter; Backspace needs the
    // cursor at the end, which is set below.
    control<QLineEdit>(w, "cityEdit")->setCursorPosition(0);
    if (how == QLatin1String("type"))
        QTest::keyClicks(control<QLineEdit>(w, "cityEdit"), QStringLiteral("x"));
    else if (how == QLatin1String("delete"))
        QTest::keyClick(control<QLineEdit>(w, "cityEdit"), Qt::Key_Delete);
    else if (how == QLatin1String("backspace")) {
        control<QLineEdit>(w, "cityEdit")->end(false);
        QTest::keyClick(control<QLineEdit>(w, "cityEdit"), Qt::Key_Backspace);
    } else {
        // paste inserts at the cursor, position 0, so the text starts with the pasted word.
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        control<QLineEdit>(w, "cityEdit")->paste();
        QVERIFY(control<QLineEdit>(w, "cityEdit")->text().startsWith(QStringLiteral("pasted")));
    }
    QVERIFY(w.isModified());
    // Moving on asks the save question.
    m_messages.answer(false);
    w.onFirstClicked();
    // One question, answered No: the edit is dropped and the first record shows clean.
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QVERIFY(!w.isModified());
}

void TestLicenceWindow::quitWithNoAsksOnce() {
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("changed"));
    m_messages.answer(false);
    // Quit asks exactly once, as the count of 1 shows; answered No, the window hides and the file
    // is unchanged.
    w.onQuitTriggered();
    QVERIFY(!w.isVisible());
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::closeWithUntouchedNewRecordAsksNothing() {
    LicenceWindow& w = start();
    QVERIFY(w.isNew());
    // An untouched new record needs no question, and no licence file is created.
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(m_paths->licenceFile()));
}

void TestLicenceWindow::closeWithEditAsksAndSaves() {
    LicenceWindow& w = start();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Closing Ltd"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("c@closing.example"));
    // Yes saves the typed record before the window closes.
    m_messages.answer(true);
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Closing Ltd;"));
}

void TestLicenceWindow::failedWriteKeepsStoreMarksAndFile() {
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    // Something takes the file's place: every write fails now.
    QVERIFY(QFile::rename(m_paths->licenceFile(), m_paths->licenceFile() + QStringLiteral(".moved")));
    QVERIFY(QDir().mkpath(m_paths->licenceFile()));
    w.onNewClicked();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("New Vendor"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("n@v.example"));
    w.onSaveClicked();
    // One Stop message naming the path. The store keeps its two records, and the new record stays
    // on screen with its typing.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(m_paths->licenceFile()));
    QCOMPARE(w.store().count(), 2);
    QVERIFY(w.isNew());
    QVERIFY(w.isModified());
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("New Vendor"));
    QCOMPARE(status(3), QStringLiteral("2"));
    // Delete fails the same way and keeps the store.
    m_messages.answer(false); // leave the new record for now
    w.onFirstClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    // clear forgets the earlier messages so that the delete's Stop is counted alone.
    m_messages.clear();
    m_messages.answer(true);
    w.onDeleteClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QCOMPARE(w.store().count(), 2);
    // Once the file can be written again, one save stores the record exactly once.
    QVERIFY(QDir(m_paths->licenceFile()).removeRecursively());
    QVERIFY(QFile::rename(m_paths->licenceFile() + QStringLiteral(".moved"), m_paths->licenceFile()));
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    w.onNewClicked();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("New Vendor"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("n@v.example"));
    w.onSaveClicked();
    w.onSaveClicked();
    QCOMPARE(ReadBytes(m_paths->licenceFile()).count('\n'), 3);
    QCOMPARE(status(1), QStringLiteral("3"));
}

void TestLicenceWindow::unreadableFileIsNeverOverwritten() {
    QVERIFY(QDir().mkpath(m_paths->licenceFile())); // exists, cannot be read as a file
    LicenceWindow& w = start();
    // Reading fails at start with one Stop, and the window goes on with a new record.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(w.isNew());
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Acme"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("a@acme.example"));
    // The save fails too, with a second Stop. The directory stays in place and the store stays
    // empty.
    w.onSaveClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 2);
    QVERIFY(QFileInfo(m_paths->licenceFile()).isDir());
    QCOMPARE(w.store().count(), 0);
}

void TestLicenceWindow::recordIsFoundAgainAfterRestart() {
    {
        LicenceWindow& w = start();
        fill(control<QLineEdit>(w, "softwareEdit"), QStringLiteral("Office Suite"));
        fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("Acme"));
        fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("a@acme.example"));
        fill(control<QLineEdit>(w, "priceEdit"), QStringLiteral("99,90"));
        w.onSaveClicked();
        w.close();
        m_window.reset();
    }
    LicenceWindow& again = start();
    QVERIFY(!again.isNew());
    QCOMPARE(control<QLineEdit>(again, "softwareEdit")->text(), QStringLiteral("Office Suite"));
    // The price comes back as the text typed, 99,90.
    QCOMPARE(control<QLineEdit>(again, "priceEdit")->text(), QStringLiteral("99,90"));
    QCOMPARE(status(3), QStringLiteral("1"));
}

void TestLicenceWindow::searchKeys_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searches");
    QTest::newRow("Ctrl+F") << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+F") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    // F without Ctrl is typing: it adds f to the focused product key field.
    QTest::newRow("F alone types a letter") << int(Qt::NoModifier) << false;
}

void TestLicenceWindow::searchKeys() {
    QFETCH(int, modifiers);
    QFETCH(bool, searches);
    const QByteArray file = Lines(4);
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, "productKeyEdit"),
         QStringLiteral("typed")); // an edit: the hit asks about it before moving
    QVERIFY(w.isModified());
    // Both answers are queued before the key, which opens the search modally. The dialog gets
    // VENDOR3, which finds Vendor3 regardless of case, and the save question for the typed key is
    // answered No.
    if (searches) {
        answerSearch(QStringLiteral("VENDOR3"));
        m_messages.answer(false);
    }
    pressOnWindow(Qt::Key_F, Qt::KeyboardModifiers(modifiers));
    if (searches) {
        QCOMPARE(m_messages.texts(ScriptedMessages::Ask), QStringList{QStringLiteral("Änderungen speichern?")});
        QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor3"));
        QCOMPARE(status(1), QStringLiteral("3"));
        QVERIFY(!w.isModified());
        m_messages.clear();
    } else {
        QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor1"));
        QVERIFY(w.isModified());
    }
    // Ctrl+S searches nothing: it saves the record on screen, with the typing where it is
    // still there, and an untouched record byte for byte as it was.
    const QString shown = control<QLineEdit>(w, "vendorEdit")->text();
    pressOnWindow(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), shown);
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!w.isModified());
    if (searches)
        QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    else
        QVERIFY(ReadBytes(m_paths->licenceFile()).contains(";typedf\r\n"));
}

void TestLicenceWindow::findNextWalksOnThenForgets() {
    QByteArray file;
    for (int i = 0; i < 10; ++i) {
        QString line = Line(i);
        // KEY-ABC is appended to the last field of records 2, 5 and 7.
        if (i == 2 || i == 5 || i == 7)
            line += QStringLiteral("KEY-ABC");
        file += line.toUtf8() + "\r\n";
    }
    LicenceWindow& w = start(&file);
    // The lower-case term still finds record 2.
    answerSearch(QStringLiteral("key-abc"));
    w.onSearchTriggered();
    QCOMPARE(w.index(), 2);
    // F3 steps on to the next hit, and Shift+F3 also steps on, from 5 to 7, not back.
    pressOnWindow(Qt::Key_F3);
    QCOMPARE(w.index(), 5);
    pressOnWindow(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.index(), 7);
    QVERIFY(m_messages.shown().isEmpty());
    // No hit after 7: one Inform message, and the record stays at 7.
    w.onFindNextTriggered();
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{QStringLiteral("Suchbegriff nicht gefunden.")});
    QCOMPARE(w.index(), 7);
    // Searching again starts at the first hit; a new record forgets the term.
    answerSearch(QStringLiteral("KEY-ABC"));
    w.onSearchTriggered();
    QCOMPARE(w.index(), 2);
    // After New the term is forgotten: find next informs once and the new record stays.
    w.onNewClicked();
    m_messages.clear();
    w.onFindNextTriggered();
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
    QVERIFY(w.isNew());
    // A cancelled search shows nothing and leaves the record.
    m_messages.clear();
    // An empty term cancels the dialog: no message and no move.
    answerSearch(QString());
    w.onSearchTriggered();
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(w.isNew());
}

void TestLicenceWindow::searchWithoutRecordsAsksNothing() {
    // Only blank lines, so no records: the search opens no dialog and reports nothing.
    const QByteArray blanks("  \r\n\t\r\n");
    LicenceWindow& w = start(&blanks);
    m_messages.clear();
    w.onSearchTriggered(); // no dialog: a dialog would block this test
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_messages.texts(ScriptedMessages::Inform).isEmpty());
}

void TestLicenceWindow::settingsSwitchLanguageAtOnce() {
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    // & marks a mnemonic and is removed before comparing.
    QCOMPARE(control<QLabel>(w, "endDateLabel")->text().remove(QLatin1Char('&')), QStringLiteral("Lizenzende"));
    // Queued before onSettingsTriggered. The dialog has two language radios, and the second is
    // English.
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<SettingsDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto radios = dialog->findChildren<QRadioButton*>();
        QCOMPARE(radios.size(), 2);
        radios.at(1)->click(); // English
        dialog->onSaveClicked();
    });
    w.onSettingsTriggered();
    QCOMPARE(w.language(), 1);
    QCOMPARE(control<QLabel>(w, "endDateLabel")->text().remove(QLatin1Char('&')), QStringLiteral("Expiration date"));
    QCOMPARE(control<QLabel>(w, "ofLabel")->text(), QStringLiteral("of"));
    QVERIFY(control<QAction>(w, "searchAction")->text().startsWith(QStringLiteral("Find")));
    // The help file follows the language: quiloe.chm for English.
    QVERIFY(w.helpFile().endsWith(QStringLiteral("/quiloe.chm")));
    // Messages follow at once; the file holds the new language.
    w.onPreviousClicked();
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{QStringLiteral("First record")});
    // The fifth line of ini.dat holds the language; splitting on \n leaves its \r.
    QCOMPARE(ReadBytes(m_paths->settingsFile()).split('\n').value(4), QByteArray("1\r"));
}

void TestLicenceWindow::defaultLicenseeFillsEmptyLicensee() {
    // Line four holds the default licensee with blanks around it, and line five selects German.
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n  Example AG \r\n0\r\n\r\n\r\n\r\n");
    QStringList second = splitFields(Line(2));
    second[FieldLicensee] = QStringLiteral("Owner"); // a licensee of its own
    const QByteArray file = (Line(1) + "\r\n" + second.join(QLatin1Char(';')) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    // Record 1 has no licensee, so the default is shown as written, blanks included; the save
    // trims it to ;Example AG;.
    QCOMPARE(control<QLineEdit>(w, "licenseeEdit")->text(), QStringLiteral("  Example AG "));
    w.onSaveClicked();
    QVERIFY(ReadBytes(m_paths->licenceFile()).split('\n').at(0).contains(";Example AG;"));
    w.onNextClicked();
    // A record with a licensee of its own keeps it.
    QCOMPARE(control<QLineEdit>(w, "licenseeEdit")->text(), QStringLiteral("Owner"));
}

// A new record names the default licensee from the start, and stays untouched until the
// user types: closing the window then asks nothing.
void TestLicenceWindow::newRecordStartsWithDefaultLicensee_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("at a start without records") << "start";
    QTest::newRow("new record command") << "new";
    QTest::newRow("last record deleted") << "delete";
}

void TestLicenceWindow::newRecordStartsWithDefaultLicensee() {
    QFETCH(QString, how);
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n  Example AG \r\n0\r\n\r\n\r\n\r\n");
    const QByteArray one = Lines(1);
    LicenceWindow& w = start(how == QLatin1String("start") ? nullptr : &one);
    auto* licensee = control<QLineEdit>(w, "licenseeEdit");
    if (how == QLatin1String("new")) {
        QCOMPARE(licensee->text(), QStringLiteral("  Example AG ")); // the record's own is empty
        fill(licensee, QStringLiteral("Someone else"));
        // New drops the other name and shows the default again.
        w.onNewClicked();
    } else if (how == QLatin1String("delete")) {
        m_messages.answer(true);
        w.onDeleteClicked();
    }
    // However the new record came about, it shows the default licensee, no vendor and today's
    // start, and it counts as unmodified.
    QVERIFY(w.isNew());
    QCOMPARE(licensee->text(), QStringLiteral("  Example AG "));
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QString());
    QCOMPARE(control<QLineEdit>(w, "startDateEdit")->text(), QStringLiteral("10.03.2025"));
    QVERIFY(!w.isModified());
    m_messages.clear();
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(m_messages.shown().isEmpty());
}

void TestLicenceWindow::newRecordWithDefaultLicenseeIsSaved() {
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\nExample AG\r\n0\r\n\r\n\r\n\r\n");
    LicenceWindow& w = start();
    fill(control<QLineEdit>(w, "vendorEdit"), QStringLiteral("New Vendor"));
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral("n@v.example"));
    QVERIFY(w.isModified());
    w.onSaveClicked();
    // The new record is stored with the default licensee, trimmed, in its field.
    QCOMPARE(splitFields(QString::fromUtf8(ReadBytes(m_paths->licenceFile()).trimmed())).value(FieldLicensee),
             QStringLiteral("Example AG"));
}

// The mail client found on this machine fills an empty setting only; a mail client the
// user chose survives every start, and the file is then not written at all.
void TestLicenceWindow::mailClientCandidateFillsEmptySettingOnly_data() {
    QTest::addColumn<QByteArray>("settings"); // ini.dat before the start; empty: none
    QTest::addColumn<bool>("recorded");
    // Without a settings file, the candidate is written together with default lines.
    QTest::newRow("no settings file") << QByteArray() << true;
    QTest::newRow("empty mail client") << QByteArray("\r\nr1\r\n\r\nACME\r\n0\r\n\r\n\r\nnote\r\n/b\r\n") << true;
    QTest::newRow("mail client chosen") << QByteArray("/opt/my mail/mailer\r\nr1\r\n\r\nACME\r\n0\r\n") << false;
}

void TestLicenceWindow::mailClientCandidateFillsEmptySettingOnly() {
    QFETCH(QByteArray, settings);
    QFETCH(bool, recorded);
    // The window looks for the client at this path; a small script file is placed there so that it
    // exists.
    m_paths->mailClient = m_paths->root() + QStringLiteral("/bin/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    if (!settings.isEmpty())
        WriteBytes(m_paths->settingsFile(), settings);
    openWindow();
    if (!recorded) {
        QCOMPARE(ReadBytes(m_paths->settingsFile()), settings);
        QCOMPARE(m_window->settings().mailClientPath, QStringLiteral("/opt/my mail/mailer"));
        return;
    }
    // Without settings, the rest after line one is empty lines with language 1 on line five;
    // otherwise everything after the first line break is kept byte for byte.
    const QByteArray rest =
        settings.isEmpty() ? QByteArray("\r\n\r\n\r\n1\r\n\r\n\r\n\r\n") : settings.mid(settings.indexOf('\n') + 1);
    QCOMPARE(ReadBytes(m_paths->settingsFile()), m_paths->mailClient.toUtf8() + "\r\n" + rest);
    QCOMPARE(m_window->settings().mailClientPath, m_paths->mailClient);
    // At the next start the candidate is what the settings name: nothing is written.
    const QDateTime written = QFileInfo(m_paths->settingsFile()).lastModified();
    // The wait lets a rewrite change the modification time, so an equal time after the restart
    // means nothing was written.
    QTest::qWait(20);
    m_window->close();
    m_window.reset();
    openWindow();
    QCOMPARE(QFileInfo(m_paths->settingsFile()).lastModified(), written);
}

// The mail client chosen in the settings dialog takes the next mail; without one the
// desktop's mailto: handler gets it.
void TestLicenceWindow::mailGoesToTheClientOfTheSettings() {
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, "softwareEdit"), QStringLiteral("C# Tools"));
    control<QToolButton>(w, "mailButton")->click();
    // # and the blank are percent-encoded in the subject: C# Tools becomes C%23%20Tools. With no
    // client set, the mailto URL goes to the desktop.
    QCOMPARE(m_shell.openedUrls, QStringList{QStringLiteral("mailto:v1@example.com?subject=C%23%20Tools")});
    QVERIFY(m_shell.startedPrograms.isEmpty());

    const auto chooseInSettings = [&](const QString& program, bool save) {
        onModal<SettingsDialog>([program, save](SettingsDialog* dialog) {
            // Index 0 chooses no program; index 1 chooses the program named in the edit.
            control<QComboBox>(*dialog, "mailClientChoice")->setCurrentIndex(program.isEmpty() ? 0 : 1);
            control<QLineEdit>(*dialog, "mailClientEdit")->setText(program);
            if (save)
                dialog->onSaveClicked();
            else
                dialog->onCloseClicked();
        });
        w.onSettingsTriggered();
    };
    chooseInSettings(QStringLiteral("/opt/mailer"), false); // closed: nothing changes
    m_shell.openedUrls.clear();
    control<QToolButton>(w, "mailButton")->click();
    QCOMPARE(m_shell.openedUrls.size(), 1);
    QVERIFY(m_shell.startedPrograms.isEmpty());

    chooseInSettings(QStringLiteral("/opt/mailer"), true);
    // The saved program stands on the first line of ini.dat.
    QCOMPARE(ReadBytes(m_paths->settingsFile()).split('\r').first(), QByteArray("/opt/mailer"));
    control<QToolButton>(w, "mailButton")->click();
    QCOMPARE(m_shell.startedPrograms.size(), 1);
    QCOMPARE(m_shell.startedPrograms.first().first, QStringLiteral("/opt/mailer"));
    // The program gets the same mailto URL as its argument.
    QCOMPARE(m_shell.startedPrograms.first().second, QStringLiteral("mailto:v1@example.com?subject=C%23%20Tools"));

    chooseInSettings(QString(), true); // back to the desktop's default
    m_shell.openedUrls.clear();
    control<QToolButton>(w, "mailButton")->click();
    QCOMPARE(m_shell.openedUrls.size(), 1);
    // The earlier started program is still the only one; this mail went to the desktop.
    QCOMPARE(m_shell.startedPrograms.size(), 1);
    QVERIFY(m_messages.shown().isEmpty());
}

void TestLicenceWindow::listTakeOverAfterSorting() {
    const QByteArray file = Lines(3);
    LicenceWindow& w = start(&file);
    onModal<LicenceListWindow>([](LicenceListWindow* list) {
        QCOMPARE(control<QTableView>(*list, "recordView")->model()->rowCount(), 3);
        list->onHeaderClicked(4); // vendor, ascending
        list->onHeaderClicked(4); // descending: Vendor3 on top
        // Row 0 after the descending sort is Vendor3; taking it over shows record index 2, not 0.
        control<QTableView>(*list, "recordView")
            ->setCurrentIndex(control<QTableView>(*list, "recordView")->model()->index(0, 0));
        list->onTakeOverClicked();
    });
    w.onListAllTriggered();
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Vendor3"));
    QCOMPARE(w.index(), 2);
    QCOMPARE(status(1), QStringLiteral("3"));
    // Closed without a pick: the record stays.
    onModal<LicenceListWindow>([](LicenceListWindow* list) { list->close(); });
    // Closing the list without a pick changes nothing.
    w.onListAllTriggered();
    QCOMPARE(w.index(), 2);
}

void TestLicenceWindow::expiredListWarnsOrReports_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // Record 1 ends in 2030 and record 2 on Today, and an end on Today has not expired yet, so
    // nothing is listed.
    QTest::newRow("nothing expired") << "10.03.2025" << int(ScriptedMessages::Warn) << "Keine Daten gefunden.";
    // A record whose end date is no date is neither expired nor expiring: it is not listed.
    QTest::newRow("end date no date") << "someday" << int(ScriptedMessages::Warn) << "Keine Daten gefunden.";
}

void TestLicenceWindow::expiredListWarnsOrReports() {
    QFETCH(QString, end);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const QByteArray file = (Line(1) + "\r\n" + Line(2, end) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    m_messages.clear();
    w.onListExpiredTriggered(); // opens no window: a window would block here
    // With nothing to list, a Warn message replaces the list and the record stays at 0.
    QCOMPARE(m_messages.texts(ScriptedMessages::Kind(kind)), QStringList{text});
    QCOMPARE(w.index(), 0);
}

void TestLicenceWindow::costsGetTheRecordsFigures() {
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    // The blanks and the currency are stripped before the figures reach the dialog.
    fill(control<QLineEdit>(w, "priceEdit"), QStringLiteral(" 12,5 EUR "));
    fill(control<QLineEdit>(w, "usersEdit"), QStringLiteral(" 4 "));
    QString pricePerUser, price;
    onModal<CostCalculatorDialog>([&](CostCalculatorDialog* costs) {
        price = costs->findChild<QLineEdit*>(QStringLiteral("priceEdit"))->text();
        pricePerUser = costs->findChild<QLineEdit*>(QStringLiteral("pricePerUserEdit"))->text();
        costs->onCloseClicked();
    });
    w.onCalculateCostsTriggered();
    QCOMPARE(price, QStringLiteral("12,5"));
    // 12,5 divided by 4 users is 3,125, shown to two places as 3,13.
    QCOMPARE(pricePerUser, QStringLiteral("3,13"));
    QCOMPARE(control<QLineEdit>(w, "priceEdit")->text(), QStringLiteral(" 12,5 EUR ")); // the record is not changed
}

void TestLicenceWindow::mailAndWebHandOver() {
    // With a client present, the mail goes to it as a program instead of to the desktop.
    m_paths->mailClient = m_paths->root() + QStringLiteral("/bin/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, "emailEdit"), QStringLiteral(" sales@acme.example "));
    fill(control<QLineEdit>(w, "softwareEdit"), QStringLiteral("Office & More"));
    fill(control<QLineEdit>(w, "webEdit"), QStringLiteral(" www.acme.example "));
    control<QToolButton>(w, "mailButton")->click();
    // The clipboard gets the e-mail field as typed, blanks included, while the mailto address is
    // trimmed and the & in the subject becomes %26.
    QCOMPARE(m_shell.clipboard, QStringLiteral(" sales@acme.example "));
    QCOMPARE(m_shell.startedPrograms.size(), 1);
    QCOMPARE(m_shell.startedPrograms.first().first, m_paths->mailClient);
    QCOMPARE(m_shell.startedPrograms.first().second,
             QStringLiteral("mailto:sales@acme.example?subject=Office%20%26%20More"));
    control<QToolButton>(w, "webButton")->click();
    QCOMPARE(m_shell.openedUrls, QStringList{QStringLiteral("http://www.acme.example")});
    QVERIFY(m_messages.shown().isEmpty());
}

void TestLicenceWindow::aboutBoxShowsVersion() {
    LicenceWindow& w = start();
    QString version;
    onModal<AboutDialog>([&](AboutDialog* box) {
        version = control<QLabel>(*box, "versionLabel")->text();
        box->close();
    });
    w.onAboutTriggered();
    QCOMPARE(version, QStringLiteral("Nicht verfügbar")); // the test's program file has no version block
}

void TestLicenceWindow::menuOrderAndSeparators() {
    LicenceWindow& w = start();
    QStringList shown;
    for (QAction* a : control<QMenu>(w, "commandMenu")->actions()) {
        if (!a->isVisible())
            continue;
        // Only the text before a tab is kept, which drops shortcut text; separators show as -.
        shown.append(a->isSeparator() ? QStringLiteral("-") : a->text().section(QLatin1Char('\t'), 0, 0));
    }
    QCOMPARE(shown, (QStringList{"Suchen", "Weitersuchen", "-", "Einstellungen", "Kosten kalkulieren", "-",
                                 "Lizenzliste", "Verlängern…", "Verlauf…", "Importieren…", "Neu laden", "-", "Hilfe",
                                 "Info", "-", "Beenden"}));
    QCOMPARE(control<QAction>(w, "searchAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+F")));
    QCOMPARE(control<QAction>(w, "findNextAction")->shortcut(), QKeySequence(QStringLiteral("F3")));
    QCOMPARE(control<QAction>(w, "helpAction")->shortcut(), QKeySequence(QStringLiteral("F1")));
    QCOMPARE(control<QAction>(w, "reloadAction")->shortcut(), QKeySequence(QStringLiteral("F5")));
    QCOMPARE(control<QMenu>(w, "listMenu")->actions().size(), 3);
    // The mail and web actions exist but are hidden, so they are missing from the list above.
    QVERIFY(!control<QAction>(w, "sendMailAction")->isVisible());
    QVERIFY(!control<QAction>(w, "openWebSiteAction")->isVisible());
}

namespace {

// Answers every search dialog that opens while it lives: the first with `term`, any later
// one (a key run twice) is cancelled and counted.
class SearchDialogWatch : public QObject {
public:
    // Polls every 5 ms for a modal search dialog. It fires only while an event loop turns: inside
    // a dialog's loop, or in the processEvents of windowKeysRunOnce.
    explicit SearchDialogWatch(const QString& term) : m_term(term) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] {
            auto* dialog = qobject_cast<SearchDialog*>(QApplication::activeModalWidget());
            // m_last keeps a tick that runs while a dialog is still being answered from handling
            // that dialog again; it is cleared afterwards so that the next dialog is handled.
            if (!dialog || dialog == m_last)
                return;
            m_last = dialog;
            ++opened;
            // Only the first dialog gets the term. A second dialog means the key ran twice; it is
            // cancelled and counted in opened.
            if (opened == 1) {
                QTest::keyClicks(control<QLineEdit>(*dialog, "termEdit"), m_term);
                QTest::keyClick(control<QLineEdit>(*dialog, "termEdit"), Qt::Key_Return);
            } else {
                dialog->onCancelClicked();
            }
            m_last = nullptr;
        });
        m_timer.start();
    }
    // Search dialogs seen: 1 is expected for Ctrl+F, 0 for F3 and F1.
    int opened = 0;

private:
    QString m_term;
    QTimer m_timer;
    QPointer<SearchDialog> m_last;
};

} // namespace

void TestLicenceWindow::windowKeysRunOnce_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("fieldHasFocus");
    QTest::addColumn<bool>("throughWindow");
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Ctrl+F", Qt::Key_F, Qt::ControlModifier},
                {"Ctrl+Shift+F", Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier},
                {"F3", Qt::Key_F3, Qt::NoModifier},
                {"Shift+F3", Qt::Key_F3, Qt::ShiftModifier},
                {"F1", Qt::Key_F1, Qt::NoModifier}};
    // Five keys, with and without focus, each sent to the widget or through the window system: 20
    // rows.
    for (const auto& k : keys)
        for (bool field : {true, false})
            for (bool window : {false, true})
                QTest::addRow("%s, %s, %s", k.name, field ? "field focused" : "no focus",
                              window ? "from the window system" : "to the widget")
                    << int(k.key) << int(k.modifiers) << field << window;
}

void TestLicenceWindow::windowKeysRunOnce() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, fieldHasFocus);
    QFETCH(bool, throughWindow);
    const QByteArray file = Lines(5);
    LicenceWindow& w = start(&file);
    // A search for a term every record holds stands at record 1; F3 steps one record on.
    answerSearch(QStringLiteral("vendor"));
    w.onSearchTriggered();
    QCOMPARE(w.index(), 0);
    // A modal dialog opens and closes first (the About box), then the focus is set.
    onModal<AboutDialog>([](AboutDialog* box) { box->close(); });
    w.onAboutTriggered();
    QApplication::setActiveWindow(&w);
    if (fieldHasFocus)
        control<QLineEdit>(w, "productKeyEdit")->setFocus();
    else if (QApplication::focusWidget())
        QApplication::focusWidget()->clearFocus();
    // Confirms that the focus state holds before the key is sent.
    QCOMPARE(QApplication::focusWidget() != nullptr, fieldHasFocus);

    SearchDialogWatch watch(QStringLiteral("vendor4"));
    const auto mods = Qt::KeyboardModifiers(modifiers);
    // Through the QWindow the key takes the path of a real key event; otherwise it goes straight
    // to the field or the window widget.
    if (throughWindow)
        QTest::keyClick(w.windowHandle(), Qt::Key(key), mods);
    else
        QTest::keyClick(fieldHasFocus ? static_cast<QWidget*>(control<QLineEdit>(w, "productKeyEdit"))
                                      : static_cast<QWidget*>(&w),
                        Qt::Key(key), mods);
    QCoreApplication::processEvents();
    QVERIFY(m_messages.shown().isEmpty());
    if (key == Qt::Key_F) {
        QCOMPARE(watch.opened, 1);
        // vendor4, searched from record 1, finds record index 3.
        QCOMPARE(w.index(), 3);
    } else if (key == Qt::Key_F3) {
        QCOMPARE(watch.opened, 0);
        QCOMPARE(w.index(), 1); // one step, not two
    } else {
        QCOMPARE(watch.opened, 0);
        // F1 shows the help viewer, which is closed so the next row starts without it.
        QVERIFY(control<HelpViewer>(w, "helpViewer")->isVisible());
        control<HelpViewer>(w, "helpViewer")->close();
    }
}

void TestLicenceWindow::movingAwayAsksFirst_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<QString>("savedCode");
    // Each route runs three ways: Yes on a complete record saves the key and moves; No drops the
    // key and moves; Yes with the e-mail cleared is refused and stays.
    for (const char* how : {"search", "find next", "next"}) {
        QTest::addRow("%s, Yes saves and moves", how) << how << true << true << true << "edited";
        QTest::addRow("%s, No drops the edit and moves", how) << how << false << true << true << "";
        QTest::addRow("%s, Yes on an incomplete record stays", how) << how << true << false << false << "";
    }
}

void TestLicenceWindow::movingAwayAsksFirst() {
    QFETCH(QString, how);
    QFETCH(bool, answer);
    QFETCH(bool, complete);
    QFETCH(bool, moves);
    QFETCH(QString, savedCode);
    const QByteArray file = Lines(3);
    LicenceWindow& w = start(&file);
    // For find next, a search for vendor, which all records hold, first stands at record 1.
    if (how == QStringLiteral("find next")) {
        answerSearch(QStringLiteral("vendor"));
        w.onSearchTriggered();
    }
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("edited"));
    // Clearing the e-mail makes the record incomplete, so a Yes is refused with a warning.
    if (!complete)
        fill(control<QLineEdit>(w, "emailEdit"), QString());
    m_messages.clear();
    m_messages.answer(answer);
    if (how == QStringLiteral("search")) {
        answerSearch(QStringLiteral("vendor2"));
        w.onSearchTriggered();
    } else if (how == QStringLiteral("find next")) {
        w.onFindNextTriggered();
    } else {
        w.onNextClicked();
    }
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask), QStringList{QStringLiteral("Änderungen speichern?")});
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn).size(), complete ? 0 : 1);
    // Every route lands on index 1: the next record, the next hit, or the search for vendor2.
    QCOMPARE(w.index(), moves ? 1 : 0);
    if (!moves) {
        QCOMPARE(control<QLineEdit>(w, "productKeyEdit")->text(),
                 QStringLiteral("edited")); // the typing is still there
        QVERIFY(w.isModified());
    } else {
        QVERIFY(!w.isModified());
    }
    QCOMPARE(fieldAt(QString::fromUtf8(ReadBytes(m_paths->licenceFile()).split('\n').at(0)).trimmed(), FieldProductKey),
             savedCode);
}

void TestLicenceWindow::listTakeOverAsksFirst_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QStringList>("endDates"); // of the three records, in the list's order
    // The first set ends years ahead. The expired set ended 7 to 9 days ago. The expiring set ends
    // 10 to 12 days ahead, inside the 30 days the notice counts.
    const QStringList later{"31.12.2030", "31.12.2031", "31.12.2032"};
    const QStringList expired{"01.03.2025", "02.03.2025", "03.03.2025"};
    const QStringList expiring{"20.03.2025", "21.03.2025", "22.03.2025"};
    QTest::newRow("all") << "all" << later;
    QTest::newRow("expired") << "expired" << expired;
    QTest::newRow("expiring") << "expiring" << expiring;
    // The notice shows for the expiring set, so its link opens those same records.
    QTest::newRow("the expiry notice's list") << "noticed" << expiring;
}

void TestLicenceWindow::listTakeOverAsksFirst() {
    QFETCH(QString, list);
    QFETCH(QStringList, endDates);
    QByteArray file;
    for (int i = 0; i < endDates.size(); ++i)
        file += Line(i + 1, endDates.at(i)).toUtf8() + "\r\n";
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("edited"));
    m_messages.clear();
    m_messages.answer(false);
    int chosen = -1;
    // Row 2 is taken over. chosenRecord gives its record index, 2 in all four lists, since the
    // dates rise with the record order.
    onModal<LicenceListWindow>([&chosen](LicenceListWindow* list) {
        control<QTableView>(*list, "recordView")
            ->setCurrentIndex(control<QTableView>(*list, "recordView")->model()->index(2, 0));
        list->onTakeOverClicked();
        chosen = list->chosenRecord();
    });
    // The notice's route emits linkActivated as a click on its link would; the other routes call
    // the list commands.
    if (list == QLatin1String("all"))
        w.onListAllTriggered();
    else if (list == QLatin1String("expired"))
        w.onListExpiredTriggered();
    else if (list == QLatin1String("expiring"))
        w.onListExpiringTriggered();
    else
        Q_EMIT control<QLabel>(w, "expiryNoticeLabel")->linkActivated(QStringLiteral("noticed"));
    QCOMPARE(chosen, 2);
    // The edited key raises one question, answered No, before the record is taken over.
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QCOMPARE(w.index(), 2);
    QVERIFY(!w.isModified());
    // The record taken over is clean: moving on asks nothing.
    m_messages.clear();
    w.onFirstClicked();
    QVERIFY(m_messages.shown().isEmpty());
    // The file keeps its bytes: the edit was dropped, not saved.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::refusedSaveKeepsWindowOpen_data() {
    QTest::addColumn<bool>("quitCommand");
    QTest::newRow("close box") << false;
    QTest::newRow("quit command") << true;
}

void TestLicenceWindow::refusedSaveKeepsWindowOpen() {
    QFETCH(bool, quitCommand);
    LicenceWindow& w = start();
    fill(control<QLineEdit>(w, "vendorEdit"),
         QStringLiteral("Half Typed Ltd")); // no e-mail address: the save is refused
    // Yes to the save question; the missing e-mail refuses the save, and the close or quit is
    // cancelled along with it.
    m_messages.answer(true);
    if (quitCommand)
        w.onQuitTriggered();
    else
        w.close();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{QStringLiteral("Datensatz unvollständig!")});
    QVERIFY(w.isVisible());
    QCOMPARE(control<QLineEdit>(w, "vendorEdit")->text(), QStringLiteral("Half Typed Ltd"));
    QVERIFY(w.isModified());
    // No licence file is created.
    QVERIFY(!QFileInfo::exists(m_paths->licenceFile()));
}

void TestLicenceWindow::fieldsAfterTheSixteenthAreKept_data() {
    QTest::addColumn<QString>("tail");
    // Tails after the 16 fields, each kept byte for byte: extra fields, quoted fields with
    // separators and doubled quotes, one empty field, or none.
    QTest::newRow("four more fields") << ";x;y;z;";
    QTest::newRow("quoted fields") << ";\"a;b\";\"say \"\"hi\"\"\"";
    QTest::newRow("one empty field") << ";";
    QTest::newRow("none") << "";
}

void TestLicenceWindow::fieldsAfterTheSixteenthAreKept() {
    QFETCH(QString, tail);
    const QString line = Line(1) + tail;
    const QByteArray file = (line + "\r\n" + Line(2) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    w.onSaveClicked(); // unchanged: the same bytes
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    // A key holding a semicolon must be quoted, so the expected line is rebuilt with joinFields,
    // with the tail following unchanged.
    fill(control<QLineEdit>(w, "productKeyEdit"), QStringLiteral("KEY;1"));
    w.onSaveClicked();
    QStringList expected = splitFields(Line(1));
    expected[FieldProductKey] = QStringLiteral("KEY;1");
    QCOMPARE(ReadBytes(m_paths->licenceFile()), (joinFields(expected) + tail + "\r\n" + Line(2) + "\r\n").toUtf8());
    // The store also keeps the fields past FieldCount in memory.
    QCOMPARE(splitFields(w.store().get(0)).mid(FieldCount), splitFields(line).mid(FieldCount));
}

void TestLicenceWindow::invalidDateIsRefused_data() {
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    // Each row names the field and the label that begins the warning: Lizenzende for the end date,
    // Lizenzdatum for the start date.
    QTest::newRow("end date no date") << int(FieldEndDate) << "next year"
                                      << "Lizenzende";
    // 31.02.2026 has the right form but is no calendar date.
    QTest::newRow("end date impossible") << int(FieldEndDate) << "31.02.2026"
                                         << "Lizenzende";
    // An empty end date is refused, unlike the empty start date below.
    QTest::newRow("end date empty") << int(FieldEndDate) << ""
                                    << "Lizenzende";
    QTest::newRow("start date no date") << int(FieldStartDate) << "soon"
                                        << "Lizenzdatum";
}

void TestLicenceWindow::invalidDateIsRefused() {
    QFETCH(int, field);
    QFETCH(QString, text);
    QFETCH(QString, label);
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    fill(control<QLineEdit>(w, LicenceWindow::fieldEditName(field)), text);
    w.onSaveClicked();
    const QStringList warnings = m_messages.texts(ScriptedMessages::Warn);
    QCOMPARE(warnings.size(), 1);
    // The warning opens with the label and the text in German quotes „…“, and it names the form
    // dd.MM.yyyy.
    QVERIFY2(warnings.first().startsWith(label + QStringLiteral(": „") + text + QStringLiteral("“")),
             qPrintable(warnings.first()));
    QVERIFY2(warnings.first().contains(QStringLiteral("dd.MM.yyyy")), qPrintable(warnings.first()));
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    QCOMPARE(control<QLineEdit>(w, LicenceWindow::fieldEditName(field))->text(), text);
    QVERIFY(w.isModified());
    // An empty start date is no error; a good end date saves.
    fill(control<QLineEdit>(w, "startDateEdit"), QString());
    // A day and month of one digit each are accepted.
    fill(control<QLineEdit>(w, "endDateEdit"), QStringLiteral("1.2.2027"));
    m_messages.clear();
    w.onSaveClicked();
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!w.isModified());
}

void TestLicenceWindow::refusedWebAddressIsExplained_data() {
    QTest::addColumn<QString>("web");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    // Only a scheme at the start counts: an address without one gets http://, any scheme but
    // http and https is refused.
    QTest::newRow("no scheme, http in the path") << "zeta.example/http-docs" << 1 << "";
    QTest::newRow("ftp") << "ftp://x.example/http" << 0
                         << "Nur Webadressen (http oder https) können geöffnet werden: ftp://x.example/http";
    QTest::newRow("file") << "file:///etc/passwd" << 1
                          << "Only web addresses (http or https) can be opened: file:///etc/passwd";
    QTest::newRow("mailto") << "mailto:a@b.example" << 1
                            << "Only web addresses (http or https) can be opened: mailto:a@b.example";
    // A blank inside is refused even with an http scheme.
    QTest::newRow("blank inside") << "http://a b.example" << 1
                                  << "Only web addresses (http or https) can be opened: http://a b.example";
    QTest::newRow("good address") << "www.example.com" << 1 << "";
}

void TestLicenceWindow::refusedWebAddressIsExplained() {
    QFETCH(QString, web);
    QFETCH(int, language);
    QFETCH(QString, message);
    // The language, 0 or 1, decides the wording of the warning.
    WriteBytes(m_paths->settingsFile(),
               QByteArray("\r\n\r\n\r\n\r\n") + QByteArray::number(language) + "\r\n\r\n\r\n\r\n");
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    m_shell.openedUrls.clear();
    fill(control<QLineEdit>(w, "webEdit"), web);
    control<QToolButton>(w, "webButton")->click();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), message.isEmpty() ? QStringList() : QStringList{message});
    // A refused address opens nothing; an accepted one opens once.
    QCOMPARE(m_shell.openedUrls.size(), message.isEmpty() ? 1 : 0);
}

// An e-mail field that names a second recipient is refused with a message that says why;
// nothing goes to the mail client or the clipboard.
void TestLicenceWindow::secondRecipientIsRefused_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("comma") << "a@b.example, c@d.example" << 1
                           << "The email field must hold one address: a comma, semicolon or blank in it would add "
                              "recipients. a@b.example, c@d.example";
    QTest::newRow("semicolon, German") << "a@b.example;c@d.example" << 0
                                       << QString::fromUtf8("Das E-Mail-Feld darf nur eine Adresse enthalten: Ein "
                                                            "Komma, Semikolon oder Leerzeichen darin fügte Empfänger "
                                                            "hinzu. a@b.example;c@d.example");
    // Blanks around a single address are allowed; the clipboard then gets the field as typed.
    QTest::newRow("one address") << "  a@b.example " << 1 << "";
}

void TestLicenceWindow::secondRecipientIsRefused() {
    QFETCH(QString, email);
    QFETCH(int, language);
    QFETCH(QString, message);
    WriteBytes(m_paths->settingsFile(),
               QByteArray("\r\n\r\n\r\n\r\n") + QByteArray::number(language) + "\r\n\r\n\r\n\r\n");
    const QByteArray file = Lines(1);
    LicenceWindow& w = start(&file);
    m_shell.openedUrls.clear();
    fill(control<QLineEdit>(w, "emailEdit"), email);
    control<QToolButton>(w, "mailButton")->click();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), message.isEmpty() ? QStringList() : QStringList{message});
    // Nothing is sent on a refusal; otherwise there is one hand-over, to a program or to the
    // desktop.
    QCOMPARE(m_shell.openedUrls.size() + m_shell.startedPrograms.size(), message.isEmpty() ? 1 : 0);
    QCOMPARE(m_shell.clipboard, message.isEmpty() ? email : QString());
}

void TestLicenceWindow::terminationClosesOpenDialog() {
    const QByteArray file = Lines(2);
    LicenceWindow& w = start(&file);
    // The system asks the program to end while the search dialog is open.
    bool dialogWasOpen = false;
    // Fires inside the search dialog's loop and asks for termination there.
    QTimer::singleShot(0, this, [&] {
        dialogWasOpen = qobject_cast<SearchDialog*>(QApplication::activeModalWidget()) != nullptr;
        closeForTermination(&w);
    });
    // If the guard is still active after onSearchTriggered returns, the dialog closed within 5
    // seconds instead of waiting for input.
    QTimer guard;
    guard.setSingleShot(true);
    guard.start(5000);
    w.onSearchTriggered(); // returns once the dialog is cancelled
    QVERIFY(guard.isActive());
    QVERIFY(dialogWasOpen);
    // The window closes on a later turn of the event loop; QTRY waits up to 2 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(!w.isVisible(), 2000);
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_messages.shown().isEmpty());
    // No save question and no write: the file keeps its bytes.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestLicenceWindow::hugeValueShowsInPartAndSavesWhole() {
    QStringList fields = splitFields(Line(1));
    // 20,000,000 S characters plus end make 20,000,003 characters, the length the tool tip must
    // name.
    fields[FieldStreet] = QString(20'000'000, QLatin1Char('S')) + QStringLiteral("end");
    fields[FieldProductKey] = QString(60'000, QLatin1Char('K')); // long, but shown whole
    const QByteArray file = (fields.join(QLatin1Char(';')) + "\r\n" + Line(2) + "\r\n").toUtf8();
    LicenceWindow& w = start(&file);
    QCOMPARE(control<QLineEdit>(w, "productKeyEdit")->text().size(), 60'000);
    QVERIFY(!control<QLineEdit>(w, "productKeyEdit")->isReadOnly());
    // The street is read-only and shows fewer than 2000 characters, taken from the start of the
    // value.
    QVERIFY(control<QLineEdit>(w, "streetEdit")->isReadOnly());
    QVERIFY(control<QLineEdit>(w, "streetEdit")->text().size() < 2000);
    QVERIFY(control<QLineEdit>(w, "streetEdit")->text().startsWith(QStringLiteral("SSSS")));
    QVERIFY(control<QLineEdit>(w, "streetEdit")->toolTip().contains(QStringLiteral("20000003")));
    // Saving with another field changed writes the long value back whole.
    fill(control<QLineEdit>(w, "softwareEdit"), QStringLiteral("Renamed"));
    // The save writes the street whole, not the part shown on screen.
    w.onSaveClicked();
    fields[FieldSoftware] = QStringLiteral("Renamed");
    QCOMPARE(ReadBytes(m_paths->licenceFile()), (fields.join(QLatin1Char(';')) + "\r\n" + Line(2) + "\r\n").toUtf8());
    // The next record is an ordinary one again.
    w.onNextClicked();
    // Read-only and the tool tip are reset for a record of normal size.
    QVERIFY(!control<QLineEdit>(w, "streetEdit")->isReadOnly());
    QVERIFY(control<QLineEdit>(w, "streetEdit")->toolTip().isEmpty());
}

void TestLicenceWindow::settingsNotReadAreNeverWritten() {
    // ini.dat is there but cannot be read (a named pipe is refused); a mail client is found.
    ensureFolder(m_paths->dataFolder());
    // mkfifo returns 0 on success; mode 0600 gives access to the owner only.
    QVERIFY(::mkfifo(QFile::encodeName(m_paths->settingsFile()).constData(), 0600) == 0);
    m_paths->mailClient = m_paths->root() + QStringLiteral("/bin/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    const QByteArray file = Lines(1);
    WriteBytes(m_paths->licenceFile(), file);
    openWindow();
    // One Stop names the settings file. Although a mail client is found, nothing is written, so
    // the pipe stays.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(m_paths->settingsFile()));
    QVERIFY(QFileInfo(m_paths->settingsFile()).isFile() == false); // still the pipe, not replaced
    QCOMPARE(control<QLineEdit>(*m_window, "vendorEdit")->text(),
             QStringLiteral("Vendor1")); // the records load all the same
}

QTEST_MAIN(TestLicenceWindow)
#include "tst_licencewindow.moc"
