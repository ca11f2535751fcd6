#pragma once

#include <QLockFile>
#include <QString>

namespace quilo {

// Keeps a second copy of the program away from the data directory while one runs: a lock
// file in the data directory, held for as long as the object lives. A lock file left by a
// program that no longer runs (killed, crashed) is taken over.
class InstanceLock {
public:
    enum Result {
        Acquired,     // this program holds the lock now
        HeldByOther,  // another running program holds it
        Unavailable,  // no lock file can be made there (folder missing or not writable)
    };

    explicit InstanceLock(const QString& dataDirectory);

    // Tries to take the lock, waiting at most `waitMs` for another program to let go.
    Result TryAcquire(int waitMs = 300);

    QString FilePath() const { return m_path; }

private:
    QString m_path;
    QLockFile m_lock;
};

// The lock file: "quilo.lock" in the data directory (which ends with a separator).
QString InstanceLockPath(const QString& dataDirectory);

// The notice of a second start, in German and in English: it is shown before the settings
// (and with them the language) are read, so both languages stand in it.
QString AlreadyRunningText();

} // namespace quilo
