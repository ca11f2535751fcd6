#include "handover/Handover.h"

#include "platform/TextRules.h"

#include <QUrl>

namespace quilo {

namespace {

// Percent-encodes the characters that would end a part of the mail text ("?" the address,
// "&" a header field, "#" the whole text), a blank, and "%" itself so that a typed "%41"
// stays those three characters.
QString encodeMailPart(const QString& text) {
    QString encoded;
    encoded.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u' ':
            encoded += QLatin1String("%20");
            break;
        case u'#':
            encoded += QLatin1String("%23");
            break;
        case u'%':
            encoded += QLatin1String("%25");
            break;
        case u'&':
            encoded += QLatin1String("%26");
            break;
        case u'?':
            encoded += QLatin1String("%3F");
            break;
        default:
            encoded += c;
        }
    }
    return encoded;
}

} // namespace

QString mailText(const QString& emailFieldText, const QString& progFieldText) {
    return QStringLiteral("mailto:") + encodeMailPart(trimBlanks(emailFieldText)) + QStringLiteral("?subject=") +
           encodeMailPart(progFieldText);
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
