#pragma once

#include "records/LineStore.h"
#include "records/RecordSearch.h"
#include "settings/SettingsFile.h"

#include <QString>
#include <QWidget>

#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class QStatusBar;
class QToolButton;

namespace quilo {
class Clock;
class Messages;
class Paths;
class Shell;
class BannerStrip;
class HelpViewer;
class CostCalculatorDialog;

// The outside services the main window works through; tests replace each of them.
struct Services {
    Messages& messages;
    Shell& shell;
    Clock& clock;
    Paths& paths;
};
class AboutDialog;
class LicenceListWindow;
class BackupDialog;
class SearchDialog;
class SettingsDialog;

// The main window: one licence record at a time in sixteen labelled fields, the tool bar
// with the record commands, the command menu and the status bar with the record position.
class LicenceWindow : public QWidget {
    Q_OBJECT
public:
    explicit LicenceWindow(Services services, QWidget* parent = nullptr);
    ~LicenceWindow() override;

    // The licence lines in file order; a line's position is its record index.
    LineStore MemoData;
    // Index of the record on screen; while a new record is on screen, the number of stored lines.
    int RecordIndex = 0;
    // The fields show a record that is not stored yet.
    bool RecordIsNew = false;
    // The user has edited a field since the record was shown or saved.
    bool RecordModified = false;

    // Fills the fields from one licence line. Throws ConvertError when the end date is no date
    // (the fields are filled by then).
    void ShowRecord(const QString& line);
    // Shows the stored line at RecordIndex.
    void ShowCurrentRecord();
    // Blanks the fields for a new record with today's start date and an end date a year on.
    void NewRecord();
    // Validates and stores the record on screen and writes the licence file. False when the
    // record was refused as incomplete. Throws FileError when the file cannot be written; the
    // store, the marks and the file then stay as they were before.
    bool SaveRecord();
    // Loads the licence file into the store and shows the record at RecordIndex.
    void LoadLicenceFile();

    // The paths worked out at start-up.
    QString DataDir;
    QString LicenceFile;
    QString SettingsFile;
    QString ProgramDir;

    // The language flag: 0 German, anything else English.
    int Language = 1;
    // The help file of the current language, in the program folder.
    QString HelpFile;

    // Reads ini.dat into the settings values; writes them back.
    void LoadSettings();
    void SaveSettings();
    const Settings& SettingsValues() const { return m_settings; }

    // Named controls.
    std::array<QLineEdit*, 16> Fields{};
    QLineEdit *EditName, *EditStrasse, *EditEmail, *EditStart, *EditEnde, *EditProg, *EditLand, *EditWeb, *EditPlz,
        *EditCity, *EditTel, *EditFax, *EditPreis, *EditUser, *EditOwner, *EditCode;
    std::array<QLabel*, 16> Labels{};
    QToolButton *ButtonFirst, *ButtonBack, *ButtonNext, *ButtonLast, *ButtonSave, *ButtonClear, *ToolButtonDel,
        *ToolButton1;
    QToolButton *ButtonSend, *SpeedButton1;
    QPushButton* Button1;
    QStatusBar* StatusBar1;
    std::array<QLabel*, 4> StatusPanels{};
    QMenu* PopupMenu1;
    QAction *Suchen1, *Weitersuchen1, *Einstellungen1, *Kalkulieren1, *Alle1, *Abgelaufene1, *Mailsenden1,
        *Webseiteffnen1, *Help1, *Info1, *Beenden1;
    QMenu* Liste1;
    BannerStrip* Banners;

    // The dialogs, created once with the window and reused.
    AboutDialog* AboutBox;
    SettingsDialog* FormIni;
    BackupDialog* FormBackup;
    SearchDialog* FormFrage;
    CostCalculatorDialog* FormKosten;
    LicenceListWindow* FormAppListe;
    HelpViewer* Help;

    // The record search: the term and the last hit.
    RecordSearch Search;

    // The end date's colour for a record that has expired.
    static QColor ExpiredColor() { return QColor(128, 0, 0); }

public Q_SLOTS:
    void ButtonFirstClick();
    void ButtonBackClick();
    void ButtonNextClick();
    void ButtonLastClick();
    void ButtonSaveClick();
    void ButtonClearClick();
    void ToolButtonDelClick();
    void ToolButton1Click();
    void Beenden1Click();
    void ButtonSearchClick();
    void Weitersuchen1Click();
    void Einstellungen1Click();
    void Liste1Click();
    void Abgelaufene1Click();
    void Kalkulieren1Click();
    void Mailsenden1Click();
    void Webseiteffnen1Click();
    void Help1Click();
    void Info1Click();

public:
    void ListAllRecords();
    void ListExpiredRecords();
    // Shows the help of the current language at a topic (0: its start page).
    void ShowHelpTopic(int context);

    // Every edit of a field marks the record modified.
    void EditNameKeyPress();
    void EditStrasseKeyPress();
    void EditEmailKeyPress();
    void EditStartKeyPress();
    void EditEndeKeyPress();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormShow();
public:
    // Sets every text of the window from the language flag.
    void ApplyLanguage();

private:
    // The unsaved-changes question, asked before the window moves away from a new or edited
    // record. True when it may move on: nothing to save, No (the edit is dropped), or saved.
    // False when the save was refused: the record and its typing stay on screen. A file
    // that cannot be written throws FileError, with the same effect.
    bool maybeSave();
    void MoveTo(int index);
    void ClearFields();
    // Shows a stored value in a field; an over-long one only in part (see m_heldValues).
    void SetFieldValue(int field, const QString& value);
    // The value of a field as it is saved.
    QString FieldValue(int field) const;
    void SetStatusNumbers(const QString& number, const QString& count);
    void SetRecordNumber(int number);
    void SetRecordCount(int count);
    void SetEndDateColor(const QColor& color);
    void WriteStore(const LineStore& before);
    void BuildFrame();
    void BuildFields();
    void BuildToolBar();
    void BuildMenu();
    template <typename Command>
    void Run(Command&& command);

    Services m_services;
    bool m_started = false;
    // Set once the licence file has been read into the store (or found missing). A file that
    // exists but was not read is never overwritten.
    bool m_licenceLoaded = false;

    quilo::SettingsFile m_settingsFile;
    Settings m_settings;

    // Message texts of the current language.
    QString m_textIncomplete, m_textSaveQuestion, m_textFirstRecord, m_textLastRecord, m_textDeleteQuestion,
        m_textNothingExpired, m_textNotFound, m_textInvalidDate, m_textLongValue, m_textWebRefused;

    // Values longer than this are shown in part, read-only; the field holds the first
    // LongValueShown characters and the whole value is kept here until another record is shown.
    static constexpr int LongValueLimit = 100000;
    static constexpr int LongValueShown = 1000;
    std::array<std::optional<QString>, 16> m_heldValues;
};

} // namespace quilo
