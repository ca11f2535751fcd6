#pragma once

#include "core/platform/LocaleFormat.h"
#include "core/records/Renewal.h"

#include <QDialog>
#include <QString>

class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

namespace quilo {

// The small dialog that renews a licence in one step: the new start and end dates, the price
// and the product key, prefilled with what proposeRenewal proposes. The caller fills it with
// setRecord, shows it modally and, when it was accepted, saves terms() as one change of the
// record. OK is offered only while the new end date does not lie before the new start date.
class RenewDialog : public QDialog {
    Q_OBJECT
public:
    explicit RenewDialog(QWidget* parent = nullptr);

    // Shows the proposal for the licence of `software`; the dates are shown in `dates`, the
    // register's format.
    void setRecord(const QString& software, const RenewalTerms& proposal, const DateFormat& dates);
    // The terms as the user left them.
    RenewalTerms terms() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    // Sets the texts in the interface language.
    void retranslate();
    // Offers OK only for a term whose end does not lie before its start.
    void checkTerm();

    QString m_software;
    QLabel* m_recordLabel = nullptr;
    QLabel* m_startLabel = nullptr;
    QLabel* m_endLabel = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_productKeyLabel = nullptr;
    QLabel* m_problemLabel = nullptr;
    QDateEdit* m_startDateEdit = nullptr;
    QDateEdit* m_endDateEdit = nullptr;
    QLineEdit* m_priceEdit = nullptr;
    QLineEdit* m_productKeyEdit = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace quilo
