#include "core/records/RecordEditor.h"

#include <QSet>

#include "core/platform/Errors.h"
#include "core/platform/LocaleFormat.h"
#include "core/platform/TextRules.h"
#include "core/records/LicenceFormat.h"
#include "core/records/LicenceLine.h"

#include <utility>

namespace quilo {

RecordEditor::RecordEditor(QString licenceFile) : m_store(std::make_unique<LicenceFileStore>(std::move(licenceFile))) {}

RecordEditor::RecordEditor(std::unique_ptr<RecordStore> store) : m_store(std::move(store)) {}

void RecordEditor::setLicenceFile(const QString& path) {
    if (auto* file = dynamic_cast<LicenceFileStore*>(m_store.get()))
        file->setPath(path);
}

QString RecordEditor::licenceFile() const {
    const auto* file = dynamic_cast<const LicenceFileStore*>(m_store.get());
    return file ? file->path() : QString();
}

void RecordEditor::setStore(std::unique_ptr<RecordStore> store) {
    m_store = std::move(store);
    setFileHistory(m_historyKept, m_historyYears);
}

void RecordEditor::setFileHistory(bool kept, int years) {
    m_historyKept = kept;
    m_historyYears = years;
    if (auto* file = dynamic_cast<LicenceFileStore*>(m_store.get()))
        file->setHistory(kept, years);
}

void RecordEditor::load(const QDate& today) {
    m_dateFormat = DateFormat();
    m_store->reload();
    takeDateFormat(today);
}

void RecordEditor::takeDateFormat(const QDate& today) {
    if (const QString kept = m_store->datePattern(); !kept.isEmpty()) {
        m_dateFormat = DateFormat::ofPattern(kept);
        return;
    }
    m_dateFormat = detectFormat(m_store->lines(), today);
}

DateFormat RecordEditor::detectFormat(const LineList& lines, const QDate& today) {
    // The format depends only on which dates there are: each one is looked at once.
    QSet<QString> endDates;
    for (const QString& line : lines)
        endDates.insert(fieldAt(line, FieldEndDate));
    return detectDateFormat(QStringList(endDates.cbegin(), endDates.cend()), today);
}

void RecordEditor::adoptLoaded(LineStore lines, const DateFormat& format) {
    if (auto* file = dynamic_cast<LicenceFileStore*>(m_store.get())) {
        file->adopt(std::move(lines));
        m_dateFormat = format;
    }
}

void RecordEditor::reload() {
    const qint64 key = m_isNew ? -1 : m_store->keyAt(m_index);
    m_store->reload();
    followReadRecords(key);
}

void RecordEditor::followReadRecords(qint64 key) {
    // A store that keeps its own date format (read only now, perhaps) is written in no other.
    if (const QString kept = m_store->datePattern(); !kept.isEmpty())
        m_dateFormat = DateFormat::ofPattern(kept);
    if (m_isNew) {
        m_index = m_store->count();
        return;
    }
    const int index = m_store->indexOfKey(key);
    if (index >= 0)
        m_index = index;
    else if (m_store->count() > 0)
        m_index = 0;
    else
        resetToEmpty();
}

void RecordEditor::startNew() {
    m_isNew = true;
    m_index = m_store->count();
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

RecordEditor::Prepared RecordEditor::prepare(const QStringList& values, const QDate& today, const DateFormat& format) {
    Prepared prepared;
    prepared.stored = values.mid(0, FieldCount);
    bool converts[FieldCount] = {};
    for (const int field : {FieldStartDate, FieldEndDate}) {
        if (field >= prepared.stored.size())
            continue;
        const QDate date = tryTextToDate(prepared.stored.at(field), today, format);
        converts[field] = date.isValid();
        if (date.isValid())
            prepared.stored[field] = dateToText(date, format);
    }
    // A date that does not convert would stop every later showing of the record and the
    // list of expired licences.
    const auto blank = [&values](int field) { return trimBlanks(values.value(field)).isEmpty(); };
    if (blank(FieldVendor) || blank(FieldEmail))
        prepared.refusal = Refusal::Incomplete;
    else if (!converts[FieldEndDate])
        prepared.refusal = Refusal::InvalidEndDate;
    else if (!blank(FieldStartDate) && !converts[FieldStartDate])
        prepared.refusal = Refusal::InvalidStartDate;
    return prepared;
}

void RecordEditor::passOnChangeKind(std::optional<ChangeKind> kind) {
    if (kind)
        m_store->noteNextChange(*kind);
}

RecordEditor::Refusal RecordEditor::save(const QStringList& values, const QDate& today, bool overrule) {
    const std::optional<ChangeKind> kind = std::exchange(m_nextKind, std::nullopt);
    Prepared prepared = prepare(values, today, m_dateFormat);
    if (prepared.refusal != Refusal::None)
        return prepared.refusal;
    passOnChangeKind(kind);
    // Fields after the sixteenth (another tool's columns) are written back as they were read.
    const QString line = LicenceFormat::write(
        Licence(std::move(prepared.stored), m_isNew ? QString() : LicenceFormat::readFields(currentLine()).after()));
    if (m_isNew)
        m_store->add({line});
    else {
        const qint64 key = m_store->keyAt(m_index);
        m_store->replace(m_index, line, overrule);
        // A record someone deleted meanwhile comes back as a new one, behind the others.
        if (overrule && m_store->keyAt(m_index) != key)
            m_index = m_store->count() - 1;
    }
    if (m_isNew)
        m_index = m_store->count() - 1;
    m_isNew = false;
    m_modified = false;
    return Refusal::None;
}

void RecordEditor::appendLines(const QStringList& lines) {
    const std::optional<ChangeKind> kind = std::exchange(m_nextKind, std::nullopt);
    if (lines.isEmpty())
        return;
    passOnChangeKind(kind);
    m_store->add(lines);
    if (m_isNew)
        m_index = m_store->count();
}

bool RecordEditor::deleteCurrent(bool overrule) {
    m_nextKind.reset(); // a deletion is one, whatever was noted
    if (m_store->count() == 0 || m_index < 0)
        return false;
    m_store->remove(m_index, overrule);
    // The licence file just written is read anew (its dates keep their format). A shared
    // register is not: the deletion is done, and a read that failed now would report it as
    // a failure; Reload shows what others changed meanwhile.
    if (m_store->count() > 0 && !m_store->isShared())
        m_store->reload();
    if (m_store->count() == 0) {
        resetToEmpty();
        return true;
    }
    moveTo(0);
    return true;
}

RecordEditor::Target RecordEditor::target(Step step) const {
    const int count = m_store->count();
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

} // namespace quilo
