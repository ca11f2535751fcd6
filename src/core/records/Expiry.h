#pragma once

#include "core/files/LineList.h"
#include "core/platform/LocaleFormat.h"

#include <QDate>
#include <QStringList>

namespace quilo {

// How a licence's end date stands against today and the warning period: a licence
// "expires soon" from today up to today plus the warning days (both included), and has
// expired the day after its end date.
enum class ExpiryState { Later, Soon, Expired };

// The state of an end date: the one rule of the window's colours, the licence lists, the
// start notice and the command line's reports. An end date that is no date (an invalid
// QDate: a blank or unreadable field, or none at all) is Later, neither expired nor
// expiring; where the records are listed, a caller may report such records. A warning period
// of 0 days (or less) turns the Soon state off.
ExpiryState expiryState(const QDate& end, const QDate& today, int warnDays);

// Whether the start notice counts a licence: warnings are on (`warnDays` above 0) and it
// expires soon, or it expired in the last `recentDays` days (today minus recentDays up to
// yesterday).
bool isNoticed(const QDate& end, const QDate& today, int warnDays, int recentDays);

// Licences to warn about at start: those that expire soon, and those that expired in the
// last `recentDays` days (today minus recentDays up to yesterday).
struct ExpiryCounts {
    int soon = 0;
    int recentlyExpired = 0;
};

// Counts the licence lines by the state of their end dates, read in `format`. End dates that
// do not convert are not counted (they are reported where the records are shown).
ExpiryCounts countExpiries(const LineList& lines, const QDate& today, int warnDays, const DateFormat& format,
                           int recentDays = 30);

} // namespace quilo
