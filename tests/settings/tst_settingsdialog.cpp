#include "platform/Paths.h"
#include "records/LicenceLine.h"
#include "settings/BackupDialog.h"
#include "settings/SettingsDialog.h"
#include "support/TestDoubles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace quilo;
using namespace quilo::test;

namespace {

const QByteArray kFile("  mail  \r\n r1 \r\n\tr2\r\n ACME \r\n1\r\n  r5  \r\n\tr6 \r\n  note  \r\n");

} // namespace

class TestSettingsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void layoutAndLook();
    void textsFollowTheFlag_data();
    void textsFollowTheFlag();
    void radioClickSwitchesTextsAtOnce();
    void saveWritesFirmaUntrimmedAndKeptLines();
    void closeButtonWritesNothing();
    void closeBoxKeepsAbbruchFalseAndTheChoice();
    void flagSelectsItemAndSaveWritesIt_data();
    void flagSelectsItemAndSaveWritesIt();
    void showingWithoutFileKeepsPreviousValues();
    void saveErrorKeepsDialogOpen();
    void unreadableFileIsReportedAndNothingWritten();
    void backupHandOverStoresLastRestore();
    void speedButtonWithoutBackupWindowDoesNothing();
    void openingTheBackupWindowWritesNothing();

private:
    // Shows the dialog modally and runs `whileOpen` inside it; returns whether the
    // dialog had closed by the end of `whileOpen` (it is closed with the close box
    // otherwise, so no test can hang).
    bool Run(const std::function<void()>& whileOpen);
    template <typename T> T* Child(const char* name) const {
        T* child = m_form->findChild<T*>(QString::fromLatin1(name));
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
    std::unique_ptr<SettingsDialog> m_form;
};

void TestSettingsDialog::init() {
    m_messages.clear();
    m_paths = std::make_unique<TempPaths>();
    EnsureFolder(m_paths->dataDir());
    m_form = std::make_unique<SettingsDialog>(m_messages);
    m_form->IniDatei = Ini();
}

void TestSettingsDialog::cleanup() {
    m_form.reset();
    for (QWidget* w : QApplication::topLevelWidgets())
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    QVERIFY(!m_messages.unexpectedQuestion());
}

bool TestSettingsDialog::Run(const std::function<void()>& whileOpen) {
    bool closed = false;
    QTimer::singleShot(0, this, [&] {
        whileOpen();
        closed = !m_form->isVisible();
        if (!closed)
            m_form->close();
    });
    m_form->exec();
    return closed;
}

void TestSettingsDialog::layoutAndLook() {
    WriteBytes(Ini(), kFile);
    Run([&] {
        QCOMPARE(m_form->size(), QSize(439, 225));
        QCOMPARE(m_form->minimumSize(), m_form->maximumSize());
        auto* data = Child<QLineEdit>("EditData");
        QCOMPARE(data->text(), m_paths->dataDir());
        QVERIFY(data->text().endsWith(QLatin1Char('/')));
        QVERIFY(data->isReadOnly());
        QCOMPARE(data->palette().color(QPalette::Base), QColor(212, 212, 212));
        QVERIFY(!Child<QLineEdit>("EditFirma")->isReadOnly());
        QVERIFY(Child<QToolButton>("SpeedButton1")->autoRaise());
        QVERIFY(!Child<QToolButton>("SpeedButton1")->icon().isNull());
        QVERIFY(Child<QPushButton>("ButtonSave")->isFlat());
        QCOMPARE(Child<QPushButton>("ButtonSave")->parentWidget()->objectName(), QStringLiteral("Panel1"));
        QCOMPARE(Child<QPushButton>("ButtonClose")->parentWidget()->objectName(), QStringLiteral("Panel2"));
        // The two items side by side.
        auto* item0 = Child<QRadioButton>("RadioGroup1Item0");
        auto* item1 = Child<QRadioButton>("RadioGroup1Item1");
        QCOMPARE(item0->parentWidget(), Child<QGroupBox>("RadioGroup1"));
        QCOMPARE(item0->y(), item1->y());
        QVERIFY(item0->x() + item0->width() <= item1->x());
        // Every control lies inside the window.
        for (QWidget* w : m_form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            QVERIFY2(m_form->rect().contains(w->geometry()), qPrintable(w->objectName()));
        Click(Child<QPushButton>("ButtonClose"));
    });
}

void TestSettingsDialog::textsFollowTheFlag_data() {
    QTest::addColumn<int>("flag");
    QTest::addColumn<QStringList>("texts");
    const QStringList german{
        "Einstellungen", "Datenverzeichnis", "Sprache",    "Deutsch",
        "Englisch",      "Speichern",        "Schliessen", "Datenverzeichnis öffnen/Daten sichern"};
    const QStringList english{"Settings", "Data directory", "Language", "German",
                              "English",  "Save",           "Close",    "Open data directory/Backup files"};
    QTest::newRow("0 German") << 0 << german;
    QTest::newRow("1 English") << 1 << english;
    QTest::newRow("2 English") << 2 << english;
    QTest::newRow("-1 English") << -1 << english;
}

void TestSettingsDialog::textsFollowTheFlag() {
    QFETCH(int, flag);
    QFETCH(QStringList, texts);
    m_form->NewLanguage = flag;
    Run([&] {
        const QStringList shown{m_form->windowTitle(),
                                Child<QLabel>("EditDataLabel")->text(),
                                Child<QGroupBox>("RadioGroup1")->title(),
                                Child<QRadioButton>("RadioGroup1Item0")->text(),
                                Child<QRadioButton>("RadioGroup1Item1")->text(),
                                Child<QPushButton>("ButtonSave")->text(),
                                Child<QPushButton>("ButtonClose")->text(),
                                Child<QToolButton>("SpeedButton1")->toolTip()};
        QCOMPARE(shown, texts);
        QCOMPARE(Child<QLabel>("EditFirmaLabel")->text(), QStringLiteral("Unternehmen/Lizenznehmer"));
        Click(Child<QPushButton>("ButtonClose"));
    });
}

void TestSettingsDialog::radioClickSwitchesTextsAtOnce() {
    WriteBytes(Ini(), kFile);
    m_form->NewLanguage = 1;
    Run([&] {
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Settings"));
        Click(Child<QRadioButton>("RadioGroup1Item0"));
        QCOMPARE(m_form->NewLanguage, 0);
        QCOMPARE(m_form->windowTitle(), QStringLiteral("Einstellungen"));
        QCOMPARE(Child<QPushButton>("ButtonSave")->text(), QStringLiteral("Speichern"));
        Click(Child<QRadioButton>("RadioGroup1Item1"));
        QCOMPARE(m_form->NewLanguage, 1);
        QCOMPARE(Child<QGroupBox>("RadioGroup1")->title(), QStringLiteral("Language"));
        Click(Child<QPushButton>("ButtonClose"));
    });
}

void TestSettingsDialog::saveWritesFirmaUntrimmedAndKeptLines() {
    WriteBytes(Ini(), kFile);
    m_form->NewLanguage = 1;
    const bool closed = Run([&] {
        auto* firma = Child<QLineEdit>("EditFirma");
        QCOMPARE(firma->text(), QStringLiteral("ACME")); // shown trimmed
        firma->setText(QStringLiteral("  New Corp  "));
        Click(Child<QRadioButton>("RadioGroup1Item0"));
        Click(Child<QPushButton>("ButtonSave"));
    });
    QVERIFY(closed);
    QVERIFY(!m_form->Abbruch);
    QCOMPARE(m_form->NewLanguage, 0);
    QCOMPARE(m_form->LastRestore, QStringLiteral("note"));
    QCOMPARE(ReadBytes(Ini()), QByteArray("  mail  \r\n r1 \r\n\tr2\r\n  New Corp  \r\n0\r\nr5\r\nr6\r\nnote\r\n"));
    QVERIFY(m_messages.shown().isEmpty());
}

void TestSettingsDialog::closeButtonWritesNothing() {
    WriteBytes(Ini(), kFile);
    const bool closed = Run([&] {
        Child<QLineEdit>("EditFirma")->setText(QStringLiteral("Other"));
        Click(Child<QRadioButton>("RadioGroup1Item0"));
        Click(Child<QPushButton>("ButtonClose"));
    });
    QVERIFY(closed);
    QVERIFY(m_form->Abbruch);
    QCOMPARE(ReadBytes(Ini()), kFile);

    // Without a file, none is created.
    QFile::remove(Ini());
    Run([&] { Click(Child<QPushButton>("ButtonClose")); });
    QVERIFY(m_form->Abbruch);
    QVERIFY(!QFile::exists(Ini()));
}

void TestSettingsDialog::closeBoxKeepsAbbruchFalseAndTheChoice() {
    WriteBytes(Ini(), kFile);
    m_form->Abbruch = true; // left from an earlier showing
    Run([&] {
        QVERIFY(!m_form->Abbruch);
        Click(Child<QRadioButton>("RadioGroup1Item0"));
        m_form->close();
    });
    QVERIFY(!m_form->Abbruch);
    QCOMPARE(m_form->NewLanguage, 0);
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
    m_form->NewLanguage = 0;
    Run([&] { Click(Child<QPushButton>("ButtonClose")); });

    m_form->NewLanguage = flag;
    Run([&] {
        QCOMPARE(Child<QRadioButton>("RadioGroup1Item0")->isChecked(), item0);
        QCOMPARE(Child<QRadioButton>("RadioGroup1Item1")->isChecked(), item1);
        Click(Child<QPushButton>("ButtonSave"));
    });
    QCOMPARE(m_form->NewLanguage, flag); // showing alone changes nothing
    QCOMPARE(ReadBytes(Ini()), "\r\n\r\n\r\n\r\n" + written + "\r\n\r\n\r\n\r\n");
}

void TestSettingsDialog::showingWithoutFileKeepsPreviousValues() {
    WriteBytes(Ini(), kFile);
    Run([&] { Click(Child<QPushButton>("ButtonClose")); });
    QVERIFY(QFile::remove(Ini()));

    Run([&] {
        QCOMPARE(Child<QLineEdit>("EditFirma")->text(), QStringLiteral("ACME"));
        QCOMPARE(Child<QLineEdit>("EditData")->text(), m_paths->dataDir());
        Click(Child<QPushButton>("ButtonSave"));
    });
    // The lines kept from the earlier read are written again.
    QCOMPARE(ReadBytes(Ini()), QByteArray("  mail  \r\n r1 \r\n\tr2\r\nACME\r\n1\r\nr5\r\nr6\r\nnote\r\n"));
}

void TestSettingsDialog::saveErrorKeepsDialogOpen() {
    // A folder stands where the file should be written.
    QVERIFY(QDir().mkpath(Ini()));
    const bool closed = Run([&] {
        Click(Child<QPushButton>("ButtonSave"));
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).first().contains(QStringLiteral("ini.dat")));
        Click(Child<QPushButton>("ButtonClose"));
    });
    QVERIFY(closed);
    QVERIFY(QFileInfo(Ini()).isDir());
}

void TestSettingsDialog::unreadableFileIsReportedAndNothingWritten() {
    // A file that is there but cannot be read (reading this one fails with an I/O error).
    if (!QFile::exists(QStringLiteral("/proc/self/mem")))
        QSKIP("needs /proc");
    m_form->IniDatei = QStringLiteral("/proc/self/mem");
    m_form->exec(); // closes itself after the report
    QVERIFY(!m_form->isVisible());
    QVERIFY(m_form->Abbruch);
    QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
}

void TestSettingsDialog::backupHandOverStoresLastRestore() {
    RecordingShell shell;
    auto* backup = new BackupDialog(m_messages, shell, m_form.get());
    m_form->setBackupWindow(backup);

    // A backup holding the old licence file and the old settings.
    const QString data = m_paths->dataDir();
    WriteBytes(data + "license.csv", "old;records\r\n");
    WriteBytes(Ini(), "m\r\n\r\n\r\nOld Corp\r\n1\r\n\r\n\r\n\r\n");
    const QString backups = data + "backups";
    QDir().mkpath(backups + "/2026-01-01_10-00-00");
    QFile::copy(data + "license.csv", backups + "/2026-01-01_10-00-00/license.csv");
    QFile::copy(Ini(), backups + "/2026-01-01_10-00-00/ini.dat");
    // The present state.
    WriteBytes(data + "license.csv", "new;records\r\n");
    WriteBytes(Ini(), "m\r\n\r\n\r\nNew Corp\r\n1\r\n\r\n\r\nearlier note\r\n");

    m_form->NewLanguage = 0;
    Run([&] {
        QCOMPARE(Child<QLineEdit>("EditFirma")->text(), QStringLiteral("New Corp"));
        const auto insideBackupWindow = [&] {
            QCOMPARE(backup->Language, 0);
            QCOMPARE(backup->SourceFolder, data);
            QCOMPARE(backup->TargetFolder, data);
            QCOMPARE(backup->LastRestore, QStringLiteral("earlier note"));
            auto* list = backup->findChild<QListWidget*>(QStringLiteral("ListBackups"));
            QCOMPARE(list->count(), 1);
            list->setCurrentRow(0);
            m_messages.answer(true);
            Click(backup->findChild<QPushButton*>(QStringLiteral("ButtonRestore")));
            Click(backup->findChild<QPushButton*>(QStringLiteral("ButtonClose")));
        };
        QTimer::singleShot(0, this, [&] {
            insideBackupWindow();
            if (backup->isVisible())
                backup->close();
        });
        Click(Child<QToolButton>("SpeedButton1"));
        QVERIFY(!backup->isVisible());
        QVERIFY(m_form->isVisible()); // the settings dialog stays open
        QVERIFY(m_form->DataRestored);
        // The restored settings are taken over, not overwritten.
        QCOMPARE(Child<QLineEdit>("EditFirma")->text(), QStringLiteral("Old Corp"));
        QVERIFY(Child<QRadioButton>("RadioGroup1Item1")->isChecked()); // the restored language
        Click(Child<QPushButton>("ButtonClose"));
    });
    QCOMPARE(ReadBytes(data + "license.csv"), QByteArray("old;records\r\n"));
    QVERIFY(m_form->LastRestore.endsWith(QStringLiteral(" aus ") + backups + "/2026-01-01_10-00-00"));
    // Written at once: the restored settings, language included, with the new note.
    QCOMPARE(ReadBytes(Ini()), "m\r\n\r\n\r\nOld Corp\r\n1\r\n\r\n\r\n" + m_form->LastRestore.toUtf8() + "\r\n");
    QCOMPARE(m_form->NewLanguage, 1);
    QVERIFY(m_form->Abbruch);
}

void TestSettingsDialog::openingTheBackupWindowWritesNothing() {
    RecordingShell shell;
    auto* backup = new BackupDialog(m_messages, shell, m_form.get());
    m_form->setBackupWindow(backup);
    const QByteArray file("m\r\n\r\n\r\nCorp\r\n0\r\n\r\n\r\nnote\r\n");
    WriteBytes(Ini(), file);
    const QDateTime written = QFileInfo(Ini()).lastModified();
    QTest::qWait(20);
    m_form->NewLanguage = 1; // the dialog's choice differs from the file's
    Run([&] {
        QTimer::singleShot(0, this, [&] { backup->close(); });
        Click(Child<QToolButton>("SpeedButton1"));
        QVERIFY(!m_form->DataRestored);
        Click(Child<QPushButton>("ButtonClose"));
    });
    QCOMPARE(ReadBytes(Ini()), file);
    QCOMPARE(QFileInfo(Ini()).lastModified(), written);
}

void TestSettingsDialog::speedButtonWithoutBackupWindowDoesNothing() {
    WriteBytes(Ini(), kFile);
    Run([&] {
        Click(Child<QToolButton>("SpeedButton1"));
        QVERIFY(m_form->isVisible());
        Click(Child<QPushButton>("ButtonClose"));
    });
    QCOMPARE(ReadBytes(Ini()), kFile);
    QVERIFY(m_messages.shown().isEmpty());
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
