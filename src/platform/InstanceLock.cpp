#include "platform/InstanceLock.h"

namespace quilo {

QString InstanceLockPath(const QString& dataDirectory) { return dataDirectory + QStringLiteral("quilo.lock"); }

QString AlreadyRunningText() {
    return QStringLiteral("Quilo läuft bereits.\nQuilo is already running.");
}

InstanceLock::InstanceLock(const QString& dataDirectory)
    : m_path(InstanceLockPath(dataDirectory)), m_lock(m_path) {
    // Never stale by age: only a lock whose program has ended is taken over.
    m_lock.setStaleLockTime(0);
}

InstanceLock::Result InstanceLock::TryAcquire(int waitMs) {
    if (m_lock.isLocked())
        return Acquired;
    if (m_lock.tryLock(waitMs))
        return Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? HeldByOther : Unavailable;
}

} // namespace quilo
