/*
 * Shows modal message boxes for questions, notices, warnings and errors. Captions are marked with
 * QT_TRANSLATE_NOOP for extraction and translated at run time in the "quilo::BoxMessages" context.
 * Every call blocks until the user closes the box.
 */
#include "platform/Messages.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace quilo {

namespace {
// A notice's caption names its kind, in the interface language.
QString caption(const char* kind) {
    return QCoreApplication::translate("quilo::BoxMessages", kind);
}
} // namespace

bool BoxMessages::ask(QWidget* parent, const QString& text) {
    // Yes is the default button, so Enter agrees. Any other way of closing, such as No or Escape,
    // returns false.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Quilo"), text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

void BoxMessages::inform(QWidget* parent, const QString& text) {
    QMessageBox::information(parent, caption(QT_TRANSLATE_NOOP("quilo::BoxMessages", "Information")), text);
}

void BoxMessages::warn(QWidget* parent, const QString& text) {
    QMessageBox::warning(parent, caption(QT_TRANSLATE_NOOP("quilo::BoxMessages", "Warning")), text);
}

void BoxMessages::error(QWidget* parent, const QString& text) {
    QMessageBox::critical(parent, caption(QT_TRANSLATE_NOOP("quilo::BoxMessages", "Error")), text);
}

void BoxMessages::stop(QWidget* parent, const QString& text) {
    // Captioned with the program name rather than a translated kind, unlike error().
    QMessageBox::critical(parent, QStringLiteral("Quilo"), text);
}

} // namespace quilo
