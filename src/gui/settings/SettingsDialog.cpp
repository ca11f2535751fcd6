#include "gui/settings/SettingsDialog.h"

#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"
#include "core/settings/InterfaceLanguage.h"
#include "core/settings/SettingsFile.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/settings/BackupDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace quilo {

namespace {

// A spin box that lets a whole number beyond its range be typed and, on leaving it or on
// Enter, puts the nearest limit in its place: 999999 becomes the maximum and -5 the minimum,
// so the user sees the limit instead of a number cut to other digits.
class LimitSpinBox : public QSpinBox {
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& pos) const override {
        const QValidator::State state = QSpinBox::validate(text, pos);
        if (state != QValidator::Invalid)
            return state;
        const QString trimmed = text.trimmed();
        if (trimmed == QLatin1String("-") || trimmed == QLatin1String("+") || trimmed == QString(QChar(0x2212)))
            return QValidator::Intermediate; // a number is being typed
        bool ok = false;
        typedNumber(text, ok);
        return ok ? QValidator::Intermediate : QValidator::Invalid;
    }
    void fixup(QString& text) const override {
        bool ok = false;
        const qlonglong typed = typedNumber(text, ok);
        if (ok)
            text = textFromValue(int(std::clamp<qlonglong>(typed, minimum(), maximum())));
        else
            QSpinBox::fixup(text);
    }

private:
    // A whole number with an optional sign; a number too long for 64 bits counts as very large.
    static qlonglong typedNumber(const QString& text, bool& ok) {
        QString digits = text.trimmed();
        const bool negative = digits.startsWith(QLatin1Char('-')) || digits.startsWith(QChar(0x2212));
        if (negative || digits.startsWith(QLatin1Char('+')))
            digits.remove(0, 1);
        ok = !digits.isEmpty() &&
             std::all_of(digits.cbegin(), digits.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!ok)
            return 0;
        const qlonglong magnitude =
            digits.size() > 18 ? std::numeric_limits<qlonglong>::max() / 2 : digits.toLongLong();
        return negative ? -magnitude : magnitude;
    }
};

// The picture of the backup button: a folder with a green arrow into it.
QIcon folderBackupIcon() {
    QIcon icon;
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
        p.setBrush(QColor(252, 222, 130));
        p.drawRect(QRectF(1.5, 8.5, 15.0, 8.0));
        // The arrow.
        p.setPen(QPen(QColor(20, 110, 40), 1));
        p.setBrush(QColor(60, 170, 70));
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

    m_backupButton = new QToolButton(this);
    m_backupButton->setObjectName(QStringLiteral("backupButton"));
    m_backupButton->setGeometry(392, 27, 25, 25);
    m_backupButton->setAutoRaise(true);
    m_backupButton->setIcon(folderBackupIcon());
    m_backupButton->setIconSize(QSize(18, 18));

    m_licenseeLabel = new QLabel(this);
    m_licenseeLabel->setObjectName(QStringLiteral("licenseeLabel"));
    m_licenseeLabel->setGeometry(16, 60, 401, 15);
    m_licenseeEdit = new QLineEdit(this);
    m_licenseeEdit->setObjectName(QStringLiteral("licenseeEdit"));
    m_licenseeEdit->setGeometry(16, 76, 401, 23);
    m_licenseeLabel->setBuddy(m_licenseeEdit);

    // The mail client: the desktop's default mail program, or a program of the user's choice.
    m_mailClientLabel = new QLabel(this);
    m_mailClientLabel->setObjectName(QStringLiteral("mailClientLabel"));
    m_mailClientLabel->setGeometry(16, 108, 401, 15);
    m_mailClientChoice = new QComboBox(this);
    m_mailClientChoice->setObjectName(QStringLiteral("mailClientChoice"));
    m_mailClientChoice->addItems({QString(), QString()}); // texts in retranslate()
    m_mailClientChoice->setGeometry(16, 124, 150, 23);
    m_mailClientLabel->setBuddy(m_mailClientChoice);
    m_mailClientEdit = new QLineEdit(this);
    m_mailClientEdit->setObjectName(QStringLiteral("mailClientEdit"));
    m_mailClientEdit->setGeometry(172, 124, 214, 23);
    m_mailClientBrowseButton = new QToolButton(this);
    m_mailClientBrowseButton->setObjectName(QStringLiteral("mailClientBrowseButton"));
    m_mailClientBrowseButton->setGeometry(392, 123, 25, 25);
    m_mailClientBrowseButton->setAutoRaise(false); // framed, so that it shows also when greyed
    m_mailClientBrowseButton->setText(QStringLiteral("..."));
    showMailClient(QString());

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

    // The history of changes beside the licence file: kept or not, and for how many years.
    m_historyLabel = new QLabel(this);
    m_historyLabel->setObjectName(QStringLiteral("historyLabel"));
    m_historyLabel->setGeometry(16, 204, 401, 15);
    m_historyCheck = new QCheckBox(this);
    m_historyCheck->setObjectName(QStringLiteral("historyCheck"));
    m_historyCheck->setGeometry(16, 220, 100, 23);
    m_historyCheck->setChecked(true);
    {
        // Greyed (a register's setting the login may not change), its text still shows on the
        // dialog's light background.
        QPalette palette = m_historyCheck->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x70));
        m_historyCheck->setPalette(palette);
    }
    m_historyYearsSpin = new LimitSpinBox(this);
    m_historyYearsSpin->setObjectName(QStringLiteral("historyYearsSpin"));
    m_historyYearsSpin->setRange(0, MaxHistoryYears);
    m_historyYearsSpin->setGeometry(122, 220, 121, 23);
    m_historyLabel->setBuddy(m_historyYearsSpin);
    connect(m_historyCheck, &QCheckBox::toggled, m_historyYearsSpin, &QWidget::setEnabled);
    // On a shared register: why its history settings cannot be changed, when they cannot.
    m_historyReasonLabel = new QLabel(this);
    m_historyReasonLabel->setObjectName(QStringLiteral("historyReasonLabel"));
    m_historyReasonLabel->setGeometry(252, 219, 165, 30);
    m_historyReasonLabel->setWordWrap(true);

    // Where the licence records are kept: a shared register's address, or empty for the
    // licence file. Test tries the address typed.
    m_sharedRegisterLabel = new QLabel(this);
    m_sharedRegisterLabel->setObjectName(QStringLiteral("sharedRegisterLabel"));
    m_sharedRegisterLabel->setGeometry(16, 252, 401, 15);
    m_sharedRegisterEdit = new QLineEdit(this);
    m_sharedRegisterEdit->setObjectName(QStringLiteral("sharedRegisterEdit"));
    m_sharedRegisterEdit->setGeometry(16, 268, 316, 23);
    m_sharedRegisterEdit->setClearButtonEnabled(true);
    m_sharedRegisterLabel->setBuddy(m_sharedRegisterEdit);
    QFrame* testPanel = nullptr;
    m_testRegisterButton = panelButton(this, QStringLiteral("testRegisterButton"), &testPanel);
    testPanel->setGeometry(340, 266, 77, 27);
    m_testRegisterButton->setAutoDefault(true);
    m_testRegisterButton->setEnabled(false);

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
    connect(m_backupButton, &QToolButton::clicked, this, &SettingsDialog::onOpenBackupClicked);
    connect(m_mailClientChoice, &QComboBox::currentIndexChanged, this, &SettingsDialog::onMailClientChoiceChanged);
    connect(m_mailClientBrowseButton, &QToolButton::clicked, this, &SettingsDialog::onMailClientBrowseClicked);
    connect(m_testRegisterButton, &QPushButton::clicked, this, &SettingsDialog::onTestRegisterClicked);
    connect(m_sharedRegisterEdit, &QLineEdit::textChanged, this, &SettingsDialog::onRegisterEdited);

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
    m_sharedRegisterEdit->setText(m_settings.sharedRegister); // not what a cancelled showing left there
    m_sharedRegisterEdit->setCursorPosition(0);               // the beginning of a long address shows
    showRegisterHistory();
    m_dataFolderEdit->setText(trimBlanks(folderOfPath(m_store->path())));
    selectItem(m_language);
}

void SettingsDialog::retranslate() {
    setWindowTitle(tr("Settings"));
    m_dataFolderLabel->setText(tr("&Data directory"));
    m_licenseeLabel->setText(tr("Company/License &holder"));
    m_mailClientLabel->setText(tr("&Mail client"));
    m_mailClientChoice->setItemText(0, tr("Desktop default"));
    m_mailClientChoice->setItemText(1, tr("Program"));
    m_mailClientBrowseButton->setToolTip(tr("Choose the mail program"));
    m_mailClientBrowseButton->setAccessibleName(tr("Choose the mail program"));
    m_mailClientEdit->setAccessibleName(tr("Mail program"));
    m_warnDaysLabel->setText(
        tr("&Warn days before expiry (%1 to %2)").arg(m_warnDaysSpin->minimum()).arg(m_warnDaysSpin->maximum()));
    m_warnDaysSpin->setToolTip(
        tr("%1 to %2 days; %1 turns the warnings off").arg(m_warnDaysSpin->minimum()).arg(m_warnDaysSpin->maximum()));
    m_warnDaysSpin->setSpecialValueText(tr("No warnings"));
    m_historyLabel->setText(showsRegisterHistory() ? tr("Histor&y of changes (shared register)")
                                                   : tr("Histor&y of changes (license file)"));
    if (!m_historyReadError.isEmpty()) {
        m_historyReasonLabel->setText(tr("The register's settings could not be read."));
        m_historyReasonLabel->setToolTip(m_historyReadError);
    } else if (m_shownRegisterHistory && !m_shownRegisterHistory->mayChange) {
        m_historyReasonLabel->setText(tr("Your login may not change this setting."));
        m_historyReasonLabel->setToolTip(
            tr("The register's history settings hold for everyone who uses it. Changing them needs INSERT and UPDATE "
               "on quilo_settings."));
    } else {
        m_historyReasonLabel->clear();
        m_historyReasonLabel->setToolTip(QString());
    }
    m_historyCheck->setText(tr("&Keep"));
    m_historyYearsSpin->setSpecialValueText(tr("All years"));
    m_historyYearsSpin->setSuffix(tr(" years"));
    m_historyYearsSpin->setToolTip(tr("Changes older than this many years are deleted from the history; %1 keeps all")
                                       .arg(m_historyYearsSpin->minimum()));
    m_historyYearsSpin->setAccessibleName(tr("Years of history kept"));
    m_sharedRegisterLabel->setText(tr("Shared &register (PostgreSQL)"));
    m_sharedRegisterEdit->setPlaceholderText(tr("postgresql://user@host/licenses?sslmode=require"));
    m_sharedRegisterEdit->setToolTip(tr("Leave empty to keep the records in the license file"));
    m_sharedRegisterEdit->setAccessibleDescription(tr("Leave empty to keep the records in the license file"));
    m_testRegisterButton->setText(tr("&Test"));
    m_testRegisterButton->setAccessibleDescription(tr("Connects to the shared register at the address typed"));
    m_languageGroup->setTitle(tr("&Language"));
    m_saveButton->setText(tr("&Save"));
    m_closeButton->setText(tr("&Close"));
    // The languages take the first letters of their names that no other Alt key of the
    // dialog uses.
    QString taken;
    for (const QString& text :
         {m_dataFolderLabel->text(), m_licenseeLabel->text(), m_mailClientLabel->text(), m_warnDaysLabel->text(),
          m_historyLabel->text(), m_historyCheck->text(), m_sharedRegisterLabel->text(), m_testRegisterButton->text(),
          m_languageGroup->title(), m_saveButton->text(), m_closeButton->text()})
        if (const QChar letter = mnemonicLetter(text); !letter.isNull())
            taken.append(letter);
    const QList<InterfaceLanguage>& languages = interfaceLanguages();
    for (int i = 0; i < languages.size(); ++i)
        m_languageRadios[i]->setText(withFreeMnemonic(languageName(languages[i]), taken));
    m_backupButton->setToolTip(tr("Open data directory/Backup files"));
    m_backupButton->setAccessibleName(tr("Open data directory/Backup files"));
    m_backupButton->setAccessibleDescription(tr("Opens the window that backs up and restores the data directory"));
}

void SettingsDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SettingsDialog::showStored() {
    m_settings = m_store->settings();
    m_licenseeEdit->setText(trimBlanks(m_settings.defaultLicensee));
    showMailClient(m_settings.mailClientPath);
    m_warnDaysSpin->setValue(m_settings.warnDays);
    m_sharedRegisterEdit->setText(m_settings.sharedRegister);
    if (!showsRegisterHistory()) {
        m_historyCheck->setChecked(m_settings.historyKept);
        m_historyYearsSpin->setValue(m_settings.historyYears);
        m_historyYearsSpin->setEnabled(m_settings.historyKept);
    }
}

void SettingsDialog::showRegisterHistory() {
    m_shownRegisterHistory.reset();
    m_historyReadError.clear();
    if (!showsRegisterHistory()) {
        // The licence file's, as the settings file holds them (not what a cancelled showing left).
        m_historyCheck->setEnabled(true);
        m_historyCheck->setChecked(m_settings.historyKept);
        m_historyYearsSpin->setValue(m_settings.historyYears);
        m_historyYearsSpin->setEnabled(m_settings.historyKept);
        retranslate();
        return;
    }
    try {
        m_shownRegisterHistory = m_registerHistory.read();
    } catch (const Error& e) {
        m_historyReadError = e.message();
    }
    const RegisterHistory shown = m_shownRegisterHistory.value_or(RegisterHistory{true, 0, false});
    m_historyCheck->setChecked(shown.kept);
    m_historyYearsSpin->setValue(shown.years);
    m_shownRegisterYears = m_historyYearsSpin->value(); // a register may keep more years than it shows
    const bool editable = m_shownRegisterHistory && shown.mayChange;
    m_historyCheck->setEnabled(editable);
    m_historyYearsSpin->setEnabled(editable && shown.kept);
    retranslate();
}

void SettingsDialog::writeFile(const QString& sharedRegister) {
    Settings s = m_settings;
    s.mailClientPath = shownMailClient();
    s.defaultLicensee = m_licenseeEdit->text();
    s.language = selectedItem();
    s.warnDays = m_warnDaysSpin->value();
    s.sharedRegister = sharedRegister;
    // The history controls show the register's settings or the licence file's.
    if (!showsRegisterHistory()) {
        s.historyKept = m_historyCheck->isChecked();
        s.historyYears = m_historyYearsSpin->value();
    }
    m_store->save(s);
    m_settings = s;
}

void SettingsDialog::writeBackupFolder(const QString& folder) {
    m_settings.backupFolder = folder;
    // Only the backup folder changes: the file's other lines stay as the file holds them, so
    // that what the user has not saved in this dialog is not stored by the way.
    Settings s = fileIsPresent(m_store->path()) ? m_store->load() : Settings();
    s.backupFolder = folder;
    m_store->save(s);
}

void SettingsDialog::showMailClient(const QString& path) {
    m_mailClientEdit->setText(path);
    m_mailClientChoice->setCurrentIndex(path.isEmpty() ? 0 : 1);
    onMailClientChoiceChanged(); // also when the index stays
}

QString SettingsDialog::shownMailClient() const {
    return m_mailClientChoice->currentIndex() == 0 ? QString() : m_mailClientEdit->text();
}

void SettingsDialog::onMailClientChoiceChanged() {
    const bool program = m_mailClientChoice->currentIndex() == 1;
    m_mailClientEdit->setEnabled(program);
    m_mailClientBrowseButton->setEnabled(program);
}

void SettingsDialog::onMailClientBrowseClicked() {
    const QString shown = trimBlanks(m_mailClientEdit->text());
#ifdef Q_OS_WIN
    const QString start = shown;
#else
    const QString start = shown.isEmpty() ? QStringLiteral("/usr/bin") : shown;
#endif
    const QString chosen = QFileDialog::getOpenFileName(this, tr("Choose the mail program"), start);
    if (chosen.isEmpty())
        return;
    m_mailClientEdit->setText(QDir::toNativeSeparators(chosen));
    m_mailClientChoice->setCurrentIndex(1);
}

void SettingsDialog::onLanguageClicked() {
    m_language = selectedItem();
    setInterfaceLanguage(m_language);
}

void SettingsDialog::onSaveClicked() {
    // An address that cannot be read is refused before anything is written, and only the
    // address without its password goes into the file.
    const QString typed = trimBlanks(m_sharedRegisterEdit->text());
    RegisterAddress address{typed, false};
    if (!typed.isEmpty() && m_readRegisterAddress) {
        try {
            address = m_readRegisterAddress(typed);
        } catch (const Error& e) {
            m_messages.warn(this, e.message());
            m_sharedRegisterEdit->setFocus();
            return;
        }
    }
    const bool changed = address.withoutPassword != m_settings.sharedRegister || address.hadPassword;
    bool saved = false;
    runGuarded(this, m_messages, [&] {
        if (changed && m_beforeRegisterChange && !m_beforeRegisterChange())
            return;
        // The register's history settings first: when they cannot be written, nothing is.
        if (m_shownRegisterHistory && m_shownRegisterHistory->mayChange) {
            const RegisterHistory& shown = *m_shownRegisterHistory;
            const int years = m_historyYearsSpin->value();
            const RegisterHistory chosen{m_historyCheck->isChecked(),
                                         years == m_shownRegisterYears ? shown.years : years, true};
            if (chosen.kept != shown.kept || chosen.years != shown.years) {
                m_registerHistory.write(chosen);
                m_shownRegisterHistory = chosen;
                m_shownRegisterYears = years;
            }
        }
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

void SettingsDialog::onRegisterEdited() {
    m_testRegisterButton->setEnabled(!trimBlanks(m_sharedRegisterEdit->text()).isEmpty());
}

void SettingsDialog::onTestRegisterClicked() {
    const QString typed = trimBlanks(m_sharedRegisterEdit->text());
    if (typed.isEmpty() || !m_testRegister)
        return;
    runGuarded(this, m_messages, [&] {
        QString where;
        try {
            where = m_testRegister(typed);
        } catch (const Error& e) {
            m_messages.warn(this, e.message());
            return;
        }
        m_messages.inform(this, tr("The connection to the shared register %1 works.").arg(where));
    });
}

void SettingsDialog::onCloseClicked() {
    m_cancelled = true;
    reject();
}

void SettingsDialog::onOpenBackupClicked() {
    const QString folder = trimBlanks(m_dataFolderEdit->text());
    if (folder.isEmpty() || !m_backupDialog)
        return;
    m_backupDialog->setSourceFolder(folder);
    m_backupDialog->setTargetFolder(folder);
    m_backupDialog->setLastRestore(m_settings.lastRestore);
    m_backupDialog->setBeforeRestore(m_beforeRestore);
    m_backupDialog->setBackupFolder(m_settings.backupFolder);
    m_backupDialog->exec();
    const QString backupFolder = m_backupDialog->backupFolder();
    if (!m_backupDialog->wasRestored()) {
        // A backup folder of the user's choice is remembered at once; nothing else is written.
        if (backupFolder != m_settings.backupFolder)
            runGuarded(this, m_messages, [&] { writeBackupFolder(backupFolder); });
        return;
    }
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
        m_settings.lastRestore = m_backupDialog->lastRestore();
        m_settings.backupFolder = backupFolder; // the folder in use, not the one the restored file names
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
