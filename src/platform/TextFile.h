#pragma once

#include <QByteArray>
#include <QByteArrayView>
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

// A byte-order mark decides. Without one, each line is UTF-8 when its bytes are valid
// UTF-8 and Windows-1252 otherwise (CR and LF end a line in both), and the encoding of the
// whole is UTF-8 when every line is, else Windows-1252.
DecodedText decodeText(const QByteArray& bytes);

// True when the bytes begin like a byte-order mark, so that a reader would take them for
// one.
bool startsLikeAMark(QByteArrayView bytes);

// One line (no line break, no mark) encoded anew for a file in `encoding`. UTF-8 and
// UTF-16 hold every text. Windows-1252 is used when it holds every character and its bytes
// read back as the same text: bytes above 127 that are valid UTF-8 would read as UTF-8
// ("Ã¼" as "ü"). Otherwise the line is UTF-8, and `encoding` says so. Whether a line that
// begins the file begins like a mark is the caller's matter.
QByteArray encodeLine(const QString& line, TextEncoding& encoding);

// The encoding of a file the program creates: UTF-8 without a mark.
TextEncoding newFileEncoding();

// Reads every byte of a regular file (a symbolic link is followed) of at most 2 GiB.
// Throws FileError when it cannot be opened or read, when it is larger, and when it is no
// regular file: a named pipe or a device is never opened.
QByteArray readWholeFile(const QString& path);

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
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace quilo
