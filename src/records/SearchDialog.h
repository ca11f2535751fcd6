#pragma once

#include <QDialog>
#include <QString>

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace quilo {

// The small dialog that asks for a search term. The caller sets FLanguage, shows it
// modally and reads SuchString afterwards: the trimmed term, or empty when the user
// cancelled. It is left through its two buttons or Enter; Escape and the window's
// close command do nothing.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    explicit SearchDialog(QWidget* parent = nullptr);

    QString SuchString;
    int FLanguage = 1;

    // Handlers.
    void FormShow();
    void ButtonOkClick();
    void ButtonCancelClick();
    // Enter runs ButtonOkClick; returns true when the key was used.
    bool EditInputKeyDown(QKeyEvent* event);

    QLineEdit* EditInput = nullptr;
    QPushButton* ButtonSave = nullptr;
    QPushButton* ButtonCancel = nullptr;

public Q_SLOTS:
    // Escape and the window's close command end nothing here.
    void reject() override {}

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_inputLabel = nullptr;
};

} // namespace quilo
