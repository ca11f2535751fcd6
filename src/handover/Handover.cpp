#include "handover/Handover.h"

#include "platform/TextRules.h"

#include <QUrl>

namespace quilo {

QString mailText(const QString& emailFieldText, const QString& progFieldText) {
    return QStringLiteral("mailto:") + trimBlanks(emailFieldText) + QStringLiteral("?subject=") + progFieldText;
}

QString webAddress(const QString& webFieldText) {
    const QString trimmed = trimBlanks(webFieldText);
    if (trimmed.toLower().contains(QStringLiteral("http")))
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    // QUrl gives the scheme in lower case whatever case it was typed in.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

} // namespace quilo
