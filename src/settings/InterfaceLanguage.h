#pragma once

#include <QList>
#include <QString>

namespace quilo {

// One language the interface can speak. The texts in the code are English; every other
// language is a translation file translations/quilo_<code>.ts, compiled into the program.
struct InterfaceLanguage {
    int flag;           // what ini.dat stores in its language line
    QString code;       // "de": finds quilo_de.qm and Qt's own qtbase_de.qm
    QString nativeName; // how the settings dialog offers it, in the language itself
};

// The languages in the order the settings dialog offers them. Adding a language is adding
// its line here and its .ts file to translations/ (see README, "For developers").
const QList<InterfaceLanguage>& InterfaceLanguages();

// The language of a flag; a flag that names none is English, the language of the code.
const InterfaceLanguage& LanguageOfFlag(int flag);

// Makes the whole interface speak the language of `flag`: installs Quilo's translation and
// Qt's own (message-box buttons, standard dialogs), or removes both for English. Every
// widget then receives QEvent::LanguageChange and sets its texts anew. Returns false when a
// translation could not be loaded (the interface then stays English).
bool SetInterfaceLanguage(int flag);

// The flag of the language the interface speaks now.
int CurrentInterfaceLanguage();

} // namespace quilo
