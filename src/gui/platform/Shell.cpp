#include "gui/platform/Shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace quilo {

bool DesktopShell::openUrl(const QString& url) {
    // A well-formed address goes as it is (a mailto: text keeps its exact encoding); only a
    // loosely written one is read as the user would type it.
    const QUrl exact(url, QUrl::StrictMode);
    return QDesktopServices::openUrl(exact.isValid() ? exact : QUrl::fromUserInput(url));
}

bool DesktopShell::startProgram(const QString& program, const QString& argument) {
    if (program.isEmpty())
        return QDesktopServices::openUrl(QUrl(argument));
    return QProcess::startDetached(program, {argument});
}

void DesktopShell::setClipboardText(const QString& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace quilo
