/*
 * Shows a licence renewal's new dates, price and product key so the user can adjust them before
 * saving. The constructor builds a form of two date edits and two line edits under a record label,
 * with a hidden problem line and OK/Cancel. setRecord sets the date display format, fills the
 * fields from the proposal, sets the texts with the software's name and checks the term. Each date
 * change runs checkTerm, which disables OK and shows the problem line while the end lies before
 * the start; terms() reads the four fields back.
 */
#include "gui/records/RenewDialog.h"

#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quilo {

RenewDialog::RenewDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("renewDialog"));
    auto* layout = new QVBoxLayout(this);
    m_recordLabel = new QLabel(this);
    m_recordLabel->setObjectName(QStringLiteral("recordLabel"));
    m_recordLabel->setWordWrap(true);
    layout->addWidget(m_recordLabel);

    auto* form = new QFormLayout;
    // Each date edit gets a calendar popup, a range from 1753-01-01 to 9999-12-31, and a check of
    // the term on every change.
    const auto dateEdit = [this](const char* name) {
        auto* edit = new QDateEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setCalendarPopup(true);
        edit->setMinimumDate(QDate(1753, 1, 1));
        edit->setMaximumDate(QDate(9999, 12, 31));
        connect(edit, &QDateEdit::dateChanged, this, [this] { checkTerm(); });
        return edit;
    };
    m_startDateEdit = dateEdit("startDateEdit");
    m_endDateEdit = dateEdit("endDateEdit");
    m_priceEdit = new QLineEdit(this);
    m_priceEdit->setObjectName(QStringLiteral("priceEdit"));
    m_productKeyEdit = new QLineEdit(this);
    m_productKeyEdit->setObjectName(QStringLiteral("productKeyEdit"));
    m_startLabel = new QLabel(this);
    m_endLabel = new QLabel(this);
    m_priceLabel = new QLabel(this);
    m_productKeyLabel = new QLabel(this);
    const std::pair<QLabel*, QWidget*> rows[] = {{m_startLabel, m_startDateEdit},
                                                 {m_endLabel, m_endDateEdit},
                                                 {m_priceLabel, m_priceEdit},
                                                 {m_productKeyLabel, m_productKeyEdit}};
    for (const auto& [label, field] : rows) {
        // The buddy lets the & key in each label's text move focus to its field.
        label->setBuddy(field);
        form->addRow(label, field);
    }
    layout->addLayout(form);

    m_problemLabel = new QLabel(this);
    m_problemLabel->setObjectName(QStringLiteral("problemLabel"));
    m_problemLabel->setWordWrap(true);
    // Stays hidden until checkTerm finds an end before the start.
    m_problemLabel->hide();
    layout->addWidget(m_problemLabel);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("okButton"));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cancelButton"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    retranslate();
}

// The display format is set before the dates. retranslate runs so the record label names the
// software. checkTerm is called directly because setDate does not emit dateChanged when the date
// stays the same. Focus lands on the end date.
void RenewDialog::setRecord(const QString& software, const RenewalTerms& proposal, const DateFormat& dates) {
    m_software = software;
    for (QDateEdit* edit : {m_startDateEdit, m_endDateEdit})
        edit->setDisplayFormat(dates.pattern());
    m_startDateEdit->setDate(proposal.start);
    m_endDateEdit->setDate(proposal.end);
    m_priceEdit->setText(proposal.price);
    m_productKeyEdit->setText(proposal.productKey);
    retranslate();
    checkTerm();
    m_endDateEdit->setFocus();
}

RenewalTerms RenewDialog::terms() const {
    return RenewalTerms{m_startDateEdit->date(), m_endDateEdit->date(), m_priceEdit->text(), m_productKeyEdit->text()};
}

void RenewDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// The record label names the software only when a name was given to setRecord.
void RenewDialog::retranslate() {
    setWindowTitle(tr("Renew license"));
    m_recordLabel->setText(m_software.isEmpty() ? tr("The license's new term:")
                                                : tr("The new term of the license \"%1\":").arg(m_software));
    m_startLabel->setText(tr("New &start date"));
    m_endLabel->setText(tr("New &end date"));
    m_priceLabel->setText(tr("&Price"));
    m_productKeyLabel->setText(tr("Product &key"));
    m_problemLabel->setText(tr("The end date lies before the start date."));
}

// Equal dates are a valid term: a licence that starts and ends on the same day keeps OK enabled.
void RenewDialog::checkTerm() {
    const bool valid = m_endDateEdit->date() >= m_startDateEdit->date();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(valid);
    m_problemLabel->setVisible(!valid);
}

} // namespace quilo
