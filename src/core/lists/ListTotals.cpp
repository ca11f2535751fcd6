#include "core/lists/ListTotals.h"

#include "core/platform/NumberText.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceLine.h"

namespace quilo {

namespace {

// The price and users fields of a line. A line of valid UTF-8 in which no field up to them
// starts with a double quote holds them as they stand between its separators: they are read
// from its bytes, without decoding the line.
void readPriceAndUsers(const LineList& lines, int record, QString& price, QString& users) {
    const LineList::Entry& entry = lines.entry(record);
    QByteArrayView fields[FieldUsers + 1];
    if (entry.source == LineList::Source::Utf8 && plainFieldBytes(lines.bytesOf(entry), FieldUsers, fields)) {
        price = QString::fromUtf8(fields[FieldPrice]);
        users = QString::fromUtf8(fields[FieldUsers]);
        return;
    }
    const QString line = lines.at(record);
    price = fieldAt(line, FieldPrice);
    users = fieldAt(line, FieldUsers);
}

bool stopped(const std::atomic_bool* stop, int record) {
    return stop && record % 4096 == 0 && stop->load(std::memory_order_relaxed);
}

void addRecord(ListTotals& totals, const LineList& lines, int record, DecimalMark mark) {
    QString priceText, usersText;
    readPriceAndUsers(lines, record, priceText, usersText);
    const QString price = trimBlanks(priceText);
    if (!price.isEmpty()) {
        double value = 0;
        if (readPrice(price, mark, value))
            totals.price += value;
        else
            totals.unreadPrices.append(record);
    }
    const QString users = trimBlanks(usersText);
    if (!users.isEmpty()) {
        qint32 value = 0;
        if (readWholeNumber(users, value) && value >= 0)
            totals.users += value;
        else
            totals.unreadUsers.append(record);
    }
}

} // namespace

ListTotals sumListedRecords(const LineList& lines, const QList<int>& recordIndexes, DecimalMark mark,
                            const std::atomic_bool* stop) {
    ListTotals totals;
    for (qsizetype i = 0; i < recordIndexes.size() && !stopped(stop, int(i)); ++i) {
        const int record = recordIndexes.at(i);
        if (record >= 0 && record < lines.count()) // a line that is not there adds nothing
            addRecord(totals, lines, record, mark);
    }
    return totals;
}

ListTotals sumAllRecords(const LineList& lines, DecimalMark mark, const std::atomic_bool* stop) {
    ListTotals totals;
    for (int record = 0; record < lines.count() && !stopped(stop, record); ++record)
        addRecord(totals, lines, record, mark);
    return totals;
}

DecimalMark priceMarkOf(const LineList& lines, const QLocale& locale, const std::atomic_bool* stop) {
    // One price at a time: a list of every price would cost more than the lines' own bytes.
    int votes = 0;
    QString price, users;
    for (int record = 0; record < lines.count() && !stopped(stop, record); ++record) {
        readPriceAndUsers(lines, record, price, users);
        votes += decimalMarkVote(price);
    }
    return decimalMarkOfVotes(votes, locale);
}

} // namespace quilo
