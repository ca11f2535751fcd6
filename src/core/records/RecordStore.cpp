#include "core/records/RecordStore.h"

#include <QCoreApplication>
#include <QLocale>

namespace quilo {

RecordConflict::RecordConflict(bool deleted, QString changedBy, QDateTime changedAt)
    : m_deleted(deleted), m_changedBy(std::move(changedBy)), m_changedAt(std::move(changedAt)) {
    setWhat(
        m_deleted
            ? QStringLiteral("the record was deleted by %1 at %2").arg(m_changedBy, m_changedAt.toString(Qt::ISODate))
            : QStringLiteral("the record was changed by %1 at %2").arg(m_changedBy, m_changedAt.toString(Qt::ISODate)));
}

QString RecordConflict::message() const {
    const QString when = QLocale().toString(m_changedAt.toLocalTime(), QLocale::ShortFormat);
    const QString who =
        m_changedBy.isEmpty() ? QCoreApplication::translate("quilo::RecordConflict", "someone else") : m_changedBy;
    if (!m_changedAt.isValid())
        return m_deleted ? QCoreApplication::translate("quilo::RecordConflict",
                                                       "This record was deleted by someone else after you opened it.")
                         : QCoreApplication::translate("quilo::RecordConflict",
                                                       "This record was changed by someone else after you opened it.");
    if (m_deleted)
        return QCoreApplication::translate("quilo::RecordConflict",
                                           "This record was deleted by %1 at %2 after you opened it.")
            .arg(who, when);
    return QCoreApplication::translate("quilo::RecordConflict",
                                       "This record was changed by %1 at %2 after you opened it.")
        .arg(who, when);
}

LicenceFileStore::LicenceFileStore(QString path) : m_path(std::move(path)) {}

void LicenceFileStore::reload() {
    // Only a file that is not there is an empty register: one that cannot be reached (a loop
    // of links, a folder the user may not enter) is an error, and is never written over.
    m_store.clear();
    m_loaded = false;
    m_store.loadFromFileIfPresent(m_path);
    m_loaded = true;
}

void LicenceFileStore::add(const QStringList& lines) {
    if (lines.isEmpty())
        return;
    const LineStore before = m_store;
    for (const QString& line : lines)
        m_store.add(line);
    write(before);
}

void LicenceFileStore::replace(int index, const QString& line, bool) {
    // No other copy of the program writes the file while this one holds its lock, and a
    // change another program made is refused whole (FileProblem::ChangedElsewhere): there is
    // nothing to overrule.
    const LineStore before = m_store;
    m_store.put(index, line);
    write(before);
}

void LicenceFileStore::remove(int index, bool) {
    const LineStore before = m_store;
    m_store.remove(index);
    write(before);
}

void LicenceFileStore::write(const LineStore& before) {
    try {
        if (!m_loaded && !fileIsMissing(m_path))
            throw FileError(m_path, FileProblem::NotReadAtStart);
        m_store.saveToFile(m_path);
    } catch (const Error&) {
        m_store = before; // the store goes back to what the file still holds
        throw;
    }
}

} // namespace quilo
