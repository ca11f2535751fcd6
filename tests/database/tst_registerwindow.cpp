// The licence window on a shared register, with a second person changing the same records
// through a store of their own: the conflict question and each of its answers, a delete of
// a record someone changed, Reload, a connection lost in the middle of a save, and the reads
// that go on in the background (at start, and anew for a list).

#include "RegisterFixture.h"

#include "core/records/LicenceLine.h"
#include "gui/lists/LicenceListWindow.h"
#include "support/Controls.h"
#include "support/LicenceWindowTest.h"
#include "support/RecordBuilder.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <atomic>
#include <functional>

using namespace quilo;
using namespace quilo::test;

namespace {

const QDate Today(2025, 3, 10);

QString Line(const QString& vendor, const QString& software = QStringLiteral("Office")) {
    return registerLine(vendor, software);
}

const QString Acme = Line(QStringLiteral("Acme"));
const QString Beta = Line(QStringLiteral("Beta"));
const QString Gamma = Line(QStringLiteral("Gamma"));
// The list's column of the vendor.
constexpr int VendorColumn = 4;
// The other person's version of Acme.
const QString TheirAcme = Line(QStringLiteral("Acme"), QStringLiteral("Theirs"));
// What the user types over the vendor of the record on screen.
const QString Typed = QStringLiteral("Mine Corp");

} // namespace

// Calls `onPaint` for every paint event of the widgets it watches.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(std::function<void()> onPaint) : m_onPaint(std::move(onPaint)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            m_onPaint();
        return false;
    }

private:
    std::function<void()> m_onPaint;
};

class TestRegisterWindow : public LicenceWindowTest {
    Q_OBJECT
public:
    TestRegisterWindow() : LicenceWindowTest(Today) {}

private:
    RegisterFixture m_db;
    // The other person's store on the same register.
    std::unique_ptr<SharedRegister> m_theirs;

    // Opens the window of `user` on a register that holds `lines`; the other person (the
    // other login) reads them too (none: the register as the test made it). A register of more than `backgroundRows`
    // records is read in the background, with `pause` run before that part of each read.
    LicenceWindow& openOn(const QStringList& lines, const QString& user = Owner, int backgroundRows = 1000,
                          std::function<void()> pause = {}) {
        if (!lines.isEmpty())
            m_db.open()->importLines(lines);
        if (!m_db.letOtherIn())
            qFatal("the second login gets no rights: %s", qPrintable(m_db.server.error()));
        WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
        m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
        m_window->setBackgroundRowsFrom(backgroundRows, std::move(pause));
        m_window->setDatabaseAddress(m_db.address(user));
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QCoreApplication::processEvents(); // start-up runs once the window is shown
        m_theirs = m_db.open(user == Owner ? Other : Owner);
        return *m_window;
    }

    QLineEdit* field(int which) const { return control<QLineEdit>(*m_window, LicenceWindow::fieldEditName(which)); }
    QString recordCount() const { return control<QLabel>(*m_window, "recordCountLabel")->text(); }
    void click(const char* button) { control<QToolButton>(*m_window, button)->click(); }
    void type(int which, const QString& text) {
        QLineEdit* edit = field(which);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Every answer queued was asked for, and nothing else.
    void checkAnswersUsed() {
        QVERIFY(!m_messages.unexpectedQuestion());
        QCOMPARE(m_messages.pendingAnswers(), 0);
    }

    // A pause that holds the read in the background back until the test lets it go (on
    // the register's worker; never longer than 20 seconds).
    std::atomic<bool> m_letGo{false};
    std::atomic<int> m_readsBegun{0};
    std::function<void()> holdBack() {
        m_letGo = false;
        return [this] {
            ++m_readsBegun;
            QElapsedTimer waited;
            waited.start();
            while (!m_letGo && waited.elapsed() < 20000)
                QThread::msleep(5);
        };
    }

    // Whether the stop message says which grant the second person lacks (it is shown when not).
    bool stopNamesTheMissingGrant() const {
        const QString text = m_messages.texts(ScriptedMessages::Stop).value(0);
        const bool names = text.contains(QStringLiteral("GRANT SELECT ON quilo_licences TO anna"));
        if (!names)
            qWarning("%s", qPrintable(text));
        return names;
    }

    LicenceListWindow& listWindow() const { return *control<LicenceListWindow>(*m_window, "licenceListWindow"); }
    // Opens "All" and runs `whileOpen` as soon as the list shows, then closes it.
    void whileAllIsOpen(const std::function<void()>& whileOpen) {
        bool ran = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            QTRY_VERIFY(listWindow().isVisible());
            ran = true;
            whileOpen();
            listWindow().reject();
        });
        control<QAction>(*m_window, "listAllAction")->trigger();
        QVERIFY2(ran, "the list did not open");
    }

private Q_SLOTS:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        QString why;
        if (!m_db.startServer(&why))
            QSKIP(qPrintable(why));
    }

    void init() {
        freshFolder();
        QVERIFY2(m_db.freshDatabase(), qPrintable(m_db.server.error()));
    }

    void cleanup() {
        m_letGo = true;
        m_theirs.reset();
        if (!m_db.server.isRunning())
            QVERIFY2(m_db.server.start(), qPrintable(m_db.server.error()));
        closeWindowAndFolder();
    }

    void windowShowsTheRegister() {
        LicenceWindow& w = openOn({Acme, Beta});
        QCOMPARE(w.registerAddress(), m_db.address());
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(recordCount(), QStringLiteral("2"));
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Acme"));
        QVERIFY(!QFileInfo::exists(m_paths->licenceFile()));
    }

    // The other person saved the record on screen while the user typed: the user is told who
    // and chooses.
    void conflictChoices_data() {
        QTest::addColumn<int>("choice"); // 0 show theirs, 1 save mine anyway, -1 cancel
        QTest::addColumn<bool>("discard");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("show theirs, discard mine") << 0 << true << "theirs";
        QTest::newRow("show theirs, keep typing") << 0 << false << "typing";
        QTest::newRow("save mine anyway") << 1 << false << "mine";
        QTest::newRow("cancel") << -1 << false << "typing";
    }

    void conflictChoices() {
        QFETCH(int, choice);
        QFETCH(bool, discard);
        QFETCH(QString, outcome);
        LicenceWindow& w = openOn({Acme, Beta});
        type(FieldVendor, Typed);
        QVERIFY(w.isModified());
        m_theirs->replace(0, TheirAcme);
        const QString theirState = m_db.snapshot();

        m_messages.answerChoice(choice);
        if (choice == 0)
            m_messages.answer(discard);
        click("saveButton");
        checkAnswersUsed();
        QCOMPARE(m_messages.texts(ScriptedMessages::Choose).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Choose).first().contains(Other));
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).isEmpty());

        if (outcome == QLatin1String("theirs")) {
            QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Acme"));
            QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Theirs"));
            QVERIFY(!w.isModified());
            QCOMPARE(m_db.snapshot(), theirState);
            // Saved now, theirs is what is saved: no question, no conflict.
            type(FieldCity, QStringLiteral("Berlin"));
            click("saveButton");
            QCOMPARE(m_messages.texts(ScriptedMessages::Choose).size(), 1);
            QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldSoftware), QStringLiteral("Theirs"));
        } else if (outcome == QLatin1String("typing")) {
            QCOMPARE(field(FieldVendor)->text(), Typed);
            QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Office"));
            QVERIFY(w.isModified());
            QCOMPARE(m_db.snapshot(), theirState);
        } else {
            QCOMPARE(field(FieldVendor)->text(), Typed);
            QVERIFY(!w.isModified());
            const QStringList stored = splitFields(m_db.storedLines().first());
            QCOMPARE(stored.at(FieldVendor), Typed);
            QCOMPARE(stored.at(FieldSoftware), QStringLiteral("Office")); // mine, whole, replaces theirs
            QCOMPARE(m_db.storedLines().at(1), Beta);
        }
    }

    // The other person deleted the record on screen while the user typed.
    void saveOfADeletedRecord_data() {
        QTest::addColumn<int>("choice");
        QTest::newRow("show theirs, discard mine") << 0;
        QTest::newRow("save mine anyway") << 1;
    }

    void saveOfADeletedRecord() {
        QFETCH(int, choice);
        LicenceWindow& w = openOn({Acme, Beta});
        type(FieldVendor, Typed);
        m_theirs->remove(0);

        m_messages.answerChoice(choice);
        if (choice == 0)
            m_messages.answer(true);
        click("saveButton");
        checkAnswersUsed();
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).isEmpty());
        QVERIFY(!w.isModified());
        if (choice == 0) {
            QCOMPARE(m_db.storedLines(), QStringList{Beta});
            QCOMPARE(recordCount(), QStringLiteral("1"));
            QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
        } else {
            QCOMPARE(m_db.storedLines().size(), 2);
            QCOMPARE(m_db.storedLines().first(), Beta);
            QCOMPARE(splitFields(m_db.storedLines().at(1)).at(FieldVendor), Typed);
            QCOMPARE(field(FieldVendor)->text(), Typed);
            // It is the last record now, at once, not only after a reload.
            QCOMPARE(control<QLabel>(w, "recordNumberLabel")->text(), QStringLiteral("2"));
            QCOMPARE(recordCount(), QStringLiteral("2"));
            control<QAction>(w, "reloadAction")->trigger();
            QCOMPARE(control<QLabel>(w, "recordNumberLabel")->text(), QStringLiteral("2"));
            QCOMPARE(field(FieldVendor)->text(), Typed);
        }
    }

    // The record number and count panels show 10,000 and more in full.
    void largeCountsFitTheirPanels() {
        QStringList lines;
        for (int i = 0; i < 12345; ++i)
            lines.append(Line(QStringLiteral("Vendor %1").arg(i)));
        LicenceWindow& w = openOn(lines);
        control<QAction>(w, "lastAction")->trigger();
        for (const char* name : {"recordNumberLabel", "recordCountLabel"}) {
            auto* panel = control<QLabel>(w, name);
            QCOMPARE(panel->text(), QStringLiteral("12345"));
            const int needed = panel->fontMetrics().horizontalAdvance(panel->text()) + panel->contentsMargins().left() +
                               panel->contentsMargins().right() + 2 * panel->frameWidth();
            QVERIFY2(needed <= panel->width(),
                     qPrintable(QStringLiteral("%1: %2 > %3").arg(name).arg(needed).arg(panel->width())));
        }
    }

    // A password in the address never shows in the window, whatever characters it holds.
    void noPasswordInTheWindow_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("encoded");
        for (const QString& password :
             {QStringLiteral("se#cret"), QStringLiteral("pa?ss"), QStringLiteral("p@ss/wd"), QStringLiteral("pa%ss"),
              QStringLiteral("pa ss'\""), QString::fromUtf8("p\u00e4ss\u20ac")}) {
            QTest::newRow(qPrintable(password)) << password << false;
            QTest::newRow(qPrintable(password + QStringLiteral(", encoded"))) << password << true;
        }
    }

    void noPasswordInTheWindow() {
        QFETCH(QString, password);
        QFETCH(bool, encoded);
        const QString given = encoded ? QString::fromLatin1(QUrl::toPercentEncoding(password)) : password;
        const QString socket = QString::fromLatin1(QUrl::toPercentEncoding(m_db.server.socketFolder(), "/"));
        for (const QString& user : {QStringLiteral("ben"), Owner}) {
            WriteBytes(m_paths->settingsFile(), "\r\n\r\n\r\n\r\n0\r\n\r\n\r\n\r\n");
            m_messages.clear();
            m_window = std::make_unique<LicenceWindow>(Services{m_messages, m_shell, m_clock, *m_paths});
            m_window->setDatabaseAddress(
                QStringLiteral("postgresql://%1:%2@/%3?host=%4").arg(user, given, m_db.database, socket));
            m_window->show();
            QCoreApplication::processEvents();
            QStringList seen;
            for (const auto& shown : m_messages.shown())
                seen << shown.text;
            QVERIFY(!seen.isEmpty() || user == Owner);
            for (const QLabel* label : m_window->findChildren<QLabel*>())
                seen << label->text() << label->toolTip();
            seen << m_window->registerAddress() << m_window->windowTitle();
            const QString all = seen.join(QLatin1Char('\n'));
            for (const QString& secret : {password, QString::fromLatin1(QUrl::toPercentEncoding(password))})
                QVERIFY2(!all.contains(secret), qPrintable(all));
            m_window.reset();
        }
    }

    // A delete of a record the other person changed (or deleted) meanwhile.
    void deleteOfARecordChangedMeanwhile_data() {
        QTest::addColumn<bool>("theyDelete");
        QTest::addColumn<QList<bool>>("answers");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("changed, deleted anyway") << false << QList<bool>{true, true} << QStringList{Beta};
        QTest::newRow("changed, kept") << false << QList<bool>{true, false} << QStringList{TheirAcme, Beta};
        QTest::newRow("deleted already") << true << QList<bool>{true} << QStringList{Beta};
    }

    void deleteOfARecordChangedMeanwhile() {
        QFETCH(bool, theyDelete);
        QFETCH(QList<bool>, answers);
        QFETCH(QStringList, stored);
        openOn({Acme, Beta});
        if (theyDelete)
            m_theirs->remove(0);
        else
            m_theirs->replace(0, TheirAcme);

        for (const bool answer : answers)
            m_messages.answer(answer);
        click("deleteButton");
        checkAnswersUsed();
        const QStringList asked = m_messages.texts(ScriptedMessages::Ask);
        QCOMPARE(asked.size(), answers.size());
        if (asked.size() == 2)
            QVERIFY(asked.at(1).contains(Other)); // the second question says who changed it
        QVERIFY(m_messages.texts(ScriptedMessages::Stop).isEmpty());
        QCOMPARE(m_db.storedLines(), stored);
        QCOMPARE(recordCount(), QString::number(stored.size()));
    }

    // Reload (F5 or the menu) shows what the other person added, changed and deleted; the
    // record on screen stays on screen wherever it now stands.
    void reloadShowsOtherChanges_data() {
        QTest::addColumn<bool>("key");
        QTest::newRow("F5") << true;
        QTest::newRow("menu") << false;
    }

    void reloadShowsOtherChanges() {
        QFETCH(bool, key);
        LicenceWindow& w = openOn({Acme, Beta});
        click("nextButton");
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
        m_theirs->remove(0);
        m_theirs->replace(0, Line(QStringLiteral("Beta"), QStringLiteral("Theirs")));
        m_theirs->add({Line(QStringLiteral("Gamma"))});
        QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Office"));

        if (key)
            QTest::keyClick(w.windowHandle(), Qt::Key_F5);
        else
            control<QAction>(w, "reloadAction")->trigger();
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(recordCount(), QStringLiteral("2"));
        QCOMPARE(control<QLabel>(w, "recordNumberLabel")->text(), QStringLiteral("1"));
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
        QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Theirs"));
        QVERIFY(!w.isModified());
        click("lastButton");
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Gamma"));
    }

    // Reload asks about an edited record (No drops the edit and shows the record as stored),
    // never about a new record nobody typed in.
    void reloadAsksOnlyAboutAnEdit() {
        LicenceWindow& w = openOn({Acme, Beta});
        type(FieldVendor, Typed);
        m_theirs->replace(0, TheirAcme);
        m_messages.answer(false);
        control<QAction>(w, "reloadAction")->trigger();
        checkAnswersUsed();
        QCOMPARE(m_messages.texts(ScriptedMessages::Ask).size(), 1);
        QCOMPARE(w.store().get(0), TheirAcme);
        QCOMPARE(field(FieldSoftware)->text(), QStringLiteral("Theirs"));
        QCOMPARE(m_db.storedLines().first(), TheirAcme);
        QVERIFY(!w.isModified());

        m_messages.clear();
        click("newButton");
        control<QAction>(w, "reloadAction")->trigger();
        QVERIFY(m_messages.shown().isEmpty());
        QVERIFY(w.isNew());
    }

    // A read that fails (here the role may no longer read the records; a server that is down
    // does the same) keeps what the window showed: the records read before and the record on
    // screen, with one error. Once the register can be read, Reload shows it, and a save
    // works as usual.
    void failedReadKeepsWhatWasShown_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("list") << "list" << QStringList{Acme, Beta};
        QTest::newRow("show theirs") << "show theirs" << QStringList{TheirAcme, Beta};
    }

    void failedReadKeepsWhatWasShown() {
        QFETCH(QString, command);
        QFETCH(QStringList, stored);
        LicenceWindow& w = openOn({Acme, Beta}, Other);
        if (command == QLatin1String("show theirs"))
            m_theirs->replace(0, TheirAcme);
        // Enough to find, change and delete a record and to name who changed it; not to read it.
        // (A list reads anew only what changed, which needs no more than that: there the
        // table may not be read at all.)
        m_db.sql(QStringLiteral("REVOKE SELECT ON quilo_licences FROM %1").arg(Other));
        if (command != QLatin1String("list"))
            m_db.sql(QStringLiteral("GRANT SELECT (id, row_version, changed_by, changed_at) ON quilo_licences TO %1")
                         .arg(Other));
        if (command == QLatin1String("list")) {
            // The list opens from the records held; the read anew fails behind it.
            int rows = -1;
            whileAllIsOpen([&] {
                QTRY_VERIFY(!w.isLoading());
                rows = listWindow().rows().rowCount();
            });
            QCOMPARE(rows, 2);
        } else {
            type(FieldVendor, Typed);
            m_messages.answerChoice(0);
            m_messages.answer(true);
            click("saveButton");
        }
        checkAnswersUsed();
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(stopNamesTheMissingGrant());
        QCOMPARE(m_db.storedLines(), stored);
        QCOMPARE(recordCount(), QStringLiteral("2"));
        QVERIFY(!w.isNew());
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Acme"));

        m_db.sql(QStringLiteral("GRANT SELECT ON quilo_licences TO %1").arg(Other));
        m_messages.clear();
        control<QAction>(w, "reloadAction")->trigger();
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(recordCount(), QStringLiteral("2"));
        QCOMPARE(field(FieldSoftware)->text(), splitFields(stored.first()).at(FieldSoftware));
        type(FieldVendor, Typed);
        click("saveButton");
        QVERIFY(m_messages.shown().isEmpty());
        QVERIFY(!w.isModified());
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldVendor), Typed);
    }

    // A register of more records than are read at once: the first record shows (its dates in
    // the register's format) while the rest is read, the count says it is not known yet and
    // the status bar says what goes on; typing goes on meanwhile. Then the count and every
    // record are there, and the typing is saved over the record it was typed over.
    void firstRecordShowsWhileTheRestIsRead() {
        LicenceWindow& w = openOn({Acme, Beta, Gamma}, Owner, 1, holdBack());
        QVERIFY(w.isLoading());
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Acme"));
        QCOMPARE(field(FieldEndDate)->text(), QStringLiteral("31.12.2030"));
        QCOMPARE(recordCount(), QStringLiteral("…"));
        QVERIFY(control<QWidget>(w, "loadingLabel")->isVisibleTo(&w));
        type(FieldCity, QStringLiteral("Berlin"));

        m_letGo = true;
        QTRY_VERIFY(!w.isLoading());
        QCOMPARE(recordCount(), QStringLiteral("3"));
        QVERIFY(!control<QWidget>(w, "loadingLabel")->isVisibleTo(&w));
        QCOMPARE(field(FieldCity)->text(), QStringLiteral("Berlin"));
        QVERIFY(w.isModified());
        click("saveButton");
        QVERIFY(m_messages.shown().isEmpty());
        const QStringList stored = m_db.storedLines();
        QCOMPARE(stored.size(), 3);
        QCOMPARE(splitFields(stored.at(0)).at(FieldCity), QStringLiteral("Berlin"));
        QCOMPARE(stored.mid(1), (QStringList{Beta, Gamma}));
        click("lastButton");
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Gamma"));
    }

    // A first record whose end date is no date (another tool wrote it) is reported as at
    // every showing of it; the rest is read all the same, and the window goes on.
    void firstRecordWithoutADateDoesNotStopTheRead() {
        m_db.open()->importLines({Acme, Beta, Gamma}); // openOn then finds them there
        m_db.sql(QStringLiteral("UPDATE quilo_licences SET end_date = 'soon' WHERE vendor = 'Acme'"));
        LicenceWindow& w = openOn({}, Owner, 1);
        QCOMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QTRY_VERIFY(!w.isLoading());
        QCOMPARE(recordCount(), QStringLiteral("3"));
        click("lastButton");
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Gamma"));
    }

    // A save while the rest is still read waits for the read and checks the row version the
    // record on screen was read with: the other person's change made meanwhile is a conflict
    // that names them, and nothing of theirs is overwritten.
    void saveDuringTheReadChecksTheVersion() {
        LicenceWindow& w = openOn({Acme, Beta, Gamma}, Owner, 1, holdBack());
        QVERIFY(w.isLoading());
        type(FieldVendor, Typed);
        m_theirs->replace(0, TheirAcme);
        const QString theirState = m_db.snapshot();
        QTimer::singleShot(200, [this] { m_letGo = true; });
        m_messages.answerChoice(-1); // Cancel: the typing stays
        click("saveButton");
        checkAnswersUsed();
        QVERIFY(!w.isLoading());
        QCOMPARE(m_messages.texts(ScriptedMessages::Choose).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Choose).first().contains(Other));
        QCOMPARE(m_db.snapshot(), theirState);
        QCOMPARE(field(FieldVendor)->text(), Typed);
        QVERIFY(w.isModified());
        QCOMPARE(recordCount(), QStringLiteral("3"));
    }

    // The read behind the first record fails (here the role may no longer read the records):
    // the window says so and keeps what it showed; it stays usable, and Reload reads the
    // register once it can be read.
    void failedReadAfterTheFirstRecord() {
        // Once, behind the first record (the pause runs before every read in the background).
        const auto revoke = [this, once = std::make_shared<std::atomic<bool>>(false)] {
            if (once->exchange(true))
                return;
            bool ok = false;
            m_db.server.psql(m_db.database, QStringLiteral("REVOKE SELECT ON quilo_licences FROM %1").arg(Other), &ok);
            if (!ok)
                qWarning("the grant could not be taken back: %s", qPrintable(m_db.server.error()));
        };
        LicenceWindow& w = openOn({Acme, Beta, Gamma}, Other, 1, revoke);
        QTRY_COMPARE(m_messages.texts(ScriptedMessages::Stop).size(), 1);
        QVERIFY(stopNamesTheMissingGrant());
        QVERIFY(!w.isLoading());
        QVERIFY(!control<QWidget>(w, "loadingLabel")->isVisibleTo(&w));
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Acme"));
        // The records read before the failure: the one shown and the one that told there
        // were more.
        QCOMPARE(recordCount(), QStringLiteral("2"));

        m_db.sql(QStringLiteral("GRANT SELECT ON quilo_licences TO %1").arg(Other));
        m_messages.clear();
        control<QAction>(w, "reloadAction")->trigger();
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(recordCount(), QStringLiteral("3"));
        type(FieldCity, QStringLiteral("Berlin"));
        click("saveButton");
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldCity), QStringLiteral("Berlin"));
    }

    // "All" opens at once from the records the window holds; the register is read anew
    // behind it, and the list then shows what the other person added, changed and deleted.
    // A row taken over from it is the record the list showed.
    void listShowsWhatTheReadBehindItBrings() {
        LicenceWindow& w = openOn({Acme, Beta}, Owner, 1000, holdBack());
        QVERIFY(!w.isLoading());
        m_theirs->add({Gamma});
        m_theirs->remove(0);
        // The read anew begins once the rows held are on screen (it would slow them down), not
        // after a while.
        m_window->setListReadLatest(60 * 1000);
        const int readsBefore = m_readsBegun;
        int readsAtFirstPaint = -1;
        PaintWatch firstPaint([&] {
            if (readsAtFirstPaint < 0)
                readsAtFirstPaint = m_readsBegun;
        });
        control<QTableView>(listWindow(), "recordView")->viewport()->installEventFilter(&firstPaint);
        QStringList before;
        QStringList after;
        whileAllIsOpen([&] {
            QTRY_VERIFY(readsAtFirstPaint >= 0);
            QVERIFY(w.isLoading());
            QTRY_COMPARE(int(m_readsBegun), readsBefore + 1);
            const ListRowsModel& rows = listWindow().rows();
            for (int row = 0; row < rows.rowCount(); ++row)
                before.append(rows.cell(row, VendorColumn));
            m_letGo = true;
            QTRY_VERIFY(!w.isLoading());
            for (int row = 0; row < rows.rowCount(); ++row)
                after.append(rows.cell(row, VendorColumn));
        });
        QCOMPARE(readsAtFirstPaint, readsBefore);
        QCOMPARE(m_readsBegun, readsBefore + 1);
        QCOMPARE(before, (QStringList{QStringLiteral("Acme"), QStringLiteral("Beta")}));
        QCOMPARE(after, (QStringList{QStringLiteral("Beta"), QStringLiteral("Gamma")}));
        QVERIFY(m_messages.shown().isEmpty());
        QCOMPARE(recordCount(), QStringLiteral("2"));
        // The record on screen was deleted by the other person: the first one read is shown.
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
    }

    // The record chosen in a list (to take over or to renew) was deleted by someone else before
    // the read behind the list came in: a message says so, and the records read are on screen.
    void recordChosenThatWasDeletedMeanwhile_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("take over") << "takeOverButton";
        QTest::newRow("renew") << "renewButton";
    }

    void recordChosenThatWasDeletedMeanwhile() {
        QFETCH(QString, button);
        const QString expired =
            RecordBuilder().vendor(QStringLiteral("Old")).email(QStringLiteral("a@b.org")).end("31.12.2020").line();
        LicenceWindow& w = openOn({expired, Beta}, Owner, 1000, holdBack());
        m_theirs->remove(0);
        bool ran = false;
        QTimer::singleShot(0, m_window.get(), [&] {
            QTRY_VERIFY(listWindow().isVisible());
            ran = true;
            auto* view = control<QTableView>(listWindow(), "recordView");
            view->selectRow(0);
            QCOMPARE(listWindow().rows().cell(0, VendorColumn), QStringLiteral("Old"));
            m_letGo = true;
            control<QToolButton>(listWindow(), qPrintable(button))->click();
            if (listWindow().isVisible())
                listWindow().reject();
        });
        control<QAction>(*m_window, "listExpiredAction")->trigger();
        QVERIFY(ran);
        QVERIFY(!w.isLoading());
        QCOMPARE(m_messages.texts(ScriptedMessages::Inform).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Inform).first().contains(QStringLiteral("gelöscht")));
        QCOMPARE(recordCount(), QStringLiteral("1"));
        QCOMPARE(field(FieldVendor)->text(), QStringLiteral("Beta"));
    }

    // Typing on a record while a list reads the register anew: the other person's change
    // made before that read is still met as a conflict when the typing is saved.
    void typingKeepsItsVersionThroughAListRead() {
        LicenceWindow& w = openOn({Acme, Beta}, Owner, 1000, holdBack());
        type(FieldVendor, Typed);
        whileAllIsOpen([&] {
            m_theirs->replace(0, TheirAcme);
            m_letGo = true;
            QTRY_VERIFY(!w.isLoading());
        });
        const QString theirState = m_db.snapshot();
        QCOMPARE(field(FieldVendor)->text(), Typed);
        QVERIFY(w.isModified());
        m_messages.answerChoice(-1);
        click("saveButton");
        checkAnswersUsed();
        QCOMPARE(m_messages.texts(ScriptedMessages::Choose).size(), 1);
        QVERIFY(m_messages.texts(ScriptedMessages::Choose).first().contains(Other));
        QCOMPARE(m_db.snapshot(), theirState);
    }

    // A save that waits (for a lock another session holds) shows a dialog whose Cancel ends
    // it at once: nothing is written, the typing stays, and the message (in German here)
    // says so.
    void busySaveCanBeCancelled() {
        LicenceWindow& w = openOn({Acme, Beta});
        type(FieldVendor, Typed);
        const QString before = m_db.snapshot();
        auto session = m_db.holdSession(QStringLiteral("BEGIN; LOCK TABLE quilo_licences"));
        QVERIFY(session);
        bool clicked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = w.findChild<QDialog*>(QStringLiteral("registerBusyDialog"));
            if (clicked || !dialog || !dialog->isVisible())
                return;
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            QVERIFY(buttons);
            clicked = true;
            QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
        poll.start(100);
        QElapsedTimer clock;
        clock.start();
        click("saveButton");
        poll.stop();
        QVERIFY2(clicked, "no busy dialog was shown");
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
        QCOMPARE(stops.size(), 1);
        QVERIFY2(stops.first().contains(QStringLiteral("abgebrochen")), qPrintable(stops.first()));
        QCOMPARE(field(FieldVendor)->text(), Typed);
        QVERIFY(w.isModified());
        session.reset();
        QCOMPARE(m_db.snapshot(), before);
    }

    // The server is away when the user saves: the error is shown, the typing stays on screen
    // and the record stays modified; the next save, with the server back, stores it. A session
    // the server ended while the window was idle is replaced before the save runs: the save
    // simply works.
    void lostConnectionKeepsTheTyping_data() {
        QTest::addColumn<bool>("stopServer");
        QTest::newRow("server stopped") << true;
        QTest::newRow("session ended") << false;
    }

    void lostConnectionKeepsTheTyping() {
        QFETCH(bool, stopServer);
        LicenceWindow& w = openOn({Acme, Beta});
        type(FieldVendor, Typed);
        const QString before = m_db.snapshot();
        if (stopServer) {
            QVERIFY2(m_db.server.stop(), qPrintable(m_db.server.error()));
            click("saveButton");
            const QStringList stops = m_messages.texts(ScriptedMessages::Stop);
            QCOMPARE(stops.size(), 1);
            QVERIFY2(stops.first().contains(w.registerAddress()), qPrintable(stops.first()));
            QCOMPARE(field(FieldVendor)->text(), Typed);
            QVERIFY(w.isModified());
            QCOMPARE(w.index(), 0);
            QVERIFY2(m_db.server.start(), qPrintable(m_db.server.error()));
            QCOMPARE(m_db.snapshot(), before);
            m_messages.clear();
        } else {
            QVERIFY(m_db.cutConnections());
        }

        click("saveButton");
        QVERIFY(m_messages.shown().isEmpty());
        QVERIFY(!w.isModified());
        QCOMPARE(splitFields(m_db.storedLines().first()).at(FieldVendor), Typed);
        QCOMPARE(m_db.storedLines().at(1), Beta);
    }
};

QTEST_MAIN(TestRegisterWindow)
#include "tst_registerwindow.moc"
