#include "core/platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo {

namespace {

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error)) + QLatin1Char('.');
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// No link is followed and no open waits (a named pipe in its place).
constexpr int OpenFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

// Opens the lock file, making it when it is missing. Another user's lock file is opened for
// reading: that is enough to lock it. -1 with `error` set when it cannot be opened at all.
int openLockFile(const QByteArray& path, bool& writable, int& error) {
    writable = true;
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | OpenFlags, 0644);
    error = errno;
    if (fd < 0 && error == EACCES) {
        writable = false;
        fd = ::open(path.constData(), O_RDONLY | OpenFlags);
    }
    return fd;
}

// Held while a lock file that cannot be opened is removed: the folder's own flock, so that
// of two programs starting at once, the second does not remove the lock file the first has
// just made in its place. Where the folder cannot be locked (some network file systems), it
// guards nothing.
class FolderGuard {
public:
    explicit FolderGuard(const QString& folder)
        : m_fd(::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        const QDeadlineTimer deadline(2000);
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX | LOCK_NB) != 0 && (errno == EWOULDBLOCK || errno == EINTR) &&
               !deadline.hasExpired())
            QThread::msleep(2);
    }
    ~FolderGuard() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FolderGuard(const FolderGuard&) = delete;
    FolderGuard& operator=(const FolderGuard&) = delete;

private:
    int m_fd;
};

// What the lock file says for people who look at it: process id, program and host, one a
// line.
QByteArray holderLines() {
    return QByteArray::number(qint64(::getpid())) + '\n' + QByteArray(program_invocation_short_name) + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

QString instanceLockPath(const QString& dataFolder) {
    return dataFolder + QStringLiteral("quilo.lock");
}

QString alreadyRunningText() {
    return QStringLiteral("Quilo läuft bereits.\nQuilo is already running.");
}

QString lockUnavailableText(const QString& lockFile, const QString& reason) {
    return QStringLiteral("Quilo cannot start: it cannot lock its data folder with the file \"%1\".\n%2")
        .arg(lockFile, reason);
}

InstanceLock::InstanceLock(const QString& dataFolder)
    : m_folder(QFileInfo(instanceLockPath(dataFolder)).absolutePath()), m_path(instanceLockPath(dataFolder)) {}

InstanceLock::~InstanceLock() {
    release();
}

void InstanceLock::release() {
    if (m_fd >= 0) {
        // Removed while still locked, and only while the name still is this lock file.
        const QByteArray path = QFile::encodeName(m_path);
        struct stat held {
        }, now{};
        if (::fstat(m_fd, &held) == 0 && ::lstat(path.constData(), &now) == 0 && sameFile(held, now))
            ::unlink(path.constData());
        ::close(m_fd);
        m_fd = -1;
    }
    if (m_folderFd >= 0) {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
}

InstanceLock::Result InstanceLock::tryAcquire(int waitMs) {
    const QDeadlineTimer deadline(qMax(0, waitMs));
    for (;;) {
        const Result result = tryOnce();
        if (result != HeldByOther || deadline.hasExpired())
            return result;
        QThread::msleep(20);
    }
}

InstanceLock::Result InstanceLock::fail(const QString& reason) {
    m_reason = reason;
    return Unavailable;
}

InstanceLock::Result InstanceLock::tryOnce() {
    if (m_fd >= 0)
        return Acquired;
    m_reason.clear();
    // The folder first: its lock cannot be removed by deleting a file, and a second start is
    // refused by it before it opens anything in the folder. Where a folder cannot be opened or
    // locked (some network file systems), the lock file alone keeps others out.
    if (m_folderFd < 0) {
        m_folderFd = ::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        while (m_folderFd >= 0 && ::flock(m_folderFd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            if (error == EINTR)
                continue;
            ::close(m_folderFd);
            m_folderFd = -1;
            if (error == EWOULDBLOCK)
                return HeldByOther;
        }
    }
    const Result result = lockFile();
    if (result != Acquired)
        release();
    return result;
}

InstanceLock::Result InstanceLock::lockFile() {
    const QByteArray path = QFile::encodeName(m_path);
    const QString removeIt = QStringLiteral(" Delete it, then start Quilo again.");
    QString lastReason;
    // Another program may remove or replace the lock file between two of these steps: then
    // it is looked at again, a few times at most.
    for (int round = 0; round < 20; ++round) {
        bool writable = true;
        int openError = 0;
        const int fd = openLockFile(path, writable, openError);
        struct stat held {};
        if (fd >= 0 && ::fstat(fd, &held) != 0) {
            const int error = errno;
            ::close(fd);
            return fail(systemText(error));
        }
        if (fd < 0 || !S_ISREG(held.st_mode)) {
            if (fd >= 0)
                ::close(fd);
            struct stat there {};
            if (::lstat(path.constData(), &there) != 0) {
                if (errno != ENOENT)
                    return fail(systemText(errno));
                // Nothing there: it could not be made (folder missing or not writable, disk
                // full), unless another program removed it meanwhile.
                lastReason = systemText(openError);
                continue;
            }
            if (S_ISDIR(there.st_mode))
                return fail(QStringLiteral("It is a folder.") + removeIt);
            // A lock file that cannot be opened (unreadable), a link or a special file: no
            // program holds it as its lock, so it is removed and made anew.
            const bool unusable = fd >= 0 || openError == EACCES || openError == EPERM || openError == ELOOP ||
                                  openError == ENXIO || openError == ENODEV || openError == EWOULDBLOCK;
            if (!unusable)
                return fail(systemText(openError));
            if (!removeUnusable())
                return fail(QStringLiteral("It is left from an earlier start and cannot be removed (%1).")
                                .arg(QString::fromLocal8Bit(std::strerror(errno))) +
                            removeIt);
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return HeldByOther;
            if (error == EINTR)
                continue;
            return fail(QStringLiteral("It cannot be locked (%1).").arg(QString::fromLocal8Bit(std::strerror(error))));
        }
        // Locked: but a program that was ending may have removed the file just before, and
        // another may have made a new one under the name since. Only the file under the name
        // counts.
        struct stat now {};
        if (::lstat(path.constData(), &now) != 0 || !sameFile(held, now)) {
            ::close(fd);
            continue;
        }
        if (writable) {
            // Readable by every user, whatever the umask: another user's program that shares
            // the folder must be able to open it to see that it is held.
            if (held.st_uid == ::geteuid())
                ::fchmod(fd, 0644);
            // The lines only inform; a lock whose file cannot take them (a full disk) holds all
            // the same.
            const QByteArray lines = holderLines();
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::pwrite(fd, lines.constData(), size_t(lines.size()), 0);
            }
        }
        m_fd = fd;
        return Acquired;
    }
    return fail(lastReason.isEmpty() ? QStringLiteral("It keeps changing.") : lastReason);
}

bool InstanceLock::removeUnusable() {
    // Under the folder's lock no other copy is at work here; without it, a guard of its own.
    std::optional<FolderGuard> guard;
    if (m_folderFd < 0)
        guard.emplace(m_folder);
    const QByteArray path = QFile::encodeName(m_path);
    // Looked at once more under the guard: what stands there now may be another program's
    // new lock file, which is left alone.
    const int fd = ::open(path.constData(), O_RDONLY | OpenFlags);
    if (fd >= 0) {
        struct stat st {};
        const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
        ::close(fd);
        if (regular)
            return true;
    } else if (errno == ENOENT) {
        return true;
    }
    return ::unlink(path.constData()) == 0 || errno == ENOENT;
}

} // namespace quilo
