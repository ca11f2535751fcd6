#pragma once

// Licence records for tests, built field by field: every field not set stays empty, and the
// record comes out as the sixteen values, as a licence line or as that line in a file.
//
//   RecordBuilder().vendor("Acme").email("info@acme.example").end("31.12.2030").line()

//   FileBytes({line1, line2})  // each line UTF-8 and ended by CR LF

#include "core/records/LicenceLine.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <initializer_list>

namespace quilo::test {

class RecordBuilder {
public:
    RecordBuilder() : m_fields(FieldCount) {}

    // A record with the fields a history compares filled in: vendor "Acme", street, e-mail,
    // dates in 2025, software "Soft", country, price "10", one user, licensee "Me". A test
    // sets what it is about on top.
    static RecordBuilder filled() {
        return RecordBuilder()
            .vendor(QStringLiteral("Acme"))
            .street(QStringLiteral("Street"))
            .email(QStringLiteral("a@b.c"))
            .start(QStringLiteral("01.01.2025"))
            .end(QStringLiteral("31.12.2025"))
            .software(QStringLiteral("Soft"))
            .country(QStringLiteral("DE"))
            .price(QStringLiteral("10"))
            .users(QStringLiteral("1"))
            .licensee(QStringLiteral("Me"));
    }

    // Any field by its number (LicenceField).
    RecordBuilder& set(int field, const QString& value) {
        m_fields[field] = value;
        return *this;
    }
    RecordBuilder& vendor(const QString& value) { return set(FieldVendor, value); }
    RecordBuilder& street(const QString& value) { return set(FieldStreet, value); }
    RecordBuilder& email(const QString& value) { return set(FieldEmail, value); }
    RecordBuilder& start(const QString& value) { return set(FieldStartDate, value); }
    RecordBuilder& end(const QString& value) { return set(FieldEndDate, value); }
    RecordBuilder& software(const QString& value) { return set(FieldSoftware, value); }
    RecordBuilder& country(const QString& value) { return set(FieldCountry, value); }
    RecordBuilder& web(const QString& value) { return set(FieldWeb, value); }
    RecordBuilder& postcode(const QString& value) { return set(FieldPostcode, value); }
    RecordBuilder& city(const QString& value) { return set(FieldCity, value); }
    RecordBuilder& phone(const QString& value) { return set(FieldPhone, value); }
    RecordBuilder& fax(const QString& value) { return set(FieldFax, value); }
    RecordBuilder& price(const QString& value) { return set(FieldPrice, value); }
    RecordBuilder& users(const QString& value) { return set(FieldUsers, value); }
    RecordBuilder& licensee(const QString& value) { return set(FieldLicensee, value); }
    RecordBuilder& productKey(const QString& value) { return set(FieldProductKey, value); }

    // All sixteen values at once, in the file's order.
    RecordBuilder& fields(std::initializer_list<QString> values) {
        int field = 0;
        for (const QString& value : values)
            if (field < FieldCount)
                m_fields[field++] = value;
        return *this;
    }

    // A short line: only the first `count` fields are written.
    RecordBuilder& cutAfter(int count) {
        m_fields = m_fields.mid(0, count);
        return *this;
    }

    // The values as the record editor takes them.
    QStringList values() const { return m_fields; }
    // The licence line as the program writes it: each value trimmed, a value that needs it
    // quoted (joinFields).
    QString line() const { return joinFields(m_fields); }
    // The values joined by ";" exactly as they are: a line as another program or a person
    // may have written it.
    QString rawLine() const { return m_fields.join(FieldSeparator); }
    // The raw line as a licence file holds it: UTF-8, ended by CR LF.
    QByteArray fileLine() const { return rawLine().toUtf8() + "\r\n"; }

private:
    QStringList m_fields;
};

// Licence lines as a file's bytes: each UTF-8 and ended by CR LF.
inline QByteArray FileBytes(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

} // namespace quilo::test
