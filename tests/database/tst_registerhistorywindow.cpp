// The history through the licence window on a shared register: an earlier version restored from
// the History dialog is saved as an ordinary edit, through the conflict question when someone
// else changed the record meanwhile; a record someone deleted is found and brought back.

#include "RegisterFixture.h"

#include "core/records/LicenceLine.h"
#include "gui/app/LicenceWindow.h"
#include "gui/records/HistoryDialog.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

using namespace quilo;
using namespace quilo::test;

namespace {

QString Line(const QString& vendor, const QString& software) {
    return registerLine(vendor, software);
}

} // namespace

class TestRegisterHistoryWindow : public LicenceWindowTest {
    Q_OBJECT
public:
    TestRegisterHistoryWindow() : LicenceWindowTest(QDate(2025, 3, 10)) {}

private:
    RegisterFixture m_db;
    std::unique_ptr<SharedRegister> m_theirs;

    LicenceWindow& openOn(const QStringList& lines, const QString& user = Owner) {
        m_db.open()->importLines(lines);
        if (!m_db.letOtherIn())
            qFatal("the second login gets no rights: %s", qPrintable(m_db.server.error()));
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n");
        m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
        m_window->setDatabaseAddress(m_db.address(user));
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QCoreApplication::processEvents();
        m_theirs = m_db.open(Other);
        return *m_window;
    }
    QLineEdit* field(int which) const { return control<QLineEdit>(*m_window, LicenceWindow::fieldEditName(which)); }
    void type(int which, const QString& text) {
        QLineEdit* edit = field(which);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Opens the History dialog with its key and runs `choose` in it.
    void inHistory(const std::function<void(HistoryDialog&)>& choose) {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<HistoryDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ran = true;
            choose(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        QTest::keyClick(m_window.get(), Qt::Key_H, Qt::ControlModifier);
        QVERIFY(ran);
    }

    // Opens the settings with the menu's command and runs `act` in them.
    void inSettings(const std::function<void(QDialog&)>& act) {
        bool ran = false;
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            ran = true;
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        control<QAction>(*m_window, "settingsAction")->trigger();
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase() {
        QString why;
        if (!m_db.startServer(&why))
            QSKIP(qPrintable(why));
    }
    void init() {
        freshFolder();
        QVERIFY2(m_db.freshDatabase(), qPrintable(m_db.server.error()));
    }
    void cleanup() {
        m_theirs.reset();
        closeWindowAndFolder();
    }

    void restoredVersionGoesThroughTheConflictQuestion() {
        LicenceWindow& w = openOn({Line("Acme", "Office"), Line("Beta", "Draw")});
        type(FieldSoftware, QStringLiteral("Office 2"));
        control<QToolButton>(w, "saveButton")->click();
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldSoftware), QStringLiteral("Office 2"));

        // The change shows with the field it changed; the version before it is restored.
        inHistory([](HistoryDialog& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("versionList"));
            QCOMPARE(list->topLevelItemCount(), 2);
            QCOMPARE(list->topLevelItem(0)->text(1), Owner);
            QCOMPARE(list->topLevelItem(0)->child(0)->text(1), QStringLiteral("Office"));
            list->setCurrentItem(list->topLevelItem(1));
            dialog.findChild<QPushButton*>(QStringLiteral("restoreVersionButton"))->click();
        });
        QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Office"));
        QVERIFY(w.isModified());
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldSoftware), QStringLiteral("Office 2"));

        // Someone else changes the record meanwhile: the save asks, and "Save mine anyway" stores
        // the restored version.
        m_theirs->reload();
        m_theirs->replace(0, Line("Acme", "Theirs"));
        m_messages.answerChoice(1);
        control<QToolButton>(w, "saveButton")->click();
        QVERIFY(!m_messages.unexpectedQuestion());
        QCOMPARE(m_messages.texts(ScriptedMessages::Choose).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Choose).first().contains(Other));
        QVERIFY(!w.isModified());
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldSoftware), QStringLiteral("Office"));
        const QList<HistoryEntry> history = m_db.open()->historyOf(0);
        QCOMPARE(history.size(), 4);
        QCOMPARE(history.at(0).kind, ChangeKind::Restored);
        QCOMPARE(history.at(0).before.at(FieldSoftware), QStringLiteral("Theirs"));
        QCOMPARE(history.at(0).after.at(FieldSoftware), QStringLiteral("Office"));
        QCOMPARE(history.at(1).who, Other);
        QCOMPARE(history.at(2).kind, ChangeKind::Changed);
        QCOMPARE(history.at(3).kind, ChangeKind::Imported);
    }

    // The settings show the register's history settings; its owner switches the history off
    // there, for everyone, and the settings file keeps the licence file's as they were. A
    // member sees them greyed, with the reason.
    void settingsChangeTheRegistersHistory() {
        openOn({Line("Acme", "Office")});
        const QByteArray settingsFile = ReadBytes(m_paths->settingsFile());
        inSettings([](QDialog& dialog) {
            auto* check = dialog.findChild<QCheckBox*>(QStringLiteral("historyCheck"));
            QVERIFY(check->isEnabled());
            QVERIFY(check->isChecked());
            check->setChecked(false);
            dialog.findChild<QPushButton*>(QStringLiteral("saveButton"))->click();
        });
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(m_db.open()->historySettings().on, false);
        QCOMPARE(ReadBytes(m_paths->settingsFile()), settingsFile);
        cleanup();

        init();
        openOn({Line("Acme", "Office")}, Other);
        m_db.sql(QStringLiteral("REVOKE INSERT, UPDATE ON quilo_settings FROM PUBLIC, %1").arg(Other));
        inSettings([](QDialog& dialog) {
            QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("historyCheck"))->isEnabled());
            QVERIFY(!dialog.findChild<QLabel*>(QStringLiteral("historyReasonLabel"))->text().isEmpty());
        });
        QCOMPARE(m_db.open()->historySettings().on, true);
    }

    void deletedRecordIsBroughtBack() {
        LicenceWindow& w = openOn({Line("Acme", "Office"), Line("Beta", "Draw")});
        m_theirs->remove(1);
        inHistory([](HistoryDialog& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("deletedList"));
            QCOMPARE(list->topLevelItemCount(), 1);
            QCOMPARE(list->topLevelItem(0)->text(1), Other);
            QCOMPARE(list->topLevelItem(0)->text(3), QStringLiteral("Beta"));
            dialog.findChild<QPushButton*>(QStringLiteral("restoreDeletedButton"))->click();
        });
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
        QVERIFY(w.isModified());
        control<QToolButton>(w, "saveButton")->click();
        QVERIFY(!m_messages.unexpectedQuestion());
        QCOMPARE(m_db.storedLines(), (QStringList{Line("Acme", "Office"), Line("Beta", "Draw")}));
        QVERIFY(m_db.open()->deletedHistory().isEmpty());
        // Back as a record of its own, which the history knows as restored.
        const QList<HistoryEntry> history = m_db.open()->historyOf(1);
        QCOMPARE(history.size(), 1);
        QCOMPARE(history.first().kind, ChangeKind::Restored);
        QVERIFY(history.first().before.isEmpty());
    }
};

QTEST_MAIN(TestRegisterHistoryWindow)
#include "tst_registerhistorywindow.moc"
