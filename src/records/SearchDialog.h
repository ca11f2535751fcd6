#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quilo {

// The small dialog that asks for a search term. The caller sets the language, shows it
// modally and reads searchTerm() afterwards: the trimmed term, or empty when the user
// cancelled. It is left through its two buttons or Enter; Escape and the window's
// close command do nothing.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(QWidget* parent = nullptr);

    // The language of the texts: 0 German, any other value English.
    void setLanguage(int language) { m_language = language; }
    int language() const { return m_language; }

    // The term the user confirmed in the last showing; empty when cancelled.
    QString searchTerm() const { return m_searchTerm; }

public Q_SLOTS:
    void onOkClicked();
    void onCancelClicked();
    // Escape and the window's close command end nothing here.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Empties the term and sets the texts; runs each time the dialog is shown.
    void prepareToShow();
    // Enter confirms the term; returns true when the key was used.
    bool handleTermKey(QKeyEvent* event);

    int m_language = 1;
    QString m_searchTerm;
    QLabel* m_termLabel = nullptr;
    QLineEdit* m_termEdit = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

} // namespace quilo
