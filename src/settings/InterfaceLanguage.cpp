/*
 * Keeps one process-wide record of the installed translators and the flag they belong to, and
 * switches the application's translators by flag. SetInterfaceLanguage removes both translators
 * before loading new ones, so at most one pair is installed at a time. A failed load leaves no
 * translator installed and the flag at English.
 */
#include "settings/InterfaceLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace quilo {

namespace {

constexpr int EnglishFlag = 1;

// own and qt are null while English is current; a non-null own means a translation is installed.
struct Installed {
    int flag = EnglishFlag;
    std::unique_ptr<QTranslator> own;
    std::unique_ptr<QTranslator> qt;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

} // namespace

const QList<InterfaceLanguage>& InterfaceLanguages() {
    static const QList<InterfaceLanguage> languages{
        {0, QStringLiteral("de"), QStringLiteral("Deutsch")},
        {EnglishFlag, QStringLiteral("en"), QStringLiteral("English")},
    };
    return languages;
}

const InterfaceLanguage& LanguageOfFlag(int flag) {
    const QList<InterfaceLanguage>& languages = InterfaceLanguages();
    for (const InterfaceLanguage& language : languages)
        if (language.flag == flag)
            return language;
    // An unknown flag falls back to English, and to the first entry only if no entry is English.
    for (const InterfaceLanguage& language : languages)
        if (language.flag == EnglishFlag)
            return language;
    return languages.first();
}

bool SetInterfaceLanguage(int flag) {
    const InterfaceLanguage& language = LanguageOfFlag(flag);
    Installed& current = Current();
    // The same language is already in effect, so nothing is reloaded.
    if (current.flag == language.flag && (current.own || language.flag == EnglishFlag))
        return true;
    Remove(current.own);
    Remove(current.qt);
    // The flag is reset to English first, so every early return below leaves it matching the
    // removed translators.
    current.flag = EnglishFlag;
    if (language.flag == EnglishFlag)
        return true; // removing the translators announced the change
    auto own = std::make_unique<QTranslator>();
    // The path names a Qt resource; QTranslator::load also tries the name with the .qm suffix.
    if (!own->load(QStringLiteral(":/i18n/quilo_") + language.code))
        return false;
    auto qt = std::make_unique<QTranslator>();
    // Qt's own texts are a help, not a must: without them only Qt's buttons stay English.
    if (qt->load(QStringLiteral("qtbase_") + language.code, QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt.get());
    else
        qt.reset();
    // Installed after Qt's translator: Qt searches the last installed translator first, so Quilo's
    // own texts win where both translate a string.
    QCoreApplication::installTranslator(own.get());
    current.own = std::move(own);
    current.qt = std::move(qt);
    current.flag = language.flag;
    return true;
}

int CurrentInterfaceLanguage() { return Current().flag; }

} // namespace quilo
