#pragma once

#include "core/platform/NumberText.h"

#include <QDialog>
#include <QLocale>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quilo {

class GradientWidget;
class Messages;

// The cost calculator: works out the price per user and the total costs of the licence
// on screen. Created once and reused; the caller fills the figures with setFigures
// and runs exec(). Nothing flows back to the caller. Enter in a field calculates, Escape
// closes.
//
// The price-per-user field is a result and an input: a figure the user types there is
// multiplied by the users to give the total, and stays the user's figure for further
// calculations as long as price and users stay as they were. A figure the calculator
// wrote (or one of the user's after price or users changed) is worked out anew from
// price and users.
class CostCalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostCalculatorDialog(Messages& messages, QWidget* parent = nullptr);

    // Puts the record's price (trimmed, then reduced by normalisePrice) into the price field
    // and the record's number of users (trimmed) into the users field. `mark` is how the
    // register writes its prices: the figures are read and written with it, in the locale's
    // own form when the locale uses the same decimal mark.
    void setFigures(const QString& recordPrice, const QString& recordUsers, DecimalMark mark = decimalMarkOf());

public Q_SLOTS:
    void onCalculateClicked();
    void onCloseClicked();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Empties the results and calculates; runs each time the dialog is shown.
    void prepareToShow();
    // Sets the texts in the interface language.
    void retranslate();
    void calculate();

    Messages& m_messages;
    GradientWidget* m_background = nullptr;
    QLineEdit* m_priceEdit = nullptr;
    QLineEdit* m_usersEdit = nullptr;
    QLineEdit* m_pricePerUserEdit = nullptr;
    QLineEdit* m_totalEdit = nullptr;
    QPushButton* m_calculateButton = nullptr;
    QPushButton* m_closeButton = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_usersLabel = nullptr;
    QLabel* m_pricePerUserLabel = nullptr;
    QLabel* m_totalLabel = nullptr;

    // The numbers' form: the locale's, or one with the register's decimal mark.
    QLocale m_numbers;
    // What the last calculation read and wrote.
    QString m_calculatedPrice;        // the price, trimmed
    QString m_calculatedUsers;        // the number of users, trimmed
    QString m_writtenPricePerUser;    // the text put into the price-per-user field
    bool m_pricePerUserGiven = false; // that text is the user's own figure
};

} // namespace quilo
