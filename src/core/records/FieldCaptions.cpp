/*
 * Turns field indices into their translated captions and maps captions back to fields.
 * fieldCaption strips the Alt-key marker from the label that fieldLabelText translates in the
 * field label context. fieldOfCaption builds a lookup on its first call from the English labels
 * and every built-in translation, and it normalises each key the same way as the caption it looks
 * up.
 */
#include "core/records/FieldCaptions.h"

#include "core/records/LicenceFields.h"

#include "core/platform/TextRules.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QTranslator>

namespace quilo {

QString fieldLabelText(int field) {
    if (!isLicenceField(field))
        return {};
    return QCoreApplication::translate(FieldLabelContext, licenceField(field).label);
}

QString fieldCaption(int field) {
    return withoutMnemonic(fieldLabelText(field));
}

int fieldOfCaption(const QString& caption) {
    // Built once: English from the code, every other language from its translation file.
    static const QHash<QString, int> fields = [] {
        QHash<QString, int> known;
        const auto add = [&known](const QString& label, int field) {
            // Keys are trimmed, marker-free and case-folded to match the lookup below. An empty
            // key is dropped, and the first field to claim a key keeps it, so an English label
            // wins over a translated label of another field with the same text.
            const QString key = trimBlanks(withoutMnemonic(label)).toCaseFolded();
            if (!key.isEmpty() && !known.contains(key))
                known.insert(key, field);
        };
        for (int field = 0; field < FieldCount; ++field)
            add(QString::fromUtf8(licenceField(field).label), field);
        const QDir translations(QStringLiteral(":/i18n"));
        // The resource translation files are taken in name order, so when two languages give one
        // caption to different fields, the earlier file's field is kept.
        for (const QString& name : translations.entryList({QStringLiteral("quilo_*.qm")}, QDir::Files, QDir::Name)) {
            QTranslator translator;
            if (!translator.load(translations.filePath(name)))
                continue;
            for (int field = 0; field < FieldCount; ++field) {
                const QString label = translator.translate(FieldLabelContext, licenceField(field).label);
                // An empty result means the file has no text for this label; skipping it leaves
                // the English key as the only one.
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
        // The '&' is dropped and the character after it is kept: "E&xpiration date" gives
        // "Expiration date", and "&&" gives "&". A lone '&' at the very end stays, because there
        // is nothing after it.
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

} // namespace quilo
