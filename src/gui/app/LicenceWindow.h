#pragma once

#include "core/records/RecordStore.h"
#include "core/settings/SettingsFile.h"
#include "gui/app/Services.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace quilo {
class AboutDialog;
class BackupDialog;
class BannerStrip;
class CostCalculatorDialog;
class ExpiryNotice;
class HelpViewer;
class LicenceListWindow;
class RecordDialogs;
class RecordForm;
class RecordSession;
class RecordStatusBar;
class RegisterSettings;
class SearchDialog;
class SettingsDialog;
class WindowCommands;

// The main window: one licence record at a time in sixteen labelled fields (RecordForm), the
// tool bar with the record commands, the command menu and the status bar with the record
// position. It builds the frame, holds the table of its actions and opens the dialogs; the
// records themselves are the RecordSession's.
class LicenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit LicenceWindow(Services services, QWidget* parent = nullptr);
    ~LicenceWindow() override;

    // The licence lines in their order; a line's position is its record index.
    const RecordStore& store() const;
    // Works on the shared register at `address` (a PostgreSQL address) instead of the licence
    // file from the start on, whatever the settings name; empty: as the settings say. Set
    // before the window is shown (the command line's --database).
    void setDatabaseAddress(const QString& address) { m_databaseOverride = address; }
    // The address (without password) of the shared register worked on; empty while the
    // records live in the licence file.
    QString registerAddress() const;
    // Index of the record on screen; while a new record is on screen, the number of stored lines.
    int index() const;
    // The fields show a record that is not stored yet.
    bool isNew() const;
    // The user has edited a field since the record was shown or saved.
    bool isModified() const;
    // A licence file of at least `bytes` bytes, and a shared register of more than `rows`
    // records, are read in the background at start (see RecordSession::setBackgroundReadFrom
    // and setBackgroundRowsFrom); whether records are being read now (also a register read
    // anew for a list). `pause` is for tests (RecordSession::setBackgroundRowsFrom).
    void setBackgroundReadFrom(qint64 bytes);
    void setBackgroundRowsFrom(int rows, std::function<void()> pause = {});
    // How long a shared register's read behind a list waits at most for the list's rows to
    // show (RecordSession::setWantedReadLatest).
    void setListReadLatest(int milliseconds);
    bool isLoading() const;
    // The language flag (settings/InterfaceLanguage.h): 0 German, 1 English.
    int language() const { return m_language; }
    // The help file of the current language, in the program folder.
    QString helpFile() const;
    // The settings values read at start-up (or after a restore).
    const Settings& settings() const { return m_settings; }

    // The object name of the edit that shows a licence field (LicenceField).
    static QString fieldEditName(int field);
    // The end date's colours for a record that has expired, and one that expires within the
    // warning days.
    static QColor expiredColor();
    static QColor expiringColor();

    // Makes the program speak the language of a flag: every open window sets its texts anew.
    void setLanguage(int flag);
    // Fills the licence list with all records (without showing it).
    void listAllRecords();

    // Asks for the spreadsheet file to import; an empty path when cancelled. By default the
    // platform's open dialog.
    void setChooseImportFile(std::function<QString()> chooseImportFile);

public Q_SLOTS:
    void onFirstClicked();
    void onPreviousClicked();
    void onNextClicked();
    void onLastClicked();
    void onSaveClicked();
    void onNewClicked();
    void onDeleteClicked();
    void onMenuClicked();
    void onQuitTriggered();
    void onSearchTriggered();
    void onFindNextTriggered();
    void onSettingsTriggered();
    void onListAllTriggered();
    void onListExpiredTriggered();
    void onListExpiringTriggered();
    void onCalculateCostsTriggered();
    void onSendMailTriggered();
    void onOpenWebSiteTriggered();
    void onHelpTriggered();
    void onAboutTriggered();
    // Adds the records of a spreadsheet file the user chooses, after showing what it holds.
    void onImportTriggered();
    void onReloadTriggered();
    // Renews the record on screen (after the save question): the renewal dialog, then one save.
    void onRenewTriggered();
    void onHistoryTriggered();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildFrame();
    void buildDialogs();
    // Sets every text of the window in the interface language.
    void retranslate();
    // The start-up steps, run once the window is on screen.
    void startUp();
    // Reads ini.dat into the settings values.
    void loadSettings();
    // The notice above the fields of licences that expire soon or expired lately: counted
    // anew from the records in memory and the warning days, shown when there is any.
    void updateExpiryNotice();
    // Shows or hides the notice, and moves the fields down below it or back to their places.
    void setExpiryNoticeShown(bool shown);
    // Shows the licence list once it was filled with `rows` rows (none: says so instead), and
    // takes over the record chosen in it.
    void showList(int rows);
    // Shows the help of the current language at a topic (0: its start page).
    void showHelpTopic(int context);
    template <typename Command> void run(Command&& command);

    Services m_services;
    bool m_started = false;
    int m_language = 1;

    // The program's folder, worked out at start-up.
    QString m_programDir;

    // ini.dat; the settings dialog hands its edits back to it.
    SettingsStore m_settingsStore;
    // The settings the window works with: read at start-up and after a restore, and taken
    // over from the settings dialog as it saves them.
    Settings m_settings;

    RecordForm* m_form = nullptr;
    RecordSession* m_session = nullptr;
    // Search, renewal, history and import: the record commands with dialogs of their own.
    RecordDialogs* m_recordDialogs = nullptr;
    RecordStatusBar* m_statusBar = nullptr;
    ExpiryNotice* m_expiryNotice = nullptr;
    BannerStrip* m_bannerStrip = nullptr;

    WindowCommands* m_commands = nullptr;

    // The dialogs, created once with the window and reused.
    AboutDialog* m_aboutDialog = nullptr;
    SettingsDialog* m_settingsDialog = nullptr;
    // The shared register's part of the settings dialog.
    RegisterSettings* m_registerSettings = nullptr;
    BackupDialog* m_backupDialog = nullptr;
    SearchDialog* m_searchDialog = nullptr;
    CostCalculatorDialog* m_costCalculatorDialog = nullptr;
    LicenceListWindow* m_licenceListWindow = nullptr;
    HelpViewer* m_helpViewer = nullptr;

    // The shared register chosen on the command line.
    QString m_databaseOverride;
};

} // namespace quilo
