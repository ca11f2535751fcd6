#pragma once

// Permission rules do not bind root, and the tests run as root in CI. A test of such a rule
// therefore runs the step under test in a separate program started as the user "nobody"
// (through setpriv), with the files in a folder that nobody may use. Run by an ordinary
// user, the program simply runs as that user.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo::test {

inline bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The user and group the unprivileged program runs as: nobody when the tests run as root,
// else the user running them.
inline uid_t UnprivilegedUid() {
    if (!RunningAsRoot())
        return ::getuid();
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_uid : 65534;
}

inline gid_t UnprivilegedGid() {
    if (!RunningAsRoot())
        return ::getgid();
    const passwd* user = ::getpwnam("nobody");
    return user ? user->pw_gid : 65534;
}

// Why unprivileged runs are impossible here, or empty when they are possible.
inline QString UnprivilegedUnavailable() {
    if (RunningAsRoot() && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return QStringLiteral("setpriv is missing: the tests run as root and cannot drop to an ordinary user");
    return {};
}

// Starts `program` with `arguments` as the unprivileged user.
inline void StartUnprivileged(QProcess& process, const QString& program, const QStringList& arguments) {
    if (RunningAsRoot()) {
        process.setProgram(QStandardPaths::findExecutable(QStringLiteral("setpriv")));
        process.setArguments(QStringList{QStringLiteral("--reuid=%1").arg(UnprivilegedUid()),
                                         QStringLiteral("--regid=%1").arg(UnprivilegedGid()),
                                         QStringLiteral("--clear-groups"), QStringLiteral("--"), program} +
                             arguments);
    } else {
        process.setProgram(program);
        process.setArguments(arguments);
    }
    process.start();
}

// Gives the file or folder to the user and group (root only) and sets its mode.
inline bool SetOwnerAndMode(const QString& path, uid_t uid, gid_t gid, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    if (RunningAsRoot() && ::lchown(name.constData(), uid, gid) != 0)
        return false;
    return ::chmod(name.constData(), mode) == 0;
}

// Lets every user pass through the folders from `folder` up to the root, so that the
// unprivileged program reaches the files below `folder` (a temporary folder is made 0700).
inline bool OpenPathToEveryone(const QString& folder) {
    for (QDir dir(folder);;) {
        struct stat st {};
        const QByteArray name = QFile::encodeName(dir.absolutePath());
        if (::stat(name.constData(), &st) != 0)
            return false;
        if ((st.st_mode & S_IXOTH) == 0 && ::chmod(name.constData(), (st.st_mode & 07777) | S_IXOTH) != 0)
            return false;
        if (dir.isRoot() || !dir.cdUp())
            return true;
    }
}

} // namespace quilo::test
