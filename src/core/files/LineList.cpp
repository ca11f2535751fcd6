/*
 * Decodes LineList lines on demand and carries out the few edits LineStore makes to the list. Each
 * entry is either a Text, whose offset indexes m_texts, or a byte range in m_bytes, decoded by its
 * Source when asked: UTF-8 and UTF-16 each unit as stored, Windows-1252 through a table built
 * once. Edits never decode: they append or overwrite held texts and repoint entries, and no held
 * text is removed except by clear, so entries shared through picked keep valid offsets.
 * Comparisons and toStringList decode every line.
 */
#include "core/files/LineList.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <cstring>

namespace quilo {

namespace {

// Windows-1252 gives every byte a character of its own: the table of them, taken once from
// the system's converter so that a line reads exactly as the converter would read it.
const std::array<char16_t, 256>& windows1252Table() {
    // A function-local static is initialised once, even under concurrent first calls, so several
    // threads may read lines at once.
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        // Stateless decoding treats each single byte on its own, with no state left over from the
        // one before.
        QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
        for (int byte = 0; byte < 256; ++byte) {
            const char c = char(byte);
            const QString text = decoder.decode(QByteArrayView(&c, 1));
            // A byte that the converter does not turn into exactly one UTF-16 unit is shown as
            // U+FFFD.
            t[size_t(byte)] = text.size() == 1 ? char16_t(text.at(0).unicode()) : char16_t(0xFFFD);
        }
        return t;
    }();
    return table;
}

// Lines of both UTF-8 sources go through here; for FaultyUtf8 the decoder itself puts its
// replacement characters in place of the bad bytes.
QString fromUtf8(QByteArrayView bytes) {
    // Any byte-order mark is content here; the decoder keeps it.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QString fromUtf16(QByteArrayView bytes, bool bigEndian) {
    // Code units as they are: a surrogate without its partner stays, a mark is content.
    const qsizetype units = bytes.size() / 2;
    QString text(units, Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    const uchar* in = reinterpret_cast<const uchar*>(bytes.data());
    for (qsizetype i = 0; i < units; ++i)
        out[i] = bigEndian ? char16_t((in[2 * i] << 8) | in[2 * i + 1]) : char16_t((in[2 * i + 1] << 8) | in[2 * i]);
    return text;
}

} // namespace

// Each text becomes a Text entry whose offset is its index in m_texts; size stays 0 because it has
// no bytes.
LineList::LineList(const QStringList& texts) {
    m_texts = texts;
    m_entries.reserve(texts.size());
    for (qsizetype i = 0; i < texts.size(); ++i)
        m_entries.append(Entry{i, 0, Source::Text, Form::Utf8});
}

QString LineList::at(int index) const {
    return textOf(m_entries.at(index));
}

QString LineList::textOf(const Entry& entry) const {
    // The Text case returns before bytesOf, which would otherwise read offset as a byte position.
    if (entry.source == Source::Text)
        return m_texts.at(entry.offset);
    const QByteArrayView bytes = bytesOf(entry);
    // An empty byte range returns at once, before any decoder or table is touched.
    if (bytes.isEmpty())
        return QString(QLatin1String(""));
    switch (entry.source) {
    // Unreachable after the early return; listed so that the switch names every Source.
    case Source::Text:
        break;
    case Source::Utf8:
    case Source::FaultyUtf8:
        return fromUtf8(bytes);
    case Source::Windows1252: {
        const auto& table = windows1252Table();
        QString text(bytes.size(), Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < bytes.size(); ++i)
            out[i] = table[uchar(bytes[i])];
        return text;
    }
    case Source::Utf16LE:
    case Source::Utf16BE:
        return fromUtf16(bytes, entry.source == Source::Utf16BE);
    // For example, three little-endian bytes give one code unit from the first two, followed by
    // U+FFFD.
    case Source::OddUtf16LE:
    case Source::OddUtf16BE:
        // A byte left over is no character: U+FFFD stands for it.
        return fromUtf16(bytes.chopped(1), entry.source == Source::OddUtf16BE) + QChar(QChar::ReplacementCharacter);
    }
    // Reached only by a Source value outside the enumeration.
    return QString();
}

QStringList LineList::toStringList() const {
    QStringList texts;
    texts.reserve(count());
    for (const Entry& entry : m_entries)
        texts.append(textOf(entry));
    return texts;
}

// Compares decoded texts, so two lists with the same lines are equal however each stores them.
bool LineList::operator==(const LineList& other) const {
    if (count() != other.count())
        return false;
    for (int i = 0; i < count(); ++i)
        if (at(i) != other.at(i))
            return false;
    return true;
}

bool LineList::operator==(const QStringList& texts) const {
    if (count() != texts.size())
        return false;
    for (int i = 0; i < count(); ++i)
        if (at(i) != texts.at(i))
            return false;
    return true;
}

void LineList::appendText(const QString& text, Form form) {
    m_texts.append(text);
    // Texts are only appended, so each earlier offset keeps naming its text.
    m_entries.append(Entry{m_texts.size() - 1, 0, Source::Text, form});
}

void LineList::setText(int index, const QString& text, Form form) {
    // A line that is already a Text is overwritten in place, and its form is updated.
    if (const Entry& old = m_entries.at(index); old.source == Source::Text) {
        m_texts[old.offset] = text;
        m_entries[index].form = form;
        return;
    }
    // A byte line gets a new held text and its entry is repointed; its bytes stay in m_bytes,
    // unused by this entry.
    m_texts.append(text);
    m_entries[index] = Entry{m_texts.size() - 1, 0, Source::Text, form};
}

LineList LineList::picked(const QList<int>& indexes) const {
    LineList list;
    // The whole m_bytes and m_texts are shared, so every copied entry's offset stays valid,
    // including texts that no picked line uses.
    list.m_bytes = m_bytes;
    list.m_texts = m_texts;
    list.m_entries.reserve(indexes.size());
    // Indexes may repeat or come in any order; each one must be valid in this list.
    for (int index : indexes)
        list.m_entries.append(m_entries.at(index));
    return list;
}

void LineList::clear() {
    // All three containers are emptied together, since entries point into the other two.
    m_bytes.clear();
    m_entries.clear();
    m_texts.clear();
}

} // namespace quilo
