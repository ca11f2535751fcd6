#include "core/records/FieldCaptions.h"

#include "core/records/LicenceLine.h"

#include "core/platform/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTranslator>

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
    if (field < 0 || field >= FieldCount)
        return {};
    return QCoreApplication::translate("quilo::LicenceWindow", LabelTexts[field]);
}

QString fieldCaption(int field) {
    return withoutMnemonic(fieldLabelText(field));
}

int fieldOfCaption(const QString& caption) {
    // Built once: English from the code, every other language from its translation file.
    static const QHash<QString, int> fields = [] {
        QHash<QString, int> known;
        const auto add = [&known](const QString& label, int field) {
            const QString key = trimBlanks(withoutMnemonic(label)).toCaseFolded();
            if (!key.isEmpty() && !known.contains(key))
                known.insert(key, field);
        };
        for (int field = 0; field < FieldCount; ++field)
            add(QString::fromUtf8(LabelTexts[field]), field);
        const QDir translations(QStringLiteral(":/i18n"));
        for (const QString& name : translations.entryList({QStringLiteral("quilo_*.qm")}, QDir::Files, QDir::Name)) {
            QTranslator translator;
            if (!translator.load(translations.filePath(name)))
                continue;
            for (int field = 0; field < FieldCount; ++field) {
                const QString label = translator.translate("quilo::LicenceWindow", LabelTexts[field]);
                if (!label.isEmpty())
                    add(label, field);
            }
        }
        return known;
    }();
    return fields.value(trimBlanks(caption).toCaseFolded(), -1);
}

QString withoutMnemonic(const QString& text) {
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace quilo
