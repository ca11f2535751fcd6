// The killed-history test's child: changes the first record of the licence file again and
// again through the licence file's store (which appends each change to the history beside it)
// and reports each finished change as its number on a line of standard output. Each record is
// large and written in small pieces (the fault shim watching the folder), so that a kill often
// lands inside a write. It runs until it is killed.

#include "FaultShim.h"

#include "core/records/RecordStore.h"

#include <QFileInfo>

#include <QFile>

#include <cstdio>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc != 3)
        return 2;
    const QString path = QFile::decodeName(argv[1]);
    quilo::fault::Watch(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), 16);
    quilo::LicenceFileStore store(path);
    store.reload();
    const QString filler(40000, QLatin1Char('x'));
    for (qint64 version = QByteArray(argv[2]).toLongLong();; ++version) {
        store.replace(0, QStringLiteral("Vendor;%1;a@b.c;;31.12.2030;Soft;;;;;;;;;;%2").arg(filler).arg(version));
        if (store.takeHistoryProblem())
            return 3;
        char line[32];
        const int n = std::snprintf(line, sizeof line, "%lld\n", static_cast<long long>(version));
        if (::write(STDOUT_FILENO, line, size_t(n)) != n)
            return 1;
    }
}
