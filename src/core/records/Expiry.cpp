/*
 * Classifies licence end dates against today and a warning period, and counts the licences the
 * start notice reports. expiryState is the one rule. isNoticed narrows it to Soon or recently
 * Expired. countExpiries reads each line's end-date field, converts it and tallies it through
 * both.
 */
#include "core/records/Expiry.h"

#include "core/records/LicenceLine.h"

namespace quilo {

ExpiryState expiryState(const QDate& end, const QDate& today, int warnDays) {
    if (!end.isValid())
        return ExpiryState::Later;
    // Strictly before today: a licence that ends today is still Soon (or Later), and it is Expired
    // only from the next day.
    if (end < today)
        return ExpiryState::Expired;
    // With warnDays 14, every end from today up to today plus 14 is Soon; with warnDays 0 this
    // test is skipped, so no date is Soon.
    if (warnDays > 0 && end <= today.addDays(warnDays))
        return ExpiryState::Soon;
    return ExpiryState::Later;
}

bool isNoticed(const QDate& end, const QDate& today, int warnDays, int recentDays) {
    if (warnDays <= 0)
        return false; // warnings are off
    switch (expiryState(end, today, warnDays)) {
    case ExpiryState::Soon:
        return true;
    case ExpiryState::Expired:
        // The end must be on or after today minus recentDays: with today 31 January and recentDays
        // 30, an end of 1 January counts and 31 December does not.
        return end >= today.addDays(-recentDays);
    case ExpiryState::Later:
        break;
    }
    return false;
}

ExpiryCounts countExpiries(const LineList& lines, const QDate& today, int warnDays, const DateFormat& format,
                           int recentDays) {
    ExpiryCounts counts;
    if (warnDays <= 0)
        return counts; // warnings are off
    for (const QString& line : lines) {
        bool exists = false;
        const QString text = fieldAt(line, FieldEndDate, &exists);
        // A line too short to have the end-date field is skipped. A blank or unreadable field
        // gives an invalid date, which is Later and is not counted either.
        if (!exists)
            continue;
        const QDate end = tryTextToDate(text, today, format);
        if (!isNoticed(end, today, warnDays, recentDays))
            continue;
        // isNoticed passed, so the state is Soon or Expired; anything that is not Soon is a recent
        // expiry.
        if (expiryState(end, today, warnDays) == ExpiryState::Soon)
            ++counts.soon;
        else
            ++counts.recentlyExpired;
    }
    return counts;
}

} // namespace quilo
