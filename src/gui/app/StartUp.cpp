#include "gui/app/StartUp.h"

#include "core/platform/Errors.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"

#include <QFileInfo>

namespace quilo {

DataPaths workOutPaths(const Paths& paths) {
    DataPaths result;
    result.dataDir = dataDirectory(paths);
    result.licenceFile = licenceFilePath(result.dataDir);
    result.settingsFile = settingsFilePath(result.dataDir);
    result.programDir = paths.programDir();
    return result;
}

LockAtStart takeInstanceLock(InstanceLock& lock, const QString& dataDir) {
    QString folderProblem;
    try {
        ensureFolder(dataDir);
    } catch (const Error& e) {
        folderProblem = e.message();
    }
    switch (lock.tryAcquire()) {
    case InstanceLock::Acquired:
        return {};
    case InstanceLock::HeldByOther:
        return {LockAtStart::AlreadyRunning, alreadyRunningText()};
    case InstanceLock::Unavailable:
        break;
    }
    return {LockAtStart::NoLock,
            lockUnavailableText(lock.filePath(), folderProblem.isEmpty() ? lock.reason() : folderProblem)};
}

QString mailClientToRecord(const Paths& paths, const QString& settingsMailClient) {
    if (!settingsMailClient.isEmpty())
        return {};
    const QString candidate = paths.mailClientCandidate();
    return !candidate.isEmpty() && QFileInfo(candidate).isFile() ? candidate : QString();
}

} // namespace quilo
