// The permission tests' helper, run as an ordinary user: one file or lock step, its outcome
// on standard output.
//   file_helper save <path> <text>   "saved", or the FileError's message and exit code 1
//   file_helper lock <data folder>   "acquired", "held", or "unavailable: <reason>"

#include "core/files/TextFile.h"
#include "core/platform/Errors.h"
#include "core/platform/InstanceLock.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("save")) {
        try {
            quilo::writeWholeFile(args.at(2), args.at(3).toUtf8());
        } catch (const quilo::FileError& e) {
            std::printf("%s\n", qUtf8Printable(e.message()));
            return 1;
        }
        std::printf("saved\n");
        return 0;
    }
    if (args.size() == 3 && args.at(1) == QLatin1String("lock")) {
        quilo::InstanceLock lock(args.at(2));
        switch (lock.tryAcquire(50)) {
        case quilo::InstanceLock::Acquired:
            std::printf("acquired\n");
            break;
        case quilo::InstanceLock::HeldByOther:
            std::printf("held\n");
            break;
        case quilo::InstanceLock::Unavailable:
            std::printf("unavailable: %s\n", qUtf8Printable(lock.reason()));
            break;
        }
        return 0;
    }
    std::fprintf(stderr, "usage: file_helper save <path> <text> | lock <data folder>\n");
    return 2;
}
