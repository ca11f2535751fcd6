#pragma once

#include "core/platform/Errors.h"
#include "core/settings/SettingsFile.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace quilo {
class Messages;
class BackupDialog;

// The settings dialog: shows the data folder, edits the default licensee, the mail
// client, the warning days, the shared register and the interface language on a copy of the settings, which it hands
// back to the settings store that owns ini.dat. Created once and reused: the opener sets the store (or the settings
// file path) and the language flag, shows it modally, then reads wasCancelled() and
// chosenLanguage(). Picking a language makes the interface speak it at once; the opener decides afterwards which
// language stays.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(Messages& messages, QWidget* parent = nullptr);

    // The owner of ini.dat the dialog reads on showing and hands its edited copy back to;
    // not owned. Without one the dialog works through a store of its own.
    void setSettingsStore(SettingsStore* store) { m_store = store ? store : &m_ownStore; }
    // Full path of ini.dat (of the store worked through); set before showing.
    void setSettingsFilePath(const QString& path) { m_store->setPath(path); }
    QString settingsFilePath() const { return m_store->path(); }
    // The language flag (settings/InterfaceLanguage.h): set before showing, changed by the
    // language buttons.
    void setChosenLanguage(int flag) { m_language = flag; }
    int chosenLanguage() const { return m_language; }
    // False when shown; true when closed with the close button (or when the file could
    // not be read on showing).
    bool wasCancelled() const { return m_cancelled; }
    // Line 7 of the file as read, or as returned by the backup window.
    QString lastRestore() const { return m_settings.lastRestore; }
    // The mail client as the file holds it after the last read or save (line 0): a program,
    // or empty for the desktop's default mail program.
    QString mailClientPath() const { return m_settings.mailClientPath; }
    // The backup folder as the file holds it after the last read or write (line 8), empty
    // for the default one.
    QString backupFolder() const { return m_settings.backupFolder; }
    // The days before a licence's end date to warn, as the file holds them after the last
    // read or save (line 9); 0 for no warnings.
    int warnDays() const { return m_settings.warnDays; }
    // Whether the licence file keeps a history of changes, and for how many years (0: all), as
    // saved.
    bool historyKept() const { return m_settings.historyKept; }
    int historyYears() const { return m_settings.historyYears; }
    // True when the backup window restored data files during this showing: the
    // licence file on disk is then no longer the one the main window loaded.
    bool wasDataRestored() const { return m_dataRestored; }
    // Handed to the backup window: asked before a restore replaces the data files.
    void setBeforeRestore(std::function<bool()> beforeRestore) { m_beforeRestore = std::move(beforeRestore); }

    // The shared register as the file holds it after the last read or save (line 10): an
    // address without a password, or empty for the licence file.
    QString sharedRegister() const { return m_settings.sharedRegister; }
    // True when the last Save named another shared register than the file held (or typed a
    // password with it): the opener then switches to registerForThisRun().
    bool registerChanged() const { return m_registerChanged; }
    // The address the last Save named, with the password typed in it when there was one: for
    // this run only, it is never written. Empty for the licence file.
    QString registerForThisRun() const { return m_registerForThisRun; }

    // A shared register's address as read by the opener: what the settings file may keep of
    // it (the address without its password), and whether it held a password.
    struct RegisterAddress {
        QString withoutPassword;
        bool hadPassword = false;
    };
    // Reads a typed address; throws an Error (the message to show) when it is no address.
    // Without a reader the address is kept as typed.
    void setReadRegisterAddress(std::function<RegisterAddress(const QString& address)> read) {
        m_readRegisterAddress = std::move(read);
    }
    // Connects to the shared register at an address as a test (setting up its tables when it
    // is new) and returns the address without password; throws an Error (the message to show)
    // when it cannot. Without it the Test button does nothing.
    void setTestRegister(std::function<QString(const QString& address)> test) { m_testRegister = std::move(test); }
    // Asked before a Save that changes the shared register: false (or an Error) keeps the
    // dialog open with nothing written.
    void setBeforeRegisterChange(std::function<bool()> before) { m_beforeRegisterChange = std::move(before); }

    // The history settings of the shared register the window works on, for everyone who
    // uses it. With them, the history controls show and change the register's settings (the
    // licence file's stay in the settings file as they are); without them (the default),
    // the licence file's.
    struct RegisterHistory {
        bool kept = true;
        int years = 0;         // 0: all
        bool mayChange = true; // the login may change them
    };
    struct RegisterHistoryAccess {
        // Reads the register's settings; throws an Error (the message to show) when it cannot.
        std::function<RegisterHistory()> read;
        // Writes them; throws an Error when it cannot.
        std::function<void(const RegisterHistory&)> write;
    };
    // Set before showing; an empty access for the licence file.
    void setRegisterHistory(RegisterHistoryAccess access) { m_registerHistory = std::move(access); }

    // The backup and restore window the backup button opens; not owned (give it this
    // dialog as parent). Without one, the backup button does nothing.
    void setBackupDialog(BackupDialog* dialog) { m_backupDialog = dialog; }
    BackupDialog* backupDialog() const { return m_backupDialog; }

public Q_SLOTS:
    void onLanguageClicked();
    void onSaveClicked();
    void onCloseClicked();
    void onOpenBackupClicked();
    void onMailClientChoiceChanged();
    void onMailClientBrowseClicked();
    void onTestRegisterClicked();
    void onRegisterEdited();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Prepares the dialog; runs each time it is shown. Throws FileError when the file
    // exists but cannot be read.
    void prepareToShow();
    // Sets the dialog's texts in the interface language.
    void retranslate();
    // Shows the settings the store read.
    void showStored();
    // Another program changed ini.dat since the dialog read it: asks whether to read it anew.
    void offerToReadAnew(const FileError& error);
    // Writes the settings file from the dialog, all-or-nothing, with `sharedRegister` as line
    // 10; throws FileError.
    void writeFile(const QString& sharedRegister);
    // Writes the settings file as it stands on disk with `folder` as its backup folder;
    // what is not yet saved in the dialog is not written. Throws FileError.
    void writeBackupFolder(const QString& folder);
    // Shows a mail client in the mail client row: the desktop's default for an empty text,
    // else the program.
    void showMailClient(const QString& path);
    // The mail client the row shows: empty for the desktop's default, else the program path.
    QString shownMailClient() const;
    // Shows the shared register's history settings in the history controls (read through
    // m_registerHistory), or the reason they cannot be changed.
    void showRegisterHistory();
    // Whether the history controls show the shared register's settings.
    bool showsRegisterHistory() const { return bool(m_registerHistory.read); }
    // The flag of the selected language button, or -1 when none is selected.
    int selectedItem() const;
    // Selects the button of a language flag (a flag of no language: English's); a negative
    // flag selects none.
    void selectItem(int flag);

    Messages& m_messages;
    BackupDialog* m_backupDialog = nullptr;

    SettingsStore m_ownStore;
    SettingsStore* m_store = &m_ownStore;
    // The copy being edited: the settings as the file held them at the last read or save, the
    // values the dialog does not show included.
    Settings m_settings;
    int m_language = 1;
    bool m_cancelled = false;
    bool m_dataRestored = false;
    std::function<bool()> m_beforeRestore;

    bool m_registerChanged = false;
    QString m_registerForThisRun;
    std::function<RegisterAddress(const QString&)> m_readRegisterAddress;
    std::function<QString(const QString&)> m_testRegister;
    std::function<bool()> m_beforeRegisterChange;
    RegisterHistoryAccess m_registerHistory;
    // The register's history settings as shown (nothing is written when they stay so), and
    // whether they may be changed.
    std::optional<RegisterHistory> m_shownRegisterHistory;
    int m_shownRegisterYears = 0; // the years the spin box showed for them

    QLabel* m_dataFolderLabel = nullptr;
    QLineEdit* m_dataFolderEdit = nullptr;
    QToolButton* m_backupButton = nullptr;
    QLabel* m_licenseeLabel = nullptr;
    QLineEdit* m_licenseeEdit = nullptr;
    QLabel* m_mailClientLabel = nullptr;
    // Item 0: the desktop's default mail program; item 1: the program in m_mailClientEdit.
    QComboBox* m_mailClientChoice = nullptr;
    QLineEdit* m_mailClientEdit = nullptr;
    QToolButton* m_mailClientBrowseButton = nullptr;
    QLabel* m_warnDaysLabel = nullptr;
    QSpinBox* m_warnDaysSpin = nullptr;
    QLabel* m_historyLabel = nullptr;
    QCheckBox* m_historyCheck = nullptr;
    QSpinBox* m_historyYearsSpin = nullptr;
    // Why the register's history settings cannot be changed here; empty otherwise.
    QLabel* m_historyReasonLabel = nullptr;
    QString m_historyReadError; // why they could not be read, when they could not
    QLabel* m_sharedRegisterLabel = nullptr;
    QLineEdit* m_sharedRegisterEdit = nullptr;
    QPushButton* m_testRegisterButton = nullptr;
    QGroupBox* m_languageGroup = nullptr;
    QButtonGroup* m_languageButtons = nullptr;
    // One button per interface language, in the order of interfaceLanguages(); each is
    // named after its language ("germanRadio", "englishRadio").
    QList<QRadioButton*> m_languageRadios;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace quilo
