#include "platform/Messages.h"

#include <QMessageBox>

namespace quilo {

bool BoxMessages::ask(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quilo"), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void BoxMessages::inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, QStringLiteral("Information"), text);
}

void BoxMessages::warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, QStringLiteral("Warning"), text);
}

void BoxMessages::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Error"), text);
}

void BoxMessages::stop(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, QStringLiteral("Quilo"), text);
}

} // namespace quilo
