/*
 * Hands the vendor's e-mail and web fields to the desktop through Shell. openMailClient checks for
 * one address, copies the field to the clipboard and starts the chosen mail program or the mailto
 * handler, showing an error box when nothing starts. openWebSite opens only texts that make a web
 * address.
 */
#include "gui/handover/MailHandover.h"

#include "core/handover/Handover.h"
#include "gui/platform/Messages.h"
#include "gui/platform/Shell.h"

#include <QCoreApplication>

namespace quilo {

MailResult openMailClient(Shell& shell, Messages& messages, QWidget* parent, const QString& program,
                          const QString& emailFieldText, const QString& progFieldText) {
    if (!holdsOneAddress(emailFieldText))
        return MailResult::Refused;
    // Set before anything is started, so the address is on the clipboard even when starting fails.
    shell.setClipboardText(emailFieldText);
    const QString text = mailText(emailFieldText, progFieldText);
    // No mail program chosen: the desktop's handler of mailto: addresses writes the mail.
    const bool started = program.isEmpty() ? shell.openUrl(text) : shell.startProgram(program, text);
    if (started)
        return MailResult::Handed;
    // The same text in every language.
    messages.error(parent, QCoreApplication::translate("quilo::MailHandover", "Errot open mail"));
    return MailResult::Failed;
}

WebSiteResult openWebSite(Shell& shell, const QString& webFieldText) {
    const QString address = webAddress(webFieldText);
    if (!isWebAddress(address))
        return WebSiteResult::Refused;
    shell.openUrl(address);
    return WebSiteResult::Opened;
}

} // namespace quilo
