/*
 * Holds the one table of the sixteen licence fields and hands out its entries by index. Each entry
 * has a report key, a window label, an edit object name and a shared-register column. The labels
 * stay English in the table: QT_TRANSLATE_NOOP only marks them for the translation tools, and
 * callers translate them in FieldLabelContext at run time. A compile-time check ties each entry's
 * position to its field number, so licenceField can index the array directly.
 */
#include "core/records/LicenceFields.h"

#include <QtGlobal>

#include <array>

namespace quilo {

namespace {

// In the order of the fields in a licence line. The letters after "&" in the labels are the
// fields' Alt keys: none twice in a language.
constexpr std::array<LicenceFieldInfo, FieldCount> Fields = {{
    {FieldVendor, "vendor", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Manufacturer/Vendor"), "vendorEdit", "vendor"},
    {FieldStreet, "street", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Address"), "streetEdit", "street"},
    {FieldEmail, "email", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Email"), "emailEdit", "email"},
    {FieldStartDate, "startDate", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&License date"), "startDateEdit",
     "start_date"},
    {FieldEndDate, "endDate", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "E&xpiration date"), "endDateEdit", "end_date"},
    {FieldSoftware, "software", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Software"), "softwareEdit", "software"},
    {FieldCountry, "country", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Country"), "countryEdit", "country"},
    {FieldWeb, "web", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Website"), "webEdit", "web"},
    {FieldPostcode, "postcode", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Zip"), "postcodeEdit", "postcode"},
    {FieldCity, "city", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "C&ity"), "cityEdit", "city"},
    {FieldPhone, "phone", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Tel"), "phoneEdit", "phone"},
    {FieldFax, "fax", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Fax"), "faxEdit", "fax"},
    {FieldPrice, "price", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Price"), "priceEdit", "price"},
    {FieldUsers, "users", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Number of users"), "usersEdit", "users"},
    {FieldLicensee, "licensee", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "License &holder"), "licenseeEdit",
     "licensee"},
    {FieldProductKey, "productKey", QT_TRANSLATE_NOOP("quilo::LicenceWindow", "Product &Key"), "productKeyEdit",
     "product_key"},
}};

// Walks the table at compile time and fails at the first entry whose field is not its index. An
// entry that is inserted, dropped or moved then makes the static_assert below stop the build.
constexpr bool inFieldOrder() {
    for (int i = 0; i < FieldCount; ++i)
        if (Fields[size_t(i)].field != i)
            return false;
    return true;
}
static_assert(inFieldOrder(), "the field table lists the fields in the order of a licence line");

} // namespace

const LicenceFieldInfo& licenceField(int field) {
    // An out-of-range index stops a debug build here, but Q_ASSERT does nothing in a release
    // build, so a caller must check isLicenceField first, as fieldLabelText does.
    Q_ASSERT(isLicenceField(field));
    // Because of the static_assert, entry number `field` describes field `field`.
    return Fields[size_t(field)];
}

} // namespace quilo
