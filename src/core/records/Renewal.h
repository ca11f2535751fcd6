#pragma once

#include "core/platform/LocaleFormat.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

namespace quilo {

// Renewing a licence in one step: a new term, and the price and product key that go with it.

struct RenewalTerms {
    QDate start;
    QDate end;
    QString price;
    QString productKey;
};

// What a renewal of the record `values` (its sixteen fields as the window shows them, dates
// in `dates`) proposes: the new term starts the day after the old end date and lasts as long
// as the old one; the price and the product key stay as they are, to be edited.
//
// The old term is counted in whole months where it is whole months long (01.01.2025 to
// 31.12.2025 is a year, renewed to 01.01.2026 to 31.12.2026; 15.03.2025 to 15.03.2026 too,
// renewed to 16.03.2026 to 15.03.2027), else in days, the first and the last day both
// counted (01.06. to 15.07. is 45 days, renewed to 16.07. to 29.08.). Without a start date that reads, or
// with one that does not lie before the end date, the new term is a year. None when the end
// date does not read as a date: there is nothing to renew from.
std::optional<RenewalTerms> proposeRenewal(const QStringList& values, const QDate& today, const DateFormat& dates);

// The sixteen values of the record with `terms` in place: the dates written in `dates`,
// price and product key as given, every other value as it was.
QStringList renewedValues(const QStringList& values, const RenewalTerms& terms, const DateFormat& dates);

} // namespace quilo
