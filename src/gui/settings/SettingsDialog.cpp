#include "gui/settings/SettingsDialog.h"

#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingsFile.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/settings/LimitSpinBox.h"
#include "gui/settings/MailClientRow.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace quilo {

namespace {

// The letter after the "&" that marks a text's Alt key, lower-cased; none when it has none.
QChar mnemonicLetter(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toLower();
        ++i; // "&&" is a plain "&"
    }
    return {};
}

// `text` with its Alt key on its first letter that is not `taken` yet; that letter is then taken.
QString withFreeMnemonic(const QString& text, QString& taken) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar letter = text.at(i).toLower();
        if (letter.isLetter() && !taken.contains(letter)) {
            taken.append(letter);
            return text.left(i) + QLatin1Char('&') + text.mid(i);
        }
    }
    return text;
}

} // namespace

SettingsDialog::SettingsDialog(Messages& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {
    setObjectName(QStringLiteral("settingsDialog"));
    setFont(tahomaFont(8));
    setFixedSize(439, 415);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    m_dataFolderLabel = new QLabel(this);
    m_dataFolderLabel->setObjectName(QStringLiteral("dataFolderLabel"));
    m_dataFolderLabel->setGeometry(16, 12, 370, 15);
    m_dataFolderEdit = new QLineEdit(this);
    m_dataFolderEdit->setObjectName(QStringLiteral("dataFolderEdit"));
    m_dataFolderEdit->setGeometry(16, 28, 370, 23);
    makeGreyReadOnly(m_dataFolderEdit);
    m_dataFolderLabel->setBuddy(m_dataFolderEdit);

    m_backup = new BackupOpening(this);

    m_licenseeLabel = new QLabel(this);
    m_licenseeLabel->setObjectName(QStringLiteral("licenseeLabel"));
    m_licenseeLabel->setGeometry(16, 60, 401, 15);
    m_licenseeEdit = new QLineEdit(this);
    m_licenseeEdit->setObjectName(QStringLiteral("licenseeEdit"));
    m_licenseeEdit->setGeometry(16, 76, 401, 23);
    m_licenseeLabel->setBuddy(m_licenseeEdit);

    // The mail client: the desktop's default mail program, or a program of the user's choice.
    m_mailClient = new MailClientRow(this, 108);

    // How many days before a license ends the main window warns of it.
    m_warnDaysLabel = new QLabel(this);
    m_warnDaysLabel->setObjectName(QStringLiteral("warnDaysLabel"));
    m_warnDaysLabel->setGeometry(16, 156, 401, 15);
    m_warnDaysSpin = new LimitSpinBox(this);
    m_warnDaysSpin->setObjectName(QStringLiteral("warnDaysSpin"));
    m_warnDaysSpin->setRange(0, MaxWarnDays);
    m_warnDaysSpin->setValue(DefaultWarnDays);
    m_warnDaysSpin->setGeometry(16, 172, 150, 23);
    m_warnDaysLabel->setBuddy(m_warnDaysSpin);

    // The history of changes and where the records are kept.
    m_registerPane = new RegisterPane(this, m_messages, 204);

    m_languageGroup = new QGroupBox(this);
    m_languageGroup->setObjectName(QStringLiteral("languageGroup"));
    m_languageGroup->setGeometry(16, 300, 401, 48);
    m_languageButtons = new QButtonGroup(this);
    // The buttons share the group's width: two languages stand at 12 and 208.
    const QList<InterfaceLanguage>& languages = interfaceLanguages();
    const int step = 392 / int(languages.size());
    for (int i = 0; i < languages.size(); ++i) {
        auto* radio = new QRadioButton(m_languageGroup);
        radio->setObjectName(QString::fromLatin1(languages[i].name).toLower() + QStringLiteral("Radio"));
        radio->setGeometry(12 + i * (step + 2), 20, step - 16, 20);
        m_languageButtons->addButton(radio, languages[i].flag);
        m_languageRadios.append(radio);
    }

    QFrame* savePanel = nullptr;
    m_saveButton = panelButton(this, QStringLiteral("saveButton"), &savePanel);
    savePanel->setGeometry(16, 366, 121, 33);
    QFrame* closePanel = nullptr;
    m_closeButton = panelButton(this, QStringLiteral("closeButton"), &closePanel);
    closePanel->setGeometry(296, 366, 121, 33);
    // Enter saves; on a focused button it presses that button.
    m_saveButton->setAutoDefault(true);
    m_closeButton->setAutoDefault(true);
    m_saveButton->setDefault(true);

    // Only the user's choice counts as a click; selecting an item in prepareToShow does not.
    connect(m_languageButtons, &QButtonGroup::idClicked, this, &SettingsDialog::onLanguageClicked);
    connect(m_saveButton, &QPushButton::clicked, this, &SettingsDialog::onSaveClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &SettingsDialog::onCloseClicked);
    connect(m_backup->button(), &QToolButton::clicked, this, &SettingsDialog::onOpenBackupClicked);

    retranslate();
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    try {
        prepareToShow();
    } catch (const Error& e) {
        // The file is there but cannot be read: report it and close, so that nothing
        // is written over it and the main window takes nothing from the dialog.
        const QString text = e.message();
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
    m_cancelled = false;
    m_dataRestored = false;
    m_registerChanged = false;
    if (m_store->loadIfPresent()) // throws for a folder in its place
        showStored();
    m_registerPane->prepareToShow(m_settings);
    retranslate(); // the history row names whose settings it shows
    m_dataFolderEdit->setText(trimBlanks(folderOfPath(m_store->path())));
    selectItem(m_language);
}

void SettingsDialog::retranslate() {
    setWindowTitle(tr("Settings"));
    m_dataFolderLabel->setText(tr("&Data directory"));
    m_licenseeLabel->setText(tr("Company/License &holder"));
    m_mailClient->retranslate();
    m_warnDaysLabel->setText(
        tr("&Warn days before expiry (%1 to %2)").arg(m_warnDaysSpin->minimum()).arg(m_warnDaysSpin->maximum()));
    m_warnDaysSpin->setToolTip(
        tr("%1 to %2 days; %1 turns the warnings off").arg(m_warnDaysSpin->minimum()).arg(m_warnDaysSpin->maximum()));
    m_warnDaysSpin->setSpecialValueText(tr("No warnings"));
    m_registerPane->retranslate();
    m_languageGroup->setTitle(tr("&Language"));
    m_saveButton->setText(tr("&Save"));
    m_closeButton->setText(tr("&Close"));
    // The languages take the first letters of their names that no other Alt key of the
    // dialog uses.
    QString taken;
    for (const QString& text :
         QStringList{m_dataFolderLabel->text(), m_licenseeLabel->text(), m_mailClient->label()->text(),
                     m_warnDaysLabel->text(), m_languageGroup->title(), m_saveButton->text(), m_closeButton->text()} +
             m_registerPane->mnemonicTexts())
        if (const QChar letter = mnemonicLetter(text); !letter.isNull())
            taken.append(letter);
    const QList<InterfaceLanguage>& languages = interfaceLanguages();
    for (int i = 0; i < languages.size(); ++i)
        m_languageRadios[i]->setText(withFreeMnemonic(languageName(languages[i]), taken));
    m_backup->retranslate();
}

void SettingsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SettingsDialog::showStored() {
    m_settings = m_store->settings();
    m_licenseeEdit->setText(trimBlanks(m_settings.defaultLicensee));
    m_mailClient->show(m_settings.mailClientPath);
    m_warnDaysSpin->setValue(m_settings.warnDays);
    m_registerPane->showStored(m_settings);
}

void SettingsDialog::writeFile(const QString& sharedRegister) {
    Settings s = m_settings;
    s.mailClientPath = m_mailClient->shown();
    s.defaultLicensee = m_licenseeEdit->text();
    s.language = selectedItem();
    s.warnDays = m_warnDaysSpin->value();
    s.sharedRegister = sharedRegister;
    m_registerPane->storeInto(s);
    m_store->save(s);
    m_settings = s;
}

void SettingsDialog::onLanguageClicked() {
    m_language = selectedItem();
    setInterfaceLanguage(m_language);
}

void SettingsDialog::onSaveClicked() {
    // An address that cannot be read is refused before anything is written, and only the
    // address without its password goes into the file.
    const QString typed = m_registerPane->typedAddress();
    const std::optional<RegisterAddress> read = m_registerPane->readAddress(typed);
    if (!read)
        return;
    const RegisterAddress& address = *read;
    const bool changed = address.withoutPassword != m_settings.sharedRegister || address.hadPassword;
    bool saved = false;
    runGuarded(this, m_messages, [&] {
        if (changed && m_beforeRegisterChange && !m_beforeRegisterChange())
            return;
        // The register's history settings first: when they cannot be written, nothing is.
        m_registerPane->writeRegisterHistory();
        try {
            writeFile(address.withoutPassword);
            saved = true;
        } catch (const FileError& e) {
            if (e.problem() != FileProblem::ChangedElsewhere)
                throw;
            offerToReadAnew(e);
        }
    });
    if (!saved)
        return;
    m_registerChanged = changed;
    m_registerForThisRun = address.hadPassword ? typed : address.withoutPassword;
    if (address.hadPassword)
        m_messages.inform(this, tr("The password is not saved with the settings. Keep it in the PostgreSQL password "
                                   "file ~/.pgpass, or Quilo asks for it when it connects."));
    accept();
}

void SettingsDialog::offerToReadAnew(const FileError& error) {
    // Nothing was written; what the user typed stays in the dialog. Read anew, the file gives
    // the values the dialog does not show, and its lines are kept where they hold the same.
    if (!m_messages.ask(this, tr("Another program changed the settings file \"%1\" after Quilo read it, so Quilo "
                                 "saved nothing.\n\nRead the file anew? What you typed stays in the dialog, to be "
                                 "saved again.")
                                  .arg(error.path())))
        return;
    const Settings s = m_store->load();
    m_settings.reserved1 = s.reserved1;
    m_settings.reserved2 = s.reserved2;
    m_settings.reserved5 = s.reserved5;
    m_settings.reserved6 = s.reserved6;
    m_settings.lastRestore = s.lastRestore;
    m_settings.backupFolder = s.backupFolder;
}

void SettingsDialog::onCloseClicked() {
    m_cancelled = true;
    reject();
}

void SettingsDialog::onOpenBackupClicked() {
    const QString folder = trimBlanks(m_dataFolderEdit->text());
    if (folder.isEmpty() || !m_backup->backupDialog())
        return;
    // A backup folder of the user's choice is remembered at once; nothing else is written.
    BackupOpening::Outcome outcome;
    runGuarded(this, m_messages, [&] { outcome = m_backup->run(folder, m_settings, *m_store); });
    if (!outcome.restored)
        return;
    m_dataRestored = true;
    runGuarded(this, m_messages, [&] {
        // The restore may have brought back another ini.dat: the dialog takes its values
        // over (language included), so the restored settings stand; only the note of the
        // restore is added to it.
        if (fileIsPresent(m_store->path())) {
            m_store->load();
            showStored();
            m_language = m_settings.language;
            selectItem(m_language);
            setInterfaceLanguage(m_language);
        }
        m_settings.lastRestore = outcome.lastRestore;
        m_settings.backupFolder = outcome.backupFolder; // the folder in use, not the one the restored file names
        writeFile(m_settings.sharedRegister);
    });
}

int SettingsDialog::selectedItem() const {
    return m_languageButtons->checkedId();
}

void SettingsDialog::selectItem(int flag) {
    if (flag >= 0) {
        m_languageButtons->button(languageOfFlag(flag).flag)->setChecked(true);
    } else {
        // No item: an exclusive group cannot uncheck its checked button, so lift that briefly.
        m_languageButtons->setExclusive(false);
        for (QRadioButton* radio : m_languageRadios)
            radio->setChecked(false);
        m_languageButtons->setExclusive(true);
    }
    // Tab enters the language buttons at the chosen one (at the first when none is); the
    // arrow keys move between them.
    for (QRadioButton* radio : m_languageRadios)
        radio->setFocusPolicy(radio->isChecked() || (flag < 0 && radio == m_languageRadios.first()) ? Qt::StrongFocus
                                                                                                    : Qt::ClickFocus);
}

} // namespace quilo
