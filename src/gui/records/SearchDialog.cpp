/*
 * Runs a small modal dialog that asks for a search term. The constructor places a label, a line
 * edit and two panel buttons at fixed positions and wires OK and Cancel to their slots. Each
 * showing clears the stored term and the field, then gives the field focus. An event filter on the
 * field turns Return or Enter into onOkClicked, which stores the trimmed text and accepts. Every
 * cancel path ends in reject, which empties the term, so searchTerm reads empty after a cancel.
 */
#include "gui/records/SearchDialog.h"
#include "core/platform/TextRules.h"
#include "gui/platform/Look.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace quilo {

SearchDialog::SearchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("searchDialog"));
    setFont(tahomaPixelFont(13));
    setFixedSize(358, 98);
    setSizeGripEnabled(false);

    m_termLabel = new QLabel(this);
    m_termLabel->setObjectName(QStringLiteral("termLabel"));
    m_termLabel->setGeometry(8, 19, 90, 16);
    m_termLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_termEdit = new QLineEdit(this);
    m_termEdit->setObjectName(QStringLiteral("termEdit"));
    m_termEdit->setGeometry(100, 16, 250, 22);
    m_termLabel->setBuddy(m_termEdit);
    // The filter lets eventFilter see key presses on the field before the line edit handles them.
    m_termEdit->installEventFilter(this);

    QFrame* okPanel = nullptr;
    m_okButton = panelButton(this, QStringLiteral("okButton"), &okPanel, PanelBevel::Sunken);
    okPanel->setGeometry(182, 56, 80, 28);
    QFrame* cancelPanel = nullptr;
    m_cancelButton = panelButton(this, QStringLiteral("cancelButton"), &cancelPanel, PanelBevel::Sunken);
    cancelPanel->setGeometry(270, 56, 80, 28);
    for (QPushButton* button : {m_okButton, m_cancelButton}) {
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoDefault(true); // Enter on a focused button presses that button
    }
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &SearchDialog::onOkClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &SearchDialog::onCancelClicked);

    // Runs last because it writes texts into all four widgets made above.
    retranslate();
}

void SearchDialog::prepareToShow() {
    m_searchTerm.clear();
    m_termEdit->clear();
}

void SearchDialog::retranslate() {
    setWindowTitle(tr("Find"));
    m_termLabel->setText(tr("&Search string"));
    m_cancelButton->setText(tr("&Cancel"));
    m_okButton->setText(tr("&OK"));
}

void SearchDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SearchDialog::onOkClicked() {
    // A field of only blanks still accepts, with an empty term.
    m_searchTerm = trimBlanks(m_termEdit->text());
    done(QDialog::Accepted);
}

void SearchDialog::onCancelClicked() {
    // Goes through the overridden reject, so the term is cleared here as for Escape.
    reject();
}

void SearchDialog::reject() {
    m_searchTerm.clear();
    QDialog::reject();
}

bool SearchDialog::handleTermKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onOkClicked();
        // Returning true consumes the key, so neither the line edit nor the dialog's
        // default-button handling sees it again.
        return true;
    }
    return false;
}

void SearchDialog::showEvent(QShowEvent* event) {
    prepareToShow();
    QDialog::showEvent(event);
    // Focus is set after the base handling so that the field holds it once the dialog is visible.
    m_termEdit->setFocus();
}

void SearchDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintGradient(painter, rect());
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_termEdit && event->type() == QEvent::KeyPress)
        return handleTermKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

} // namespace quilo
