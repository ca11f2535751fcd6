#include "core/lists/ListTotals.h"

#include "core/platform/NumberText.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

namespace quilo {

ListTotals sumListedRecords(const LineList& lines, const QList<int>& recordIndexes, DecimalMark mark) {
    ListTotals totals;
    for (const int record : recordIndexes) {
        const QString line = lines.value(record);
        const QString price = trimBlanks(fieldAt(line, FieldPrice));
        if (!price.isEmpty()) {
            double value = 0;
            if (readPrice(price, mark, value))
                totals.price += value;
            else
                totals.unreadPrices.append(record);
        }
        const QString users = trimBlanks(fieldAt(line, FieldUsers));
        if (!users.isEmpty()) {
            qint32 value = 0;
            if (readWholeNumber(users, value) && value >= 0)
                totals.users += value;
            else
                totals.unreadUsers.append(record);
        }
    }
    return totals;
}

DecimalMark priceMarkOf(const LineList& lines, const QLocale& locale) {
    QStringList prices;
    prices.reserve(lines.size());
    for (const QString& line : lines)
        prices.append(fieldAt(line, FieldPrice));
    return detectDecimalMark(prices, locale);
}

} // namespace quilo
