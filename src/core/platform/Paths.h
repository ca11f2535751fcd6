#pragma once

#include <QString>

namespace quilo {

// Where the program finds its folders and the outside programs it hands over to.
class Paths {
public:
    virtual ~Paths() = default;
    // The per-user application data folder, without trailing separator.
    virtual QString appDataFolder() const = 0;
    // The folder of the program file, with trailing separator.
    virtual QString programDir() const = 0;
    // Full path of the mail client program when one is installed, else empty.
    virtual QString mailClientCandidate() const = 0;
    // The full path of the running program file.
    virtual QString programFile() const = 0;
    // The data folder, with a trailing separator: "licenses" in the application data
    // folder unless another folder was chosen.
    virtual QString dataFolder() const;
};

class SystemPaths : public Paths {
public:
    SystemPaths() = default;
    // `dataFolder`, an absolute path, in place of the per-user data folder (the folder
    // given with --data-dir); empty keeps the per-user one.
    explicit SystemPaths(const QString& dataFolder);
    QString dataFolder() const override;
    QString appDataFolder() const override;
    QString programDir() const override;
    QString mailClientCandidate() const override;
    QString programFile() const override;

private:
    QString m_dataFolder;
};

// license.csv and ini.dat in `dataFolder` (which ends with a separator).
QString licenceFilePath(const QString& dataFolder);
QString settingsFilePath(const QString& dataFolder);

// The folder a file dialog opens in for a file the user keeps: the documents folder
// (XDG_DOCUMENTS_DIR, ~/Documents) when it exists, else the home folder; never the folder
// the program happened to be started in.
QString documentsFolder();

// The login name of the user the program runs as (the user id when the system knows no name).
QString loginName();

// Creates the folder with any missing parents; throws FileError when that fails.
void ensureFolder(const QString& folder);

} // namespace quilo
