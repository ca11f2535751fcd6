#pragma once

#include "platform/TextFile.h"

#include <QString>
#include <QStringList>

namespace quilo {

// An ordered list of text lines that is read from and written to a text file whole.
// Its text is the lines joined by CR LF; whether that text ends with a line break is
// part of its state. It remembers the encoding of the last file it read.
class LineStore {
public:
    // Replaces the contents with the lines of the file and remembers its encoding.
    // CR LF, a lone CR and a lone LF each end a line. Throws FileError when the file
    // cannot be read; the store is then empty.
    void LoadFromFile(const QString& path);

    // Replaces the contents with the lines of already decoded text.
    void SetText(const QString& text);

    // Writes the text to the file all-or-nothing, in the remembered encoding (a new
    // file: UTF-8 without mark). Throws FileError when that fails; the store and the
    // file then stay as they were.
    void SaveToFile(const QString& path);

    // The bytes SaveToFile would write.
    QByteArray ToBytes() const;

    QString Text() const;

    // Empties the store; the remembered encoding stays.
    void Clear();

    int Count() const { return int(m_lines.size()); }

    // The line at `index`, or an empty text when no line has that index.
    QString Get(int index) const;

    // Replaces the line at `index`, keeping its line break. On an empty store index 0
    // makes the text the only line, without a line break. Other indexes that name no
    // line change nothing.
    void Put(int index, const QString& text);

    // Appends a line. It is followed by CR LF when the store was empty or ended with a
    // line break; otherwise CR LF goes before it and none follows.
    void Add(const QString& text);

    // Removes the line and the line break that ends it. When the last line had none,
    // the line break before it stays. An index that names no line changes nothing.
    void Delete(int index);

    bool EndsWithLineBreak() const { return m_finalBreak; }
    bool HasEncoding() const { return m_hasEncoding; }
    TextEncoding Encoding() const { return m_encoding; }
    const QStringList& Lines() const { return m_lines; }

private:
    QStringList m_lines;
    bool m_finalBreak = false;
    bool m_hasEncoding = false;
    TextEncoding m_encoding = TextEncoding::Utf8;
};

} // namespace quilo
