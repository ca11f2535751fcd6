#pragma once

#include "core/files/LineList.h"
#include "core/platform/NumberText.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <atomic>

namespace quilo {

// The sums of the price and users fields of the records a list shows.
struct ListTotals {
    double price = 0;
    qint64 users = 0;
    // The record indexes (as the list's number column shows them), in the order given, of
    // the records whose price or users field holds something that is no number. They add
    // nothing to the sums.
    QList<int> unreadPrices;
    QList<int> unreadUsers;
};

// Sums the price and users fields of the licence lines at `recordIndexes`. A price is read
// by readPrice with the register's decimal mark (a negative price counts as negative), users
// as a whole number of at least 0. An empty field (or one the line does not have) counts as 0
// and is not reported; any other field that does not read is listed in unreadPrices or
// unreadUsers.
// Once `stop` (when given) turns true, the sums end early with what they have; their result is then
// not wanted.
ListTotals sumListedRecords(const LineList& lines, const QList<int>& recordIndexes, DecimalMark mark,
                            const std::atomic_bool* stop = nullptr);
// The same for every line, in order.
ListTotals sumAllRecords(const LineList& lines, DecimalMark mark, const std::atomic_bool* stop = nullptr);

// The decimal mark of the prices of all `lines` (detectDecimalMark).
DecimalMark priceMarkOf(const LineList& lines, const QLocale& locale = QLocale(),
                        const std::atomic_bool* stop = nullptr);

} // namespace quilo
