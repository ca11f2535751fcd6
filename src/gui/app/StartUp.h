#pragma once

#include <QString>

namespace quilo {

class InstanceLock;
class Paths;
struct Settings;
class SettingsStore;

// What the program works out once when it starts, before and while the licence window opens.

// The files and folders of a run; they do not change while the program runs.
struct DataPaths {
    QString dataFolder;   // the data folder (per user, or chosen with --data-dir), with a trailing separator
    QString licenceFile;  // license.csv in it
    QString settingsFile; // ini.dat in it
    QString programDir;   // the program's own folder (the help files lie there)
};
DataPaths workOutPaths(const Paths& paths);

// One program at a time works on the data folder. Makes the folder when it is missing and
// takes the lock in it.
struct LockAtStart {
    enum Outcome {
        Taken,          // go on
        AlreadyRunning, // another Quilo holds it: say so and end
        NoLock,         // no lock can be taken there: say why and end (running unguarded could
                        // let two programs replace each other's saves)
    } outcome = Taken;
    QString message; // what to tell the user when the outcome is not Taken
};
LockAtStart takeInstanceLock(InstanceLock& lock, const QString& dataFolder);

// Records the mail client found on this machine in `settings` and saves them to `store`. Nothing
// is recorded when none is there, or when the settings already name a mail client (line 0 as
// read), which is the user's choice and stays. Throws FileError when the settings cannot be
// written.
void recordMailClient(const Paths& paths, Settings& settings, SettingsStore& store);

} // namespace quilo
