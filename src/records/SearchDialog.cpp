/*
 * A fixed-size modal dialog that asks for a search term. Each showing runs FormShow, which empties
 * the term and the edit and sets German or English texts. OK or Enter stores the trimmed text in
 * SuchString and accepts; Cancel empties it and rejects. Enter is caught by an event filter on the
 * line edit.
 */
#include "records/SearchDialog.h"
#include "platform/Look.h"
#include "records/LicenceLine.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

namespace quilo {

namespace {

// A flat button sitting in a small sunken panel.
QPushButton* PanelButton(QWidget* parent, const QString& name, const QRect& panelRect) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name + QStringLiteral("Panel"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(1);
    panel->setGeometry(panelRect);
    auto* button = new QPushButton(panel);
    button->setObjectName(name);
    button->setFlat(true);
    // Neither button acts as a default button on Enter; Enter is handled by the edit's event
    // filter.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    // The button sits 2 pixels inside the panel's frame: an 80 by 28 panel holds a 76 by 24
    // button.
    button->setGeometry(2, 2, panelRect.width() - 4, panelRect.height() - 4);
    return button;
}

} // namespace

SearchDialog::SearchDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FormFrage"));
    setFont(TahomaPixelFont(13));
    setFixedSize(358, 98);
    setSizeGripEnabled(false);

    m_inputLabel = new QLabel(this);
    m_inputLabel->setObjectName(QStringLiteral("LabelInput"));
    m_inputLabel->setGeometry(8, 19, 90, 16);
    m_inputLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    EditInput = new QLineEdit(this);
    EditInput->setObjectName(QStringLiteral("EditInput"));
    EditInput->setGeometry(100, 16, 250, 22);
    m_inputLabel->setBuddy(EditInput);
    // Key presses in the edit reach eventFilter first, so Enter can confirm the term.
    EditInput->installEventFilter(this);

    ButtonSave = PanelButton(this, QStringLiteral("ButtonSave"), QRect(182, 56, 80, 28));
    ButtonCancel = PanelButton(this, QStringLiteral("ButtonCancel"), QRect(270, 56, 80, 28));
    connect(ButtonSave, &QPushButton::clicked, this, &SearchDialog::ButtonOkClick);
    connect(ButtonCancel, &QPushButton::clicked, this, &SearchDialog::ButtonCancelClick);

    FormShow(); // texts for the first look, before any showing
}

void SearchDialog::FormShow() {
    SuchString.clear();
    EditInput->clear();
    // A language of 0 gives German texts, and any other value gives English.
    const bool german = FLanguage == 0;
    setWindowTitle(german ? QStringLiteral("Suchen") : QStringLiteral("Find"));
    m_inputLabel->setText(german ? QStringLiteral("Suchbegriff") : QStringLiteral("Search string"));
    ButtonCancel->setText(german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel"));
    ButtonSave->setText(QStringLiteral("OK"));
}

void SearchDialog::ButtonOkClick() {
    // Stored before done(), so the caller finds the term once exec returns.
    SuchString = TrimBlanks(EditInput->text());
    done(QDialog::Accepted);
}

void SearchDialog::ButtonCancelClick() {
    SuchString.clear();
    done(QDialog::Rejected);
}

bool SearchDialog::EditInputKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        ButtonOkClick();
        return true;
    }
    return false;
}

void SearchDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    // Focus goes to the edit after the base show, so typing starts there at once.
    EditInput->setFocus();
}

void SearchDialog::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintGradient(painter, rect());
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the edit are examined; every other event takes the usual path.
    if (watched == EditInput && event->type() == QEvent::KeyPress)
        return EditInputKeyDown(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

} // namespace quilo
