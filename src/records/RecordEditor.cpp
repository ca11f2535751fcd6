/*
 * Edits the licence lines of one file through a LineStore copy of it, tracking the shown record
 * (m_index), whether it is new and whether it changed. save, appendLines and deleteCurrent change
 * the store and then call write, which puts the store back and rethrows when writing fails, so the
 * store keeps matching the file. m_loaded keeps an existing file that could not be read from being
 * overwritten.
 */
#include "records/RecordEditor.h"

#include "platform/Errors.h"
#include "platform/LocaleFormat.h"
#include "platform/TextRules.h"
#include "records/LicenceLine.h"

#include <QFileInfo>

namespace quilo {

RecordEditor::RecordEditor(QString licenceFile) : m_file(std::move(licenceFile)) {}

void RecordEditor::load(const QDate& today) {
    // Reset first, so a read that throws leaves the default format rather than the last file's.
    m_dateFormat = DateFormat();
    read();
    QStringList endDates;
    endDates.reserve(m_store.count());
    for (const QString& line : m_store.lines())
        endDates.append(fieldAt(line, FieldEndDate));
    m_dateFormat = detectDateFormat(endDates, today);
}

void RecordEditor::read() {
    m_store.clear();
    // A missing file counts as read: the store stays empty and the first save creates the file.
    if (!QFileInfo::exists(m_file)) {
        m_loaded = true;
        return;
    }
    // If loadFromFile throws, m_loaded stays false and write then refuses to replace that file.
    m_loaded = false;
    m_store.loadFromFile(m_file);
    m_loaded = true;
}

void RecordEditor::startNew() {
    m_isNew = true;
    m_index = m_store.count();
    m_modified = false;
}

void RecordEditor::moveTo(int index) {
    m_index = index;
    m_isNew = false;
    m_modified = false;
}

void RecordEditor::resetToEmpty() {
    m_isNew = true;
    m_index = 0;
    m_modified = false;
}

RecordEditor::Refusal RecordEditor::check(const QStringList& values, const QDate& today, const DateFormat& format) {
    const auto value = [&values](int field) { return trimBlanks(values.value(field)); };
    // A blank vendor or e-mail is refused; the start date may be empty, but if given it must
    // convert.
    if (value(FieldVendor).isEmpty() || value(FieldEmail).isEmpty())
        return Refusal::Incomplete;
    // A date that does not convert would stop every later showing of the record and the
    // list of expired licences.
    if (!tryTextToDate(value(FieldEndDate), today, format).isValid())
        return Refusal::InvalidEndDate;
    if (!value(FieldStartDate).isEmpty() && !tryTextToDate(value(FieldStartDate), today, format).isValid())
        return Refusal::InvalidStartDate;
    return Refusal::None;
}

RecordEditor::Refusal RecordEditor::save(const QStringList& values, const QDate& today) {
    const Refusal refusal = check(values, today, m_dateFormat);
    if (refusal != Refusal::None)
        return refusal;
    QString line = joinFields(storedValues(values, today, m_dateFormat));
    // Fields after the sixteenth (another tool's columns) are written back as they were read.
    if (!m_isNew)
        line += fieldsAfter(m_store.get(m_index), FieldCount);
    // The store as the file holds it, which write restores on failure.
    const LineStore before = m_store;
    if (m_isNew)
        m_store.add(line);
    else
        m_store.put(m_index, line);
    write(before);
    // A throwing write skips these lines, so m_isNew, m_index and m_modified stay as they were.
    if (m_isNew)
        m_index = m_store.count() - 1;
    m_isNew = false;
    m_modified = false;
    return Refusal::None;
}

QStringList RecordEditor::storedValues(const QStringList& values, const QDate& today, const DateFormat& format) {
    // Values past FieldCount are dropped; a date that does not convert stays as typed.
    QStringList stored = values.mid(0, FieldCount);
    for (const int field : {FieldStartDate, FieldEndDate}) {
        if (field >= stored.size())
            continue;
        const QDate date = tryTextToDate(stored.at(field), today, format);
        if (date.isValid())
            stored[field] = dateToText(date, format);
    }
    return stored;
}

void RecordEditor::appendLines(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const LineStore before = m_store;
    for (const QString& line : lines)
        m_store.add(line);
    write(before);
    // A record being entered keeps its index one past the last line, which now lies after the
    // appended lines.
    if (m_isNew)
        m_index = m_store.count();
}

bool RecordEditor::deleteCurrent() {
    if (m_store.count() == 0 || m_index < 0)
        return false;
    const LineStore before = m_store;
    m_store.remove(m_index);
    write(before);
    if (m_store.count() == 0) {
        resetToEmpty();
        return true;
    }
    read(); // the file just written, read anew; its dates keep their format
    moveTo(0);
    return true;
}

RecordEditor::Target RecordEditor::target(Step step) const {
    const int count = m_store.count();
    // An empty store gives a default-constructed Target for every step.
    if (count == 0)
        return {};
    switch (step) {
    case Step::First:
        return {Target::Record, 0};
    case Step::Last:
        return {Target::Record, count - 1};
    case Step::Previous:
        if (m_index <= 0)
            return {Target::AtFirst, -1};
        return {Target::Record, m_index - 1};
    case Step::Next:
        if (m_index >= count - 1)
            return {Target::AtLast, -1};
        return {Target::Record, m_index + 1};
    }
    return {};
}

void RecordEditor::write(const LineStore& before) {
    try {
        // An existing file that failed to load is never replaced by a store that lacks its lines.
        if (!m_loaded && QFileInfo::exists(m_file))
            throw FileError(m_file, FileProblem::NotReadAtStart);
        m_store.saveToFile(m_file);
    } catch (const Error&) {
        m_store = before; // the store goes back to what the file still holds
        throw;
    }
}

} // namespace quilo
