#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quilo {

class GradientWidget;
class Messages;

// The cost calculator: works out the price per user and the total costs of the licence
// on screen. Created once and reused; the caller fills the figures with SetFigures, sets
// KLanguage and runs exec(). Nothing flows back to the caller.
class CostCalculatorDialog : public QDialog {
    Q_OBJECT
public:
    explicit CostCalculatorDialog(Messages& messages, QWidget* parent = nullptr);

    // The language of the texts: 0 German, any other value English.
    int KLanguage = 1;

    // Puts the record's price (trimmed, then reduced by NormalisePrice) into EditPreis and
    // the record's number of users (trimmed) into EditUser.
    void SetFigures(const QString& recordPrice, const QString& recordUsers);

    void FormShow();
    void ButtonCalcClick();
    void ButtonCloseClick();
    void ApplyLanguage();
    void Calculate();

protected:
    void showEvent(QShowEvent* event) override;

private:
    Messages& m_messages;
    GradientWidget* JvGradient7 = nullptr;
    QLineEdit* EditPreis = nullptr;
    QLineEdit* EditUser = nullptr;
    QLineEdit* EditProUser = nullptr;
    QLineEdit* EditTotal = nullptr;
    QPushButton* ButtonCalc = nullptr;
    QPushButton* ButtonClose = nullptr;
    QLabel* m_labelPreis = nullptr;
    QLabel* m_labelUser = nullptr;
    QLabel* m_labelProUser = nullptr;
    QLabel* m_labelTotal = nullptr;
};

} // namespace quilo
