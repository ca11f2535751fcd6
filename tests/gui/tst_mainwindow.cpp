/*
 * Exercises the TFormLizenz main window end to end. start writes German settings and an optional
 * licence file, then builds the window on scripted message boxes, a recording shell, a fixed clock
 * and temporary paths. It shows the window and processes events so start-up runs. Tests mostly
 * call the window's click handlers directly, or press keys, then check the fields, status panels,
 * the RecordIndex/RecordIsNew/RecordModified flags, the message texts and the exact bytes of the
 * licence file. Answers to questions and dialogs must be queued before the action that raises
 * them.
 */
#include "app/TFormLizenz.h"
#include "records/LicenceLine.h"
#include "records/TFormFrage.h"
#include "settings/TFormIni.h"
#include "costs/TFormKosten.h"
#include "info/TAboutBox.h"
#include "lists/TFormAppListe.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QAction>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeView>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quilo;
using namespace quilo::test;

namespace {

// Fixed date. A new record starts on 10.03.2025 and ends one year later, on 10.03.2026, as several
// tests check.
const QDate Today(2025, 3, 10);

// A licence line with vendor "Vendor<n>", e-mail and an end date.
QString Line(int n, const QString& end = QStringLiteral("31.12.2030")) {
    // Fields not set here stay empty. Joining on ';' gives a full-width line with those positions
    // blank.
    QStringList f(FieldCount);
    f[FieldName] = QStringLiteral("Vendor%1").arg(n);
    f[FieldEmail] = QStringLiteral("v%1@example.com").arg(n);
    f[FieldStart] = QStringLiteral("01.01.2025");
    f[FieldEnde] = end;
    f[FieldProg] = QStringLiteral("Program %1").arg(n);
    return f.join(QLatin1Char(';'));
}

// Vendors are numbered from 1, and each line ends in CRLF as the window writes them. An unchanged
// file can therefore be compared byte for byte.
QByteArray Lines(int count) {
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += Line(i).toUtf8() + "\r\n";
    return bytes;
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    void init();
    void cleanup();

    void firstStartShowsBlankNewRecord_data();
    void firstStartShowsBlankNewRecord();
    void startShowsFirstRecord();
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
    void mailClientFoundIsRecordedAtStart();
    void listTakeOverAfterSorting();
    void expiredListWarnsOrReports_data();
    void expiredListWarnsOrReports();
    void costsGetTheRecordsFigures();
    void mailAndWebHandOver();
    void aboutBoxShowsVersion();
    void menuOrderAndSeparators();

private:
    TFormLizenz& start(const QByteArray* licence = nullptr);
    // Panel 1 shows the current record number (1-based) and panel 3 the record count. Panels 0 and
    // 2 hold the labels, such as "Datensatz:" and "of".
    QString status(int panel) const { return m_window->StatusPanels[panel]->text(); }
    // Focus, select-all and typed keys make this a user edit that replaces the old text and sets
    // RecordModified. A programmatic setText does not count.
    void fill(QLineEdit* edit, const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Answers the next search dialog with `term` (empty: cancel) once it is open.
    void answerSearch(const QString& term) {
        // A zero-delay timer fires only once the event loop runs, which happens inside the search
        // dialog's modal loop. Call this before the action that opens the dialog.
        QTimer::singleShot(0, this, [term] {
            auto* dialog = qobject_cast<TFormFrage*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (term.isEmpty()) {
                dialog->ButtonCancelClick();
                return;
            }
            // Typing and then Return submits the term. An empty term cancels instead, to test that
            // path.
            QTest::keyClicks(dialog->EditInput, term);
            QTest::keyClick(dialog->EditInput, Qt::Key_Return);
        });
    }
    void pressOnWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(m_window.get());
        // Falls back to the window when no widget has the focus, the way a key press on the window
        // would be delivered.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : m_window.get();
        QTest::keyClick(target, key, modifiers);
    }

    // Runs `act` on the modal dialog of type T once it is open.
    template <typename T, typename Act>
    void onModal(Act act) {
        // A failed QVERIFY2 only leaves the lambda. The failure is still recorded for the running
        // test.
        QTimer::singleShot(0, this, [act] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            QVERIFY2(dialog, "the expected dialog is not open");
            act(dialog);
        });
    }

    // Recreated per test in init, so every test gets its own data and settings folder.
    std::unique_ptr<TempPaths> m_paths;
    ScriptedMessages m_messages;
    RecordingShell m_shell;
    FixedClock m_clock{Today};
    // Owned here so cleanup can close and destroy it before the paths go away.
    std::unique_ptr<TFormLizenz> m_window;
};

void TestMainWindow::init() {
    m_paths = std::make_unique<TempPaths>();
    m_messages.clear();
}

void TestMainWindow::cleanup() {
    if (m_window) {
        // Queues two "no" answers in case closing asks questions, so cleanup never saves the
        // record being edited.
        m_messages.answer({false, false});
        m_window->close();
        m_window.reset();
    }
    // Fails the test if any dialog or window is still visible after closing.
    QVERIFY(QApplication::topLevelWidgets().isEmpty() ||
            std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                         [](QWidget* w) { return w->isVisible(); }));
    m_paths.reset();
}

TFormLizenz& TestMainWindow::start(const QByteArray* licence) {
    // German unless a test wrote settings of its own.
    if (!QFileInfo::exists(m_paths->settingsFile()))
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    if (licence)
        WriteBytes(m_paths->licenceFile(), *licence);
    m_window = std::make_unique<TFormLizenz>(Services{m_messages, m_shell, m_clock, *m_paths});
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // Start-up runs only once the window is shown, so events must be processed before fields can
    // be checked.
    QCoreApplication::processEvents(); // start-up runs once the window is shown
    return *m_window;
}

void TestMainWindow::firstStartShowsBlankNewRecord_data() {
    QTest::addColumn<bool>("withEmptyFile");
    QTest::newRow("no data folder") << false;
    QTest::newRow("licence file of 0 bytes") << true;
}

// Two first-start paths, with a 0-byte licence file and with no data folder at all. Both must show
// a blank new record.
void TestMainWindow::firstStartShowsBlankNewRecord() {
    QFETCH(bool, withEmptyFile);
    const QByteArray empty;
    TFormLizenz* window = nullptr;
    if (withEmptyFile) {
        // With a licence file, start also writes the German settings. The other branch writes
        // none.
        window = &start(&empty);
    } else {
        // A fresh account: no data folder, no settings.
        m_window = std::make_unique<TFormLizenz>(Services{m_messages, m_shell, m_clock, *m_paths});
        m_window->show();
        QCoreApplication::processEvents();
        window = m_window.get();
    }
    TFormLizenz& w = *window;
    QVERIFY(QFileInfo(m_paths->dataDir()).isDir());
    QCOMPARE(QFileInfo::exists(m_paths->settingsFile()), withEmptyFile);
    // Without a settings file the window uses language 1, English. The German settings give 0.
    QCOMPARE(w.Language, withEmptyFile ? 0 : 1);
    QCOMPARE(w.StatusPanels[0]->text(), withEmptyFile ? QStringLiteral("Datensatz:") : QStringLiteral("Record:"));
    QCOMPARE(QFileInfo::exists(m_paths->licenceFile()), withEmptyFile);
    QVERIFY(w.RecordIsNew);
    QCOMPARE(w.RecordIndex, 0);
    // New-record defaults come from the fixed clock: today, and the same day one year later.
    QCOMPARE(w.EditStart->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(w.EditEnde->text(), QStringLiteral("10.03.2026"));
    QVERIFY(w.EditName->text().isEmpty());
    QCOMPARE(status(1), QStringLiteral("0"));
    QCOMPARE(status(3), QStringLiteral("0"));
    // Start-up leaves the focus on Button1 rather than in an edit field.
    QCOMPARE(w.focusWidget(), static_cast<QWidget*>(w.Button1));
    QVERIFY(m_messages.shown().isEmpty());

    // The first save stores the record as record 1 of 1.
    fill(w.EditName, QStringLiteral("Acme"));
    fill(w.EditEmail, QStringLiteral("a@acme.example"));
    w.ButtonSaveClick();
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("1"));
    const QByteArray written = ReadBytes(m_paths->licenceFile());
    // Vendor is field 0, field 1 is empty, then e-mail, start and end. The dates are the defaults
    // the new record got.
    QVERIFY(written.startsWith("Acme;;a@acme.example;10.03.2025;10.03.2026;"));
    QVERIFY(written.endsWith("\r\n"));
    // Fifteen separators: every field is written, even the empty ones.
    QCOMPARE(written.count(';'), 15);
}

void TestMainWindow::startShowsFirstRecord() {
    const QByteArray file = Lines(3);
    TFormLizenz& w = start(&file);
    QVERIFY(!w.RecordIsNew);
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor1"));
    QCOMPARE(w.EditProg->text(), QStringLiteral("Program 1"));
    QCOMPARE(status(1), QStringLiteral("1"));
    QCOMPARE(status(3), QStringLiteral("3"));
}

void TestMainWindow::newThenSaveAppends() {
    const QByteArray file = Lines(3);
    TFormLizenz& w = start(&file);
    // New puts the index one past the last record: with 3 records, RecordIndex is 3.
    w.ButtonClearClick();
    QVERIFY(w.RecordIsNew);
    QCOMPARE(w.RecordIndex, 3);
    fill(w.EditName, QStringLiteral("Vendor4"));
    fill(w.EditEmail, QStringLiteral("v4@example.com"));
    w.ButtonSaveClick();
    QCOMPARE(w.RecordIndex, 3);
    QVERIFY(!w.RecordIsNew);
    QVERIFY(!w.RecordModified);
    QCOMPARE(status(1), QStringLiteral("4"));
    QCOMPARE(status(3), QStringLiteral("4"));
    const QList<QByteArray> lines = ReadBytes(m_paths->licenceFile()).split('\n');
    QCOMPARE(lines.size(), 5); // four lines and the empty rest after the final break
    QVERIFY(lines.at(3).startsWith("Vendor4;;v4@example.com;10.03.2025;10.03.2026;"));
    // Saving again replaces the line instead of adding another.
    fill(w.EditCode, QStringLiteral("KEY"));
    w.ButtonSaveClick();
    QCOMPARE(ReadBytes(m_paths->licenceFile()).count('\n'), 4);
    QVERIFY(ReadBytes(m_paths->licenceFile()).endsWith(";KEY\r\n"));
}

void TestMainWindow::newThenPreviousAsksAndShowsLastRecord() {
    const QByteArray file = Lines(5);
    TFormLizenz& w = start(&file);
    w.ButtonNextClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor2"));
    QVERIFY(m_messages.shown().isEmpty());
    w.ButtonClearClick();
    // No to the save question drops the new record. Back from a new record then shows the last
    // stored record, Vendor5.
    m_messages.answer(false);
    w.ButtonBackClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask), QStringList{QStringLiteral("Änderungen speichern?")});
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor5"));
    QCOMPARE(status(1), QStringLiteral("5"));
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestMainWindow::navigationMessagesAtTheEnds() {
    const QByteArray file = Lines(2);
    TFormLizenz& w = start(&file);
    // Back on the first record and Next on the last each inform once. First on the first record
    // informs again, giving the list checked below.
    w.ButtonBackClick();
    w.ButtonLastClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor2"));
    w.ButtonNextClick();
    w.ButtonFirstClick();
    w.ButtonFirstClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor1"));
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform),
             (QStringList{QStringLiteral("Erster Datensatz"), QStringLiteral("Letzter Datensatz")}));
    QVERIFY(m_messages.texts(ScriptedMessages::Ask).isEmpty());
}

void TestMainWindow::deleteShowsFirstRecord() {
    const QByteArray file = Lines(5);
    TFormLizenz& w = start(&file);
    w.ButtonNextClick();
    w.ButtonNextClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor3"));
    // No to the delete question leaves the file untouched. The second attempt answers yes.
    m_messages.answer(false);
    w.ToolButtonDelClick();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    m_messages.answer(true);
    w.ToolButtonDelClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).last(), QStringLiteral("Datensatz löschen?"));
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor1"));
    QCOMPARE(w.RecordIndex, 0);
    QCOMPARE(status(1), QStringLiteral("1"));
    // Deleting Vendor3 from five leaves 4 records. The window then shows record 1.
    QCOMPARE(status(3), QStringLiteral("4"));
    QCOMPARE(ReadBytes(m_paths->licenceFile()),
             (Line(1) + "\r\n" + Line(2) + "\r\n" + Line(4) + "\r\n" + Line(5) + "\r\n").toUtf8());
}

void TestMainWindow::deletingTheOnlyRecordWritesAnEmptyFile() {
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    m_messages.answer(true);
    w.ToolButtonDelClick();
    // The file still exists but is empty. The form returns to new-record defaults and both
    // counters show 0.
    QCOMPARE(ReadBytes(m_paths->licenceFile()), QByteArray());
    QVERIFY(QFileInfo::exists(m_paths->licenceFile()));
    QVERIFY(w.EditName->text().isEmpty());
    QCOMPARE(w.EditStart->text(), QStringLiteral("10.03.2025"));
    QCOMPARE(w.EditEnde->text(), QStringLiteral("10.03.2026"));
    QCOMPARE(status(1), QStringLiteral("0"));
    QCOMPARE(status(3), QStringLiteral("0"));
    // The next save starts the file afresh, with a final line break.
    fill(w.EditName, QStringLiteral("Again"));
    fill(w.EditEmail, QStringLiteral("a@b.example"));
    w.ButtonSaveClick();
    // The new line starts the file and ends in CRLF, as a first save would.
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Again;"));
    QVERIFY(ReadBytes(m_paths->licenceFile()).endsWith("\r\n"));
    QCOMPARE(status(3), QStringLiteral("1"));
}

void TestMainWindow::deleteWhileNewDoesNotStoreTwice() {
    const QByteArray file = Lines(2);
    TFormLizenz& w = start(&file);
    w.ButtonClearClick();
    m_messages.answer(true);
    w.ToolButtonDelClick(); // the new record names no stored line: nothing is deleted
    // Delete on an unsaved new record returns to the first stored record and removes nothing.
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor1"));
    QVERIFY(!w.RecordIsNew);
    fill(w.EditCode, QStringLiteral("K1"));
    w.ButtonSaveClick();
    const QList<QByteArray> lines = ReadBytes(m_paths->licenceFile()).split('\n');
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines.at(0).startsWith("Vendor1;"));
    // Splitting on '\n' leaves the '\r' of CRLF at each line's end, so the key sits just before
    // it.
    QVERIFY(lines.at(0).endsWith(";K1\r"));
    QCOMPARE(lines.at(1), Line(2).toUtf8() + '\r');
}

void TestMainWindow::incompleteRecordIsRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("email");
    QTest::newRow("no e-mail") << "Acme" << "";
    // A vendor of spaces only is refused, because values are checked after trimming.
    QTest::newRow("blank vendor") << "   " << "a@b.example";
}

void TestMainWindow::incompleteRecordIsRefused() {
    QFETCH(QString, name);
    QFETCH(QString, email);
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    w.ButtonClearClick();
    fill(w.EditName, name);
    if (!email.isEmpty())
        fill(w.EditEmail, email);
    w.ButtonSaveClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{QStringLiteral("Datensatz unvollständig!")});
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    QVERIFY(w.RecordIsNew);
    // Both rows typed something into the vendor field, so the refused record stays marked as
    // modified.
    QCOMPARE(w.RecordModified, !name.isEmpty());
}

void TestMainWindow::valuesAreStoredTrimmed() {
    TFormLizenz& w = start();
    fill(w.EditName, QStringLiteral("  Acme  "));
    fill(w.EditEmail, QStringLiteral(" a@acme.example\t"));
    w.ButtonSaveClick();
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Acme;;a@acme.example;"));
    // The field keeps the spaces until the record is shown again from storage.
    QCOMPARE(w.EditName->text(), QStringLiteral("  Acme  "));
    w.ButtonFirstClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Acme"));
}

void TestMainWindow::endDateColour_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<QColor>("colour");
    // A licence ending today is not yet expired. Only a past end date turns the text dark red.
    QTest::newRow("today") << "10.03.2025" << QColor(Qt::black);
    QTest::newRow("yesterday") << "09.03.2025" << QColor(128, 0, 0);
    QTest::newRow("next year") << "10.03.2026" << QColor(Qt::black);
}

void TestMainWindow::endDateColour() {
    QFETCH(QString, end);
    QFETCH(QColor, colour);
    // Record 2's end date of 01.01.2000 lies in the past, giving a known red record to step to.
    const QByteArray file = (Line(1, end) + "\r\n" + Line(2, QStringLiteral("01.01.2000")) + "\r\n").toUtf8();
    TFormLizenz& w = start(&file);
    QCOMPARE(w.EditEnde->palette().color(QPalette::Text), colour);
    // A new record's end date is black whatever the record before showed.
    w.ButtonLastClick();
    // Record 2 is red. Clearing to a new record must reset the colour instead of keeping it.
    QCOMPARE(w.EditEnde->palette().color(QPalette::Text), QColor(128, 0, 0));
    w.ButtonClearClick();
    QCOMPARE(w.EditEnde->palette().color(QPalette::Text), QColor(Qt::black));
}

void TestMainWindow::oddLinesShowWhatTheyHave_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("dateError");
    // Short lines show their fields and leave the rest empty. A missing or unparsable end date
    // raises one Stop message.
    QTest::newRow("three fields") << "a;b;c" << QStringList{"a", "b", "c"} << true;
    QTest::newRow("blank line") << "" << QStringList{} << true;
    QStringList twenty;
    for (int i = 0; i < 20; ++i)
        twenty.append(i == FieldEnde ? QStringLiteral("01.01.2030") : QStringLiteral("f%1").arg(i));
    // Fields beyond the window's set are not shown. Only the first 16 of twenty appear.
    QTest::newRow("twenty fields") << twenty.join(QLatin1Char(';')) << twenty.mid(0, 16) << false;
    QStringList quoted = twenty.mid(0, 16);
    quoted[0] = QStringLiteral("Smith; Jones");
    QString quotedLine = twenty.mid(0, 16).join(QLatin1Char(';'));
    // The first two characters "f0" become a quoted field, and the ';' inside the quotes is not
    // taken as a separator.
    quotedLine.replace(0, 2, QStringLiteral("\"Smith; Jones\""));
    QTest::newRow("quoted separator") << quotedLine << quoted << false;
    QTest::newRow("end date not a date") << "a;b;c;d;soon" << QStringList{"a", "b", "c", "d", "soon"} << true;
}

void TestMainWindow::oddLinesShowWhatTheyHave() {
    QFETCH(QString, line);
    QFETCH(QStringList, shown);
    QFETCH(bool, dateError);
    const QByteArray file = (line + "\r\n" + Line(2) + "\r\n").toUtf8();
    TFormLizenz& w = start(&file);
    // Every displayed field is compared. Positions past the expected list must be empty.
    for (int i = 0; i < FieldCount; ++i)
        QCOMPARE(w.Fields[i]->text(), i < shown.size() ? shown.at(i) : QString());
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), dateError ? 1 : 0);
    if (dateError)
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(QStringLiteral("not a valid date")));
    // The count is right and the window goes on working after the error.
    QCOMPARE(status(3), QStringLiteral("2"));
    // Stepping on still works after the date error.
    w.ButtonNextClick();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor2"));
    QCOMPARE(status(1), QStringLiteral("2"));
}

void TestMainWindow::unchangedRecordWritesBackTheSameBytes() {
    // Quoted separators and doubled quotes must survive a save unchanged, so the parsed value
    // "\"Q\" Soft" is written back in its original quoted form.
    const QByteArray file = QByteArray("\"Smith; Jones\";x;a@b.example;01.01.2025;01.01.2030;\"\"\"Q\"\" Soft\";;;;;;;;;;K\r\n") +
                            Lines(1);
    TFormLizenz& w = start(&file);
    QCOMPARE(w.EditProg->text(), QStringLiteral("\"Q\" Soft"));
    w.ButtonSaveClick();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestMainWindow::longFieldIsShownAndSavedWhole() {
    QStringList fields = SplitFields(Line(1));
    // A 40000-character key checks that the field shows and saves it without cutting it short.
    fields[FieldCode] = QString(40000, QLatin1Char('K'));
    const QByteArray file = (fields.join(QLatin1Char(';')) + "\r\n").toUtf8();
    TFormLizenz& w = start(&file);
    QCOMPARE(w.EditCode->text().size(), 40000);
    w.ButtonSaveClick();
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestMainWindow::editsMarkTheRecordModified_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("typing") << "type";
    QTest::newRow("Delete key") << "delete";
    QTest::newRow("Backspace") << "backspace";
    QTest::newRow("paste") << "paste";
}

void TestMainWindow::editsMarkTheRecordModified() {
    QFETCH(QString, how);
    const QByteArray file = Lines(2);
    TFormLizenz& w = start(&file);
    QVERIFY(!w.RecordModified);
    // setText by program, and loading a record, do not set RecordModified. Only the key or paste
    // edits below do.
    w.ButtonNextClick(); // showing a record by program is no edit
    QVERIFY(!w.RecordModified);
    w.EditCity->setFocus();
    w.EditCity->setText(QStringLiteral("Berlin"));
    QVERIFY(!w.RecordModified);
    w.EditCity->setCursorPosition(0);
    if (how == QLatin1String("type"))
        QTest::keyClicks(w.EditCity, QStringLiteral("x"));
    else if (how == QLatin1String("delete"))
        QTest::keyClick(w.EditCity, Qt::Key_Delete);
    else if (how == QLatin1String("backspace")) {
        w.EditCity->end(false);
        QTest::keyClick(w.EditCity, Qt::Key_Backspace);
    } else {
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        // Pasting from the clipboard counts as an edit like typing.
        w.EditCity->paste();
        QVERIFY(w.EditCity->text().startsWith(QStringLiteral("pasted")));
    }
    QVERIFY(w.RecordModified);
    // Moving on asks the save question.
    m_messages.answer(false);
    // With RecordModified set, moving asks once. The "no" answer clears the flag.
    w.ButtonFirstClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QVERIFY(!w.RecordModified);
}

void TestMainWindow::quitWithNoAsksOnce() {
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    fill(w.EditCode, QStringLiteral("changed"));
    m_messages.answer(false);
    // Quitting with unsaved changes asks once. "No" closes the window and leaves the file as it
    // was.
    w.Beenden1Click();
    QVERIFY(!w.isVisible());
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestMainWindow::closeWithUntouchedNewRecordAsksNothing() {
    TFormLizenz& w = start();
    QVERIFY(w.RecordIsNew);
    // A new record nobody touched asks nothing on close and creates no licence file.
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!QFileInfo::exists(m_paths->licenceFile()));
}

void TestMainWindow::closeWithEditAsksAndSaves() {
    TFormLizenz& w = start();
    fill(w.EditName, QStringLiteral("Closing Ltd"));
    fill(w.EditEmail, QStringLiteral("c@closing.example"));
    // "Yes" to the close-time question saves the record before the window closes.
    m_messages.answer(true);
    w.close();
    QVERIFY(!w.isVisible());
    QVERIFY(ReadBytes(m_paths->licenceFile()).startsWith("Closing Ltd;"));
}

void TestMainWindow::failedWriteKeepsStoreMarksAndFile() {
    const QByteArray file = Lines(2);
    TFormLizenz& w = start(&file);
    // Something takes the file's place: every write fails now.
    QVERIFY(QFile::rename(m_paths->licenceFile(), m_paths->licenceFile() + QStringLiteral(".moved")));
    // A directory at the file's path makes every write fail while the original bytes sit aside.
    QVERIFY(QDir().mkpath(m_paths->licenceFile()));
    w.ButtonClearClick();
    fill(w.EditName, QStringLiteral("New Vendor"));
    fill(w.EditEmail, QStringLiteral("n@v.example"));
    w.ButtonSaveClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(m_paths->licenceFile()));
    // The in-memory store stays at 2 records, so a failed save does not count the new record as
    // stored.
    QCOMPARE(w.MemoData.Count(), 2);
    QVERIFY(w.RecordIsNew);
    QVERIFY(w.RecordModified);
    QCOMPARE(w.EditName->text(), QStringLiteral("New Vendor"));
    QCOMPARE(status(3), QStringLiteral("2"));
    // Delete fails the same way and keeps the store.
    m_messages.answer(false); // leave the new record for now
    w.ButtonFirstClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
    m_messages.clear();
    m_messages.answer(true);
    w.ToolButtonDelClick();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QCOMPARE(w.MemoData.Count(), 2);
    // Once the file can be written again, one save stores the record exactly once.
    QVERIFY(QDir(m_paths->licenceFile()).removeRecursively());
    // Restores the original file. Its bytes show that the failed save and delete changed nothing.
    QVERIFY(QFile::rename(m_paths->licenceFile() + QStringLiteral(".moved"), m_paths->licenceFile()));
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
    w.ButtonClearClick();
    fill(w.EditName, QStringLiteral("New Vendor"));
    fill(w.EditEmail, QStringLiteral("n@v.example"));
    w.ButtonSaveClick();
    // The second save replaces the line the first one wrote, so the file holds 3 lines.
    w.ButtonSaveClick();
    QCOMPARE(ReadBytes(m_paths->licenceFile()).count('\n'), 3);
    QCOMPARE(status(1), QStringLiteral("3"));
}

void TestMainWindow::unreadableFileIsNeverOverwritten() {
    // A directory where the licence file should be cannot be read. Start-up reports it with one
    // Stop message.
    QVERIFY(QDir().mkpath(m_paths->licenceFile())); // exists, cannot be read as a file
    TFormLizenz& w = start();
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(w.RecordIsNew);
    fill(w.EditName, QStringLiteral("Acme"));
    fill(w.EditEmail, QStringLiteral("a@acme.example"));
    w.ButtonSaveClick();
    // The save is refused with a second Stop message. The directory is left in place and nothing
    // is stored in memory.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 2);
    QVERIFY(QFileInfo(m_paths->licenceFile()).isDir());
    QCOMPARE(w.MemoData.Count(), 0);
}

void TestMainWindow::recordIsFoundAgainAfterRestart() {
    {
        TFormLizenz& w = start();
        fill(w.EditProg, QStringLiteral("Office Suite"));
        fill(w.EditName, QStringLiteral("Acme"));
        fill(w.EditEmail, QStringLiteral("a@acme.example"));
        // A price with a German decimal comma must come back exactly as typed after the restart.
        fill(w.EditPreis, QStringLiteral("99,90"));
        w.ButtonSaveClick();
        w.close();
        m_window.reset();
    }
    // A second window on the same folder must load the saved record as record 1 of 1.
    TFormLizenz& again = start();
    QVERIFY(!again.RecordIsNew);
    QCOMPARE(again.EditProg->text(), QStringLiteral("Office Suite"));
    QCOMPARE(again.EditPreis->text(), QStringLiteral("99,90"));
    QCOMPARE(status(3), QStringLiteral("1"));
}

void TestMainWindow::searchKeys_data() {
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searches");
    QTest::newRow("Ctrl+F") << int(Qt::ControlModifier) << true;
    QTest::newRow("Ctrl+Shift+F") << int(Qt::ControlModifier | Qt::ShiftModifier) << true;
    // Without a modifier, F goes into the focused field as a letter and no search dialog opens.
    QTest::newRow("F alone types a letter") << int(Qt::NoModifier) << false;
}

void TestMainWindow::searchKeys() {
    QFETCH(int, modifiers);
    QFETCH(bool, searches);
    const QByteArray file = Lines(4);
    TFormLizenz& w = start(&file);
    // The edit is dropped when the search jumps to another record, so RecordModified turns false.
    fill(w.EditCode, QStringLiteral("typed")); // an edit, dropped by the search
    QVERIFY(w.RecordModified);
    if (searches)
        answerSearch(QStringLiteral("VENDOR3"));
    pressOnWindow(Qt::Key_F, Qt::KeyboardModifiers(modifiers));
    if (searches) {
        QCOMPARE(w.EditName->text(), QStringLiteral("Vendor3"));
        QCOMPARE(status(1), QStringLiteral("3"));
        QVERIFY(!w.RecordModified);
    } else {
        QCOMPARE(w.EditName->text(), QStringLiteral("Vendor1"));
        QVERIFY(w.RecordModified);
    }
    // Ctrl+S runs nothing.
    const QString shown = w.EditName->text();
    // The test expects Ctrl+S to do nothing here: no message, no move and no write.
    pressOnWindow(Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(w.EditName->text(), shown);
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(ReadBytes(m_paths->licenceFile()), file);
}

void TestMainWindow::findNextWalksOnThenForgets() {
    QByteArray file;
    for (int i = 0; i < 10; ++i) {
        QString line = Line(i);
        if (i == 2 || i == 5 || i == 7)
            line += QStringLiteral("KEY-ABC");
        file += line.toUtf8() + "\r\n";
    }
    TFormLizenz& w = start(&file);
    answerSearch(QStringLiteral("key-abc"));
    w.ButtonSearchClick();
    QCOMPARE(w.RecordIndex, 2);
    // F3 and Shift+F3 both step forward to the next hit: from 2 to 5, then from 5 to 7.
    pressOnWindow(Qt::Key_F3);
    QCOMPARE(w.RecordIndex, 5);
    pressOnWindow(Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(w.RecordIndex, 7);
    QVERIFY(m_messages.shown().isEmpty());
    // No hit after index 7, so find next informs once and stays on 7.
    w.Weitersuchen1Click();
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{QStringLiteral("Suchbegriff nicht gefunden.")});
    QCOMPARE(w.RecordIndex, 7);
    // Searching again starts at the first hit; a new record forgets the term.
    answerSearch(QStringLiteral("KEY-ABC"));
    // A new search starts from the top again, at index 2.
    w.ButtonSearchClick();
    QCOMPARE(w.RecordIndex, 2);
    // Creating a new record forgets the search term, so find next then reports "not found".
    w.ButtonClearClick();
    m_messages.clear();
    w.Weitersuchen1Click();
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
    QVERIFY(w.RecordIsNew);
    // A cancelled search shows nothing and leaves the record.
    m_messages.clear();
    // A cancelled search shows nothing and leaves the new record in place.
    answerSearch(QString());
    w.ButtonSearchClick();
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(w.RecordIsNew);
}

void TestMainWindow::searchWithoutRecordsAsksNothing() {
    // Lines of blanks only give no records, so the search must not open its dialog.
    const QByteArray blanks("  \r\n\t\r\n");
    TFormLizenz& w = start(&blanks);
    m_messages.clear();
    w.ButtonSearchClick(); // no dialog: a dialog would block this test
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(m_messages.texts(ScriptedMessages::Inform).isEmpty());
}

void TestMainWindow::settingsSwitchLanguageAtOnce() {
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    QCOMPARE(w.Labels[FieldEnde]->text(), QStringLiteral("Lizenzende"));
    QTimer::singleShot(0, this, [] {
        auto* dialog = qobject_cast<TFormIni*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto radios = dialog->findChildren<QRadioButton*>();
        QCOMPARE(radios.size(), 2);
        // The second radio button selects English. Button1Click applies the choice and closes the
        // dialog.
        radios.at(1)->click(); // English
        dialog->Button1Click();
    });
    w.Einstellungen1Click();
    QCOMPARE(w.Language, 1);
    QCOMPARE(w.Labels[FieldEnde]->text(), QStringLiteral("Expiration date"));
    QCOMPARE(w.StatusPanels[2]->text(), QStringLiteral("of"));
    QVERIFY(w.Suchen1->text().startsWith(QStringLiteral("Find")));
    // The help file changes with the language as well.
    QVERIFY(w.HelpFile.endsWith(QStringLiteral("/quiloe.chm")));
    // Messages follow at once; the file holds the new language.
    w.ButtonBackClick();
    // Messages switch language at once, as the English "First record" shows.
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{QStringLiteral("First record")});
    // The fifth settings line holds the language. After the switch it reads "1", before its CRLF's
    // '\r'.
    QCOMPARE(ReadBytes(m_paths->settingsFile()).split('\n').value(4), QByteArray("1\r"));
}

void TestMainWindow::defaultLicenseeFillsEmptyLicensee() {
    // The fourth settings line is the default licensee, with its spaces. It fills an empty
    // licensee as written and is saved trimmed.
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n  Example AG \r\n0\r\n\r\n\r\n\r\n");
    QStringList second = SplitFields(Line(2));
    second[FieldOwner] = QStringLiteral("Owner"); // a licensee of its own
    const QByteArray file = (Line(1) + "\r\n" + second.join(QLatin1Char(';')) + "\r\n").toUtf8();
    TFormLizenz& w = start(&file);
    QCOMPARE(w.EditOwner->text(), QStringLiteral("  Example AG "));
    w.ButtonSaveClick();
    // Saving record 1 stores the trimmed default into its licensee field.
    QVERIFY(ReadBytes(m_paths->licenceFile()).split('\n').at(0).contains(";Example AG;"));
    w.ButtonNextClick();
    QCOMPARE(w.EditOwner->text(), QStringLiteral("Owner"));
    w.ButtonClearClick();
    // The default fills only stored records with an empty licensee, not new ones.
    QVERIFY(w.EditOwner->text().isEmpty()); // a new record does not get the default
}

void TestMainWindow::mailClientFoundIsRecordedAtStart() {
    // An executable at the looked-up mail path is detected at start-up and written as the first
    // settings line.
    m_paths->mailClient = m_paths->root() + QStringLiteral("/bin/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    m_window = std::make_unique<TFormLizenz>(Services{m_messages, m_shell, m_clock, *m_paths});
    m_window->show();
    QCoreApplication::processEvents();
    // No settings existed, so the new file also records language 1.
    QCOMPARE(ReadBytes(m_paths->settingsFile()), (m_paths->mailClient + "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n").toUtf8());
    QCOMPARE(m_window->SettingsValues().MailClientPath, m_paths->mailClient);
}

void TestMainWindow::listTakeOverAfterSorting() {
    const QByteArray file = Lines(3);
    TFormLizenz& w = start(&file);
    onModal<TFormAppListe>([](TFormAppListe* list) {
        QCOMPARE(list->MyList->model()->rowCount(), 3);
        // The first click sorts column 4 ascending, the second descending, which puts Vendor3 on
        // the first row.
        list->MyListColumnClick(4); // vendor, ascending
        list->MyListColumnClick(4); // descending: Vendor3 on top
        list->MyList->setCurrentIndex(list->MyList->model()->index(0, 0));
        // Taking over the sorted top row shows Vendor3 at its stored index 2, not at its row in
        // the sorted list.
        list->ToolButton1Click();
    });
    w.Liste1Click();
    QCOMPARE(w.EditName->text(), QStringLiteral("Vendor3"));
    QCOMPARE(w.RecordIndex, 2);
    QCOMPARE(status(1), QStringLiteral("3"));
    // Closed without a pick: the record stays.
    onModal<TFormAppListe>([](TFormAppListe* list) { list->close(); });
    // Closing the list without a pick leaves the record shown.
    w.Liste1Click();
    QCOMPARE(w.RecordIndex, 2);
}

void TestMainWindow::expiredListWarnsOrReports_data() {
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // The only other record ends today, which is not expired, so the list finds nothing and warns.
    QTest::newRow("nothing expired") << "10.03.2025" << int(ScriptedMessages::Warn) << "Keine Daten gefunden.";
    // An unparsable end date is reported as a Stop message instead of a list.
    QTest::newRow("end date no date") << "someday" << int(ScriptedMessages::Stop) << "'someday' is not a valid date";
}

void TestMainWindow::expiredListWarnsOrReports() {
    QFETCH(QString, end);
    QFETCH(int, kind);
    QFETCH(QString, text);
    const QByteArray file = (Line(1) + "\r\n" + Line(2, end) + "\r\n").toUtf8();
    TFormLizenz& w = start(&file);
    m_messages.clear();
    // Both cases report by message only. The shown record stays at index 0.
    w.Abgelaufene1Click(); // opens no window: a window would block here
    QCOMPARE(m_messages.texts(ScriptedMessages::Kind(kind)), QStringList{text});
    QCOMPARE(w.RecordIndex, 0);
}

void TestMainWindow::costsGetTheRecordsFigures() {
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    // The dialog gets the figures without spaces and unit: a price of "12,5" and 4 users. 12.5 / 4
    // = 3.125, shown rounded as "3,13".
    fill(w.EditPreis, QStringLiteral(" 12,5 EUR "));
    fill(w.EditUser, QStringLiteral(" 4 "));
    QString proUser, price;
    onModal<TFormKosten>([&](TFormKosten* kosten) {
        price = kosten->findChild<QLineEdit*>(QStringLiteral("EditPreis"))->text();
        proUser = kosten->findChild<QLineEdit*>(QStringLiteral("EditProUser"))->text();
        kosten->ButtonCloseClick();
    });
    w.Kalkulieren1Click();
    QCOMPARE(price, QStringLiteral("12,5"));
    QCOMPARE(proUser, QStringLiteral("3,13"));
    // Computing costs reads the fields but leaves the record's text untouched.
    QCOMPARE(w.EditPreis->text(), QStringLiteral(" 12,5 EUR ")); // the record is not changed
}

void TestMainWindow::mailAndWebHandOver() {
    m_paths->mailClient = m_paths->root() + QStringLiteral("/bin/thunderbird");
    WriteBytes(m_paths->mailClient, "#!/bin/sh\n");
    const QByteArray file = Lines(1);
    TFormLizenz& w = start(&file);
    fill(w.EditEmail, QStringLiteral(" sales@acme.example "));
    fill(w.EditProg, QStringLiteral("Office & More"));
    fill(w.EditWeb, QStringLiteral(" www.acme.example "));
    // The clipboard gets the e-mail as typed, spaces included. The mail program gets a trimmed
    // mailto: address with the program name as subject.
    w.ButtonSend->click();
    QCOMPARE(m_shell.clipboard, QStringLiteral(" sales@acme.example "));
    QCOMPARE(m_shell.startedPrograms.size(), 1);
    QCOMPARE(m_shell.startedPrograms.first().first, m_paths->mailClient);
    QCOMPARE(m_shell.startedPrograms.first().second, QStringLiteral("mailto:sales@acme.example?subject=Office & More"));
    w.SpeedButton1->click();
    QCOMPARE(m_shell.openedUrls, QStringList{QStringLiteral("http://www.acme.example")});
    QVERIFY(m_messages.shown().isEmpty());
}

void TestMainWindow::aboutBoxShowsVersion() {
    TFormLizenz& w = start();
    QString version;
    onModal<TAboutBox>([&](TAboutBox* box) {
        version = box->LabelVersion->text();
        box->close();
    });
    w.Info1Click();
    // The expected text is the German "not available" shown when no version can be read.
    QCOMPARE(version, QStringLiteral("Nicht verfügbar")); // the test's program file has no version block
}

void TestMainWindow::menuOrderAndSeparators() {
    TFormLizenz& w = start();
    QStringList shown;
    // Hidden actions are skipped. Separators become "-", and each text is cut at the tab that
    // precedes the shortcut.
    for (QAction* a : w.PopupMenu1->actions()) {
        if (!a->isVisible())
            continue;
        shown.append(a->isSeparator() ? QStringLiteral("-") : a->text().section(QLatin1Char('\t'), 0, 0));
    }
    QCOMPARE(shown, (QStringList{"Suchen", "Weitersuchen", "-", "Einstellungen", "Kosten kalkulieren", "-",
                                 "Lizenzliste", "-", "Hilfe", "Info", "-", "Beenden"}));
    QCOMPARE(w.Suchen1->text(), QStringLiteral("Suchen\tCtrl+F"));
    // The list menu offers two entries. The mail and web actions exist but stay hidden in this
    // menu.
    QCOMPARE(w.Liste1->actions().size(), 2);
    QVERIFY(!w.Mailsenden1->isVisible());
    QVERIFY(!w.Webseiteffnen1->isVisible());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
