// The shared register chosen in the settings dialog: the main window switches to it when it is
// saved, names it in the status bar, and goes back to the licence file when it is emptied.
// The cases that need a server start a throwaway PostgreSQL cluster of their own.

#include "core/records/LicenceLine.h"
#include "database/SharedRegister.h"
#include "gui/app/LicenceWindow.h"
#include "gui/settings/SettingsDialog.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/PostgresCluster.h"
#include "support/TestFiles.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace quilo;
using namespace quilo::test;

namespace {

// Fixed date handed to the LicenceWindowTest base through the constructor below; each case runs
// against this same day.
const QDate Today(2025, 3, 10);
// Nothing listens on port 1: the connection is refused at once.
const QString Unreachable = QStringLiteral("postgresql://quilo@127.0.0.1:1/none?connect_timeout=2");
// Settings file of eight CRLF-terminated lines and no shared register. The first '1' in it, on the
// fifth line, is the byte that commandLineRegisterStaysForThisRun overwrites with the language
// number, where 1 is the English row and 0 the German one. When a register is saved, the window
// appends "\r\n30\r\n" and the address after these bytes. When the register is emptied, the file
// goes back to exactly these bytes.
const QByteArray EightLines("\r\n\r\n\r\nACME\r\n1\r\n\r\n\r\n\r\n");
// One semicolon-separated licence record. Its last field, "Tool", is what shownSoftware() reads
// back whenever the window shows the licence file rather than a shared register.
const QByteArray LicenceRecord("Vendor;;v@example.com;01.01.2024;31.12.2030;Tool\r\n");

// Strips the password from an address through DatabaseAddress. The expected values below are built
// the same way the window stores them. An unparsable text gives a placeholder, so the comparison
// it feeds fails instead of matching an empty address.
QString withoutPassword(const QString& text) {
    DatabaseAddress address;
    return DatabaseAddress::parse(text, address) ? address.withoutPassword() : QStringLiteral("<no address>");
}

} // namespace

// One window per case over a fresh folder from LicenceWindowTest. The single PostgreSQL cluster
// lives as long as the test object and serves only the cases that call requireServer().
class TestRegisterSwitch : public LicenceWindowTest {
    Q_OBJECT
public:
    TestRegisterSwitch() : LicenceWindowTest(Today) {}

private Q_SLOTS:
    // The German default locale makes the window open in German, which lets the first case tell
    // settings-language messages apart. The server is started once for all cases. A failure is
    // only recorded, so cases without a server still run.
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        m_serverUp = m_server.start();
    }
    // Each case starts on an empty folder, so a missing settings file means nothing was saved.
    void init() { freshFolder(); }
    void cleanup() {
        // Fails the case when the window asked a question that no m_messages.answer() had prepared
        // for.
        QVERIFY(!m_messages.unexpectedQuestion());
        closeWindowAndFolder();
    }

    void emptyAddressGoesBackToTheLicenceFile();
    void commandLineRegisterStaysForThisRun_data();
    void commandLineRegisterStaysForThisRun();
    void testButtonReportsWhatWentWrong();
    void savedRegisterIsOpenedAtOnce();
    void testButtonConnectsAndSetsUpTheTables();

private:
    // The window, with the command line's register when `databaseOverride` is not empty.
    LicenceWindow& openWindowWith(const QString& databaseOverride);
    // Opens the settings from the menu and runs `inside` while the dialog is open; closes it
    // when `inside` left it open.
    void inSettings(const std::function<void(SettingsDialog&)>& inside);
    // Cases that need the cluster are skipped, with the cluster's own error as the reason, instead
    // of failing where no server could be started.
    void requireServer() {
        if (!m_serverUp)
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + m_server.error()));
    }
    // Both controls are looked up by object name on the current window, so they must be called
    // only while m_window exists.
    QLabel* registerLabel() { return control<QLabel>(*m_window, "registerStatusLabel"); }
    QString shownSoftware() { return control<QLineEdit>(*m_window, "softwareEdit")->text(); }

    // Started once in initTestCase; each server case creates its own database in it under a
    // different name.
    PostgresCluster m_server;
    bool m_serverUp = false;
};

// The override must be set before show(), because start-up, which opens the register, runs on the
// first event processing after the window is shown. processEvents() lets that happen before the
// case inspects messages.
LicenceWindow& TestRegisterSwitch::openWindowWith(const QString& databaseOverride) {
    m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
    m_window->setDatabaseAddress(databaseOverride);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QCoreApplication::processEvents(); // start-up runs once the window is shown
    return *m_window;
}

// The dialog is found before the action is triggered. inside is queued with a zero-delay timer so
// that it runs from the event loop once the action has opened the dialog. The cases read their
// results right after this returns, which relies on the queued lambda having run during trigger().
// The [&] captures of dialog and inside hold only for that call.
void TestRegisterSwitch::inSettings(const std::function<void(SettingsDialog&)>& inside) {
    auto* dialog = m_window->findChild<SettingsDialog*>();
    QVERIFY(dialog);
    QTimer::singleShot(0, this, [&] {
        inside(*dialog);
        if (dialog->isVisible())
            dialog->close();
    });
    control<QAction>(*m_window, "settingsAction")->trigger();
}

void TestRegisterSwitch::emptyAddressGoesBackToTheLicenceFile() {
    WriteBytes(m_paths->licenceFile(), LicenceRecord);
    // Nine lines after the eight base lines: an empty one, "30", and the unreachable address as
    // the saved register.
    WriteBytes(m_paths->settingsFile(), EightLines + "\r\n30\r\n" + Unreachable.toUtf8() + "\r\n");
    LicenceWindow& window = openWindow();
    // The register of the settings cannot be reached: reported, and no records shown.
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(Unreachable));
    // Worded in the language of the settings (English), not in the German the window opens in.
    QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().startsWith(u"Cannot connect to the shared register"));
    QCOMPARE(window.registerAddress(), Unreachable);
    QCOMPARE(window.store().count(), 0);
    QVERIFY(registerLabel()->isVisible());
    QCOMPARE(registerLabel()->toolTip(), Unreachable);

    // Dropping the start-up message means everything checked below comes from the save alone.
    m_messages.clear();
    inSettings([&](SettingsDialog& dialog) {
        control<QLineEdit>(dialog, "sharedRegisterEdit")->clear();
        control<QPushButton>(dialog, "saveButton")->click();
    });
    // The empty record on screen, which nobody typed in, is not worth a question.
    QVERIFY(m_messages.shown().isEmpty());
    QCOMPARE(window.registerAddress(), QString());
    QVERIFY(!window.store().isShared());
    // After the switch back, the store holds the single LicenceRecord read from the licence file.
    QCOMPARE(window.store().count(), 1);
    QCOMPARE(shownSoftware(), QStringLiteral("Tool"));
    QVERIFY(!registerLabel()->isVisible());
    // Clearing the field removes the three appended lines from the settings file, not only the
    // address.
    QCOMPARE(ReadBytes(m_paths->settingsFile()), EightLines);
}

void TestRegisterSwitch::commandLineRegisterStaysForThisRun_data() {
    // The language number written into the settings file, and the exact Inform text expected in
    // that language.
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("message");
    QTest::newRow("English") << 1
                             << "The shared register is saved in the settings and is used from the next start on. "
                                "This time Quilo works on the register named on the command line.";
    QTest::newRow("German") << 0
                            << "Das gemeinsame Register ist in den Einstellungen gespeichert und wird ab dem nächsten "
                               "Start verwendet. Diesmal arbeitet Quilo mit dem Register, das in der Befehlszeile "
                               "angegeben ist.";
}

void TestRegisterSwitch::commandLineRegisterStaysForThisRun() {
    QFETCH(int, language);
    QFETCH(QString, message);
    WriteBytes(m_paths->licenceFile(), LicenceRecord);
    QByteArray settings = EightLines;
    // For language 1 the byte stays '1' and the file equals EightLines. For language 0 it becomes
    // '0', which makes the settings German.
    settings[settings.indexOf('1')] = char('0' + language);
    WriteBytes(m_paths->settingsFile(), settings);
    // A command-line register that refuses connections, so start-up gives one Stop message and the
    // window stays on that address.
    LicenceWindow& window = openWindowWith(Unreachable);
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1); // the command line's register is down
    m_messages.clear();
    // This host is never contacted: saving while a command-line register is in use does not
    // switch, so no connection is tried.
    const QString saved = QStringLiteral("postgresql://quilo@db.example.com/licences");
    inSettings([&](SettingsDialog& dialog) {
        control<QLineEdit>(dialog, "sharedRegisterEdit")->setText(saved);
        control<QPushButton>(dialog, "saveButton")->click();
    });
    // No save question and no switch: the change is saved for the next start, and the user told.
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform), QStringList{message});
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(window.registerAddress(), Unreachable);
    QCOMPARE(window.settings().sharedRegister, saved);
    // The saved register still reaches the file, appended after the settings exactly as in the
    // other cases.
    QCOMPARE(ReadBytes(m_paths->settingsFile()), settings + "\r\n30\r\n" + saved.toUtf8() + "\r\n");
}

void TestRegisterSwitch::testButtonReportsWhatWentWrong() {
    WriteBytes(m_paths->licenceFile(), LicenceRecord);
    LicenceWindow& window = openWindow();
    m_messages.clear();
    inSettings([&](SettingsDialog& dialog) {
        auto* edit = control<QLineEdit>(dialog, "sharedRegisterEdit");
        // Three failures of different kinds: a refused connection, an address with no database
        // name, and an unknown "password" parameter in the query. Each press of the test button
        // must produce its own warning.
        for (const QString& address : {Unreachable, QStringLiteral("postgresql://quilo@db.example.com/"),
                                       QStringLiteral("postgresql://quilo@db.example.com/l?password=x")}) {
            edit->setText(address);
            control<QPushButton>(dialog, "testRegisterButton")->click();
        }
        // Testing leaves the dialog open, so the close button is still reachable after three
        // tests.
        QVERIFY(dialog.isVisible());
        control<QPushButton>(dialog, "closeButton")->click();
    });
    const QStringList warnings = m_messages.texts(ScriptedMessages::Warn);
    QCOMPARE(m_messages.shown().size(), 3);
    QCOMPARE(warnings.size(), 3);
    QVERIFY2(warnings[0].startsWith(QStringLiteral("Cannot connect to the shared register ") + Unreachable + ".\n"),
             qPrintable(warnings[0]));
    QCOMPARE(warnings[1], QStringLiteral("\"postgresql://quilo@db.example.com/\" is no PostgreSQL address: it names "
                                         "no database"));
    QVERIFY2(warnings[2].contains(QStringLiteral("\"password\" is not known")), qPrintable(warnings[2]));
    // Testing changes nothing.
    QCOMPARE(window.registerAddress(), QString());
    // No settings file was ever written, because testing does not save.
    QVERIFY(!QFile::exists(m_paths->settingsFile()));
}

void TestRegisterSwitch::savedRegisterIsOpenedAtOnce() {
    requireServer();
    QVERIFY2(m_server.createDatabase(QStringLiteral("switch")), qPrintable(m_server.error()));
    {
        DatabaseAddress address;
        QVERIFY(DatabaseAddress::parse(m_server.address(QStringLiteral("switch")), address));
        SharedRegister shared(address);
        shared.reload();
        shared.add({QStringLiteral("Team Vendor;;t@example.com;01.01.2024;31.12.2030;Team Tool")});
    }
    WriteBytes(m_paths->licenceFile(), LicenceRecord);
    // Settings without a register, so the window starts on the licence file and shows no
    // status-bar label.
    WriteBytes(m_paths->settingsFile(), EightLines);
    LicenceWindow& window = openWindow();
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!registerLabel()->isVisible()); // nothing said of the licence file
    // An edit on screen: asked about while the dialog is still open.
    auto* phone = control<QLineEdit>(window, "phoneEdit");
    // setText() alone does not emit textEdited, which only user edits raise. The signal is emitted
    // by hand so that the window counts the phone number as an unsaved edit.
    phone->setText(QStringLiteral("123"));
    Q_EMIT phone->textEdited(phone->text());

    QUrl typed(m_server.address(QStringLiteral("switch")));
    typed.setPassword(QStringLiteral("s3cret"));
    // Queued before the dialog opens, because the save question is asked from within the save
    // click.
    m_messages.answer(false);
    inSettings([&](SettingsDialog& dialog) {
        control<QLineEdit>(dialog, "sharedRegisterEdit")->setText(typed.toString());
        control<QPushButton>(dialog, "saveButton")->click();
        QCOMPARE(m_messages.texts(ScriptedMessages::Ask), QStringList{"Save changes?"});
        // The question came while the save button was handled, and saving closed the dialog.
        QVERIFY(!dialog.isVisible());
    });
    const QString address = withoutPassword(m_server.address(QStringLiteral("switch")));
    QCOMPARE(window.registerAddress(), address);
    QVERIFY(window.store().isShared());
    QCOMPARE(window.store().count(), 1);
    QCOMPARE(shownSoftware(), QStringLiteral("Team Tool"));
    QCOMPARE(control<QLabel>(window, "recordCountLabel")->text(), QStringLiteral("1"));
    // The password: used for this run, named once, never written or shown.
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
    QVERIFY(m_messages.texts(ScriptedMessages::Inform).first().contains(QStringLiteral("~/.pgpass")));
    QCOMPARE(ReadBytes(m_paths->settingsFile()), EightLines + "\r\n30\r\n" + address.toUtf8() + "\r\n");
    QVERIFY(registerLabel()->isVisible());
    QCOMPARE(registerLabel()->toolTip(), address);
    // As much of the address as fits its panel, cut at the end when it must be.
    const QString shown = registerLabel()->text();
    QVERIFY2(shown.startsWith(QStringLiteral("Shared register: postgresql://quilo@")), qPrintable(shown));
    // chopped(1) drops the last character, the ellipsis when the text was cut. What is left must
    // be a prefix of the full text, so the cut happens only at the end.
    QVERIFY(QString(QStringLiteral("Shared register: ") + address).startsWith(shown.chopped(1)));
    QVERIFY(shown == QStringLiteral("Shared register: ") + address || shown.endsWith(QChar(0x2026)));
    // The label's text must fit its own contents rectangle, and the label must end within the
    // window.
    QVERIFY(registerLabel()->fontMetrics().horizontalAdvance(registerLabel()->text()) <=
            registerLabel()->contentsRect().width());
    QVERIFY(registerLabel()->geometry().right() <= window.width());
    // Language 0 is German here. Switching back to 1 keeps the later cases of this test in
    // English.
    window.setLanguage(0);
    QVERIFY(registerLabel()->text().startsWith(QStringLiteral("Gemeinsames Register: ")));
    QCOMPARE(registerLabel()->accessibleName(), QStringLiteral("Gemeinsames Register"));
    window.setLanguage(1);

    // Saved again unchanged: the window stays where it is.
    m_messages.clear();
    // Saving an unchanged address must neither ask nor reconnect: no message, and the store stays
    // shared.
    inSettings([&](SettingsDialog& dialog) { control<QPushButton>(dialog, "saveButton")->click(); });
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(window.store().isShared());

    // Emptied: back to the licence file.
    inSettings([&](SettingsDialog& dialog) {
        control<QLineEdit>(dialog, "sharedRegisterEdit")->clear();
        control<QPushButton>(dialog, "saveButton")->click();
    });
    QVERIFY(m_messages.shown().isEmpty());
    QVERIFY(!window.store().isShared());
    QCOMPARE(shownSoftware(), QStringLiteral("Tool"));
    QVERIFY(!registerLabel()->isVisible());
    QCOMPARE(ReadBytes(m_paths->settingsFile()), EightLines);
}

void TestRegisterSwitch::testButtonConnectsAndSetsUpTheTables() {
    requireServer();
    // A new, empty database, so any table found afterwards was created by the test button.
    QVERIFY2(m_server.createDatabase(QStringLiteral("fresh")), qPrintable(m_server.error()));
    WriteBytes(m_paths->licenceFile(), LicenceRecord);
    LicenceWindow& window = openWindow();
    m_messages.clear();
    const QString address = m_server.address(QStringLiteral("fresh"));
    inSettings([&](SettingsDialog& dialog) {
        control<QLineEdit>(dialog, "sharedRegisterEdit")->setText(address);
        control<QPushButton>(dialog, "testRegisterButton")->click();
        control<QPushButton>(dialog, "closeButton")->click();
    });
    QCOMPARE(
        m_messages.texts(ScriptedMessages::Inform),
        QStringList{QStringLiteral("The connection to the shared register %1 works.").arg(withoutPassword(address))});
    QCOMPARE(m_messages.shown().size(), 1);
    bool ok = false;
    // psql reports through ok whether the query ran. A trimmed result of "0" shows that the button
    // created quilo_licences and left it empty.
    QCOMPARE(
        m_server.psql(QStringLiteral("fresh"), QStringLiteral("SELECT count(*) FROM quilo_licences"), &ok).trimmed(),
        QStringLiteral("0"));
    QVERIFY2(ok, qPrintable(m_server.error()));
    QVERIFY(!window.store().isShared()); // a test switches nothing
}

// Creates the application and runs every private slot of the class in order, framed by init and
// cleanup.
QTEST_MAIN(TestRegisterSwitch)
#include "tst_registerswitch.moc"
