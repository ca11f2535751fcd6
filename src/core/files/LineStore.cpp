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

QString decode(QStringDecoder& decoder, QByteArrayView bytes) {
    if (bytes.isEmpty())
        return QString(QLatin1String(""));
    QString text = decoder.decode(bytes);
    // A decoder may leave room for more than it wrote (Windows-1252: twice over).
    if (text.capacity() > text.size() + text.size() / 8 + 8)
        text.squeeze();
    return text;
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
    const QByteArray bytes = readWholeFile(path, &m_file);
    const QByteArrayView all(bytes);
    if (all.startsWith(Utf8Mark))
        read8Bit(all.sliced(Utf8Mark.size()), true);
    else if (all.startsWith("\xFF\xFE") || all.startsWith("\xFE\xFF"))
        readUtf16(all.sliced(2), all.startsWith("\xFE\xFF"));
    else
        read8Bit(all, false);
    m_hasEncoding = true;
}

// UTF-8 with a mark, or a file without a mark. The lines are cut from the bytes and decoded
// one by one, without the whole text in between: a large file then needs its bytes and its
// lines in memory, not a third copy.
void LineStore::read8Bit(QByteArrayView content, bool marked) {
    const qsizetype expected = qsizetype(std::count(content.cbegin(), content.cend(), '\n')) + 1;
    m_lines.reserve(expected);
    m_encoding = marked ? TextEncoding::Utf8Bom : TextEncoding::Utf8;
    // Any further byte-order mark is content; the decoder keeps it.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    if (content.isValidUtf8()) {
        m_finalBreak = forEachLine(content, [&](QByteArrayView line) { m_lines.append(decode(utf8, line)); });
        m_forms.fill(LineForm::Utf8, m_lines.size());
        return;
    }
    m_forms.reserve(expected);
    QStringDecoder ansi(AnsiCodePage, QStringConverter::Flag::Stateless);
    m_finalBreak = forEachLine(content, [&](QByteArrayView line) {
        if (line.isValidUtf8()) {
            append(decode(utf8, line), LineForm::Utf8);
        } else if (!marked) {
            // Windows-1252 gives every byte a character of its own and back.
            append(decode(ansi, line), LineForm::Windows1252);
            m_encoding = TextEncoding::Windows1252;
        } else {
            append(decode(utf8, line), LineForm::Kept);
            keep(m_lines.size() - 1, line);
        }
    });
}

void LineStore::readUtf16(QByteArrayView content, bool bigEndian) {
    m_encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
    // Any further byte-order mark is content, and a surrogate without its partner is kept
    // as it is: only a byte left over is no character.
    QStringDecoder decoder(bigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    m_finalBreak = forEachUtf16Line(content, bigEndian, [&](QByteArrayView line) {
        if (line.size() % 2 == 0) {
            append(decode(decoder, line), LineForm::Utf16);
            return;
        }
        // A byte left over is no character: U+FFFD stands for it (the decoder alone drops
        // such a byte when it is all there is).
        append(decode(decoder, line.chopped(1)) + QChar(QChar::ReplacementCharacter), LineForm::Kept);
        keep(m_lines.size() - 1, line);
    });
}

void LineStore::append(QString text, LineForm form) {
    m_lines.append(std::move(text));
    m_forms.append(form);
    if (!m_kept.isEmpty())
        m_kept.append(QByteArray());
}

void LineStore::keep(qsizetype index, QByteArrayView bytes) {
    // The first kept line makes room for all the lines so far.
    if (m_kept.size() <= index)
        m_kept.resize(index + 1);
    m_kept[index] = bytes.toByteArray();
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
        append(line, formOfNewLine(line));
        if (u == '\r' && i + 1 < n && data[i + 1].unicode() == '\n')
            ++i;
        start = i + 1;
    }
    if (start < n) {
        const QString line = text.mid(start);
        append(line, formOfNewLine(line));
    } else {
        m_finalBreak = !m_lines.isEmpty();
    }
}

QString LineStore::text() const {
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

// How a line put or added now is written: in the file's encoding when that holds it.
LineStore::LineForm LineStore::formOfNewLine(const QString& text) const {
    TextEncoding encoding = m_hasEncoding ? m_encoding : newFileEncoding();
    switch (encoding) {
    case TextEncoding::Utf16LE:
    case TextEncoding::Utf16BE:
        return LineForm::Utf16;
    case TextEncoding::Windows1252:
        encodeLine(text, encoding);
        return encoding == TextEncoding::Windows1252 ? LineForm::Windows1252 : LineForm::Utf8;
    case TextEncoding::Utf8:
    case TextEncoding::Utf8Bom:
        break;
    }
    return LineForm::Utf8;
}

// The bytes of the whole file, line by line; `encoding` is the file's, and what it becomes
// when the first line needs a mark.
QByteArray LineStore::encode(TextEncoding& encoding) const {
    encoding = m_hasEncoding ? m_encoding : newFileEncoding();
    const qsizetype count = m_lines.size();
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
        const LineForm form = m_forms.first();
        if (form == LineForm::Windows1252 && startsLikeAMark(QByteArray(ansi.encode(m_lines.first()))))
            firstAsUtf8 = true;
        else if (form == LineForm::Utf8 && m_lines.first().startsWith(QChar(0xFEFF)))
            encoding = TextEncoding::Utf8Bom;
    }
    const bool marked = encoding != TextEncoding::Utf8 && encoding != TextEncoding::Windows1252;

    qsizetype size = 0;
    for (const QString& line : m_lines)
        size += line.size() + 2;
    size = utf16 ? 2 * size + 2 : size + size / 8 + 3; // UTF-8: room for some longer characters
    QByteArray bytes;
    bytes.reserve(size);
    if (encoding == TextEncoding::Utf8Bom)
        bytes.append(Utf8Mark);
    else if (encoding == TextEncoding::Utf16LE)
        bytes.append("\xFF\xFE", 2);
    else if (encoding == TextEncoding::Utf16BE)
        bytes.append("\xFE\xFF", 2);
    const QByteArray lineBreak = !utf16                              ? QByteArray("\r\n")
                                 : encoding == TextEncoding::Utf16LE ? QByteArray("\r\0\n\0", 4)
                                                                     : QByteArray("\0\r\0\n", 4);

    for (qsizetype i = 0; i < count; ++i) {
        if (i > 0)
            bytes.append(lineBreak);
        const QString& line = m_lines.at(i);
        switch (m_forms.at(i)) {
        case LineForm::Kept:
            // In UTF-16 a byte left over may end the file, nowhere else: every later line
            // would be read a byte out of step.
            if (!utf16 || m_kept.at(i).size() % 2 == 0 || (i == count - 1 && !m_finalBreak)) {
                bytes.append(m_kept.at(i));
                break;
            }
            bytes.append(utf16Encoder.encode(line));
            break;
        case LineForm::Windows1252:
            if (!marked && !(i == 0 && firstAsUtf8)) {
                bytes.append(ansi.encode(line));
                break;
            }
            // A file that has a mark now is UTF-8 throughout.
            bytes.append(line.toUtf8());
            break;
        case LineForm::Utf16:
            bytes.append(utf16Encoder.encode(line));
            break;
        case LineForm::Utf8:
            // A surrogate without its partner becomes "?".
            bytes.append(line.toUtf8());
            break;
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
    m_lines.clear();
    m_forms.clear();
    m_kept.clear();
    m_finalBreak = false;
}

QString LineStore::get(int index) const {
    if (index < 0 || index >= m_lines.size())
        return {};
    return m_lines.at(index);
}

void LineStore::put(int index, const QString& text) {
    if (m_lines.isEmpty() && index == 0) {
        append(text, formOfNewLine(text));
        m_finalBreak = false;
        return;
    }
    if (index < 0 || index >= m_lines.size() || m_lines.at(index) == text)
        return;
    m_lines[index] = text;
    m_forms[index] = formOfNewLine(text);
    if (!m_kept.isEmpty())
        m_kept[index].clear();
}

void LineStore::add(const QString& text) {
    append(text, formOfNewLine(text));
    // When the last line had no line break, one goes before the new line and none after it.
    m_finalBreak = m_lines.size() == 1 || m_finalBreak;
}

void LineStore::remove(int index) {
    if (index < 0 || index >= m_lines.size())
        return;
    const bool last = index == m_lines.size() - 1;
    m_lines.removeAt(index);
    m_forms.removeAt(index);
    if (!m_kept.isEmpty())
        m_kept.removeAt(index);
    if (m_lines.isEmpty())
        m_finalBreak = false;
    else if (last)
        m_finalBreak = true; // the break that ended the line before stays
}

} // namespace quilo
