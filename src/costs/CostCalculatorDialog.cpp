/*
 * A fixed-size dialog with four labelled edits (price, users, price per user, total) on a gradient
 * and two panel buttons. SetFigures fills the price and users. Each showing the program asks for
 * clears the two result edits, reapplies the language and calculates. The Calc button recalculates
 * from the edits as they stand.
 */
#include "costs/CostCalculatorDialog.h"

#include "costs/Costs.h"
#include "platform/Look.h"
#include "platform/Messages.h"
#include "records/LicenceLine.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quilo {

namespace {

constexpr int ClientWidth = 177;
constexpr int ClientHeight = 226;
constexpr int FieldWidth = 150;

// A flat button filling a small bevelled panel.
QPushButton* AddPanelButton(QHBoxLayout* row, const QString& name) {
    auto* panel = new QFrame;
    panel->setObjectName(name + QStringLiteral("Panel"));
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setLineWidth(1);
    // Each panel is fixed at 72 by 29 pixels, and the button, set to expand, fills what its
    // 2-pixel margins leave.
    panel->setFixedSize(72, 29);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    auto* button = new QPushButton(panel);
    button->setObjectName(name);
    button->setFlat(true);
    // Not auto-default, so neither button becomes the default button that Enter in an edit would
    // press.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(button);
    row->addWidget(panel);
    return button;
}

} // namespace

CostCalculatorDialog::CostCalculatorDialog(Messages& messages, QWidget* parent) : QDialog(parent), m_messages(messages) {
    setObjectName(QStringLiteral("FormKosten"));
    setFont(TahomaFont(8));
    setFixedSize(ClientWidth, ClientHeight);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    JvGradient7 = new GradientWidget(this);
    JvGradient7->setObjectName(QStringLiteral("JvGradient7"));
    outer->addWidget(JvGradient7);

    auto* column = new QVBoxLayout(JvGradient7);
    column->setContentsMargins(13, 6, 13, 8);
    column->setSpacing(0);

    // Builds one row: the label above its edit and 2 pixels from it, then 7 before the next label.
    // The label is handed back through the reference so ApplyLanguage can set its text.
    auto addLabelledEdit = [&](const QString& name, QLabel*& label) {
        label = new QLabel(JvGradient7);
        label->setObjectName(name + QStringLiteral("Label"));
        auto* edit = new QLineEdit(JvGradient7);
        edit->setObjectName(name);
        edit->setFixedWidth(FieldWidth);
        label->setBuddy(edit);
        column->addWidget(label);
        column->addSpacing(2);
        column->addWidget(edit);
        column->addSpacing(7);
        return edit;
    };
    EditPreis = addLabelledEdit(QStringLiteral("EditPreis"), m_labelPreis);
    EditUser = addLabelledEdit(QStringLiteral("EditUser"), m_labelUser);
    EditProUser = addLabelledEdit(QStringLiteral("EditProUser"), m_labelProUser);
    EditTotal = addLabelledEdit(QStringLiteral("EditTotal"), m_labelTotal);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    ButtonCalc = AddPanelButton(buttons, QStringLiteral("ButtonCalc"));
    ButtonClose = AddPanelButton(buttons, QStringLiteral("ButtonClose"));
    buttons->addStretch(1);
    column->addLayout(buttons);

    connect(ButtonCalc, &QPushButton::clicked, this, &CostCalculatorDialog::ButtonCalcClick);
    connect(ButtonClose, &QPushButton::clicked, this, &CostCalculatorDialog::ButtonCloseClick);

    // Must come after every label and button exists, since it sets their texts. It runs again on
    // each showing to pick up a KLanguage changed since.
    ApplyLanguage();
}

void CostCalculatorDialog::SetFigures(const QString& recordPrice, const QString& recordUsers) {
    // Only the inputs are set; the result edits keep their old texts until the next showing clears
    // them.
    EditPreis->setText(NormalisePrice(TrimBlanks(recordPrice)));
    EditUser->setText(TrimBlanks(recordUsers));
}

void CostCalculatorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a showing asked for by the program, not one the window system reports on
    // restoring the window.
    if (!event->spontaneous())
        FormShow();
}

void CostCalculatorDialog::FormShow() {
    // Cleared before Calculate so that a per-user figure left from an earlier record is not taken
    // as given. With this edit empty, the price per user is worked out as price divided by users.
    EditProUser->clear();
    EditTotal->clear();
    ApplyLanguage();
    Calculate();
}

void CostCalculatorDialog::ButtonCalcClick() {
    // Nothing is cleared here, so a price per user typed by the user is used as given and only the
    // total follows from it.
    Calculate();
}

void CostCalculatorDialog::ButtonCloseClick() {
    close();
}

void CostCalculatorDialog::ApplyLanguage() {
    const bool german = KLanguage == 0;
    setWindowTitle(german ? QStringLiteral("Kalkulieren") : QStringLiteral("Calculate"));
    m_labelPreis->setText(german ? QStringLiteral("Preis") : QStringLiteral("Price"));
    m_labelUser->setText(german ? QStringLiteral("Nutzeranzahl") : QStringLiteral("Number of users"));
    m_labelProUser->setText(german ? QStringLiteral("Preis/User") : QStringLiteral("Price/User"));
    m_labelTotal->setText(german ? QStringLiteral("Gesamtkosten") : QStringLiteral("Total costs"));
    ButtonClose->setText(german ? QStringLiteral("Schliessen") : QStringLiteral("Close"));
    ButtonCalc->setText(german ? QStringLiteral("Berechnen") : QStringLiteral("Calc"));
}

void CostCalculatorDialog::Calculate() {
    const CostResult result = CalculateCosts({EditPreis->text(), EditUser->text(), EditProUser->text()});
    // With the price or users empty nothing changes. On a failure the message is shown first, and
    // the two result edits still take the returned texts.
    if (!result.ran)
        return;
    if (result.failed)
        m_messages.error(this, QStringLiteral("Convert error!"));
    EditProUser->setText(result.proUserText);
    EditTotal->setText(result.totalText);
}

} // namespace quilo
