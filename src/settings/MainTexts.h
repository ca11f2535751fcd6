#pragma once

#include <QString>

namespace quilo {

// Every text of the main window, in the language of one language flag. Members are
// named after the role of the control that shows the text. Texts that are the same in both
// languages are here too, so that the main window takes every text from one place.
struct MainWindowTexts {
    // The window caption, the product name in capitals.
    QString caption;

    // Labels of the labelled edits.
    struct Labels {
        QString startDate, endDate, vendor, price, users, web, street, postcode, city, country, licensee;
        // The same in both languages.
        QString email, software, phone, fax, productKey;
        // The label of the edit that shows the licence field with this index
        // (records/LicenceLine.h: FieldVendor ... FieldProductKey); empty for any other index.
        QString forField(int fieldIndex) const;
    } labels;

    // Hints of the tool bar buttons and of the two small buttons beside the e-mail and
    // web fields.
    struct Hints {
        QString first, previous, next, last, save, newRecord, deleteRecord;
        QString menu; // the menu button ("Menü" / "Menu")
        // The same in both languages.
        QString sendMail, openWebSite;
    } hints;

    // Status bar panels 0 and 2; panels 1 and 3 show numbers.
    struct Status {
        QString recordCaption, of;
    } status;

    // Items of the pop-up menu.
    struct Menu {
        QString search, findNext, listExpired, settings, list, sendMail, openWebSite, quit, calculateCosts, help,
            listAll;
        QString about; // the same in both languages
    } menu;

    // The message texts the main window's commands show.
    struct MessageTexts {
        QString incomplete;     // saving a record whose vendor or e-mail address is empty (warning)
        QString nothingExpired; // the list of expired licences when none has expired (warning)
        QString notFound;       // search and find next found nothing (information)
        QString saveChanges;    // unsaved changes (question)
        QString firstRecord;    // previous record on the first record (information)
        QString lastRecord;     // next record on the last record (information)
        QString deleteRecord;   // the delete command (question)
        QString invalidDate;    // saving a date that does not convert: %1 field, %2 text, %3 format, %4 example
        QString longValue;      // tool tip of a field that shows only the beginning of a long value: %1 length
        QString webRefused;     // the web field holds no http or https address: %1 the address (warning)
    } messages;

    // The help file's name; it lies in the program folder.
    QString helpFile;
};

// The main window's texts for a language flag: 0 German, any other value English.
const MainWindowTexts& mainTexts(int languageFlag);

} // namespace quilo
