#pragma once

#include "core/files/LineList.h"
#include "core/files/TextFile.h"

#include <QString>
#include <QStringList>

namespace quilo {

// An ordered list of text lines that is read from and written to a text file whole. It keeps
// the file's bytes as they were read and decodes a line when it is asked for (LineList).
// Its text is the lines joined by CR LF; whether that text ends with a line break is
// part of its state. It remembers the encoding of the last file it read.
//
// A line that no command changed is written back byte for byte as it was read (only its
// line break is always CR LF); a line that was put or added is encoded anew. Encodings:
// - A byte-order mark (UTF-8, UTF-16 LE or BE) decides for every line, and is kept. A line
//   whose bytes are not valid in that encoding shows its faulty bytes as U+FFFD and keeps
//   them while it is not changed.
// - Without a mark each line is read on its own: UTF-8 when its bytes are valid UTF-8, else
//   Windows-1252. The file's encoding is UTF-8 when every line is, else Windows-1252.
// - A changed line is written in the file's encoding when that holds its text and reads
//   back as the same text, else in UTF-8; the other lines are never re-encoded for it.
// - A store that has not read a file, or that read an empty one, writes UTF-8 without a
//   mark: there is nothing to keep, and UTF-8 holds every text. An empty file with only a
//   mark keeps the mark.
// Two cases cannot keep every byte, as the text would read back otherwise: a Windows-1252
// line that comes to begin the file with the bytes of a mark (say "ÿþ" once the lines
// before it are deleted) is written as UTF-8; and a first line that begins with U+FEFF
// needs a UTF-8 mark, which makes the file UTF-8 with a mark, its Windows-1252 lines
// included. A byte left over at the end of a UTF-16 file stays only while nothing
// follows it.
class LineStore {
public:
    // Replaces the contents with the lines of the file and remembers its encoding.
    // CR LF, a lone CR and a lone LF each end a line. Throws FileError when the file
    // cannot be read; the store is then empty.
    // The store also remembers which file it read (FileStamp): saveToFile to the same path
    // writes nothing while another program has changed or replaced the file since.
    void loadFromFile(const QString& path);

    // The same, where a missing file (and only that: see fileIsMissing) is no error: false,
    // and the store is empty and remembers that there was none, so that a save does not
    // replace a file another program made meanwhile.
    bool loadFromFileIfPresent(const QString& path);

    // The same from bytes already read (the beginning of a file, say): nothing is remembered
    // of a file, so that a save to any path compares nothing.
    void loadFromBytes(QByteArray bytes);

    // Replaces the contents with the lines of already decoded text; they count as changed.
    void setText(const QString& text);

    // Writes the lines to the file all-or-nothing (see above for the bytes of each line).
    // Throws FileError when that fails; the store and the file then stay as they were.
    // A file this store read (or found missing) by the same path must still be as it was read:
    // FileError with FileProblem::ChangedElsewhere otherwise. After the save the store
    // remembers the file it wrote.
    void saveToFile(const QString& path);

    // The bytes saveToFile would write.
    QByteArray toBytes() const;

    QString text() const;

    // Empties the store; the remembered encoding and file stay.
    void clear();

    int count() const { return m_list.count(); }

    // The line at `index`, or an empty text when no line has that index.
    QString get(int index) const;

    // Replaces the line at `index`, keeping its line break. On an empty store index 0
    // makes the text the only line, without a line break. Other indexes that name no
    // line change nothing. Putting the text the line already has changes nothing either:
    // its bytes stay as they were read.
    void put(int index, const QString& text);

    // Appends a line. It is followed by CR LF when the store was empty or ended with a
    // line break; otherwise CR LF goes before it and none follows.
    void add(const QString& text);

    // Removes the line and the line break that ends it. When the last line had none,
    // the line break before it stays. An index that names no line changes nothing.
    void remove(int index);

    bool endsWithLineBreak() const { return m_finalBreak; }
    // Ends the last line with a line break (a store without lines stays empty); the lines
    // keep their bytes.
    void endWithLineBreak() { m_finalBreak = !m_list.isEmpty(); }
    bool hasEncoding() const { return m_hasEncoding; }
    TextEncoding encoding() const { return m_encoding; }
    // The lines; a copy is a stable picture of them (LineList).
    const LineList& lines() const { return m_list; }

private:
    LineList::Form formOfNewLine(const QString& text) const;
    void read8Bit(qsizetype start, bool marked);
    void readUtf16(qsizetype start, bool bigEndian);
    QByteArray encode(TextEncoding& encoding) const;

    LineList m_list;
    bool m_finalBreak = false;
    bool m_hasEncoding = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
    FileStamp m_file; // the file read or written last
};

} // namespace quilo
