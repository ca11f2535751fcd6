#pragma once

#include <QString>

namespace quilo {

// Keeps a second copy of the program away from the data folder while one runs: the data
// folder itself and a lock file in it, each locked (flock) for as long as the object lives.
// The folder's own lock holds when someone deletes the lock file meanwhile; the lock file
// holds where a folder cannot be locked. The system lets go of the locks when the program
// ends in any way, so a lock file that no running program holds is stale whatever it
// contains (empty after a power cut, garbage, another program's process id) and is taken
// over. The file names the holder (process id, program, host) only for people who look at it.
// The files the program writes are locked on their own (FileWriteLock), so that a second copy
// on another folder whose files are links to the same files is refused as well.
class InstanceLock {
public:
    enum Result {
        Acquired,    // this program holds the lock now
        HeldByOther, // another running program holds it
        Unavailable, // no lock can be taken there; reason() says why
    };

    explicit InstanceLock(const QString& dataFolder);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries to take the lock, waiting at most `waitMs` for another program to let go.
    Result tryAcquire(int waitMs = 300);

    QString filePath() const { return m_path; }

    // Why the last tryAcquire gave Unavailable, in short English, with what the user can do
    // when there is something to do.
    QString reason() const { return m_reason; }

private:
    Result tryOnce();
    Result lockFile();
    Result fail(const QString& reason);
    bool removeUnusable();
    void release();

    QString m_folder;
    QString m_path;
    QString m_reason;
    int m_fd = -1;
    int m_folderFd = -1;
};

// The lock file: "quilo.lock" in the data folder (which ends with a separator).
QString instanceLockPath(const QString& dataFolder);

// The notice of a second start, in German and in English: it is shown before the settings
// (and with them the language) are read, so both languages stand in it.
QString alreadyRunningText();

// The notice of a start refused because no lock could be taken: names the lock file and the
// reason.
QString lockUnavailableText(const QString& lockFile, const QString& reason);

} // namespace quilo
