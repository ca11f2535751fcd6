// The crash test's child: loads the licence file, then saves version after version of it
// through LineStore::saveToFile, from the version given on, and reports each finished
// save as its number on a line of standard output. It runs until it is killed.

#include "CrashVersions.h"

#include "core/files/LineStore.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 2;
    const QString path = QFile::decodeName(argv[1]);
    qint64 version = QByteArray(argv[2]).toLongLong();
    quilo::LineStore store;
    store.loadFromFile(path); // keeps the file's encoding for every save
    for (;; ++version) {
        store.setText(quilo::test::VersionLines(version).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        store.saveToFile(path);
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(version));
        if (::write(STDOUT_FILENO, line, size_t(n)) != n)
            return 1;
    }
}
