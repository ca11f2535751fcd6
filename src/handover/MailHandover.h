#pragma once

#include <QString>

class QWidget;

namespace quilo {

class Messages;
class Shell;

// Starts the mail client with a new message to the vendor. The whole e-mail field, blanks
// included, goes to the clipboard first, whether or not the client starts. `program` is
// started with the mail text (see mailText) as its single argument; with an empty
// `program` the mail text is opened as an address, so the desktop's mailto handler gets
// it. If nothing starts, the error box "Errot open mail" is shown over `parent`.
void openMailClient(Shell& shell, Messages& messages, QWidget* parent, const QString& program,
                    const QString& emailFieldText, const QString& progFieldText);

enum class WebSiteResult {
    Opened,        // handed to the browser (whether the browser started is not shown)
    Refused,       // not an http or https address: not opened, the caller tells the user why
};

// Opens the vendor's web site (see webAddress) in the default browser. A text that does
// not make a web address (another scheme, a local file, a malformed address) is not
// opened. Nothing is shown when the browser does not start.
WebSiteResult openWebSite(Shell& shell, const QString& webFieldText);

} // namespace quilo
