/*
 * RecordConflict is the error raised when someone else changed or deleted a record. Its what()
 * text is fixed English and its message is translated for the user. LicenceFileStore holds the
 * licence file's lines in a LineStore. add, replace and remove each take the noted change kind,
 * change the lines, and write the whole file. If the write fails, the previous lines come back.
 * Only after a write succeeds is the change appended to the history file. record stamps the
 * history entries with the time and the login name, and it keeps a history failure in
 * m_historyProblem instead of throwing. m_loaded stops a file that exists but was not read from
 * being written over.
 */
#include "core/records/RecordStore.h"

#include "core/platform/Paths.h"

#include <QCoreApplication>
#include <QLocale>

namespace quilo {

RecordConflict::RecordConflict(bool deleted, QString changedBy, QDateTime changedAt)
    : m_deleted(deleted), m_changedBy(std::move(changedBy)), m_changedAt(std::move(changedAt)) {
    // what() uses ISO dates and English wording, whatever the locale.
    setWhat(
        m_deleted
            ? QStringLiteral("the record was deleted by %1 at %2").arg(m_changedBy, m_changedAt.toString(Qt::ISODate))
            : QStringLiteral("the record was changed by %1 at %2").arg(m_changedBy, m_changedAt.toString(Qt::ISODate)));
}

QString RecordConflict::message() const {
    const QString when = QLocale().toString(m_changedAt.toLocalTime(), QLocale::ShortFormat);
    const QString who =
        m_changedBy.isEmpty() ? QCoreApplication::translate("quilo::RecordConflict", "someone else") : m_changedBy;
    // Without a valid time the message names neither the person nor the time.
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
    // m_loaded stays false if loading throws, so write then refuses to replace an existing file.
    m_loaded = false;
    m_store.loadFromFileIfPresent(m_path);
    m_loaded = true;
}

void LicenceFileStore::adopt(LineStore lines) {
    m_store = std::move(lines);
    m_loaded = true;
}

void LicenceFileStore::add(const QStringList& lines) {
    // The kind is taken before the empty check, so a noted kind never carries over to a later
    // change.
    const ChangeKind kind = takeChangeKind(ChangeKind::Added);
    if (lines.isEmpty())
        return;
    const LineStore before = m_store;
    for (const QString& line : lines)
        m_store.add(line);
    write(before);
    QList<HistoryEntry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i)
        entries.append({{}, {}, kind, before.count() + i + 1, {}, versionValues(lines.at(i))});
    record(entries);
}

void LicenceFileStore::replace(int index, const QString& line, bool) {
    // No other copy of the program writes the file while this one holds its lock, and a
    // change another program made is refused whole (FileProblem::ChangedElsewhere): there is
    // nothing to overrule.
    const ChangeKind kind = takeChangeKind(ChangeKind::Changed);
    const LineStore before = m_store;
    // An index outside the old lines has no old values to compare.
    const bool stored = index >= 0 && index < before.count();
    m_store.put(index, line);
    write(before);
    const QStringList old = stored ? versionValues(before.get(index)) : QStringList();
    const QStringList now = versionValues(line);
    // Nothing is recorded when the versioned values are the same before and after.
    if (old != now)
        record(kind, index, old, now);
}

void LicenceFileStore::remove(int index, bool) {
    // The noted kind is used up but not used: a removal is always recorded as Deleted.
    takeChangeKind(ChangeKind::Deleted);
    const LineStore before = m_store;
    m_store.remove(index);
    write(before);
    if (index >= 0 && index < before.count())
        record(ChangeKind::Deleted, index, versionValues(before.get(index)), {});
}

void LicenceFileStore::setHistory(bool on, int keepYears) {
    m_historyOn = on;
    // A new number of years clears m_pruned, so the next record prunes again. A negative number of
    // years is stored as 0.
    if (keepYears != m_keepYears)
        m_pruned = false;
    m_keepYears = std::max(0, keepYears);
}

QList<HistoryEntry> LicenceFileStore::historyOf(int index) const {
    if (index < 0 || index >= count())
        return {};
    return versionsByValues(readHistoryFile(historyFilePath(m_path)), versionValues(get(index)));
}

QList<HistoryEntry> LicenceFileStore::deletedHistory() const {
    return deletedRecords(readHistoryFile(historyFilePath(m_path)), lines());
}

void LicenceFileStore::record(ChangeKind kind, qint64 index, const QStringList& before, const QStringList& after) {
    record({{{}, {}, kind, index + 1, before, after}});
}

void LicenceFileStore::record(const QList<HistoryEntry>& entries) {
    m_historyProblem.reset();
    if (!m_historyOn || entries.isEmpty() || m_path.isEmpty())
        return;
    // The licence file is saved: whatever happens to its history, the change stands.
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime when = now.toOffsetFromUtc(now.offsetFromUtc());
    const QString who = loginName();
    QList<HistoryEntry> stamped = entries;
    for (HistoryEntry& entry : stamped) {
        entry.when = when;
        entry.who = who;
    }
    try {
        // m_keepYears is passed only until one append succeeds; after that 0 is passed. Pruning
        // therefore happens once per setting.
        appendToHistoryFile(historyFilePath(m_path), stamped, m_pruned ? 0 : m_keepYears, now);
        m_pruned = true;
    } catch (const FileError& error) {
        m_historyProblem = error;
    } catch (const Error& error) {
        // Any other Error is kept as a system FileError on the history file.
        m_historyProblem = FileError(historyFilePath(m_path), FileProblem::System, QString::fromUtf8(error.what()));
    }
}

void LicenceFileStore::write(const LineStore& before) {
    try {
        // A file that exists but was never read is refused rather than overwritten.
        if (!m_loaded && !fileIsMissing(m_path))
            throw FileError(m_path, FileProblem::NotReadAtStart);
        m_store.saveToFile(m_path);
    } catch (const Error&) {
        m_store = before; // the store goes back to what the file still holds
        throw;
    }
}

} // namespace quilo
