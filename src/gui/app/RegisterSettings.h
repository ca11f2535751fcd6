#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace quilo {
class Messages;
class RecordSession;
class SettingsDialog;

// The settings dialog's side of the shared register, for the main window: the address shown
// without its password, Test connecting as the window would, the save question before a
// switch, the register's own history settings while the dialog shows, and the switch to the
// register the dialog saved.
class RegisterSettings : public QObject {
    Q_OBJECT
public:
    // `commandLineRegister` is the register named on the command line (empty: none); it is
    // read at each use and must outlive this object.
    RegisterSettings(SettingsDialog& dialog, RecordSession& session, Messages& messages,
                     const QString& commandLineRegister, QWidget* window);

    // Shows the settings dialog modally; on a shared register its history settings are the
    // register's for as long as the dialog shows.
    void runDialog();
    // After a saved dialog: works on the shared register it saved, when that changed.
    void switchIfChanged();

private:
    // Works on the shared register at `address`; while the command line names the register,
    // only says that the change counts from the next start on.
    void switchRegister(const QString& address);

    SettingsDialog& m_dialog;
    RecordSession& m_session;
    Messages& m_messages;
    const QString& m_commandLineRegister;
    QWidget* m_window;
};

} // namespace quilo
