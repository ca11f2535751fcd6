#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace quilo {

// Backups of the data folder: each backup is a sub-folder of a backup folder, named
// after the time it was made (yyyy-MM-dd_HH-mm-ss, with "-2", "-3", ... when that name
// is taken), holding byte-for-byte copies of the data files.

// The data files a backup holds: the licence file, the settings file and the history of the
// licence file's changes.
QStringList dataFileNames();

// The backup folder used unless the user picks another: "backups" in the data folder.
QString defaultBackupFolder(const QString& dataFolder);

struct BackupEntry {
    QString name;             // the sub-folder's name
    QString path;             // its full path
    QStringList files;        // the data files it holds, in dataFileNames() order
    qint64 licenceBytes = -1; // size of its licence file, -1 without one
};

// Copies the data files present in `dataFolder` into a new sub-folder of `backupFolder`
// (created when missing) and returns the sub-folder's path; returns an empty text and
// creates nothing when the data folder holds no data file. Every file is read before
// anything is written; when a write fails, the new sub-folder is removed again and
// FileError is thrown.
QString makeBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when);

// The sub-folders of `backupFolder` that hold at least one data file, newest name first.
QList<BackupEntry> listBackups(const QString& backupFolder);

// Copies the data files of the backup at `backupPath` over those in `targetFolder`.
// All or nothing: every file is read first, and when one write fails the files already
// replaced get their old contents back (a file that was not there is removed) before
// FileError is thrown. Data files the backup does not hold are left alone. Throws
// FileError without writing anything when the backup holds no data file.
void restoreBackup(const QString& backupPath, const QString& targetFolder);

// The note kept in the settings file after a restore: `wording` with %1 the time and %2 the
// backup folder, e.g. "%1 from %2" gives
// "2026-12-12 21:05 from /home/u/.local/share/licenses/backups/2026-12-01_10-00-00".
// Always a single line.
QString restoreNote(const QDateTime& when, const QString& backupPath, const QString& wording);

} // namespace quilo
