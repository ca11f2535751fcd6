/*
 * Builds the register controls on the dialog it is given: ticking Keep enables the years box, and
 * typing a non-blank address enables Test. On each showing, prepareToShow chooses whether the
 * history controls present the licence file's settings from Settings or a shared register's, read
 * through m_historyAccess. showStored and storeInto touch the history controls only in the
 * licence-file case. On Save, the dialog calls typedAddress, then readAddress, then
 * writeRegisterHistory before its own file write. retranslate has to run after prepareToShow,
 * because the history label and the reason text depend on which settings are shown and on any read
 * error.
 */
#include "gui/settings/RegisterPane.h"

#include "core/platform/Errors.h"
#include "core/platform/TextRules.h"
#include "gui/platform/CommandGuard.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"
#include "gui/settings/LimitSpinBox.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace quilo {

RegisterPane::RegisterPane(QWidget* dialog, Messages& messages, int top)
    : QObject(dialog), m_dialog(dialog), m_messages(messages) {
    // The history of changes beside the licence file: kept or not, and for how many years.
    m_historyLabel = new QLabel(dialog);
    m_historyLabel->setObjectName(QStringLiteral("historyLabel"));
    m_historyLabel->setGeometry(16, top, 401, 15);
    m_historyCheck = new QCheckBox(dialog);
    m_historyCheck->setObjectName(QStringLiteral("historyCheck"));
    m_historyCheck->setGeometry(16, top + 16, 100, 23);
    m_historyCheck->setChecked(true);
    {
        // Greyed (a register's setting the login may not change), its text still shows on the
        // dialog's light background.
        QPalette palette = m_historyCheck->palette();
        palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x70, 0x70, 0x70));
        palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x70, 0x70, 0x70));
        m_historyCheck->setPalette(palette);
    }
    m_historyYearsSpin = new LimitSpinBox(dialog);
    m_historyYearsSpin->setObjectName(QStringLiteral("historyYearsSpin"));
    m_historyYearsSpin->setRange(0, MaxHistoryYears);
    m_historyYearsSpin->setGeometry(122, top + 16, 121, 23);
    m_historyLabel->setBuddy(m_historyYearsSpin);
    connect(m_historyCheck, &QCheckBox::toggled, m_historyYearsSpin, &QWidget::setEnabled);
    // On a shared register: why its history settings cannot be changed, when they cannot.
    m_historyReasonLabel = new QLabel(dialog);
    m_historyReasonLabel->setObjectName(QStringLiteral("historyReasonLabel"));
    m_historyReasonLabel->setGeometry(252, top + 15, 165, 30);
    m_historyReasonLabel->setWordWrap(true);

    // Where the licence records are kept: a shared register's address, or empty for the
    // licence file. Test tries the address typed.
    m_sharedRegisterLabel = new QLabel(dialog);
    m_sharedRegisterLabel->setObjectName(QStringLiteral("sharedRegisterLabel"));
    m_sharedRegisterLabel->setGeometry(16, top + 48, 401, 15);
    m_sharedRegisterEdit = new QLineEdit(dialog);
    m_sharedRegisterEdit->setObjectName(QStringLiteral("sharedRegisterEdit"));
    m_sharedRegisterEdit->setGeometry(16, top + 64, 316, 23);
    m_sharedRegisterEdit->setClearButtonEnabled(true);
    m_sharedRegisterLabel->setBuddy(m_sharedRegisterEdit);
    QFrame* testPanel = nullptr;
    m_testRegisterButton = panelButton(dialog, QStringLiteral("testRegisterButton"), &testPanel);
    // panelButton hands back the surrounding frame through testPanel, and the geometry is placed
    // on that frame rather than on the button.
    testPanel->setGeometry(340, top + 62, 77, 27);
    m_testRegisterButton->setAutoDefault(true);
    // Stays disabled until onAddressEdited sees an address that is not blank.
    m_testRegisterButton->setEnabled(false);

    connect(m_testRegisterButton, &QPushButton::clicked, this, &RegisterPane::onTestClicked);
    connect(m_sharedRegisterEdit, &QLineEdit::textChanged, this, &RegisterPane::onAddressEdited);
}

void RegisterPane::retranslate() {
    // The label names whose history is shown, so it is only right once prepareToShow has set the
    // access for this showing.
    m_historyLabel->setText(showsRegisterHistory() ? tr("Histor&y of changes (shared register)")
                                                   : tr("Histor&y of changes (license file)"));
    // A read error takes precedence; in that case m_shownHistory is empty, so the mayChange branch
    // could not apply anyway.
    if (!m_historyReadError.isEmpty()) {
        m_historyReasonLabel->setText(tr("The register's settings could not be read."));
        m_historyReasonLabel->setToolTip(m_historyReadError);
    } else if (m_shownHistory && !m_shownHistory->mayChange) {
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
    // The minimum is 0, which the spin box displays as its special text "All years".
    m_historyYearsSpin->setToolTip(tr("Changes older than this many years are deleted from the history; %1 keeps all")
                                       .arg(m_historyYearsSpin->minimum()));
    m_historyYearsSpin->setAccessibleName(tr("Years of history kept"));
    m_sharedRegisterLabel->setText(tr("Shared &register (PostgreSQL)"));
    m_sharedRegisterEdit->setPlaceholderText(tr("postgresql://user@host/licenses?sslmode=require"));
    m_sharedRegisterEdit->setToolTip(tr("Leave empty to keep the records in the license file"));
    m_sharedRegisterEdit->setAccessibleDescription(tr("Leave empty to keep the records in the license file"));
    m_testRegisterButton->setText(tr("&Test"));
    m_testRegisterButton->setAccessibleDescription(tr("Connects to the shared register at the address typed"));
}

QStringList RegisterPane::mnemonicTexts() const {
    return {m_historyLabel->text(), m_historyCheck->text(), m_sharedRegisterLabel->text(),
            m_testRegisterButton->text()};
}

void RegisterPane::showStored(const Settings& settings) {
    m_sharedRegisterEdit->setText(settings.sharedRegister);
    // While a register's history is shown, its controls keep the register's values and only the
    // address is refreshed.
    if (!showsRegisterHistory()) {
        m_historyCheck->setChecked(settings.historyKept);
        m_historyYearsSpin->setValue(settings.historyYears);
        // setChecked emits toggled only when the state changes, so the enabled state is set
        // explicitly to match in every case.
        m_historyYearsSpin->setEnabled(settings.historyKept);
    }
}

void RegisterPane::prepareToShow(const Settings& settings) {
    m_sharedRegisterEdit->setText(settings.sharedRegister);
    m_sharedRegisterEdit->setCursorPosition(0); // the beginning of a long address shows
    // Cleared before reading, so a failed read leaves nothing shown, which writeRegisterHistory
    // treats as nothing to write.
    m_shownHistory.reset();
    m_historyReadError.clear();
    if (!showsRegisterHistory()) {
        // The licence file's, as the settings file holds them (not what a cancelled showing left).
        m_historyCheck->setEnabled(true);
        m_historyCheck->setChecked(settings.historyKept);
        m_historyYearsSpin->setValue(settings.historyYears);
        m_historyYearsSpin->setEnabled(settings.historyKept);
        return;
    }
    try {
        m_shownHistory = m_historyAccess.read();
    } catch (const Error& e) {
        m_historyReadError = e.message();
    }
    // When the read failed, the controls show Keep with All years. mayChange is false, and
    // editable is false anyway because nothing was read.
    const History shown = m_shownHistory.value_or(History{true, 0, false});
    m_historyCheck->setChecked(shown.kept);
    m_historyYearsSpin->setValue(shown.years);
    // Holds the value after setValue clamps it to the range. If the range ended at 99 and the
    // register kept 150, this would be 99.
    m_shownYears = m_historyYearsSpin->value(); // a register may keep more years than it shows
    const bool editable = m_shownHistory && shown.mayChange;
    m_historyCheck->setEnabled(editable);
    // Set after setChecked, whose toggled signal would otherwise leave the years box enabled on a
    // register the login may not change.
    m_historyYearsSpin->setEnabled(editable && shown.kept);
}

QString RegisterPane::typedAddress() const {
    return trimBlanks(m_sharedRegisterEdit->text());
}

std::optional<RegisterPane::Address> RegisterPane::readAddress(const QString& typed) {
    // An empty address means the licence file. With no reader set, the typed text is taken as the
    // address, with no password.
    if (typed.isEmpty() || !m_readAddress)
        return Address{typed, false};
    try {
        return m_readAddress(typed);
    } catch (const Error& e) {
        m_messages.warn(m_dialog, e.message());
        m_sharedRegisterEdit->setFocus();
        // Returning nothing makes the dialog's Save stop before anything is written.
        return std::nullopt;
    }
}

void RegisterPane::storeInto(Settings& settings) const {
    // The history controls show the register's settings or the licence file's.
    if (!showsRegisterHistory()) {
        settings.historyKept = m_historyCheck->isChecked();
        settings.historyYears = m_historyYearsSpin->value();
    }
}

void RegisterPane::writeRegisterHistory() {
    // Nothing was read, or the login may not change it, so there is nothing this pane may write.
    if (!m_shownHistory || !m_shownHistory->mayChange)
        return;
    const History& shown = *m_shownHistory;
    const int years = m_historyYearsSpin->value();
    // If the years box still shows what it showed, the register's own years are kept, so a clamped
    // value is never written back. For example, the register holds 150, the box shows 99, and the
    // user only unticks Keep: the write carries 150.
    const History chosen{m_historyCheck->isChecked(), years == m_shownYears ? shown.years : years, true};
    if (chosen.kept != shown.kept || chosen.years != shown.years) {
        // If write throws, the shown state below stays as it was, so the next Save compares
        // against the register's real settings again.
        m_historyAccess.write(chosen);
        m_shownHistory = chosen;
        m_shownYears = years;
    }
}

void RegisterPane::onAddressEdited() {
    m_testRegisterButton->setEnabled(!typedAddress().isEmpty());
}

void RegisterPane::onTestClicked() {
    const QString typed = typedAddress();
    // The button can be enabled with no tester set; in that case a click does nothing.
    if (typed.isEmpty() || !m_testRegister)
        return;
    // The tester's Error is caught inside and shown as a warning. Only success reaches the message
    // naming the address the tester returned.
    runGuarded(m_dialog, m_messages, [&] {
        QString where;
        try {
            where = m_testRegister(typed);
        } catch (const Error& e) {
            m_messages.warn(m_dialog, e.message());
            return;
        }
        m_messages.inform(m_dialog, tr("The connection to the shared register %1 works.").arg(where));
    });
}

} // namespace quilo
