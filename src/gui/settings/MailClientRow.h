#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace quilo {

// The settings dialog's mail client row: the desktop's default mail program, or a program of
// the user's choice typed or picked with the browse button. Its controls are the dialog's own
// children ("mailClientLabel", "mailClientChoice", "mailClientEdit", "mailClientBrowseButton"),
// placed at `top`.
class MailClientRow : public QObject {
    Q_OBJECT
public:
    MailClientRow(QWidget* dialog, int top);

    // Shows a mail client: the desktop's default for an empty text, else the program.
    void show(const QString& path);
    // The mail client shown: empty for the desktop's default, else the program path.
    QString shown() const;
    // Sets the row's texts in the interface language.
    void retranslate();
    // The row's label, whose Alt key the dialog counts as taken.
    const QLabel* label() const { return m_label; }

private:
    void onChoiceChanged();
    void onBrowseClicked();

    QWidget* m_dialog;
    QLabel* m_label = nullptr;
    // Item 0: the desktop's default mail program; item 1: the program in m_edit.
    QComboBox* m_choice = nullptr;
    QLineEdit* m_edit = nullptr;
    QToolButton* m_browseButton = nullptr;
};

} // namespace quilo
