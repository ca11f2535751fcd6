// The whole program, measured: the real main window with the real start-up on the
// offscreen platform, driven through one short session:
//   start-up until the first record is on screen,
//   "All" opened until its rows are on screen,
//   one click on the "Software" header until the sorted rows are on screen,
//   the list closed, then quitting.
// bench_quilo starts this program with the licence file in place (or with `--database
// <address>`: the records in that shared register, whose first records the window reads at
// start and the rest in the background, as for a large licence file; the list opens from
// the records read and reads the register anew behind it) and reads the moments it prints
// (steady clock, nanoseconds) from its standard output, one per line:
//   moment <name> <ns> <peak memory so far, KiB>
// The starting program's own clock gives the moment the process was started, and
// its wait for the exit gives the end; the program reports its own peak memory.

#include "LicenceGenerator.h"

#include "core/lists/ListSort.h"
#include "core/platform/Clock.h"
#include "core/platform/Paths.h"
#include "database/SharedRegister.h"
#include "gui/app/LicenceWindow.h"
#include "gui/lists/LicenceListWindow.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

// The peak resident memory of this program, from the kernel's high-water mark. (The
// starting process's own memory would count in its wait4 figures: posix_spawn runs the
// child in the parent's memory until exec.)
long long PeakKibibytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

void Moment(const char* name) {
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    std::printf("moment %s %lld %lld\n", name, static_cast<long long>(ns), PeakKibibytes());
    std::fflush(stdout);
}

[[noreturn]] void Fail(const char* what) {
    std::printf("failed %s\n", what);
    std::fflush(stdout);
    std::_Exit(3);
}

// A session without a person: any message at all means the run went wrong.
class ProbeMessages : public quilo::Messages {
public:
    bool ask(QWidget*, const QString& text) override { return Shown("question", text), false; }
    void inform(QWidget*, const QString& text) override { Shown("information", text); }
    void warn(QWidget*, const QString& text) override { Shown("warning", text); }
    void error(QWidget*, const QString& text) override { Shown("error", text); }
    void stop(QWidget*, const QString& text) override { Shown("error report", text); }
    int choose(QWidget*, const QString& text, const QStringList&) override { return Shown("choice", text), -1; }
    QString askPassword(QWidget*, const QString& text) override { return Shown("password", text), QString(); }

private:
    static void Shown(const char* kind, const QString& text) {
        std::printf("message %s: %s\n", kind, qPrintable(text));
        std::fflush(stdout);
    }
};

// The day the generated licence file was made for, so that a third of it has expired.
class ProbeClock : public quilo::Clock {
public:
    QDate today() const override { return quilo::bench::ReferenceDate(); }
};

// Steps through the session. Each step ends when the window in question has painted;
// the moment is taken on the next turn of the event loop, once painting is done.
class Session : public QObject {
public:
    explicit Session(quilo::LicenceWindow& window) : m_window(window) {}

    void StartUpDone() {
        // Start-up is done when its command is over, with the first record on screen, for
        // both sources: a command the shared register works on for more than half a second
        // keeps the window's events running, so this may run before it is over. The rest
        // of the records is read in the background meanwhile, for both alike.
        if (const auto* shared = dynamic_cast<const quilo::SharedRegister*>(&m_window.store());
            shared && shared->isWorking()) {
            QTimer::singleShot(5, this, [this] { StartUpDone(); });
            return;
        }
        Moment("startup-done");
        m_stage = Stage::FirstPaint;
        m_window.findChild<QLineEdit*>(QStringLiteral("vendorEdit"))->installEventFilter(this);
        m_window.update(); // a start without records changes no field; paint all the same
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint)
            return false;
        if (m_stage == Stage::FirstPaint && watched == m_window.findChild<QLineEdit*>(QStringLiteral("vendorEdit"))) {
            m_stage = Stage::None;
            QTimer::singleShot(0, this, [this] {
                Moment("first-record-shown");
                QTimer::singleShot(0, this, [this] { OpenAllOnceRead(); });
            });
        } else if (m_stage == Stage::ListPaint && watched == List()->viewport()) {
            m_stage = Stage::None;
            QTimer::singleShot(0, this, [this] {
                Moment("list-shown");
                QTimer::singleShot(0, this, [this] { ClickHeader(); });
            });
        } else if (m_stage == Stage::SortPaint && watched == List()->viewport()) {
            m_stage = Stage::None;
            QTimer::singleShot(0, this, [this] {
                Moment("sort-shown");
                CheckSorted();
                QTimer::singleShot(0, this, [this] {
                    Moment("list-close-start");
                    ListWindow()->close();
                });
            });
        }
        return false;
    }

private:
    enum class Stage { None, FirstPaint, ListPaint, SortPaint };

    quilo::LicenceListWindow* ListWindow() const {
        return m_window.findChild<quilo::LicenceListWindow*>(QStringLiteral("licenceListWindow"));
    }
    QTableView* List() const { return ListWindow()->findChild<QTableView*>(QStringLiteral("recordView")); }

    // Records read in the background (a licence file, a shared register) are read to their
    // end before the list is opened: opening the list measures the list, not the rest of the
    // read.
    void OpenAllOnceRead() {
        if (m_window.isLoading()) {
            QTimer::singleShot(5, this, [this] { OpenAllOnceRead(); });
            return;
        }
        Moment("records-read");
        OpenAll();
    }

    void OpenAll() {
        if (!ListWindow() || !List())
            Fail("the list window has no record view");
        List()->viewport()->installEventFilter(this);
        m_stage = Stage::ListPaint;
        Moment("list-open-start");
        m_window.onListAllTriggered(); // runs the modal list until the session closes it
        Moment("list-closed");
        std::printf("rows %d\n", ListWindow()->rows().rowCount());
        QTimer::singleShot(0, this, [this] {
            Moment("quit-start");
            m_window.onQuitTriggered();
        });
    }

    void ClickHeader() {
        QHeaderView* header = List()->horizontalHeader();
        const int column = 2; // "Software": text, the slowest compare
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        m_stage = Stage::SortPaint;
        Moment("click-start");
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        Moment("click-handled");
        List()->viewport()->update(); // an empty list sorts nothing; paint all the same
        if (ListWindow()->sortState().sortColumn != column)
            Fail("the header click did not reach the list");
    }

    void CheckSorted() const {
        const quilo::ListRowsModel& rows = ListWindow()->rows();
        for (int i = 1; i < rows.rowCount(); ++i)
            if (quilo::compareText(rows.cell(i - 1, 2), rows.cell(i, 2)) > 0)
                Fail("the rows are not sorted by software");
    }

    quilo::LicenceWindow& m_window;
    Stage m_stage = Stage::None;
};

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilo"));
    // The generated dates are German short dates.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    ProbeMessages messages;
    quilo::DesktopShell shell;
    ProbeClock clock;
    quilo::SystemPaths paths; // the data folder comes from XDG_DATA_HOME

    quilo::LicenceWindow window(quilo::Services{messages, shell, clock, paths});
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype database = arguments.indexOf(QStringLiteral("--database"));
    if (database > 0) {
        if (database + 1 >= arguments.size())
            Fail("--database needs an address");
        window.setDatabaseAddress(arguments.at(database + 1));
    }
    Session session(window);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { Fail("the session took longer than five minutes"); });
    watchdog.start(5 * 60 * 1000);

    window.show();
    // Start-up is queued when the window is first shown; this runs right after it.
    QMetaObject::invokeMethod(
        &session, [&session] { session.StartUpDone(); }, Qt::QueuedConnection);
    const int result = app.exec();
    Moment("exec-returned");
    std::printf("records %d\n", window.store().count());
    std::printf("peak-kib %lld\n", PeakKibibytes());
    return result;
}
