// The permission tests' helper, run as an ordinary user: one file step, its outcome on
// standard output.
//   file_helper save <path> <text>   "saved", or the FileError's message and exit code 1

#include "platform/Errors.h"
#include "platform/TextFile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("save")) {
        try {
            quilo::WriteWholeFile(args.at(2), args.at(3).toUtf8());
        } catch (const quilo::FileError& e) {
            std::printf("%s\n", qUtf8Printable(e.message()));
            return 1;
        }
        std::printf("saved\n");
        return 0;
    }
    std::fprintf(stderr, "usage: file_helper save <path> <text>\n");
    return 2;
}
