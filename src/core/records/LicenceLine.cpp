/*
 * Splits licence lines into fields and joins field values back into lines, using a separator and
 * double-quote quoting. readField reads one field at a position and moves that position past it.
 * walkFields runs readField over a whole line and hands each field to a callback that can stop
 * early; splitFields and fieldAt are built on walkFields. fieldsAfter reuses readField to skip
 * fields and return the rest of the line as it stands. plainFieldBytes is a byte-level path that
 * gives up on any quoted field. storedField and joinFields produce the quoting that readField
 * undoes.
 */
#include "core/records/LicenceLine.h"
#include "core/platform/TextRules.h"

#include <cstring>

namespace quilo {

namespace {

constexpr QChar Quote = QLatin1Char('"');

// Reads the field that starts at `pos`; returns its value and moves `pos` behind it.
QString readField(QChar separator, const QString& text, qsizetype& pos) {
    const qsizetype n = text.size();
    // Example: for `"a""b";c` read from 0, the doubled quote adds one quote and the value is a"b.
    // `pos` ends on the ';' at 6, which the caller steps over.
    if (text.at(pos) == Quote) {
        QString value;
        qsizetype i = pos + 1;
        while (i < n) {
            const QChar c = text.at(i);
            if (c == Quote) {
                if (i + 1 < n && text.at(i + 1) == Quote) {
                    value += Quote;
                    i += 2;
                    continue;
                }
                ++i; // behind the closing quote
                pos = i;
                return value;
            }
            value += c;
            ++i;
        }
        pos = n; // never closed: the rest of the text
        return value;
    }
    // An unquoted field runs up to the next separator or the end. `pos` is left on the separator,
    // not behind it.
    qsizetype end = text.indexOf(separator, pos);
    if (end < 0)
        end = n;
    QString value = text.mid(pos, end - pos);
    pos = end;
    return value;
}

// Walks the fields of `text`, calling `take(index, value)` for each until it returns false.
template <typename Take> void walkFields(QChar separator, const QString& text, Take take) {
    const qsizetype n = text.size();
    // An empty text has no fields at all, not one empty field.
    if (n == 0)
        return;
    qsizetype pos = 0;
    int index = 0;
    for (;;) {
        if (!take(index++, readField(separator, text, pos)))
            return;
        if (pos >= n)
            return;
        // A separator that ends the text adds an empty last field, so "a;" gives "a" and "". What
        // `take` returns there is ignored because no field can follow.
        if (text.at(pos) == separator) {
            ++pos;
            if (pos == n) {
                take(index, QString());
                return;
            }
        }
        // Otherwise the characters behind a closing quote start the next field.
    }
}

} // namespace

void splitFields(QChar separator, const QString& text, QStringList& list) {
    list.clear();
    walkFields(separator, text, [&list](int, QString value) {
        list.append(std::move(value));
        return true;
    });
}

QStringList splitFields(const QString& text) {
    QStringList list;
    list.reserve(FieldCount);
    splitFields(FieldSeparator, text, list);
    return list;
}

QString fieldAt(const QString& line, int index, bool* exists) {
    QString result;
    bool found = false;
    // Fields before `index` are skipped and the walk stops at `index`. For "a;b" and index 2 the
    // walk ends first, so the result is empty and `exists` is false.
    walkFields(FieldSeparator, line, [&](int i, QString value) {
        if (i < index)
            return true;
        result = std::move(value);
        found = true;
        return false;
    });
    if (exists)
        *exists = found;
    return result;
}

bool plainFieldBytes(QByteArrayView line, int last, QByteArrayView* fields) {
    const char* end = line.data() + line.size();
    const char* start = line.data();
    // All requested slots are cleared first, so a field the line lacks stays empty after the early
    // break.
    for (int field = 0; field <= last; ++field)
        fields[field] = QByteArrayView();
    for (int field = 0; field <= last; ++field) {
        if (start < end && *start == '"')
            return false;
        const void* at = std::memchr(start, ';', size_t(end - start));
        const char* separator = at ? static_cast<const char*>(at) : end;
        fields[field] = QByteArrayView(start, separator - start);
        // The last field found runs to the end of the line. For "x;;y" with `last` 1 the fields
        // are "x" and "".
        if (separator == end)
            break;
        start = separator + 1;
    }
    return true;
}

QString fieldsAfter(const QString& line, int count) {
    const qsizetype n = line.size();
    qsizetype pos = 0;
    for (int index = 0; index < count; ++index) {
        if (pos >= n)
            return QString();
        // Every field but the first follows a separator. For "a;b;c", `count` 1 returns ";b;c" and
        // `count` 2 returns ";c".
        if (index > 0 && line.at(pos) == FieldSeparator) {
            ++pos;
            if (pos == n)
                return QString(); // the final separator ends the field being read
        }
        readField(FieldSeparator, line, pos);
    }
    return line.mid(pos);
}

QString storedField(const QString& value) {
    // Line breaks are turned into blanks before the quoting test. "\r\n" is replaced first so that
    // it becomes one blank, not two.
    QString text = trimBlanks(value);
    if (text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'))) {
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    // Only a separator or a leading quote needs quoting, because readField treats a quote as
    // special only at a field's start. Example: a;b is stored as "a;b".
    if (text.contains(FieldSeparator) || text.startsWith(Quote)) {
        text.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        text = Quote + text + Quote;
    }
    return text;
}

QString joinFields(const QStringList& values) {
    QString line;
    for (qsizetype i = 0; i < values.size(); ++i) {
        if (i > 0)
            line += FieldSeparator;
        line += storedField(values.at(i));
    }
    return line;
}

} // namespace quilo
