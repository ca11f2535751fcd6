#pragma once

#include "core/platform/LocaleFormat.h"
#include "core/records/Licence.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace quilo {

// The licence line format: a record is one line of its fields separated by ";" (see
// LicenceLine.h for the splitting and quoting rules), its dates written in the one format of
// the file.

// The format a licence file's end dates are written in: the locale's short date format when
// every non-empty date converts under it, else the first of dd.MM.yyyy, yyyy-MM-dd,
// dd/MM/yyyy and MM/dd/yyyy under which every one converts, else the locale's. A format
// whose separators every date also uses goes before one that merely reads them (a file of
// 01/02/2025 is dd/MM/yyyy, not dd.MM.yyyy). No dates at all: the locale's format.
DateFormat detectDateFormat(const QStringList& endDates, const QDate& today, const QLocale& locale = QLocale());

// The formats detectDateFormat tries, in its order: the locale's short format, dd.MM.yyyy,
// yyyy-MM-dd, dd/MM/yyyy, MM/dd/yyyy.
QList<DateFormat> candidateDateFormats(const QLocale& locale = QLocale());

// Reads licence lines into Licence values and writes them back, the end date read in the
// register's date format (`today` places two-digit years). End dates repeat a great deal in
// a register: each text is converted once for all the lines one reader reads.
class LicenceFormat {
public:
    explicit LicenceFormat(DateFormat dates = DateFormat(), QDate today = QDate::currentDate());

    const DateFormat& dates() const { return m_dates; }
    const QDate& today() const { return m_today; }

    // The record of a line: its fields as splitFields gives them (at most sixteen), the text
    // behind the sixteenth as fieldsAfter gives it, and its end date.
    Licence read(const QString& line) const;
    // The same without the end date (it stays no date): the fields alone.
    static Licence readFields(const QString& line);
    // The record with its end date read from its value.
    Licence withEndDate(Licence licence) const;
    // The end date a text gives in the register's format; invalid when it is no date.
    QDate endDate(const QString& text) const;

    // The line of a record: its values as joinFields stores them, then the text behind them
    // unchanged, so that a line read and written back keeps the fields behind the sixteenth.
    static QString write(const Licence& licence);

private:
    DateFormat m_dates;
    QDate m_today;
    mutable QHash<QString, QDate> m_known; // end date texts converted so far
};

} // namespace quilo
