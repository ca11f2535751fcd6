#include "app/TFormLizenz.h"
#include "platform/Clock.h"
#include "platform/Errors.h"
#include "platform/InstanceLock.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <QApplication>

#include <cstdio>

namespace {

// The exit code of a start refused because the program is running already.
constexpr int AlreadyRunningExitCode = 3;

} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilo"));

    quilo::BoxMessages messages;
    quilo::DesktopShell shell;
    quilo::SystemClock clock;
    quilo::SystemPaths paths;

    // One program at a time works on the data directory. A second start says so and ends
    // before it reads or writes any data file. When no lock can be made (the folder cannot
    // be created), start-up goes on and reports the folder itself.
    const QString dataDirectory = quilo::DataDirectory(paths);
    try {
        quilo::EnsureFolder(dataDirectory);
    } catch (const quilo::Error&) {
    }
    quilo::InstanceLock lock(dataDirectory);
    if (lock.TryAcquire() == quilo::InstanceLock::HeldByOther) {
        // QUILO_NO_MESSAGE_BOX: the notice goes to standard error instead of a box that
        // nobody would close (the tests start the program twice).
        if (qEnvironmentVariableIsSet("QUILO_NO_MESSAGE_BOX"))
            std::fprintf(stderr, "%s\n", qUtf8Printable(quilo::AlreadyRunningText()));
        else
            messages.inform(nullptr, quilo::AlreadyRunningText());
        return AlreadyRunningExitCode;
    }

    TFormLizenz window(quilo::Services{messages, shell, clock, paths});
    window.show();
    return app.exec();
}
