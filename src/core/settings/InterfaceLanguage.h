#pragma once

#include <QList>
#include <QString>

namespace quilo {

// One language the interface can speak. The texts in the code are English; every other
// language is a translation file translations/quilo_<code>.ts, compiled into the program.
struct InterfaceLanguage {
    int flag;             // what ini.dat stores in its language line
    const char* code;     // "de": finds quilo_de.qm and Qt's own qtbase_de.qm
    const char* name;     // the language's English name, translated where it is shown
    const char* helpFile; // the help file in this language, in the program folder
};

// The languages in the order the settings dialog offers them. Adding a language is adding
// its line here and its .ts file to translations/ (see README, "For developers").
const QList<InterfaceLanguage>& interfaceLanguages();

// The language of a flag; a flag that names none is English, the language of the code.
const InterfaceLanguage& languageOfFlag(int flag);

// The language's name in the interface language (the translation of `name`).
QString languageName(const InterfaceLanguage& language);

// Makes the whole interface speak the language of `flag`: installs Quilo's translation and
// Qt's own (message-box buttons, standard dialogs), or removes both for English. Every
// widget then receives QEvent::LanguageChange and sets its texts anew. Returns false when a
// translation could not be loaded (the interface then stays English).
bool setInterfaceLanguage(int flag);

// The flag of the language the interface speaks now.
int currentInterfaceLanguage();

} // namespace quilo
