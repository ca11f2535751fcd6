#pragma once

#include "core/records/LicenceFields.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace quilo {

// One licence record as a value: its sixteen fields, the text a line holds behind the
// sixteenth (another tool's columns, kept as they stand), and its end date read once in the
// register's date format (LicenceFormat reads and writes records as licence lines).
class Licence {
public:
    Licence() = default;
    // A record of these values (the first sixteen; a missing one is empty) and the text behind
    // them. Its end date is read by LicenceFormat::withEndDate, or stays no date.
    explicit Licence(QStringList values, QString after = QString());

    // The value of a field as it stands (untrimmed); empty for a field the record lacks.
    QString value(int field) const { return m_values.value(field); }
    // The values the record has, in field order: sixteen, or fewer for a line that had fewer.
    const QStringList& values() const { return m_values; }
    // The sixteen values, a missing one empty.
    QStringList allValues() const;
    // Whether the record has the field at all (a short line lacks the last ones).
    bool hasField(int field) const { return field >= 0 && field < m_values.size(); }
    // The text of the line behind the sixteenth field, exactly as it stands (it starts with
    // the separator, or with the characters behind a closing quote); usually empty.
    const QString& after() const { return m_after; }
    // The end date in the register's format; invalid when the field is missing or no date.
    const QDate& endDate() const { return m_endDate; }

    friend bool operator==(const Licence& a, const Licence& b) {
        return a.m_values == b.m_values && a.m_after == b.m_after && a.m_endDate == b.m_endDate;
    }

private:
    friend class LicenceFormat;
    QStringList m_values;
    QString m_after;
    QDate m_endDate;
};

} // namespace quilo
