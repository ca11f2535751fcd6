#pragma once

#include <QString>

class QWidget;

namespace quilo {

class Messages;
class Shell;

enum class MailResult {
    Handed,  // given to the mail client (or the desktop's mailto: handler)
    Failed,  // nothing started: the error box "Errot open mail" was shown
    Refused, // the e-mail field holds more than one address: nothing handed over, the caller says why
};

// Starts the mail client with a new message to the vendor. An e-mail field that names more
// than one recipient (holdsOneAddress) is refused: nothing is copied or started. Otherwise
// the whole e-mail field, blanks included, goes to the clipboard first, whether or not the
// client starts. The same mail text (mailText) goes to both: `program` is started with it
// as its single argument; with an empty `program` it is opened as an address, so the
// desktop's mailto handler gets it. If nothing starts, the error box "Errot open mail" is
// shown over `parent`.
MailResult openMailClient(Shell& shell, Messages& messages, QWidget* parent, const QString& program,
                          const QString& emailFieldText, const QString& progFieldText);

enum class WebSiteResult {
    Opened,  // handed to the browser (whether the browser started is not shown)
    Refused, // not an http or https address: not opened, the caller tells the user why
};

// Opens the vendor's web site (see webAddress) in the default browser. A text that does
// not make a web address (another scheme, a local file, a malformed address) is not
// opened. Nothing is shown when the browser does not start.
WebSiteResult openWebSite(Shell& shell, const QString& webFieldText);

} // namespace quilo
