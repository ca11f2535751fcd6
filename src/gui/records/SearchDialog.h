#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quilo {

// The small dialog that asks for a search term. The caller shows it
// modally and reads searchTerm() afterwards: the trimmed term, or empty when the user
// cancelled. Enter confirms the term, like the OK button; Escape and the window's close
// command cancel it, like the Cancel button.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(QWidget* parent = nullptr);

    // The term the user confirmed in the last showing; empty when cancelled.
    QString searchTerm() const { return m_searchTerm; }

public Q_SLOTS:
    void onOkClicked();
    void onCancelClicked();
    // Escape and the window's close command: no term, as with the Cancel button.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Empties the term; runs each time the dialog is shown.
    void prepareToShow();
    // Sets the texts in the interface language.
    void retranslate();
    // Enter confirms the term; returns true when the key was used.
    bool handleTermKey(QKeyEvent* event);

    QString m_searchTerm;
    QLabel* m_termLabel = nullptr;
    QLineEdit* m_termEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace quilo
