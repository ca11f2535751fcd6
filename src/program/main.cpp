#include "core/app/CommandLine.h"
#include "core/files/TextFile.h"
#include "core/info/Version.h"
#include "core/lists/LicenceReport.h"
#include "core/platform/Clock.h"
#include "core/platform/Errors.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/records/LicenceLine.h"
#include "core/records/RecordEditor.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingsFile.h"
#include "database/SharedRegister.h"
#include "gui/app/LicenceWindow.h"
#include "gui/app/StartUp.h"
#include "gui/app/Termination.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"

#include <QApplication>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The exit code of a command line that the program does not understand.
constexpr int UsageExitCode = 2;
// The exit code of a start refused because the program is running already.
constexpr int AlreadyRunningExitCode = 3;
// The exit code of a start refused because the data directory could not be locked.
constexpr int NoLockExitCode = 4;
// The exit code of a start without a display to open the window on.
constexpr int NoDisplayExitCode = 5;

// What a start without a display says, in one line.
void reportNoDisplay() {
    std::fputs("quilo: the window needs a display (no X11 or Wayland display could be opened); without one, "
               "'quilo --list all|expired|expiring' prints the register.\n",
               stderr);
}

// Whether a window can be opened at all: a platform chosen with QT_QPA_PLATFORM other than
// X11 or Wayland (offscreen, vnc, ...) is taken at its word; otherwise DISPLAY or
// WAYLAND_DISPLAY must name a display.
bool displayNamed() {
    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM").section(QLatin1Char(':'), 0, 0);
    if (!platform.isEmpty() && platform != QLatin1String("xcb") && !platform.startsWith(QLatin1String("wayland")))
        return true;
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// While the application object is made, Qt's messages are held back: a display that is named
// but cannot be opened ends in Qt's fatal error, which becomes the one line of reportNoDisplay
// and its exit code instead of an abort with Qt's plugin text. Once the window system is
// there, the held messages go on as usual.
QtMessageHandler g_previousHandler = nullptr;
QStringList* g_heldMessages = nullptr;

void holdMessagesWhileStarting(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtFatalMsg) {
        reportNoDisplay();
        std::_Exit(NoDisplayExitCode);
    }
    if (g_heldMessages)
        g_heldMessages->append(qFormatLogMessage(type, context, message));
}

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[0], &byte, 1);
}

// SIGTERM (log-out, shut-down, kill), SIGINT and SIGHUP close the program through its window
// instead of ending the process on the spot, whatever dialog is open (see closeForTermination),
// so that the lock file goes with the lock.
void closeOnTerminationSignals(QWidget* window) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(g_signalPipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [window] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPipe[1], &byte, 1);
        quilo::closeForTermination(window);
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

// The exit code of an answer on standard output: 1 when it could not be written (a full
// disk), which is a failure and not an answer.
int outputWritten() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    const int error = errno;
    std::fprintf(stderr, "quilo: the answer could not be written: %s\n", std::strerror(error));
    return 1;
}

// The exit code of an import or export that could not be done.
constexpr int TransferFailedExitCode = 1;

// Asks for the shared register's password on the terminal, without echo; empty without a terminal.
QString askPasswordOnTerminal(const QString& address) {
    if (!::isatty(STDIN_FILENO))
        return {};
    std::fprintf(stderr, "Password for %s: ", qUtf8Printable(address));
    std::fflush(stderr);
    termios before{};
    const bool quiet = ::tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios silent = before;
        silent.c_lflag &= ~tcflag_t(ECHO);
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    char buffer[1024] = {};
    const bool read = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    if (quiet)
        ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    std::fputc('\n', stderr);
    QString password = read ? QString::fromLocal8Bit(buffer) : QString();
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    std::memset(buffer, 0, sizeof buffer);
    return password;
}

// The shared register named on the command line, asking for its password on the terminal.
std::unique_ptr<quilo::SharedRegister> sharedRegisterOf(const QString& text) {
    auto shared = std::make_unique<quilo::SharedRegister>(quilo::DatabaseAddress::read(text));
    shared->setPasswordPrompt(askPasswordOnTerminal);
    return shared;
}

// --import and --export: copies a licence file into an empty shared register, or the shared
// register into a licence file. Each is all-or-nothing.
int transferRecords(const quilo::CommandLine& commandLine, char* argv[]) {
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    try {
        auto shared = sharedRegisterOf(commandLine.databaseAddress);
        if (commandLine.request == quilo::CommandLine::Import) {
            quilo::LicenceFileStore file(commandLine.transferFile);
            if (!QFileInfo(commandLine.transferFile).isFile())
                throw quilo::FileError(commandLine.transferFile, quilo::FileProblem::System,
                                       QStringLiteral("No such file"));
            // The file is read while the register connects.
            auto read = std::async(std::launch::async, [&file] { file.reload(); });
            try {
                shared->connect();
            } catch (...) {
                read.wait();
                throw;
            }
            read.get();
            shared->importLines(file.lines());
            std::printf("%lld records copied into %s\n", static_cast<long long>(file.count()),
                        qUtf8Printable(shared->where()));
        } else {
            shared->reload();
            quilo::LineStore file;
            QStringList lines = shared->lines();
            // A line break another tool wrote into a field cannot stand in a licence file.
            for (QString& line : lines) {
                if (line.contains(QLatin1Char('\n')) || line.contains(QLatin1Char('\r')))
                    line = quilo::joinFields(quilo::splitFields(line));
            }
            file.setText(lines.isEmpty() ? QString() : lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n"));
            file.saveToFile(commandLine.transferFile);
            std::printf("%lld records written to %s\n", static_cast<long long>(lines.size()),
                        qUtf8Printable(commandLine.transferFile));
        }
    } catch (const quilo::Error& error) {
        std::fprintf(stderr, "quilo: %s\n", qUtf8Printable(error.message()));
        return TransferFailedExitCode;
    }
    return outputWritten();
}

// Prints the licence records asked for with --list. Only reads: it takes no lock, makes no
// folder and writes no file but the one of --output, so it runs beside a window on the same
// register. A missing
// licence file lists nothing; one that cannot be read ends with the usage exit code.
int printLicenceList(const quilo::CommandLine& commandLine, char* argv[]) {
    // A spreadsheet file is bytes for a program, not for a terminal.
    if (commandLine.listFormat == quilo::ReportFormat::Xlsx && commandLine.listOutput.isEmpty() &&
        ::isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "quilo: an .xlsx file is not shown on a terminal: add --output FILE, or send standard "
                             "output to a file (> list.xlsx).\n");
        return UsageExitCode;
    }
    int coreArgc = 1;
    QCoreApplication core(coreArgc, argv);
    const quilo::SystemPaths paths(commandLine.dataDir);
    const QDate today = quilo::SystemClock().today();
    quilo::RecordEditor editor(quilo::licenceFilePath(quilo::dataDirectory(paths)));
    try {
        if (!commandLine.databaseAddress.isEmpty())
            editor.setStore(sharedRegisterOf(commandLine.databaseAddress));
        editor.load(today); // finds the file's date format, as the window does
    } catch (const quilo::Error& error) {
        std::fprintf(stderr, "quilo: %s\n", qUtf8Printable(error.message()));
        return UsageExitCode;
    }
    quilo::LicenceReport report;
    try {
        // A calendar's alarms go off the register's warning days before each end date.
        quilo::CalendarStamp calendar{quilo::DefaultWarnDays, QDateTime::currentDateTimeUtc()};
        if (commandLine.listFormat == quilo::ReportFormat::Ics)
            calendar.warnDays =
                quilo::SettingsFile().loadSettings(quilo::settingsFilePath(quilo::dataDirectory(paths))).warnDays;
        report = quilo::buildLicenceReport(editor.store().lines(), commandLine.listKind, today, commandLine.listDays,
                                           editor.dateFormat(), commandLine.listFormat, calendar);
    } catch (const quilo::Error& error) {
        std::fprintf(stderr, "quilo: %s\n", qUtf8Printable(error.message()));
        return TransferFailedExitCode;
    }
    for (const quilo::UnreadableEndDate& record : report.unreadable)
        std::fprintf(stderr, "quilo: record %d: '%s' is not a valid date\n", record.record,
                     qUtf8Printable(record.text));
    if (!commandLine.listOutput.isEmpty()) {
        try {
            quilo::writeWholeFile(commandLine.listOutput, report.bytes);
        } catch (const quilo::Error& error) {
            std::fprintf(stderr, "quilo: %s\n", qUtf8Printable(error.message()));
            return TransferFailedExitCode;
        }
        return 0;
    }
    std::fwrite(report.bytes.constData(), 1, size_t(report.bytes.size()), stdout);
    return outputWritten();
}

// Answers a command line that asks for no window (help, version, a mistake, a list). Needs no
// display; only a list looks at the data folder, and only reads.
int answerWithoutWindow(const quilo::CommandLine& commandLine, char* argv[]) {
    switch (commandLine.request) {
    case quilo::CommandLine::Help:
        std::fputs(qUtf8Printable(commandLine.text), stdout);
        return outputWritten();
    case quilo::CommandLine::Version: {
        // The version stamped into the program file, as the About box shows it.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        const QString programFile = quilo::SystemPaths().programFile();
        const QString version = quilo::fileVersionText(programFile);
        if (version.isEmpty()) {
            std::fprintf(stderr, "quilo: no version can be read from %s.\n", qUtf8Printable(programFile));
            return 1;
        }
        QCoreApplication::setApplicationVersion(version);
        std::printf("%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                    qUtf8Printable(QCoreApplication::applicationVersion()));
        return outputWritten();
    }
    case quilo::CommandLine::UsageError:
        std::fprintf(stderr, "quilo: %s\nTry 'quilo --help' for the options.\n", qUtf8Printable(commandLine.text));
        return UsageExitCode;
    case quilo::CommandLine::List:
        return printLicenceList(commandLine, argv);
    case quilo::CommandLine::Import:
    case quilo::CommandLine::Export:
        return transferRecords(commandLine, argv);
    case quilo::CommandLine::Run:
        break;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication::setApplicationName(QStringLiteral("Quilo"));

    // The command line is read before the application object exists: --help and --version
    // answer without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const quilo::CommandLine commandLine = quilo::readCommandLine(arguments);
    if (commandLine.request != quilo::CommandLine::Run)
        return answerWithoutWindow(commandLine, argv);

    if (!displayNamed()) {
        reportNoDisplay();
        return NoDisplayExitCode;
    }

    // Every argument was the program's own: none is left for Qt to read as one of its options
    // (a data folder named "-reverse" stays a folder).
    int qtArgc = 1;
    QStringList held;
    g_heldMessages = &held;
    g_previousHandler = qInstallMessageHandler(holdMessagesWhileStarting);
    QApplication app(qtArgc, argv);
    qInstallMessageHandler(g_previousHandler);
    g_heldMessages = nullptr;
    for (const QString& message : std::as_const(held))
        std::fprintf(stderr, "%s\n", qUtf8Printable(message));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quilo"));

    quilo::BoxMessages messages;
    quilo::DesktopShell shell;
    quilo::SystemClock clock;
    quilo::SystemPaths paths(commandLine.dataDir);

    // One program at a time works on the data directory. A second start says so and ends
    // before it reads or writes any data file. So does a start that cannot take the lock (the
    // folder cannot be made, the disk is full, a folder stands where the lock file should
    // be): running without it could let two programs replace each other's saves.
    // QUILO_NO_MESSAGE_BOX: the notices go to standard error instead of a box that nobody
    // would close (the tests start the program without anyone to answer).
    const auto notify = [&messages](const QString& text, bool isError) {
        if (qEnvironmentVariableIsSet("QUILO_NO_MESSAGE_BOX"))
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        else if (isError)
            messages.stop(nullptr, text);
        else
            messages.inform(nullptr, text);
    };
    const QString dataDirectory = quilo::dataDirectory(paths);
    quilo::InstanceLock lock(dataDirectory);
    const quilo::LockAtStart taken = quilo::takeInstanceLock(lock, dataDirectory);
    if (taken.outcome == quilo::LockAtStart::AlreadyRunning) {
        notify(taken.message, false);
        return AlreadyRunningExitCode;
    }
    if (taken.outcome == quilo::LockAtStart::NoLock) {
        notify(taken.message, true);
        return NoLockExitCode;
    }

    // The window opens in German and takes the language of the settings once it has read them.
    quilo::setInterfaceLanguage(0);
    quilo::LicenceWindow window(quilo::Services{messages, shell, clock, paths});
    window.setDatabaseAddress(commandLine.databaseAddress);
    closeOnTerminationSignals(&window);
    // The licence file is locked wherever it resolves to: a start on another folder whose
    // license.csv is a link to the same file is refused as a second start on the same folder.
    quilo::FileWriteLock licenceLock(quilo::licenceFilePath(dataDirectory));
    if (!licenceLock.tryLock()) {
        notify(quilo::alreadyRunningText(), false);
        return AlreadyRunningExitCode;
    }
    window.show();
    return app.exec();
}
