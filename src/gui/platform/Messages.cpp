/*
 * Shows the program's messages with standard Qt message and input boxes, each one modal over
 * `parent` until dismissed. Notices are captioned with their kind, looked up in the same
 * translation context their QT_TRANSLATE_NOOP markers use. Questions, stop reports, choices and
 * password prompts carry the program name as caption.
 */
#include "gui/platform/Messages.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace quilo {

namespace {
// A notice's caption names its kind, in the interface language.
QString caption(const char* kind) {
    // With no translation loaded, the English text is returned unchanged.
    return QCoreApplication::translate("quilo::BoxMessages", kind);
}
} // namespace

bool BoxMessages::ask(QWidget* parent, const QString& text) {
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
    QMessageBox::critical(parent, QStringLiteral("Quilo"), text);
}

int BoxMessages::choose(QWidget* parent, const QString& text, const QStringList& answers) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Quilo"), text, QMessageBox::NoButton, parent);
    // Only the answer buttons are kept, in the order given; Cancel is left out, so indexOf on the
    // clicked button yields the answer's index, or -1 for Cancel and any other way of closing.
    QList<QAbstractButton*> buttons;
    for (const QString& answer : answers)
        buttons.append(box.addButton(answer, QMessageBox::AcceptRole));
    box.addButton(QMessageBox::Cancel);
    // With an empty answer list only Cancel is shown and the result is always -1.
    if (!buttons.isEmpty())
        box.setDefaultButton(qobject_cast<QPushButton*>(buttons.constFirst()));
    box.exec();
    return int(buttons.indexOf(box.clickedButton()));
}

QString BoxMessages::askPassword(QWidget* parent, const QString& text) {
    bool ok = false;
    const QString password =
        QInputDialog::getText(parent, QStringLiteral("Quilo"), text, QLineEdit::Password, QString(), &ok);
    // A confirmed empty entry and a cancelled dialog both come back as an empty string.
    return ok ? password : QString();
}

} // namespace quilo
