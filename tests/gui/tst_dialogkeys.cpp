// Enter and Escape in the dialogs: Enter runs the dialog's default button (or the button
// that has the focus), Escape closes the dialog as cancelling it does.

#include "core/settings/InterfaceLanguage.h"
#include "gui/info/AboutDialog.h"
#include "gui/records/SearchDialog.h"
#include "gui/settings/BackupDialog.h"
#include "gui/settings/SettingsDialog.h"
#include "support/Controls.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quilo;
using namespace quilo::test;

// Each row builds one dialog on its own, with no main window, and drives it with a single key
// inside its own exec loop. The test then joins "open" or "closed" with what the dialog handed
// back and compares the result to the expected column.
class TestDialogKeys : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void enterAndEscape_data();
    void enterAndEscape();
};

// Number formats follow the German locale, while the interface language is set to 1 for all rows.
void TestDialogKeys::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    setInterfaceLanguage(1);
}

// Each row must leave every top-level window hidden. A dialog that a key did not close would fail
// here, so the timer callback in enterAndEscape rejects any dialog still open.
void TestDialogKeys::cleanup() {
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void TestDialogKeys::enterAndEscape_data() {
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("focus"); // the control that has the focus; empty: the one the dialog gives it
    QTest::addColumn<int>("key");
    // The words "open" or "closed", then outcome()'s words, joined with ", ", for example "closed,
    // cancelled, file Old".
    QTest::addColumn<QString>("expected");
    // In the search dialog "abc" is typed, in the settings dialog the licensee "ACME"; the
    // settings file holds "Old" until a save.
    QTest::newRow("find: Enter in the term") << "search"
                                             << "termEdit" << int(Qt::Key_Return) << "closed, term abc";
    // The keypad's Enter must act just like Return.
    QTest::newRow("find: keypad Enter") << "search"
                                        << "termEdit" << int(Qt::Key_Enter) << "closed, term abc";
    QTest::newRow("find: Enter on OK") << "search"
                                       << "okButton" << int(Qt::Key_Return) << "closed, term abc";
    QTest::newRow("find: Enter on Cancel") << "search"
                                           << "cancelButton" << int(Qt::Key_Return) << "closed, no term";
    QTest::newRow("find: Escape") << "search"
                                  << "termEdit" << int(Qt::Key_Escape) << "closed, no term";
    // Key 0 stands for the window's close command (close() instead of a key press). It must count
    // as cancelling, so no term is handed back.
    QTest::newRow("find: close box") << "search"
                                     << "" << 0 << "closed, no term";
    QTest::newRow("settings: Enter in the licensee") << "settings"
                                                     << "licenseeEdit" << int(Qt::Key_Return) << "closed, saved ACME";
    // Enter on a radio button runs the default button, which saves, and does not merely pick the
    // language.
    QTest::newRow("settings: Enter on a language") << "settings"
                                                   << "englishRadio" << int(Qt::Key_Return) << "closed, saved ACME";
    // Enter on a focused button other than the default runs that button: the dialog reports
    // cancelled, and the file keeps "Old".
    QTest::newRow("settings: Enter on Close") << "settings"
                                              << "closeButton" << int(Qt::Key_Return) << "closed, cancelled, file Old";
    QTest::newRow("settings: Escape") << "settings"
                                      << "licenseeEdit" << int(Qt::Key_Escape) << "closed, file Old";
    QTest::newRow("backup: Enter in the list") << "backup"
                                               << "backupList" << int(Qt::Key_Return) << "closed";
    // Enter in the folder field must not close the backup dialog. This is the one row whose
    // expected text is "open".
    QTest::newRow("backup: Enter in the folder field") << "backup"
                                                       << "backupFolderEdit" << int(Qt::Key_Return) << "open";
    QTest::newRow("backup: Escape") << "backup"
                                    << "backupFolderEdit" << int(Qt::Key_Escape) << "closed";
    QTest::newRow("about: Enter") << "about"
                                  << "" << int(Qt::Key_Return) << "closed";
    QTest::newRow("about: Escape") << "about"
                                   << "" << int(Qt::Key_Escape) << "closed";
}

void TestDialogKeys::enterAndEscape() {
    QFETCH(QString, dialog);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, expected);
    // Fresh temporary paths and recording doubles for each row. Any message the dialog shows makes
    // the row fail at the end.
    TempPaths paths;
    ScriptedMessages messages;
    RecordingShell shell;
    QVERIFY(QDir().mkpath(paths.dataFolder()));
    const QString settingsFile = paths.settingsFile();
    // A settings file in CRLF lines whose fourth line (index 3 after the split in outcome) is
    // "Old". That lets the outcome tell a save of "ACME" apart from an untouched file.
    WriteBytes(settingsFile, "\r\n\r\n\r\nOld\r\n1\r\n\r\n\r\n\r\n");

    // Owns the dialog for the whole row. The outcome lambdas capture raw pointers to it, so they
    // are only called while it is still alive.
    std::unique_ptr<QDialog> shown;
    std::function<QStringList()> outcome; // what the dialog handed back
    if (dialog == QLatin1String("search")) {
        auto* search = new SearchDialog;
        shown.reset(search);
        // Called after exec returns. It reports the term the dialog kept, for example "term abc",
        // or "no term" when it kept none.
        outcome = [search] {
            return QStringList{search->searchTerm().isEmpty() ? QStringLiteral("no term")
                                                              : QStringLiteral("term ") + search->searchTerm()};
        };
    } else if (dialog == QLatin1String("settings")) {
        auto* settings = new SettingsDialog(messages);
        settings->setSettingsFilePath(settingsFile);
        // Matches the chosen language to the one set in initTestCase.
        settings->setChosenLanguage(1);
        shown.reset(settings);
        outcome = [settings, settingsFile] {
            QStringList said;
            if (settings->wasCancelled())
                said.append(QStringLiteral("cancelled"));
            const QByteArray file = ReadBytes(settingsFile);
            said.append(file.contains("ACME")
                            ? QStringLiteral("saved ACME")
                            : QStringLiteral("file ") + QString::fromUtf8(file).split(QStringLiteral("\r\n")).value(3));
            return said;
        };
    } else if (dialog == QLatin1String("backup")) {
        auto* backup = new BackupDialog(messages, shell);
        backup->setSourceFolder(paths.dataFolder());
        backup->setTargetFolder(paths.dataFolder());
        shown.reset(backup);
        // The backup and about dialogs hand nothing back; only open or closed is checked for them.
        outcome = [] { return QStringList(); };
    } else {
        shown.reset(new AboutDialog(shell));
        outcome = [] { return QStringList(); };
    }

    bool ran = false;
    bool stillOpen = false;
    // A zero-delay shot runs once exec's event loop is running, so the keys reach a shown, modal
    // dialog. It is tied to the dialog as its context object.
    QTimer::singleShot(0, shown.get(), [&] {
        ran = true;
        QDialog* d = shown.get();
        // Makes the dialog the active window so the key event is routed to it.
        QApplication::setActiveWindow(d);
        // The term is typed key by key, while the licensee is set directly. Both happen before the
        // focus is placed, so the focus row decides where Enter lands.
        if (auto* term = d->findChild<QLineEdit*>(QStringLiteral("termEdit")))
            QTest::keyClicks(term, QStringLiteral("abc"));
        if (auto* licensee = d->findChild<QLineEdit*>(QStringLiteral("licenseeEdit")))
            licensee->setText(QStringLiteral("ACME"));
        if (!focus.isEmpty())
            control<QWidget>(*d, focus)->setFocus();
        // Key 0 closes the window as its close box would, instead of pressing a key.
        if (key == 0)
            d->close(); // the window's close command
        else
            QTest::keyClick(d->windowHandle(), Qt::Key(key));
        // Read right after the key, before the forced reject below changes it.
        stillOpen = d->isVisible();
        // Ends exec for a dialog the key left open, so the row neither hangs nor trips the check
        // in cleanup.
        if (stillOpen)
            d->done(QDialog::Rejected);
    });
    shown->exec();
    // Fails if exec returned before the callback ever ran.
    QVERIFY(ran);
    QStringList said{stillOpen ? QStringLiteral("open") : QStringLiteral("closed")};
    said += outcome();
    QCOMPARE(said.join(QStringLiteral(", ")), expected);
    // No row may raise a message box.
    QVERIFY(messages.shown().isEmpty());
}

QTEST_MAIN(TestDialogKeys)
#include "tst_dialogkeys.moc"
