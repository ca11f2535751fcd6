#include "core/records/Expiry.h"

#include "core/records/LicenceLine.h"

namespace quilo {

ExpiryState expiryState(const QDate& end, const QDate& today, int warnDays) {
    if (!end.isValid())
        return ExpiryState::Later;
    if (end < today)
        return ExpiryState::Expired;
    if (warnDays > 0 && end <= today.addDays(warnDays))
        return ExpiryState::Soon;
    return ExpiryState::Later;
}

ExpiryCounts countExpiries(const QStringList& lines, const QDate& today, int warnDays, const DateFormat& format,
                           int recentDays) {
    ExpiryCounts counts;
    if (warnDays <= 0)
        return counts; // warnings are off
    const QDate recentStart = today.addDays(-recentDays);
    for (const QString& line : lines) {
        bool exists = false;
        const QString text = fieldAt(line, FieldEndDate, &exists);
        if (!exists)
            continue;
        const QDate end = tryTextToDate(text, today, format);
        switch (expiryState(end, today, warnDays)) {
        case ExpiryState::Soon:
            ++counts.soon;
            break;
        case ExpiryState::Expired:
            if (end >= recentStart)
                ++counts.recentlyExpired;
            break;
        case ExpiryState::Later:
            break;
        }
    }
    return counts;
}

} // namespace quilo
