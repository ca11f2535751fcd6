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
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quilo {

namespace {

const char* const kAnsiCodePage = "windows-1252";

QString Decode(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    // Any further byte-order mark after the one already skipped is content.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// UTF-16 with a byte left over at the end: that byte is no character (U+FFFD), also when it
// is the only one, which the decoder alone would drop.
QString DecodeUtf16(QStringConverter::Encoding encoding, QByteArrayView bytes) {
    if (bytes.size() % 2 == 0)
        return Decode(encoding, bytes);
    return Decode(encoding, bytes.chopped(1)) + QChar(QChar::ReplacementCharacter);
}

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// True when the bytes hold a byte above 127 and are valid UTF-8: a reader would take them
// for UTF-8.
bool ReadsAsUtf8(QByteArrayView bytes) {
    return std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }) && bytes.isValidUtf8();
}

// The name under which a new file is made whole before it replaces `target`: hidden, in
// the same folder, and telling whose it is.
QString StagingName(const QFileInfo& target) {
    return target.absolutePath() + QStringLiteral("/.quilo-save-") + target.fileName();
}

// Removes what an interrupted save left: the staging file and QSaveFile's temporary
// files of it (its name, a dot and six characters).
void RemoveLeftovers(const QString& folder, const QString& stagingFileName) {
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({stagingFileName, stagingFileName + QStringLiteral(".??????")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names)
        QFile::remove(dir.filePath(name));
}

// Writes every byte, going on after a short write or an interrupted call. False, with
// errno set, when a write fails.
bool WriteAll(int fd, const QByteArray& bytes) {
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

DecodedText DecodeText(const QByteArray& bytes) {
    const QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        return {Decode(QStringConverter::Utf8, view.sliced(3)), TextEncoding::Utf8Bom};
    if (view.startsWith("\xFF\xFE"))
        return {DecodeUtf16(QStringConverter::Utf16LE, view.sliced(2)), TextEncoding::Utf16LE};
    if (view.startsWith("\xFE\xFF"))
        return {DecodeUtf16(QStringConverter::Utf16BE, view.sliced(2)), TextEncoding::Utf16BE};
    if (view.isValidUtf8())
        return {Decode(QStringConverter::Utf8, view), TextEncoding::Utf8};

    // Line by line, the line ends kept as they are.
    QStringDecoder ansi(kAnsiCodePage, QStringConverter::Flag::Stateless);
    QString text;
    qsizetype start = 0;
    while (start <= view.size()) {
        qsizetype end = start;
        while (end < view.size() && view[end] != '\r' && view[end] != '\n')
            ++end;
        const QByteArrayView line = view.sliced(start, end - start);
        text += line.isValidUtf8() ? Decode(QStringConverter::Utf8, line) : QString(ansi.decode(line));
        if (end < view.size())
            text += QLatin1Char(view[end]);
        start = end + 1;
    }
    return {text, TextEncoding::Windows1252};
}

bool StartsLikeAMark(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

QByteArray EncodeLine(const QString& line, TextEncoding& encoding) {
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
        if (!encoder.hasError() && !ReadsAsUtf8(bytes))
            return bytes;
        encoding = TextEncoding::Utf8;
        return line.toUtf8();
    }
    }
    return line.toUtf8();
}

TextEncoding NewFileEncoding() { return TextEncoding::Utf8; }

QByteArray ReadWholeFile(const QString& path) {
    if (QFileInfo(path).isDir())
        throw FileError(path, QStringLiteral("It is a folder, not a file."));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw FileError(path, file.errorString());
    return bytes;
}

void WriteWholeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo target(path);
    if (target.isDir())
        throw FileError(path, QStringLiteral("A folder stands where the file should be."));
    const QString folder = target.absolutePath();
    const QString staging = StagingName(target);
    RemoveLeftovers(folder, QFileInfo(staging).fileName());

    // The new file is made whole under the staging name first (QSaveFile writes it to a
    // temporary file that it renames to that name) and only then renamed over the target.
    // A save killed on the way leaves at most files whose names say they are ours, and the
    // next save removes them: nothing piles up beside the user's files.
    QSaveFile file(staging);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw FileError(path, file.errorString());
    // The bytes go straight to the temporary file, so that a failing write is seen with the
    // system's reason, however many writes it takes.
    if (!WriteAll(file.handle(), bytes)) {
        const QString reason = SystemReason();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = SystemReason();
        file.cancelWriting();
        throw FileError(path, reason);
    }
    errno = 0;
    if (!file.commit()) {
        // Qt's own text may not name the reason ("Unknown error"); the system's does.
        const QString reason = errno != 0 ? SystemReason() : file.errorString();
        QFile::remove(staging);
        throw FileError(path, reason);
    }
    if (target.exists())
        QFile::setPermissions(staging, target.permissions());
    if (::rename(QFile::encodeName(staging).constData(), QFile::encodeName(path).constData()) != 0) {
        const QString reason = SystemReason();
        QFile::remove(staging);
        throw FileError(path, reason);
    }
    // Make the rename itself durable.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace quilo
