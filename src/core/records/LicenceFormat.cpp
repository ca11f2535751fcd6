/*
 * Reads licence lines into Licence values and writes them back, and guesses the date format of a
 * file's end dates. A LicenceFormat splits a line into at most sixteen fields plus the remainder
 * left as written, then converts the end-date field through a cache kept for each reader. write
 * joins the values and appends the remainder, so a line that is read and written back keeps other
 * tools' columns. detectDateFormat tries its candidate formats in two passes, the one that checks
 * exact separators first.
 */
#include "core/records/LicenceFormat.h"

#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

#include <algorithm>

namespace quilo {

DateFormat detectDateFormat(const QStringList& endDates, const QDate& today, const QLocale& locale) {
    QStringList dates;
    for (const QString& text : endDates)
        if (!trimBlanks(text).isEmpty())
            dates.append(text);
    const QList<DateFormat> candidates = candidateDateFormats(locale);
    const DateFormat& own = candidates.first();
    // First a format in which every date is written, separators included; then one that
    // at least reads every date (hand-typed dates with other separators).
    for (const bool exact : {true, false}) {
        for (const DateFormat& format : candidates) {
            const bool fits = std::all_of(dates.cbegin(), dates.cend(), [&](const QString& text) {
                return exact ? format.isWrittenIn(text, today) : tryTextToDate(text, today, format).isValid();
            });
            if (fits)
                return format;
        }
    }
    // Reached when no candidate reads every date; under the locale's format, at least one of them
    // then reads as no date.
    return own;
}

QList<DateFormat> candidateDateFormats(const QLocale& locale) {
    return {DateFormat::ofLocale(locale), DateFormat::ofPattern(QStringLiteral("dd.MM.yyyy")),
            DateFormat::ofPattern(QStringLiteral("yyyy-MM-dd")), DateFormat::ofPattern(QStringLiteral("dd/MM/yyyy")),
            DateFormat::ofPattern(QStringLiteral("MM/dd/yyyy"))};
}

LicenceFormat::LicenceFormat(DateFormat dates, QDate today) : m_dates(std::move(dates)), m_today(today) {}

Licence LicenceFormat::read(const QString& line) const {
    return withEndDate(readFields(line));
}

Licence LicenceFormat::readFields(const QString& line) {
    QStringList values;
    values.reserve(FieldCount);
    splitFields(FieldSeparator, line, values);
    QString after;
    // Only a line of more than sixteen fields has text behind the sixteenth. fieldsAfter takes
    // that text from the raw line so its quoting and separators stay as written, while the Licence
    // constructor cuts the values to sixteen.
    if (values.size() > FieldCount)
        after = fieldsAfter(line, FieldCount);
    return Licence(std::move(values), std::move(after));
}

Licence LicenceFormat::withEndDate(Licence licence) const {
    // A line too short to hold the end date gets no date, without a lookup in the cache.
    licence.m_endDate = licence.hasField(FieldEndDate) ? endDate(licence.m_values.at(FieldEndDate)) : QDate();
    return licence;
}

QDate LicenceFormat::endDate(const QString& text) const {
    auto found = m_known.constFind(text);
    // Each distinct text is converted once for each LicenceFormat, invalid results included.
    // m_known is mutable, so const calls such as read can fill it.
    if (found == m_known.constEnd())
        found = m_known.insert(text, tryTextToDate(text, m_today, m_dates));
    return *found;
}

QString LicenceFormat::write(const Licence& licence) {
    // values() is used rather than allValues(), so a short record is written back short, without
    // empty fields added at the end.
    return joinFields(licence.values()) + licence.after();
}

} // namespace quilo
