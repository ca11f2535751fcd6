#include "core/handover/Handover.h"

#include "core/platform/TextRules.h"

#include <QRegularExpression>
#include <QUrl>

namespace quilo {

namespace {

// The characters a mailto: address may hold as they are (RFC 6068: unreserved and
// "some-delims"); every other byte of the UTF-8 text is percent-encoded.
bool passesAsItIs(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '!':
    case '$':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case ':':
    case '@':
        return true;
    default:
        return false;
    }
}

QString encodeMailPart(const QString& text) {
    static const char Hex[] = "0123456789ABCDEF";
    const QByteArray bytes = text.toUtf8();
    QString encoded;
    encoded.reserve(bytes.size() * 3);
    for (const char c : bytes) {
        if (passesAsItIs(c)) {
            encoded += QLatin1Char(c);
        } else {
            const auto byte = static_cast<unsigned char>(c);
            encoded += QLatin1Char('%');
            encoded += QLatin1Char(Hex[byte >> 4]);
            encoded += QLatin1Char(Hex[byte & 0xF]);
        }
    }
    return encoded;
}

} // namespace

bool holdsOneAddress(const QString& emailFieldText) {
    for (const QChar c : trimBlanks(emailFieldText))
        if (c == QLatin1Char(',') || c == QLatin1Char(';') || c.isSpace())
            return false;
    return true;
}

QString mailText(const QString& emailFieldText, const QString& progFieldText) {
    return QStringLiteral("mailto:") + encodeMailPart(trimBlanks(emailFieldText)) + QStringLiteral("?subject=") +
           encodeMailPart(progFieldText);
}

QString webAddress(const QString& webFieldText) {
    const QString trimmed = trimBlanks(webFieldText);
    // A scheme: a letter, then letters, digits, "+", "-" or ".", then ":". What follows the
    // colon tells a host and port apart from it ("example.org:8080").
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?![0-9]+(/|$))"));
    if (scheme.match(trimmed).hasMatch())
        return trimmed;
    return QStringLiteral("http://") + trimmed;
}

bool isWebAddress(const QString& address) {
    const QUrl url(address, QUrl::TolerantMode);
    if (!url.isValid())
        return false;
    // QUrl gives the scheme in lower case whatever case it was typed in.
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return false;
    // "http:///tmp/tool.sh" names no web server. (An empty field's bare "http://" is let
    // through as it always was: the browser opens without a page.)
    return !url.host().isEmpty() || url.path().isEmpty();
}

} // namespace quilo
