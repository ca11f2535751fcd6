#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QToolButton;
class QWidget;

namespace quilo {
class BackupDialog;
struct Settings;
class SettingsStore;

// The settings dialog's way into the backup and restore window: the backup button beside the
// data folder ("backupButton", a child of the dialog) and the showing of the window.
class BackupOpening : public QObject {
    Q_OBJECT
public:
    explicit BackupOpening(QWidget* dialog);

    QToolButton* button() const { return m_button; }
    // The backup and restore window the button opens; not owned. Without one, the button does
    // nothing.
    void setBackupDialog(BackupDialog* dialog) { m_backupDialog = dialog; }
    BackupDialog* backupDialog() const { return m_backupDialog; }
    // Handed to the backup window: asked before a restore replaces the data files.
    void setBeforeRestore(std::function<bool()> beforeRestore) { m_beforeRestore = std::move(beforeRestore); }
    // Sets the button's texts in the interface language.
    void retranslate();

    struct Outcome {
        bool restored = false; // the window restored the data files
        QString lastRestore;   // the note of the last restore the window ended with
        QString backupFolder;  // the backup folder it ended with (empty: the default one)
    };
    // Shows the backup window modally on the data folder `folder`, with the last restore and
    // the backup folder of `settings`. When it restored nothing, a backup folder of the user's
    // choice is remembered at once: in `settings` and in the file of `store`, where nothing
    // else changes (what the dialog has not saved is not stored by the way). Throws FileError
    // when that cannot be written.
    Outcome run(const QString& folder, Settings& settings, SettingsStore& store);

private:
    QToolButton* m_button = nullptr;
    BackupDialog* m_backupDialog = nullptr;
    std::function<bool()> m_beforeRestore;
};

} // namespace quilo
