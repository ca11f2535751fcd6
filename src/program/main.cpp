#include "core/app/CommandLine.h"
#include "core/info/Version.h"
#include "core/platform/Clock.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/settings/InterfaceLanguage.h"
#include "gui/app/LicenceWindow.h"
#include "gui/app/StartUp.h"
#include "gui/app/Termination.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"
#include "program/ExitCodes.h"
#include "program/ExportCommand.h"
#include "program/HistoryCommand.h"
#include "program/ImportCommand.h"
#include "program/ListCommand.h"
#include "program/RenewCommand.h"
#include "program/Terminal.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace {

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
        std::_Exit(quilo::exitcode::NoDisplay);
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

// Answers a command line that asks for no window (help, version, a mistake, a list). Needs no
// display; only a list looks at the data folder, and only reads.
int answerWithoutWindow(const quilo::CommandLine& commandLine, char* argv[]) {
    switch (commandLine.request) {
    case quilo::CommandLine::Help:
        std::fputs(qUtf8Printable(commandLine.text), stdout);
        return quilo::outputWritten();
    case quilo::CommandLine::Version: {
        // The version stamped into the program file, as the About box shows it.
        int coreArgc = 1;
        QCoreApplication core(coreArgc, argv);
        const QString programFile = quilo::SystemPaths().programFile();
        const QString version = quilo::fileVersionText(programFile);
        if (version.isEmpty()) {
            std::fprintf(stderr, "quilo: no version can be read from %s.\n", qUtf8Printable(programFile));
            return quilo::exitcode::Failed;
        }
        QCoreApplication::setApplicationVersion(version);
        std::printf("%s %s\n", qUtf8Printable(QCoreApplication::applicationName()),
                    qUtf8Printable(QCoreApplication::applicationVersion()));
        return quilo::outputWritten();
    }
    case quilo::CommandLine::UsageError:
        std::fprintf(stderr, "quilo: %s\nTry 'quilo --help' for the options.\n", qUtf8Printable(commandLine.text));
        return quilo::exitcode::Usage;
    case quilo::CommandLine::List:
        return quilo::printLicenceList(commandLine, argv);
    case quilo::CommandLine::Import:
        return quilo::importIntoRegister(commandLine, argv);
    case quilo::CommandLine::Export:
        return quilo::exportFromRegister(commandLine, argv);
    case quilo::CommandLine::History:
        return quilo::printRecordHistory(commandLine, argv);
    case quilo::CommandLine::Renew:
        return quilo::renewRecordOnce(commandLine, argv);
    case quilo::CommandLine::Run:
        break;
    }
    return quilo::exitcode::Done;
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
        return quilo::exitcode::NoDisplay;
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
    quilo::SystemPaths paths(commandLine.dataFolder);

    // One program at a time works on the data folder. A second start says so and ends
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
    const QString dataFolder = paths.dataFolder();
    quilo::InstanceLock lock(dataFolder);
    const quilo::LockAtStart taken = quilo::takeInstanceLock(lock, dataFolder);
    if (taken.outcome == quilo::LockAtStart::AlreadyRunning) {
        notify(taken.message, false);
        return quilo::exitcode::AlreadyRunning;
    }
    if (taken.outcome == quilo::LockAtStart::NoLock) {
        notify(taken.message, true);
        return quilo::exitcode::NoLock;
    }

    // The window opens in German and takes the language of the settings once it has read them.
    quilo::setInterfaceLanguage(0);
    quilo::LicenceWindow window(quilo::Services{messages, shell, clock, paths});
    window.setDatabaseAddress(commandLine.databaseAddress);
    closeOnTerminationSignals(&window);
    // The licence file is locked wherever it resolves to: a start on another folder whose
    // license.csv is a link to the same file is refused as a second start on the same folder.
    quilo::FileWriteLock licenceLock(quilo::licenceFilePath(dataFolder));
    if (!licenceLock.tryLock()) {
        notify(quilo::alreadyRunningText(), false);
        return quilo::exitcode::AlreadyRunning;
    }
    window.show();
    return app.exec();
}
