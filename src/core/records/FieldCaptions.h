#pragma once

#include <QString>

namespace quilo {

// The captions of the sixteen licence fields (records/LicenceLine.h) in the interface
// language, as the licence window labels its fields; the spreadsheet export heads its
// columns with them and the import offers them for each column, so all three read alike.

// The label of a field with the "&" that marks its Alt key in the licence window; empty for
// an index that is no field.
QString fieldLabelText(int field);

// The same caption as it reads, without the marker.
QString fieldCaption(int field);

// The field a column caption names, or -1: the licence window's labels as they read (which
// the list window's captions are too) in English and in every language the program has a
// translation for, compared case-insensitively with leading and trailing blanks ignored. A
// new language's captions are known as soon as its translation is built in.
int fieldOfCaption(const QString& caption);

// A label or button text as it reads: without the "&" that marks its Alt key ("&&" is a
// plain "&").
QString withoutMnemonic(const QString& text);

} // namespace quilo
