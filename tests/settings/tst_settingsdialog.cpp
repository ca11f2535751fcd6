#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/records/LicenceLine.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingsFile.h"
#include "gui/settings/BackupDialog.h"
#include "gui/settings/SettingsDialog.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

using namespace quilo;
using namespace quilo::test;

namespace {

const QByteArray kFile("  mail  \r\n r1 \r\n\tr2\r\n ACME \r\n1\r\n  r5  \r\n\tr6 \r\n  note  \r\n");

// Reads a shared register's address as the main window does, for the dialog: a postgresql://
// address without its password; anything else is refused.
SettingsDialog::RegisterAddress readAddress(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (url.scheme() != QLatin1String("postgresql"))
        throw quilo::Error(QStringLiteral("\"%1\" is no PostgreSQL address").arg(text));
    const bool hadPassword = !url.password().isEmpty();
    url.setPassword(QString());
    return {url.toString(), hadPassword};
}

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutAndLook();
    void changeMadeElsewhereIsNotOverwritten();
    void textsFollowTheFlag_data();
    void textsFollowTheFlag();
    void radioClickSwitchesTextsAtOnce();
    void saveWritesLicenseeUntrimmedAndKeptLines();
    void closeButtonWritesNothing();
    void mailClientRowRoundTrips_data();
    void mailClientRowRoundTrips();
    void mailClientBrowseChoosesTheProgram();
    void closeBoxKeepsCancelledFalseAndTheChoice();
    void flagSelectsItemAndSaveWritesIt_data();
    void flagSelectsItemAndSaveWritesIt();
    void showingWithoutFileKeepsPreviousValues();
    void saveErrorKeepsDialogOpen();
    void unreadableFileIsReportedAndNothingWritten();
    void backupHandOverStoresLastRestore();
    void backupButtonWithoutBackupWindowDoesNothing();
    void openingTheBackupWindowWritesNothing();
    void backupFolderIsRemembered();
    void warnDaysRowRoundTrips();
    void historyRowRoundTrips();
    void historyRowOfASharedRegister_data();
    void historyRowOfASharedRegister();
    void warnDaysShowTheirLimits_data();
    void warnDaysShowTheirLimits();
    void sharedRegisterRowRoundTrips_data();
    void sharedRegisterRowRoundTrips();
    void unreadableRegisterAddressIsRefused();
    void registerChangeWaitsForTheOpener();
    void testButtonReportsTheOutcome_data();
    void testButtonReportsTheOutcome();

private:
    // Shows the dialog modally and runs `whileOpen` inside it; returns whether the
    // dialog had closed by the end of `whileOpen` (it is closed with the close box
    // otherwise, so no test can hang).
    bool Run(const std::function<void()>& whileOpen);
    template <typename T> T* Child(const char* name) const {
        T* child = m_dialog->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    // Clicks where the user would: on a radio button's indicator, elsewhere the middle.
    void Click(QAbstractButton* button) {
        const QPoint at =
            qobject_cast<QRadioButton*>(button) ? QPoint(6, button->height() / 2) : button->rect().center();
        QTest::mouseClick(button, Qt::LeftButton, {}, at);
    }
    QString Ini() const { return m_paths->settingsFile(); }

    ScriptedMessages m_messages;
    std::unique_ptr<TempPaths> m_paths;
    std::unique_ptr<SettingsDialog> m_dialog;
};

void TestSettingsDialog::init() {
    m_messages.clear();
    m_paths = std::make_unique<TempPaths>();
    ensureFolder(m_paths->dataFolder());
    m_dialog = std::make_unique<SettingsDialog>(m_messages);
    m_dialog->setSettingsFilePath(Ini());
}

void TestSettingsDialog::cleanup() {
    m_dialog.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(!m_messages.unexpectedQuestion());
}

bool TestSettingsDialog::Run(const std::function<void()>& whileOpen) {
    bool closed = false;
    QTimer::singleShot(0, this, [&] {
        whileOpen();
        closed = !m_dialog->isVisible();
        if (!closed)
            m_dialog->close();
    });
    m_dialog->exec();
    return closed;
}

void TestSettingsDialog::changeMadeElsewhereIsNotOverwritten() {
    // Another program writes ini.dat while the dialog is open: Save writes nothing and asks
    // whether to read the file anew; the typing stays, and the next Save keeps the other
    // program's lines.
    WriteBytes(Ini(), kFile);
    const QByteArray elsewhere = QByteArray(kFile).replace("  note  ", "restored");
    m_messages.answer(true);
    const bool closed = Run([&] {
        WriteBytes(Ini(), elsewhere);
        Child<QLineEdit>("licenseeEdit")->setText(QStringLiteral("New Corp"));
        Click(Child<QPushButton>("saveButton"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(ReadBytes(Ini()), elsewhere);
        const QStringList asked = m_messages.texts(ScriptedMessages::Ask);
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(Ini()), qPrintable(asked.first()));
        QCOMPARE(Child<QLineEdit>("licenseeEdit")->text(), QStringLiteral("New Corp"));
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QCOMPARE(ReadBytes(Ini()), QByteArray(elsewhere).replace(" ACME ", "New Corp"));
}

void TestSettingsDialog::layoutAndLook() {
    WriteBytes(Ini(), kFile);
    Run([&] {
        QCOMPARE(m_dialog->size(), QSize(439, 415));
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
        auto* data = Child<QLineEdit>("dataFolderEdit");
        QCOMPARE(data->text(), m_paths->dataFolder());
        QVERIFY(data->text().endsWith(QLatin1Char('/')));
        QVERIFY(data->isReadOnly());
        QCOMPARE(data->palette().color(QPalette::Base), QColor(212, 212, 212));
        QVERIFY(!Child<QLineEdit>("licenseeEdit")->isReadOnly());
        QVERIFY(Child<QToolButton>("backupButton")->autoRaise());
        QVERIFY(!Child<QToolButton>("backupButton")->icon().isNull());
        QVERIFY(Child<QPushButton>("saveButton")->isFlat());
        QCOMPARE(Child<QPushButton>("saveButton")->parentWidget()->objectName(), QStringLiteral("savePanel"));
        QCOMPARE(Child<QPushButton>("closeButton")->parentWidget()->objectName(), QStringLiteral("closePanel"));
        // The two items side by side.
        auto* item0 = Child<QRadioButton>("germanRadio");
        auto* item1 = Child<QRadioButton>("englishRadio");
        QCOMPARE(item0->parentWidget(), Child<QGroupBox>("languageGroup"));
        QCOMPARE(item0->y(), item1->y());
        QVERIFY(item0->x() + item0->width() <= item1->x());
        // The mail client row: choice, path and browse button on one line, between the
        // licensee and the language.
        auto* choice = Child<QComboBox>("mailClientChoice");
        auto* path = Child<QLineEdit>("mailClientEdit");
        auto* browse = Child<QToolButton>("mailClientBrowseButton");
        QCOMPARE(Child<QLabel>("mailClientLabel")->buddy(), choice);
        QVERIFY(choice->y() > Child<QLineEdit>("licenseeEdit")->geometry().bottom());
        QVERIFY(choice->geometry().bottom() < Child<QGroupBox>("languageGroup")->y());
        QCOMPARE(path->y(), choice->y());
        QVERIFY(choice->geometry().right() < path->x() && path->geometry().right() < browse->x());
        // The warning days between the mail client and the language, named by their label.
        auto* warnDays = Child<QSpinBox>("warnDaysSpin");
        QCOMPARE(Child<QLabel>("warnDaysLabel")->buddy(), warnDays);
        QVERIFY(warnDays->y() > choice->geometry().bottom());
        QVERIFY(warnDays->geometry().bottom() < Child<QGroupBox>("languageGroup")->y());
        QCOMPARE(warnDays->minimum(), 0);
        QCOMPARE(warnDays->maximum(), 3650);
        // The shared register below them: the address and its Test button on one line.
        auto* address = Child<QLineEdit>("sharedRegisterEdit");
        auto* testPanel = Child<QPushButton>("testRegisterButton")->parentWidget();
        QCOMPARE(testPanel->objectName(), QStringLiteral("testRegisterPanel"));
        QCOMPARE(Child<QLabel>("sharedRegisterLabel")->buddy(), address);
        QVERIFY(address->y() > warnDays->geometry().bottom());
        QVERIFY(testPanel->geometry().bottom() < Child<QGroupBox>("languageGroup")->y());
        QVERIFY(address->geometry().right() < testPanel->x());
        QCOMPARE(address->geometry().center().y(), testPanel->geometry().center().y());
        QVERIFY(address->placeholderText().startsWith(QStringLiteral("postgresql://")));
        // The history row between the warning days and the register, on a row of its own.
        auto* historyLabel = Child<QLabel>("historyLabel");
        QVERIFY(historyLabel->y() > warnDays->geometry().bottom());
        QVERIFY(Child<QLabel>("historyReasonLabel")->geometry().bottom() < Child<QLabel>("sharedRegisterLabel")->y());
        // No label lies over another.
        const QList<QLabel*> labels = m_dialog->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QLabel* a : labels)
            for (const QLabel* b : labels)
                QVERIFY2(a == b || !a->geometry().intersects(b->geometry()),
                         qPrintable(a->objectName() + QStringLiteral(" over ") + b->objectName()));
        // Every control lies inside the window.
        for (QWidget* w : m_dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(m_dialog->rect().contains(w->geometry()), qPrintable(w->objectName()));
        Click(Child<QPushButton>("closeButton"));
    });
}

void TestSettingsDialog::textsFollowTheFlag_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("texts");
    const QStringList german{"Einstellungen",
                             "Datenverzeichnis",
                             "Sprache",
                             "Deutsch",
                             "Englisch",
                             "Speichern",
                             "Schliessen",
                             "Datenverzeichnis öffnen/Daten sichern",
                             "Unternehmen/Lizenznehmer",
                             "Mail-Programm",
                             "Desktop-Standard",
                             "Programm",
                             "Mail-Programm wählen",
                             "Gemeinsames Register (PostgreSQL)",
                             "Testen"};
    const QStringList english{"Settings",
                              "Data directory",
                              "Language",
                              "German",
                              "English",
                              "Save",
                              "Close",
                              "Open data directory/Backup files",
                              "Company/License holder",
                              "Mail client",
                              "Desktop default",
                              "Program",
                              "Choose the mail program",
                              "Shared register (PostgreSQL)",
                              "Test"};
    QTest::newRow("0 German") << 0 << german;
    QTest::newRow("1 English") << 1 << english;
    QTest::newRow("2 English") << 2 << english;
    QTest::newRow("-1 English") << -1 << english;
}

void TestSettingsDialog::textsFollowTheFlag() {
    QFETCH(int, flag);
    QFETCH(QStringList, texts);
    m_dialog->setChosenLanguage(flag);
    setInterfaceLanguage(flag);
    Run([&] {
        QStringList shown{m_dialog->windowTitle(),
                          Child<QLabel>("dataFolderLabel")->text(),
                          Child<QGroupBox>("languageGroup")->title(),
                          Child<QRadioButton>("germanRadio")->text(),
                          Child<QRadioButton>("englishRadio")->text(),
                          Child<QPushButton>("saveButton")->text(),
                          Child<QPushButton>("closeButton")->text(),
                          Child<QToolButton>("backupButton")->toolTip(),
                          Child<QLabel>("licenseeLabel")->text(),
                          Child<QLabel>("mailClientLabel")->text(),
                          Child<QComboBox>("mailClientChoice")->itemText(0),
                          Child<QComboBox>("mailClientChoice")->itemText(1),
                          Child<QToolButton>("mailClientBrowseButton")->toolTip(),
                          Child<QLabel>("sharedRegisterLabel")->text(),
                          Child<QPushButton>("testRegisterButton")->text()};
        // As they read: without the "&" of their Alt keys.
        for (QString& text : shown)
            text.remove(QLatin1Char('&'));
        QCOMPARE(shown, texts);
        Click(Child<QPushButton>("closeButton"));
    });
}

void TestSettingsDialog::radioClickSwitchesTextsAtOnce() {
    WriteBytes(Ini(), kFile);
    m_dialog->setChosenLanguage(1);
    setInterfaceLanguage(1);
    Run([&] {
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Settings"));
        Click(Child<QRadioButton>("germanRadio"));
        QCOMPARE(m_dialog->chosenLanguage(), 0);
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(Child<QPushButton>("saveButton")->text().remove(QLatin1Char('&')), QStringLiteral("Speichern"));
        Click(Child<QRadioButton>("englishRadio"));
        QCOMPARE(m_dialog->chosenLanguage(), 1);
        QCOMPARE(Child<QGroupBox>("languageGroup")->title().remove(QLatin1Char('&')), QStringLiteral("Language"));
        Click(Child<QPushButton>("closeButton"));
    });
}

void TestSettingsDialog::saveWritesLicenseeUntrimmedAndKeptLines() {
    WriteBytes(Ini(), kFile);
    m_dialog->setChosenLanguage(1);
    setInterfaceLanguage(1);
    const bool closed = Run([&] {
        auto* licensee = Child<QLineEdit>("licenseeEdit");
        QCOMPARE(licensee->text(), QStringLiteral("ACME")); // shown trimmed
        licensee->setText(QStringLiteral("  New Corp  "));
        Click(Child<QRadioButton>("germanRadio"));
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QVERIFY(!m_dialog->wasCancelled());
    QCOMPARE(m_dialog->chosenLanguage(), 0);
    QCOMPARE(m_dialog->lastRestore(), QStringLiteral("note"));
    // The lines nobody changed keep their bytes, blanks and tabs included.
    QCOMPARE(ReadBytes(Ini()),
             QByteArray("  mail  \r\n r1 \r\n\tr2\r\n  New Corp  \r\n0\r\n  r5  \r\n\tr6 \r\n  note  \r\n"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestSettingsDialog::closeButtonWritesNothing() {
    WriteBytes(Ini(), kFile);
    const bool closed = Run([&] {
        Child<QLineEdit>("licenseeEdit")->setText(QStringLiteral("Other"));
        Child<QComboBox>("mailClientChoice")->setCurrentIndex(0);
        Click(Child<QRadioButton>("germanRadio"));
        Click(Child<QPushButton>("closeButton"));
    });
    QVERIFY(closed);
    QVERIFY(m_dialog->wasCancelled());
    QCOMPARE(ReadBytes(Ini()), kFile);
    QCOMPARE(m_dialog->mailClientPath(), QStringLiteral("  mail  "));

    // Without a file, none is created.
    QFile::remove(Ini());
    Run([&] { Click(Child<QPushButton>("closeButton")); });
    QVERIFY(m_dialog->wasCancelled());
    QVERIFY(!QFile::exists(Ini()));
}

// The mail client row shows line 0 and writes it back: as read when the user leaves it,
// empty for the desktop's default mail program, else the program's path.
void TestSettingsDialog::mailClientRowRoundTrips_data() {
    QTest::addColumn<QByteArray>("line0");
    QTest::addColumn<int>("shownChoice");
    QTest::addColumn<int>("newChoice"); // -1: left as shown
    QTest::addColumn<QString>("typed"); // typed into the path field when not empty
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("desktop default left") << QByteArray() << 0 << -1 << QString() << QByteArray();
    QTest::newRow("program left byte for byte") << QByteArray("  /opt/mail client/mailer  ") << 1 << -1 << QString()
                                                << QByteArray("  /opt/mail client/mailer  ");
    QTest::newRow("program switched to the desktop default")
        << QByteArray("/usr/bin/thunderbird") << 1 << 0 << QString() << QByteArray();
    QTest::newRow("program typed") << QByteArray() << 0 << 1 << "/usr/local/bin/mutt"
                                   << QByteArray("/usr/local/bin/mutt");
    QTest::newRow("program replaced") << QByteArray("/usr/bin/thunderbird") << 1 << -1 << "/opt/evolution"
                                      << QByteArray("/opt/evolution");
    QTest::newRow("program chosen, no path: the desktop default")
        << QByteArray() << 0 << 1 << QString() << QByteArray();
    QTest::newRow("back from the desktop default, path kept")
        << QByteArray("/usr/bin/thunderbird") << 1 << 2 << QString() << QByteArray("/usr/bin/thunderbird");
}

void TestSettingsDialog::mailClientRowRoundTrips() {
    QFETCH(QByteArray, line0);
    QFETCH(int, shownChoice);
    QFETCH(int, newChoice);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    const QByteArray rest(" r1 \r\n\tr2\r\nACME\r\n1\r\nr5\r\nr6\r\nnote\r\n");
    WriteBytes(Ini(), line0 + "\r\n" + rest);
    m_dialog->setChosenLanguage(1);
    setInterfaceLanguage(1);
    auto* choice = Child<QComboBox>("mailClientChoice");
    auto* path = Child<QLineEdit>("mailClientEdit");
    auto* browse = Child<QToolButton>("mailClientBrowseButton");
    const bool closed = Run([&] {
        QCOMPARE(choice->currentIndex(), shownChoice);
        QCOMPARE(path->text(), QString::fromUtf8(line0));
        QCOMPARE(path->isEnabled(), shownChoice == 1);
        QCOMPARE(browse->isEnabled(), shownChoice == 1);
        if (newChoice == 2) { // there and back
            choice->setCurrentIndex(0);
            QVERIFY(!path->isEnabled());
            choice->setCurrentIndex(1);
        } else if (newChoice >= 0) {
            choice->setCurrentIndex(newChoice);
        }
        QCOMPARE(path->isEnabled(), choice->currentIndex() == 1);
        QCOMPARE(browse->isEnabled(), choice->currentIndex() == 1);
        if (!typed.isEmpty()) {
            path->selectAll();
            QTest::keyClicks(path, typed);
        }
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QCOMPARE(ReadBytes(Ini()), written + "\r\n" + rest);
    QCOMPARE(m_dialog->mailClientPath(), QString::fromUtf8(written));

    // Shown again from the file as written.
    Run([&] {
        QCOMPARE(choice->currentIndex(), written.isEmpty() ? 0 : 1);
        QCOMPARE(path->text(), QString::fromUtf8(written));
        Click(Child<QPushButton>("closeButton"));
    });
}

void TestSettingsDialog::mailClientBrowseChoosesTheProgram() {
    const QString program = m_paths->root() + QStringLiteral("/bin/my mailer");
    WriteBytes(program, "#!/bin/sh\n");
    WriteBytes(Ini(), kFile);
    QString title;
    const bool closed = Run([&] {
        Child<QComboBox>("mailClientChoice")->setCurrentIndex(1);
        QTimer::singleShot(0, this, [&] {
            auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!files) {
                if (QWidget* other = QApplication::activeModalWidget())
                    other->close();
                QFAIL("no file dialog open");
            }
            title = files->windowTitle();
            files->selectFile(program);
            static_cast<QDialog*>(files)->accept(); // as the dialog's own button does
        });
        Click(Child<QToolButton>("mailClientBrowseButton"));
        QCOMPARE(Child<QLineEdit>("mailClientEdit")->text(), program);
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QCOMPARE(title, QStringLiteral("Choose the mail program"));
    QCOMPARE(ReadBytes(Ini()).split('\r').first(), program.toUtf8());
}

void TestSettingsDialog::closeBoxKeepsCancelledFalseAndTheChoice() {
    WriteBytes(Ini(), kFile);
    Run([&] { Click(Child<QPushButton>("closeButton")); }); // a cancelled earlier showing
    QVERIFY(m_dialog->wasCancelled());
    Run([&] {
        QVERIFY(!m_dialog->wasCancelled());
        Click(Child<QRadioButton>("germanRadio"));
        m_dialog->close();
    });
    QVERIFY(!m_dialog->wasCancelled());
    QCOMPARE(m_dialog->chosenLanguage(), 0);
    QCOMPARE(ReadBytes(Ini()), kFile);
}

void TestSettingsDialog::flagSelectsItemAndSaveWritesIt_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<bool>("item0");
    QTest::addColumn<bool>("item1");
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("0") << 0 << true << false << QByteArray("0");
    QTest::newRow("1") << 1 << false << true << QByteArray("1");
    QTest::newRow("7 shows item 1") << 7 << false << true << QByteArray("1");
    QTest::newRow("-1 shows none") << -1 << false << false << QByteArray("-1");
}

void TestSettingsDialog::flagSelectsItemAndSaveWritesIt() {
    QFETCH(int, flag);
    QFETCH(bool, item0);
    QFETCH(bool, item1);
    QFETCH(QByteArray, written);
    // An earlier showing had item 0 selected; the new flag decides.
    m_dialog->setChosenLanguage(0);
    setInterfaceLanguage(0);
    Run([&] { Click(Child<QPushButton>("closeButton")); });

    m_dialog->setChosenLanguage(flag);
    setInterfaceLanguage(flag);
    Run([&] {
        QCOMPARE(Child<QRadioButton>("germanRadio")->isChecked(), item0);
        QCOMPARE(Child<QRadioButton>("englishRadio")->isChecked(), item1);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(m_dialog->chosenLanguage(), flag); // showing alone changes nothing
    QCOMPARE(ReadBytes(Ini()), "\r\n\r\n\r\n\r\n" + written + "\r\n\r\n\r\n\r\n");
}

void TestSettingsDialog::showingWithoutFileKeepsPreviousValues() {
    WriteBytes(Ini(), kFile);
    Run([&] { Click(Child<QPushButton>("closeButton")); });
    QVERIFY(QFile::remove(Ini()));

    Run([&] {
        QCOMPARE(Child<QLineEdit>("licenseeEdit")->text(), QStringLiteral("ACME"));
        QCOMPARE(Child<QLineEdit>("dataFolderEdit")->text(), m_paths->dataFolder());
        Click(Child<QPushButton>("saveButton"));
    });
    // The lines kept from the earlier read are written again.
    QCOMPARE(ReadBytes(Ini()), QByteArray("  mail  \r\n r1 \r\n\tr2\r\nACME\r\n1\r\nr5\r\nr6\r\nnote\r\n"));
}

void TestSettingsDialog::saveErrorKeepsDialogOpen() {
    // A folder stands where the file should be written.
    QVERIFY(QDir().mkpath(Ini()));
    const bool closed = Run([&] {
        Click(Child<QPushButton>("saveButton"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(QStringLiteral("ini.dat")));
        Click(Child<QPushButton>("closeButton"));
    });
    QVERIFY(closed);
    QVERIFY(QFileInfo(Ini()).isDir());
}

void TestSettingsDialog::unreadableFileIsReportedAndNothingWritten() {
    // A file that is there but cannot be read (reading this one fails with an I/O error).
    if (!QFile::exists(QStringLiteral("/proc/self/mem")))
        QSKIP("needs /proc");
    m_dialog->setSettingsFilePath(QStringLiteral("/proc/self/mem"));
    m_dialog->exec(); // closes itself after the report
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_dialog->wasCancelled());
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
}

void TestSettingsDialog::backupHandOverStoresLastRestore() {
    RecordingShell shell;
    auto* backup = new BackupDialog(m_messages, shell, m_dialog.get());
    m_dialog->setBackupDialog(backup);

    // A backup holding the old licence file and the old settings.
    const QString data = m_paths->dataFolder();
    WriteBytes(data + "license.csv", "old;records\r\n");
    WriteBytes(Ini(), "m\r\n\r\n\r\nOld Corp\r\n1\r\n\r\n\r\n\r\n");
    const QString backups = data + "backups";
    QDir().mkpath(backups + "/2026-01-01_10-00-00");
    QFile::copy(data + "license.csv", backups + "/2026-01-01_10-00-00/license.csv");
    QFile::copy(Ini(), backups + "/2026-01-01_10-00-00/ini.dat");
    // The present state.
    WriteBytes(data + "license.csv", "new;records\r\n");
    WriteBytes(Ini(), "m\r\n\r\n\r\nNew Corp\r\n1\r\n\r\n\r\nearlier note\r\n");

    m_dialog->setChosenLanguage(0);
    setInterfaceLanguage(0);
    Run([&] {
        QCOMPARE(Child<QLineEdit>("licenseeEdit")->text(), QStringLiteral("New Corp"));
        const auto insideBackupWindow = [&] {
            QCOMPARE(backup->windowTitle(), QStringLiteral("Datensicherung"));
            QCOMPARE(backup->sourceFolder(), data);
            QCOMPARE(backup->targetFolder(), data);
            QCOMPARE(backup->lastRestore(), QStringLiteral("earlier note"));
            auto* list = backup->findChild<QListWidget*>(QStringLiteral("backupList"));
            QCOMPARE(list->count(), 1);
            list->setCurrentRow(0);
            m_messages.answer(true);
            Click(backup->findChild<QPushButton*>(QStringLiteral("restoreButton")));
            Click(backup->findChild<QPushButton*>(QStringLiteral("closeButton")));
        };
        QTimer::singleShot(0, this, [&] {
            insideBackupWindow();
            if (backup->isVisible())
                backup->close();
        });
        Click(Child<QToolButton>("backupButton"));
        QVERIFY(!backup->isVisible());
        QVERIFY(m_dialog->isVisible()); // the settings dialog stays open
        QVERIFY(m_dialog->wasDataRestored());
        // The restored settings are taken over, not overwritten.
        QCOMPARE(Child<QLineEdit>("licenseeEdit")->text(), QStringLiteral("Old Corp"));
        QVERIFY(Child<QRadioButton>("englishRadio")->isChecked()); // the restored language
        Click(Child<QPushButton>("closeButton"));
    });
    QCOMPARE(ReadBytes(data + "license.csv"), QByteArray("old;records\r\n"));
    QVERIFY(m_dialog->lastRestore().endsWith(QStringLiteral(" aus ") + backups + "/2026-01-01_10-00-00"));
    // Written at once: the restored settings, language included, with the new note.
    QCOMPARE(ReadBytes(Ini()), "m\r\n\r\n\r\nOld Corp\r\n1\r\n\r\n\r\n" + m_dialog->lastRestore().toUtf8() + "\r\n");
    QCOMPARE(m_dialog->chosenLanguage(), 1);
    QVERIFY(m_dialog->wasCancelled());
}

void TestSettingsDialog::openingTheBackupWindowWritesNothing() {
    RecordingShell shell;
    auto* backup = new BackupDialog(m_messages, shell, m_dialog.get());
    m_dialog->setBackupDialog(backup);
    const QByteArray file("m\r\n\r\n\r\nCorp\r\n0\r\n\r\n\r\nnote\r\n");
    WriteBytes(Ini(), file);
    const QDateTime written = QFileInfo(Ini()).lastModified();
    QTest::qWait(20);
    m_dialog->setChosenLanguage(1); // the dialog's choice differs from the file's
    setInterfaceLanguage(1);
    Run([&] {
        QTimer::singleShot(0, this, [&] { backup->close(); });
        Click(Child<QToolButton>("backupButton"));
        QVERIFY(!m_dialog->wasDataRestored());
        Click(Child<QPushButton>("closeButton"));
    });
    QCOMPARE(ReadBytes(Ini()), file);
    QCOMPARE(QFileInfo(Ini()).lastModified(), written);
}

// The backup folder chosen in the backup window is written to ini.dat at once, as line 8,
// and the backup window starts there next time, also after a restart.
void TestSettingsDialog::backupFolderIsRemembered() {
    RecordingShell shell;
    auto* backup = new BackupDialog(m_messages, shell, m_dialog.get());
    m_dialog->setBackupDialog(backup);
    WriteBytes(Ini(), kFile);
    const QByteArray asWritten = kFile; // every line as it was
    const QString chosen = m_paths->root() + QStringLiteral("/elsewhere/backups");
    // Opens the backup window from `dialog` and runs `inside` there.
    const auto inBackupWindow = [&](SettingsDialog* dialog, BackupDialog* window, const std::function<void()>& inside) {
        QTimer::singleShot(0, this, [&] {
            inside();
            window->close();
        });
        auto* button = dialog->findChild<QToolButton*>(QStringLiteral("backupButton"));
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const auto chooseFolder = [&](BackupDialog* window, const QString& folder) {
        auto* edit = window->findChild<QLineEdit*>(QStringLiteral("backupFolderEdit"));
        edit->setText(folder);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    const auto shownFolder = [](BackupDialog* window) {
        return window->findChild<QLineEdit*>(QStringLiteral("backupFolderEdit"))->text();
    };

    Run([&] {
        Child<QLineEdit>("licenseeEdit")->setText(QStringLiteral("Not saved"));
        inBackupWindow(m_dialog.get(), backup, [&] {
            QCOMPARE(shownFolder(backup), m_paths->dataFolder() + "backups"); // the default at first
            chooseFolder(backup, chosen);
        });
        // Written at once, without what the dialog has not saved.
        QCOMPARE(ReadBytes(Ini()), asWritten + chosen.toUtf8() + "\r\n");
        QCOMPARE(m_dialog->backupFolder(), chosen);
        // Opened again, the window starts in the chosen folder.
        inBackupWindow(m_dialog.get(), backup, [&] { QCOMPARE(shownFolder(backup), chosen); });
        Click(Child<QPushButton>("closeButton"));
    });
    QCOMPARE(ReadBytes(Ini()), asWritten + chosen.toUtf8() + "\r\n");

    // Read afresh, as after a restart.
    SettingsStore file(Ini());
    QCOMPARE(file.load().backupFolder, chosen);
    SettingsDialog restarted(m_messages);
    restarted.setSettingsFilePath(Ini());
    auto* restartedBackup = new BackupDialog(m_messages, shell, &restarted);
    restarted.setBackupDialog(restartedBackup);
    QString shownAfterRestart;
    QTimer::singleShot(0, this, [&] {
        inBackupWindow(&restarted, restartedBackup, [&] {
            shownAfterRestart = shownFolder(restartedBackup);
            // Back to the default folder: the line goes again.
            chooseFolder(restartedBackup, m_paths->dataFolder() + "backups");
        });
        restarted.close();
    });
    restarted.exec();
    QCOMPARE(shownAfterRestart, chosen);
    QCOMPARE(ReadBytes(Ini()), asWritten);
    QCOMPARE(restarted.backupFolder(), QString());
}

// A number of warning days beyond the range becomes the nearest limit when the user leaves
// the box, and the label names the range: nothing is cut to other digits in silence.
void TestSettingsDialog::warnDaysShowTheirLimits_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("far above") << "999999" << 3650 << "3650";
    QTest::newRow("just above") << "3651" << 3650 << "3650";
    QTest::newRow("negative") << "-5" << 0 << "No warnings";
    QTest::newRow("within") << "45" << 45 << "45";
    QTest::newRow("longer than any number") << "99999999999999999999999" << 3650 << "3650";
}

void TestSettingsDialog::warnDaysShowTheirLimits() {
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(QString, shown);
    WriteBytes(Ini(), kFile);
    Run([&] {
        QCOMPARE(Child<QLabel>("warnDaysLabel")->text(), QStringLiteral("&Warn days before expiry (0 to 3650)"));
        auto* spin = Child<QSpinBox>("warnDaysSpin");
        QApplication::setActiveWindow(spin->window());
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
        // The user moves on to the next field.
        Child<QLineEdit>("sharedRegisterEdit")->setFocus(Qt::TabFocusReason);
        QCOMPARE(spin->value(), value);
        QCOMPARE(spin->text(), shown);
        Click(Child<QPushButton>("closeButton"));
    });
}

// The warning days show line 9 (30 when the file has none) and are written there only
// when they differ from 30; the file of a user who leaves them keeps its eight lines.
void TestSettingsDialog::warnDaysRowRoundTrips() {
    const QByteArray asWritten = kFile; // saved unchanged, byte for byte
    WriteBytes(Ini(), kFile);
    Run([&] {
        QCOMPARE(Child<QSpinBox>("warnDaysSpin")->value(), 30);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), asWritten);
    QCOMPARE(m_dialog->warnDays(), 30);

    Run([&] {
        Child<QSpinBox>("warnDaysSpin")->setValue(0);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), asWritten + "\r\n0\r\n");
    QCOMPARE(m_dialog->warnDays(), 0);

    // Read afresh: the dialog shows the file's value; closing keeps it as it is.
    SettingsDialog again(m_messages);
    again.setSettingsFilePath(Ini());
    int shown = -1;
    QTimer::singleShot(0, this, [&] {
        auto* spin = again.findChild<QSpinBox*>(QStringLiteral("warnDaysSpin"));
        shown = spin->value();
        spin->setValue(12);
        again.findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    });
    again.exec();
    QCOMPARE(shown, 0);
    QCOMPARE(ReadBytes(Ini()), asWritten + "\r\n0\r\n");
    QCOMPARE(again.warnDays(), 0);

    Run([&] {
        Child<QSpinBox>("warnDaysSpin")->setValue(30);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), asWritten);
}

// The history row: kept and pruned as saved in lines 11 and 12; off greys the years; back to
// the defaults the file is as it was.
void TestSettingsDialog::historyRowRoundTrips() {
    WriteBytes(Ini(), kFile);
    Run([&] {
        QVERIFY(Child<QCheckBox>("historyCheck")->isChecked());
        QCOMPARE(Child<QSpinBox>("historyYearsSpin")->value(), 0);
        Child<QSpinBox>("historyYearsSpin")->setValue(3);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), kFile + "\r\n30\r\n\r\n1\r\n3\r\n");
    QCOMPARE(m_dialog->historyYears(), 3);
    QVERIFY(m_dialog->historyKept());

    Run([&] {
        QVERIFY(Child<QSpinBox>("historyYearsSpin")->isEnabled());
        Child<QCheckBox>("historyCheck")->setChecked(false);
        QVERIFY(!Child<QSpinBox>("historyYearsSpin")->isEnabled());
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), kFile + "\r\n30\r\n\r\n0\r\n3\r\n");
    QVERIFY(!m_dialog->historyKept());

    Run([&] {
        QVERIFY(!Child<QCheckBox>("historyCheck")->isChecked());
        Child<QCheckBox>("historyCheck")->setChecked(true);
        Child<QSpinBox>("historyYearsSpin")->setValue(0);
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(ReadBytes(Ini()), kFile);
}

// On a shared register the history row shows and changes the register's settings (for everyone
// who uses it), written only when changed; the licence file's stay in the settings file. A login
// without the right to change them, or settings that cannot be read, grey the row and say why.
void TestSettingsDialog::historyRowOfASharedRegister_data() {
    QTest::addColumn<bool>("mayChange");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("edit");    // "", "off", "years" (to 5), "back" (changed and back)
    QTest::addColumn<QString>("written"); // "kept,years" or empty for nothing
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("left as shown") << true << true << ""
                                   << "" << false;
    QTest::newRow("switched off") << true << true << "off"
                                  << "false,250" << false;
    QTest::newRow("years") << true << true << "years"
                           << "true,5" << false;
    QTest::newRow("changed and back") << true << true << "back"
                                      << "" << false;
    QTest::newRow("no right") << false << true << ""
                              << "" << false;
    QTest::newRow("unreadable") << true << false << ""
                                << "" << false;
    QTest::newRow("write fails") << true << true << "off"
                                 << "false,250" << true;
}

void TestSettingsDialog::historyRowOfASharedRegister() {
    QFETCH(bool, mayChange);
    QFETCH(bool, readable);
    QFETCH(QString, edit);
    QFETCH(QString, written);
    QFETCH(bool, writeFails);
    const QByteArray file = kFile + "\r\n30\r\n\r\n0\r\n2\r\n"; // the licence file's: off, 2 years
    WriteBytes(Ini(), file);
    QStringList writes;
    SettingsDialog::RegisterHistoryAccess access;
    access.read = [&] {
        if (!readable)
            throw quilo::Error(QStringLiteral("connection refused"));
        // More years than the row shows: kept unless the user changes them.
        return SettingsDialog::RegisterHistory{true, 250, mayChange};
    };
    access.write = [&](const SettingsDialog::RegisterHistory& chosen) {
        writes.append(QStringLiteral("%1,%2").arg(chosen.kept ? "true" : "false").arg(chosen.years));
        if (writeFails)
            throw quilo::Error(QStringLiteral("permission denied"));
    };
    m_dialog->setRegisterHistory(access);
    const bool closed = Run([&] {
        auto* check = Child<QCheckBox>("historyCheck");
        auto* years = Child<QSpinBox>("historyYearsSpin");
        auto* reason = Child<QLabel>("historyReasonLabel");
        QVERIFY(Child<QLabel>("historyLabel")->text().contains(QLatin1String("shared register")));
        QVERIFY(check->isChecked());
        QCOMPARE(years->value(), readable ? MaxHistoryYears : 0);
        QCOMPARE(check->isEnabled(), mayChange && readable);
        QCOMPARE(years->isEnabled(), mayChange && readable);
        QCOMPARE(reason->text().isEmpty(), mayChange && readable);
        if (!readable)
            QCOMPARE(reason->toolTip(), QStringLiteral("connection refused"));
        if (edit == QLatin1String("off"))
            Click(check);
        else if (edit == QLatin1String("years"))
            years->setValue(5);
        else if (edit == QLatin1String("back")) {
            years->setValue(5);
            years->setValue(MaxHistoryYears);
        }
        Child<QLineEdit>("licenseeEdit")->setText(QStringLiteral("New Corp"));
        Click(Child<QPushButton>("saveButton"));
    });
    QCOMPARE(closed, !writeFails);
    QCOMPARE(writes.join(QLatin1Char(';')), written);
    // The licence file's history settings stay as the file held them; when the register's
    // could not be written, nothing is.
    QCOMPARE(ReadBytes(Ini()), writeFails ? file : QByteArray(file).replace(" ACME ", "New Corp"));
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop), writeFails ? QStringList{"permission denied"} : QStringList());
    if (writeFails)
        return;
    QVERIFY(!m_dialog->historyKept());
    QCOMPARE(m_dialog->historyYears(), 2);

    // Without the register the row is the licence file's again.
    m_dialog->setRegisterHistory({});
    Run([&] {
        QVERIFY(Child<QLabel>("historyLabel")->text().contains(QLatin1String("license file")));
        QVERIFY(Child<QCheckBox>("historyCheck")->isEnabled());
        QVERIFY(!Child<QCheckBox>("historyCheck")->isChecked());
        QCOMPARE(Child<QSpinBox>("historyYearsSpin")->value(), 2);
        QVERIFY(Child<QLabel>("historyReasonLabel")->text().isEmpty());
    });
}

// Line 10 names the shared register: shown, written back as the opener reads the address (never
// with its password), and only when set.
void TestSettingsDialog::sharedRegisterRowRoundTrips_data() {
    QTest::addColumn<QByteArray>("line10"); // in the file before; empty: no line 10
    QTest::addColumn<QString>("typed");     // null: left as shown
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QString>("forThisRun");
    const QString address = QStringLiteral("postgresql://quilo@db.example.com:5432/licences?sslmode=require");
    const QString withPassword =
        QStringLiteral("postgresql://quilo:s%3Bcret@db.example.com:5432/licences?sslmode=require");
    QTest::newRow("none, left") << QByteArray() << QString() << QByteArray() << false << QString();
    QTest::newRow("set") << QByteArray() << address << address.toUtf8() << true << address;
    QTest::newRow("set, blanks around") << QByteArray() << "  " + address + " " << address.toUtf8() << true << address;
    QTest::newRow("kept") << address.toUtf8() << QString() << address.toUtf8() << false << address;
    QTest::newRow("emptied: the licence file") << address.toUtf8() << "" << QByteArray() << true << QString();
    QTest::newRow("blanks only: the licence file") << address.toUtf8() << "   " << QByteArray() << true << QString();
    QTest::newRow("password left out") << QByteArray() << withPassword << address.toUtf8() << true << withPassword;
    QTest::newRow("password for the register in use")
        << address.toUtf8() << withPassword << address.toUtf8() << true << withPassword;
}

void TestSettingsDialog::sharedRegisterRowRoundTrips() {
    QFETCH(QByteArray, line10);
    QFETCH(QString, typed);
    QFETCH(QByteArray, written);
    QFETCH(bool, changed);
    QFETCH(QString, forThisRun);
    const QByteArray eight("  mail  \r\n r1 \r\n\tr2\r\nACME\r\n1\r\nr5\r\nr6\r\nnote\r\n");
    // Lines 8 and 9 hold their defaults when line 10 follows them.
    const auto withLine10 = [&](const QByteArray& line) {
        return line.isEmpty() ? eight : eight + "\r\n30\r\n" + line + "\r\n";
    };
    WriteBytes(Ini(), withLine10(line10));
    m_dialog->setReadRegisterAddress(readAddress);
    int asked = 0;
    m_dialog->setBeforeRegisterChange([&] {
        ++asked;
        return true;
    });
    const bool closed = Run([&] {
        auto* edit = Child<QLineEdit>("sharedRegisterEdit");
        QCOMPARE(edit->text(), QString::fromUtf8(line10));
        QCOMPARE(Child<QPushButton>("testRegisterButton")->isEnabled(), !line10.isEmpty());
        if (!typed.isNull()) {
            edit->clear();
            QTest::keyClicks(edit, typed);
        }
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QCOMPARE(ReadBytes(Ini()), withLine10(written));
    QVERIFY(!ReadBytes(Ini()).contains("cret"));
    QCOMPARE(m_dialog->sharedRegisterAddress(), QString::fromUtf8(written));
    QCOMPARE(m_dialog->registerChanged(), changed);
    QCOMPARE(asked, changed ? 1 : 0);
    QCOMPARE(m_dialog->registerForThisRun(), forThisRun);
    // A password typed is named once: it is not kept.
    const bool hadPassword = forThisRun.contains(QStringLiteral("cret"));
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), hadPassword ? 1 : 0);
    if (hadPassword)
        QVERIFY(m_messages.texts(ScriptedMessages::Inform).first().contains(QStringLiteral("~/.pgpass")));

    // Shown again from the file as written; the file's own value is what a new showing starts from.
    m_messages.clear();
    Run([&] {
        QCOMPARE(Child<QLineEdit>("sharedRegisterEdit")->text(), QString::fromUtf8(written));
        Child<QLineEdit>("sharedRegisterEdit")->setText(QStringLiteral("postgresql://other@elsewhere/db"));
        Click(Child<QPushButton>("closeButton"));
    });
    Run([&] {
        QCOMPARE(Child<QLineEdit>("sharedRegisterEdit")->text(), QString::fromUtf8(written));
        Click(Child<QPushButton>("closeButton"));
    });
    QCOMPARE(ReadBytes(Ini()), withLine10(written));
}

void TestSettingsDialog::unreadableRegisterAddressIsRefused() {
    WriteBytes(Ini(), kFile);
    m_dialog->setReadRegisterAddress(readAddress);
    m_dialog->setBeforeRegisterChange([] {
        qWarning("asked before a register that is not saved");
        return false;
    });
    const bool closed = Run([&] {
        auto* edit = Child<QLineEdit>("sharedRegisterEdit");
        edit->setText(QStringLiteral("mysql://db.example.com/licences"));
        Child<QLineEdit>("licenseeEdit")->setText(QStringLiteral("Not saved"));
        Click(Child<QPushButton>("saveButton"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_messages.texts(ScriptedMessages::Warn),
                 QStringList{"\"mysql://db.example.com/licences\" is no PostgreSQL address"});
        QCOMPARE(m_dialog->focusWidget(), edit);
        Click(Child<QPushButton>("closeButton"));
    });
    QVERIFY(closed);
    QCOMPARE(ReadBytes(Ini()), kFile);
}

// The opener is asked before a Save that changes the register; a No keeps the dialog open
// and writes nothing, as does an error it reports.
void TestSettingsDialog::registerChangeWaitsForTheOpener() {
    WriteBytes(Ini(), kFile);
    m_dialog->setReadRegisterAddress(readAddress);
    QList<bool> answers{false, true};
    bool fail = true;
    m_dialog->setBeforeRegisterChange([&] {
        if (std::exchange(fail, false))
            throw quilo::Error(QStringLiteral("the record could not be saved"));
        return answers.takeFirst();
    });
    const bool closed = Run([&] {
        Child<QLineEdit>("sharedRegisterEdit")->setText(QStringLiteral("postgresql://q@h/l"));
        Click(Child<QPushButton>("saveButton"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop), QStringList{"the record could not be saved"});
        Click(Child<QPushButton>("saveButton"));
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(ReadBytes(Ini()), kFile);
        Click(Child<QPushButton>("saveButton"));
    });
    QVERIFY(closed);
    QVERIFY(answers.isEmpty());
    QVERIFY(m_dialog->registerChanged());
    QVERIFY(ReadBytes(Ini()).endsWith("\r\n\r\n30\r\npostgresql://q@h/l\r\n"));
}

void TestSettingsDialog::testButtonReportsTheOutcome_data() {
    QTest::addColumn<bool>("works");
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("message");
    QTest::newRow("works, English") << true << 1 << "The connection to the shared register postgresql://q@h/l works.";
    QTest::newRow("works, German") << true << 0
                                   << "Die Verbindung zum gemeinsamen Register postgresql://q@h/l funktioniert.";
    QTest::newRow("fails") << false << 1 << "Cannot connect: the server refused";
}

void TestSettingsDialog::testButtonReportsTheOutcome() {
    QFETCH(bool, works);
    QFETCH(int, flag);
    QFETCH(QString, message);
    WriteBytes(Ini(), kFile);
    m_dialog->setChosenLanguage(flag);
    setInterfaceLanguage(flag);
    QStringList tried;
    m_dialog->setTestRegister([&](const QString& address) {
        tried.append(address);
        if (!works)
            throw quilo::Error(QStringLiteral("Cannot connect: the server refused"));
        return QStringLiteral("postgresql://q@h/l");
    });
    const bool closed = Run([&] {
        auto* button = Child<QPushButton>("testRegisterButton");
        QVERIFY(!button->isEnabled()); // nothing to test in the licence file
        Child<QLineEdit>("sharedRegisterEdit")->setText(QStringLiteral(" postgresql://q:secret@h/l "));
        QVERIFY(button->isEnabled());
        Click(button);
        QVERIFY(m_dialog->isVisible());
        Click(Child<QPushButton>("closeButton"));
    });
    QVERIFY(closed);
    QCOMPARE(tried, QStringList{"postgresql://q:secret@h/l"}); // as typed, password and all
    QCOMPARE(m_messages.shown().size(), 1);
    QCOMPARE(m_messages.shown().first().kind, works ? ScriptedMessages::Inform : ScriptedMessages::Warn);
    QCOMPARE(m_messages.shown().first().text, message);
    QCOMPARE(ReadBytes(Ini()), kFile); // a test writes nothing
}

void TestSettingsDialog::backupButtonWithoutBackupWindowDoesNothing() {
    WriteBytes(Ini(), kFile);
    Run([&] {
        Click(Child<QToolButton>("backupButton"));
        QVERIFY(m_dialog->isVisible());
        Click(Child<QPushButton>("closeButton"));
    });
    QCOMPARE(ReadBytes(Ini()), kFile);
    QVERIFY(m_messages.shown().isEmpty());
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
