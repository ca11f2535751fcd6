/*
 * Builds the cost calculator: a gradient background holding four labelled fields (price, users,
 * price per user, total) above the Calc and Close buttons. setFigures fills price and users and
 * chooses the locale the numbers are read and written in. Each showing the program asks for
 * empties the results and calculates at once. calculate reads the fields, hands them to
 * calculateCosts, writes the results back and remembers what it read and wrote, so the next run
 * can tell whether the price-per-user field holds the user's own figure.
 */
#include "gui/costs/CostCalculatorDialog.h"

#include "core/costs/Costs.h"
#include "core/platform/TextRules.h"
#include "gui/platform/Look.h"
#include "gui/platform/Messages.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace quilo {

namespace {

// The fixed client size; the 150-pixel fields fit between the 13-pixel side margins (13 + 150 + 13
// = 176 of 177).
constexpr int ClientWidth = 177;
constexpr int ClientHeight = 226;
constexpr int FieldWidth = 150;

} // namespace

CostCalculatorDialog::CostCalculatorDialog(Messages& messages, QWidget* parent)
    : QDialog(parent), m_messages(messages) {
    setObjectName(QStringLiteral("costCalculatorDialog"));
    setFont(tahomaFont(8));
    setFixedSize(ClientWidth, ClientHeight);
    // Drops the context-help button from the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_background = new GradientWidget(this);
    m_background->setObjectName(QStringLiteral("background"));
    outer->addWidget(m_background);

    auto* column = new QVBoxLayout(m_background);
    column->setContentsMargins(13, 6, 13, 8);
    column->setSpacing(0);

    // A field named <role>Edit under its label <role>Label.
    auto addLabelledEdit = [&](const QString& role, QLabel*& label) {
        label = new QLabel(m_background);
        label->setObjectName(role + QStringLiteral("Label"));
        auto* edit = new QLineEdit(m_background);
        edit->setObjectName(role + QStringLiteral("Edit"));
        edit->setFixedWidth(FieldWidth);
        label->setBuddy(edit);
        column->addWidget(label);
        column->addSpacing(2);
        column->addWidget(edit);
        column->addSpacing(7);
        return edit;
    };
    m_priceEdit = addLabelledEdit(QStringLiteral("price"), m_priceLabel);
    m_usersEdit = addLabelledEdit(QStringLiteral("users"), m_usersLabel);
    m_pricePerUserEdit = addLabelledEdit(QStringLiteral("pricePerUser"), m_pricePerUserLabel);
    m_totalEdit = addLabelledEdit(QStringLiteral("total"), m_totalLabel);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    QFrame* calculatePanel = nullptr;
    m_calculateButton = panelButton(m_background, QStringLiteral("calculateButton"), &calculatePanel);
    QFrame* closePanel = nullptr;
    m_closeButton = panelButton(m_background, QStringLiteral("closeButton"), &closePanel);
    // panelButton hands back the frame around each button; both frames are 72 by 29, side by side,
    // and the stretch after them keeps them at the left.
    for (QFrame* panel : {calculatePanel, closePanel}) {
        panel->setFixedSize(72, 29);
        buttons->addWidget(panel);
    }
    buttons->addStretch(1);
    column->addLayout(buttons);

    // Enter in a field presses "Calc"; on a focused "Close" it presses that one.
    m_calculateButton->setDefault(true);
    m_closeButton->setAutoDefault(true);

    connect(m_calculateButton, &QPushButton::clicked, this, &CostCalculatorDialog::onCalculateClicked);
    connect(m_closeButton, &QPushButton::clicked, this, &CostCalculatorDialog::onCloseClicked);

    retranslate();
}

void CostCalculatorDialog::setFigures(const QString& recordPrice, const QString& recordUsers, DecimalMark mark) {
    // Example: with a locale that already writes commas and a comma mark, the locale's own form is
    // used; with an English locale and a comma mark, the German form reads "12,50" as 12.5; any
    // other mismatch falls back to the C locale.
    if (mark == decimalMarkOf(QLocale()))
        m_numbers = QLocale();
    else if (mark == DecimalMark::Comma)
        m_numbers = QLocale(QLocale::German, QLocale::Germany);
    else
        m_numbers = QLocale::c();
    // Only the price is normalised; the users field is just trimmed. The result fields are not
    // touched here: the showing empties them.
    m_priceEdit->setText(normalisePrice(trimBlanks(recordPrice)));
    m_usersEdit->setText(trimBlanks(recordUsers));
}

void CostCalculatorDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only a showing asked for by the program, not one the window system reports on
    // restoring the window.
    if (!event->spontaneous())
        prepareToShow();
}

// Clearing the remembered text makes the empty field equal to it, so typedSinceLast is false and
// no figure counts as given: the price per user comes from price and users.
void CostCalculatorDialog::prepareToShow() {
    m_pricePerUserEdit->clear();
    m_totalEdit->clear();
    m_writtenPricePerUser.clear();
    m_pricePerUserGiven = false;
    calculate();
}

void CostCalculatorDialog::onCalculateClicked() {
    calculate();
}

void CostCalculatorDialog::onCloseClicked() {
    close();
}

void CostCalculatorDialog::retranslate() {
    setWindowTitle(tr("Calculate"));
    m_priceLabel->setText(tr("Price"));
    m_usersLabel->setText(tr("Number of users"));
    m_pricePerUserLabel->setText(tr("Price/User"));
    m_totalLabel->setText(tr("Total costs"));
    m_closeButton->setText(tr("Close"));
    m_calculateButton->setText(tr("Calc"));
}

void CostCalculatorDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void CostCalculatorDialog::calculate() {
    const QString price = trimBlanks(m_priceEdit->text());
    const QString users = trimBlanks(m_usersEdit->text());
    const QString pricePerUser = m_pricePerUserEdit->text();
    // The field holds the user's figure when it was typed since the last calculation, or
    // was the user's figure then and price and users have not changed since.
    const bool typedSinceLast = pricePerUser != m_writtenPricePerUser;
    // Example: the last run wrote "5.00" and the user types "4": the texts differ, so 4 is given.
    // Calc again with the same price and users: the field matches what was written, but
    // figuresKept and m_pricePerUserGiven keep 4 as given. If users change, it is worked out anew.
    const bool figuresKept = price == m_calculatedPrice && users == m_calculatedUsers;
    const bool given = typedSinceLast || (m_pricePerUserGiven && figuresKept);

    const CostResult result = calculateCosts({price, users, given ? pricePerUser : QString()}, m_numbers);
    // When calculateCosts did not run, the fields and the remembered state stay as they were.
    if (!result.ran)
        return;
    // The error box comes first, then the result texts are still written and remembered.
    if (result.failed)
        m_messages.error(this, tr("Convert error!"));
    m_pricePerUserEdit->setText(result.pricePerUserText);
    m_totalEdit->setText(result.totalText);

    m_calculatedPrice = price;
    m_calculatedUsers = users;
    m_writtenPricePerUser = result.pricePerUserText;
    // After a failure the field shows the calculator's zero, not the user's figure.
    m_pricePerUserGiven = given && !trimBlanks(pricePerUser).isEmpty() && !result.failed;
}

} // namespace quilo
