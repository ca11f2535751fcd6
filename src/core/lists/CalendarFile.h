#pragma once

#include "core/files/LineList.h"
#include "core/platform/LocaleFormat.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilo {

// Licence end dates as an iCalendar file (RFC 5545), for a calendar program to import.

struct CalendarOptions {
    DateFormat dates;  // how the register writes its dates
    QDate today;       // for two-digit years in dates
    int warnDays = 30; // the alarm goes off this many days before the end date
    QDateTime stamp;   // when the file is made (DTSTAMP); taken in UTC
};

// The calendar of the licence lines at `listed` (indexes into `lines`, in the order given):
// one all-day event per licence on its end date, "<software> license ends", with the vendor,
// e-mail, product key and price in its description and an alarm `warnDays` before. A listed
// line whose end date does not read as a date has no event; its index goes to `skipped`.
//
// Every event's UID is made from what names the licence and stays when the record is edited
// or renewed: the vendor, the software and the licensee (blanks around them and case do not
// count). Rows that move, a new price or key, a new end date keep it, so that a calendar
// program that imports a newer file updates its entries instead of adding them again.
// Records that share all three are told apart by their turn in the register (the second such
// record gets "-2", and so on), counted over all `lines`, whichever of them are listed.
//
// Lines end in CR LF; a line longer than 75 octets is folded (CR LF and a blank) without
// splitting a UTF-8 sequence; text values escape "\", ";", "," and line breaks.
QByteArray buildCalendar(const LineList& lines, const QList<int>& listed, const CalendarOptions& options,
                         QList<int>* skipped = nullptr);

// The UID of each line (see buildCalendar), in order.
QStringList calendarUids(const LineList& lines);

// A text value of a property: backslash, semicolon, comma and line breaks escaped; other
// control characters (which a text value may not hold) become blanks.
QString escapeCalendarText(const QString& text);

// A content line folded at 75 octets: each further line starts with one blank; a UTF-8
// sequence is never split. Ends with CR LF.
QByteArray foldCalendarLine(const QByteArray& line);

} // namespace quilo
