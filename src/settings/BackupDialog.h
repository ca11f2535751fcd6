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

// Backup and restore of the data directory. "Back up" copies the licence file and the
// settings file into a time-stamped sub-folder of the backup folder; "Restore" copies a
// chosen backup back over the data files, after a question and after backing up the
// data it replaces; "Open folder" opens the data directory on the desktop.
//
// The opener sets the public fields before showing it modally and reads LastRestore
// (and Restored) after it closes.
class BackupDialog : public QDialog {
    Q_OBJECT
public:
    BackupDialog(Messages& messages, Shell& shell, QWidget* parent = nullptr);

    // In: the language flag, 0 German, any other value English.
    int Language = 1;
    // In: the data folder whose files are backed up, and the one a restore writes into.
    QString SourceFolder;
    QString TargetFolder;
    // In: the note of the last restore, shown in the window. Out: replaced by a restore.
    QString LastRestore;
    // The folder that holds the backups; empty means "backups" in SourceFolder. Kept
    // from one showing to the next, so a folder the user picks stays picked.
    QString BackupFolder;
    // Out: true when a restore replaced data files during this showing.
    bool Restored = false;
    // Asked after the user confirmed a restore and before anything is replaced (the main
    // window asks about its unsaved record here); false or a thrown error calls it off.
    std::function<bool()> BeforeRestore;

    // Prepares the window; runs each time it is shown.
    void FormShow();
    void ApplyLanguage();
    // Reads the backup folder anew into the list.
    void RefreshList();

    void ButtonBackupClick();
    void ButtonRestoreClick();
    void ButtonOpenClick();
    void ButtonBrowseClick();
    void ButtonCloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString CurrentBackupFolder() const;
    void ShowLastRestore();

    Messages& m_messages;
    Shell& m_shell;

    QLabel* m_labelData = nullptr;
    QLineEdit* m_editData = nullptr;
    QPushButton* m_buttonOpen = nullptr;
    QLabel* m_labelBackupFolder = nullptr;
    QLineEdit* m_editBackupFolder = nullptr;
    QToolButton* m_buttonBrowse = nullptr;
    QPushButton* m_buttonBackup = nullptr;
    QLabel* m_labelList = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_labelLastRestore = nullptr;
    QPushButton* m_buttonRestore = nullptr;
    QPushButton* m_buttonClose = nullptr;
};

} // namespace quilo
