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

// What a file was when the program read or wrote it last, so that a save can tell whether
// another program has changed it since: which file (device and inode), its size, when it
// last changed, and a digest of its bytes; or that there was no file.
struct FileStamp {
    enum State : quint8 {
        Unknown, // not read: a save does not compare
        Missing, // there was no file: one that is there at the save was made by someone else
        Present,
    };
    State state = Unknown;
    QString path; // the path it was read by; a save to another path does not compare
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 changedNs = 0; // change time (ctime) and modification time, in nanoseconds
    qint64 modifiedNs = 0;
    qint64 stampedNs = 0; // when the stamp was taken: a change within the same tick cannot
                          // be told by the times, so then the bytes decide
    quint64 digest = 0;   // of the bytes
};

// Whether there is no file at `path` (nor a file at the end of its symbolic links): only
// "no such file" (ENOENT) says so. Throws FileError for anything else that keeps the file
// out of reach (a loop of links, a folder the user may not enter): such a file is not
// missing, and must never be taken for an empty one.
bool fileIsMissing(const QString& path);

// Reads every byte of a regular file (a symbolic link is followed) of at most 2 GiB.
// Throws FileError when it cannot be opened or read, when it is larger, and when it is no
// regular file: a named pipe or a device is never opened. With `stamp`, records what was
// read for a later writeWholeFile.
QByteArray readWholeFile(const QString& path, FileStamp* stamp = nullptr);

// Writes every byte to the open file `fd`, going on after a short write or an interrupted
// call. False, with errno set, when a write fails.
bool writeAll(int fd, QByteArrayView bytes);

// Replaces the file all-or-nothing: the bytes go to a temporary file in the same
// folder, are flushed and synced, and the temporary file is renamed over the old
// one. Throws FileError and leaves the old file untouched when any step fails.
// The temporary files are named ".quilo-save-<file name>.<six characters of this save>..."
// (or, where that name would be too long for the file system, ".quilo-save-<a digest of the
// file name>..."), so that saves of the same file by two programs at once never meet; what a
// killed save left of them is removed by the next save of the same file (a save at work
// holds a lock on its temporary file, which keeps it).
// Only what the user may write is replaced: FileError, before anything is written, for a
// file the user could not write in place (read-only, another user's), for one with other
// hard links, and for anything but a regular file. Another user's file is refused even where
// its mode lets the user write it: the new file would belong to the user, and its owner could
// no longer write it. Root may replace another user's file (owner, group and mode stay), but
// not one that no one may write (no write bit at all): that is read-only for root too.
// A symbolic link is followed and its target replaced in the target's own folder; the link
// stays. The new file keeps the old one's mode (a save that cannot set it fails, rather than
// leave the file readable by more people than before), and its owner and group where the
// user may give them.
// With `expected` (a stamp of the same path that is not Unknown), the file must still be the
// one stamped: FileProblem::ChangedElsewhere, before anything is written, when another program
// changed, replaced or made it since; a file removed meanwhile is made anew, as nothing in it
// can be lost. After the save `expected` stamps the new file.
// A file locked with FileWriteLock stays locked: the new file takes the lock over.
void writeWholeFile(const QString& path, const QByteArray& bytes, FileStamp* expected = nullptr);

// Keeps other copies of the program from working on the file that `path` resolves to (every
// symbolic link followed), by whatever path they reach it: an exclusive lock (flock) on the
// file itself, held for as long as the object lives. Every writeWholeFile of the file locks
// the new file before it renames it over the old one, so that the lock lasts however often
// the file is saved. A missing file is locked by the save that makes it. A file that cannot be
// opened, or a file system that locks nothing, is not locked: reading the file then says what
// is wrong with it.
class FileWriteLock {
public:
    explicit FileWriteLock(const QString& path);
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;

    // False when another program holds the lock.
    bool tryLock();
    // Lets go of the lock (also done when the object ends).
    void unlock();

private:
    QString m_target; // the resolved file; empty while not locked
    QString m_path;
};

} // namespace quilo
