#include "handover/Handover.h"

#include "records/LicenceLine.h"

#include <QUrl>

namespace quilo {

QString MailText(const QString& emailFieldText, const QString& progFieldText) {
    return QStringLiteral("mailto:") + TrimBlanks(emailFieldText) + QStringLiteral("?subject=") + progFieldText;
}

QString WebAddress(const QString& webFieldText) {
    const QString trimmed = TrimBlanks(webFieldText);
    if (trimmed.toLower().contains(QStringLiteral("http")))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

bool IsWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    // QUrl gives the scheme in lower case whatever case it was typed in.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace quilo
