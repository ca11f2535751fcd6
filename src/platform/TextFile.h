#pragma once

#include <QByteArray>
#include <QString>

namespace quilo {

// How a text file's bytes encode its characters. A file keeps its encoding, and its
// byte-order mark or the absence of one, when it is written back.
enum class TextEncoding {
    Utf8,        // UTF-8 without byte-order mark
    Utf8Bom,     // UTF-8 with EF BB BF
    Utf16LE,     // UTF-16 little-endian with FF FE
    Utf16BE,     // UTF-16 big-endian with FE FF
    Windows1252, // the Western ANSI code page, no mark
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Utf8;
};

// A byte-order mark decides; without one, bytes that are valid UTF-8 are UTF-8 and
// any other bytes are Windows-1252.
DecodedText DecodeText(const QByteArray& bytes);

// Encodes the text with its mark. When the encoding cannot represent a character, or
// when bytes without a mark would read back as another text (Windows-1252 bytes that are
// valid UTF-8, bytes that begin like a mark), the text is encoded as UTF-8 with a mark
// instead and `encoding` says so.
QByteArray EncodeText(const QString& text, TextEncoding& encoding);

// The encoding of a file the program creates: UTF-8 without a mark.
TextEncoding NewFileEncoding();

// Reads every byte of a regular file (a symbolic link is followed) of at most 2 GiB.
// Throws FileError when it cannot be opened or read, when it is larger, and when it is no
// regular file: a named pipe or a device is never opened.
QByteArray ReadWholeFile(const QString& path);

// Replaces the file all-or-nothing: the bytes go to a temporary file in the same
// folder, are flushed and synced, and the temporary file is renamed over the old
// one. Throws FileError and leaves the old file untouched when any step fails.
// The temporary files are named ".quilo-save-<file name>..."; what a killed save left
// of them is removed by the next save of the same file.
// Only what the user may write is replaced: FileError, before anything is written, for a
// file the user could not write in place (read-only, another user's), for one with other
// hard links, and for anything but a regular file. A symbolic link is followed and its
// target replaced in the target's own folder; the link stays. The new file keeps the old
// one's mode, and its owner and group where the user may give them.
void WriteWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quilo
