// The program's command line, tried on the built program. --help and --version answer on
// standard output with no display at all and make no folder, neither in the home folder nor
// in the working folder; a command line the program does not understand ends with exit code
// 2 and a message on standard error. --data-dir keeps the register, its settings and its
// lock in the folder given (relative to the working folder), and nothing in the per-user
// data folder; a second start on that folder, however it is written, is refused.

#include "core/info/Version.h"
#include "core/info/VersionBlock.h"
#include "core/platform/InstanceLock.h"
#include "safety/Unprivileged.h"
#include "support/Calendars.h"
#include "support/PostgresCluster.h"
#include "support/Workbooks.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral(QUILO_PROGRAM);
// The exit codes the rows expect. 2 also ends a list whose licence file cannot be read and a
// workbook sent to a terminal. 3 ends a start on a folder that another run holds. 5 ends a window
// without a display.
constexpr int UsageExitCode = 2;
constexpr int AlreadyRunningExitCode = 3;
constexpr int NoDisplayExitCode = 5;

// The files and folders below `folder`, relative to it, sorted.
QStringList Contents(const QString& folder) {
    QStringList entries;
    // Hidden and system entries count too, so a dot-folder such as .local or .config made in the
    // home folder fails a comparison with an empty list. Paths are made relative so they do not
    // carry the temporary folder's own name.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    // Sorted because the iterator's order is not fixed, and the tests compare whole lists.
    entries.sort();
    return entries;
}

// The data files and data folders below `folder` (relative to it): what a register leaves.
QStringList DataFilesUnder(const QString& folder) {
    // Matched on the last path component at any depth, so "here/register/ini.dat" counts as well
    // as "ini.dat". Any other file the program may leave is ignored.
    static const QStringList names{QStringLiteral("license.csv"), QStringLiteral("ini.dat"),
                                   QStringLiteral("quilo.lock"), QStringLiteral("licenses")};
    QStringList found;
    for (const QString& entry : Contents(folder))
        if (names.contains(QFileInfo(entry).fileName()))
            found.append(entry);
    return found;
}

// Every file and folder below `folder` with the bytes of each file: what a command that only
// reads must leave as it found it.
QStringList Snapshot(const QString& folder) {
    QStringList entries;
    for (const QString& entry : Contents(folder)) {
        QFile f(QDir(folder).filePath(entry));
        // Folders, and files that cannot be opened, are listed by name only. A file's bytes are
        // written as Base64, so any change of one byte or of its length changes the entry.
        if (QFileInfo(f).isFile() && f.open(QIODevice::ReadOnly))
            entries.append(entry + QStringLiteral(": ") + QString::fromLatin1(f.readAll().toBase64()));
        else
            entries.append(entry);
    }
    return entries;
}

// The process id on the first line of the lock file in `folder`, 0 without one.
qint64 LockHolder(const QString& folder) {
    QFile f(folder + QStringLiteral("/quilo.lock"));
    // A missing or unreadable file, or a first line that is not a number, gives 0.
    return f.open(QIODevice::ReadOnly) ? f.readLine().trimmed().toLongLong() : 0;
}

// Waits until `program` holds the lock in `folder`.
bool WaitForLock(const QString& folder, const QProcess& program, int ms = 20000) {
    // Polls every 50 ms until the lock names this program's process id, so a lock file written by
    // another process does not count. It gives up at once when the program has ended, and
    // otherwise after `ms` milliseconds.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (LockHolder(folder) == program.processId())
            return true;
        if (program.state() == QProcess::NotRunning)
            return false;
        QThread::msleep(50);
    }
    return false;
}

QString Matches(const QString& text, const QString& pattern) {
    // The match is not anchored, so a pattern that must cover the whole text carries its own ^ and
    // \z. An empty result means a match; otherwise the text says what failed, ready for QVERIFY2.
    const QRegularExpression re(pattern);
    if (!re.isValid())
        return QStringLiteral("invalid pattern ") + pattern;
    return re.match(text).hasMatch() ? QString() : QStringLiteral("\"%1\" does not match %2").arg(text, pattern);
}

} // namespace

// Each test function and each data row gets a fresh home and work folder from init, and cleanup
// ends and deletes every process kept in m_programs. The PostgreSQL server is a member that
// cleanup leaves alone, so the shared-register tests reuse one server and each makes its own
// database on it.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answersWithoutWindow_data();
    void answersWithoutWindow();
    void versionThatCannotBeRead();
    void displayThatCannotBeOpened();
    void answerThatCannotBeWritten_data();
    void answerThatCannotBeWritten();
    void dataFolderHoldsTheRegister_data();
    void dataFolderHoldsTheRegister();
    void secondStartOnTheSameDataFolder_data();
    void secondStartOnTheSameDataFolder();
    void listPrintsRecords_data();
    void listPrintsRecords();
    void listOfAFileThatCannotBeRead_data();
    void listOfAFileThatCannotBeRead();
    void databaseCommandThatFails_data();
    void databaseCommandThatFails();
    void listOfTheSharedRegister_data();
    void listOfTheSharedRegister();
    void exportReplacesTheFile_data();
    void exportReplacesTheFile();
    void importOnlyIntoAnEmptyRegister();
    void listAsWorkbook();
    void renewOnTheLicenceFile_data();
    void renewOnTheLicenceFile();
    void renewWhileAWindowWorksOnTheFolder();
    void historyAndRenewOnTheSharedRegister();
    void listAsCalendar();

private:
    // A user whose home is m_home (empty) and who has no display; with `offscreen` the
    // program can open its window on Qt's offscreen platform. `path` is the PATH.
    QProcessEnvironment environment(bool offscreen, const QString& path = QStringLiteral("/nonexistent")) const;
    QProcess* start(const QStringList& arguments, const QProcessEnvironment& env, const QString& workingFolder);
    // `text` with a leading "@" standing for the work folder and "~" for the home folder.
    QString expand(const QString& text) const;
    QStringList expand(const QStringList& texts) const;

    // The PostgreSQL server of the shared-register tests, started on first use; null when it
    // cannot start (serverProblem() says why).
    quilo::test::PostgresCluster* server();
    QString serverProblem() const { return m_server ? m_server->error() : QString(); }
    // Makes the database `name` anew on the server and, with `licenceFile`, copies those
    // records into it with quilo --import. Its address, or an empty text (and a failed check).
    QString registerWith(const QString& name, const QByteArray& licenceFile);
    // Runs the program to its end with `arguments`, with no display, in the folder "here".
    QProcess* run(const QStringList& arguments);

    // Replaced in every init, so one row's files never reach the next row; the folders of the
    // previous row go when their QTemporaryDir is destroyed.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_work;
    // Owned here: cleanup terminates those still running and deletes them all.
    QList<QProcess*> m_programs;
    std::unique_ptr<quilo::test::PostgresCluster> m_server;
    // Keeps the outcome of the one start attempt, so a server that failed is not started again for
    // every later test.
    bool m_serverRuns = false;
};

// Runs before every test function and every data row. "here" is the working folder most starts
// use, and answersWithoutWindow expects it to be the work folder's only entry afterwards.
void TestCommandLine::init() {
    m_home = std::make_unique<QTemporaryDir>();
    m_work = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid() && m_work->isValid());
    QVERIFY(QDir(m_work->path()).mkpath(QStringLiteral("here")));
}

void TestCommandLine::cleanup() {
    // A program still running gets terminate and 10 s to end before kill. This also ends programs
    // started on the offscreen platform, which would otherwise keep running after the test.
    for (QProcess* p : std::as_const(m_programs)) {
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
        delete p;
    }
    m_programs.clear();
}

QProcessEnvironment TestCommandLine::environment(bool offscreen, const QString& path) const {
    // Starts from the real environment and drops every display variable, so a program started
    // without `offscreen` has no platform to open a window on. XDG_RUNTIME_DIR is dropped with
    // them.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR"})
        env.remove(QString::fromLatin1(name));
    if (offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString home = m_home->path();
    // The home folder and the XDG data, config and cache folders all point into m_home. Anything
    // the program makes per user therefore shows up in Contents(m_home) and never in the real home
    // folder.
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
    // The default PATH "/nonexistent" lets the program find no helper programs at all.
    // dataFolderHoldsTheRegister passes a folder holding one script instead.
    env.insert(QStringLiteral("PATH"), path);
    env.insert(QStringLiteral("QUILO_NO_MESSAGE_BOX"), QStringLiteral("1"));
    return env;
}

QProcess* TestCommandLine::start(const QStringList& arguments, const QProcessEnvironment& env,
                                 const QString& workingFolder) {
    // The process is kept in m_programs before it starts, so cleanup deletes it even when a check
    // fails halfway. The result of waitForStarted is not checked; a program that did not start
    // shows up in the caller's waits.
    auto* p = new QProcess;
    m_programs.append(p);
    p->setProcessEnvironment(env);
    p->setWorkingDirectory(workingFolder);
    p->start(Program, arguments);
    p->waitForStarted();
    return p;
}

QString TestCommandLine::expand(const QString& text) const {
    // Only the first character counts. "@/stick/register" becomes the work folder's path followed
    // by "/stick/register", "~/.local/share/licenses" gets the home folder's path, and "register"
    // stays as it is, relative to the program's working folder.
    if (text.startsWith(QLatin1Char('@')))
        return m_work->path() + text.mid(1);
    if (text.startsWith(QLatin1Char('~')))
        return m_home->path() + text.mid(1);
    return text;
}

QStringList TestCommandLine::expand(const QStringList& texts) const {
    QStringList result;
    for (const QString& text : texts)
        result.append(expand(text));
    return result;
}

void TestCommandLine::answersWithoutWindow_data() {
    // Each row is one command line, run in @/here with no display. Output and error are regular
    // expressions checked with Matches, and every row must leave the home folder empty and the
    // work folder holding only "here".
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a pattern for standard output
    QTest::addColumn<QString>("error");  // a pattern for standard error

    // The help must begin with the usage line and list -h/--help, -v/--version and --data-dir
    // <folder>, each followed by some description text. It must end with a newline at the very end
    // of the output.
    const QString help = QStringLiteral("^Usage: quilo \\[options\\]\\n[\\s\\S]*\\n  -h, --help +\\S[\\s\\S]*\\n  -v, "
                                        "--version +\\S[\\s\\S]*\\n  --data-dir <folder> +\\S[\\s\\S]*\\n\\z");
    const QString version =
        QStringLiteral("^Quilo %1\\n\\z").arg(QRegularExpression::escape(QStringLiteral(QUILO_EXPECTED_VERSION)));
    // Matches only an empty text: nothing may be written to that stream.
    const QString nothing = QStringLiteral("^\\z");
    // Every usage error ends with this line, after the message that names the problem.
    const QString tryHelp = QStringLiteral("\\nTry 'quilo --help' for the options.\\n\\z");

    QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << 0 << help << nothing;
    QTest::newRow("-h") << QStringList{QStringLiteral("-h")} << 0 << help << nothing;
    // The help is all it does: the folder is not made.
    QTest::newRow("--help with --data-dir")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("register"), QStringLiteral("--help")} << 0 << help
        << nothing;
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << 0 << version << nothing;
    QTest::newRow("-v") << QStringList{QStringLiteral("-v")} << 0 << version << nothing;
    // The order of the options does not matter, and "register" is not made here either.
    QTest::newRow("--version with --data-dir")
        << QStringList{QStringLiteral("--version"), QStringLiteral("--data-dir=register")} << 0 << version << nothing;

    // An unknown option is named as it was typed.
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << UsageExitCode << nothing
                                    << QStringLiteral("^quilo: Unknown option '--bogus'\\.") + tryHelp;
    QTest::newRow("unknown option beside --help")
        << QStringList{QStringLiteral("--help"), QStringLiteral("--bogus=1")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unknown option '--bogus'\\.") + tryHelp;
    // Qt's own options (-platform, -style, ...) are not taken: its environment variables are.
    QTest::newRow("Qt's -platform") << QStringList{QStringLiteral("-platform"), QStringLiteral("offscreen")}
                                    << UsageExitCode << nothing
                                    << QStringLiteral("^quilo: Unknown option '-platform'\\.") + tryHelp;
    // Several unknown options are named together in one message, in the order given; the value
    // "fusion" after -style is not reported as an option.
    QTest::newRow("two unknown options") << QStringList{QStringLiteral("-style"), QStringLiteral("fusion"),
                                                        QStringLiteral("--x")}
                                         << UsageExitCode << nothing
                                         << QStringLiteral("^quilo: Unknown options '-style', '--x'\\.") + tryHelp;
    // An option given twice is refused, not read as the last one.
    QTest::newRow("--list twice") << QStringList{QStringLiteral("--list"), QStringLiteral("all"),
                                                 QStringLiteral("--list"), QStringLiteral("expired")}
                                  << UsageExitCode << nothing
                                  << QStringLiteral(
                                         "^quilo: --list is given 2 times \\(all, expired\\): give it once\\.") +
                                         tryHelp;
    // Both spellings, "--data-dir A" and "--data-dir=B", count as the same option, and the message
    // lists both values in order.
    QTest::newRow("--data-dir twice")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("A"), QStringLiteral("--data-dir=B")}
        << UsageExitCode << nothing
        << QStringLiteral("^quilo: --data-dir is given 2 times \\(A, B\\): give it once\\.") + tryHelp;
    // -v is the same option as --version, so this counts as two. The option takes no value, so the
    // message lists none in brackets.
    QTest::newRow("-v and --version") << QStringList{QStringLiteral("-v"), QStringLiteral("--version")} << UsageExitCode
                                      << nothing
                                      << QStringLiteral("^quilo: --version is given 2 times: give it once\\.") +
                                             tryHelp;
    QTest::newRow("--data-dir without a folder")
        << QStringList{QStringLiteral("--data-dir")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Missing value after '--data-dir'\\.") + tryHelp;
    // An empty value after "=" is not the same error as a missing value: "--data-dir" alone lacks
    // a value, while "--data-dir=" names no folder.
    QTest::newRow("--data-dir with an empty name")
        << QStringList{QStringLiteral("--data-dir=")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --data-dir needs the name of a folder\\.") + tryHelp;
    // --days and --format belong to --list; kinds and formats are checked before any file is read.
    QTest::newRow("--days without --list")
        << QStringList{QStringLiteral("--days"), QStringLiteral("7")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --days goes with --list\\.") + tryHelp;
    QTest::newRow("--format without --list") << QStringList{QStringLiteral("--format=csv")} << UsageExitCode << nothing
                                             << QStringLiteral("^quilo: --format goes with --list\\.") + tryHelp;
    QTest::newRow("--list of an unknown kind")
        << QStringList{QStringLiteral("--list"), QStringLiteral("old")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unknown list 'old': use all, expired or expiring\\.") + tryHelp;
    QTest::newRow("--list without a kind") << QStringList{QStringLiteral("--list")} << UsageExitCode << nothing
                                           << QStringLiteral("^quilo: Missing value after '--list'\\.") + tryHelp;
    QTest::newRow("--format of an unknown name")
        << QStringList{QStringLiteral("--list=all"), QStringLiteral("--format=xml")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unknown format 'xml': use text, csv, json, xlsx or ics\\.") + tryHelp;
    QTest::newRow("--output without --list")
        << QStringList{QStringLiteral("--output=list.xlsx")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --output goes with --list\\.") + tryHelp;
    QTest::newRow("--output with an empty name")
        << QStringList{QStringLiteral("--list=all"), QStringLiteral("--output=")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --output needs the name of a file\\.") + tryHelp;
    // One row per bad value: a negative number, letters, a fraction, an empty value, and
    // 99999999999, which is larger than a 32-bit int. The value is regex-escaped because "1.5"
    // holds a dot.
    for (const char* days : {"-1", "abc", "1.5", "", "99999999999"})
        QTest::addRow("--days %s", days) << QStringList{QStringLiteral("--list=expiring"),
                                                        QStringLiteral("--days=") + QLatin1String(days)}
                                         << UsageExitCode << nothing
                                         << QStringLiteral(
                                                "^quilo: --days needs a whole number of 0 or more, not '%1'\\.")
                                                    .arg(QRegularExpression::escape(QLatin1String(days))) +
                                                tryHelp;
    // --import and --export need a register; each of them, and --list, is a command of its own.
    const QString address = QStringLiteral("--database=postgresql://quilo@/quilo");
    QTest::newRow("--import without --database")
        << QStringList{QStringLiteral("--import"), QStringLiteral("licences.csv")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --import goes with --database\\.") + tryHelp;
    QTest::newRow("--export without --database")
        << QStringList{QStringLiteral("--export=licences.csv")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --export goes with --database\\.") + tryHelp;
    QTest::newRow("--export with --data-dir but without --database")
        << QStringList{QStringLiteral("--export=licences.csv"), QStringLiteral("--data-dir=register")} << UsageExitCode
        << nothing << QStringLiteral("^quilo: --export goes with --database\\.") + tryHelp;
    // The address here is well formed, so the refusal comes from giving two commands at once and
    // not from --database.
    QTest::newRow("--import with --list")
        << QStringList{QStringLiteral("--list=all"), QStringLiteral("--import=licences.csv"), address} << UsageExitCode
        << nothing
        << QStringLiteral("^quilo: --import, --export, --list, --history and --renew go one at a time\\.") + tryHelp;
    QTest::newRow("--import with --export")
        << QStringList{QStringLiteral("--import=a.csv"), QStringLiteral("--export=b.csv"), address} << UsageExitCode
        << nothing
        << QStringLiteral("^quilo: --import, --export, --list, --history and --renew go one at a time\\.") + tryHelp;
    // An empty value and a value of blanks only are refused alike.
    for (const char* value : {"", "   "})
        QTest::addRow("--database with the value '%s'", value)
            << QStringList{QStringLiteral("--database=") + QLatin1String(value)} << UsageExitCode << nothing
            << QStringLiteral("^quilo: --database needs the address of a PostgreSQL database\\.") + tryHelp;
    QTest::newRow("--database without a value")
        << QStringList{QStringLiteral("--database")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Missing value after '--database'\\.") + tryHelp;
    QTest::newRow("--import with an empty file name")
        << QStringList{QStringLiteral("--import="), address} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --import needs the name of a license file\\.") + tryHelp;
    QTest::newRow("--days with --import")
        << QStringList{QStringLiteral("--import=licences.csv"), address, QStringLiteral("--days=7")} << UsageExitCode
        << nothing << QStringLiteral("^quilo: --days goes with --list\\.") + tryHelp;
    QTest::newRow("--format with --export")
        << QStringList{QStringLiteral("--export=licences.csv"), address, QStringLiteral("--format=csv")}
        << UsageExitCode << nothing << QStringLiteral("^quilo: --format goes with --list\\.") + tryHelp;
    // --history and --renew take a record number from 1; their options go with them only.
    for (const char* number : {"0", "-1", "x", "", "1.5", "99999999999"})
        for (const char* command : {"history", "renew"})
            QTest::addRow("--%s %s", command, number)
                << QStringList{QStringLiteral("--%1=%2").arg(QLatin1String(command), QLatin1String(number))}
                << UsageExitCode << nothing
                << QStringLiteral("^quilo: --%1 needs the number of a record \\(1 for the first\\), not '%2'\\.")
                           .arg(QLatin1String(command), QRegularExpression::escape(QLatin1String(number))) +
                       tryHelp;
    // Two commands of the five are refused together just as --import with --export is; each of
    // --history and --renew also refuses 0, negative, non-numeric, empty, fractional and oversized
    // record numbers in the rows above, since records count from 1.
    QTest::newRow("--history with --renew")
        << QStringList{QStringLiteral("--history=1"), QStringLiteral("--renew=1")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --import, --export, --list, --history and --renew go one at a time\\.") + tryHelp;
    // --history takes only text and csv as formats.
    QTest::newRow("--history as json")
        << QStringList{QStringLiteral("--history=1"), QStringLiteral("--format=json")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unknown format 'json' for --history: use text or csv\\.") + tryHelp;
    QTest::newRow("--format with --renew")
        << QStringList{QStringLiteral("--renew=1"), QStringLiteral("--format=csv")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --format goes with --list or --history\\.") + tryHelp;
    QTest::newRow("--days with --history")
        << QStringList{QStringLiteral("--history=1"), QStringLiteral("--days=3")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --days goes with --list\\.") + tryHelp;
    // --start, --end, --price and --key given beside --history are refused as belonging to
    // --renew.
    for (const char* option : {"start", "end", "price", "key"})
        QTest::addRow("--%s without --renew", option)
            << QStringList{QStringLiteral("--history=1"), QStringLiteral("--%1=1").arg(QLatin1String(option))}
            << UsageExitCode << nothing
            << QStringLiteral("^quilo: --%1 goes with --renew\\.").arg(QLatin1String(option)) + tryHelp;
    QTest::newRow("--price twice") << QStringList{QStringLiteral("--renew=1"), QStringLiteral("--price=1"),
                                                  QStringLiteral("--price=2")}
                                   << UsageExitCode << nothing
                                   << QStringLiteral("^quilo: --price is given 2 times \\(1, 2\\): give it once\\.") +
                                          tryHelp;
    // The window without a display: one line that says so and how to list without one.
    const QString noDisplay = QStringLiteral("^quilo: the window needs a display [^\\n]*'quilo --list "
                                             "all\\|expired\\|expiring' prints the register\\.\\n\\z");
    // With no arguments the program goes for its window and ends with exit code 5. The noDisplay
    // pattern allows no newline before the final one, so the message is one line that names the
    // --list command.
    QTest::newRow("no display") << QStringList{} << NoDisplayExitCode << nothing << noDisplay;
    QTest::newRow("no display, --data-dir")
        << QStringList{QStringLiteral("--data-dir=register")} << NoDisplayExitCode << nothing << noDisplay;
    // A folder named without --data-dir would otherwise open the per-user register.
    QTest::newRow("a folder without --data-dir")
        << QStringList{QStringLiteral("register")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: Unexpected argument 'register'\\. .*--data-dir <folder>\\.") + tryHelp;
}

void TestCommandLine::answersWithoutWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);

    // No display, no offscreen platform: a program that went on to open its window would
    // end on Qt's fatal error instead.
    QProcess* program = start(arguments, environment(false), m_work->path() + QStringLiteral("/here"));
    QVERIFY(program->waitForFinished(20000));
    const QString out = QString::fromUtf8(program->readAllStandardOutput());
    const QString err = QString::fromUtf8(program->readAllStandardError());
    // Checked before the exit code, so a crash or abort shows the program's error output rather
    // than only a wrong code.
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(program->exitCode(), exitCode);
    const QString outputProblem = Matches(out, output);
    QVERIFY2(outputProblem.isEmpty(), qPrintable(outputProblem));
    const QString errorProblem = Matches(err, error);
    QVERIFY2(errorProblem.isEmpty(), qPrintable(errorProblem));
    // Even the rows that name --data-dir register leave no folder, neither in the home folder nor
    // below "here".
    QCOMPARE(Contents(m_home->path()), QStringList());
    QCOMPARE(Contents(m_work->path()), QStringList{QStringLiteral("here")});
}

// A display that is named but cannot be opened ends as a missing one does, not on Qt's abort.
void TestCommandLine::displayThatCannotBeOpened() {
    QProcessEnvironment env = environment(false);
    env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7391")); // no X server there
    QProcess* program = start({}, env, m_work->path() + QStringLiteral("/here"));
    QVERIFY(program->waitForFinished(20000));
    const QString err = QString::fromUtf8(program->readAllStandardError());
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(program->exitCode(), NoDisplayExitCode);
    // Exactly one newline in the error output means the message is a single line and nothing else
    // followed it.
    QVERIFY2(err.startsWith(QLatin1String("quilo: the window needs a display")) && err.count(QLatin1Char('\n')) == 1,
             qPrintable(err));
    // Only data files are checked here, so other files the platform may leave in the home folder
    // do not fail the test.
    QCOMPARE(DataFilesUnder(m_home->path()), QStringList());
}

// A program file whose version stamp cannot be read says so and fails: it prints no version.
void TestCommandLine::versionThatCannotBeRead() {
    // First the real program must carry a readable stamp with the expected version, so that the
    // empty result later comes from the change made below and not from a program without a stamp.
    QCOMPARE(quilo::fileVersionText(Program), QStringLiteral(QUILO_EXPECTED_VERSION));
    QFile original(Program);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QByteArray bytes = original.readAll();
    // Every complete stamp is spoilt (one bit of its check half); the program's reader keeps
    // its own copy of the marker, which is left as it is.
    namespace vb = quilo::versionblock;
    const QByteArrayView marker(vb::Marker, qsizetype(vb::MarkerSize));
    int spoilt = 0;
    // Each occurrence of the marker is tried, searching again from one byte further on. An
    // occurrence too close to the end to hold a whole block ends the search, since every later one
    // is closer still.
    for (qsizetype at = bytes.indexOf(marker); at >= 0; at = bytes.indexOf(marker, at + 1)) {
        if (bytes.size() - at < qsizetype(vb::BlockSize))
            break;
        if (vb::find(QByteArrayView(bytes).sliced(at, vb::BlockSize))) {
            bytes[at + vb::MarkerSize + 8] = char(bytes[at + vb::MarkerSize + 8] ^ 1);
            ++spoilt;
        }
    }
    // Without at least one spoilt stamp, the copy would still print a version and the test would
    // prove nothing.
    QVERIFY(spoilt > 0);
    const QString copy = m_work->filePath(QStringLiteral("quilo"));
    QFile out(copy);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QCOMPARE(out.write(bytes), bytes.size());
    out.close();
    // The copy in the work folder must be executable by its owner to be started at all.
    QVERIFY(out.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The library's own reader must already refuse the copy before the program is run on it.
    QCOMPARE(quilo::fileVersionText(copy), QString());

    QProcess program;
    program.setProcessEnvironment(environment(false));
    program.start(copy, {QStringLiteral("--version")});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Exit code 1 and an empty standard output: the program prints no version text at all, not
    // even a wrong one.
    QCOMPARE(program.exitCode(), 1);
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY2(err.contains(QStringLiteral("no version can be read from ") + copy), qPrintable(err));
}

// An answer that does not reach standard output (a full disk) is a failure, not an answer.
void TestCommandLine::answerThatCannotBeWritten_data() {
    // One row for each option whose answer goes to standard output.
    QTest::addColumn<QString>("option");
    QTest::newRow("--help") << QStringLiteral("--help");
    QTest::newRow("--version") << QStringLiteral("--version");
}

void TestCommandLine::answerThatCannotBeWritten() {
    QFETCH(QString, option);
    // /dev/full can be opened, but every write to it fails with ENOSPC. Where it cannot be
    // written, the test is skipped.
    if (!QFileInfo(QStringLiteral("/dev/full")).isWritable())
        QSKIP("no /dev/full here");
    QProcess program;
    program.setProcessEnvironment(environment(false));
    // Only standard output goes to /dev/full; standard error still reaches the test.
    program.setStandardOutputFile(QStringLiteral("/dev/full"));
    program.start(Program, {option});
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
    // The message must carry the system's text for ENOSPC, as strerror gives it in the test's own
    // process.
    QVERIFY2(err.contains(QStringLiteral("quilo: the answer could not be written: ") +
                          QString::fromLocal8Bit(std::strerror(ENOSPC))),
             qPrintable(err));
}

void TestCommandLine::dataFolderHoldsTheRegister_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" is the work folder; the program starts in @/here
    QTest::addColumn<QString>("folder");        // where the register is expected, below @

    QTest::newRow("absolute") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/register")}
                              << QStringLiteral("stick/register");
    QTest::newRow("relative to the working folder")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("register")} << QStringLiteral("here/register");
    // "." and "..", doubled separators and trailing separators are resolved against @/here, giving
    // the same folder as plain "register".
    QTest::newRow("relative, with . and .. and trailing separators")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("./sub/../register//")}
        << QStringLiteral("here/register");
    // From @/here, "../stick/new/register" lies in the work folder. Neither stick nor stick/new
    // exists before the start, so the program must make them.
    QTest::newRow("--data-dir=, missing parents made")
        << QStringList{QStringLiteral("--data-dir=../stick/new/register")} << QStringLiteral("stick/new/register");
}

void TestCommandLine::dataFolderHoldsTheRegister() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, folder);

    // A mail client on the PATH: start-up records it in the settings file, so the program
    // writes a data file where it keeps the register.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // A shell script that exits at once. The PATH given below holds only its folder, so it is the
    // one mail client that start-up can find.
    const QString mailClient = bin.filePath(QStringLiteral("thunderbird"));
    {
        QFile f(mailClient);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nexit 0\n");
    }
    QVERIFY(QFile::setPermissions(mailClient, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    // The expected data folder, as an absolute path below the work folder.
    const QString dataFolder = m_work->filePath(folder);
    // On the offscreen platform the program opens its window and keeps running, so the lock and
    // the settings file can be watched while it runs.
    QProcess* program =
        start(expand(arguments), environment(true, bin.path()), m_work->filePath(QStringLiteral("here")));
    // The lock comes first. If it does not appear, the program's error output is shown.
    QVERIFY2(WaitForLock(dataFolder, *program), qPrintable(QString::fromUtf8(program->readAllStandardError())));
    const QString settings = dataFolder + QStringLiteral("/ini.dat");
    // ini.dat may be written after the lock is taken, so the test waits up to 20 s for the file to
    // hold bytes.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(settings).size() > 0, 20000);
    QFile f(settings);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // encodeName gives the path as the file system writes it, so the check holds whatever
    // characters the temporary path holds.
    QVERIFY2(f.readAll().contains(QFile::encodeName(mailClient)), "the mail client is not in the settings");
    QCOMPARE(program->state(), QProcess::Running);

    // Only these two data files, both in the data folder: no license.csv is made, and nothing in
    // the per-user folder below the home folder.
    QCOMPARE(DataFilesUnder(m_work->path()),
             (QStringList{folder + QStringLiteral("/ini.dat"), folder + QStringLiteral("/quilo.lock")}));
    QCOMPARE(DataFilesUnder(m_home->path()), QStringList());

    // Ended as at log-out, it lets go of the lock in that folder.
    program->terminate();
    QVERIFY(program->waitForFinished(20000));
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    // After a normal exit, the lock file is gone from the data folder.
    QVERIFY(!QFileInfo::exists(dataFolder + QStringLiteral("/quilo.lock")));
}

void TestCommandLine::secondStartOnTheSameDataFolder_data() {
    // The first program runs with --data-dir @/stick/register, started in @/here; @/link
    // leads to @/stick/register. "@" is the work folder, "~" the home folder.
    QTest::addColumn<QStringList>("arguments"); // the second start's, also started in @/here
    QTest::addColumn<QString>("runsIn");        // empty: refused as already running; else its data folder

    QTest::newRow("the same path") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/register")}
                                   << QString();
    QTest::newRow("the same folder, written relative and untidy")
        << QStringList{QStringLiteral("--data-dir=../stick/./register/")} << QString();
    QTest::newRow("the same folder through a symbolic link")
        << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/link")} << QString();
    QTest::newRow("another folder") << QStringList{QStringLiteral("--data-dir"), QStringLiteral("@/stick/other")}
                                    << QStringLiteral("@/stick/other");
    // Without --data-dir the per-user register lies below XDG_DATA_HOME, which environment sets to
    // ~/.local/share.
    QTest::newRow("the per-user folder") << QStringList() << QStringLiteral("~/.local/share/licenses");
}

void TestCommandLine::secondStartOnTheSameDataFolder() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, runsIn);

    const QString here = m_work->filePath(QStringLiteral("here"));
    const QString register_ = m_work->filePath(QStringLiteral("stick/register"));
    QVERIFY(QDir().mkpath(register_));
    // The link is made after the folder exists and points at it by absolute path, for the row that
    // reaches the same folder through it.
    QVERIFY(QFile::link(register_, m_work->filePath(QStringLiteral("link"))));

    // The first program uses the absolute folder and the offscreen platform. It must hold the lock
    // before the second program starts.
    QProcess* first = start({QStringLiteral("--data-dir"), register_}, environment(true), here);
    QVERIFY2(WaitForLock(register_, *first), qPrintable(QString::fromUtf8(first->readAllStandardError())));

    QProcess* second = start(expand(arguments), environment(true), here);
    if (runsIn.isEmpty()) {
        // A refused second start must end by itself, with exit code 3 and the reason on standard
        // error.
        QVERIFY(second->waitForFinished(20000));
        const QString err = QString::fromUtf8(second->readAllStandardError());
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), AlreadyRunningExitCode);
        QVERIFY2(err.contains(QStringLiteral("Quilo is already running.")), qPrintable(err));
    } else {
        // The lock belongs to one data folder: another folder's start runs beside the first.
        QVERIFY2(WaitForLock(expand(runsIn), *second), qPrintable(QString::fromUtf8(second->readAllStandardError())));
    }
    // In every row the first program keeps running and keeps its lock: a refused start neither
    // takes the lock nor removes it.
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(LockHolder(register_), first->processId());
}

// --list prints the records of the register and ends: no display, no lock taken, nothing made
// or written, also while a running program holds the register's lock. End dates are read in
// the file's format (here German, as the locale's); one that is no date is named on standard
// error and does not change the exit code.
void TestCommandLine::listPrintsRecords_data() {
    QTest::addColumn<QStringList>("arguments"); // "@" is the work folder; the register is @/register
    QTest::addColumn<bool>("fixture");          // the register holds the licence file below
    QTest::addColumn<bool>("locked");           // a running program holds the register's lock
    QTest::addColumn<QByteArray>("output");     // {past} {today} {soon} {later} stand for the dates
    QTest::addColumn<QByteArray>("error");

    const QStringList dataFolderOption{QStringLiteral("--data-dir"), QStringLiteral("@/register")};
    const QByteArray allText("Record  Software   Expires     Vendor   Price  Users  Licensee\n"
                             "1       Acme CAD   {past}  Acme     100    2      Ops\n"
                             "2       Beta Mail  {soon}  Beta\n"
                             "3       Gamma      31.02.2025  Gamma\n"
                             "4       Delta DB   {today}  Delta\n"
                             "5       Eps        {later}  Epsilon\n");
    // Only the filtered lists compare end dates, so only they report record 3's impossible date.
    // "all" prints the date as written, with an empty error output.
    const QByteArray unreadable("quilo: record 3: '31.02.2025' is not a valid date\n");
    const QByteArray csvHeader("record,vendor,street,email,startDate,endDate,software,country,web,postcode,city,"
                               "phone,fax,price,users,licensee,productKey\r\n");
    // With no records the columns are only as wide as their headings, two spaces apart.
    const QByteArray noRecords("Record  Software  Expires  Vendor  Price  Users  Licensee\n");

    QTest::newRow("all, text") << QStringList{QStringLiteral("--list"), QStringLiteral("all")} + dataFolderOption
                               << true << false << allText << QByteArray();
    // The lock the test holds stands for a running window; --list must still read and print the
    // register.
    QTest::newRow("all, while a running program holds the lock")
        << QStringList{QStringLiteral("--list"), QStringLiteral("all")} + dataFolderOption << true << true << allText
        << QByteArray();
    QTest::newRow("expired, csv") << QStringList{QStringLiteral("--list=expired"), QStringLiteral("--format=csv")} +
                                         dataFolderOption
                                  << true << false
                                  << csvHeader + "1,Acme,,a@acme.example,,{past},Acme CAD,,,,,,,100,2,Ops,\r\n"
                                  << unreadable;
    QTest::newRow("expired, json") << QStringList{QStringLiteral("--list=expired"), QStringLiteral("--format"),
                                                  QStringLiteral("json")} +
                                          dataFolderOption
                                   << true << false
                                   << QByteArray("[\n    {\n        \"record\": 1,\n        \"vendor\": \"Acme\",\n"
                                                 "        \"street\": \"\",\n        \"email\": \"a@acme.example\",\n"
                                                 "        \"startDate\": \"\",\n        \"endDate\": \"{past}\",\n"
                                                 "        \"software\": \"Acme CAD\",\n        \"country\": \"\",\n"
                                                 "        \"web\": \"\",\n        \"postcode\": \"\",\n"
                                                 "        \"city\": \"\",\n        \"phone\": \"\",\n"
                                                 "        \"fax\": \"\",\n        \"price\": \"100\",\n"
                                                 "        \"users\": \"2\",\n        \"licensee\": \"Ops\",\n"
                                                 "        \"productKey\": \"\"\n    }\n]\n")
                                   << unreadable;
    // Without --days the window is 30 days. Today and today plus 9 are listed; today plus 31 and
    // yesterday are not. The rows come by end date, so record 4 comes before record 2.
    QTest::newRow("expiring, text, 30 days by default")
        << QStringList{QStringLiteral("--list"), QStringLiteral("expiring")} + dataFolderOption << true << false
        << QByteArray("Record  Software   Expires     Vendor  Price  Users  Licensee\n"
                      "4       Delta DB   {today}  Delta\n"
                      "2       Beta Mail  {soon}  Beta\n")
        << unreadable;
    // With 8 days the record ending in 9 days drops out, and only today's record is left.
    QTest::newRow("expiring, csv, --days 8: the record ending in 9 days left out")
        << QStringList{QStringLiteral("--list=expiring"), QStringLiteral("--days=8"), QStringLiteral("--format=csv")} +
               dataFolderOption
        << true << false << csvHeader + "4,Delta,,d@d.example,,{today},Delta DB,,,,,,,,,,\r\n"
        << unreadable;
    // With 0 days not even the record that ends today is listed, and the output is only the
    // header.
    QTest::newRow("expiring, --days 0") << QStringList{QStringLiteral("--list=expiring"), QStringLiteral("--days=0")} +
                                               dataFolderOption
                                        << true << false << noRecords << unreadable;
    QTest::newRow("no licence file") << QStringList{QStringLiteral("--list"), QStringLiteral("expired")} +
                                            dataFolderOption
                                     << false << false << noRecords << QByteArray();
    // A --data-dir that does not exist gives the CSV header only, and the snapshots show that the
    // folder was not made.
    QTest::newRow("no data folder: none is made")
        << QStringList{QStringLiteral("--list=all"), QStringLiteral("--format=csv"), QStringLiteral("--data-dir"),
                       QStringLiteral("@/nowhere")}
        << false << false << csvHeader << QByteArray();
    // The per-user register is empty in the fresh home folder, so only the header is printed.
    QTest::newRow("the per-user register")
        << QStringList{QStringLiteral("--list=all")} << false << false << noRecords << QByteArray();
}

void TestCommandLine::listPrintsRecords() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, fixture);
    QFETCH(bool, locked);
    QFETCH(QByteArray, output);
    QFETCH(QByteArray, error);

    const QDate today = QDate::currentDate();
    // The dates are set relative to the day the test runs, so every row keeps its meaning on any
    // day. withDates writes them as dd.MM.yyyy in place of the placeholders, both in the fixture
    // and in the expected output.
    const QList<std::pair<QByteArray, QDate>> dates{{"{past}", today.addDays(-1)},
                                                    {"{today}", today},
                                                    {"{soon}", today.addDays(9)},
                                                    {"{later}", today.addDays(31)}};
    const auto withDates = [&dates](QByteArray text) {
        for (const auto& [name, date] : dates)
            text.replace(name, date.toString(QStringLiteral("dd.MM.yyyy")).toLatin1());
        return text;
    };
    const QString registerFolder = m_work->filePath(QStringLiteral("register"));
    QVERIFY(QDir().mkpath(registerFolder));
    // Fields are separated by semicolons and lines end in CRLF. The fifth field is the end date
    // that the placeholders fill.
    if (fixture) {
        QFile f(registerFolder + QStringLiteral("/license.csv"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(withDates("Acme;;a@acme.example;;{past};Acme CAD;;;;;;;100;2;Ops;\r\n"
                          "Beta;;b@beta.example;;{soon};Beta Mail;;;;;;;;;;\r\n"
                          "Gamma;;g@g.example;;31.02.2025;Gamma;;;;;;;;;;\r\n"
                          "Delta;;d@d.example;;{today};Delta DB;;;;;;;;;;\r\n"
                          "Epsilon;;e@e.example;;{later};Eps;;;;;;;;;;\r\n"));
    }
    // The lock object is made in every row, but it is acquired only in the locked rows.
    quilo::InstanceLock lock(registerFolder + QLatin1Char('/'));
    if (locked)
        QCOMPARE(lock.tryAcquire(), quilo::InstanceLock::Acquired);
    // The snapshots are taken after the fixture and the lock are in place, so the program must
    // leave even the lock file and its bytes as they are.
    const QStringList work = Snapshot(m_work->path());
    const QStringList home = Snapshot(m_home->path());

    // No display: a program that went on to open a window would end on Qt's fatal error.
    QProcessEnvironment env = environment(false);
    // A German locale, so the program reads and prints dates as dd.MM.yyyy, as the fixture writes
    // them.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    QProcess* program = start(expand(arguments), env, m_work->filePath(QStringLiteral("here")));
    QVERIFY(program->waitForFinished(20000));
    const QByteArray err = program->readAllStandardError();
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, err.constData());
    QCOMPARE(program->exitCode(), 0);
    // Standard output is compared byte for byte, after the placeholders in the expected text are
    // replaced.
    QCOMPARE(program->readAllStandardOutput(), withDates(output));
    QCOMPARE(err, error);
    QCOMPARE(Snapshot(m_work->path()), work);
    QCOMPARE(Snapshot(m_home->path()), home);
}

// A licence file that cannot be read ends the list with exit code 2 and the file's error.
void TestCommandLine::listOfAFileThatCannotBeRead_data() {
    // Only a missing file is an empty register: a file that cannot be reached is an error, so
    // that a report run from cron is never silently empty.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("unprivileged"); // run as an ordinary user (permissions bind)
    QTest::newRow("a folder in its place") << QStringLiteral("folder") << false;
    QTest::newRow("a loop of symbolic links") << QStringLiteral("loop") << false;
    QTest::newRow("a link into a folder the user may not enter") << QStringLiteral("closed link") << true;
    QTest::newRow("a data folder the user may not read") << QStringLiteral("closed folder") << true;
}

void TestCommandLine::listOfAFileThatCannotBeRead() {
    QFETCH(QString, kind);
    QFETCH(bool, unprivileged);
    // Rows that rely on permissions need an ordinary user. When none can be used,
    // UnprivilegedUnavailable gives the reason and the row is skipped.
    if (unprivileged && !quilo::test::UnprivilegedUnavailable().isEmpty())
        QSKIP(qPrintable(quilo::test::UnprivilegedUnavailable()));
    const QString registerFolder = m_work->filePath(QStringLiteral("register"));
    const QString licence = registerFolder + QStringLiteral("/license.csv");
    const QString closed = m_work->filePath(QStringLiteral("closed"));
    QVERIFY(QDir().mkpath(registerFolder));
    QVERIFY(QDir().mkpath(closed));
    // A readable one-record file in "closed". The link row points at it and the closed-folder row
    // copies it.
    QFile record(closed + QStringLiteral("/license.csv"));
    QVERIFY(record.open(QIODevice::WriteOnly));
    record.write("Vendor;;v@example.com;;31.12.2030;Program;;;;;;;;;;\r\n");
    record.close();
    // Four things at the license.csv path: a folder, a link to itself, a link into "closed", or a
    // plain copy whose folder is then closed.
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(licence));
    else if (kind == QLatin1String("loop"))
        QVERIFY(QFile::link(licence, licence));
    else if (kind == QLatin1String("closed link"))
        QVERIFY(QFile::link(closed + QStringLiteral("/license.csv"), licence));
    else
        QVERIFY(QFile::copy(closed + QStringLiteral("/license.csv"), licence));
    QVERIFY(quilo::test::OpenPathToEveryone(registerFolder));
    // No permission bits at all. The register folder itself loses them for "closed folder", and
    // the "closed" folder for every other row.
    QVERIFY(QFile::setPermissions(kind == QLatin1String("closed folder") ? registerFolder : closed, {}));
    // Gives the owner back read, write and enter rights when the test ends, so the temporary
    // folders can be removed.
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(registerFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    QProcess program;
    program.setProcessEnvironment(environment(false));
    // Started in the system's temporary folder, with the register passed by absolute path.
    program.setWorkingDirectory(QDir::tempPath());
    const QStringList arguments{QStringLiteral("--list=all"), QStringLiteral("--data-dir"), registerFolder};
    if (unprivileged) {
        quilo::test::StartUnprivileged(program, Program, arguments);
    } else {
        program.start(Program, arguments);
    }
    QVERIFY(program.waitForFinished(20000));
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // The exit code of a usage error. The message must start with "quilo: ", name the licence
    // file's path and end with a newline.
    QVERIFY2(program.exitCode() == UsageExitCode, qPrintable(err));
    QCOMPARE(program.readAllStandardOutput(), QByteArray());
    QVERIFY2(err.startsWith(QStringLiteral("quilo: ")) && err.contains(licence) && err.endsWith(QLatin1Char('\n')),
             qPrintable(err));
}

quilo::test::PostgresCluster* TestCommandLine::server() {
    // The server is made and started on the first call only. m_serverRuns keeps the outcome, and a
    // server that did not start gives null from then on.
    if (!m_server) {
        m_server = std::make_unique<quilo::test::PostgresCluster>();
        m_serverRuns = m_server->start();
    }
    return m_serverRuns ? m_server.get() : nullptr;
}

QProcess* TestCommandLine::run(const QStringList& arguments) {
    // As in the list tests: no display and a German locale, started in @/here.
    QProcessEnvironment env = environment(false);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    QProcess* program = start(arguments, env, m_work->filePath(QStringLiteral("here")));
    // The result of the wait is not checked; callers read the exit status and exit code
    // themselves.
    program->waitForFinished(60000);
    return program;
}

QString TestCommandLine::registerWith(const QString& name, const QByteArray& licenceFile) {
    quilo::test::PostgresCluster* pg = server();
    // A server that cannot start, or a database that cannot be made, returns an empty address with
    // a warning giving the server's error.
    if (!pg || !pg->createDatabase(name)) {
        qWarning("the database %s cannot be made: %s", qPrintable(name), qPrintable(serverProblem()));
        return {};
    }
    const QString address = pg->address(name);
    // A null licenceFile stops here with an empty database. The rows that pass QByteArray() use
    // this to get an empty register.
    if (licenceFile.isNull())
        return address;
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("license.csv")));
    if (!file.open(QIODevice::WriteOnly) || file.write(licenceFile) != licenceFile.size())
        return {};
    file.close();
    QProcess* program = run({QStringLiteral("--import"), file.fileName(), QStringLiteral("--database"), address});
    // One record per newline: a three-line file must print "3 records copied into ", then the
    // address and a newline.
    const QByteArray expected =
        QByteArray::number(licenceFile.count('\n')) + " records copied into " + address.toUtf8() + '\n';
    // Any other exit or output counts as a failed import, and the program's error output becomes
    // the warning.
    if (program->exitStatus() != QProcess::NormalExit || program->exitCode() != 0 ||
        program->readAllStandardOutput() != expected) {
        qWarning("quilo --import failed: %s", program->readAllStandardError().constData());
        return {};
    }
    return address;
}

// Commands on a register that cannot be used end without doing anything: --import and
// --export with exit code 1, --list with 2 (as for a licence file that cannot be read), a
// message on standard error that names the address without its password, nothing on
// standard output, no folder made and no file written. No server is needed.
void TestCommandLine::databaseCommandThatFails_data() {
    QTest::addColumn<QStringList>("arguments"); // {work} stands for the work folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("error"); // a pattern for standard error

    struct Address {
        const char* name;
        QString address;
        QString error;
    };
    // Three addresses are refused as they are read, with no connection tried. The last is well
    // formed but names a socket folder where no server listens. Its pattern checks that the first
    // line names the address without the password, forbids "secret" anywhere after it through the
    // negative lookahead, and needs at least one more line with text.
    const QList<Address> addresses{
        {"another scheme", QStringLiteral("mysql://quilo@localhost/quilo"),
         QStringLiteral("^quilo: \"mysql://quilo@localhost/quilo\" is no PostgreSQL address: it does not begin with "
                        "postgresql://\\n\\z")},
        {"no database", QStringLiteral("postgresql://quilo@localhost/"),
         QStringLiteral("^quilo: \"postgresql://quilo@localhost/\" is no PostgreSQL address: it names no "
                        "database\\n\\z")},
        {"an option of its own", QStringLiteral("postgresql://quilo@localhost/quilo?options=-csearch_path%3Devil"),
         QStringLiteral("^quilo: \"[^\"]+\" is no PostgreSQL address: the option \"options\" is not known\\n\\z")},
        // No server listens in that folder; the password stays unseen.
        {"no server", QStringLiteral("postgresql://quilo:secret@/quilo?host={work}/no-server"),
         QStringLiteral(
             "^quilo: Cannot connect to the shared register postgresql://quilo@/quilo\\?host=\\S+/no-server\\.\\n"
             "(?![\\s\\S]*secret)[\\s\\S]*\\S[\\s\\S]*\\n\\z")},
    };
    // Every address gives three rows: --import and --export end with 1, --list with 2.
    for (const Address& a : addresses) {
        const QString database = QStringLiteral("--database=") + a.address;
        QTest::addRow("--import, %s", a.name)
            << QStringList{QStringLiteral("--import=licences.csv"), database} << 1 << a.error;
        QTest::addRow("--export, %s", a.name)
            << QStringList{QStringLiteral("--export=out.csv"), database} << 1 << a.error;
        QTest::addRow("--list, %s", a.name)
            << QStringList{QStringLiteral("--list=all"), database} << UsageExitCode << a.error;
    }
    // The file is looked for before the register.
    QTest::newRow("--import of a file that is not there")
        << QStringList{QStringLiteral("--import=missing.csv"),
                       QStringLiteral("--database=postgresql://quilo@/quilo?host={work}/no-server")}
        << 1 << QStringLiteral("^quilo: [^\\n]*/here/missing\\.csv[^\\n]*\\n\\z");
}

void TestCommandLine::databaseCommandThatFails() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, error);

    // A real licences.csv in @/here, so --import=licences.csv finds its file and fails on the
    // address instead.
    QFile licences(m_work->filePath(QStringLiteral("here/licences.csv")));
    QVERIFY(licences.open(QIODevice::WriteOnly));
    licences.write("Acme;;a@acme.example;;31.12.2030;Acme CAD;;;;;;;;;;\r\n");
    licences.close();
    // Taken after licences.csv is written, so the program must change nothing at all in the work
    // folder.
    const QStringList work = Snapshot(m_work->path());

    // Puts the real work folder in place of {work} in every argument.
    QProcess* program = run(arguments.replaceInStrings(QStringLiteral("{work}"), m_work->path()));
    const QString err = QString::fromUtf8(program->readAllStandardError());
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, qPrintable(err));
    QCOMPARE(program->exitCode(), exitCode);
    QCOMPARE(program->readAllStandardOutput(), QByteArray());
    const QString problem = Matches(err, error);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QCOMPARE(Snapshot(m_work->path()), work);
    QCOMPARE(Contents(m_home->path()), QStringList());
}

// --list --database prints the records of the shared register as it prints those of a licence
// file: in the order they were added, each as its columns hold it now (also after a change made
// to them by other means than Quilo), and nothing is made in the data folder.
void TestCommandLine::listOfTheSharedRegister_data() {
    QTest::addColumn<QByteArray>("records"); // imported first; a null one imports nothing
    QTest::addColumn<QString>("sql");        // run on the register after the import
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("output");

    const QByteArray records("Acme;;a@acme.example;;31.12.2099;Acme CAD;;;;;;;100;2;Ops;\r\n"
                             "Beta;;b@beta.example;;01.01.2001;Beta Mail;;;;;;;;;;\r\n"
                             "Gamma;;g@g.example;;15.06.2098;Gamma;;;;;;;;;;\r\n");
    const QByteArray allText("Record  Software   Expires     Vendor  Price  Users  Licensee\n"
                             "1       Acme CAD   31.12.2099  Acme    100    2      Ops\n"
                             "2       Beta Mail  01.01.2001  Beta\n"
                             "3       Gamma      15.06.2098  Gamma\n");
    // The records are numbered from 1 in the order of the import, as the file's lines would be.
    QTest::newRow("all, text") << records << QString() << QStringList{QStringLiteral("--list=all")} << allText;
    QTest::newRow("expired, csv")
        << records << QString() << QStringList{QStringLiteral("--list=expired"), QStringLiteral("--format=csv")}
        << QByteArray("record,vendor,street,email,startDate,endDate,software,country,web,postcode,city,phone,fax,"
                      "price,users,licensee,productKey\r\n"
                      "2,Beta,,b@beta.example,,01.01.2001,Beta Mail,,,,,,,,,,\r\n");
    // The changed row comes back from the server after the others, and is listed first all the same.
    QTest::newRow("a record changed by other means")
        << records << QStringLiteral("UPDATE quilo_licences SET price = '120' WHERE id = 1")
        << QStringList{QStringLiteral("--list=all")} << QByteArray(allText).replace("100    2", "120    2");
    // The file's field "Acme" in quotes is read as Acme; set to "Acme" with its quotes by
    // other means, it is listed with them.
    QByteArray quoted = records;
    quoted.replace("Acme;", "\"Acme\";");
    QTest::newRow("a vendor set in quotes by other means")
        << quoted << QStringLiteral("UPDATE quilo_licences SET vendor = '\"Acme\"' WHERE id = 1")
        << QStringList{QStringLiteral("--list=all")}
        << QByteArray("Record  Software   Expires     Vendor  Price  Users  Licensee\n"
                      "1       Acme CAD   31.12.2099  \"Acme\"  100    2      Ops\n"
                      "2       Beta Mail  01.01.2001  Beta\n"
                      "3       Gamma      15.06.2098  Gamma\n");
    QTest::newRow("a quoted vendor as imported")
        << quoted << QString() << QStringList{QStringLiteral("--list=all")} << allText;
    // A null records value imports nothing, so the register stays empty and only the header is
    // printed.
    QTest::newRow("an empty register") << QByteArray() << QString() << QStringList{QStringLiteral("--list=all")}
                                       << QByteArray("Record  Software  Expires  Vendor  Price  Users  Licensee\n");
}

void TestCommandLine::listOfTheSharedRegister() {
    QFETCH(QByteArray, records);
    QFETCH(QString, sql);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, output);
    if (!server())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + serverProblem()));

    // Every row makes the database "list" anew and imports that row's records into it.
    const QString address = registerWith(QStringLiteral("list"), records);
    QVERIFY(!address.isEmpty());
    if (!sql.isEmpty()) {
        bool ok = false;
        // The SQL runs straight on the server and stands for a change made by another tool.
        server()->psql(QStringLiteral("list"), sql, &ok);
        QVERIFY2(ok, qPrintable(serverProblem()));
    }
    // Taken after the import and the SQL, so listing the shared register must leave the work
    // folder untouched.
    const QStringList work = Snapshot(m_work->path());
    QProcess* program = run(arguments + QStringList{QStringLiteral("--database"), address});
    const QByteArray err = program->readAllStandardError();
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, err.constData());
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(program->readAllStandardOutput(), output);
    QCOMPARE(err, QByteArray());
    QCOMPARE(Snapshot(m_work->path()), work);
    QCOMPARE(Contents(m_home->path()), QStringList());
}

// --export writes the register's records as a licence file in place of whatever file was
// there, whole: an empty register gives an empty file, and nothing of a longer old file is
// left at its end. Nothing else is left in the folder.
void TestCommandLine::exportReplacesTheFile_data() {
    QTest::addColumn<QByteArray>("records"); // imported first; a null one imports nothing
    QTest::addColumn<QByteArray>("before");  // the file before the export; null: there is none

    const QByteArray records("Acme;;a@acme.example;;31.12.2099;Acme CAD;;;;;;;100;2;Ops;\r\n"
                             "Beta;;b@beta.example;;01.01.2001;Beta Mail;;;;;;;;;;\r\n");
    // 200 long lines, so any part of the old file left in place would show as bytes after the new
    // records.
    QByteArray longer;
    for (int i = 0; i < 200; ++i)
        longer += "Old;;old@old.example;;31.12.2030;An old licence that is longer than the new ones;;;;;;;;;;\r\n";
    QTest::newRow("an empty register, no file") << QByteArray() << QByteArray();
    QTest::newRow("an empty register over a file") << QByteArray() << longer;
    QTest::newRow("records over a longer file") << records << longer;
    QTest::newRow("records over a shorter file") << records << QByteArray("x\r\n");
}

void TestCommandLine::exportReplacesTheFile() {
    QFETCH(QByteArray, records);
    QFETCH(QByteArray, before);
    if (!server())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + serverProblem()));

    const QString address = registerWith(QStringLiteral("export"), records);
    QVERIFY(!address.isEmpty());
    const QString folder = m_work->filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/license.csv");
    // A null value means no file is there before the export.
    if (!before.isNull()) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(before), before.size());
    }

    // The path is relative to @/here; the message must name it as the absolute path below @/out.
    QProcess* program =
        run({QStringLiteral("--export"), QStringLiteral("../out/license.csv"), QStringLiteral("--database"), address});
    const QByteArray err = program->readAllStandardError();
    QVERIFY2(program->exitStatus() == QProcess::NormalExit, err.constData());
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(err, QByteArray());
    // The count is the number of newlines in the imported records, 0 for an empty register.
    QCOMPARE(QString::fromUtf8(program->readAllStandardOutput()),
             QStringLiteral("%1 records written to %2\n").arg(records.count('\n')).arg(target));
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An empty register must give a file with no bytes at all.
    QCOMPARE(file.readAll(), records.isNull() ? QByteArray("") : records);
    // Afterwards the folder holds only license.csv: no temporary or backup file is left beside it.
    QCOMPARE(Contents(folder), QStringList{QStringLiteral("license.csv")});
    QCOMPARE(Contents(m_home->path()), QStringList());
}

// --import fills an empty register only: into one that holds records it adds nothing, ends
// with exit code 1 and says why.
void TestCommandLine::importOnlyIntoAnEmptyRegister() {
    if (!server())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + serverProblem()));
    // The register starts with one record, Acme.
    const QString address =
        registerWith(QStringLiteral("import"), "Acme;;a@acme.example;;31.12.2099;Acme CAD;;;;;;;;;;\r\n");
    QVERIFY(!address.isEmpty());
    QFile second(m_work->filePath(QStringLiteral("here/second.csv")));
    QVERIFY(second.open(QIODevice::WriteOnly));
    second.write("Beta;;b@beta.example;;01.01.2001;Beta Mail;;;;;;;;;;\r\n");
    second.close();

    QProcess* program = run({QStringLiteral("--import=second.csv"), QStringLiteral("--database"), address});
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(program->exitCode(), 1);
    QCOMPARE(program->readAllStandardOutput(), QByteArray());
    QCOMPARE(QString::fromUtf8(program->readAllStandardError()),
             QStringLiteral("quilo: The shared register %1 already holds records; an import only fills an empty one.\n")
                 .arg(address));
    bool ok = false;
    // The register still holds only Acme: no record of second.csv was added.
    QCOMPARE(server()->psql(QStringLiteral("import"), QStringLiteral("SELECT vendor FROM quilo_licences"), &ok),
             QStringLiteral("Acme\n"));
    QVERIFY(ok);
}

namespace {

// A licence file of four records: the first in Windows-1252, the second with a text behind the
// sixteenth field, the third without a start date, the fourth with an end date that is none.
const QByteArray RenewFirst = "\xc4lpha;;a@acme.example;01.01.2024;31.12.2030;Acme CAD;;;;;;;100,00;1;Ops;K1\r\n";
const QByteArray RenewSecond = "Beta;;b@beta.example;21.03.2024;20.03.2025;Beta Mail;;;;;;;50,00;2;Ops;K2;extra\r\n";
const QByteArray RenewThird = "Gamma;;g@g.example;;31.12.2029;Gamma;;;;;;;;;;K3\r\n";
const QByteArray RenewFourth = "Bad;;x@x.example;;someday;X;;;;;;;;;;\r\n";

} // namespace

// --renew renews one record of the licence file in one step, with the renewal dialog's
// defaults or what is given, and --history prints it as a renewal. Every other line keeps its
// bytes; a renewal that is refused writes nothing and says why.
void TestCommandLine::renewOnTheLicenceFile_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // a pattern
    QTest::addColumn<QString>("error");  // a pattern
    QTest::addColumn<int>("record");     // the record renewed (from 1), 0 for none
    QTest::addColumn<QByteArray>("renewed");

    const QString nothing = QStringLiteral("^\\z");
    // With no options the new period starts the day after the old end, 20.03.2025 giving
    // 21.03.2025, and ends a year later less a day, 20.03.2026. The price, the key and the
    // trailing "extra" field stay as they were.
    QTest::newRow("the defaults") << QStringList{QStringLiteral("--renew=2")} << 0
                                  << QStringLiteral("^Record 2 renewed: 21\\.03\\.2025 to 20\\.03\\.2026, price 50,00, "
                                                    "product key K2\\n\\z")
                                  << nothing << 2
                                  << QByteArray("Beta;;b@beta.example;21.03.2025;20.03.2026;Beta Mail;;;;;;;50,00;2;"
                                                "Ops;K2;extra\r\n");
    // Dates are accepted as yyyy-MM-dd and as short d.M.yy, "31.3.27" giving 31.03.2027. A key
    // holding a semicolon is written in quotes, so the line keeps its field count.
    QTest::newRow("all given")
        << QStringList{QStringLiteral("--renew"), QStringLiteral("2"),       QStringLiteral("--start=2025-04-01"),
                       QStringLiteral("--end"),   QStringLiteral("31.3.27"), QStringLiteral("--price=60,00"),
                       QStringLiteral("--key"),   QStringLiteral("K2; new")}
        << 0
        << QStringLiteral("^Record 2 renewed: 01\\.04\\.2025 to 31\\.03\\.2027, price 60,00, product key K2; new\\n")
        << nothing << 2
        << QByteArray("Beta;;b@beta.example;01.04.2025;31.03.2027;Beta Mail;;;;;;;60,00;2;Ops;\"K2; new\";extra\r\n");
    // Without a start date the new period begins after the old end, 31.12.2029, giving 01.01.2030
    // to 31.12.2030.
    QTest::newRow("a year without a start date")
        << QStringList{QStringLiteral("--renew=3")} << 0
        << QStringLiteral("^Record 3 renewed: 01\\.01\\.2030 to 31\\.12\\.2030") << nothing << 3
        << QByteArray("Gamma;;g@g.example;01.01.2030;31.12.2030;Gamma;;;;;;;;;;K3\r\n");
    // The default start 21.03.2025 still holds, so an end of 01.01.2025 lies before it and nothing
    // is written.
    QTest::newRow("the end before the start")
        << QStringList{QStringLiteral("--renew=2"), QStringLiteral("--end=2025-01-01")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: the end date 01\\.01\\.2025 lies before the start date 21\\.03\\.2025\\.\\n\\z") << 0
        << QByteArray();
    QTest::newRow("a start that is no date")
        << QStringList{QStringLiteral("--renew=2"), QStringLiteral("--start=soon")} << UsageExitCode << nothing
        << QStringLiteral("^quilo: --start: 'soon' is not a date; write it as dd\\.MM\\.yyyy or yyyy-MM-dd\\.\\n\\z")
        << 0 << QByteArray();
    // Exit code 6 for a record number past the end; the message gives the number of records, 4.
    QTest::newRow("no such record") << QStringList{QStringLiteral("--renew=5")} << 6 << nothing
                                    << QStringLiteral("^quilo: there is no record 5: the register holds 4\\.\\n\\z")
                                    << 0 << QByteArray();
    // The record exists, but its end date cannot be read, so no default period can be worked out;
    // the exit code is 1.
    QTest::newRow("an end date that is none")
        << QStringList{QStringLiteral("--renew=4")} << 1 << nothing
        << QStringLiteral("^quilo: record 4: the end date 'someday' is not a date") << 0 << QByteArray();
}

void TestCommandLine::renewOnTheLicenceFile() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, error);
    QFETCH(int, record);
    QFETCH(QByteArray, renewed);
    const QString folder = m_work->filePath(QStringLiteral("register"));
    QVERIFY(QDir().mkpath(folder));
    const QByteArray before = RenewFirst + RenewSecond + RenewThird + RenewFourth;
    QFile licence(folder + QStringLiteral("/license.csv"));
    QVERIFY(licence.open(QIODevice::WriteOnly));
    licence.write(before);
    licence.close();
    const QStringList dataFolderOption{QStringLiteral("--data-dir"), folder};

    QProcess* program = run(arguments + dataFolderOption);
    const QString out = QString::fromUtf8(program->readAllStandardOutput());
    const QString err = QString::fromUtf8(program->readAllStandardError());
    QCOMPARE(program->exitStatus(), QProcess::NormalExit);
    QVERIFY2(program->exitCode() == exitCode, qPrintable(err));
    QVERIFY2(Matches(out, output).isEmpty(), qPrintable(Matches(out, output)));
    QVERIFY2(Matches(err, error).isEmpty(), qPrintable(Matches(err, error)));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    // The expected file is the old one with only the renewed line swapped; refused rows expect the
    // old bytes unchanged.
    QByteArray after = before;
    if (record > 0) {
        const QList<QByteArray> lines{RenewFirst, RenewSecond, RenewThird, RenewFourth};
        after.replace(lines.at(record - 1), renewed);
    }
    QCOMPARE(licence.readAll(), after);
    // license-history.csv exists afterwards only when a renewal was written.
    QCOMPARE(Contents(folder).contains(QStringLiteral("license-history.csv")), record > 0);

    // The history of the record renewed: one renewal, its changed fields old -> new.
    program = run(QStringList{QStringLiteral("--history"), QString::number(std::max(record, 1))} + dataFolderOption);
    QCOMPARE(program->exitCode(), 0);
    const QString history = QString::fromUtf8(program->readAllStandardOutput());
    if (record == 0) {
        QCOMPARE(history, QStringLiteral("No changes are kept for this record.\n"));
        return;
    }
    // A timestamp to the second, ending either in Z or in a numeric offset.
    const QString when = QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d(Z|[+-]\\d\\d:\\d\\d)");
    // One "renewed" line, then one or more indented lines of the form field: "old" → "new", and
    // nothing after them.
    const QString problem = Matches(
        history, QStringLiteral("^%1  \\S+  renewed\\n(    [a-zA-Z]+: \"[^\"]*\" \u2192 \"[^\"]*\"\\n)+\\z").arg(when));
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(history.contains(QStringLiteral("    endDate: \"")), qPrintable(history));
    if (record == 2) {
        program = run(QStringList{QStringLiteral("--history=2"), QStringLiteral("--format=csv")} + dataFolderOption);
        QCOMPARE(program->exitCode(), 0);
        const QList<QByteArray> rows = program->readAllStandardOutput().split('\n');
        // The rows end in CRLF, so splitting at '\n' leaves "\r" at the end of each row and an
        // empty last element after the final newline.
        QCOMPARE(rows.first(), QByteArray("when,who,kind,field,before,after\r"));
        // The first change row carries the old start date, 21.03.2024, as its before value.
        QVERIFY2(rows.at(1).contains(",renewed,startDate,21.03.2024,"), rows.at(1).constData());
        QVERIFY(rows.last().isEmpty());
    }
}

// --renew changes the licence file only while no window works on its folder.
void TestCommandLine::renewWhileAWindowWorksOnTheFolder() {
    const QString folder = m_work->filePath(QStringLiteral("register"));
    QVERIFY(QDir().mkpath(folder));
    QFile licence(folder + QStringLiteral("/license.csv"));
    QVERIFY(licence.open(QIODevice::WriteOnly));
    licence.write(RenewSecond);
    licence.close();
    // The test holds the folder's lock itself and so stands in for a window working on that
    // folder.
    quilo::InstanceLock window(folder + QLatin1Char('/'));
    QCOMPARE(window.tryAcquire(), quilo::InstanceLock::Acquired);
    QProcess* program = run({QStringLiteral("--renew=1"), QStringLiteral("--data-dir"), folder});
    // Refused with exit code 3, and the file keeps exactly the bytes it had.
    QCOMPARE(program->exitCode(), AlreadyRunningExitCode);
    QVERIFY(program->readAllStandardError().startsWith("quilo: another Quilo works on "));
    QVERIFY(licence.open(QIODevice::ReadOnly));
    QCOMPARE(licence.readAll(), RenewSecond);
}

// On the shared register: --renew saves the renewal the server's history keeps as one, and
// --history prints the record's versions, the import and a row that another tool added too.
void TestCommandLine::historyAndRenewOnTheSharedRegister() {
    if (!server())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + serverProblem()));
    // The register holds Beta as record 1 and Gamma as record 2.
    const QString address = registerWith(QStringLiteral("renew"), RenewSecond + RenewThird);
    QVERIFY(!address.isEmpty());
    const QStringList database{QStringLiteral("--database"), address};
    // A given price is printed as given, "70", while the dates follow the defaults from the old
    // end date, 20.03.2025.
    QProcess* program = run(QStringList{QStringLiteral("--renew=1"), QStringLiteral("--price=70")} + database);
    QVERIFY2(program->exitCode() == 0, program->readAllStandardError().constData());
    QCOMPARE(program->readAllStandardOutput(),
             QByteArray("Record 1 renewed: 21.03.2025 to 20.03.2026, price 70, product key K2\n"));
    bool ok = false;
    // A row inserted straight into the table with psql, which the later checks find as record 3.
    server()->psql(QStringLiteral("renew"),
                   QStringLiteral("INSERT INTO quilo_licences (vendor, email, end_date) VALUES ('Delta', "
                                  "'d@d.example', '31.12.2031')"),
                   &ok);
    QVERIFY(ok);

    program = run(QStringList{QStringLiteral("--history=1"), QStringLiteral("--format=csv")} + database);
    QCOMPARE(program->exitCode(), 0);
    const QString csv = QString::fromUtf8(program->readAllStandardOutput());
    // Three renewed changes, of startDate, endDate or price, come before the imported rows. Each
    // imported row shows one field with an empty before value.
    const QString problem = Matches(csv, QStringLiteral("^when,who,kind,field,before,after\r\n"
                                                        "(\\S+,quilo,renewed,(startDate|endDate|price),[^\r]*\r\n){3}"
                                                        "(\\S+,quilo,imported,[a-zA-Z]+,,[^\r]*\r\n)+\\z"));
    QVERIFY2(problem.isEmpty(), qPrintable(problem + csv));
    program = run(QStringList{QStringLiteral("--history=3")} + database);
    QCOMPARE(program->exitCode(), 0);
    const QString text = QString::fromUtf8(program->readAllStandardOutput());
    // The inserted row shows up as added, with its vendor going from empty to Delta and quilo in
    // the who column.
    QVERIFY2(text.contains(QStringLiteral("  quilo  added\n    vendor: \"\" \u2192 \"Delta\"\n")), qPrintable(text));
    program = run(QStringList{QStringLiteral("--history=4")} + database);
    // There is no record 4, so the exit code is 6, as for --renew.
    QCOMPARE(program->exitCode(), 6);
}

// --list --format xlsx: a spreadsheet file with typed cells, written to --output (all or
// nothing) or to standard output when that is no terminal; a terminal is refused.
void TestCommandLine::listAsWorkbook() {
    const QString registerFolder = m_work->filePath(QStringLiteral("register"));
    QVERIFY(QDir().mkpath(registerFolder));
    QFile f(registerFolder + QStringLiteral("/license.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first record's vendor begins with "=", its postcode with a zero, its price is written in
    // German style and its key begins with "-". The second record has an impossible end date and
    // words for price and users.
    f.write("=cmd|' /C calc'!A0;;a@acme.example;01.02.2024;31.12.2099;Acme CAD;;;01067;;;;1.234,50;2;Ops;-KEY-1\r\n"
            "Beta;;b@beta.example;;31.02.2025;Beta;;;;;;;gratis;x;;\r\n");
    f.close();
    const QStringList list{QStringLiteral("--list=all"), QStringLiteral("--format=xlsx"), QStringLiteral("--data-dir"),
                           registerFolder};
    const QString out = m_work->filePath(QStringLiteral("here/list.xlsx"));
    QProcess* program = run(list + QStringList{QStringLiteral("--output"), QStringLiteral("list.xlsx")});
    QCOMPARE(program->exitCode(), 0);
    QCOMPARE(program->readAllStandardOutput(), QByteArray());
    const QList<QList<quilo::test::SheetCell>> rows = quilo::test::ReadWorkbook(out);
    // One header row and one row per record.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].value(0).value.toString(), QStringLiteral("record"));
    QCOMPARE(rows[0].value(16).value.toString(), QStringLiteral("productKey"));
    // Compares both the value and the cell type: in these checks "n" marks a number, "s" text and
    // "d" a date.
    const auto is = [&rows](int row, int column, const QVariant& value, const char* type) {
        const quilo::test::SheetCell& cell = rows[row][column];
        return cell.value == value && cell.type == QLatin1String(type);
    };
    QVERIFY(is(1, 0, 1, "n"));
    // Text that begins with "=" stays a text cell and is not turned into a formula.
    QVERIFY(is(1, 1, QStringLiteral("=cmd|' /C calc'!A0"), "s"));
    QVERIFY(is(1, 4, QStringLiteral("2024-02-01"), "d"));
    QVERIFY(is(1, 5, QStringLiteral("2099-12-31"), "d"));
    // "01067" stays text, keeping its leading zero.
    QVERIFY(is(1, 9, QStringLiteral("01067"), "s"));
    // "1.234,50", read in German style, becomes the number 1234.5.
    QVERIFY(is(1, 13, 1234.5, "n"));
    QVERIFY(is(1, 14, 2, "n"));
    QVERIFY(is(1, 16, QStringLiteral("-KEY-1"), "s"));
    // Values that cannot be read as a date or a number stay text: 31.02.2025, gratis and x.
    QVERIFY(is(2, 5, QStringLiteral("31.02.2025"), "s"));
    QVERIFY(is(2, 13, QStringLiteral("gratis"), "s"));
    QVERIFY(is(2, 14, QStringLiteral("x"), "s"));

    // Standard output sent to a file gets the same workbook.
    program = run(list);
    QCOMPARE(program->exitCode(), 0);
    const QByteArray bytes = program->readAllStandardOutput();
    // A workbook is a ZIP archive, and ZIP data begins with the bytes "PK".
    QVERIFY(bytes.startsWith("PK"));
    QFile piped(m_work->filePath(QStringLiteral("piped.xlsx")));
    QVERIFY(piped.open(QIODevice::WriteOnly));
    piped.write(bytes);
    piped.close();
    QCOMPARE(quilo::test::ReadWorkbook(piped.fileName()).size(), 3);

    // A terminal gets no bytes of a workbook, but a message.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString terminal = QString::fromLocal8Bit(::ptsname(master));
    // Kept in m_programs, so cleanup deletes it.
    auto* onTerminal = new QProcess;
    m_programs.append(onTerminal);
    QProcessEnvironment env = environment(false);
    onTerminal->setProcessEnvironment(env);
    onTerminal->setStandardOutputFile(terminal);
    onTerminal->start(Program, list);
    QVERIFY(onTerminal->waitForFinished(60000));
    ::close(master);
    // Refused with exit code 2, and standard error hints at --output.
    QCOMPARE(onTerminal->exitCode(), UsageExitCode);
    QVERIFY2(onTerminal->readAllStandardError().contains("--output FILE"), "no hint at --output");
}

// --list --format ics: a calendar file that a real reader reads, one event per listed licence,
// alarms the register's warning days (ini.dat) before; a second run and a run on the shared
// register with the same records give the same UIDs.
void TestCommandLine::listAsCalendar() {
    const QString registerFolder = m_work->filePath(QStringLiteral("register"));
    QVERIFY(QDir().mkpath(registerFolder));
    // The single-quoted parts of the format are literal text, so only dd.MM.yyyy is replaced. Acme
    // ends five days from today and Beta in 2099.
    const QByteArray records = QDate::currentDate()
                                   .addDays(5)
                                   .toString(QStringLiteral("'Acme;;a@acme.example;;'dd.MM.yyyy"
                                                            "';Acme CAD;;;;;;;1.234,50;2;Ops;KEY-1\r\n'"))
                                   .toLatin1() +
                               "Beta, Inc.;;b@beta.example;;31.12.2099;Beta Mail;;;;;;;;;;\r\n";
    QFile f(registerFolder + QStringLiteral("/license.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(records);
    f.close();
    QFile ini(registerFolder + QStringLiteral("/ini.dat"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("\r\n\r\n\r\n\r\n1\r\n\r\n\r\n\r\n\r\n14\r\n");
    ini.close();
    const QStringList dataFolderOption{QStringLiteral("--data-dir"), registerFolder};

    // Only Acme, ending in five days, is listed; Beta, ending in 2099, is not.
    QProcess* program = run(QStringList{QStringLiteral("--list=expiring"), QStringLiteral("--format=ics"),
                                        QStringLiteral("--output=cal.ics")} +
                            dataFolderOption);
    QCOMPARE(program->exitCode(), 0);
    QJsonArray events = quilo::test::ReadCalendar(m_work->filePath(QStringLiteral("here/cal.ics")))
                            .value(QStringLiteral("events"))
                            .toArray();
    QCOMPARE(events.size(), 1);
    QCOMPARE(events[0][QStringLiteral("summary")].toString(), QStringLiteral("Acme CAD license ends"));
    QCOMPARE(events[0][QStringLiteral("start")][0].toString(), QDate::currentDate().addDays(5).toString(Qt::ISODate));
    // The first alarm lies 14 days before the event, in seconds: -14 * 86400 = -1209600.
    QCOMPARE(events[0][QStringLiteral("alarms")][0][2].toInt(), -14 * 86400);

    // Two exports of every record: the same UIDs, one per licence.
    const auto uidsOf = [this](const QStringList& arguments) {
        QProcess* program = run(QStringList{QStringLiteral("--list=all"), QStringLiteral("--format=ics")} + arguments);
        QStringList uids;
        if (program->exitCode() != 0)
            return uids;
        QFile out(m_work->filePath(QStringLiteral("all.ics")));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return uids;
        out.write(program->readAllStandardOutput());
        out.close();
        const QJsonArray events = quilo::test::ReadCalendar(out.fileName()).value(QStringLiteral("events")).toArray();
        for (const QJsonValue& event : events)
            uids.append(event[QStringLiteral("uid")].toString());
        return uids;
    };
    const QStringList uids = uidsOf(dataFolderOption);
    QCOMPARE(uids.size(), 2);
    // Two records give two different UIDs.
    QVERIFY(uids.at(0) != uids.at(1));
    // A second run gives the same UIDs in the same order.
    QCOMPARE(uidsOf(dataFolderOption), uids);

    if (!server())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server could be started: ") + serverProblem()));
    const QString address = registerWith(QStringLiteral("calendar"), records);
    QVERIFY(!address.isEmpty());
    // The shared register, filled from the same text, gives the very same UIDs as the licence
    // file.
    QCOMPARE(uidsOf(dataFolderOption + QStringList{QStringLiteral("--database"), address}), uids);
}

// Runs the tests with a QCoreApplication, so the test process itself opens no window.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
