/*
 * Copies the data files named by DataFileNames between the data folder and sub-folders of a backup
 * folder. MakeBackup reads whichever of them are present into memory, creates a new time-stamped
 * sub-folder and writes them there. ListBackups reports the sub-folders that hold at least one of
 * them, newest name first. RestoreBackup writes a backup's files over the target folder and puts
 * back what it replaced when a write fails. Each of these reads every file before writing any, so
 * a read error happens before anything on disk changes. RestoreNote builds the text that records a
 * restore.
 */
#include "settings/DataBackup.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"
#include "settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quilo {

namespace {

// One data file held in memory: its bare name, used to place it in another folder, and its whole
// content.
struct FileCopy {
    QString name;
    QByteArray bytes;
};

QString Join(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// Drops trailing slashes but keeps a lone "/", so "/a/b//" becomes "/a/b" and "/" stays "/".
QString WithoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Reads the data files present in `folder`.
QList<FileCopy> ReadDataFiles(const QString& folder) {
    QList<FileCopy> copies;
    for (const QString& name : DataFileNames()) {
        const QString path = Join(folder, name);
        // Absent files are skipped, so the result may hold both names, one or none.
        if (FileIsPresent(path))
            copies.append({name, ReadWholeFile(path)});
    }
    return copies;
}

} // namespace

// The order matters: ListBackups takes the licence size from the first name.
QStringList DataFileNames() {
    return {QStringLiteral("license.csv"), QStringLiteral("ini.dat")};
}

QString DefaultBackupFolder(const QString& dataFolder) {
    return Join(dataFolder, QStringLiteral("backups"));
}

QString MakeBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when) {
    const QList<FileCopy> copies = ReadDataFiles(dataFolder);
    // With no data file present nothing is created, and the empty string tells the caller that no
    // backup was made.
    if (copies.isEmpty())
        return {};
    EnsureFolder(backupFolder);

    // A fresh sub-folder: mkdir fails when the name is taken, so no backup is overwritten.
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QDir parent(backupFolder);
    QString name = stamp;
    // The bare stamp is tried first; each taken name moves on to stamp-2, stamp-3 and so on. A
    // failed mkdir on a name that does not exist is a real error, and the search gives up once
    // 1000 names have been tried.
    for (int n = 2; !parent.mkdir(name); ++n) {
        if (!parent.exists(name) || n > 1000)
            throw FileError(Join(backupFolder, name), QStringLiteral("The backup folder could not be created."));
        name = stamp + QLatin1Char('-') + QString::number(n);
    }
    const QString target = Join(backupFolder, name);

    try {
        for (const FileCopy& copy : copies)
            WriteWholeFile(Join(target, copy.name), copy.bytes);
    } catch (const Error&) {
        // A failed write removes the new sub-folder with whatever it received, so no partial
        // backup is left for ListBackups to offer.
        QDir(target).removeRecursively();
        throw;
    }
    return target;
}

QList<BackupEntry> ListBackups(const QString& backupFolder) {
    QList<BackupEntry> entries;
    const QDir dir(backupFolder);
    if (!dir.exists())
        return entries;
    // Hidden lets sub-folders whose names start with a dot count too; Name with Reversed puts the
    // stamp names, which sort in time order, newest first.
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::Reversed);
    for (const QFileInfo& folder : folders) {
        BackupEntry entry;
        entry.name = folder.fileName();
        entry.path = folder.absoluteFilePath();
        for (const QString& name : DataFileNames()) {
            const QFileInfo file(Join(entry.path, name));
            // A directory that carries a data file's name is not counted.
            if (file.exists() && !file.isDir()) {
                entry.files.append(name);
                // licenceBytes is set only when the first data file is present; otherwise it keeps
                // BackupEntry's default.
                if (name == DataFileNames().first())
                    entry.licenceBytes = file.size();
            }
        }
        if (!entry.files.isEmpty())
            entries.append(entry);
    }
    return entries;
}

void RestoreBackup(const QString& backupPath, const QString& targetFolder) {
    const QList<FileCopy> copies = ReadDataFiles(backupPath);
    // Unlike MakeBackup, an empty source is an error here.
    if (copies.isEmpty())
        throw FileError(backupPath, QStringLiteral("The backup holds no data file."));
    EnsureFolder(targetFolder);

    // What the target holds now, to put back when a later write fails.
    struct Previous {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    QList<Previous> previous;
    // previous[i] belongs to copies[i]; the write loop and the undo loop rely on that pairing.
    for (const FileCopy& copy : copies) {
        const QString path = Join(targetFolder, copy.name);
        const bool existed = FileIsPresent(path);
        previous.append({path, existed, existed ? ReadWholeFile(path) : QByteArray()});
    }

    qsizetype written = 0;
    try {
        // written counts finished writes, so on an error it is the index of the write that failed.
        for (; written < copies.size(); ++written)
            WriteWholeFile(previous.at(written).path, copies.at(written).bytes);
    } catch (const Error&) {
        // The undo covers only files already written: those that existed get their old bytes back,
        // and new ones are removed.
        for (qsizetype i = 0; i < written; ++i) {
            const Previous& p = previous.at(i);
            try {
                if (p.existed)
                    WriteWholeFile(p.path, p.bytes);
                else
                    QFile::remove(p.path);
            } catch (const Error&) {
                // The first error is the one to report; the copy made before the
                // restore still holds the old data.
            }
        }
        // The first error is rethrown once the undo is done.
        throw;
    }
}

QString RestoreNote(const QDateTime& when, const QString& backupPath, int language) {
    QString folder = WithoutTrailingSeparator(backupPath);
    // Control characters below 0x20 become spaces so the note stays on one line; the result reads
    // "yyyy-MM-dd HH:mm from <folder>", with " aus " for language 0.
    for (QChar& c : folder)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm")) +
           (language == 0 ? QStringLiteral(" aus ") : QStringLiteral(" from ")) + folder;
}

} // namespace quilo
