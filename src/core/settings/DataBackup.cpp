/*
 * Copies the data files from the data folder into time-named backup sub-folders and back again.
 * Both directions first read every source file into memory with readDataFiles, so that a failed
 * write can be undone: makeBackup removes the sub-folder it made, and restoreBackup writes back
 * the bytes it saved from the target folder. listBackups only looks at folder names and file sizes
 * and reads no contents. restoreNote builds the single-line note that the settings file keeps
 * after a restore.
 */
#include "core/settings/DataBackup.h"

#include "core/files/TextFile.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/records/ChangeHistory.h"
#include "core/settings/SettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quilo {

namespace {

struct FileCopy {
    QString name;
    QByteArray bytes;
};

QString join(const QString& folder, const QString& name) {
    return QDir(folder).filePath(name);
}

// Drops trailing slashes but keeps a lone "/" (size > 1), so "/a/b//" becomes "/a/b" and "/" stays
// as it is.
QString withoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Reads the data files present in `folder`.
QList<FileCopy> readDataFiles(const QString& folder) {
    // Only files present as files are read, so the list may be shorter than dataFileNames() or
    // empty; callers treat empty as "no data".
    QList<FileCopy> copies;
    for (const QString& name : dataFileNames()) {
        const QString path = join(folder, name);
        if (fileIsPresent(path))
            copies.append({name, readWholeFile(path)});
    }
    return copies;
}

} // namespace

QStringList dataFileNames() {
    const QString licences = QStringLiteral("license.csv");
    // The order matters: listBackups takes first() as the licence file when it reports
    // licenceBytes.
    return {licences, QStringLiteral("ini.dat"), historyFilePath(licences)};
}

QString defaultBackupFolder(const QString& dataFolder) {
    return join(dataFolder, QStringLiteral("backups"));
}

QString makeBackup(const QString& dataFolder, const QString& backupFolder, const QDateTime& when) {
    const QList<FileCopy> copies = readDataFiles(dataFolder);
    if (copies.isEmpty())
        return {};
    ensureFolder(backupFolder);

    // A fresh sub-folder: mkdir fails when the name is taken, so no backup is overwritten.
    const QString stamp = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QDir parent(backupFolder);
    QString name = stamp;
    // Tries the stamp first, then stamp-2, stamp-3 and so on while mkdir fails because the name
    // exists. It throws as soon as mkdir fails for a name that does not exist, which is some other
    // failure, or after stamp-1000 has been tried.
    for (int n = 2; !parent.mkdir(name); ++n) {
        if (!parent.exists(name) || n > 1000)
            throw FileError(join(backupFolder, name), FileProblem::FolderNotCreated);
        name = stamp + QLatin1Char('-') + QString::number(n);
    }
    const QString target = join(backupFolder, name);

    try {
        for (const FileCopy& copy : copies)
            writeWholeFile(join(target, copy.name), copy.bytes);
    } catch (const Error&) {
        // Removes the partly filled sub-folder so that listBackups does not offer a broken backup.
        QDir(target).removeRecursively();
        throw;
    }
    return target;
}

QList<BackupEntry> listBackups(const QString& backupFolder) {
    QList<BackupEntry> entries;
    const QDir dir(backupFolder);
    if (!dir.exists())
        return entries;
    const QFileInfoList folders =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::Reversed);
    for (const QFileInfo& folder : folders) {
        BackupEntry entry;
        entry.name = folder.fileName();
        entry.path = folder.absoluteFilePath();
        for (const QString& name : dataFileNames()) {
            const QFileInfo file(join(entry.path, name));
            if (file.exists() && !file.isDir()) {
                entry.files.append(name);
                if (name == dataFileNames().first())
                    entry.licenceBytes = file.size();
            }
        }
        // Folders that hold none of the data files, such as unrelated ones, are left out.
        if (!entry.files.isEmpty())
            entries.append(entry);
    }
    return entries;
}

void restoreBackup(const QString& backupPath, const QString& targetFolder) {
    const QList<FileCopy> copies = readDataFiles(backupPath);
    if (copies.isEmpty())
        throw FileError(backupPath, FileProblem::BackupHoldsNoData);
    ensureFolder(targetFolder);

    // What the target holds now, to put back when a later write fails.
    struct Previous {
        QString path;
        bool existed;
        QByteArray bytes;
    };
    QList<Previous> previous;
    for (const FileCopy& copy : copies) {
        const QString path = join(targetFolder, copy.name);
        const bool existed = fileIsPresent(path);
        // The whole target is saved before anything is written, so the rollback below has every
        // old content at hand.
        previous.append({path, existed, existed ? readWholeFile(path) : QByteArray()});
    }

    // Counts the files already replaced; only indexes below it are put back when a write throws.
    qsizetype written = 0;
    try {
        for (; written < copies.size(); ++written)
            writeWholeFile(previous.at(written).path, copies.at(written).bytes);
    } catch (const Error&) {
        for (qsizetype i = 0; i < written; ++i) {
            const Previous& p = previous.at(i);
            try {
                if (p.existed)
                    writeWholeFile(p.path, p.bytes);
                else
                    QFile::remove(p.path);
            } catch (const Error&) {
                // The first error is the one to report; the copy made before the
                // restore still holds the old data.
            }
        }
        // Rethrows the error of the failed write, not one from the rollback, which is swallowed
        // above.
        throw;
    }
}

QString restoreNote(const QDateTime& when, const QString& backupPath, const QString& wording) {
    QString note = wording.arg(when.toString(QStringLiteral("yyyy-MM-dd HH:mm")), withoutTrailingSeparator(backupPath));
    // Every control character, including CR, LF and tab, becomes a blank, so the note stays one
    // line of the settings file.
    for (QChar& c : note)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return note;
}

} // namespace quilo
