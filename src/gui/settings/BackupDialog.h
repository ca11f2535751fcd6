#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace quilo {
class Messages;
class Shell;

// Backup and restore of the data folder. "Back up" copies the licence file and the
// settings file into a time-stamped sub-folder of the backup folder; "Restore" copies a
// chosen backup back over the data files, after a question and after backing up the
// data it replaces; "Open folder" opens the data folder on the desktop.
//
// The opener sets the folders and the last restore before showing it
// modally and reads lastRestore(), wasRestored() and backupFolder() after it closes.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(Messages& messages, Shell& shell, QWidget* parent = nullptr);

    // In: the data folder whose files are backed up, and the one a restore writes into.
    void setSourceFolder(const QString& folder) { m_sourceFolder = folder; }
    QString sourceFolder() const { return m_sourceFolder; }
    void setTargetFolder(const QString& folder) { m_targetFolder = folder; }
    QString targetFolder() const { return m_targetFolder; }
    // In: the note of the last restore, shown in the window. Out: replaced by a restore.
    void setLastRestore(const QString& note) { m_lastRestore = note; }
    QString lastRestore() const { return m_lastRestore; }
    // In and out: the folder that holds the backups. Set before showing (empty for the
    // default one, "backups" in the source folder); after closing, the folder the window
    // ended with, or an empty text when that is the default one.
    void setBackupFolder(const QString& folder) { m_backupFolder = folder; }
    QString backupFolder() const;
    // Out: true when a restore replaced data files during this showing.
    bool wasRestored() const { return m_restored; }
    // Asked after the user confirmed a restore and before anything is replaced (the main
    // window asks about its unsaved record here); false or a thrown error calls it off.
    void setBeforeRestore(std::function<bool()> beforeRestore) { m_beforeRestore = std::move(beforeRestore); }

public Q_SLOTS:
    void onBackUpClicked();
    void onRestoreClicked();
    void onOpenFolderClicked();
    void onBrowseClicked();
    void onCloseClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Prepares the window; runs each time it is shown.
    void prepareToShow();
    // Sets the texts in the interface language.
    void retranslate();
    // Reads the backup folder anew into the list.
    void refreshList();
    QString currentBackupFolder() const;
    void showLastRestore();

    Messages& m_messages;
    Shell& m_shell;

    QString m_sourceFolder;
    QString m_targetFolder;
    QString m_lastRestore;
    // The folder that holds the backups; empty means "backups" in the source folder. Kept
    // from one showing to the next (unless the opener sets another), so a folder the user
    // picks stays picked.
    QString m_backupFolder;
    bool m_restored = false;
    std::function<bool()> m_beforeRestore;

    QLabel* m_dataFolderLabel = nullptr;
    QLineEdit* m_dataFolderEdit = nullptr;
    QPushButton* m_openFolderButton = nullptr;
    QLabel* m_backupFolderLabel = nullptr;
    QLineEdit* m_backupFolderEdit = nullptr;
    QToolButton* m_browseButton = nullptr;
    QPushButton* m_backUpButton = nullptr;
    QLabel* m_backupsLabel = nullptr;
    QListWidget* m_backupList = nullptr;
    QLabel* m_lastRestoreLabel = nullptr;
    QPushButton* m_restoreButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace quilo
