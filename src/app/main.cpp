#include "app/TFormLizenz.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/Shell.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quilo"));

    quilo::BoxMessages messages;
    quilo::DesktopShell shell;
    quilo::SystemClock clock;
    quilo::SystemPaths paths;

    TFormLizenz window(quilo::Services{messages, shell, clock, paths});
    window.show();
    return app.exec();
}
