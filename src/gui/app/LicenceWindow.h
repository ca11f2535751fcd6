#pragma once

#include "core/records/Expiry.h"
#include "core/records/RecordEditor.h"
#include "core/records/RecordSearch.h"
#include "core/records/RecordStore.h"
#include "core/settings/SettingsFile.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QKeyEvent;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace quilo {
class Clock;
class Messages;
class Paths;
class Shell;
class AboutDialog;
class BackupDialog;
class BannerStrip;
class CostCalculatorDialog;
class ElidedLabel;
class HelpViewer;
class ImportDialog;
class LicenceListWindow;
class SearchDialog;
class SettingsDialog;
class SharedRegister;

// The outside services the main window works through; tests replace each of them.
struct Services {
    Messages& messages;
    Shell& shell;
    Clock& clock;
    Paths& paths;
};

// The main window: one licence record at a time in sixteen labelled fields, the tool bar
// with the record commands, the command menu and the status bar with the record position.
class LicenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit LicenceWindow(Services services, QWidget* parent = nullptr);
    ~LicenceWindow() override;

    // The licence lines in their order; a line's position is its record index.
    const RecordStore& store() const { return m_editor.store(); }
    // Works on the shared register at `address` (a PostgreSQL address) instead of the licence
    // file from the start on, whatever the settings name; empty: as the settings say. Set
    // before the window is shown (the command line's --database).
    void setDatabaseAddress(const QString& address) { m_databaseOverride = address; }
    // The shared register worked on; empty while the records live in the licence file.
    QString sharedRegister() const { return m_sharedRegister; }
    // Index of the record on screen; while a new record is on screen, the number of stored lines.
    int index() const { return m_editor.index(); }
    // The fields show a record that is not stored yet.
    bool isNew() const { return m_editor.isNew(); }
    // The user has edited a field since the record was shown or saved.
    bool isModified() const { return m_editor.isModified(); }
    // The language flag (settings/InterfaceLanguage.h): 0 German, 1 English.
    int language() const { return m_language; }
    // The help file of the current language, in the program folder.
    QString helpFile() const;
    // The settings values read at start-up (or after a restore).
    const Settings& settings() const { return m_settings; }

    // The object name of the edit that shows a licence field (LicenceField).
    static QString fieldEditName(int field);

    // The end date's colour for a record that has expired.
    static QColor expiredColor() { return QColor(128, 0, 0); }
    // The end date's colour for a record that expires within the warning days: a dark orange
    // that reads well on the white field.
    static QColor expiringColor() { return QColor(170, 85, 0); }

    // Fills the fields from one licence line. Throws ConvertError when the end date is no date
    // (the fields are filled by then).
    void showRecord(const QString& line);
    // Shows the stored line at index().
    void showCurrentRecord();
    // Blanks the fields for a new record with today's start date and an end date a year on.
    void newRecord();
    // Validates and stores the record on screen and writes the licence file. False when the
    // record was refused as incomplete. Throws FileError when the file cannot be written; the
    // store, the marks and the file then stay as they were before.
    bool saveRecord();
    // Loads the licence file into the store and shows the record at index().
    void loadLicenceFile();
    // Keeps the records in the shared register at `address` from now on, or in the licence
    // file when it is empty, and loads them. Throws an Error when the address cannot be read
    // or the records cannot be loaded (the window then shows no records; Reload tries again).
    void openRegister(const QString& address);
    // Works on the shared register the settings dialog saved (as openRegister; the record on
    // screen was settled before the dialog saved); while the command line names the register,
    // only says that the change counts from the next start on.
    void switchRegister(const QString& address);
    // Reads the records anew (Reload): after the save question, the record on screen is shown
    // as it is stored now (the first one when it is gone).
    void reloadRecords();

    // Reads ini.dat into the settings values; writes them back.
    void loadSettings();
    void saveSettings();

    // Makes the program speak the language of a flag: every open window sets its texts anew.
    void setLanguage(int flag);

    // The notice above the fields of licences that expire soon or expired lately: counted
    // anew from the records in memory and the warning days, shown when there is any.
    void updateExpiryNotice();

    void listAllRecords();
    void listExpiredRecords();
    // The licences that expire within the warning days, soonest first.
    void listExpiringRecords();
    // Shows the help of the current language at a topic (0: its start page).
    void showHelpTopic(int context);

    // Asks for the spreadsheet file to import; an empty path when cancelled. By default the
    // platform's open dialog.
    void setChooseImportFile(std::function<QString()> chooseImportFile) {
        m_chooseImportFile = std::move(chooseImportFile);
    }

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
    // The notice's link: "expiring" opens the list of licences that expire soon, "expired"
    // the list of expired ones.
    void onExpiryNoticeLinkActivated(const QString& link);
    void onExpiryNoticeCloseClicked();
    // Adds the records of a spreadsheet file the user chooses, after showing what it holds.
    void onImportTriggered();
    void onReloadTriggered();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Sets every text of the window in the interface language.
    void retranslate();
    // The label of the edit that shows a licence field (records/LicenceLine.h), in the
    // interface language, with the mnemonic marker of its Alt key.
    static QString fieldLabelText(int field);
    // The same label as it reads (and as messages name the field).
    static QString fieldName(int field);
    // The tool tip of a field that shows only the beginning of a long value.
    static QString longValueHint(qsizetype length);
    // The start-up steps, run once the window is on screen.
    void startUp();
    // Every edit of a field marks the record modified.
    void markModified();
    // The unsaved-changes question, asked before the window moves away from a new or edited
    // record. True when it may move on: nothing to save, No (the edit is dropped), or saved.
    // False when the save was refused: the record and its typing stay on screen. A file
    // that cannot be written throws FileError, with the same effect.
    bool maybeSave();
    // The same question when the records are read anew or the register changes, asked only
    // about an edited record (as on closing): a new record nobody typed in is not worth it.
    bool settleEditedRecord();
    // Someone else changed or deleted the record being saved: the user sees who and when and
    // chooses to see theirs (after a second question; returns false) or to save theirs over it
    // (returns true). Cancel keeps the typing on screen (false).
    void offerToReadAnew(const FileError& error);
    bool resolveSaveConflict(const RecordConflict& conflict, const QStringList& values, const QDate& today);
    // After the records were read anew: the record at index() (a new one keeps its typing),
    // the record count, the notice.
    void showAfterReload();
    // Reads the records anew and shows them; when that fails, the window shows no records
    // (a new record) before the error goes on.
    void readAgainAndShow();
    // Runs a command that loads the records, then shows them; when it throws, shows that
    // there are none before the error goes on.
    template <typename Load> void loadAndShow(Load&& load);
    // A shared register at `address` whose password is asked for in a box over `parent`.
    // Throws DatabaseError when the address cannot be read.
    std::unique_ptr<SharedRegister> sharedRegisterAt(const QString& address, QWidget* parent);
    // A shared register is read anew before a list is filled, unless the record on screen has
    // unsaved changes (its row version must stay the one it was read at).
    void refreshSharedRecords();
    void moveTo(int index);
    void clearFields();
    // Shows a stored value in a field; an over-long one only in part (see m_heldValues).
    void setFieldValue(int field, const QString& value);
    // The value of a field as it is saved.
    QString fieldValue(int field) const;
    void setStatusNumbers(const QString& number, const QString& count);
    // The status bar names the shared register worked on; it says nothing of the licence file.
    void showRegisterInStatusBar();
    void setRecordNumber(int number);
    void setRecordCount(int count);
    void setEndDateColor(const QColor& color);
    // Colours the end date by how it stands against today and the warning days.
    void colourEndDate(const QDate& end);
    // The date fields' tool tips name the format of the file's dates.
    void showDateFormat();
    // Reads what the user typed into a date field (readTypedDate) and puts the date back in
    // the register's format, as it will be stored; a reading other than the register's own,
    // or one that could have meant another date, is named in the status bar. Returns true when
    // the text was read now and could have meant another date. A text the program put there
    // (or already settled) is left alone.
    bool settleTypedDate(int field);
    // The date fields now hold what the program put there: nothing of theirs is typed.
    void markDatesSettled();
    void showDateNote(const QString& shortText, const QString& fullText);
    // A navigation command: the save question, then the record the step leads to.
    void step(RecordEditor::Step step);
    void buildFrame();
    void buildFields();
    void buildToolBar();
    void buildMenu();
    void buildExpiryNotice();
    // Shows or hides the notice, and moves the fields down below it or back to their places.
    void setExpiryNoticeShown(bool shown);
    // The notice's text in the interface language, from m_expiryCounts.
    void retranslateExpiryNotice();
    // Sets the tool bar's hints, with their keys, and what the buttons say to a screen reader.
    void retranslateButtons();
    // True when a key press is one of the window's own keys (its actions' shortcuts).
    bool isWindowKey(const QKeyEvent* event) const;
    template <typename Command> void run(Command&& command);

    Services m_services;
    bool m_started = false;
    // The records, the one being edited and its marks; the window shows what it decides.
    RecordEditor m_editor;
    int m_language = 1;

    // The paths worked out at start-up.
    QString m_dataDir;
    QString m_licenceFile;
    QString m_settingsFilePath;
    QString m_programDir;

    SettingsFile m_settingsFile;
    Settings m_settings;

    // The record search: the term and the last hit.
    RecordSearch m_search;

    // The field edits and their labels, indexed by LicenceField.
    std::array<QLineEdit*, 16> m_fieldEdits{};
    std::array<QLabel*, 16> m_fieldLabels{};
    QLineEdit *m_vendorEdit = nullptr, *m_streetEdit = nullptr, *m_emailEdit = nullptr, *m_startDateEdit = nullptr,
              *m_endDateEdit = nullptr, *m_softwareEdit = nullptr, *m_countryEdit = nullptr, *m_webEdit = nullptr,
              *m_postcodeEdit = nullptr, *m_cityEdit = nullptr, *m_phoneEdit = nullptr, *m_faxEdit = nullptr,
              *m_priceEdit = nullptr, *m_usersEdit = nullptr, *m_licenseeEdit = nullptr, *m_productKeyEdit = nullptr;
    QToolButton *m_firstButton = nullptr, *m_previousButton = nullptr, *m_nextButton = nullptr, *m_lastButton = nullptr,
                *m_saveButton = nullptr, *m_newButton = nullptr, *m_deleteButton = nullptr, *m_menuButton = nullptr;
    // The window's keys for the tool bar's commands: shortcuts of actions on the window.
    QAction *m_firstAction = nullptr, *m_previousAction = nullptr, *m_nextAction = nullptr, *m_lastAction = nullptr,
            *m_saveAction = nullptr, *m_newAction = nullptr;
    // The small buttons beside the e-mail and web fields.
    QToolButton *m_mailButton = nullptr, *m_webButton = nullptr;
    // Takes the keyboard focus at start so that no field holds it.
    // The keys of the mail and web buttons.
    QAction* m_mailKeyAction = nullptr;
    QAction* m_webKeyAction = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel *m_recordCaptionLabel = nullptr, *m_recordNumberLabel = nullptr, *m_ofLabel = nullptr,
           *m_recordCountLabel = nullptr;
    ElidedLabel* m_registerStatusLabel = nullptr;
    // How the last typed date was read; hidden when there is nothing to say.
    ElidedLabel* m_dateNoteLabel = nullptr;
    // The text of each date field as the program last put it there (start, end).
    QString m_settledDates[2];
    QMenu* m_commandMenu = nullptr;
    QAction *m_searchAction = nullptr, *m_findNextAction = nullptr, *m_settingsAction = nullptr,
            *m_calculateCostsAction = nullptr, *m_listAllAction = nullptr, *m_listExpiredAction = nullptr,
            *m_listExpiringAction = nullptr, *m_sendMailAction = nullptr, *m_openWebSiteAction = nullptr,
            *m_helpAction = nullptr, *m_aboutAction = nullptr, *m_quitAction = nullptr;
    QMenu* m_listMenu = nullptr;
    // The notice of licences to look at, above the fields; hidden when there are none.
    QFrame* m_expiryNotice = nullptr;
    QLabel* m_expiryNoticeLabel = nullptr;
    QToolButton* m_expiryNoticeCloseButton = nullptr;
    ExpiryCounts m_expiryCounts;
    BannerStrip* m_bannerStrip = nullptr;

    // The dialogs, created once with the window and reused.
    AboutDialog* m_aboutDialog = nullptr;
    SettingsDialog* m_settingsDialog = nullptr;
    BackupDialog* m_backupDialog = nullptr;
    SearchDialog* m_searchDialog = nullptr;
    CostCalculatorDialog* m_costCalculatorDialog = nullptr;
    LicenceListWindow* m_licenceListWindow = nullptr;
    HelpViewer* m_helpViewer = nullptr;

    // Values longer than this are shown in part, read-only; the field holds the first
    // LongValueShown characters and the whole value is kept here until another record is shown.
    static constexpr int LongValueLimit = 100000;
    static constexpr int LongValueShown = 1000;
    std::array<std::optional<QString>, 16> m_heldValues;

    // The spreadsheet import: the menu item, the file choice and the dialog.
    QAction* m_importAction = nullptr;
    QAction* m_reloadAction = nullptr;
    // The shared register chosen on the command line, and the one worked on (without password).
    QString m_databaseOverride;
    QString m_sharedRegister;
    std::function<QString()> m_chooseImportFile;
    ImportDialog* m_importDialog = nullptr;
    void importRecords();
};

} // namespace quilo
