#pragma once

#include "records/LineStore.h"

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace quilo {
class Messages;
class BackupDialog;

// The settings dialog: shows the data directory, edits the default licensee and the
// interface language, and writes ini.dat itself. Created once and reused: the opener
// sets IniDatei and NewLanguage, shows it modally, then reads Abbruch and NewLanguage.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(Messages& messages, QWidget* parent = nullptr);

    // Full path of ini.dat; set before every showing.
    QString IniDatei;
    // The language flag: set before showing, changed by the radio group.
    int NewLanguage = 1;
    // False when shown; true when closed with ButtonClose (or when the file could not
    // be read on showing).
    bool Abbruch = false;
    // Line 7 of the file as read, or as returned by the backup window.
    QString LastRestore;
    // True when the backup window restored data files during this showing: the
    // licence file on disk is then no longer the one the main window loaded.
    bool DataRestored = false;
    // Handed to the backup window: asked before a restore replaces the data files.
    std::function<bool()> BeforeRestore;

    // The backup and restore window SpeedButton1 opens; not owned (give it this dialog
    // as parent). Without one, SpeedButton1 does nothing.
    void setBackupWindow(BackupDialog* window) { m_backupWindow = window; }
    BackupDialog* backupWindow() const { return m_backupWindow; }

    // Prepares the dialog; runs each time it is shown. Throws FileError when the file
    // exists but cannot be read.
    void FormShow();
    // Sets the dialog's texts from NewLanguage.
    void ApplyLanguage();
    // Reads IniDatei into the dialog; throws FileError.
    void ReadIniFile();
    // Writes IniDatei from the dialog, all-or-nothing; throws FileError.
    void WriteIniFile();

    void RadioGroup1Click();
    void Button1Click();
    void Button2Click();
    void EditDataDblClick();

    // The line store for the file; never shown.
    LineStore MemoIni;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The selected radio item: 0, 1, or -1 when none is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);

    Messages& m_messages;
    BackupDialog* m_backupWindow = nullptr;

    // Lines 0, 1 and 2 as read, lines 5 and 6 trimmed, from the last read of the file.
    QString m_line0, m_line1, m_line2, m_line5, m_line6;

    QLabel* m_labelData = nullptr;
    QLineEdit* m_editData = nullptr;
    QToolButton* m_speedButton1 = nullptr;
    QLabel* m_labelFirma = nullptr;
    QLineEdit* m_editFirma = nullptr;
    QGroupBox* m_radioGroup1 = nullptr;
    QButtonGroup* m_radioButtons = nullptr;
    QRadioButton* m_item0 = nullptr;
    QRadioButton* m_item1 = nullptr;
    QPushButton* m_buttonSave = nullptr;
    QPushButton* m_buttonClose = nullptr;
};

} // namespace quilo
