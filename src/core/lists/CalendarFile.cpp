/*
 * Writes licence end dates as an iCalendar text. buildCalendar reads each listed line's trimmed
 * fields, turns its end date into a QDate and emits one all-day event with an alarm for each date
 * it can read. Every content line goes through foldCalendarLine, and every free-text value goes
 * through escapeCalendarText before that, so folding counts the escaped UTF-8 bytes. UIDs come
 * from calendarUids, which covers all lines before any event is written, so a record's UID does
 * not depend on which lines are listed.
 */
#include "core/lists/CalendarFile.h"

#include "core/platform/TextRules.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QHash>
#include <QTimeZone>

namespace quilo {

namespace {

// The sixteen values of a line as the window shows them: trimmed, a missing field empty.
QStringList shownValues(const QString& line) {
    QStringList values = LicenceFormat::readFields(line).allValues();
    // Trimming here means neither an event's text nor its UID sees blanks around a field.
    for (QString& value : values)
        value = trimBlanks(value);
    return values;
}

QByteArray dateValue(const QDate& date) {
    // Year, month and day as eight digits with no separators, the form a DATE value takes.
    return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

} // namespace

QString escapeCalendarText(const QString& text) {
    QString out;
    // Builds the result in one pass; the string grows if more escapes are needed than were
    // reserved for.
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case ';':
            out += QLatin1String("\\;");
            break;
        case ',':
            out += QLatin1String("\\,");
            break;
        case '\r':
            // CR LF and a lone CR are one line break each.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\\n");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        // A tab is the only control character kept as it is.
        case '\t':
            out += c;
            break;
        default:
            // Other C0 controls and DEL become one blank each, since a text value may not hold
            // them.
            out += (c.unicode() < 0x20 || c.unicode() == 0x7F) ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out;
}

// A first piece may hold 75 bytes and later pieces 74, because each later piece starts with a
// blank that counts towards its 75. For example, a 200-byte ASCII line becomes 75, then blank plus
// 74, then blank plus 51.
QByteArray foldCalendarLine(const QByteArray& line) {
    constexpr qsizetype Limit = 75;
    QByteArray out;
    out.reserve(line.size() + line.size() / 37 + 2);
    qsizetype start = 0;
    bool first = true;
    while (line.size() - start > (first ? Limit : Limit - 1)) {
        // The cut points at the first byte of the next piece. The backing up below stops at start
        // + 1, so each piece keeps at least one byte and the loop always moves on.
        qsizetype cut = start + (first ? Limit : Limit - 1);
        // Back up to the first byte of a UTF-8 sequence (continuation bytes are 10xxxxxx).
        while (cut > start + 1 && (uchar(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        // Only continuation pieces get the leading blank.
        if (!first)
            out += ' ';
        out += QByteArrayView(line).sliced(start, cut - start);
        out += "\r\n";
        start = cut;
        first = false;
    }
    if (!first)
        out += ' ';
    // An empty input still yields a lone CR LF.
    out += QByteArrayView(line).sliced(start);
    out += "\r\n";
    return out;
}

// Hashes the case-folded, trimmed vendor, software and licensee with SHA-256 and keeps the first
// 32 hex digits as the key. seen counts each key in line order, so three lines naming the same
// licence get k, k-2 and k-3, each followed by "@quilo".
QStringList calendarUids(const LineList& lines) {
    QStringList uids;
    uids.reserve(lines.size());
    QHash<QByteArray, int> seen;
    for (const QString& line : lines) {
        const QStringList values = shownValues(line);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (int field : {FieldVendor, FieldSoftware, FieldLicensee}) {
            hash.addData(values.at(field).toCaseFolded().toUtf8());
            // A separator byte after each field keeps the field boundaries in the hash, so vendor
            // "ab" with software "c" differs from "a" with "bc".
            hash.addData(QByteArrayView("\x1f", 1));
        }
        const QByteArray key = hash.result().toHex().left(32);
        // For a new key, operator[] inserts 0 and ++ makes it 1, so turn counts the lines so far
        // that share this key.
        const int turn = ++seen[key];
        QString uid = QString::fromLatin1(key);
        if (turn > 1)
            uid += QLatin1Char('-') + QString::number(turn);
        uids.append(uid + QStringLiteral("@quilo"));
    }
    return uids;
}

QByteArray buildCalendar(const LineList& lines, const QList<int>& listed, const CalendarOptions& options,
                         QList<int>* skipped) {
    // UIDs are computed over every line, not only the listed ones, so a suffix such as "-2" stays
    // the same whatever the filter.
    const QStringList uids = calendarUids(lines);
    const QByteArray stamp = options.stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'")).toLatin1();
    // A negative warnDays is raised to 0, so the alarm is never set after the event. For example,
    // 30 gives "TRIGGER:-P30D", relative to DTSTART.
    const QByteArray trigger = "TRIGGER:-P" + QByteArray::number(std::max(0, options.warnDays)) + "D";
    QByteArray out;
    const auto put = [&out](const QByteArray& line) { out += foldCalendarLine(line); };
    // Escaping happens before put folds the line, so unfolding gives back the escaped value.
    const auto putText = [&put](const char* name, const QString& text) {
        put(QByteArray(name) + ':' + escapeCalendarText(text).toUtf8());
    };
    put("BEGIN:VCALENDAR");
    put("VERSION:2.0");
    put("PRODID:-//Quilo//Licence register//EN");
    put("CALSCALE:GREGORIAN");
    put("METHOD:PUBLISH");
    QHash<QString, QDate> known; // end dates repeat: each text is read once
    for (int index : listed) {
        const QStringList values = shownValues(lines.at(index));
        const QString& endText = values.at(FieldEndDate);
        auto found = known.constFind(endText);
        if (found == known.constEnd())
            found = known.insert(endText, tryTextToDate(endText, options.today, options.dates));
        const QDate end = *found;
        if (!end.isValid()) {
            if (skipped)
                skipped->append(index);
            continue;
        }
        const QString summary =
            QCoreApplication::translate("quilo::CalendarFile", "%1 license ends").arg(values.at(FieldSoftware));
        QStringList description;
        const struct {
            const char* label;
            int field;
        } details[] = {
            {QT_TRANSLATE_NOOP("quilo::CalendarFile", "Vendor: %1"), FieldVendor},
            {QT_TRANSLATE_NOOP("quilo::CalendarFile", "E-mail: %1"), FieldEmail},
            {QT_TRANSLATE_NOOP("quilo::CalendarFile", "Product key: %1"), FieldProductKey},
            {QT_TRANSLATE_NOOP("quilo::CalendarFile", "Price: %1"), FieldPrice},
        };
        for (const auto& detail : details) {
            // Empty fields add no line, and the labels are translated only when they are used.
            if (!values.at(detail.field).isEmpty())
                description.append(
                    QCoreApplication::translate("quilo::CalendarFile", detail.label).arg(values.at(detail.field)));
        }
        put("BEGIN:VEVENT");
        putText("UID", uids.at(index));
        put("DTSTAMP:" + stamp);
        put("DTSTART;VALUE=DATE:" + dateValue(end));
        // DTEND is exclusive, so the day after the end date makes a one-day event.
        put("DTEND;VALUE=DATE:" + dateValue(end.addDays(1)));
        putText("SUMMARY", summary);
        if (!description.isEmpty())
            putText("DESCRIPTION", description.join(QLatin1Char('\n')));
        // Marks the event as not taking up busy time.
        put("TRANSP:TRANSPARENT");
        put("BEGIN:VALARM");
        put("ACTION:DISPLAY");
        putText("DESCRIPTION", summary);
        put(trigger);
        put("END:VALARM");
        put("END:VEVENT");
    }
    put("END:VCALENDAR");
    return out;
}

} // namespace quilo
