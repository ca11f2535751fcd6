/*
 * Passes the vendor's contact fields to desktop programs. For mail it copies the e-mail field to
 * the clipboard and then starts a program through the shell; for the web the address must pass the
 * check before the shell opens it.
 */
#include "handover/MailHandover.h"

#include "handover/Handover.h"
#include "platform/Messages.h"
#include "platform/Shell.h"

namespace quilo {

void OpenMailClient(Shell& shell, Messages& messages, QWidget* parent, const QString& program,
                    const QString& emailFieldText, const QString& progFieldText) {
    shell.setClipboardText(emailFieldText);
    if (!shell.startProgram(program, MailText(emailFieldText, progFieldText)))
        messages.error(parent, QStringLiteral("Errot open mail"));
}

WebSiteResult OpenWebSite(Shell& shell, const QString& webFieldText) {
    const QString address = WebAddress(webFieldText);
    // A refused address returns before the shell is touched.
    if (!IsWebAddress(address))
        return WebSiteResult::Refused;
    shell.openUrl(address);
    return WebSiteResult::Opened;
}

} // namespace quilo
