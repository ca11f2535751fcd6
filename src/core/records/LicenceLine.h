#pragma once

#include "core/records/LicenceFields.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace quilo {

// Fills `list` with the fields of `text`: the separator is strict, a field that starts
// with a double quote runs to the next quote not doubled ("" stands for one quote),
// an unclosed quote takes the rest of the text, characters behind a closing quote
// form a field of their own, a final separator adds an empty field, and an empty text
// has no fields at all.
void splitFields(QChar separator, const QString& text, QStringList& list);
QStringList splitFields(const QString& text);

// The field at `index` of a licence line, as splitFields would give it; `exists`
// tells whether the line has that many fields. Cheaper than splitting the whole line.
QString fieldAt(const QString& line, int index, bool* exists = nullptr);

// The fields 0 to `last` of a licence line of valid UTF-8, as its bytes between separators,
// into `fields` (at least `last` + 1 of them; a field the line does not have is left empty).
// False when one of them starts with a double quote: that line is read as text (fieldAt), as
// a quoted field may hold separators.
bool plainFieldBytes(QByteArrayView line, int last, QByteArrayView* fields);

// The text of a licence line behind its first `count` fields, exactly as it stands (it
// starts with the separator, or with the characters behind a closing quote); empty when
// the line has no more than `count` fields. Joined to `count` fields, it gives their
// followers back unchanged.
QString fieldsAfter(const QString& line, int count);

// One field value as stored: trimmed, a line break inside it turned into a blank, and
// quoted (inner quotes doubled) when it holds the separator or starts with a quote, so
// that splitFields reads it back unchanged.
QString storedField(const QString& value);

// Joins the values in order with ";" between them, each one as storedField makes it.
QString joinFields(const QStringList& values);

} // namespace quilo
