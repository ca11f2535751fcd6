/*
 * Places the mail client label, choice box, path field and browse button on the dialog below `top`
 * and keeps them in step. The choice box index decides the mode: 0 is the desktop default and 1 a
 * program. Only with 1 are the field and the browse button enabled. show sets the field and the
 * index from a path. shown reads it back and returns empty for index 0, even if the field still
 * holds text.
 */
#include "gui/settings/MailClientRow.h"

#include "core/platform/TextRules.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace quilo {

MailClientRow::MailClientRow(QWidget* dialog, int top) : QObject(dialog), m_dialog(dialog) {
    m_label = new QLabel(dialog);
    m_label->setObjectName(QStringLiteral("mailClientLabel"));
    m_label->setGeometry(16, top, 401, 15);
    m_choice = new QComboBox(dialog);
    m_choice->setObjectName(QStringLiteral("mailClientChoice"));
    // Two blank items, so retranslate can name them by index 0 and 1. Their texts stay empty until
    // the owner calls retranslate.
    m_choice->addItems({QString(), QString()}); // texts in retranslate()
    m_choice->setGeometry(16, top + 16, 150, 23);
    m_label->setBuddy(m_choice);
    m_edit = new QLineEdit(dialog);
    m_edit->setObjectName(QStringLiteral("mailClientEdit"));
    m_edit->setGeometry(172, top + 16, 214, 23);
    m_browseButton = new QToolButton(dialog);
    m_browseButton->setObjectName(QStringLiteral("mailClientBrowseButton"));
    m_browseButton->setGeometry(392, top + 15, 25, 25);
    m_browseButton->setAutoRaise(false); // framed, so that it shows also when greyed
    m_browseButton->setText(QStringLiteral("..."));
    // Starts on the desktop default, with the field and the browse button greyed.
    show(QString());

    connect(m_choice, &QComboBox::currentIndexChanged, this, &MailClientRow::onChoiceChanged);
    connect(m_browseButton, &QToolButton::clicked, this, &MailClientRow::onBrowseClicked);
}

void MailClientRow::retranslate() {
    m_label->setText(tr("&Mail client"));
    m_choice->setItemText(0, tr("Desktop default"));
    m_choice->setItemText(1, tr("Program"));
    m_browseButton->setToolTip(tr("Choose the mail program"));
    m_browseButton->setAccessibleName(tr("Choose the mail program"));
    m_edit->setAccessibleName(tr("Mail program"));
}

void MailClientRow::show(const QString& path) {
    m_edit->setText(path);
    m_choice->setCurrentIndex(path.isEmpty() ? 0 : 1);
    // setCurrentIndex signals only on a change, so without this call the enabled state could lag
    // when the index was already right.
    onChoiceChanged(); // also when the index stays
}

QString MailClientRow::shown() const {
    return m_choice->currentIndex() == 0 ? QString() : m_edit->text();
}

void MailClientRow::onChoiceChanged() {
    const bool program = m_choice->currentIndex() == 1;
    m_edit->setEnabled(program);
    m_browseButton->setEnabled(program);
}

void MailClientRow::onBrowseClicked() {
    const QString shown = trimBlanks(m_edit->text());
#ifdef Q_OS_WIN
    const QString start = shown;
#else
    // Outside Windows, a blank field starts the browse in /usr/bin. On Windows the blank start is
    // passed on to the file dialog.
    const QString start = shown.isEmpty() ? QStringLiteral("/usr/bin") : shown;
#endif
    const QString chosen = QFileDialog::getOpenFileName(m_dialog, tr("Choose the mail program"), start);
    if (chosen.isEmpty())
        return;
    m_edit->setText(QDir::toNativeSeparators(chosen));
    // Choosing a file switches to the program item, which enables the field through the index
    // signal.
    m_choice->setCurrentIndex(1);
}

} // namespace quilo
