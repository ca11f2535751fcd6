/*
 * Gives the sixteen fields' labels in the interface language, and the same labels without the
 * Alt-key marker for use as plain captions. fieldLabelText translates the stored source text in
 * the licence window's context on every call, so a language change shows up at the next call.
 * fieldCaption strips the marker with withoutMnemonic.
 */
#include "records/FieldCaptions.h"

#include "records/LicenceLine.h"

#include <QCoreApplication>

namespace quilo {

namespace {

// The licence window's labels, in field order; they are translated in its context. The
// letters after "&" are the fields' Alt keys: none twice in a language.
const char* const LabelTexts[FieldCount] = {
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Manufacturer/Vendor"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Address"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Email"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&License date"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "E&xpiration date"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Software"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Country"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Website"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Zip"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "C&ity"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Tel"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Fax"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Price"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "&Number of users"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "License &holder"),
    QT_TRANSLATE_NOOP("quilo::LicenceWindow", "Product &Key"),
};

} // namespace

QString fieldLabelText(int field) {
    // A field outside 0 to FieldCount - 1 gives an empty string.
    if (field < 0 || field >= FieldCount)
        return {};
    return QCoreApplication::translate("quilo::LicenceWindow", LabelTexts[field]);
}

QString fieldCaption(int field) {
    return withoutMnemonic(fieldLabelText(field));
}

QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" is dropped and the character after it kept, so "E&xpiration date" gives
        // "Expiration date" and "&&" gives one "&". A trailing "&" has nothing after it and is
        // kept.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace quilo
