/*
 * Lets the user see the data folder, edit the default licensee and pick the interface language,
 * and writes these into the settings file on Save. Each showing runs prepareToShow, which reads
 * the file if it is present and sets the controls. Values the dialog does not edit are held in
 * members between readFile and writeFile, so a save carries them over. The backup button hands the
 * data folder to the backup dialog; after a restore, the dialog re-reads the restored settings and
 * writes the restore note. m_cancelled and m_dataRestored record how the showing ended.
 */
#include "settings/SettingsDialog.h"

#include "platform/CommandGuard.h"
#include "platform/Errors.h"
#include "platform/Look.h"
#include "platform/Messages.h"
#include "platform/TextRules.h"
#include "settings/BackupDialog.h"
#include "settings/SettingsFile.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

namespace quilo {

namespace {

// The picture of the backup button: a folder with a green arrow into it.
QIcon folderBackupIcon() {
    QIcon icon;
    // Draws at scale 1 and 2 into 18x18 and 36x36 pixmaps. The device pixel ratio keeps the
    // drawing coordinates in an 18-unit logical space, so the same paths serve both sizes and
    // QIcon picks the sharper one on high-density screens.
    for (int scale : {1, 2}) {
        QPixmap pixmap(18 * scale, 18 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // The folder: a tab and a body.
        p.setPen(QPen(QColor(150, 110, 20), 1));
        p.setBrush(QColor(240, 196, 80));
        QPainterPath folder;
        folder.moveTo(1.5, 4.5);
        folder.lineTo(6.5, 4.5);
        folder.lineTo(8.0, 6.0);
        folder.lineTo(16.5, 6.0);
        folder.lineTo(16.5, 16.5);
        folder.lineTo(1.5, 16.5);
        folder.closeSubpath();
        p.drawPath(folder);
        // A lighter front panel over the lower part of the body; it is drawn after the body so
        // that it covers it.
        p.setBrush(QColor(252, 222, 130));
        p.drawRect(QRectF(1.5, 8.5, 15.0, 8.0));
        // The arrow.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
        // The arrow points down from the top edge, with its tip at (12.5, 10.5) inside the folder
        // front.
        QPainterPath arrow;
        arrow.moveTo(11.0, 0.5);
        arrow.lineTo(14.0, 0.5);
        arrow.lineTo(14.0, 5.5);
        arrow.lineTo(16.5, 5.5);
        arrow.lineTo(12.5, 10.5);
        arrow.lineTo(8.5, 5.5);
        arrow.lineTo(11.0, 5.5);
        arrow.closeSubpath();
        p.drawPath(arrow);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

struct SettingsTexts {
    QString caption, dataDirectory, language, german, english, save, close, backupHint;
};

// Language 0 gives German; every other value, including values above 1, gives English, as
// mainTexts does.
const SettingsTexts& texts(int language) {
    static const SettingsTexts german{
        QStringLiteral("Einstellungen"), QStringLiteral("Datenverzeichnis"),
        QStringLiteral("Sprache"),       QStringLiteral("Deutsch"),
        QStringLiteral("Englisch"),      QStringLiteral("Speichern"),
        QStringLiteral("Schliessen"),    QStringLiteral("Datenverzeichnis öffnen/Daten sichern")};
    static const SettingsTexts english{QStringLiteral("Settings"), QStringLiteral("Data directory"),
                                  QStringLiteral("Language"), QStringLiteral("German"),
                                  QStringLiteral("English"),  QStringLiteral("Save"),
                                  QStringLiteral("Close"),    QStringLiteral("Open data directory/Backup files")};
    return language == 0 ? german : english;
}

} // namespace

SettingsDialog::SettingsDialog(Messages& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {
    setObjectName(QStringLiteral("settingsDialog"));
    setFont(tahomaFont(8));
    setFixedSize(439, 225);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_dataFolderLabel = new QLabel(this);
    m_dataFolderLabel->setObjectName(QStringLiteral("dataFolderLabel"));
    m_dataFolderLabel->setGeometry(16, 12, 370, 15);
    m_dataFolderEdit = new QLineEdit(this);
    m_dataFolderEdit->setObjectName(QStringLiteral("dataFolderEdit"));
    m_dataFolderEdit->setGeometry(16, 28, 370, 23);
    makeGreyReadOnly(m_dataFolderEdit);
    m_dataFolderLabel->setBuddy(m_dataFolderEdit);

    m_backupButton = new QToolButton(this);
    m_backupButton->setObjectName(QStringLiteral("backupButton"));
    m_backupButton->setGeometry(392, 27, 25, 25);
    m_backupButton->setAutoRaise(true);
    m_backupButton->setIcon(folderBackupIcon());
    m_backupButton->setIconSize(QSize(18, 18));

    m_licenseeLabel = new QLabel(QStringLiteral("Unternehmen/Lizenznehmer"), this);
    m_licenseeLabel->setObjectName(QStringLiteral("licenseeLabel"));
    m_licenseeLabel->setGeometry(16, 60, 401, 15);
    m_licenseeEdit = new QLineEdit(this);
    m_licenseeEdit->setObjectName(QStringLiteral("licenseeEdit"));
    m_licenseeEdit->setGeometry(16, 76, 401, 23);
    m_licenseeLabel->setBuddy(m_licenseeEdit);

    m_languageGroup = new QGroupBox(this);
    m_languageGroup->setObjectName(QStringLiteral("languageGroup"));
    m_languageGroup->setGeometry(16, 110, 401, 48);
    m_germanRadio = new QRadioButton(m_languageGroup);
    m_germanRadio->setObjectName(QStringLiteral("germanRadio"));
    m_germanRadio->setGeometry(12, 20, 180, 20);
    m_englishRadio = new QRadioButton(m_languageGroup);
    m_englishRadio->setObjectName(QStringLiteral("englishRadio"));
    m_englishRadio->setGeometry(208, 20, 180, 20);
    m_languageButtons = new QButtonGroup(this);
    // The button ids equal the language flags, so checkedId() returns the flag directly, or -1
    // when neither button is checked.
    m_languageButtons->addButton(m_germanRadio, 0);
    m_languageButtons->addButton(m_englishRadio, 1);

    QFrame* savePanel = nullptr;
    m_saveButton = panelButton(this, QStringLiteral("saveButton"), &savePanel);
    savePanel->setGeometry(16, 176, 121, 33);
    QFrame* closePanel = nullptr;
    m_closeButton = panelButton(this, QStringLiteral("closeButton"), &closePanel);
    closePanel->setGeometry(296, 176, 121, 33);

    // Only the user's choice counts as a click; selecting an item in prepareToShow does not.
    connect(m_languageButtons, &QButtonGroup::idClicked, this, [this] { onLanguageClicked(); });
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsDialog::onSaveClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &SettingsDialog::onCloseClicked);
    connect(m_backupButton, &QToolButton::clicked, this, &SettingsDialog::onOpenBackupClicked);

    // Sets the texts once so the widgets have captions before the first showing; prepareToShow
    // sets them again from the current language.
    applyLanguage();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they do not read the file again.
    if (event->spontaneous())
        return;
    try {
        prepareToShow();
    } catch (const Error& e) {
        // The file is there but cannot be read: report it and close, so that nothing
        // is written over it and the main window takes nothing from the dialog.
        const QString text = e.message();
        // The message and reject() run from the event loop after the show has finished, not inside
        // showEvent; the lambda copies the text because e ends with the catch block.
        QTimer::singleShot(0, this, [this, text] {
            m_messages.stop(this, text);
            m_cancelled = true;
            reject();
        });
    }
}

void SettingsDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGradient(painter, rect());
}

void SettingsDialog::prepareToShow() {
    // Both flags are reset at every showing, so the results of an earlier showing do not carry
    // over.
    m_cancelled = false;
    m_dataRestored = false;
    if (fileIsPresent(m_settingsFilePath))
        readFile();
    m_dataFolderEdit->setText(trimBlanks(folderOfPath(m_settingsFilePath)));
    // m_language is not read from the file here. Values above 1 select English, and a negative
    // value leaves neither button checked.
    selectItem(m_language > 1 ? 1 : m_language);
    applyLanguage();
}

void SettingsDialog::applyLanguage() {
    const SettingsTexts& t = texts(m_language);
    setWindowTitle(t.caption);
    m_dataFolderLabel->setText(t.dataDirectory);
    m_languageGroup->setTitle(t.language);
    m_germanRadio->setText(t.german);
    m_englishRadio->setText(t.english);
    m_saveButton->setText(t.save);
    m_closeButton->setText(t.close);
    m_backupButton->setToolTip(t.backupHint);
}

void SettingsDialog::readFile() {
    m_store.LoadFromFile(m_settingsFilePath);
    // The file's language is not taken over here; the other values are kept so that writeFile can
    // write them back unchanged.
    const Settings s = settingsFromStore(m_store);
    m_licenseeEdit->setText(trimBlanks(s.defaultLicensee));
    m_mailClientPath = s.mailClientPath;
    m_reserved1 = s.reserved1;
    m_reserved2 = s.reserved2;
    m_reserved5 = s.reserved5;
    m_reserved6 = s.reserved6;
    m_lastRestore = s.lastRestore;
}

void SettingsDialog::writeFile() {
    // A fresh Settings filled from the members; the reserved fields and the mail client path pass
    // through untouched, so saving does not lose them.
    Settings s;
    s.mailClientPath = m_mailClientPath;
    s.reserved1 = m_reserved1;
    s.reserved2 = m_reserved2;
    s.defaultLicensee = m_licenseeEdit->text();
    s.language = selectedItem();
    s.reserved5 = m_reserved5;
    s.reserved6 = m_reserved6;
    s.lastRestore = m_lastRestore;
    writeSettingsFile(m_store, m_settingsFilePath, s);
}

void SettingsDialog::onLanguageClicked() {
    m_language = selectedItem();
    applyLanguage();
}

void SettingsDialog::onSaveClicked() {
    // The dialog closes only when runGuarded returns true; otherwise it stays open.
    if (runGuarded(this, m_messages, [this] { writeFile(); }))
        accept();
}

void SettingsDialog::onCloseClicked() {
    // Close itself writes nothing; m_cancelled marks that outcome.
    m_cancelled = true;
    reject();
}

void SettingsDialog::onOpenBackupClicked() {
    const QString folder = trimBlanks(m_dataFolderEdit->text());
    // With no folder, or no backup dialog set, the button does nothing.
    if (folder.isEmpty() || !m_backupDialog)
        return;
    m_backupDialog->setLanguage(m_language);
    m_backupDialog->setSourceFolder(folder);
    m_backupDialog->setTargetFolder(folder);
    m_backupDialog->setLastRestore(m_lastRestore);
    m_backupDialog->setBeforeRestore(m_beforeRestore);
    m_backupDialog->exec();
    if (!m_backupDialog->wasRestored())
        return; // nothing changed: ini.dat is left as it is
    // Set before the re-read, so the restore is recorded even if reading or writing the settings
    // then fails.
    m_dataRestored = true;
    runGuarded(this, m_messages, [&] {
        // The restore may have brought back another ini.dat: the dialog takes its values
        // over (language included), so the restored settings stand; only the note of the
        // restore is added to it.
        if (fileIsPresent(m_settingsFilePath)) {
            readFile();
            // Unlike prepareToShow, this takes the language from the restored file, and the radio
            // buttons follow it.
            m_language = settingsFromStore(m_store).language;
            selectItem(m_language > 1 ? 1 : m_language);
            applyLanguage();
        }
        // The note is written even when the folder holds no settings file; writeFile then creates
        // one from the current members.
        m_lastRestore = m_backupDialog->lastRestore();
        writeFile();
    });
}

int SettingsDialog::selectedItem() const {
    return m_languageButtons->checkedId();
}

void SettingsDialog::selectItem(int index) {
    // Only 0 and 1 name a button; any other index clears the selection.
    if (index == 0 || index == 1) {
        m_languageButtons->button(index)->setChecked(true);
        return;
    }
    // No item: an exclusive group cannot uncheck its checked button, so lift that briefly.
    m_languageButtons->setExclusive(false);
    m_germanRadio->setChecked(false);
    m_englishRadio->setChecked(false);
    // Exclusivity returns with no button checked, so selectedItem gives -1 until the user clicks
    // one.
    m_languageButtons->setExclusive(true);
}

} // namespace quilo
