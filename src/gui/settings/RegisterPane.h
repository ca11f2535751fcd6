#pragma once

#include "core/settings/SettingsFile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QWidget;

namespace quilo {
class Messages;

// The settings dialog's pane of where the records are kept: the history of changes (kept or
// not, for how many years) and the shared register's address with its Test button. The
// history controls show the licence file's settings, or, while the dialog is given access to
// a shared register's, that register's, which hold for everyone who uses it. Its controls are
// the dialog's own children, placed from `top` down.
class RegisterPane : public QObject {
    Q_OBJECT
public:
    // A shared register's address as read by the opener: what the settings file may keep of
    // it (the address without its password), and whether it held a password.
    struct Address {
        QString withoutPassword;
        bool hadPassword = false;
    };
    // The history settings of a shared register.
    struct History {
        bool kept = true;
        int years = 0;         // 0: all
        bool mayChange = true; // the login may change them
    };
    struct HistoryAccess {
        // Reads the register's settings; throws an Error (the message to show) when it cannot.
        std::function<History()> read;
        // Writes them; throws an Error when it cannot.
        std::function<void(const History&)> write;
    };

    RegisterPane(QWidget* dialog, Messages& messages, int top);

    // Reads a typed address; throws an Error (the message to show) when it is no address.
    // Without a reader the address is kept as typed.
    void setReadAddress(std::function<Address(const QString& address)> read) { m_readAddress = std::move(read); }
    // Connects to the shared register at an address as a test and returns the address without
    // password; throws an Error (the message to show) when it cannot. Without it the Test
    // button does nothing.
    void setTestRegister(std::function<QString(const QString& address)> test) { m_testRegister = std::move(test); }
    // The register's history settings to show; an empty access for the licence file's.
    void setHistoryAccess(HistoryAccess access) { m_historyAccess = std::move(access); }

    // Shows the address and, unless a register's are shown, the licence file's history
    // settings that `settings` hold.
    void showStored(const Settings& settings);
    // Shows what a new showing of the dialog starts with: the address `settings` hold (not
    // what a cancelled showing left) and the history settings, the register's read anew.
    void prepareToShow(const Settings& settings);
    // Sets the pane's texts in the interface language.
    void retranslate();
    // The texts whose Alt keys the pane takes.
    QStringList mnemonicTexts() const;

    // The address typed, without the blanks around it.
    QString typedAddress() const;
    // Reads `typed` with the reader; when it is no address, warns, puts the focus on the
    // address and gives nothing.
    std::optional<Address> readAddress(const QString& typed);
    // Puts the licence file's history settings shown into `settings` (nothing while a
    // register's are shown).
    void storeInto(Settings& settings) const;
    // Writes the register's history settings when they are shown, may be changed and were
    // changed; throws an Error when they cannot be written.
    void writeRegisterHistory();

private:
    // Whether the history controls show the shared register's settings.
    bool showsRegisterHistory() const { return bool(m_historyAccess.read); }
    void onAddressEdited();
    void onTestClicked();

    QWidget* m_dialog;
    Messages& m_messages;
    std::function<Address(const QString&)> m_readAddress;
    std::function<QString(const QString&)> m_testRegister;
    HistoryAccess m_historyAccess;
    // The register's history settings as shown (nothing is written when they stay so), and
    // whether they may be changed.
    std::optional<History> m_shownHistory;
    int m_shownYears = 0;       // the years the spin box showed for them
    QString m_historyReadError; // why they could not be read, when they could not

    QLabel* m_historyLabel = nullptr;
    QCheckBox* m_historyCheck = nullptr;
    QSpinBox* m_historyYearsSpin = nullptr;
    // Why the register's history settings cannot be changed here; empty otherwise.
    QLabel* m_historyReasonLabel = nullptr;
    QLabel* m_sharedRegisterLabel = nullptr;
    QLineEdit* m_sharedRegisterEdit = nullptr;
    QPushButton* m_testRegisterButton = nullptr;
};

} // namespace quilo
