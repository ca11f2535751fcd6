/*
 * Exercises the backup dialog end to end through its buttons, list and labels, with scripted
 * message boxes and a recording desktop shell standing in for real user answers and the desktop.
 * Each test gets a fresh temporary data folder, and the dialog is pointed at it as both source and
 * target. Run shows the dialog modally and drives it from inside its own event loop, so every
 * check runs while the window is open. cleanup then proves that no window was left showing and
 * that no question came up without a scripted answer.
 */
#include "core/platform/Paths.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/settings/BackupDialog.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <memory>

using namespace quilo;
using namespace quilo::test;

class TestBackupDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void backUpThenRestoreRoundTrip();
    void answeringNoChangesNothing();
    void restoreWithoutChoiceWarns();
    void nothingToBackUpWarns();
    void openFolderHandsTheDataFolderToTheDesktop();
    void germanTexts();
    void failedRestoreRefreshesTheList();
    void restoreCanBeCalledOffBeforeItStarts();

private:
    // Queues whileOpen to run once exec has started its loop, then closes the dialog if the steps
    // left it open so that exec returns; a test body that never closes the dialog still ends.
    void Run(const std::function<void()>& whileOpen);
    // Looks a widget up by object name and aborts the whole run with qFatal rather than failing
    // one test, because every later step would dereference the missing child.
    template <typename T> T* Child(const char* name) const {
        T* child = m_dialog->findChild<T*>(QString::fromLatin1(name));
        if (!child)
            qFatal("no child %s", name);
        return child;
    }
    void Click(const char* button) {
        auto* b = Child<QPushButton>(button);
        QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    }
    // Plain string concatenation onto the data folder, so names such as "backups" or "license.csv"
    // join directly onto it; with no name it yields the folder itself.
    QString Data(const QString& name = {}) const { return m_paths->dataFolder() + name; }

    ScriptedMessages m_messages;
    RecordingShell m_shell;
    std::unique_ptr<TempPaths> m_paths;
    std::unique_ptr<BackupDialog> m_dialog;
};

void TestBackupDialog::init() {
    m_messages.clear();
    // Replaced rather than cleared so a test that set succeed to false cannot leak that into the
    // next one.
    m_shell = RecordingShell();
    m_paths = std::make_unique<TempPaths>();
    ensureFolder(m_paths->dataFolder());
    m_dialog = std::make_unique<BackupDialog>(m_messages, m_shell);
    // Language 1 gives the English texts the other tests compare against; germanTexts switches to
    // 0 after this, and the dialog still shows German, so the texts are taken when the dialog is
    // shown, not when it is built.
    setInterfaceLanguage(1);
    m_dialog->setSourceFolder(Data());
    m_dialog->setTargetFolder(Data());
}

void TestBackupDialog::cleanup() {
    // The dialog goes first so that only windows it failed to close, such as a leftover message
    // box, can trip the visibility check; the object name in the failure message tells which one.
    m_dialog.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(!m_messages.unexpectedQuestion());
}

void TestBackupDialog::Run(const std::function<void()>& whileOpen) {
    QTimer::singleShot(0, this, [&] {
        whileOpen();
        if (m_dialog->isVisible())
            m_dialog->close();
    });
    m_dialog->exec();
}

void TestBackupDialog::backUpThenRestoreRoundTrip() {
    const QByteArray records("ACME;Weg 1;a@b.c;01.01.2026;31.12.2026\r\n");
    // Compared byte for byte after the restore, so the leading mark and the run of empty CRLF
    // lines must come back unchanged.
    const QByteArray settings("\xEF\xBB\xBFm\r\n\r\n\r\nACME\r\n0\r\n\r\n\r\n\r\n");
    WriteBytes(Data("license.csv"), records);
    WriteBytes(Data("ini.dat"), settings);
    m_dialog->setLastRestore(QStringLiteral("earlier"));

    Run([&] {
        QCOMPARE(Child<QLineEdit>("dataFolderEdit")->text(), Data());
        // The backup folder defaults to "backups" inside the data folder.
        QCOMPARE(Child<QLineEdit>("backupFolderEdit")->text(), Data("backups"));
        QVERIFY(Child<QLabel>("lastRestoreLabel")->text().contains(QStringLiteral("earlier")));
        auto* list = Child<QListWidget>("backupList");
        QCOMPARE(list->count(), 0);

        Click("backUpButton");
        QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
        QCOMPARE(list->count(), 1);
        // Each list row keeps its backup folder's full path under Qt::UserRole, which the restore
        // and these checks rely on.
        const QString backupPath = list->item(0)->data(Qt::UserRole).toString();
        QVERIFY(backupPath.startsWith(Data("backups/")));

        // The data change after the backup.
        const QByteArray later("Other;;x@y.z\r\n");
        WriteBytes(Data("license.csv"), later);
        WriteBytes(Data("ini.dat"), "changed\r\n");

        list->setCurrentRow(0);
        // Scripts "yes" for the confirmation that the restore button asks before it replaces
        // anything.
        m_messages.answer(true);
        Click("restoreButton");
        QCOMPARE(ReadBytes(Data("license.csv")), records);
        QCOMPARE(ReadBytes(Data("ini.dat")), settings);
        QVERIFY(m_dialog->wasRestored());
        // The note is the restore time to the minute, then " from " and the chosen backup's path,
        // with nothing after it.
        const QRegularExpression note(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2} from ") +
                                      QRegularExpression::escape(backupPath) + QLatin1Char('$'));
        QVERIFY2(note.match(m_dialog->lastRestore()).hasMatch(), qPrintable(m_dialog->lastRestore()));
        QVERIFY(Child<QLabel>("lastRestoreLabel")->text().contains(m_dialog->lastRestore()));
        const QString done = m_messages.texts(ScriptedMessages::Inform).last();
        QVERIFY2(done.contains(QStringLiteral("restored records and settings are loaded")), qPrintable(done));

        // What the restore replaced was backed up first and is listed.
        QCOMPARE(list->count(), 2);
        bool found = false;
        for (int row = 0; row < list->count(); ++row) {
            const QString path = list->item(row)->data(Qt::UserRole).toString();
            if (path != backupPath && ReadBytes(path + "/license.csv") == later)
                found = true;
        }
        QVERIFY(found);
        Click("closeButton");
    });
    QVERIFY(m_dialog->wasRestored());

    // The next showing starts afresh but keeps the backup folder.
    Run([&] {
        // The restored flag belongs to one showing, while the list is rebuilt from the backup
        // folder on disk each time.
        QVERIFY(!m_dialog->wasRestored());
        QCOMPARE(Child<QListWidget>("backupList")->count(), 2);
    });
}

void TestBackupDialog::answeringNoChangesNothing() {
    WriteBytes(Data("license.csv"), "old");
    Run([&] { Click("backUpButton"); });
    WriteBytes(Data("license.csv"), "new");
    // A second showing, so the list is read afresh and holds the one backup made above.
    Run([&] {
        Child<QListWidget>("backupList")->setCurrentRow(0);
        m_messages.answer(false);
        Click("restoreButton");
    });
    QCOMPARE(ReadBytes(Data("license.csv")), QByteArray("new"));
    QVERIFY(!m_dialog->wasRestored());
    QVERIFY(m_dialog->lastRestore().isEmpty());
    // Declining also skips the safety backup: only the first backup folder exists.
    QCOMPARE(QDir(Data("backups")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
}

void TestBackupDialog::restoreWithoutChoiceWarns() {
    WriteBytes(Data("license.csv"), "old");
    Run([&] {
        Click("backUpButton");
        // No row was chosen after the backup, so the restore has nothing to work on and only
        // warns.
        Click("restoreButton");
    });
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{"Please choose a backup in the list first."});
    QVERIFY(!m_dialog->wasRestored());
}

void TestBackupDialog::nothingToBackUpWarns() {
    Run([&] { Click("backUpButton"); });
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn), QStringList{"The data directory holds no data to back up."});
    // With an empty data folder nothing is written, not even the backups folder.
    QVERIFY(!QFileInfo::exists(Data("backups")));
}

void TestBackupDialog::openFolderHandsTheDataFolderToTheDesktop() {
    Run([&] { Click("openFolderButton"); });
    // The shell receives the data folder as a file URL, and a successful open raises no message.
    QCOMPARE(m_shell.openedUrls, QStringList{QUrl::fromLocalFile(Data()).toString()});
    QVERIFY(m_messages.shown().isEmpty());

    // A failing shell must turn into exactly one warning instead of passing silently.
    m_shell.succeed = false;
    Run([&] { Click("openFolderButton"); });
    QCOMPARE(m_messages.texts(ScriptedMessages::Warn).size(), 1);
}

void TestBackupDialog::germanTexts() {
    setInterfaceLanguage(0);
    Run([&] {
        // The buttons as they read, without the "&" of their Alt keys.
        QCOMPARE(m_dialog->windowTitle(), QStringLiteral("Datensicherung"));
        QCOMPARE(Child<QPushButton>("backUpButton")->text().remove(QLatin1Char('&')), QStringLiteral("Sichern"));
        QCOMPARE(Child<QPushButton>("restoreButton")->text().remove(QLatin1Char('&')),
                 QStringLiteral("Wiederherstellen"));
        QCOMPARE(Child<QPushButton>("closeButton")->text().remove(QLatin1Char('&')), QStringLiteral("Schliessen"));
        QCOMPARE(Child<QLabel>("lastRestoreLabel")->text(), QStringLiteral("Letzte Wiederherstellung: keine"));
    });
}

void TestBackupDialog::failedRestoreRefreshesTheList() {
    WriteBytes(Data("license.csv"), "A;;a@b.c\r\n");
    Run([&] {
        auto* list = Child<QListWidget>("backupList");
        Click("backUpButton");
        QCOMPARE(list->count(), 1);
        const QString gone = list->item(0)->data(Qt::UserRole).toString();
        // The backup disappears while the window shows it; the restore then fails.
        QVERIFY(QDir(gone).removeRecursively());
        // Because of this wait the safety backup's folder name cannot equal the removed one's, so
        // the path comparison below really tells the two apart.
        QTest::qWait(1100); // the safety backup gets a time stamp of its own
        list->setCurrentRow(0);
        m_messages.answer(true);
        Click("restoreButton");
        // The missing source folder surfaces as one stop message, and the dialog does not count it
        // as restored.
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(!m_dialog->wasRestored());
        // The list shows the folder as it is now: the safety backup, not the one that went.
        QCOMPARE(list->count(), 1);
        QVERIFY(list->item(0)->data(Qt::UserRole).toString() != gone);
    });
    // The failed restore left the records as they were before it.
    QCOMPARE(ReadBytes(Data("license.csv")), QByteArray("A;;a@b.c\r\n"));
}

void TestBackupDialog::restoreCanBeCalledOffBeforeItStarts() {
    WriteBytes(Data("license.csv"), "A;;a@b.c\r\n");
    int asked = 0;
    // The hook runs before anything is touched; returning false calls the whole restore off.
    m_dialog->setBeforeRestore([&] {
        ++asked;
        return false; // e.g. the record on screen could not be saved
    });
    Run([&] {
        auto* list = Child<QListWidget>("backupList");
        Click("backUpButton");
        WriteBytes(Data("license.csv"), "B;;b@b.c\r\n");
        list->setCurrentRow(0);
        m_messages.answer(true);
        Click("restoreButton");
        QCOMPARE(asked, 1);
        QVERIFY(!m_dialog->wasRestored());
        // Because the hook refused, the restore stops before its safety backup.
        QCOMPARE(list->count(), 1); // no safety backup either
    });
    QCOMPARE(ReadBytes(Data("license.csv")), QByteArray("B;;b@b.c\r\n"));
    QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1); // only the backup's own notice
}

QTEST_MAIN(TestBackupDialog)
#include "tst_backupdialog.moc"
