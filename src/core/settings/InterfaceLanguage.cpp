/*
 * Switches the interface language by installing and removing QTranslator objects kept in one
 * process-wide record. setInterfaceLanguage first removes both of the old translators. For a
 * language other than English, it then loads the program's own translation from the resources and,
 * if it can, Qt's own translation; the flag changes only when the program's translation has
 * loaded. Every way out of a switch sends the posted LanguageChange events. An unknown flag falls
 * back to English.
 */
#include "core/settings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quilo {

namespace {

// The record starts at this flag because, with no translator installed, the interface shows the
// English texts of the code.
constexpr int EnglishFlag = 1;

struct Installed {
    int flag = EnglishFlag;
    // The translators stay owned here while installed; remove() takes them out of the application
    // before freeing them.
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed& installed() {
    static Installed installed;
    return installed;
}

void remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

// Installing or removing a translator posts QEvent::LanguageChange to every window; they
// get it now, so that the whole interface speaks the new language when the switch returns.
void deliverLanguageChange() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

} // namespace

const QList<InterfaceLanguage>& interfaceLanguages() {
    static const QList<InterfaceLanguage> languages{
        {0, "de", QT_TRANSLATE_NOOP("quilo::InterfaceLanguage", "German"), "quilo.chm"},
        {EnglishFlag, "en", QT_TRANSLATE_NOOP("quilo::InterfaceLanguage", "English"), "quiloe.chm"},
    };
    return languages;
}

const InterfaceLanguage& languageOfFlag(int flag) {
    const QList<InterfaceLanguage>& languages = interfaceLanguages();
    for (const InterfaceLanguage& language : languages)
        if (language.flag == flag)
            return language;
    for (const InterfaceLanguage& language : languages)
        if (language.flag == EnglishFlag)
            return language;
    return languages.first();
}

QString languageName(const InterfaceLanguage& language) {
    return QCoreApplication::translate("quilo::InterfaceLanguage", language.name);
}

bool setInterfaceLanguage(int flag) {
    const InterfaceLanguage& language = languageOfFlag(flag);
    Installed& current = installed();
    // Already in place: returns without sending a LanguageChange. For a non-English flag, a set
    // own translator confirms the earlier load worked.
    if (current.flag == language.flag && (current.own || language.flag == EnglishFlag))
        return true;
    remove(current.own);
    remove(current.qt);
    // Reset before loading so that, if the load fails, the record matches the English interface
    // that remains.
    current.flag = EnglishFlag;
    if (language.flag == EnglishFlag) {
        deliverLanguageChange(); // removing the translators announced the change
        return true;
    }
    auto own = std::make_unique<QTranslator>();
    // For code "de" this looks for ":/i18n/quilo_de" in the resources; QTranslator::load also
    // tries the name with ".qm" added.
    if (!own->load(QStringLiteral(":/i18n/quilo_") + QLatin1String(language.code))) {
        deliverLanguageChange();
        return false;
    }
    auto qt = std::make_unique<QTranslator>();
    // Qt's own texts are a help, not a must: without them only Qt's buttons stay English.
    if (qt->load(QStringLiteral("qtbase_") + QLatin1String(language.code),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt.get());
    else
        qt.reset();
    // Installed after Qt's translator; the translator installed last is searched first, so the
    // program's own texts win.
    QCoreApplication::installTranslator(own.get());
    current.own = std::move(own);
    current.qt = std::move(qt);
    current.flag = language.flag;
    deliverLanguageChange();
    return true;
}

int currentInterfaceLanguage() {
    return installed().flag;
}

} // namespace quilo
