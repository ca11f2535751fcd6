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

// The licence records printed from the command line (quilo --list), without any window.

// Which records a report lists.
enum class ReportKind {
    All,      // every record, in file order
    Expired,  // the end date lies before today, in file order
    Expiring, // the end date lies from today up to today plus the days, the soonest first
              // (records of one date in file order)
};

// How a report is written.
enum class ReportFormat {
    Text, // an aligned table for people: a header row, then one row per record
    Csv,  // RFC 4180: comma, CR LF, UTF-8 without a byte-order mark, a header row
    Json, // a pretty-printed array of objects, one per record
    Xlsx, // a spreadsheet file with typed cells (see Workbook.h): the columns of Csv
    Ics,  // an iCalendar file (see CalendarFile.h): one all-day event per record on its end date
};

// What an Ics report needs besides the records: the days before an end date its alarm goes
// off (the register's warning days) and when the file is made.
struct CalendarStamp {
    int warnDays = 30;
    QDateTime stamp;
};

// A record whose end date the file's date format cannot read: left out of the expired and
// expiring reports.
struct UnreadableEndDate {
    int record = 0; // its position in the file, from 1
    QString text;   // the end date as it stands, trimmed
};

struct LicenceReport {
    QByteArray bytes; // UTF-8, ending with a line break; for Xlsx the bytes of the file
    QList<UnreadableEndDate> unreadable;
};

// The report of the licence lines (in file order) of `kind` in `format`. End dates are read
// in `dates` (the file's format); `today` and `days` (0 or more) decide what has expired
// and what expires soon; 0 days list nothing as expiring. A line without an end date field
// is never expired nor expiring. Every value is shown trimmed of blanks, as the window shows
// it; a missing field is empty. Record numbers count from 1, as the window's status bar does.
//
// Text: the columns Record, Software, Expires, Vendor, Price, Users and Licensee, each padded
// with blanks to its widest cell, two blanks between columns, no blanks at a line's end, LF
// line ends. Widths are counted in terminal cells: a wide (East Asian Wide or Fullwidth)
// character takes two, a combining mark none. A value wider than 40 cells is cut to 39 and
// ends with "…", so that one long field cannot widen every line. CSV, JSON and Xlsx keep
// every value whole. CSV and JSON: the record number and the sixteen fields under the names
// of reportFieldNames(). Xlsx: the same columns; the dates are date cells where they read in
// `dates`, price, users and the record number are numbers where they read as numbers (prices
// in the register's own decimal mark), all else is text.
// Ics: the events of buildCalendar, in the order of the list, with `calendar`'s alarm and
// time stamp; with kind All, a record without an end date has no event, and one whose end date
// does not read as a date has none either and is named in `unreadable`.
// Throws CellTooLongError (Xlsx only) for a value longer than a spreadsheet cell holds.
LicenceReport buildLicenceReport(const LineList& lines, ReportKind kind, const QDate& today, int days,
                                 const DateFormat& dates, ReportFormat format, const CalendarStamp& calendar = {});

// The names of the CSV columns and the JSON keys: "record", then the sixteen fields in
// their order in a licence line ("vendor", "street", "email", ... "productKey").
QStringList reportFieldNames();

} // namespace quilo
