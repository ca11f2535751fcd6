#pragma once

#include "core/platform/Errors.h"
#include "core/settings/SettingsFile.h"
#include "gui/settings/BackupOpening.h"
#include "gui/settings/RegisterPane.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace quilo {
class Messages;
class BackupDialog;
class MailClientRow;

// The settings dialog: shows the data folder, edits the default licensee, the mail
// client, the warning days, the shared register and the interface language on a copy of the settings, which it hands
// back to the settings store that owns ini.dat. Created once and reused: the opener sets the store (or the settings
// file path) and the language flag, shows it modally, then reads wasCancelled() and
// chosenLanguage(). Picking a language makes the interface speak it at once; the opener decides afterwards which
// language stays.
// The dialog holds the frame, the language and the wiring; its parts (MailClientRow, RegisterPane, BackupOpening)
// place their own controls on it.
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
    void setBeforeRestore(std::function<bool()> beforeRestore) { m_backup->setBeforeRestore(std::move(beforeRestore)); }

    // The shared register's address as the file holds it after the last read or save (line 10),
    // without its password; empty for the licence file.
    QString sharedRegisterAddress() const { return m_settings.sharedRegister; }
    // True when the last Save named another shared register than the file held (or typed a
    // password with it): the opener then switches to registerForThisRun().
    bool registerChanged() const { return m_registerChanged; }
    // The address the last Save named, with the password typed in it when there was one: for
    // this run only, it is never written. Empty for the licence file.
    QString registerForThisRun() const { return m_registerForThisRun; }

    // A shared register's address as read by the opener: what the settings file may keep of
    // it (the address without its password), and whether it held a password.
    using RegisterAddress = RegisterPane::Address;
    // Reads a typed address; throws an Error (the message to show) when it is no address.
    // Without a reader the address is kept as typed.
    void setReadRegisterAddress(std::function<RegisterAddress(const QString& address)> read) {
        m_registerPane->setReadAddress(std::move(read));
    }
    // Connects to the shared register at an address as a test (setting up its tables when it
    // is new) and returns the address without password; throws an Error (the message to show)
    // when it cannot. Without it the Test button does nothing.
    void setTestRegister(std::function<QString(const QString& address)> test) {
        m_registerPane->setTestRegister(std::move(test));
    }
    // Asked before a Save that changes the shared register: false (or an Error) keeps the
    // dialog open with nothing written.
    void setBeforeRegisterChange(std::function<bool()> before) { m_beforeRegisterChange = std::move(before); }

    // The history settings of the shared register the window works on, for everyone who
    // uses it. With them, the history controls show and change the register's settings (the
    // licence file's stay in the settings file as they are); without them (the default),
    // the licence file's.
    using RegisterHistory = RegisterPane::History;
    using RegisterHistoryAccess = RegisterPane::HistoryAccess;
    // Set before showing; an empty access for the licence file.
    void setRegisterHistory(RegisterHistoryAccess access) { m_registerPane->setHistoryAccess(std::move(access)); }

    // The backup and restore window the backup button opens; not owned (give it this
    // dialog as parent). Without one, the backup button does nothing.
    void setBackupDialog(BackupDialog* dialog) { m_backup->setBackupDialog(dialog); }
    BackupDialog* backupDialog() const { return m_backup->backupDialog(); }

public Q_SLOTS:
    void onLanguageClicked();
    void onSaveClicked();
    void onCloseClicked();
    void onOpenBackupClicked();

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
    // The flag of the selected language button, or -1 when none is selected.
    int selectedItem() const;
    // Selects the button of a language flag (a flag of no language: English's); a negative
    // flag selects none.
    void selectItem(int flag);

    Messages& m_messages;

    SettingsStore m_ownStore;
    SettingsStore* m_store = &m_ownStore;
    // The copy being edited: the settings as the file held them at the last read or save, the
    // values the dialog does not show included.
    Settings m_settings;
    int m_language = 1;
    bool m_cancelled = false;
    bool m_dataRestored = false;

    bool m_registerChanged = false;
    QString m_registerForThisRun;
    std::function<bool()> m_beforeRegisterChange;

    // The dialog's parts, children of the dialog that place their controls on it.
    BackupOpening* m_backup = nullptr;
    MailClientRow* m_mailClient = nullptr;
    RegisterPane* m_registerPane = nullptr;

    QLabel* m_dataFolderLabel = nullptr;
    QLineEdit* m_dataFolderEdit = nullptr;
    QLabel* m_licenseeLabel = nullptr;
    QLineEdit* m_licenseeEdit = nullptr;
    QLabel* m_warnDaysLabel = nullptr;
    QSpinBox* m_warnDaysSpin = nullptr;
    QGroupBox* m_languageGroup = nullptr;
    QButtonGroup* m_languageButtons = nullptr;
    // One button per interface language, in the order of interfaceLanguages(); each is
    // named after its language ("germanRadio", "englishRadio").
    QList<QRadioButton*> m_languageRadios;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_closeButton = nullptr;
};

} // namespace quilo
