#pragma once

#include <QChar>
#include <QString>

namespace quilo {

// A licence record has sixteen fields; in a licence line they stand in this order, separated
// by ";".
constexpr int FieldCount = 16;
constexpr QChar FieldSeparator = QLatin1Char(';');

enum LicenceField {
    FieldVendor = 0,      // manufacturer or vendor
    FieldStreet = 1,      // street and house number
    FieldEmail = 2,       // e-mail address
    FieldStartDate = 3,   // licence start date
    FieldEndDate = 4,     // licence end date
    FieldSoftware = 5,    // software
    FieldCountry = 6,     // country
    FieldWeb = 7,         // web site
    FieldPostcode = 8,    // postal code
    FieldCity = 9,        // city
    FieldPhone = 10,      // telephone
    FieldFax = 11,        // fax
    FieldPrice = 12,      // price
    FieldUsers = 13,      // number of users
    FieldLicensee = 14,   // licensee
    FieldProductKey = 15, // product key
};

// What the program calls one field in each of the places that name it. This table is the
// only list of the fields: the window, the import, the exports, the reports and the shared
// register all read it.
struct LicenceFieldInfo {
    LicenceField field;
    // The field's name in the reports: the CSV column and the JSON key ("productKey").
    const char* key;
    // The licence window's label, with "&" before its Alt key; translated in the context
    // "quilo::LicenceWindow". Without the "&" it is the field's caption everywhere else (the
    // list window, the spreadsheet export's column headers, the import's choices), and the
    // import recognises a column header by it in every language built in.
    const char* label;
    // The object name of the licence window's edit; its label is named likewise with "Label"
    // in place of "Edit".
    const char* editName;
    // The column of the shared register's table that holds it.
    const char* sqlColumn;
};

// The field's entry; `field` must be one of the sixteen.
const LicenceFieldInfo& licenceField(int field);

// Whether `field` is the index of one of the sixteen fields.
constexpr bool isLicenceField(int field) {
    return field >= 0 && field < FieldCount;
}

// The context the field labels are translated in.
constexpr const char* FieldLabelContext = "quilo::LicenceWindow";

} // namespace quilo
