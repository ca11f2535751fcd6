#include "core/files/TextFile.h"
#include "core/platform/Errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quilo {

namespace {

const char* const kAnsiCodePage = "windows-1252";

QString decode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Any further byte-order mark after the one already skipped is content.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// UTF-16 with a byte left over at the end: that byte is no character (U+FFFD), also when it
// is the only one, which the decoder alone would drop.
QString decodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    if (bytes.size() % 2 == 0)
        return decode(encoding, bytes);
    return decode(encoding, bytes.chopped(1)) + QChar(QChar::ReplacementCharacter);
}

QString systemReason() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// True when the bytes hold a byte above 127 and are valid UTF-8: a reader would take them
// for UTF-8.
bool readsAsUtf8(QByteArrayView bytes) {
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }) && bytes.isValidUtf8();
}

// The longest file name most file systems take, in bytes.
constexpr qsizetype MaxNameBytes = 255;

// The start of the names under which a new file is made whole before it replaces `target`:
// hidden, in the same folder, and telling whose it is. Each save adds a dot and six
// characters of its own (two saves of the same file, say a window's and `quilo --export`,
// never share a name), and QSaveFile another dot and six characters for its temporary file;
// where the whole would be longer than a file name may be (a target name of 230 bytes or
// more), a digest of the target's name stands for it.
QString stagingStem(const QFileInfo& target) {
    const QString prefix = QStringLiteral("/.quilo-save-");
    const QString name = target.fileName();
    if (QFile::encodeName(prefix + name).size() - 1 + 7 + 7 <= MaxNameBytes)
        return target.absolutePath() + prefix + name;
    const QByteArray digest = QCryptographicHash::hash(QFile::encodeName(name), QCryptographicHash::Sha1).toHex();
    return target.absolutePath() + prefix + QString::fromLatin1(digest);
}

// A staging name of this save: the stem, a dot and six random characters that no file in the
// folder has.
QString uniqueStagingName(const QString& stem) {
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (;;) {
        QString name = stem + QLatin1Char('.');
        for (int i = 0; i < 6; ++i)
            name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
        struct stat st {};
        if (::lstat(QFile::encodeName(name).constData(), &st) != 0 && errno == ENOENT)
            return name;
    }
}

// Removes what interrupted saves left: staging files and QSaveFile's temporary files of them
// (the stem, then one or two times a dot and six characters). A save at work holds a lock on
// its file (see writeWholeFile), so only the files of saves that are over are removed.
void removeLeftovers(const QString& folder, const QString& stemName) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({stemName, stemName + QStringLiteral(".??????"), stemName + QStringLiteral(".??????.??????")},
                      QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        const QByteArray path = QFile::encodeName(dir.filePath(name));
        const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ELOOP) // a symbolic link: no save makes one
                ::unlink(path.constData());
            continue;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(path.constData());
        ::close(fd);
    }
}

} // namespace

bool writeAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = EIO;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}

DecodedText decodeText(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return {decode(QStringConverter::Utf8, view.sliced(3)), TextEncoding::Utf8Bom};
    if (view.startsWith("\xFF\xFE"))
        return {decodeUtf16(QStringConverter::Utf16LE, view.sliced(2)), TextEncoding::Utf16LE};
    if (view.startsWith("\xFE\xFF"))
        return {decodeUtf16(QStringConverter::Utf16BE, view.sliced(2)), TextEncoding::Utf16BE};
    if (view.isValidUtf8())
        return {decode(QStringConverter::Utf8, view), TextEncoding::Utf8};

    // Line by line, the line ends kept as they are.
    QStringDecoder ansi(kAnsiCodePage, QStringConverter::Flag::Stateless);
    QString text;
    qsizetype start = 0;
    while (start <= view.size()) {
        qsizetype end = start;
        while (end < view.size() && view[end] != '\r' && view[end] != '\n')
            ++end;
        const QByteArrayView line = view.sliced(start, end - start);
        text += line.isValidUtf8() ? decode(QStringConverter::Utf8, line) : QString(ansi.decode(line));
        if (end < view.size())
            text += QLatin1Char(view[end]);
        start = end + 1;
    }
    return {text, TextEncoding::Windows1252};
}

bool startsLikeAMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QByteArray encodeLine(const QString& line, TextEncoding& encoding) {
    switch (encoding) {
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        // A surrogate without its partner becomes "?".
        return line.toUtf8();
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == TextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                 : QStringConverter::Utf16BE,
                               QStringConverter::Flag::Stateless);
        return encoder.encode(line);
    }
    case TextEncoding::Windows1252: {
        QStringEncoder encoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder.encode(line);
        if (!encoder.hasError() && !readsAsUtf8(bytes))
            return bytes;
        encoding = TextEncoding::Utf8;
        return line.toUtf8();
    }
    }
    return line.toUtf8();
}

TextEncoding newFileEncoding() {
    return TextEncoding::Utf8;
}

namespace {

// The most a read takes in: far above any real register (100,000 records are about 20 MB).
// A file beyond it is refused before it is read.
constexpr qint64 MaxReadBytes = qint64(1) << 31; // 2 GiB

QString systemText(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// What is wrong with a file that is not a regular file.
FileProblem notRegularProblem(mode_t mode) {
    if (S_ISDIR(mode))
        return FileProblem::IsFolder;
    if (S_ISFIFO(mode))
        return FileProblem::NamedPipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return FileProblem::Device;
    if (S_ISSOCK(mode))
        return FileProblem::Socket;
    return FileProblem::SpecialFile;
}

class FileCloser {
public:
    explicit FileCloser(int fd) : m_fd(fd) {}
    ~FileCloser() { ::close(m_fd); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;

private:
    int m_fd;
};

// Reads to the end, `expected` bytes by the size the file had when it was opened; a file
// that grows past the limit meanwhile is refused all the same.
QByteArray readToEnd(int fd, qint64 expected, const QString& path) {
    // One byte more than expected, to meet the end without growing; allocated to that size, not
    // to the next power of two.
    QByteArray bytes(qsizetype(qMax<qint64>(expected + 1, 4096)), Qt::Uninitialized);
    qint64 got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (got > MaxReadBytes)
                throw FileError(path, FileProblem::TooLarge);
            bytes.resize(qMin<qint64>(bytes.size() * 2, MaxReadBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw FileError(path, FileProblem::System, systemReason());
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > MaxReadBytes)
        throw FileError(path, FileProblem::TooLarge);
    bytes.truncate(got);
    return bytes;
}

// The real folder of `file` (every link resolved), or its folder as written when that
// folder is missing.
QString realFolder(const QString& file) {
    const QString folder = QFileInfo(file).path();
    char resolved[PATH_MAX];
    if (::realpath(QFile::encodeName(folder).constData(), resolved))
        return QFile::decodeName(resolved);
    return folder;
}

// The file a save replaces: `path` with its symbolic links followed to the end, named by its
// real folder. The new file is made in that folder and renamed over the target there, so
// that a link (into a synced folder, say) stays a link and its target gets the bytes. A link
// whose target is missing names the file that the save makes.
QString replacedFile(const QString& path) {
    QString current = QFileInfo(path).absoluteFilePath();
    for (int links = 0;; ++links) {
        const QByteArray name = QFile::encodeName(current);
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            break;
        if (links == 40)
            throw FileError(path, FileProblem::System, systemText(ELOOP));
        char text[PATH_MAX];
        const ssize_t n = ::readlink(name.constData(), text, sizeof text);
        if (n < 0 || size_t(n) >= sizeof text)
            throw FileError(path, FileProblem::System, n < 0 ? systemReason() : systemText(ENAMETOOLONG));
        const QString target = QFile::decodeName(QByteArray(text, int(n)));
        // A relative link counts from the real folder of the link (".." as the system reads it).
        current = QDir::isAbsolutePath(target) ? target : realFolder(current) + QLatin1Char('/') + target;
    }
    return realFolder(current) + QLatin1Char('/') + QFileInfo(current).fileName();
}

// Throws when the existing file `st` may not be replaced by a save of the user.
void checkReplaceable(const QString& path, const QByteArray& target, const struct stat& st) {
    if (S_ISDIR(st.st_mode))
        throw FileError(path, FileProblem::FolderInTheWay);
    if (!S_ISREG(st.st_mode))
        throw FileError(path, notRegularProblem(st.st_mode));
    // A new file renamed over one name of a file with several hard links would leave the
    // other names with the old bytes, cut off without a word. Written in place instead, a
    // failed save would leave a half-written file. So such a file is not saved: the user
    // keeps one name, or makes the others symbolic links, which are followed.
    if (st.st_nlink > 1)
        throw FileError(path, FileProblem::OtherHardLinks);
    if (::geteuid() == 0) {
        // Root may write anything: only a file that no one may write is read-only for root
        // too. Another user's file keeps its owner (keepOwnerAndMode).
        if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
            throw FileError(path, FileProblem::ReadOnly);
        return;
    }
    // The new file would belong to the user: another user's file would no longer be its
    // owner's to write, whatever its mode lets others do. Only root may give it back.
    if (st.st_uid != ::geteuid())
        throw FileError(path, FileProblem::OtherOwner);
    // The rename needs only the folder's permission: the file's own is checked here, as
    // the real user, as a write in place would meet it.
    if (::access(target.constData(), W_OK) != 0) {
        if (errno != EACCES && errno != EPERM && errno != EROFS)
            throw FileError(path, FileProblem::System, systemReason());
        throw FileError(path, st.st_uid != ::getuid() ? FileProblem::OtherOwner : FileProblem::ReadOnly);
    }
}

// The new file takes the old one's mode, and its owner and group where the user may give
// them (root, or a group the user is in); the owner first, as a change of owner clears
// set-id bits. False, with errno set, when the mode cannot be set: the new file would be
// readable by more people than the old one (made 0644 for a file of 0600).
bool keepOwnerAndMode(int fd, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), old.st_gid);
        }
    }
    return ::fchmod(fd, old.st_mode & 07777) == 0;
}

qint64 nanoseconds(const struct timespec& t) {
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

qint64 nowNs() {
    struct timespec t {};
    ::clock_gettime(CLOCK_REALTIME, &t);
    return nanoseconds(t);
}

// Two stamps of one file differ in their bytes' digest only by chance one in 2^64.
quint64 digestOf(QByteArrayView bytes) {
    return quint64(qHashBits(bytes.data(), size_t(bytes.size()), size_t(0x5175696c6f)));
}

FileStamp stampOf(const QString& path, const struct stat& st, QByteArrayView bytes) {
    FileStamp stamp;
    stamp.state = FileStamp::Present;
    stamp.path = path;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.changedNs = nanoseconds(st.st_ctim);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.stampedNs = nowNs();
    stamp.digest = digestOf(bytes);
    return stamp;
}

// Time stamps of some file systems tick once in two seconds: a change within that time of
// the stamp cannot be told by them.
constexpr qint64 CoarsestTickNs = qint64(2) * 1000000000;

// Whether the file at `target` (`existing`, with `st`) is still the one `expected` stamped.
// Where identity, size and times do not settle it, the bytes do. A file that was removed
// meanwhile holds nothing that a save could lose: the save makes it anew.
bool unchangedSince(const FileStamp& expected, const QString& target, bool existing, const struct stat& st) {
    if (!existing)
        return true;
    if (expected.state == FileStamp::Missing || !S_ISREG(st.st_mode) || qint64(st.st_size) != expected.size)
        return false;
    const bool sameFileAndTimes = quint64(st.st_dev) == expected.device && quint64(st.st_ino) == expected.inode &&
                                  nanoseconds(st.st_ctim) == expected.changedNs &&
                                  nanoseconds(st.st_mtim) == expected.modifiedNs;
    if (sameFileAndTimes && expected.changedNs < expected.stampedNs - CoarsestTickNs)
        return true;
    return digestOf(readWholeFile(target)) == expected.digest;
}

// The files locked with FileWriteLock in this program, by their resolved path: the open file
// that holds the lock, or -1 for a file that is missing (the save that makes it locks it).
struct HeldLocks {
    std::mutex mutex;
    QHash<QString, int> fds;
};

HeldLocks& heldLocks() {
    static HeldLocks* held = new HeldLocks; // never destroyed: locks may end during exit
    return *held;
}

// Closes a file descriptor when it goes out of scope, unless it was released.
class DescriptorKeeper {
public:
    explicit DescriptorKeeper(int fd) : m_fd(fd) {}
    ~DescriptorKeeper() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    DescriptorKeeper(const DescriptorKeeper&) = delete;
    DescriptorKeeper& operator=(const DescriptorKeeper&) = delete;
    int get() const { return m_fd; }
    int release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};

} // namespace

bool fileIsMissing(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0)
        return false;
    if (errno == ENOENT)
        return true;
    throw FileError(path, FileProblem::System, systemReason());
}

QByteArray readWholeFile(const QString& path, FileStamp* stamp) {
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened: opening a named pipe would wait for a writer for good,
    // and a device such as /dev/zero has no end.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        throw FileError(path, FileProblem::System, systemReason());
    if (!S_ISREG(st.st_mode))
        throw FileError(path, notRegularProblem(st.st_mode));
    if (st.st_size > MaxReadBytes)
        throw FileError(path, FileProblem::TooLarge);
    // Opened without waiting, and looked at once more: another file may have taken the
    // name in between.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(path, FileProblem::System, systemReason());
    const FileCloser closer(fd);
    if (::fstat(fd, &st) != 0)
        throw FileError(path, FileProblem::System, systemReason());
    if (!S_ISREG(st.st_mode))
        throw FileError(path, notRegularProblem(st.st_mode));
    if (st.st_size > MaxReadBytes)
        throw FileError(path, FileProblem::TooLarge);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw FileError(path, FileProblem::System, systemReason());
    // A writer at work while the file is read shows in its size or times afterwards: then it
    // is read again, a few times. Should it still be changing, the stamp matches no file, so
    // that a save of what was read is refused (ChangedElsewhere) rather than write a mix of two
    // versions over the file.
    for (int attempt = 1;; ++attempt) {
        QByteArray bytes = readToEnd(fd, st.st_size, path);
        struct stat after {};
        if (::fstat(fd, &after) != 0)
            throw FileError(path, FileProblem::System, systemReason());
        const bool steady = qint64(after.st_size) == bytes.size() && after.st_size == st.st_size &&
                            nanoseconds(after.st_mtim) == nanoseconds(st.st_mtim) &&
                            nanoseconds(after.st_ctim) == nanoseconds(st.st_ctim);
        if (!steady && attempt < 3 && ::lseek(fd, 0, SEEK_SET) == 0) {
            st = after;
            continue;
        }
        if (stamp) {
            *stamp = stampOf(path, after, bytes);
            if (!steady)
                stamp->size = -1;
        }
        return bytes;
    }
}

void writeWholeFile(const QString& path, const QByteArray& bytes, FileStamp* expected) {
    const QFileInfo target(replacedFile(path));
    const QString targetPath = target.filePath();
    const QByteArray targetName = QFile::encodeName(targetPath);
    struct stat old {};
    const bool existing = ::lstat(targetName.constData(), &old) == 0;
    if (!existing && errno != ENOENT)
        throw FileError(path, FileProblem::System, systemReason());
    if (existing)
        checkReplaceable(path, targetName, old);
    const bool compare = expected && expected->state != FileStamp::Unknown && expected->path == path;
    if (compare && !unchangedSince(*expected, targetPath, existing, old))
        throw FileError(path, FileProblem::ChangedElsewhere);
    const QString folder = target.absolutePath();
    const QString stem = stagingStem(target);
    removeLeftovers(folder, QFileInfo(stem).fileName());
    const QString staging = uniqueStagingName(stem);

    // The new file is made whole under the staging name first (QSaveFile writes it to a
    // temporary file that it renames to that name) and only then renamed over the target.
    // A save killed on the way leaves at most files whose names say they are ours, and the
    // next save removes them: nothing piles up beside the user's files.
    QSaveFile file(staging);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, FileProblem::System, file.errorString());
    const auto fail = [&](const QString& reason) {
        file.cancelWriting();
        throw FileError(path, FileProblem::System, reason);
    };
    // Held until the new file has its name: another save of the same file leaves it alone.
    if (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0)
        fail(systemReason());
    if (existing && !keepOwnerAndMode(file.handle(), old))
        fail(systemReason());
    // The bytes go straight to the temporary file, so that a failing write is seen with the
    // system's reason, however many writes it takes.
    if (!writeAll(file.handle(), bytes))
        fail(systemReason());
    if (::fsync(file.handle()) != 0)
        fail(systemReason());
    // The new file stays open past the commit: to be stamped as it is once renamed, and to
    // hold the lock of a locked file.
    DescriptorKeeper fresh(::fcntl(file.handle(), F_DUPFD_CLOEXEC, 0));
    if (fresh.get() < 0)
        fail(systemReason());
    errno = 0;
    if (!file.commit()) {
        // Qt's own text may not name the reason ("Unknown error"); the system's does.
        const QString reason = errno != 0 ? systemReason() : file.errorString();
        QFile::remove(staging);
        throw FileError(path, FileProblem::System, reason);
    }
    HeldLocks& held = heldLocks();
    const std::lock_guard guard(held.mutex);
    const auto lock = held.fds.find(targetPath);
    // No other program knows the new file yet: it is locked before it takes the name.
    const bool locking = lock != held.fds.end() && ::flock(fresh.get(), LOCK_EX | LOCK_NB) == 0;
    if (::rename(QFile::encodeName(staging).constData(), targetName.constData()) != 0) {
        const QString reason = systemReason();
        QFile::remove(staging);
        throw FileError(path, FileProblem::System, reason);
    }
    // Make the rename itself durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (expected) {
        struct stat now {};
        if (::fstat(fresh.get(), &now) == 0)
            *expected = stampOf(path, now, bytes);
        else
            *expected = FileStamp(); // saved; the next save cannot compare
    }
    if (locking) {
        if (*lock >= 0)
            ::close(*lock);
        *lock = fresh.release();
    }
}

FileWriteLock::FileWriteLock(const QString& path) : m_path(path) {}

FileWriteLock::~FileWriteLock() {
    unlock();
}

void FileWriteLock::unlock() {
    if (m_target.isEmpty())
        return;
    HeldLocks& held = heldLocks();
    const std::lock_guard guard(held.mutex);
    const int fd = held.fds.take(m_target);
    if (fd >= 0)
        ::close(fd);
    m_target.clear();
}

bool FileWriteLock::tryLock() {
    if (!m_target.isEmpty())
        return true;
    QString target;
    try {
        target = replacedFile(m_path);
    } catch (const FileError&) {
        return true; // a loop of links: reading the file says so
    }
    const QByteArray name = QFile::encodeName(target);
    HeldLocks& held = heldLocks();
    // Another program may replace the file between the open and the lock: only the file
    // under the name counts, so it is looked at again, a few times at most.
    for (int round = 0; round < 20; ++round) {
        const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            if (errno != ENOENT)
                return true; // cannot be opened: reading it says why
            const std::lock_guard guard(held.mutex);
            if (held.fds.contains(target))
                return false; // this program works on it already
            held.fds.insert(target, -1);
            m_target = target;
            return true;
        }
        DescriptorKeeper keeper(fd);
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return true;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return false;
            if (errno == EINTR)
                continue;
            return true; // a file system that locks nothing
        }
        struct stat now {};
        if (::stat(name.constData(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino)
            continue;
        const std::lock_guard guard(held.mutex);
        if (held.fds.contains(target))
            return false;
        held.fds.insert(target, keeper.release());
        m_target = target;
        return true;
    }
    return true;
}

} // namespace quilo
