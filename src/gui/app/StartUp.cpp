/*
 * Works out the data paths of a run, takes the single-instance lock in the data folder, and
 * records a mail client found on the machine when the settings name none.
 */
#include "gui/app/StartUp.h"

#include "core/platform/Errors.h"
#include "core/platform/InstanceLock.h"
#include "core/platform/Paths.h"
#include "core/settings/SettingsFile.h"

#include <QFileInfo>

namespace quilo {

DataPaths workOutPaths(const Paths& paths) {
    DataPaths result;
    result.dataFolder = paths.dataFolder();
    result.licenceFile = licenceFilePath(result.dataFolder);
    result.settingsFile = settingsFilePath(result.dataFolder);
    result.programDir = paths.programDir();
    return result;
}

LockAtStart takeInstanceLock(InstanceLock& lock, const QString& dataFolder) {
    QString folderProblem;
    try {
        // Failing to make the folder does not stop the lock attempt. Its message is kept only to
        // explain an unavailable lock.
        ensureFolder(dataFolder);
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
    // When there was a folder problem, it is given as the reason in place of the lock's own
    // reason.
    return {LockAtStart::NoLock,
            lockUnavailableText(lock.filePath(), folderProblem.isEmpty() ? lock.reason() : folderProblem)};
}

void recordMailClient(const Paths& paths, Settings& settings, SettingsStore& store) {
    if (!settings.mailClientPath.isEmpty())
        return;
    const QString candidate = paths.mailClientCandidate();
    // The candidate must be an existing file, not a folder or a missing path.
    if (candidate.isEmpty() || !QFileInfo(candidate).isFile())
        return;
    settings.mailClientPath = candidate;
    store.save(settings);
}

} // namespace quilo
