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

QString SystemReason() { return QString::fromLocal8Bit(std::strerror(errno)); }

// True when the bytes begin like a byte-order mark, so that DecodeText would take them
// for one.
bool StartsLikeAMark(const QByteArray& bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

// True when the bytes hold a byte above 127 and are valid UTF-8: DecodeText would take
// them for UTF-8.
bool ReadsAsUtf8(const QByteArray& bytes) {
    if (std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return !utf8.hasError();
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
        return {Decode(QStringConverter::Utf16LE, view.sliced(2)), TextEncoding::Utf16LE};
    if (view.startsWith("\xFE\xFF"))
        return {Decode(QStringConverter::Utf16BE, view.sliced(2)), TextEncoding::Utf16BE};

    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    QString text = utf8.decode(view);
    if (!utf8.hasError())
        return {text, TextEncoding::Utf8};
    QStringDecoder ansi(kAnsiCodePage, QStringConverter::Flag::Stateless);
    return {ansi.decode(view), TextEncoding::Windows1252};
}

QByteArray EncodeText(const QString& text, TextEncoding& encoding) {
    switch (encoding) {
    case TextEncoding::Utf8: {
        QByteArray bytes = text.toUtf8();
        if (!StartsLikeAMark(bytes))
            return bytes;
        // Text that begins with U+FEFF: without a mark of its own, the reader would take
        // that character for the mark.
        encoding = TextEncoding::Utf8Bom;
        return EncodeText(text, encoding);
    }
    case TextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case TextEncoding::Utf16LE: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(text));
    }
    case TextEncoding::Utf16BE: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return QByteArray("\xFE\xFF") + QByteArray(encoder.encode(text));
    }
    case TextEncoding::Windows1252: {
        QStringEncoder encoder(kAnsiCodePage, QStringConverter::Flag::Stateless);
        QByteArray bytes = encoder.encode(text);
        if (!encoder.hasError() && !ReadsAsUtf8(bytes) && !StartsLikeAMark(bytes))
            return bytes;
        // A character the code page lacks: keep it by switching the file to UTF-8. The same
        // when the bytes would read back as something else: as UTF-8 (say "Ã¼" once the last
        // "ü" of the file is gone), or as a file with a mark (text that begins with "ÿþ",
        // "þÿ" or "ï»¿").
        encoding = TextEncoding::Utf8Bom;
        return EncodeText(text, encoding);
    }
    }
    return text.toUtf8();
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
