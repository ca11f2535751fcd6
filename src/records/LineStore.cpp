#include "records/LineStore.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>
#include <functional>

namespace quilo {

namespace {

const QByteArrayView Utf8Mark("\xEF\xBB\xBF");

// The bytes of a file cut into lines straight away and each line decoded, without the
// whole text in between: a large file then needs its bytes and its lines in memory, not
// a third copy. In valid UTF-8 and in Windows-1252 the bytes CR and LF stand only for
// themselves, so cutting the bytes gives the same lines as cutting the decoded text.
void SplitLines(QByteArrayView bytes, QStringDecoder& decoder, QStringList& lines, bool& finalBreak) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    lines.reserve(qsizetype(std::count(begin, end, '\n')) + 1);
    const char* start = begin;
    while (start < end) {
        // The next LF, and a lone CR before it, if any, ends the line first.
        const void* lf = std::memchr(start, '\n', size_t(end - start));
        const char* stop = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(start, '\r', size_t(stop - start));
        const char* lineEnd = cr ? static_cast<const char*>(cr) : stop;
        if (lineEnd == start) {
            lines.append(QString(QLatin1String("")));
        } else {
            QString line = decoder.decode(QByteArrayView(start, lineEnd - start));
            // A decoder may leave room for more than it wrote (Windows-1252: twice over).
            if (line.capacity() > line.size() + line.size() / 8 + 8)
                line.squeeze();
            lines.append(std::move(line));
        }
        if (lineEnd == end) {
            finalBreak = false;
            return;
        }
        start = lineEnd + 1;
        if (*lineEnd == '\r' && start < end && *start == '\n')
            ++start;
    }
    finalBreak = !lines.isEmpty();
}

} // namespace

void LineStore::LoadFromFile(const QString& path) {
    Clear();
    const QByteArray bytes = ReadWholeFile(path);
    // A byte-order mark decides; without one, valid UTF-8 is UTF-8 and anything else is
    // Windows-1252 (as DecodeText has it). These are read line by line; UTF-16, and UTF-8
    // with a mark but faulty bytes, are decoded whole first.
    const QByteArrayView all(bytes);
    const bool marked = all.startsWith(Utf8Mark);
    const bool utf16 = all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF");
    const QByteArrayView content = all.sliced(marked ? Utf8Mark.size() : 0);
    if (!utf16 && content.isValidUtf8()) {
        // Any further byte-order mark is content; the decoder keeps it.
        QStringDecoder utf8(QStringConverter::Utf8,
                            QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
        SplitLines(content, utf8, m_lines, m_finalBreak);
        m_encoding = marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
        m_hasEncoding = true;
        return;
    }
    if (!utf16 && !marked) {
        QStringDecoder ansi("windows-1252", QStringConverter::Flag::Stateless);
        if (ansi.isValid()) {
            SplitLines(content, ansi, m_lines, m_finalBreak);
            m_encoding = TextEncoding::Windows1252;
            m_hasEncoding = true;
            return;
        }
    }
    const DecodedText decoded = DecodeText(bytes);
    SetText(decoded.text);
    m_encoding = decoded.encoding;
    m_hasEncoding = true;
}

void LineStore::SetText(const QString& text) {
    m_lines.clear();
    m_finalBreak = false;
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ushort u = data[i].unicode();
        if (u != '\r' && u != '\n')
            continue;
        m_lines.append(text.mid(start, i - start));
        if (u == '\r' && i + 1 < n && data[i + 1].unicode() == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        m_lines.append(text.mid(start));
    else
        m_finalBreak = !m_lines.isEmpty();
}

QString LineStore::Text() const {
    qsizetype size = 0;
    for (const QString& line : m_lines)
        size += line.size() + 2;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += m_lines.at(i);
    }
    if (m_finalBreak)
        text += QStringLiteral("\r\n");
    return text;
}

namespace {

// The bytes of the lines joined by CR LF in UTF-8, encoded line by line: the same bytes
// as encoding Text() whole, without the whole text in memory beside them.
QByteArray EncodeUtf8Lines(const QStringList& lines, bool finalBreak, bool mark) {
    qsizetype size = mark ? Utf8Mark.size() : 0;
    for (const QString& line : lines)
        size += line.size() + 2;
    size += size / 8; // room for some characters of two or three bytes, so a large file is not copied over
    QByteArray bytes;
    bytes.reserve(size);
    if (mark)
        bytes.append(Utf8Mark);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            bytes.append("\r\n", 2);
        // A surrogate without its partner becomes "?" alone or at the end of a line alike.
        bytes.append(lines.at(i).toUtf8());
    }
    if (finalBreak)
        bytes.append("\r\n", 2);
    return bytes;
}

// The bytes of the whole text in `encoding`, as EncodeText gives them (and, like it,
// switching `encoding` when the text needs a mark). UTF-8 is encoded line by line.
QByteArray EncodeLines(const QStringList& lines, bool finalBreak, TextEncoding& encoding,
                       const std::function<QString()>& wholeText) {
    if (encoding == TextEncoding::Utf8 && !lines.isEmpty()) {
        // Whether UTF-8 needs a mark depends on how the bytes begin, and the first line's
        // bytes begin the file: EncodeText decides on those.
        EncodeText(lines.first(), encoding);
    }
    if (encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8Bom)
        return EncodeUtf8Lines(lines, finalBreak, encoding == TextEncoding::Utf8Bom);
    return EncodeText(wholeText(), encoding);
}

} // namespace

QByteArray LineStore::ToBytes() const {
    TextEncoding encoding = m_hasEncoding ? m_encoding : NewFileEncoding();
    return EncodeLines(m_lines, m_finalBreak, encoding, [this] { return Text(); });
}

void LineStore::SaveToFile(const QString& path) {
    TextEncoding encoding = m_hasEncoding ? m_encoding : NewFileEncoding();
    const QByteArray bytes = EncodeLines(m_lines, m_finalBreak, encoding, [this] { return Text(); });
    WriteWholeFile(path, bytes);
    if (encoding != (m_hasEncoding ? m_encoding : NewFileEncoding())) {
        // The text needed what the old encoding lacks (a character, or a mark); the file is
        // UTF-8 with a mark now.
        m_encoding = encoding;
        m_hasEncoding = true;
    }
}

void LineStore::Clear() {
    m_lines.clear();
    m_finalBreak = false;
}

QString LineStore::Get(int index) const {
    if (index < 0 || index >= m_lines.size())
        return {};
    return m_lines.at(index);
}

void LineStore::Put(int index, const QString& text) {
    if (m_lines.isEmpty() && index == 0) {
        m_lines.append(text);
        m_finalBreak = false;
        return;
    }
    if (index < 0 || index >= m_lines.size())
        return;
    m_lines[index] = text;
}

void LineStore::Add(const QString& text) {
    if (m_lines.isEmpty() || m_finalBreak) {
        m_lines.append(text);
        m_finalBreak = true;
    } else {
        m_lines.append(text);
        m_finalBreak = false;
    }
}

void LineStore::Delete(int index) {
    if (index < 0 || index >= m_lines.size())
        return;
    const bool last = index == m_lines.size() - 1;
    m_lines.removeAt(index);
    if (m_lines.isEmpty())
        m_finalBreak = false;
    else if (last)
        m_finalBreak = true; // the break that ended the line before stays
}

} // namespace quilo
