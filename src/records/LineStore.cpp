#include "records/LineStore.h"

namespace quilo {

void LineStore::LoadFromFile(const QString& path) {
    Clear();
    const DecodedText decoded = DecodeText(ReadWholeFile(path));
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

QByteArray LineStore::ToBytes() const {
    TextEncoding encoding = m_hasEncoding ? m_encoding : NewFileEncoding();
    return EncodeText(Text(), encoding);
}

void LineStore::SaveToFile(const QString& path) {
    TextEncoding encoding = m_hasEncoding ? m_encoding : NewFileEncoding();
    const QByteArray bytes = EncodeText(Text(), encoding);
    WriteWholeFile(path, bytes);
    if (encoding != (m_hasEncoding ? m_encoding : NewFileEncoding())) {
        // The text needed characters the old encoding lacks; the file is UTF-8 now.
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
