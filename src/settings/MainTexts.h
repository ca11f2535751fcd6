#pragma once

#include <QString>

namespace quilo {

// Every text of the main window, in the language of one language flag. Members are
// named after the control that shows the text. Texts that are the same in both
// languages are here too, so that the main window takes every text from one place.
struct MainWindowTexts {
    // The window caption, the product name in capitals.
    QString Caption;

    // Labels of the labelled edits.
    struct Labels {
        QString EditStart, EditEnde, EditName, EditPreis, EditUser, EditWeb, EditStrasse, EditPlz, EditCity, EditLand,
            EditOwner;
        // The same in both languages.
        QString EditEmail, EditProg, EditTel, EditFax, EditCode;
        // The label of the edit that shows the licence field with this index
        // (records/LicenceLine.h: FieldName ... FieldCode); empty for any other index.
        QString ForField(int fieldIndex) const;
    } labels;

    // Hints of the tool bar buttons and of the two small buttons beside the e-mail and
    // web fields.
    struct Hints {
        QString ButtonFirst, ButtonBack, ButtonNext, ButtonLast, ButtonSave, ButtonClear, ToolButtonDel;
        QString ToolButton1; // the menu button ("Menü" / "Menu")
        // The same in both languages.
        QString ButtonSend, SpeedButton1;
    } hints;

    // Status bar panels 0 and 2; panels 1 and 3 show numbers.
    struct Status {
        QString Panel0, Panel2;
    } status;

    // Items of the pop-up menu.
    struct Menu {
        QString Suchen1, Weitersuchen1, Abgelaufene1, Einstellungen1, Liste1, Mailsenden1, Webseiteffnen1, Beenden1,
            Kalkulieren1, Help1, Alle1;
        QString Info1; // the same in both languages
    } menu;

    // The message texts the main window's commands show.
    struct MessageTexts {
        QString Incomplete;     // saving a record whose vendor or e-mail address is empty (warning)
        QString NothingExpired; // the list of expired licences when none has expired (warning)
        QString NotFound;       // search and find next found nothing (information)
        QString SaveChanges;    // unsaved changes (question)
        QString FirstRecord;    // previous record on the first record (information)
        QString LastRecord;     // next record on the last record (information)
        QString DeleteRecord;   // the delete command (question)
        QString InvalidDate;    // saving a date that does not convert: %1 field, %2 text, %3 format, %4 example
        QString LongValue;      // tool tip of a field that shows only the beginning of a long value: %1 length
        QString WebRefused;     // the web field holds no http or https address: %1 the address (warning)
    } messages;

    // The help file's name; it lies in the program folder.
    QString HelpFile;
};

// The main window's texts for a language flag: 0 German, any other value English.
const MainWindowTexts& MainTexts(int languageFlag);

} // namespace quilo
