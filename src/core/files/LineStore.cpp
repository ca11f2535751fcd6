#include "core/files/LineStore.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace quilo {

namespace {

const QByteArrayView Utf8Mark("\xEF\xBB\xBF");
const char* const AnsiCodePage = "windows-1252";

// Calls `line` with the bytes of each line of 8-bit text (UTF-8 or Windows-1252, where the
// bytes CR and LF stand only for themselves); CR LF, a lone CR and a lone LF each end a
// line. Returns whether the last line ends with a line break.
template <typename Line> bool forEachLine(QByteArrayView bytes, Line&& line) {
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* start = begin;
    while (start < end) {
        // The next LF, and a lone CR before it, if any, ends the line first.
        const void* lf = std::memchr(start, '\n', size_t(end - start));
        const char* stop = lf ? static_cast<const char*>(lf) : end;
        const void* cr = std::memchr(start, '\r', size_t(stop - start));
        const char* lineEnd = cr ? static_cast<const char*>(cr) : stop;
        line(QByteArrayView(start, lineEnd - start));
        if (lineEnd == end)
            return false;
        start = lineEnd + 1;
        if (*lineEnd == '\r' && start < end && *start == '\n')
            ++start;
    }
    return !bytes.isEmpty();
}

// The same for UTF-16 code units in the given byte order. A byte left over at the end
// belongs to the last line.
template <typename Line> bool forEachUtf16Line(QByteArrayView bytes, bool bigEndian, Line&& line) {
    const auto unit = [&](qsizetype i) {
        const uchar a = uchar(bytes[i]), b = uchar(bytes[i + 1]);
        return bigEndian ? (a << 8) | b : (b << 8) | a;
    };
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i + 1 < size; i += 2) {
        const int u = unit(i);
        if (u != '\r' && u != '\n')
            continue;
        line(bytes.sliced(start, i - start));
        if (u == '\r' && i + 3 < size && unit(i + 2) == '\n')
            i += 2;
        start = i + 2;
    }
    if (start < size) {
        line(bytes.sliced(start));
        return false;
    }
    return size > 0;
}

} // namespace

bool LineStore::loadFromFileIfPresent(const QString& path) {
    clear();
    m_file = FileStamp();
    if (fileIsMissing(path)) {
        m_file.state = FileStamp::Missing;
        m_file.path = path;
        return false;
    }
    loadFromFile(path);
    return true;
}

void LineStore::loadFromFile(const QString& path) {
    clear();
    m_file = FileStamp();
    FileStamp read;
    loadFromBytes(readWholeFile(path, &read));
    m_file = read;
}

void LineStore::loadFromBytes(QByteArray bytes) {
    clear();
    m_file = FileStamp();
    m_list.setBytes(std::move(bytes));
    const QByteArrayView all(m_list.bytes());
    if (all.startsWith(Utf8Mark))
        read8Bit(Utf8Mark.size(), true);
    else if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF"))
        readUtf16(2, all.startsWith("\xFE\xFF"));
    else
        read8Bit(0, false);
    m_hasEncoding = true;
}

// UTF-8 with a mark, or a file without a mark: the lines are found in the bytes, and each
// is decoded only when it is asked for.
void LineStore::read8Bit(qsizetype start, bool marked) {
    const QByteArrayView content = QByteArrayView(m_list.bytes()).sliced(start);
    m_encoding = marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    const char* const base = m_list.bytes().constData();
    if (content.isValidUtf8()) {
        m_finalBreak = forEachLine(content, [&](QByteArrayView line) {
            m_list.appendBytes(line.data() - base, line.size(), LineList::Source::Utf8);
        });
        return;
    }
    m_finalBreak = forEachLine(content, [&](QByteArrayView line) {
        if (line.isValidUtf8()) {
            m_list.appendBytes(line.data() - base, line.size(), LineList::Source::Utf8);
        } else if (!marked) {
            // Windows-1252 gives every byte a character of its own and back.
            m_list.appendBytes(line.data() - base, line.size(), LineList::Source::Windows1252);
            m_encoding = TextEncoding::Windows1252;
        } else {
            m_list.appendBytes(line.data() - base, line.size(), LineList::Source::FaultyUtf8);
        }
    });
}

void LineStore::readUtf16(qsizetype start, bool bigEndian) {
    m_encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    const QByteArrayView content = QByteArrayView(m_list.bytes()).sliced(start);
    const char* const base = m_list.bytes().constData();
    using Source = LineList::Source;
    m_finalBreak = forEachUtf16Line(content, bigEndian, [&](QByteArrayView line) {
        // A byte left over is no character.
        const Source source = line.size() % 2 == 0 ? (bigEndian ? Source::Utf16BE : Source::Utf16LE)
                                                   : (bigEndian ? Source::OddUtf16BE : Source::OddUtf16LE);
        m_list.appendBytes(line.data() - base, line.size(), source);
    });
}

void LineStore::setText(const QString& text) {
    clear();
    const qsizetype n = text.size();
    const QChar* data = text.constData();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const ushort u = data[i].unicode();
        if (u != '\r' && u != '\n')
            continue;
        const QString line = text.mid(start, i - start);
        m_list.appendText(line, formOfNewLine(line));
        if (u == '\r' && i + 1 < n && data[i + 1].unicode() == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        const QString line = text.mid(start);
        m_list.appendText(line, formOfNewLine(line));
    } else {
        m_finalBreak = !m_list.isEmpty();
    }
}

QString LineStore::text() const {
    QString text;
    for (int i = 0; i < m_list.count(); ++i) {
        if (i > 0)
            text += QStringLiteral("\r\n");
        text += m_list.at(i);
    }
    if (m_finalBreak)
        text += QStringLiteral("\r\n");
    return text;
}

// How a line put or added now is written: in the file's encoding when that holds it.
LineList::Form LineStore::formOfNewLine(const QString& text) const {
    TextEncoding encoding = m_hasEncoding ? m_encoding : newFileEncoding();
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return LineList::Form::Utf16;
    case TextEncoding::Windows1252:
        encodeLine(text, encoding);
        return encoding == TextEncoding::Windows1252 ? LineList::Form::Windows1252 : LineList::Form::Utf8;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        break;
    }
    return LineList::Form::Utf8;
}

// The bytes of the whole file, line by line; `encoding` is the file's, and what it becomes
// when the first line needs a mark. A line read from the file is written with the bytes it
// was read with, but for the few cases below where they would read back otherwise.
QByteArray LineStore::encode(TextEncoding& encoding) const {
    using Source = LineList::Source;
    using Form = LineList::Form;
    encoding = m_hasEncoding ? m_encoding : newFileEncoding();
    const int count = m_list.count();
    const bool utf16 = encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE;
    QStringEncoder ansi(AnsiCodePage, QStringConverter::Flag::Stateless);
    QStringEncoder utf16Encoder(encoding == TextEncoding::Utf16BE ? QStringConverter::Utf16BE
                                                                  : QStringConverter::Utf16LE,
                                QStringConverter::Flag::Stateless);

    // Without a mark, the first line must not begin like one. A Windows-1252 line that
    // does ("ÿþ", "þÿ", "ï»¿") is written as UTF-8, which never begins so for text without
    // U+FEFF; a UTF-8 line begins so only with U+FEFF, which only a mark keeps.
    bool firstAsUtf8 = false;
    if (!utf16 && encoding != TextEncoding::Utf8Bom && count > 0) {
        const LineList::Entry& first = m_list.entry(0);
        if (first.source == Source::Windows1252)
            firstAsUtf8 = startsLikeAMark(m_list.bytesOf(first));
        else if (first.source == Source::Text && first.form == Form::Windows1252)
            firstAsUtf8 = startsLikeAMark(QByteArray(ansi.encode(m_list.textOf(first))));
        else if (first.source == Source::Utf8 ? m_list.bytesOf(first).startsWith(Utf8Mark)
                                              : first.source == Source::Text && first.form == Form::Utf8 &&
                                                    m_list.textOf(first).startsWith(QChar(0xFEFF)))
            encoding = TextEncoding::Utf8Bom;
    }
    const bool marked = encoding != TextEncoding::Utf8 && encoding != TextEncoding::Windows1252;

    qsizetype size = 0;
    for (int i = 0; i < count; ++i) {
        const LineList::Entry& entry = m_list.entry(i);
        size += (entry.source == Source::Text ? 3 * m_list.textOf(entry).size() : qsizetype(entry.size)) + 4;
    }
    QByteArray bytes;
    bytes.reserve(size + 3);
    if (encoding == TextEncoding::Utf8Bom)
        bytes.append(Utf8Mark);
    else if (encoding == TextEncoding::Utf16LE)
        bytes.append("\xFF\xFE", 2);
    else if (encoding == TextEncoding::Utf16BE)
        bytes.append("\xFE\xFF", 2);
    const QByteArray lineBreak = !utf16                              ? QByteArray("\r\n")
                                 : encoding == TextEncoding::Utf16LE ? QByteArray("\r\0\n\0", 4)
                                                                     : QByteArray("\0\r\0\n", 4);

    for (int i = 0; i < count; ++i) {
        if (i > 0)
            bytes.append(lineBreak);
        const LineList::Entry& entry = m_list.entry(i);
        switch (entry.source) {
        case Source::Utf8:
        case Source::Utf16LE:
        case Source::Utf16BE:
        case Source::FaultyUtf8:
            bytes.append(m_list.bytesOf(entry));
            break;
        case Source::OddUtf16LE:
        case Source::OddUtf16BE:
            // In UTF-16 a byte left over may end the file, nowhere else: every later line
            // would be read a byte out of step.
            if (i == count - 1 && !m_finalBreak)
                bytes.append(m_list.bytesOf(entry));
            else
                bytes.append(utf16Encoder.encode(m_list.textOf(entry)));
            break;
        case Source::Windows1252:
            if (!marked && !(i == 0 && firstAsUtf8))
                bytes.append(m_list.bytesOf(entry));
            else // a file that has a mark now is UTF-8 throughout
                bytes.append(m_list.textOf(entry).toUtf8());
            break;
        case Source::Text: {
            const QString line = m_list.textOf(entry);
            if (entry.form == Form::Utf16)
                bytes.append(utf16Encoder.encode(line));
            else if (entry.form == Form::Windows1252 && !marked && !(i == 0 && firstAsUtf8))
                bytes.append(ansi.encode(line));
            else // a surrogate without its partner becomes "?"
                bytes.append(line.toUtf8());
            break;
        }
        }
    }
    if (m_finalBreak)
        bytes.append(lineBreak);
    return bytes;
}

QByteArray LineStore::toBytes() const {
    TextEncoding encoding;
    return encode(encoding);
}

void LineStore::saveToFile(const QString& path) {
    TextEncoding encoding;
    const QByteArray bytes = encode(encoding);
    FileStamp written = m_file;
    writeWholeFile(path, bytes, &written);
    m_file = written;
    if (encoding != (m_hasEncoding ? m_encoding : newFileEncoding())) {
        // The first line needed a mark: the file is UTF-8 with a mark now.
        m_encoding = encoding;
        m_hasEncoding = true;
    }
}

void LineStore::clear() {
    m_list.clear();
    m_finalBreak = false;
}

QString LineStore::get(int index) const {
    return m_list.value(index);
}

void LineStore::put(int index, const QString& text) {
    if (m_list.isEmpty() && index == 0) {
        m_list.appendText(text, formOfNewLine(text));
        m_finalBreak = false;
        return;
    }
    if (index < 0 || index >= m_list.count() || m_list.at(index) == text)
        return;
    m_list.setText(index, text, formOfNewLine(text));
}

void LineStore::add(const QString& text) {
    m_list.appendText(text, formOfNewLine(text));
    // When the last line had no line break, one goes before the new line and none after it.
    m_finalBreak = m_list.count() == 1 || m_finalBreak;
}

void LineStore::remove(int index) {
    if (index < 0 || index >= m_list.count())
        return;
    const bool last = index == m_list.count() - 1;
    m_list.removeAt(index);
    if (m_list.isEmpty())
        m_finalBreak = false;
    else if (last)
        m_finalBreak = true; // the break that ended the line before stays
}

} // namespace quilo
