#include "core/records/Renewal.h"

#include "core/records/LicenceLine.h"

namespace quilo {

namespace {

// The number of whole months from `from` to `to` when `to` lies exactly that many months
// after it (the day of the month kept, or the month's last day where it is shorter); else 0.
int wholeMonths(const QDate& from, const QDate& to) {
    const int guess = (to.year() - from.year()) * 12 + to.month() - from.month();
    for (int months : {guess - 1, guess, guess + 1}) {
        if (months > 0 && from.addMonths(months) == to)
            return months;
    }
    return 0;
}

} // namespace

std::optional<RenewalTerms> proposeRenewal(const QStringList& values, const QDate& today, const DateFormat& dates) {
    const QDate end = tryTextToDate(values.value(FieldEndDate).trimmed(), today, dates);
    if (!end.isValid())
        return std::nullopt;
    const QDate start = tryTextToDate(values.value(FieldStartDate).trimmed(), today, dates);
    RenewalTerms terms;
    terms.start = end.addDays(1);
    terms.price = values.value(FieldPrice);
    terms.productKey = values.value(FieldProductKey);
    if (!start.isValid() || start >= end) {
        terms.end = end.addYears(1);
    } else if (const int months = wholeMonths(start, end.addDays(1))) {
        // The term runs up to the day before its anniversary: so does the new one.
        terms.end = terms.start.addMonths(months).addDays(-1);
    } else if (const int monthsToEnd = wholeMonths(start, end)) {
        // The term ends on its anniversary: so does the new one.
        terms.end = end.addMonths(monthsToEnd);
    } else {
        // As many days as the old term, both ends counted.
        terms.end = terms.start.addDays(start.daysTo(end));
    }
    return terms;
}

QStringList renewedValues(const QStringList& values, const RenewalTerms& terms, const DateFormat& dates) {
    QStringList renewed = values;
    renewed.resize(std::max<qsizetype>(renewed.size(), FieldCount));
    renewed[FieldStartDate] = dateToText(terms.start, dates);
    renewed[FieldEndDate] = dateToText(terms.end, dates);
    renewed[FieldPrice] = terms.price;
    renewed[FieldProductKey] = terms.productKey;
    return renewed;
}

} // namespace quilo
