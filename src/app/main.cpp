#include "app/LicenceWindow.h"
#include "app/StartUp.h"
#include "app/Termination.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "settings/InterfaceLanguage.h"

#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The exit code of a start refused because the program is running already.
constexpr int AlreadyRunningExitCode = 3;
// The exit code of a start refused because the data directory could not be locked.
constexpr int NoLockExitCode = 4;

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

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilo"));
    // Lets a Wayland desktop match the window to its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.quilo"));

    quilo::BoxMessages messages;
    quilo::DesktopShell shell;
    quilo::SystemClock clock;
    quilo::SystemPaths paths;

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
    closeOnTerminationSignals(&window);
    window.show();
    return app.exec();
}
