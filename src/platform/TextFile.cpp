#include "platform/TextFile.h"
#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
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

QString systemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// True when the bytes hold a byte above 127 and are valid UTF-8: a reader would take them
// for UTF-8.
bool readsAsUtf8(QByteArrayView bytes) {
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }) && bytes.isValidUtf8();
}

// The name under which a new file is made whole before it replaces `target`: hidden, in
// the same folder, and telling whose it is.
QString stagingName(const QFileInfo& target) {
    return target.absolutePath() + QStringLiteral("/.quilo-save-") + target.fileName();
}

// Removes what an interrupted save left: the staging file and QSaveFile's temporary
// files of it (its name, a dot and six characters).
void removeLeftovers(const QString& folder, const QString& stagingFileName) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({stagingFileName, stagingFileName + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

// Writes every byte, going on after a short write or an interrupted call. False, with
// errno set, when a write fails.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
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

} // namespace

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

TextEncoding newFileEncoding() { return TextEncoding::Utf8; }

namespace {

// The most a read takes in: far above any real register (100,000 records are about 20 MB).
// A file beyond it is refused before it is read.
constexpr qint64 MaxReadBytes = qint64(1) << 31; // 2 GiB

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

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
    QByteArray bytes;
    bytes.resize(qMax<qint64>(expected + 1, 4096)); // one more, to meet the end without growing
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
    // The rename needs only the folder's permission: the file's own is checked here, as
    // the real user, as a write in place would meet it.
    if (::access(target.constData(), W_OK) != 0) {
        if (errno != EACCES && errno != EPERM)
            throw FileError(path, FileProblem::System, systemReason());
        throw FileError(path, st.st_uid != ::getuid() ? FileProblem::OtherOwner : FileProblem::ReadOnly);
    }
}

// The new file takes the old one's mode, and its owner and group where the user may give
// them (root, or a group the user is in); the owner first, as a change of owner clears
// set-id bits.
void keepOwnerAndMode(int fd, const struct stat& old) {
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int groupOnly = ::fchown(fd, uid_t(-1), old.st_gid);
        }
    }
    ::fchmod(fd, old.st_mode & 07777);
}

} // namespace

QByteArray readWholeFile(const QString& path) {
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
    return readToEnd(fd, st.st_size, path);
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(replacedFile(path));
    const QByteArray targetName = QFile::encodeName(target.filePath());
    struct stat old {};
    const bool existing = ::lstat(targetName.constData(), &old) == 0;
    if (!existing && errno != ENOENT)
        throw FileError(path, FileProblem::System, systemReason());
    if (existing)
        checkReplaceable(path, targetName, old);
    const QString folder = target.absolutePath();
    const QString staging = stagingName(target);
    removeLeftovers(folder, QFileInfo(staging).fileName());

    // The new file is made whole under the staging name first (QSaveFile writes it to a
    // temporary file that it renames to that name) and only then renamed over the target.
    // A save killed on the way leaves at most files whose names say they are ours, and the
    // next save removes them: nothing piles up beside the user's files.
    QSaveFile file(staging);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, FileProblem::System, file.errorString());
    if (existing)
        keepOwnerAndMode(file.handle(), old);
    // The bytes go straight to the temporary file, so that a failing write is seen with the
    // system's reason, however many writes it takes.
    if (!writeAll(file.handle(), bytes)) {
        const QString reason = systemReason();
        file.cancelWriting();
        throw FileError(path, FileProblem::System, reason);
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = systemReason();
        file.cancelWriting();
        throw FileError(path, FileProblem::System, reason);
    }
    errno = 0;
    if (!file.commit()) {
        // Qt's own text may not name the reason ("Unknown error"); the system's does.
        const QString reason = errno != 0 ? systemReason() : file.errorString();
        QFile::remove(staging);
        throw FileError(path, FileProblem::System, reason);
    }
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
}

} // namespace quilo
