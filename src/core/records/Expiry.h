#pragma once

#include "core/platform/LocaleFormat.h"

#include <QDate>
#include <QStringList>

namespace quilo {

// How a licence's end date stands against today and the warning period: a licence
// "expires soon" from today up to today plus the warning days (both included), and has
// expired the day after its end date.
enum class ExpiryState { Later, Soon, Expired };

// The state of an end date; a date that is no date is Later (nothing to warn about).
// A warning period of 0 days (or less) turns the Soon state off.
ExpiryState expiryState(const QDate& end, const QDate& today, int warnDays);

// Licences to warn about at start: those that expire soon, and those that expired in the
// last `recentDays` days (today minus recentDays up to yesterday).
struct ExpiryCounts {
    int soon = 0;
    int recentlyExpired = 0;
};

// Counts the licence lines by the state of their end dates, read in `format`. End dates that
// do not convert are not counted (they are reported where the records are shown).
ExpiryCounts countExpiries(const QStringList& lines, const QDate& today, int warnDays, const DateFormat& format,
                           int recentDays = 30);

} // namespace quilo
