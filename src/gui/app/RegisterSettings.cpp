#include "gui/app/RegisterSettings.h"

#include "database/SharedRegister.h"
#include "gui/app/RecordSession.h"
#include "gui/platform/Messages.h"
#include "gui/settings/SettingsDialog.h"

namespace quilo {

RegisterSettings::RegisterSettings(SettingsDialog& dialog, RecordSession& session, Messages& messages,
                                   const QString& commandLineRegister, QWidget* window)
    : QObject(window), m_dialog(dialog), m_session(session), m_messages(messages),
      m_commandLineRegister(commandLineRegister), m_window(window) {
    // The dialog reaches the shared register through the window: it keeps an address without
    // its password, and Test connects as the window would.
    m_dialog.setReadRegisterAddress([](const QString& text) {
        const DatabaseAddress address = DatabaseAddress::read(text);
        return SettingsDialog::RegisterAddress{address.withoutPassword(), !address.password.isEmpty()};
    });
    m_dialog.setTestRegister([this](const QString& text) { return m_session.testRegister(text, &m_dialog); });
    // Saving another register switches to it (unless the command line named one): the record
    // on screen gets the save question first, while the dialog can still stay open.
    m_dialog.setBeforeRegisterChange(
        [this] { return !m_commandLineRegister.isEmpty() || m_session.settle(RecordSession::Ask::EditedOnly); });
}

void RegisterSettings::runDialog() {
    // On a shared register, the history settings shown are the register's.
    SettingsDialog::RegisterHistoryAccess registerHistory;
    if (SharedRegister* shared = m_session.sharedRegister()) {
        registerHistory.read = [shared] {
            const SharedRegister::HistorySettings kept = shared->historySettings();
            return SettingsDialog::RegisterHistory{kept.on, kept.keepYears, kept.mayChange};
        };
        registerHistory.write = [shared](const SettingsDialog::RegisterHistory& chosen) {
            shared->setHistorySettings({chosen.kept, chosen.years});
        };
    }
    m_dialog.setRegisterHistory(registerHistory);
    m_dialog.exec();
    m_dialog.setRegisterHistory({});
}

void RegisterSettings::switchIfChanged() {
    if (m_dialog.registerChanged())
        switchRegister(m_dialog.registerForThisRun());
}

void RegisterSettings::switchRegister(const QString& address) {
    if (!m_commandLineRegister.isEmpty()) {
        m_messages.inform(m_window, tr("The shared register is saved in the settings and is used from the next "
                                       "start on. This time Quilo works on the register named on the command "
                                       "line."));
        return;
    }
    // The record on screen was settled before the dialog saved (setBeforeRegisterChange).
    m_session.open(address);
}

} // namespace quilo
