#include "platform/TextFile.h"
#include "platform/Errors.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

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
    case TextEncoding::Utf8:
        return text.toUtf8();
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
        if (!encoder.hasError())
            return bytes;
        // A character the code page lacks: keep it by switching the file to UTF-8.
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
    if (QFileInfo(path).isDir())
        throw FileError(path, QStringLiteral("A folder stands where the file should be."));
    QSaveFile file(path);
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
        throw FileError(path, errno != 0 ? SystemReason() : file.errorString());
    }
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace quilo
