/*
 * Drives the licence window through every button, menu action and shortcut key, and checks that
 * each one has a single expected effect. whatItDoes is the shared harness. It writes settings and
 * five records, opens the window and steps to the third record. Then it runs a per-row prepare
 * step and the command itself, while a polling timer notes and rejects each modal dialog and
 * closes any visible menu. Afterwards it reduces the window state, the licence file, the shown
 * messages and the shell calls to short phrases. The two data-driven tests join those phrases with
 * ", " and compare them with the row's expected text.
 */
#include "core/records/CsvTable.h"
#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/info/HelpViewer.h"
#include "gui/lists/LicenceListWindow.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"
#include "support/TestDoubles.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>

using namespace quilo;
using namespace quilo::test;

namespace {

// Clock date for the fixture. Records count as expired or expiring relative to this date, and the
// list rows expect counts of 1 and 2 under it.
const QDate Today(2025, 3, 10);

// Five records; the third has expired, the fourth and fifth expire within the warning days.
QByteArray FiveRecords() {
    // The file is the concatenation of each record's file line. Record i has vendor "Vendor<i>",
    // so index 2 holds Vendor3.
    QByteArray bytes;
    for (int i = 1; i <= 5; ++i)
        bytes += RecordBuilder()
                     .vendor(QStringLiteral("Vendor%1").arg(i))
                     .email(QStringLiteral("v%1@example.com").arg(i))
                     .start(QStringLiteral("01.01.2024"))
                     .end(i == 3   ? QStringLiteral("01.01.2025")
                          : i == 4 ? QStringLiteral("20.03.2025")
                          : i == 5 ? QStringLiteral("01.04.2025")
                                   : QStringLiteral("31.12.2030"))
                     .web(QStringLiteral("www.vendor%1.example").arg(i))
                     .fileLine();
    return bytes;
}

// What the window did in answer to one command. Every modal dialog that opens is noted and
// closed; so is the command menu.
struct Observed {
    // Set from the window only after the command has run. The -1 is never reported because
    // whatItDoes overwrites it.
    int index = -1;
    bool isNew = false;
    // Stays true unless the command hid or closed the window, as the quit action does.
    bool visible = true;
    bool menuShown = false;
    bool helpShown = false;
    QStringList dialogs; // class name, and for the list window its row count
    int lines = -1;      // lines in the licence file afterwards
    QStringList messages;
    // Counts both started mail programs and mailto: URLs handed to the desktop.
    int mailsStarted = 0;
    int pagesOpened = 0;
};

} // namespace

class TestLicenceWindowWiring : public LicenceWindowTest {
    Q_OBJECT
public:
    // Hands the fixed date to the fixture, so record ages do not depend on the real clock.
    TestLicenceWindowWiring() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // German locale, so that message texts and dates match the German strings in the tables.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    // Each row starts from an empty folder, so files written by an earlier row cannot leak in.
    void init() { freshFolder(); }
    void cleanup() { closeWindowAndFolder(); }
    void everyCommandDoesItsOwnThing_data();
    void everyCommandDoesItsOwnThing();
    void everyKeyDoesItsOwnThing_data();
    void everyKeyDoesItsOwnThing();

private:
    // Opens the window on the third of five records, lets `prepare` set the scene, runs
    // `command` and tells what the window did, in the words of the tables.
    QStringList whatItDoes(const std::function<void(LicenceWindow&)>& prepare,
                           const std::function<void(LicenceWindow&)>& command);
    // Runs on each modal dialog before it is closed.
    std::function<void(QDialog&)> m_beforeClosing;
};

// Returns an empty list when the command changed nothing that is observed. It returns a single
// explanatory phrase when the window could not be put on the third record.
QStringList TestLicenceWindowWiring::whatItDoes(const std::function<void(LicenceWindow&)>& prepare,
                                                const std::function<void(LicenceWindow&)>& command) {
    // A fresh recorder, so shell calls from earlier rows are not counted.
    m_shell = RecordingShell();
    // The same settings bytes the main-window tests write for German: the fifth line holds
    // language 0 and the first line names no mail program.
    WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(m_paths->licenceFile(), FiveRecords());
    LicenceWindow& window = openWindow();
    ScriptedMessages& messages = m_messages;
    RecordingShell& shell = m_shell;
    TempPaths& paths = *m_paths;
    // Last goes to index 4, and the two Previous clicks then go to 3 and 2. This positions the
    // window through the same buttons the tests check.
    auto* last = quilo::test::control<QToolButton>(window, "lastButton");
    last->click();
    quilo::test::control<QToolButton>(window, "previousButton")->click();
    quilo::test::control<QToolButton>(window, "previousButton")->click();
    // The returned phrase makes the final comparison fail with a readable reason instead of a
    // misleading effect list.
    if (window.index() != 2)
        return {QStringLiteral("not on the third record")};
    prepare(window);
    // Drops the messages shown during set-up, so only the command's own messages remain.
    messages.clear();
    // Queued ahead, because the delete command asks before removing a line. Other commands leave
    // the answer unused.
    messages.answer(true); // the delete question

    Observed seen;
    // A modal dialog blocks inside command(). The timer keeps firing in the dialog's own event
    // loop, and that is how the dialog gets noted and closed.
    QTimer watch;
    // A 5 ms interval fires many times within the 50 ms wait, so a dialog or menu opened late is
    // still caught.
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            QString name = QString::fromLatin1(dialog->metaObject()->className());
            // Only the list window is expected to carry a view named "recordView". Its row count
            // turns the entry into, for example, "quilo::LicenceListWindow 5".
            if (auto* view = dialog->findChild<QAbstractItemView*>(QStringLiteral("recordView")))
                name += QLatin1Char(' ') + QString::number(view->model()->rowCount());
            seen.dialogs.append(name);
            // Runs before the rejection, so a row can still press a button inside the dialog. The
            // export row does this.
            if (m_beforeClosing)
                m_beforeClosing(*dialog);
            // Rejecting ends the modal loop, so command() returns and the test can go on.
            dialog->done(QDialog::Rejected);
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* menu = qobject_cast<QMenu*>(w); menu && menu->isVisible()) {
                seen.menuShown = true;
                menu->close();
            }
    });
    watch.start();
    command(window);
    // Gives queued work time to finish, and gives the timer time to close a menu that the menu
    // button pops up.
    QTest::qWait(50);
    watch.stop();

    seen.index = window.index();
    seen.isNew = window.isNew();
    seen.visible = window.isVisible();
    seen.helpShown = window.findChild<HelpViewer*>() && window.findChild<HelpViewer*>()->isVisible();
    // Every line ends in CRLF, so the count of '\n' equals the number of records. It is 5 when
    // untouched and 4 after a delete.
    seen.lines = int(ReadBytes(paths.licenceFile()).count('\n'));
    // Ask-kind entries are skipped because the scripted delete question is an input, not an
    // effect.
    for (const auto& shown : messages.shown())
        if (shown.kind != ScriptedMessages::Ask)
            seen.messages.append(shown.text);
    // Without a mail program in the settings, a mail goes to the desktop as a mailto: address.
    const auto mailAddresses =
        std::count_if(shell.openedUrls.cbegin(), shell.openedUrls.cend(),
                      [](const QString& url) { return url.startsWith(QLatin1String("mailto:")); });
    // Example: one "mailto:" URL and no started program give mailsStarted 1 and pagesOpened 0.
    seen.mailsStarted = int(shell.startedPrograms.size() + mailAddresses);
    seen.pagesOpened = int(shell.openedUrls.size() - mailAddresses);
    // Closed here so the help viewer does not stay open into the next row.
    if (auto* help = window.findChild<HelpViewer*>())
        help->close();

    // What this command did, in the words of the table.
    QStringList did;
    // Index 2 is the starting point, so it is reported only after a move. A new record's index is
    // left out because "new" already describes it.
    if (seen.index != 2 && !seen.isNew)
        did.append(QStringLiteral("index %1").arg(seen.index));
    if (seen.isNew)
        did.append(QStringLiteral("new"));
    // The marker only reaches the file if a save wrote the product key that the prepare step
    // typed.
    if (ReadBytes(paths.licenceFile()).contains("WIRED"))
        did.append(QStringLiteral("saved"));
    if (seen.lines != 5)
        did.append(QStringLiteral("lines %1").arg(seen.lines));
    if (seen.menuShown)
        did.append(QStringLiteral("menu"));
    if (seen.mailsStarted)
        did.append(QStringLiteral("mail"));
    if (seen.pagesOpened)
        did.append(QStringLiteral("web"));
    for (const QString& dialog : seen.dialogs)
        did.append(QStringLiteral("dialog ") + dialog);
    for (const QString& message : seen.messages)
        did.append(QStringLiteral("message ") + message);
    // The export file has one more line break than records. The six breaks written for five
    // records report "exported 5".
    if (const QByteArray exported = ReadBytes(paths.root() + QStringLiteral("/out.csv")); !exported.isEmpty())
        did.append(QStringLiteral("exported %1").arg(exported.count('\n') - 1));
    if (seen.helpShown)
        did.append(QStringLiteral("help"));
    if (!seen.visible)
        did.append(QStringLiteral("closed"));
    // Phrases come in a fixed order (position, file, menu, shell, dialogs, messages, export, help,
    // closed), and the table strings follow that order.
    return did;
}

// Each row names the button or action object, and the phrase list that only that command should
// produce.
void TestLicenceWindowWiring::everyCommandDoesItsOwnThing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("expected");
    // Each command starts on the third of five records, with the product key edited only where
    // a save should write it. The expectation names what only that command does.
    QTest::newRow("first") << "firstButton"
                           << "index 0";
    QTest::newRow("previous") << "previousButton"
                              << "index 1";
    QTest::newRow("next") << "nextButton"
                          << "index 3";
    QTest::newRow("last") << "lastButton"
                          << "index 4";
    QTest::newRow("save") << "saveButton"
                          << "saved";
    QTest::newRow("new") << "newButton"
                         << "new";
    QTest::newRow("delete") << "deleteButton"
                            << "lines 4";
    QTest::newRow("menu") << "menuButton"
                          << "menu";
    QTest::newRow("mail button") << "mailButton"
                                 << "mail";
    QTest::newRow("web button") << "webButton"
                                << "web";
    QTest::newRow("find") << "searchAction"
                          << "dialog quilo::SearchDialog";
    // No search has run yet, so find next has no term and reports that nothing was found.
    QTest::newRow("find next") << "findNextAction"
                               << "message Suchbegriff nicht gefunden.";
    QTest::newRow("settings") << "settingsAction"
                              << "dialog quilo::SettingsDialog";
    QTest::newRow("costs") << "calculateCostsAction"
                           << "dialog quilo::CostCalculatorDialog";
    // Five records give 5 rows. Against the fixed date, one record has expired and two expire
    // soon, giving 1 and 2.
    QTest::newRow("all") << "listAllAction"
                         << "dialog quilo::LicenceListWindow 5";
    QTest::newRow("expired") << "listExpiredAction"
                             << "dialog quilo::LicenceListWindow 1";
    QTest::newRow("expiring") << "listExpiringAction"
                              << "dialog quilo::LicenceListWindow 2";
    QTest::newRow("mail item") << "sendMailAction"
                               << "mail";
    QTest::newRow("web item") << "openWebSiteAction"
                              << "web";
    QTest::newRow("help") << "helpAction"
                          << "help";
    QTest::newRow("about") << "aboutAction"
                           << "dialog quilo::AboutDialog";
    QTest::newRow("quit") << "quitAction"
                          << "closed";
    QTest::newRow("import") << "importAction"
                            << "dialog quilo::ImportDialog";
    // The list window's export button, pressed while the list of all records is open.
    QTest::newRow("export") << "exportButton"
                            << "dialog quilo::LicenceListWindow 5, exported 5";
}

void TestLicenceWindowWiring::everyCommandDoesItsOwnThing() {
    QFETCH(QString, control);
    QFETCH(QString, expected);
    // Cleared for every row, so the export row's button click does not carry over into later rows.
    m_beforeClosing = nullptr;
    QStringList did = whatItDoes(
        [&](LicenceWindow& window) {
            const QString root = m_paths->root();
            if (control == QLatin1String("importAction")) {
                // A header line plus one row. The chooser returns this path so no file dialog
                // opens.
                WriteBytes(root + QStringLiteral("/in.csv"), "Email;Lizenzende\r\nn@x.de;31.12.2027\r\n");
                window.setChooseImportFile([root] { return root + QStringLiteral("/in.csv"); });
            }
            if (control == QLatin1String("exportButton")) {
                // Looks up the list window as a child of the main window before it is shown, and
                // makes its export write out.csv with semicolons without asking.
                quilo::test::control<LicenceListWindow>(window, "licenceListWindow")->setChooseExportFile([root] {
                    return LicenceListWindow::ExportChoice{root + QStringLiteral("/out.csv"), CsvSemicolon};
                });
                // The list window is modal. Its export button can only be pressed from inside the
                // watch timer, before the window is rejected.
                m_beforeClosing = [](QDialog& dialog) {
                    if (auto* button = dialog.findChild<QToolButton*>(QStringLiteral("exportButton")))
                        button->click();
                };
            }
            if (control == QLatin1String("saveButton")) {
                auto* key = quilo::test::control<QLineEdit>(window, "productKeyEdit");
                key->setFocus();
                // Typed keys rather than a set text, so the record counts as edited and the save
                // writes the marker.
                QTest::keyClicks(key, QStringLiteral("WIRED"));
            }
        },
        [&](LicenceWindow& window) {
            // Export needs the list of all records open first. Opening it runs the hook, which
            // performs the export.
            if (control == QLatin1String("exportButton"))
                quilo::test::control<QAction>(window, "listAllAction")->trigger();
            else if (control.endsWith(QLatin1String("Action")))
                quilo::test::control<QAction>(window, control)->trigger();
            else
                quilo::test::control<QToolButton>(window, control)->click();
        });
    if (control == QLatin1String("deleteButton")) // deleting shows the first record
        did.removeAll(QStringLiteral("index 0"));
    QCOMPARE(did.join(QStringLiteral(", ")), expected);
}

// Each key is tried with and without a focused field, and both through the window system and sent
// straight to a widget. The 9 keys give 36 rows.
void TestLicenceWindowWiring::everyKeyDoesItsOwnThing_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("focus");      // the field with the focus; empty: no control has it
    QTest::addColumn<QString>("typed");      // what is typed into that field first (a lone "-" empties it)
    QTest::addColumn<bool>("throughWindow"); // as the window system delivers it, or straight to the widget
    QTest::addColumn<QString>("expected");
    // The same words as the table of commands: a key does what its button does, once. A step
    // run twice would land one record further; a refused save twice would warn twice.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* typed;
        const char* expected;
    } keys[] = {
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, "", "index 0"},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, "", "index 4"},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, "", "index 1"},
        {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier, "", "index 3"},
        {"Alt+Left", Qt::Key_Left, Qt::AltModifier, "", "index 1"},
        {"Alt+Right", Qt::Key_Right, Qt::AltModifier, "", "index 3"},
        {"Ctrl+S", Qt::Key_S, Qt::ControlModifier, "WIRED", "saved"},
        {"Ctrl+S on an incomplete record", Qt::Key_S, Qt::ControlModifier, "-", "message Datensatz unvollständig!"},
        {"Ctrl+N", Qt::Key_N, Qt::ControlModifier, "", "new"},
    };
    // Every combination gets the same expected text, because the result must not depend on where
    // the key arrives.
    for (const auto& k : keys)
        for (bool field : {true, false})
            for (bool window : {true, false}) {
                // The typing needs a field; with no focus it is done before the focus goes.
                const QString focus = field ? QStringLiteral("vendorEdit") : QString();
                QString typed = QString::fromUtf8(k.typed);
                // Row names combine the key with both variants, for example "Ctrl+S, no focus, to
                // the widget".
                QTest::addRow("%s, %s, %s", k.name, field ? "field focused" : "no focus",
                              window ? "from the window system" : "to the widget")
                    << int(k.key) << int(k.modifiers) << focus << typed << window << QString::fromUtf8(k.expected);
            }
}

void TestLicenceWindowWiring::everyKeyDoesItsOwnThing() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, focus);
    QFETCH(QString, typed);
    QFETCH(bool, throughWindow);
    QFETCH(QString, expected);
    int cursorBefore = -1;
    const QStringList did = whatItDoes(
        [&](LicenceWindow& window) {
            // The window must be active for its shortcuts to receive the key.
            QApplication::setActiveWindow(&window);
            if (!typed.isEmpty()) {
                // "WIRED" into the product key (what a save writes); "-" empties the vendor.
                auto* edit = quilo::test::control<QLineEdit>(window, typed == QLatin1String("-") ? "vendorEdit"
                                                                                                 : "productKeyEdit");
                edit->setFocus();
                // Selecting everything first means Backspace empties the field, and typed text
                // replaces the old content.
                edit->selectAll();
                if (typed == QLatin1String("-"))
                    QTest::keyClick(edit, Qt::Key_Backspace);
                else
                    QTest::keyClicks(edit, typed);
            }
            if (!focus.isEmpty()) {
                auto* edit = quilo::test::control<QLineEdit>(window, focus);
                edit->setFocus();
                // Set only once the typing is done. The focus then ends on the named field with a
                // known cursor position.
                edit->setCursorPosition(3); // a cursor that Ctrl+Home or Ctrl+End would move
                cursorBefore = edit->cursorPosition();
            } else if (QApplication::focusWidget()) {
                // Leaves no widget with the focus for the "no focus" rows, so the key lands on the
                // window itself.
                QApplication::focusWidget()->clearFocus();
            }
            // Confirms that set-up produced the focus state the row name claims, before the key is
            // sent.
            QCOMPARE(QApplication::focusWidget() != nullptr, !focus.isEmpty());
        },
        [&](LicenceWindow& window) {
            const auto mods = Qt::KeyboardModifiers(modifiers);
            // The window-handle path goes through the platform's key delivery, where shortcuts are
            // resolved. The other path sends the key directly to the focused widget.
            if (throughWindow)
                QTest::keyClick(window.windowHandle(), Qt::Key(key), mods);
            else
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                            : static_cast<QWidget*>(&window),
                                Qt::Key(key), mods);
        });
    QCOMPARE(did.join(QStringLiteral(", ")), expected);
    // Index and new rows load or clear the fields, which moves the cursor anyway, so the cursor
    // check only applies when the record stays on screen.
    if (!focus.isEmpty() && !expected.startsWith(QLatin1String("index")) && expected != QLatin1String("new")) {
        // Where the record stays on screen, the field kept its cursor: the key was not the field's.
        QCOMPARE(quilo::test::control<QLineEdit>(*m_window, focus)->cursorPosition(), cursorBefore);
    }
}

QTEST_MAIN(TestLicenceWindowWiring)
#include "tst_licencewindowwiring.moc"
