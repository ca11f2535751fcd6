#pragma once

#include <QString>

namespace quilo {

// Whether the e-mail field names one address: its text, with the blanks around it removed,
// holds no comma, semicolon, blank or line break, which a mail program would read as the
// start of a further recipient. An empty field counts as one (no) address.
bool holdsOneAddress(const QString& emailFieldText);

// The mail text handed to the mail client, the same for the desktop's mailto: handler and
// for a chosen mail program: a mailto: address by RFC 6068, "mailto:", the address with
// the blanks around it removed, "?subject=" and the software name as typed (not trimmed).
// Both are written in UTF-8 and every byte outside the letters, digits and
// -._~!$'()*+,;:@ is percent-encoded ("=", "&", "?", "#", "%", "/", blanks, quotes, angle
// brackets, umlauts, the euro sign), so "C# Tools" arrives as that subject and no value
// adds a header field. The text always begins with "mailto:", so a mail client can never
// take it for one of its options. Check holdsOneAddress first: the text does not stop a
// comma from naming a second recipient.
QString mailText(const QString& emailFieldText, const QString& progFieldText);

// The web address of the web field: the text with the blanks around it removed, with
// "http://" put in front unless it begins with a scheme ("https://", "ftp:", "mailto:",
// "file:", ...). Only the beginning counts: "example.org/http-docs" gets "http://". A host
// with a port ("example.org:8080/x") is no scheme.
QString webAddress(const QString& webFieldText);

// True when `address` reads as a web address the browser may be given: a well-formed
// address whose scheme is http or https (in any letter case) with a host. Local files, other schemes
// ("file:", "ftp:", "mailto:", "javascript:", ...) and malformed addresses are refused.
bool isWebAddress(const QString& address);

} // namespace quilo
