/*
 * Supplies the folders and programs the application works with. Paths derives the data folder from
 * appDataFolder. SystemPaths takes appDataFolder from QStandardPaths, unless it was given a folder
 * of its own. licenceFilePath and settingsFilePath append file names to that folder, so it must
 * end with a separator. ensureFolder creates a folder before use, and loginName names the
 * effective user.
 */
#include "core/platform/Paths.h"
#include "core/platform/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace quilo {

QString Paths::dataFolder() const {
    return appDataFolder() + QStringLiteral("/licenses/");
}

SystemPaths::SystemPaths(const QString& dataFolder) : m_dataFolder(dataFolder) {
    // The separator lets the path builders join strings directly: "/srv/q" becomes "/srv/q/", and
    // licenceFilePath then gives "/srv/q/license.csv".
    if (!m_dataFolder.isEmpty() && !m_dataFolder.endsWith(QLatin1Char('/')))
        m_dataFolder += QLatin1Char('/');
}

QString SystemPaths::dataFolder() const {
    return m_dataFolder.isEmpty() ? Paths::dataFolder() : m_dataFolder;
}

QString SystemPaths::appDataFolder() const {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Trailing separators are removed so that dataFolder adds exactly one; the size check keeps a
    // root "/" intact.
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString SystemPaths::programDir() const {
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString SystemPaths::mailClientCandidate() const {
    return QStandardPaths::findExecutable(QStringLiteral("thunderbird"));
}

QString SystemPaths::programFile() const {
    return QCoreApplication::applicationFilePath();
}

QString documentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

QString licenceFilePath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("license.csv");
}

QString settingsFilePath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("ini.dat");
}

void ensureFolder(const QString& folder) {
    QFileInfo info(folder);
    if (info.isDir())
        return;
    // A file already at the path cannot become a folder, so it is reported rather than passed to
    // mkpath.
    if (info.exists())
        throw FileError(folder, FileProblem::FileInTheWay);
    if (!QDir().mkpath(folder))
        throw FileError(folder, FileProblem::FolderNotCreated);
}

QString loginName() {
    // The account the program runs as, not what the environment claims.
    if (const passwd* account = ::getpwuid(::geteuid()); account && account->pw_name)
        return QString::fromLocal8Bit(account->pw_name);
    return QString::number(::geteuid());
}

} // namespace quilo
