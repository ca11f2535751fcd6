/*
 * Hands URLs, programs and clipboard text to the desktop environment, reporting only whether the
 * start succeeded.
 */
#include "platform/Shell.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QProcess>
#include <QUrl>

namespace quilo {

bool DesktopShell::openUrl(const QString& url) {
    // fromUserInput lets a bare host or a local path open as well as a full URL.
    return QDesktopServices::openUrl(QUrl::fromUserInput(url));
}

bool DesktopShell::startProgram(const QString& program, const QString& argument) {
    // Without a program, the argument is parsed strictly as a URL and opened by the desktop.
    if (program.isEmpty())
        return QDesktopServices::openUrl(QUrl(argument));
    return QProcess::startDetached(program, {argument});
}

void DesktopShell::setClipboardText(const QString& text) {
    // The copy is skipped when no clipboard is available.
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(text);
}

} // namespace quilo
