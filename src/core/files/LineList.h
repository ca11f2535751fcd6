#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <iterator>

namespace quilo {

// A read-only list of text lines that keeps the bytes of a file as they were read and decodes
// a line only when it is asked for: a large file costs its bytes and a small index of its
// lines, not a decoded copy of every line. Lines may also be texts of their own (lines put or
// added since the file was read, or a plain list of texts).
//
// Copies share the bytes, the index and the texts until one of them is changed, so that a
// copy is a stable picture of the lines at the moment it was taken, however the original
// changes afterwards. Reading a LineList from several threads at once is safe.
class LineList {
public:
    // How a line's text is found.
    enum class Source : quint8 {
        Text,        // a text of its own (m_texts)
        Utf8,        // bytes of valid UTF-8
        Windows1252, // bytes of Windows-1252
        Utf16LE,     // UTF-16 code units, little-endian
        Utf16BE,     // UTF-16 code units, big-endian
        FaultyUtf8,  // bytes that are not valid UTF-8 in a file marked as UTF-8 (shown with U+FFFD)
        OddUtf16LE,  // UTF-16 with a byte left over at the end (shown as U+FFFD)
        OddUtf16BE,
    };
    // How a line that is a text of its own is written (see LineStore).
    enum class Form : quint8 { Utf8, Windows1252, Utf16 };

    struct Entry {
        qint64 offset = 0; // where its bytes start; the index into m_texts for a Text
        quint32 size = 0;  // the number of its bytes
        Source source = Source::Text;
        Form form = Form::Utf8;
    };

    LineList() = default;
    // A list of texts (each one a line of its own, written as UTF-8).
    LineList(const QStringList& texts); // NOLINT(google-explicit-constructor): a list of texts is a list of lines
    LineList(std::initializer_list<QString> texts) : LineList(QStringList(texts)) {}

    int count() const { return int(m_entries.size()); }
    int size() const { return count(); }
    bool isEmpty() const { return m_entries.isEmpty(); }

    // The line at `index` (0 <= index < count()). An empty line is an empty, not a null, text.
    QString at(int index) const;
    // The line at `index`, or an empty text when no line has that index.
    QString value(int index) const { return index >= 0 && index < count() ? at(index) : QString(); }
    QString operator[](int index) const { return at(index); }
    QString first() const { return at(0); }
    QString last() const { return at(count() - 1); }

    // True when `other` is a copy of this list that neither has changed since: the same lines
    // for certain, found without reading them.
    bool isSameCopy(const LineList& other) const {
        return m_entries.constData() == other.m_entries.constData() && m_entries.size() == other.m_entries.size() &&
               m_texts.constData() == other.m_texts.constData();
    }

    // Every line decoded: for small files, and for tests.
    QStringList toStringList() const;

    bool operator==(const LineList& other) const;
    bool operator==(const QStringList& texts) const;

    // The lines in order, each decoded when the iterator is read.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QString;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = QString;

        const_iterator() = default;
        const_iterator(const LineList* list, int index) : m_list(list), m_index(index) {}
        QString operator*() const { return m_list->at(m_index); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const { return m_index == other.m_index; }
        bool operator!=(const const_iterator& other) const { return m_index != other.m_index; }

    private:
        const LineList* m_list = nullptr;
        int m_index = 0;
    };
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, count()); }

    // ---- for LineStore, which builds and changes the list ----
    const QByteArray& bytes() const { return m_bytes; }
    const Entry& entry(int index) const { return m_entries.at(index); }
    // The bytes of a line that has them (not a Text).
    QByteArrayView bytesOf(const Entry& entry) const {
        return QByteArrayView(m_bytes.constData() + entry.offset, qsizetype(entry.size));
    }
    // The text of a line.
    QString textOf(const Entry& entry) const;
    // The text of a Text line, as the list holds it (it lives as long as the list's copies).
    const QString& heldText(const Entry& entry) const { return m_texts.at(qsizetype(entry.offset)); }

    void setBytes(QByteArray bytes) { m_bytes = std::move(bytes); }
    void appendBytes(qint64 offset, qint64 size, Source source) {
        m_entries.append(Entry{offset, quint32(size), source, Form::Utf8});
    }
    void appendText(const QString& text, Form form);
    void setText(int index, const QString& text, Form form);
    void removeAt(int index) { m_entries.removeAt(index); }
    // The lines at `indexes`, in that order (each index of this list), sharing this list's
    // bytes and texts.
    LineList picked(const QList<int>& indexes) const;
    void reserve(qsizetype lines) { m_entries.reserve(lines); }
    void clear();

private:
    QByteArray m_bytes;     // the file as read
    QList<Entry> m_entries; // one for each line, in order
    QList<QString> m_texts; // the texts of the Text lines
};

} // namespace quilo
