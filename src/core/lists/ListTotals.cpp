#include "core/lists/ListTotals.h"

#include "core/platform/NumberText.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

namespace quilo {

namespace {

void addRecord(ListTotals& totals, const QString& line, int record, DecimalMark mark) {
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

} // namespace

ListTotals sumListedRecords(const LineList& lines, const QList<int>& recordIndexes, DecimalMark mark) {
    ListTotals totals;
    for (const int record : recordIndexes)
        addRecord(totals, lines.value(record), record, mark);
    return totals;
}

ListTotals sumAllRecords(const LineList& lines, DecimalMark mark) {
    ListTotals totals;
    for (int record = 0; record < lines.count(); ++record)
        addRecord(totals, lines.at(record), record, mark);
    return totals;
}

DecimalMark priceMarkOf(const LineList& lines, const QLocale& locale) {
    // One price at a time: a list of every price would cost more than the lines' own bytes.
    int votes = 0;
    for (const QString& line : lines)
        votes += decimalMarkVote(fieldAt(line, FieldPrice));
    return decimalMarkOfVotes(votes, locale);
}

} // namespace quilo
